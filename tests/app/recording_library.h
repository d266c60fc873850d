// A library that records the frame's calls in order instead of opening windows and tables.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "app/library.h"
#include "platform/rt/vars.h"

namespace app {

class RecordingLibrary : public Library {
 public:
  std::vector<std::string> calls;
  std::vector<rt::Value> kontrah_args;
  bool open_set_result = true;
  // What the chooser does (default: keeps the codes).
  std::function<void()> chooser;

  void TFontEkran_New() override { calls.push_back("TFontEkran:New"); }
  void OknoStart(const std::string& t) override { calls.push_back("OknoStart " + t); }
  void RysOknoZPliku() override { calls.push_back("RysOknoZPliku"); }
  void _KAT_INI(const std::string& dir) override { calls.push_back("_KAT_INI " + dir); }
  void K_ZMIEN_PALETE() override { calls.push_back("K_ZMIEN_PALETE"); }
  void E_POLZNAK(bool on) override { calls.push_back(on ? "E_POLZNAK .T." : "E_POLZNAK .F."); }
  int STATION_NR() override {
    calls.push_back("STATION_NR");
    return 3;
  }
  void WELTA(const std::string& v) override {
    calls.push_back("WELTA " + v);
    rt::declare_public("p_przds", "07 ");
    rt::declare_public("p_zkld", "0 ");
  }
  void INI_DELMOTA(const std::string& p, const std::string& z) override {
    calls.push_back("INI_DELMOTA " + p + "|" + z);
  }
  void INI_KASA(const std::string& p, const std::string& z) override {
    calls.push_back("INI_KASA " + p + "|" + z);
  }
  void INI_ORGPRZEL() override { calls.push_back("INI_ORGPRZEL"); }
  void FEKRAN(const std::string& id, const rt::Value& block) override {
    calls.push_back("FEKRAN " + id);
    if (block.is_block()) block.eval();
    calls.push_back("FEKRAN returns");
  }
  rt::Value FORMATKA() override {
    calls.push_back("FORMATKA");
    return rt::Value();
  }
  void MFKONIEC(const std::string& how) override { calls.push_back("MFKONIEC " + how); }
  void WYB_ZAKL() override {
    calls.push_back("WYB_ZAKL");
    if (chooser) chooser();
  }
  int KOM4(const std::string& text) override {
    calls.push_back("KOM4 " + text);
    return 41;
  }
  void ZWIN(int h) override { calls.push_back("ZWIN " + std::to_string(h)); }
  bool _OPEN_SET(const std::string& list, const std::string& modes) override {
    calls.push_back("_OPEN_SET " + list + "|" + modes);
    return open_set_result;
  }
  void _CLOSE_SET(const std::string& a) override { calls.push_back("_CLOSE_SET " + a); }
  void report_set_not_opened() override { calls.push_back("report_set_not_opened"); }
  bool F1_KONTRAH() override {
    calls.push_back("F1_KONTRAH");
    return true;
  }
  bool F_KONTRAH(const std::vector<rt::Value>& args) override {
    calls.push_back("F_KONTRAH");
    kontrah_args = args;
    return true;
  }
};

}  // namespace app
