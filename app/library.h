// app/library.h: the calls the program frame makes into the general library and the suite
// (window, palette, suite start, settings, chooser, table sets, counterparty browser), behind
// one interface so that the order of start-up and the reload rule of the enterprise switch
// can be checked by recording the calls where the real ones would need a terminal.
// Not here: what the calls do (platform/ and app/startup.cpp for the real ones).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/rt/value.h"

namespace app {

class Library {
 public:
  virtual ~Library() = default;

  // The application window (class TFontEkran of the general library).
  virtual void TFontEkran_New() = 0;
  virtual void OknoStart(const std::string& title) = 0;
  virtual void RysOknoZPliku() = 0;

  // Start-up steps of Main.
  virtual void _KAT_INI(const std::string& dir) = 0;
  virtual void K_ZMIEN_PALETE() = 0;
  virtual void E_POLZNAK(bool on) = 0;
  virtual int STATION_NR() = 0;
  virtual void WELTA(const std::string& version) = 0;
  virtual void INI_DELMOTA(const std::string& p, const std::string& z) = 0;
  virtual void INI_KASA(const std::string& p, const std::string& z) = 0;
  virtual void INI_ORGPRZEL() = 0;
  // Runs the main screen and its menu until the user leaves; `block` draws the form.
  virtual void FEKRAN(const std::string& id, const rt::Value& block) = 0;
  virtual rt::Value FORMATKA() = 0;
  virtual void MFKONIEC(const std::string& how) = 0;

  // Enterprise switch and counterparty list.
  virtual void WYB_ZAKL() = 0;
  virtual int KOM4(const std::string& text) = 0;
  virtual void ZWIN(int handle) = 0;
  virtual bool _OPEN_SET(const std::string& list, const std::string& modes) = 0;
  virtual void _CLOSE_SET(const std::string& first_alias) = 0;
  // Tells the user why the last _OPEN_SET answered false.
  virtual void report_set_not_opened() = 0;
  virtual bool F1_KONTRAH() = 0;
  // The twenty arguments as the program passes them, by position (NIL where empty).
  virtual bool F_KONTRAH(const std::vector<rt::Value>& args) = 0;
};

// The real library: the platform's screen, tables and the suite.
Library& real_library();
// The library the frame calls; the real one unless a test put another in place.
Library& library();
// Puts `lib` in place for the life of the guard (tests).
class LibraryScope {
 public:
  explicit LibraryScope(Library& lib);
  ~LibraryScope();
  LibraryScope(const LibraryScope&) = delete;
  LibraryScope& operator=(const LibraryScope&) = delete;

 private:
  Library* previous_;
};

}  // namespace app
