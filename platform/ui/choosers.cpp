// platform/ui/choosers.cpp: the directory picker, name checks and the period picker.
#include "platform/ui/choosers.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <utility>
#include <vector>

#include "platform/rt/codepage.h"
#include "platform/rt/date.h"
#include "platform/rt/files.h"
#include "platform/rt/text.h"
#include "platform/term/keys.h"
#include "platform/term/terminal.h"
#include "platform/ui/colours.h"
#include "platform/ui/menu.h"
#include "platform/ui/messages.h"
#include "platform/ui/statline.h"
#include "platform/ui/window.h"

namespace ui {
namespace {

namespace fs = std::filesystem;

bool has_control(std::string_view t) {
  return std::any_of(t.begin(), t.end(),
                     [](char c) { return static_cast<unsigned char>(c) < 32 || c == 127; });
}

bool has_wildcard(std::string_view t) {
  return t.find_first_of("*?\"<>|") != std::string_view::npos;
}

// The directory's subdirectories, sorted, as file-system names. One whose name holds "\" is
// left out: the program path given back would read it as a separator and name another one.
std::vector<std::string> subdirectories(const fs::path& dir) {
  std::vector<std::string> out;
  std::error_code ec;
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code ec2;
    std::string name = it->path().filename().string();
    if (it->is_directory(ec2) && name.find('\\') == std::string::npos)
      out.push_back(std::move(name));
  }
  std::sort(out.begin(), out.end());
  return out;
}

fs::path start_directory(const std::string& dir) {
  std::string t = rt::ALLTRIM(dir);
  std::error_code ec;
  if (!t.empty()) {
    fs::path p = rt::native_path(t);
    if (fs::is_directory(p, ec)) return fs::weakly_canonical(p, ec);
  }
  return fs::current_path(ec);
}

std::string with_separator(std::string p) {
  if (p.empty() || p.back() != '/') p += '/';
  return p;
}

}  // namespace

bool WYB_KATALOG(std::string& dir, int) {
  fs::path cur = start_directory(dir);
  StatLineGuard status("Enter-Wejs`cie do katalogu,Ctrl_W-Wybo`r katalogu,Esc-Rezygnacja");
  int first = 1;
  bool chosen = false;
  for (;;) {
    std::vector<std::string> names = subdirectories(cur);
    bool has_parent = cur.has_parent_path() && cur != cur.root_path();
    MenuArgs a;
    if (has_parent) a.items.push_back("..");
    // File names come from outside: shown in the program's code page, without controls.
    for (const auto& n : names) a.items.push_back(rt::sanitize_text(rt::utf8_to_cp852(n)));
    if (a.items.empty()) a.items.push_back(".");
    a.first = first;
    a.title = rt::sanitize_text(rt::utf8_to_cp852(with_separator(cur.string())));
    a.extra_keys = {term::K_CTRL_W};
    int pick = MENU(a);
    int key = term::LASTKEY();
    if (key == term::K_CTRL_W) {
      chosen = true;
      break;
    }
    if (pick == 0) break;
    int idx = pick - 1 - (has_parent ? 1 : 0);
    if (idx < 0) {
      first = 1;
      cur = cur.parent_path();
    } else if (idx < static_cast<int>(names.size())) {
      first = 1;
      cur /= names[static_cast<size_t>(idx)];
    }
  }
  if (!chosen) return false;
  std::string picked = rt::program_name(with_separator(cur.string()));
  size_t old_len = dir.size();
  dir = picked.size() < old_len ? rt::PADR(picked, static_cast<int>(old_len)) : picked;
  return true;
}

namespace {

// A directory as a message names it: a setting ends with "\" whether or not the name typed
// ended with a separator already, and "brak/\" would read as a stray character.
std::string shown_dir(std::string t) {
  auto sep = [](char c) { return c == '/' || c == '\\'; };
  while (t.size() > 1 && sep(t.back()) && sep(t[t.size() - 2])) t.erase(t.size() - 1);
  return t;
}

}  // namespace

bool SPRAWDZ_KAT(std::string_view dir, bool must_exist) {
  std::string t = rt::ALLTRIM(dir);
  if (t.empty()) return true;
  if (has_control(t) || has_wildcard(t)) {
    KOM3("Niepoprawna nazwa katalogu !", 0, 0, 3);
    return false;
  }
  if (must_exist && !rt::ISDIR(t)) {
    KOM3({"Katalog " + shown_dir(t), "nie istnieje !"}, 0, 0, 3);
    return false;
  }
  return true;
}

bool SPRAWDZ_NAZ(std::string_view name) {
  std::string t = rt::ALLTRIM(name);
  if (t.empty()) return true;
  bool bad = has_control(t) || has_wildcard(t) || t.find_first_of("\\/:") != std::string::npos ||
             t.find("..") != std::string::npos || t == ".";
  if (bad) {
    KOM3({"Niepoprawna nazwa pliku !",
          "Nazwa nie mox`e zawierac` znako`w \\ / : * ? \" < > | ani .."},
         0, 0, 3);
    return false;
  }
  return true;
}

bool SPRAWDZ_PLIK(std::string_view name, std::string_view dir) {
  std::string t = rt::ALLTRIM(name);
  if (t.empty()) {
    KOM3("Nie podano nazwy pliku !", 0, 0, 3);
    return false;
  }
  if (!SPRAWDZ_NAZ(t)) return false;
  std::string d = rt::ALLTRIM(dir);
  if (!d.empty() && !rt::ISDIR(d)) {
    KOM3({"Katalog " + shown_dir(d), "nie istnieje !"}, 0, 0, 3);
    return false;
  }
  std::string path = d.empty() ? t : rt::join_path(d, t);
  if (rt::file_exists(path))
    return DECYZJA(false, "Plik " + t + " jux` istnieje.", 0, 0, {"Czy zasta`pic` plik ?"});
  return true;
}

bool JEST_KATALOG(std::string_view dir) {
  std::string t = rt::ALLTRIM(dir);
  return !t.empty() && rt::ISDIR(t);
}

// ---- period picker ----

namespace {

const char* const kMonths[12] = {"styczen`",  "luty",         "marzec",   "kwiecien`",
                                 "maj",       "czerwiec",     "lipiec",   "sierpien`",
                                 "wrzesien`", "paz`dziernik", "listopad", "grudzien`"};

bool valid_period(int p) {
  int y = p / 100, m = p % 100;
  return y >= 1900 && y <= 2999 && m >= 1 && m <= 12;
}

}  // namespace

int _ROK(int period) {
  return period / 100;
}
int _MIESIAC(int period) {
  return period % 100;
}
int _ROK(const rt::Value& p) {
  return p.is_number() ? _ROK(static_cast<int>(p.num().to_int64())) : 0;
}
int _MIESIAC(const rt::Value& p) {
  return p.is_number() ? _MIESIAC(static_cast<int>(p.num().to_int64())) : 0;
}

bool WYB_OKRESU(int, int, int& period, bool) {
  int y, m;
  if (valid_period(period)) {
    y = period / 100;
    m = period % 100;
  } else {
    rt::Date d = rt::BIEZ_DATE();
    y = d.empty() ? 2000 : d.year();
    m = d.empty() ? 1 : d.month();
  }
  ColourGuard colours(kSetDialog);
  CursorGuard cursor;
  StatLineGuard status("Enter-Wybo`r,Esc-Rezygnacja,\x1b\x1a\x18\x19-Miesia`c,PgUp/PgDn-Rok");
  auto& s = term::screen();
  int top = std::max(0, (s.rows() - 1 - 5) / 2), left = std::max(0, (s.cols() - 40) / 2);
  Window w(kStyleTitled, top, left, top + 4, left + 39, "Podaj okres", kSetDialog);
  for (;;) {
    s.put(top + 2, left + 3, rt::_P("Miesia`c:"), set_attr(0, kNormal));
    s.put(top + 2, left + 13, rt::PADR(rt::_P(kMonths[m - 1]), 12), set_attr(0, kBar));
    s.put(top + 2, left + 28, "Rok:", set_attr(0, kNormal));
    s.put(top + 2, left + 33, std::to_string(y), set_attr(0, kBar));
    int k = term::INKEY(term::kWaitForever);
    switch (k) {
      case term::K_ESC:
        return false;
      case term::K_ENTER:
      case term::K_CTRL_W:
        period = y * 100 + m;
        return true;
      case term::K_RIGHT:
      case term::K_DOWN:
        if (++m > 12) {
          m = 1;
          y = std::min(y + 1, 2999);
        }
        break;
      case term::K_LEFT:
      case term::K_UP:
        if (--m < 1) {
          m = 12;
          y = std::max(y - 1, 1900);
        }
        break;
      case term::K_PGUP:
        y = std::max(y - 1, 1900);
        break;
      case term::K_PGDN:
        y = std::min(y + 1, 2999);
        break;
      default:
        break;
    }
  }
}

bool WYB_OKRESU(int row, int col, rt::Value& period, bool flag) {
  int p = period.is_number() ? static_cast<int>(period.num().to_int64()) : 0;
  if (!WYB_OKRESU(row, col, p, flag)) return false;
  period = rt::Value(p);
  return true;
}

}  // namespace ui
