// app/par_przel.cpp: the transfer settings screen (par_przel): the ten dm_przel_* settings of
// how transfer orders are produced (printout or bank file, the file formats, directory and
// name, letter set, quotes, head-office number, acknowledgements, letter case), with the
// head-office number check (numer_centrali) and its F2 list (podp_num).
// Reads and writes no table and does not restore the settings file: it edits memory.
// Writes the ten settings and, unless Esc ended the screen, the dm_* file.
// Rule: Esc puts the ten values of the opening back and writes nothing.
#include <array>
#include <span>
#include <string>
#include <vector>

#include "app/settings_rows.h"
#include "app/settings_screens.h"
#include "data/transfer_formats.h"
#include "platform/rt/text.h"
#include "platform/rt/vars.h"
#include "platform/suite/start/settings.h"
#include "platform/term/keys.h"
#include "platform/term/terminal.h"
#include "platform/ui/choosers.h"
#include "platform/ui/colours.h"
#include "platform/ui/get.h"
#include "platform/ui/menu.h"
#include "platform/ui/messages.h"
#include "platform/ui/statline.h"
#include "platform/ui/window.h"

namespace app {

namespace {

constexpr int kRows = 10;
constexpr int kLabelCol = 10;
constexpr const char* kHeadOffice = "10500028";

// The settings in the order their values are kept when the screen opens.
constexpr std::array<const char*, kRows> kKept = {
    "dm_przel_f", "dm_przel_p", "dm_przel_k", "dm_przel_z", "dm_przel_n",
    "dm_przel_c", "dm_przel_d", "dm_przel_o", "dm_przel_m", "dm_przel_s"};

// The settings in screen order.
constexpr std::array<const char*, kRows> kVars = {
    "dm_przel_f", "dm_przel_p", "dm_przel_s", "dm_przel_k", "dm_przel_n",
    "dm_przel_z", "dm_przel_c", "dm_przel_d", "dm_przel_o", "dm_przel_m"};

constexpr std::array<const char*, kRows> kLabels = {"Przelewy w formie:",
                                                    "Format pliku przelewo`w:",
                                                    "Format pliku przelewo`w (split payment):",
                                                    "Katalog dla dokumento`w przelewo`w:",
                                                    "Domys`lna nazwa pliku przelewo`w:",
                                                    "Standard polskich znako`w:",
                                                    "Cudzysl`owy:",
                                                    "Numer centrali (multicache):",
                                                    "Drukowac` potwierdzenia:",
                                                    "Wielkos`c` liter:"};

constexpr std::array<int, kRows> kLabelLine = {10, 11, 12, 14, 15, 16, 17, 18, 19, 20};
// Row 3's label leaves no room for its value, which stands on the line below.
constexpr std::array<int, kRows> kValueLine = {10, 11, 13, 14, 15, 16, 17, 18, 19, 20};

// The names of the table of formats, in its order, after "ask".
std::vector<std::string> names_after_ask(std::span<const data::TransferFormat> formats) {
  std::vector<std::string> v = {" po zapytaniu "};
  for (const auto& f : formats) v.push_back(f.name);
  return v;
}
const std::vector<std::string>& format_names() {
  static const std::vector<std::string> v = names_after_ask(data::ordinary_transfer_formats());
  return v;
}
const std::vector<std::string>& split_format_names() {
  static const std::vector<std::string> v = names_after_ask(data::split_transfer_formats());
  return v;
}

const std::vector<std::string> kForm = {"     wydruku      ", " pliku tekstowego ",
                                        "   po zapytaniu   "};
const std::vector<std::string> kLetters = {"   Latin2   ", "   Mazovia  ", " ISO-8859-2 "};
const std::vector<std::string> kQuotes = {"      pozostawiac`     ", "        usuwac`        ",
                                          " zaste`powac` znakiem ' "};
const std::vector<std::string> kAck = {"     Tak      ", "     Nie      ", " Po zapytaniu "};
const std::vector<std::string> kCase = {" Bez zmian ", " Dux`e      ", " Mal`e      "};

std::vector<std::string> centred_all(const std::vector<std::string>& names, int width) {
  std::vector<std::string> out;
  for (const auto& n : names) out.push_back(centred_text(n, width));
  return out;
}

// The entry of a list that a value stands for; a value outside the list shows the last one.
const std::string& entry_of(const std::vector<std::string>& list, int value) {
  const int n = static_cast<int>(list.size());
  return list[static_cast<size_t>(value >= 1 && value <= n ? value - 1 : n - 1)];
}

// F2 has no action of its own while the body runs; the previous one comes back after.
class F2Unbound {
 public:
  F2Unbound() : saved_(term::SETKEY(term::K_F2, nullptr)) {}
  ~F2Unbound() { term::SETKEY(term::K_F2, saved_); }
  F2Unbound(const F2Unbound&) = delete;
  F2Unbound& operator=(const F2Unbound&) = delete;

 private:
  term::KeyAction saved_;
};

class TransferScreen {
 public:
  TransferScreen() {
    for (int i = 0; i < kRows; ++i) {
      const std::string label = rt::_P(kLabels[static_cast<size_t>(i)]);
      value_col_[static_cast<size_t>(i)] = kLabelCol + static_cast<int>(label.size()) + 1;
    }
    value_col_[2] = value_col_[1];
  }

  void draw_labels() const {
    const term::Attr normal = ui::set_attr(ui::kSetDialog, ui::kNormal);
    for (size_t i = 0; i < kRows; ++i)
      ui::put_text(kLabelLine[i], kLabelCol, rt::_P(kLabels[i]), normal);
  }

  // Rows 2 to 10 with their values (the form is a bank file or is asked for).
  void draw_values() const {
    const term::Attr bold = ui::set_attr(ui::kSetDialog, ui::kBold);
    const term::Attr normal = ui::set_attr(ui::kSetDialog, ui::kNormal);
    const term::Attr value = ui::set_attr(ui::kSetDialog, ui::kValue);
    ui::put_text(line(8), col(8), std::string(26, ' '), bold);
    ui::put_text(line(2), col(2), std::string(35, ' '), normal);
    for (int r = 3; r <= kRows; ++r) ui::put_text(line(r), col(r), std::string(25, ' '), normal);
    auto show = [&](int r, const std::string& stored) {
      ui::put_text(line(r), col(r), rt::_P(stored), value);
    };
    show(2, centred_text(entry_of(format_names(), setting_int("dm_przel_p")), 30));
    show(3, centred_text(entry_of(split_format_names(), setting_int("dm_przel_s")), 30));
    show(4, rt::LEFT(setting_text("dm_przel_k"), 20));
    show(5, setting_text("dm_przel_n"));
    show(6, entry_of(kLetters, setting_int("dm_przel_z")));
    show(7, entry_of(kQuotes, setting_int("dm_przel_c")));
    show(8, setting_text("dm_przel_d"));
    show(9, entry_of(kAck, setting_int("dm_przel_o")));
    show(10, entry_of(kCase, setting_int("dm_przel_m")));
  }

  // Rows 2 to 10 closed (transfers are printed).
  void draw_unavailable() const {
    const term::Attr bold = ui::set_attr(ui::kSetDialog, ui::kBold);
    ui::put_text(line(2), col(2), rt::_P(centred_text("Opcja niedoste`pna", 35)), bold);
    ui::put_text(line(3), col(3), rt::_P("     Opcja niedoste`pna              "), bold);
    for (int r = 4; r <= kRows; ++r)
      ui::put_text(line(r), col(r), rt::_P("     Opcja niedoste`pna    "), bold);
  }

  // Edits one row with its editor.
  void edit(int r) const {
    const char* var = kVars[static_cast<size_t>(r - 1)];
    switch (r) {
      case 1:
        ui::WYBOR_OP_VAR(line(r), col(r), var, kForm);
        break;
      case 2:
        ui::WYBOR_OP_VAR(line(r), col(r), var, centred_all(format_names(), 35));
        break;
      case 3:
        ui::WYBOR_OP_VAR(line(r), col(r), var, centred_all(split_format_names(), 35));
        break;
      case 4:
        ui::READ_PAR(line(r), col(r), ui::ref_var(var), "@S20", [var](const rt::Value& v) {
          return v.is_char() && suite::check_directory(v.text()) && suite::check_setting(var, v) &&
                 ui::SPRAWDZ_KAT(v.text(), false);
        });
        break;
      case 5:
        ui::READ_PAR(line(r), col(r), ui::ref_var(var), "@S13", [var](const rt::Value& v) {
          return v.is_char() && suite::check_setting(var, v) && ui::SPRAWDZ_NAZ(v.text());
        });
        break;
      case 6:
        ui::WYBOR_OP_VAR(line(r), col(r), var, kLetters);
        break;
      case 7:
        ui::WYBOR_OP_VAR(line(r), col(r), var, kQuotes);
        break;
      case 8:
        edit_head_office();
        break;
      case 9:
        ui::WYBOR_OP_VAR(line(r), col(r), var, kAck);
        break;
      default:
        ui::WYBOR_OP_VAR(line(r), col(r), var, kCase);
        break;
    }
  }

 private:
  int line(int r) const { return kValueLine[static_cast<size_t>(r - 1)]; }
  int col(int r) const { return value_col_[static_cast<size_t>(r - 1)]; }

  void edit_head_office() const {
    term::KeyAction saved = term::SETKEY(term::K_F2, [] {
      std::string number = setting_text("dm_przel_d");
      podp_num(number);
      rt::set_var("dm_przel_d", number);
    });
    ui::READ_PAR(line(8), col(8), ui::ref_var("dm_przel_d"), "@S8", [](const rt::Value& v) {
      return suite::check_setting("dm_przel_d", v) &&
             numer_centrali(v.is_char() ? v.text() : std::string(), setting_int("dm_przel_p") == 2);
    });
    term::SETKEY(term::K_F2, saved);
  }

  std::array<int, kRows> value_col_{};
};

}  // namespace

bool numer_centrali(std::string_view numer, bool czy_sprawdzac) {
  if (!czy_sprawdzac) return true;
  F2Unbound f2;
  const std::string n = rt::ALLTRIM(numer);
  if (n.size() != 8) {
    ui::KOM3(
        {"Numer centrali powinien zawierac 8 cyfr", "reprezentuja`cych numer centrali banku !"});
    return false;
  }
  if (n.find_first_not_of("1234567890") != std::string::npos) {
    ui::KOM3("Numer centrali mox`e zawierac` wyl`a`cznie cyfry!");
    return false;
  }
  return true;
}

bool podp_num(std::string& numerek) {
  F2Unbound f2;
  ui::MenuArgs m;
  m.items = {"Bank S`la`ski - 10500028"};
  m.title = "Wybierz centrale` banku";
  numerek = ui::MENU(m) == 1 ? std::string(kHeadOffice) : std::string(8, ' ');
  return true;
}

rt::Value par_przel() {
  std::array<rt::Value, kRows> kept;
  for (size_t i = 0; i < kRows; ++i) {
    const rt::Value* v = rt::find_var(kKept[i]);
    kept[i] = v ? *v : rt::Value();
  }
  int reachable = setting_int("dm_przel_f") != 1 ? kRows : 1;
  const std::string file = suite::dm_file(setting_text("p_przds"), setting_text("p_zkld"));
  // The texts are edited as fixed fields; the head-office number is kept trimmed in memory,
  // so it is widened too, or an empty one could not be typed into.
  rt::set_var("dm_przel_k", rt::PADR(setting_text("dm_przel_k"), 60));
  rt::set_var("dm_przel_n", rt::PADR(setting_text("dm_przel_n"), 13));
  rt::set_var("dm_przel_d", rt::PADR(setting_text("dm_przel_d"), 8));

  int key = 0;
  {
    ui::Window window(ui::kStyleTitled, 8, 9, 21, 70, "Parametry przelewo`w", ui::kSetDialog);
    ui::StatLineGuard help(settings_help_save());
    ui::ColourGuard colours(ui::kSetDialog);
    ui::K_NORM();
    TransferScreen screen;
    screen.draw_labels();
    if (reachable == kRows)
      screen.draw_values();
    else
      screen.draw_unavailable();
    int current = 1;
    for (;;) {
      const int form_before = setting_int("dm_przel_f");
      screen.edit(current);
      if (current == 1) {
        const int k = term::LASTKEY();
        const int form = setting_int("dm_przel_f");
        if (form != 1) {
          reachable = kRows;
          if (form != form_before) screen.draw_values();
        } else {
          screen.draw_unavailable();
          reachable = 1;
        }
        term::SET_LASTKEY(k);
      }
      if (ui::INC_OPCJE(current, reachable, 3)) break;
    }
    key = term::LASTKEY();
  }

  if (key == term::K_ESC) {
    for (size_t i = 0; i < kRows; ++i) rt::set_var(kKept[i], kept[i]);
    return rt::Value(true);
  }
  const std::string dir = rt::ALLTRIM(setting_text("dm_przel_k"));
  rt::set_var("dm_przel_k", dir.empty() || dir.back() == '\\' ? dir : dir + "\\");
  rt::set_var("dm_przel_n", rt::ALLTRIM(setting_text("dm_przel_n")));
  std::string why;
  if (!suite::save_family(file, "dm_*", &why)) suite::report_save_failure(why);
  return rt::Value(true);
}

}  // namespace app
