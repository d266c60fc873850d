// app/get_params.cpp: the program settings screen (get_params: eighteen rows, saves dm_* and
// the suite's p_*) and the additional settings screen (get_param2: the document-number
// width), and the registration of all six settings screens.
// Reads and writes no table; restores the program settings file when a screen opens, so a
// change saved by another workstation since start-up shows and is saved again.
// Rule: both screens end only through Esc or Ctrl+W, and both keys save what the screen shows.
#include <functional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "app/settings_rows.h"
#include "app/settings_screens.h"
#include "platform/db/workarea.h"
#include "platform/rt/expr.h"
#include "platform/rt/text.h"
#include "platform/rt/vars.h"
#include "platform/suite/start/settings.h"
#include "platform/term/keys.h"
#include "platform/term/terminal.h"
#include "platform/ui/choosers.h"
#include "platform/ui/colours.h"
#include "platform/ui/messages.h"

namespace app {

namespace {

constexpr int kKatWycWidth = 64;

// The name is built from the p_przds and p_zkld codes read at each call, so a screen opened after
// an enterprise or branch switch loads and saves the new branch's file.
std::string program_settings_file() {
  return suite::dm_file(setting_text("p_przds"), setting_text("p_zkld"));
}

// Only a failed save is reported, with the reason the save call wrote into `why`.
void report_failed_save(bool ok, const std::string& why) {
  if (!ok) suite::report_save_failure(why);
}

// The statement directory is edited as a fixed field of 64 characters.
void fit_kat_wyc() {
  rt::set_var("dm_kat_wyc", rt::PADR(rt::ALLTRIM(setting_text("dm_kat_wyc")), kKatWycWidth));
}

// dm_order holds the position of the chosen entry in order_options; positions 6 to 10 (the tenth
// is labelled 0) all order by a counterparty field, 1 to 5 by a document field.
bool counterparty_order() {
  return setting_int("dm_order") >= 6;
}

SettingRow option_row(const char* label, const char* var, std::vector<std::string> options) {
  SettingRow r;
  r.label = label;
  r.var = var;
  r.options = std::move(options);
  return r;
}

// `valid` may be left empty, as the plan-symbol row does.
SettingRow typed_row(const char* label, const char* var, const char* picture,
                     std::function<bool(const rt::Value&)> valid = nullptr) {
  SettingRow r;
  r.label = label;
  r.var = var;
  r.kind = SettingRow::Kind::Typed;
  r.picture = picture;
  r.valid = std::move(valid);
  return r;
}

// Both ends are inclusive and a non-number fails: with 15 and 50, the values 15 and 50 pass while
// 14 and 51 fail. Only Decimal's < is used, so each bound is written as a negated comparison.
bool number_between(const rt::Value& v, int lo, int hi) {
  return v.is_number() && !(v.num() < rt::Decimal(lo)) && !(rt::Decimal(hi) < v.num());
}

const std::vector<std::string> kTakNie = {" Tak ", " Nie "};

// A function-local static, built once on first use and shared by every later call.
const std::vector<std::string>& order_options() {
  static const std::vector<std::string> o = {
      "  1 -     Daty dokumentu      ",   "  2 - Symbolu i nr dokumentu  ",
      "  3 -     Daty pl`atnos`ci      ", "  4 - Dokumentu kasy/banku     ",
      "  5 -       Daty wpl`ywu       ",  "  6 -   Skro`tu kontrahenta   ",
      "  7 -   Nazwy  kontrahenta    ",   "  8 -   Adresu kontrahenta    ",
      "  9 -   NIP-u  kontrahenta    ",   "  0 -   Numeru kontrahenta    "};
  return o;
}

// F2 on the statement-directory row: the directory picker fills the field.
void pick_statement_dir() {
  std::string dir = setting_text("dm_kat_wyc");
  // A cancelled picker leaves the field as it was.
  if (!ui::WYB_KATALOG(dir, -1)) return;
  // A longer path would not survive the next load of the settings, so it is not taken.
  if (static_cast<int>(rt::ALLTRIM(dir).size()) > kKatWycWidth) {
    ui::KOM3({"Nazwa wybranego katalogu jest dl`ux`sza nix` 64 znaki !"});
    return;
  }
  // Stored trimmed and padded, so the field keeps its fixed 64 characters.
  rt::set_var("dm_kat_wyc", rt::PADR(rt::ALLTRIM(dir), kKatWycWidth));
}

// `saved_f2` must outlive the returned rows: the directory row's `before` hook stores the previous
// F2 action there and its `after` hook puts that action back and clears the slot. F2 opens the
// picker only while the cursor is on that row.
std::vector<SettingRow> get_params_rows(term::KeyAction* saved_f2) {
  std::vector<SettingRow> rows;
  rows.push_back(typed_row("Symbol planu kasowego:", "dm_pl_kas", "9999"));
  rows.push_back(typed_row("Termin pl`atnos`ci (dni):", "dm_dni", "999", [](const rt::Value& v) {
    // Zero days is accepted; negative numbers and non-numbers are refused.
    return v.is_number() && !(v.num() < rt::Decimal(0));
  }));
  rows.push_back(option_row("Na przelewie kwote` drukowac` w formie:", "dm_przelew",
                            {" ??? zl` ?? gr ", "    ???.??    ", "    ???,??    "}));
  rows.push_back(option_row(
      "Pia`ta (E) cze`s`c` przelewu:", "dm_przel5e",
      {"             Nie drukowac`               ", "  Po zapytaniu z wysuwem do nowej str.  ",
       "  Po zapytaniu bez wysuwu do nowej str. ", " Automatycznie z wysuwem do nowej str.  ",
       " Automatycznie bez wysuwu do nowej str. "}));
  SettingRow ewid = option_row("dokumento`w odsetek i not odsetkowych:", "dm_ewid_p",
                               {"      Nie      ", " Po zapytaniu  ", " Automatycznie "});
  // The long label is split over two lines, this part above the row.
  ewid.label_above = "Ewidencjonowac` wydruki: przelewo`w, wezwan` do zapl`aty,";
  rows.push_back(ewid);
  rows.push_back(option_row("Drukowac` date` zaplaty jako:", "dm_notods",
                            {" ost. data pl`atnos`ci za dok. ", "  ost. data zapl`aty za dok.   ",
                             "         Nie drukowac`         "}));
  rows.push_back(option_row("W ewidencji wys`wietlac` dokumenty:", "dm_zapldok",
                            {"   Wszystkie   ", " Niezapl`acone  ", "Przeterminowane"}));
  SettingRow order = option_row("Uporza`dkowanie delmotaunko`w wg:", "dm_order", order_options());
  // A documents order has no secondary order of documents.
  order.after = [] {
    // Choosing a document order (1 to 5) resets the secondary order to 1, so a later counterparty
    // order starts from the document date.
    if (!counterparty_order()) rt::set_var("dm_pom_ord", 1);
  };
  rows.push_back(order);
  SettingRow pom = option_row("Uporza`dkowanie dokumento`w wg:", "dm_pom_ord",
                              {"  1 -     Daty dokumentu      ", "  2 - Symbolu i nr dokumentu  ",
                               "  3 -     Daty pl`atnos`ci      ", "  4 - Dokumentu kasy/banku    ",
                               "  5 -       Daty wpl`ywu       "});
  // The secondary-order row applies only while dm_order is a counterparty order.
  pom.applies = counterparty_order;
  rows.push_back(pom);
  rows.push_back(option_row("Wyro`x`niac` kolorami:", "dm_kolory", kTakNie));
  rows.push_back(option_row("Sposo`b wys`wietlania/wydruku NIP:", "dm_kr_nip",
                            {" Z kreskami ", " Bez kresek "}));
  rows.push_back(
      option_row("Domys`lny porza`dek w zapl`atach wg:", "dm_zapl_or",
                 {"  Daty dokumentu   ", "  Daty pl`atnos`ci   ", " Symbolu i nr dok.  "}));
  rows.push_back(option_row("Zaokra`glac` do zl` dok. ratalne:", "dm_rzaok", kTakNie));
  rows.push_back(option_row("Kurs waluty dla ro`x`nic kursowych:", "dm_kurs",
                            {" Wg kierunku ", " Kurs s`redni "}));
  rows.push_back(
      option_row("Mox`liwos`c` zapl`aty dok. przed data` wystawienia:", "p_wcz_zap", kTakNie));
  rows.push_back(
      option_row("Uwzgle`dniac` wartos`ci z korekt w delmotaunkach:", "dm_uwz_kor", kTakNie));
  rows.push_back(option_row(
      "Dodatkowy wybo`r waluty z dnia biex`a`ego lub poprzedzaja`cego:", "dm_waldzis", {}));
  SettingRow kat = typed_row(
      "Katalog wycia`go`w bankowych:", "dm_kat_wyc", "@S40",
      [](const rt::Value& v) { return v.is_char() && ui::SPRAWDZ_KAT(rt::ALLTRIM(v.text())); });
  kat.before = [saved_f2] { *saved_f2 = term::SETKEY(term::K_F2, pick_statement_dir); };
  kat.after = [saved_f2] { term::SETKEY(term::K_F2, std::exchange(*saved_f2, nullptr)); };
  rows.push_back(kat);
  return rows;
}

}  // namespace

rt::Value get_params() {
  ui::ColourGuard colours(ui::kSetDialog);
  db::SelectionGuard area;
  const std::string file = program_settings_file();
  // The field is padded before the restore and again after it, so it is 64 wide whether or not the
  // restore replaced the value.
  fit_kat_wyc();
  suite::report_load(suite::restore_family(file, "dm_*"));
  fit_kat_wyc();
  // The order row's rule is applied to the loaded values as well, since the file may hold a
  // document order with a secondary order other than 1.
  if (!counterparty_order()) rt::set_var("dm_pom_ord", 1);

  // The rows hold this slot's address, so it stays alive for all of run_settings_form.
  term::KeyAction saved_f2;
  SettingsForm form;
  form.top = 1;
  form.title = "Parametry programu (DELMOTAUNKI)";
  form.rows = get_params_rows(&saved_f2);
  form.help = settings_help_save();
  run_settings_form(form);
  // The padding is trimmed before saving, so the file holds the bare path.
  rt::set_var("dm_kat_wyc", rt::ALLTRIM(setting_text("dm_kat_wyc")));

  std::string why;
  // Both saves are tried even when the first fails, and each failure is reported on its own. p_*
  // is saved because p_wcz_zap is one of the screen's rows.
  report_failed_save(suite::save_family(file, "dm_*", &why), why);
  report_failed_save(suite::save_p(&why), why);
  return rt::Value();
}

// Edits only dm_szer_nr, so only the dm_* family is saved and the suite's p_* settings are not
// written.
rt::Value get_param2() {
  ui::ColourGuard colours(ui::kSetDialog);
  db::SelectionGuard area;
  const std::string file = program_settings_file();
  suite::report_load(suite::restore_family(file, "dm_*"));

  SettingsForm form;
  form.top = 1;
  form.title = "Parametry dodatkowe programu (DELMOTAUNKI)";
  // The width must be a number from 15 to 50, both included.
  form.rows = {typed_row("Szerokos`c` kolumny \"Nr dokumentu\" w przegla`darkach:", "dm_szer_nr",
                         "99", [](const rt::Value& v) { return number_between(v, 15, 50); })};
  form.help = settings_help_save();
  run_settings_form(form);

  std::string why;
  report_failed_save(suite::save_family(file, "dm_*", &why), why);
  return rt::Value();
}

// The menu names the screens by their public names (app/mainmenu.cpp).
void register_settings_screens() {
  struct Screen {
    const char* name;
    rt::Value (*fn)();
  };
  static const Screen kScreens[] = {
      {"get_params", get_params}, {"get_param2", get_param2}, {"Par_fk", Par_fk},
      {"par_przel", par_przel},   {"par_ods", par_ods},       {"Kas_par", Kas_par},
  };
  // Each procedure ignores its arguments and calls the screen through the captured function
  // pointer.
  for (const Screen& s : kScreens)
    rt::register_procedure(s.name, [fn = s.fn](std::span<rt::Value>) { return fn(); });
}

}  // namespace app
