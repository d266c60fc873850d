// app/library.cpp: the real library behind app::Library: the terminal window, the data
// directory, the suite's start and settings, the chooser, table sets and the counterparty
// browser.
#include "app/library.h"

#include <filesystem>

#include "app/datadir.h"
#include "app/frame.h"
#include "app/mainmenu.h"
#include "platform/db/dblib.h"
#include "platform/db/workarea.h"
#include "platform/rt/codepage.h"
#include "platform/rt/files.h"
#include "platform/rt/text.h"
#include "platform/suite/counterparties/kontrah.h"
#include "platform/suite/start/enterprise.h"
#include "platform/suite/start/failures.h"
#include "platform/suite/start/settings.h"
#include "platform/term/terminal.h"
#include "platform/ui/colours.h"
#include "platform/ui/messages.h"
#include "platform/ui/progress.h"
#include "platform/ui/window.h"

namespace app {

namespace {

std::string opt_text(const std::vector<rt::Value>& a, size_t i) {
  return i < a.size() && a[i].is_char() ? a[i].text() : std::string();
}
bool opt_bool(const std::vector<rt::Value>& a, size_t i) {
  return i < a.size() && a[i].is_logical() && a[i].logical();
}
std::optional<int> opt_int(const std::vector<rt::Value>& a, size_t i) {
  if (i < a.size() && a[i].is_number()) return static_cast<int>(a[i].num().to_int64());
  return std::nullopt;
}

// The installation directory as the program names it, made native: a drive root maps
// under the drive root directory, an empty text is the current directory.
std::string native_install_dir(const std::string& dir) {
  // Made absolute: the process changes into it, and the enterprises' paths hang from it.
  if (rt::ALLTRIM(dir).empty()) return std::filesystem::current_path().string();
  return std::filesystem::absolute(rt::native_path(dir)).lexically_normal().string();
}

class RealLibrary : public Library {
 public:
  void TFontEkran_New() override { term::screen().clear(); }
  void OknoStart(const std::string& title) override {
    term::set_title(rt::cp852_to_utf8(rt::_P(title)));
    ui::draw_title(0, 0, term::DefCols() - 1, rt::_P(title),
                   ui::set_attr(ui::kSetFrame, ui::kTitle));
    term::refresh();
  }
  void RysOknoZPliku() override { FORMATKA(); }

  void _KAT_INI(const std::string& dir) override {
    register_table_indexes();
    const std::string native = native_install_dir(dir);
    PrepareOptions opt;
    int progress = 0, box = 0;
    opt.waiting = [&box](bool waiting) {
      if (waiting) {
        box =
            ui::KOM4({"Inny program przygotowuje katalog danych.", "Czekam ... (Esc-Rezygnacja)"});
      } else {
        ui::ZWIN(box);
        box = 0;
      }
    };
    opt.stop = [] { return ui::PRZERWANIE(); };
    opt.tell = [](const std::vector<std::string>& lines) { ui::KOM3(lines); };
    opt.progress = [&progress](long long done, long long total) {
      if (!progress) progress = ui::INITPROGRES();
      ui::GOPROGRES(done, total);
    };
    try {
      prepare_installation(native, opt);
      ui::ZWIN(progress);
      std::error_code ec;
      std::filesystem::current_path(native, ec);
      if (ec) throw StartError("Nie mox`na przejs`c` do katalogu " + native);
    } catch (const StartError& e) {
      ui::ZWIN(progress);
      std::vector<std::string> lines = ui::wrap_text(e.what(), 70);
      lines.emplace_back("Program zostanie zakon`czony.");
      ui::KOM3(lines);
      throw;
    }
  }
  void K_ZMIEN_PALETE() override { ui::reset_colours(); }
  void E_POLZNAK(bool) override {}
  int STATION_NR() override { return 1; }
  void WELTA(const std::string& version) override {
    suite::WELTA(version);
    suite::avoid_left_out_enterprise();
    suite::refresh_unit_names();
  }
  void INI_DELMOTA(const std::string& p, const std::string& z) override {
    suite::INI_DELMOTA(p, z);
  }
  void INI_KASA(const std::string& p, const std::string& z) override { suite::INI_KASA(p, z); }
  void INI_ORGPRZEL() override { suite::INI_ORGPRZEL(); }
  void FEKRAN(const std::string& id, const rt::Value& block) override { app::FEKRAN(id, block); }
  rt::Value FORMATKA() override { return app::FORMATKA(); }
  void MFKONIEC(const std::string&) override { db::close_all_areas(); }

  void WYB_ZAKL() override { suite::WYB_ZAKL(); }
  int KOM4(const std::string& text) override { return ui::KOM4(text); }
  void ZWIN(int handle) override { ui::ZWIN(handle); }
  bool _OPEN_SET(const std::string& list, const std::string& modes) override {
    return db::_OPEN_SET(list, modes);
  }
  void _CLOSE_SET(const std::string& first_alias) override { db::_CLOSE_SET(first_alias); }
  void report_set_not_opened() override { suite::report_set_not_opened(); }
  bool F1_KONTRAH() override { return suite::F1_KONTRAH(); }
  bool F_KONTRAH(const std::vector<rt::Value>& a) override {
    suite::KontrahArgs k;
    k.tylko_spr = opt_bool(a, 0);
    k.grupa = opt_text(a, 1);
    k.czy_pusty = opt_bool(a, 4);
    k.row = opt_int(a, 5);
    k.col = opt_int(a, 6);
    k.tryb = opt_int(a, 11).value_or(0);
    k.etykieta = opt_text(a, 12);
    k.przegladanie = opt_bool(a, 19);
    std::string skrot = opt_text(a, 2), nr = opt_text(a, 3);
    return suite::F_KONTRAH(k, skrot, nr);
  }
};

Library*& current() {
  static Library* lib = nullptr;
  return lib;
}

}  // namespace

Library& real_library() {
  static RealLibrary lib;
  return lib;
}

Library& library() {
  return current() ? *current() : real_library();
}

LibraryScope::LibraryScope(Library& lib) : previous_(current()) {
  current() = &lib;
}
LibraryScope::~LibraryScope() {
  current() = previous_;
}

}  // namespace app
