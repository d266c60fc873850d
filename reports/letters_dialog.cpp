// reports/letters_dialog.cpp: the start and the end of a run of balance agreement letters:
// the options dialog, the page title and footer of the letters' table, the output device.
// Reads ZAKLAD and DELMOTA as g_delmota opened them (ZAKLAD positioned on the sender, DELMOTA
// given the order the letters walk); writes the print-state variables of g_delmota's run and
// the public ___przerwanie.
#include <string>
#include <vector>

#include "data/tables.h"
#include "platform/db/workarea.h"
#include "platform/print/print.h"
#include "platform/rt/numfmt.h"
#include "platform/rt/text.h"
#include "platform/rt/vars.h"
#include "platform/suite/tables/area_use.h"
#include "platform/term/keys.h"
#include "platform/term/terminal.h"
#include "platform/ui/colours.h"
#include "platform/ui/get.h"
#include "platform/ui/menu.h"
#include "platform/ui/messages.h"
#include "platform/ui/statline.h"
#include "platform/ui/window.h"
#include "reports/letters.h"

namespace reports {

namespace {

// The dialog has one row per option; shown_value and edit_option name options 1 to 14 and send
// every other number, here only 15, to zersalda.
constexpr int kOptions = 15;
// Option i is drawn on screen row kRowBase + i, so rows 6 to 20; the window runs from row 4 to row
// 21 to frame them.
constexpr int kRowBase = 5;

// Label i-1 belongs to option i, so this order must match the case numbers in shown_value and
// edit_option.
const char* const kLabels[kOptions] = {
    "Uporza`dkowanie delmotaunko`w wg:",
    "Data od:",
    "Data do:",
    "Data wpl`ywu od:",
    "Data wpl`ywu do:",
    "Stan na dzien`:",
    "Wydrukowac` tylko dok. nie zapl`acone do dnia \"Stan na dzien`\":",
    "Po kax`dej pozycji drukowac` linie rozdzielaja`ca`:",
    "Brac` pod uwage` waluty:",
    "Na uzgodnieniu sald wydrukowac`:",
    "Drukowac` wartos`c` biex`a`ca` pozostal`a` do zapl`aty:",
    "Data wydruku uzgodnienia sald:",
    "Szerokos`c kolumny \"Symbol dokumentu\":",
    "Szerokos`c` kolumny \"Numer dokumentu\":",
    "Drukowac` zerowe potwierdzenia sald?:\":",
};

// Entry 1 is order 1 (document date) and entry 2 is order 2 (symbol and number), matching
// jaki_porz.
const std::vector<std::string> kOrders = {"       Daty dokumentu       ",
                                          " Symbolu i numeru dokumentu "};

// Built on each call; entries 1 to 3 stand for only_wal values 1 to 3.
std::vector<std::string> currencies() {
  return {"  Wszystkie  ", rt::_P("  Zl`oto`wki   "), " Waluty obce "};
}
// Entries 1 to 3 stand for jaki_tekst values 1 to 3.
std::vector<std::string> clauses() {
  return {"  Wezwanie do potwierdzenia   ", rt::_P(" Potwierdzenie zgodnos`ci sald "),
          "            Nic               "};
}

// Adapts an int field for READ_PAR: the getter wraps the current value, and the setter writes back
// only a number, cut to an int; a non-numeric value leaves v as it was. The lambdas hold v by
// reference, so the VarRef must not outlive the field.
ui::VarRef ref_int(int& v) {
  return {[&v] { return rt::Value(v); },
          [&v](const rt::Value& x) {
            if (x.is_number()) v = static_cast<int>(x.num().to_int64());
          }};
}

// The list is 1-based; n outside 1..size shows as empty text, e.g. jaki_porz 3 with the two-entry
// order list.
std::string choice_text(const std::vector<std::string>& list, int n) {
  return n >= 1 && n <= static_cast<int>(list.size()) ? rt::_P(list[static_cast<size_t>(n - 1)])
                                                      : std::string();
}
// Entry 0 of ui::tak_nie() is shown for true and entry 1 for false.
std::string yes_no(bool b) {
  return rt::_P(ui::tak_nie()[b ? 0 : 1]);
}

// The value of option i as it stands before the cursor reaches it.
std::string shown_value(const LetterOptions& o, int i) {
  // Gives the text shown for every option before editing starts, so the screen shows the values
  // the caller set up.
  switch (i) {
    case 1:
      return choice_text(kOrders, o.jaki_porz);
    case 2:
      return rt::DTOC(o.data_od);
    case 3:
      return rt::DTOC(o.data_do);
    case 4:
      return rt::DTOC(o.d_wpl_od);
    case 5:
      return rt::DTOC(o.d_wpl_do);
    case 6:
      return rt::DTOC(o.stan_data);
    case 7:
      return yes_no(o.niezaplacone);
    case 8:
      return yes_no(o.tak_rozdziel);
    case 9:
      return choice_text(currencies(), o.only_wal);
    case 10:
      return choice_text(clauses(), o.jaki_tekst);
    case 11:
      return yes_no(o.druk_pozostalo);
    case 12:
      return rt::DTOC(o.data_wydr);
    case 13:
      return rt::TRANSFORM(rt::Value(o.szer_sym_dok), "9");
    case 14:
      return rt::TRANSFORM(rt::Value(o.szer_nr_dok), "99");
    // Option 15, the zero-balance letters flag.
    default:
      return yes_no(o.zersalda);
  }
}

// The five period dates (2 to 6) must not be left empty, but the printout date (12) may be. The
// widths take one and two digits through their pictures.
void edit_option(LetterOptions& o, int i, int row, int col) {
  switch (i) {
    case 1:
      ui::WYBOR_OP(row, col, o.jaki_porz, kOrders);
      break;
    case 2:
      ui::READ_PAR(row, col, ui::ref(o.data_od), "@D", ui::NotEmptyDate());
      break;
    case 3:
      ui::READ_PAR(row, col, ui::ref(o.data_do), "@D", ui::NotEmptyDate());
      break;
    case 4:
      ui::READ_PAR(row, col, ui::ref(o.d_wpl_od), "@D", ui::NotEmptyDate());
      break;
    case 5:
      ui::READ_PAR(row, col, ui::ref(o.d_wpl_do), "@D", ui::NotEmptyDate());
      break;
    case 6:
      ui::READ_PAR(row, col, ui::ref(o.stan_data), "@D", ui::NotEmptyDate());
      break;
    case 7:
      ui::WYBOR_OP(row, col, o.niezaplacone);
      break;
    case 8:
      ui::WYBOR_OP(row, col, o.tak_rozdziel);
      break;
    case 9:
      ui::WYBOR_OP(row, col, o.only_wal, currencies());
      break;
    case 10:
      ui::WYBOR_OP(row, col, o.jaki_tekst, clauses());
      break;
    case 11:
      ui::WYBOR_OP(row, col, o.druk_pozostalo);
      break;
    case 12:
      ui::READ_PAR(row, col, ui::ref(o.data_wydr), "@D");
      break;
    case 13:
      ui::READ_PAR(row, col, ref_int(o.szer_sym_dok), "9");
      break;
    case 14:
      ui::READ_PAR(row, col, ref_int(o.szer_nr_dok), "99");
      break;
    default:
      ui::WYBOR_OP(row, col, o.zersalda);
      break;
  }
}

// The dialog; false when it was left with Esc. The window, colours and help line are given
// back before it answers.
bool options_dialog(LetterOptions& o) {
  // The guard gives the colours back on every return, Esc included.
  ui::ColourGuard colours(ui::kSetDialog);
  ui::K_NORM();
  ui::Window window(ui::kStyleTitled, kRowBase - 1, 3, kRowBase + kOptions + 1, 75,
                    "Okres`l dodatkowe informacje", ui::kSetDialog);
  const term::Attr normal = ui::set_attr(ui::kSetDialog, ui::kNormal);
  const term::Attr value = ui::set_attr(ui::kSetDialog, ui::kValue);
  // were is filled by _LEN while the labels are written; col(i) reads entry i-1 of it, so no value
  // can be drawn before all labels have been.
  std::vector<int> were;
  for (int i = 1; i <= kOptions; ++i)
    ui::put_text(kRowBase + i, 5, ui::_LEN(kLabels[i - 1], i, were), normal);
  auto col = [&were](int i) { return 5 + were[static_cast<size_t>(i - 1)]; };
  for (int i = 1; i <= kOptions; ++i) ui::put_text(kRowBase + i, col(i), shown_value(o, i), value);
  // The guard restores the previous help line when the dialog returns.
  ui::StatLineGuard help("F2-Lista," + ui::UNICHR(24) + ui::UNICHR(25) + "-Wybo`r pozycji," +
                         ui::UNICHR(27) + ui::UNICHR(26) +
                         "SPACE-Zmiana,Ctrl_W-Zapis,Esc-Rezygnacja");
  // Each turn edits the current option; only when INC_OPCJE answers true does the loop check for
  // leaving, with Esc giving false without any check.
  int opcja = 1;
  for (;;) {
    edit_option(o, opcja, kRowBase + opcja, col(opcja));
    if (!ui::INC_OPCJE(opcja, kOptions)) continue;
    if (term::LASTKEY() == term::K_ESC) return false;
    const std::string why = letter_options_check(o);
    if (why.empty()) return true;
    // After the message, editing resumes at the option opcja still holds.
    ui::KOM3(why, 0, 0, 3);
  }
}

// Wraps the lines in a shared array value, the form the print variables take.
rt::Value text_array(const std::vector<std::string>& lines) {
  rt::Array a;
  for (const std::string& l : lines) a.emplace_back(l);
  return rt::Value(std::make_shared<rt::Array>(std::move(a)));
}

}  // namespace

namespace letters {

bool Open_urz(LetterOptions& o) {
  const LetterChars z = letter_chars();
  // DEV runs before the dialog, so it runs even when the dialog ends with Esc.
  print::DEV();
  // Esc returns here, before any print variable is changed.
  if (!options_dialog(o)) return false;

  const LetterFrame f = letter_frame(o, z);
  rt::set_var("dev_tytul", text_array({f.tytul.begin(), f.tytul.end()}));
  // The fourth footer line stays empty until a device is open; it is filled in further down.
  rt::set_var("dev_stopka", text_array({f.stopka[0], f.stopka[1], f.stopka[2], ""}));
  // These are reset before the device choice, so urzadzenie still 0 afterwards means none was
  // chosen.
  rt::set_var("rap_file", rt::Value(""));
  rt::set_var("dev_top", rt::Value(0));
  rt::set_var("dev_left", rt::Value(0));
  rt::set_var("urzadzenie", rt::Value(0));
  print::guarded([] {
    print::WYB_URZ();
    print::DEV_OPEN();
  });
  // False when no device was chosen or the print job did not open; the run's other variables are
  // then left as they were.
  if (rt::var_int("urzadzenie") == 0 || !print::job_open()) return false;
  // A flag left true by an earlier stopped printout would end this run after its first
  // letter.
  rt::declare_public("___przerwanie", rt::Value(false), true);
  rt::set_var("___przerwanie", rt::Value(false));

  // The sender's branch is found by the enterprise code followed by the branch code; without a
  // ZAKLAD area this step is skipped.
  if (db::WorkArea* zaklad = db::find_area("ZAKLAD")) {
    zaklad->set_order(data::kZakladByCode);
    zaklad->seek(rt::Value(suite::cur_przeds() + suite::cur_zaklad()));
  }
  rt::set_var("dev_stopka",
              text_array({f.stopka[0], f.stopka[1], f.stopka[2], print::TXT_REKLAMA()}));
  // jaki_porz 2 selects the symbol-and-number order; any other value selects the document-date
  // order.
  if (db::WorkArea* delmota = db::find_area("DELMOTA"))
    delmota->set_order(o.jaki_porz == 2 ? data::kDelmotaByCounterpartyDocument
                                        : data::kDelmotaByCounterpartyDocDate);
  // Set last, so a run that answered false never leaves it changed.
  rt::set_var("pierwsza_str", rt::Value(true));
  return true;
}

// Title and footer are emptied only when a device was chosen; DEV_CLOSE runs in every case and the
// answer is always true.
bool Close_urz() {
  if (rt::var_int("urzadzenie") != 0) {
    rt::set_var("dev_tytul", text_array({"", "", "", ""}));
    rt::set_var("dev_stopka", text_array({"", "", "", ""}));
  }
  print::DEV_CLOSE();
  return true;
}

}  // namespace letters

}  // namespace reports
