// statements/import_screen.cpp: the import of a statement file: the choice of the file in
// the statement directory (with preview and erase) and the import driver around the
// reading and storing of import_write.h.
// Reads KASA (current row), the statement directory; writes through import_statement_file
// (under the table lock of WYC_B_PO). The choice takes no lock; an erase comes only after
// its question and touches only the chosen entry.
#include <algorithm>

#include "platform/db/dblib.h"
#include "platform/db/workarea.h"
#include "platform/rt/codepage.h"
#include "platform/rt/expr.h"
#include "platform/rt/files.h"
#include "platform/rt/text.h"
#include "platform/rt/vars.h"
#include "platform/suite/registry/procedures.h"
#include "platform/suite/start/failures.h"
#include "platform/term/keys.h"
#include "platform/term/terminal.h"
#include "platform/ui/colours.h"
#include "platform/ui/guards.h"
#include "platform/ui/menu.h"
#include "platform/ui/messages.h"
#include "platform/ui/progress.h"
#include "platform/ui/viewer.h"
#include "platform/ui/window.h"
#include "statements/import_write.h"
#include "statements/jpk_wb.h"
#include "statements/statements.h"

namespace statements {

AccountKey current_account();

namespace {

std::string shown_dir(const std::string& dir) {
  std::string d = rt::ALLTRIM(dir);
  if (d.size() > 60) d = "... " + d.substr(d.size() - 56);
  return d;
}

// A name that is one entry of the directory: no separator, not "." or "..".
bool plain_name(const std::string& n) {
  return !n.empty() && n != "." && n != ".." && n.find('/') == std::string::npos &&
         n.find('\\') == std::string::npos;
}

// A directory rooted without a drive ("\" when the setting is empty) is taken on the
// program's drive, so that it maps to that drive's root like any drive path and never to the
// machine's root directory: the file choice can erase files. A directory that begins with
// "/" is a directory of this machine, as the directory picker gives it, and is read there.
std::string on_drive(const std::string& dir) {
  if (!dir.empty() && dir[0] == '\\') return "C:" + dir;
  return dir;
}

}  // namespace

std::vector<DirRow> statement_files(const std::string& dir) {
  std::vector<DirRow> rows;
  for (const rt::DirEntry& e : rt::LONG_DIRECTORY(dir + "*.*")) {
    // A subdirectory is never a statement.
    if (e.attr.find('D') != std::string::npos) continue;
    if (!plain_name(e.name) || !plain_name(e.long_name)) continue;
    rows.push_back(
        {" " + rt::PADR(rt::LEFT(rt::TRIM(e.long_name), 50), 50) + " ", e.name, e.long_name});
  }
  // The entries themselves are sorted, so each row leads to its own file.
  std::stable_sort(rows.begin(), rows.end(), [](const DirRow& a, const DirRow& b) {
    return a.row != b.row ? a.row < b.row : a.long_name < b.long_name;
  });
  return rows;
}

bool fdaj_plik(const std::string& dir, ChosenFile& chosen) {
  ui::ColourGuard colours(ui::kSetBrowse);
  chosen = {};
  int remembered = 1;
  for (;;) {
    std::vector<DirRow> rows;
    {
      ui::WaitBox wait("czytanie pliko`w ...");
      rows = statement_files(dir);
    }
    if (rows.empty()) {
      ui::KOM3("W katalogu: " + shown_dir(dir) + " brak pliko`w !", 0, 0, 3);
      return false;
    }
    ui::MenuArgs m;
    for (const auto& r : rows) m.items.push_back(rt::sanitize_text(r.row));
    m.first = std::min<int>(remembered, static_cast<int>(rows.size()));
    int window = 0;
    m.window = &window;
    m.mode9 = 2;
    m.title = "Wybo`r pliku z wycia`giem bankowym";
    m.help = "F4-Podgla`d,Del-Usuwanie";
    m.extra_keys = {term::K_F4, term::K_F6, term::K_DEL};
    const int n = ui::MENU(m);
    ui::RestoreStep close_list([window] { ui::ZWIN(window); });
    const int last = term::LASTKEY();
    if (n > 0) remembered = n;
    if (n == 0 || last == term::K_ENTER || last == term::K_ESC) {
      if (n == 0) return false;
      const DirRow& r = rows[static_cast<size_t>(n - 1)];
      if (rt::var_int("p_query", 2) < 2 ||
          ui::DECYZJA(last == term::K_ENTER, "Przeprowadzic` import danych z wybranego pliku ?")) {
        chosen = {r.name, r.long_name};
        return true;
      }
      return false;
    }
    const DirRow& r = rows[static_cast<size_t>(n - 1)];
    close_list.run();
    if (last == term::K_DEL) {
      if (ui::DECYZJA(false, "Usuna`c` wybrany plik ?"))
        rt::LONGERASE(rt::join_path(dir, r.long_name));
    } else if (last == term::K_F4) {
      ui::MK_VIEWER(rt::join_path(dir, r.name));
    }
  }
}

bool WycImport() {
  std::string dir = rt::ALLTRIM(rt::var_text("dm_kat_wyc"));
  if (dir.empty() || (dir.back() != '\\' && dir.back() != '/')) dir += "\\";
  rt::set_var("dm_kat_wyc", dir);
  const std::string where = on_drive(dir);
  ChosenFile chosen;
  if (!fdaj_plik(where, chosen)) return false;

  ImportContext ctx;
  db::WorkArea* kasa = db::find_area("KASA");
  ctx.typ = kasa ? static_cast<int>(kasa->get("typwycbank").num().to_int64()) : kIng;
  ctx.konto = kasa ? kasa->get("konto").text() : std::string();
  ctx.p_nazwa_z = rt::var_text("p_nazwa_z");
  ctx.p_pol = rt::var_int("p_pol", 2);
  int bar = 0;
  ui::RestoreStep bar_back([&bar] { ui::ZWIN(bar); });
  ctx.progress = [&bar](size_t done, size_t total) {
    if (bar == 0) bar = ui::INITPROGRES();
    ui::GOPROGRES(static_cast<long long>(done), static_cast<long long>(total));
    return !ui::PRZERWANIE();
  };
  const std::string path = rt::join_path(where, chosen.name);
  // A file the system refuses while the statements are stored takes them all back and is
  // told; the list of statements stands as it was.
  ImportOutcome o;
  suite::written_or_told("Wycia`g nie zostal` zaimportowany.", [&] {
    try {
      o = import_statement_file(path, current_account(), ctx);
    } catch (...) {
      bar_back.run();  // the message stands on the list, not under the progress bar
      throw;
    }
  });
  bar_back.run();
  for (const Lines& m : o.messages) {
    ui::KOM3(m);
    // The dialects with opening lines say once more that the file is not theirs.
    if (m.size() == 2 && (m[0] == rt::_P("Na dysku nie znaleziono pliku:") ||
                          m[0] == rt::_P("Brak mox`liwos`ci otwarcia pliku:"))) {
      if (ctx.typ >= kProffice && ctx.typ <= kPkoBp) {
        const char* second = ctx.typ == kParibas ? "MT940 BNP PARIBAS!"
                             : ctx.typ == kPkoBp ? "MT940 Pekao BP!"
                                                 : "MT940 PROFFICE (Pekao SA)!";
        ui::KOM3({"Plik nie jest wycia`giem bankowym w formacie", second,
                  "Bl`a`d odczytu pierwszej linii."});
      }
    }
  }
  return o.ok;
}

void register_procedures() {
  suite::proc::ShImpWyc.provide([] { return ShImpWyc(); });
  suite::proc::wyciagi.provide(
      [](bool lJPK, rt::Array tab_dok_zapl, rt::Value dostep_pln, rt::Value dostep_wal,
         bool lImpWyc) { return wyciagi(lJPK, tab_dok_zapl, dostep_pln, dostep_wal, lImpWyc); });
  suite::proc::tworz_doki.provide([] { return tworz_doki(); });
  rt::register_procedure("jpk_rap", [](std::span<rt::Value>) { return rt::Value(jpk_rap()); });
}

}  // namespace statements
