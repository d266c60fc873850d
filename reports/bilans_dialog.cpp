// reports/bilans_dialog.cpp: Bilans, the balance of settlements from the menu: the choice of
// counterparties, the dialog of the period and the kind of balance, and one print job that
// has Druk_rozlicz compute and print every table.
// Reads DOKUMENT, DELMOTA, PLATNOSC, KONTRAHE (opened shared for the run); writes nothing
// but the public ___przerwanie (false once the device is open, true after an Esc).
// Rule: every way out closes the device, the progress window and the table set, and selects
// the caller's work area again.
#include <string>
#include <utility>
#include <vector>

#include "data/tables.h"
#include "platform/db/dblib.h"
#include "platform/db/workarea.h"
#include "platform/print/print.h"
#include "platform/rt/date.h"
#include "platform/rt/text.h"
#include "platform/rt/vars.h"
#include "platform/suite/counterparties/kontrah.h"
#include "platform/suite/start/failures.h"
#include "platform/suite/tables/area_use.h"
#include "platform/term/keys.h"
#include "platform/term/terminal.h"
#include "platform/ui/colours.h"
#include "platform/ui/get.h"
#include "platform/ui/guards.h"
#include "platform/ui/menu.h"
#include "platform/ui/messages.h"
#include "platform/ui/progress.h"
#include "platform/ui/statline.h"
#include "platform/ui/window.h"
#include "reports/bilans.h"
#include "reports/blocks.h"

namespace reports {

namespace {

// Row i of the dialog (16 to 19) shows kLabels[i-1]. The label loop fills `were`, and col(row)
// reads were[row-1], so the labels must be put before any value is placed or read.
const char* const kLabels[4] = {
    "Data pocza`tkowa :", "Data kon`cowa    :", "Bilans wg       :", "Stan na dzien`   :"};
const std::vector<std::string> kKinds = {" Delmotaunko`w i przedpl`at   ",
                                         "     Zapl`at i przedpl`at     "};

// A value that is not a date turns into an empty Date, so the end-date check below treats it as
// blank.
rt::Date date_value(const rt::Value& v) {
  return v.is_date() ? v.date() : rt::Date();
}

}  // namespace

// Keeps only the year of d, so any day of year Y gives 1 January of Y; Bilans uses this as the
// default start of the period.
rt::Date first_of_year(rt::Date d) {
  return rt::Date::from_ymd(rt::YEAR(d), 1, 1);
}

// Empty when the choice is valid, otherwise the message to show. The state date is checked only
// for kind 1 and only when it is filled in; an empty state date passes.
std::string bilans_dialog_check(const BilansChoice& c) {
  if (c.data_do < c.data_od) return "Data kon`cowa musi byc` wie`ksza lub ro`wna pocza`towej !";
  if (c.wybor == 1 && !c.data_stan.empty() && c.data_stan < c.data_od)
    return "Stan na dzien` musi byc` wiekszy lub ro`wny dacie pocza`tkowej !";
  return {};
}

// Reads one field per pass, with opcja running from 1 to 4. Only when INC_OPCJE reports that the
// form is left are Esc and the cross-field check looked at. True only when bilans_dialog_check
// accepts c; Esc gives false whatever was typed.
bool bilans_dialog(BilansChoice& c) {
  ui::ColourGuard colours(ui::kSetDialog);
  ui::K_NORM();
  ui::Window window(ui::kStyleTitled, 14, 16, 20, 66, "Podaj okres rozliczeniowy", ui::kSetDialog);
  const term::Attr normal = ui::set_attr(ui::kSetDialog, ui::kNormal);
  std::vector<int> were;
  for (int i = 1; i <= 4; ++i) ui::put_text(15 + i, 18, ui::_LEN(kLabels[i - 1], i, were), normal);
  ui::StatLineGuard help(ui::UNICHR(24) + ui::UNICHR(25) + "-Wybo`r pozycji,F2-Lista," +
                         ui::UNICHR(26) + ui::UNICHR(27) +
                         "SPACE-Zmiana wartos`ci pola,Esc/Ctrl_W-Koniec");
  std::vector<std::string> kinds;
  for (const auto& k : kKinds) kinds.push_back(rt::_P(k));
  auto col = [&were](int row) { return 18 + were[static_cast<size_t>(row - 1)]; };
  // The values before the cursor reaches them.
  const term::Attr value = ui::set_attr(ui::kSetDialog, ui::kValue);
  ui::put_text(16, col(1), rt::DTOC(c.data_od), value);
  ui::put_text(17, col(2), rt::DTOC(c.data_do), value);
  ui::put_text(18, col(3), kinds[static_cast<size_t>(c.wybor == 2 ? 1 : 0)], value);
  ui::put_text(19, col(4), rt::DTOC(c.data_stan), value);

  int opcja = 1;
  for (;;) {
    const int row = 15 + opcja;
    switch (opcja) {
      case 1:
        // The start date may not be left blank. Its order against the end date is checked at 115,
        // because this field can be edited after the end date was accepted.
        ui::READ_PAR(row, col(1), ui::ref(c.data_od), "@D",
                     ui::NotEmptyDate("Data pocza`tkowa nie mox`e byc` pusta !"));
        break;
      case 2:
        ui::READ_PAR(row, col(2), ui::ref(c.data_do), "@D", [&c](const rt::Value& v) {
          const rt::Date d = date_value(v);
          if (d.empty()) {
            ui::KOM3("Data kon`cowa nie mox`e byc` pusta !", 0, 0, 3);
            return false;
          }
          // Equal dates pass, so a one-day period is allowed.
          if (d >= c.data_od) return true;
          ui::KOM3("Data kon`cowa musi byc` wie`ksza lub ro`wna pocza`towej !", 0, 0, 3);
          return false;
        });
        break;
      case 3:
        ui::WYBOR_OP(row, col(3), c.wybor, kinds);
        // Kind 2 has no state date, so the date is cleared and its field repainted blank at once.
        if (c.wybor == 2) {
          c.data_stan = rt::Date();
          ui::put_text(19, col(4), rt::DTOC(c.data_stan), ui::set_attr(ui::kSetDialog, 5));
        }
        break;
      default:
        // For kind 2 the cursor passes over the state date without reading it.
        if (c.wybor == 1) ui::READ_PAR(row, col(4), ui::ref(c.data_stan), "@D");
        break;
    }
    if (!ui::INC_OPCJE(opcja, 4)) continue;
    if (term::LASTKEY() == term::K_ESC) return false;
    // Repeats the field checks as a whole: going back to field 1 may have moved the start date
    // past an end date that was already accepted.
    const std::string why = bilans_dialog_check(c);
    if (why.empty()) return true;
    // After the message the loop goes on, and the form stays open on the current field.
    ui::KOM3(why, 0, 0, 3);
  }
}

namespace {

// The counterparty list; true when one was chosen (skrot, nr then hold it). The label tells
// which end of a range the list asks for.
bool choose_counterparty(std::string& skrot, std::string& nr, std::string etykieta = {}) {
  suite::F1_KONTRAH();
  suite::KontrahArgs args;
  args.etykieta = std::move(etykieta);
  return suite::F_KONTRAH(args, skrot, nr);
}

// One print job: every table of the run, the interruption line after an Esc.
void print_job(int rodz, const BilansChoice& c, const std::string& kontrahent,
               const std::string& nr_kont, const std::string& nr_k_od, const std::string& nr_k_do) {
  // Kind 2 prints from base 'P' with no state date; kind 1 uses 'R' and the state date from the
  // dialog.
  const char jaka_baza = c.wybor == 2 ? 'P' : 'R';
  const rt::Date stan = c.wybor == 2 ? rt::Date() : c.data_stan;
  print::PrintJobVars vars;
  // Set only once the progress window exists, so run() at 175 closes a window only if one was
  // opened.
  ui::RestoreStep progress_back;
  print::guarded([&] {
    print::WYB_URZ();
    print::DEV_OPEN();
    rt::declare_public("___przerwanie", rt::Value(false));
    const int okienko = ui::INITPROGRES();
    progress_back = [okienko] { ui::ZWIN(okienko); };
    // A true result from Druk_rozlicz counts as a stop: the interruption line goes to the device
    // and ___przerwanie becomes true before print::BREAK.
    auto stopped = [] {
      print::DEV_PISZ(print::kInterruptedLine);
      rt::set_var("___przerwanie", rt::Value(true));
      print::BREAK();
    };
    db::WorkArea* kontrahe = db::find_area("KONTRAHE");
    // Range mode walks KONTRAHE by short name, from enterprise + nr_k_od, comparing keys through
    // _PL as Bilans did. It ends at another enterprise or past nr_k_do. Without KONTRAHE it falls
    // through to the single print below.
    if (rodz == 2 && kontrahe != nullptr) {
      const std::string przeds = suite::cur_przeds();
      const std::string od = rt::_PL(nr_k_od), do_ = rt::_PL(nr_k_do);
      db::select_area(kontrahe->number());
      kontrahe->set_order(data::kKontraheByShortName);
      kontrahe->seek(rt::Value(rt::_PL(przeds + nr_k_od)), true);
      while (!kontrahe->eof() && kontrahe->text("przeds") == przeds) {
        const std::string skrot = kontrahe->text("skrot");
        const std::string key = rt::_PL(skrot);
        // The key below `od` is also checked, because the seek may land on a row that does not
        // begin the range.
        if (key < od || key > do_) break;
        if (Druk_rozlicz(jaka_baza, rt::_P("Nazwa kontrahenta: ") + kontrahe->text("nazwa"), skrot,
                         kontrahe->text("kontrahent"), c.data_od, c.data_do, stan))
          stopped();
        // The area is selected again so the skip moves KONTRAHE, whichever area Druk_rozlicz left
        // selected.
        db::select_area(kontrahe->number());
        kontrahe->skip();
      }
      return;
    }
    std::string tekst = rt::_P("Dla wszystkich kontrahento`w");
    // Kind 3 names the counterparty from KONTRAHE's current row, the one the list left it on.
    if (rodz == 3)
      tekst = rt::_P("Nazwa kontrahenta: ") + (kontrahe ? kontrahe->text("nazwa") : std::string());
    if (Druk_rozlicz(jaka_baza, tekst, kontrahent, nr_kont, c.data_od, c.data_do, stan)) stopped();
  });
  // Runs after the guarded body however it ended, including the early return of range mode.
  print::DEV_CLOSE();
  progress_back.run();
}

}  // namespace

// rodz 2 prints a range of counterparties, rodz 3 prints one counterparty, and any other value
// prints all of them together.
void Bilans(int rodz) {
  db::SelectionGuard area;
  bool opened = false;
  {
    ui::WaitBox wait("przygotowanie danych ...");
    opened = db::_OPEN_SET("DOKUMENT | DELMOTA | PLATNOSC | KONTRAHE", "SSSSS");
  }
  if (!opened) {
    suite::report_set_not_opened();
    return;
  }
  // Set right after a successful open, so every later return also closes the table set.
  ui::RestoreStep set_back([] { db::_CLOSE_SET("DOKUMENT"); });

  BilansChoice c;
  c.data_do = rt::BIEZ_DATE();
  c.data_od = first_of_year(c.data_do);
  // Blank short name and number "     0" are the defaults for all counterparties; only rodz 3
  // replaces them.
  std::string kontrahent(10, ' ');
  std::string nr_kont = "     0";
  std::string nr_k_od, nr_k_do;

  if (rodz == 2) {
    std::string nr;
    // `nr` is scratch: a range keeps only the two short names.
    if (!choose_counterparty(nr_k_od, nr, " (od ..)")) return;
    if (!choose_counterparty(nr_k_do, nr, " (do ..)")) return;
    // Compared through _PL, like the walk in print_job, so an accepted range is one the walk can
    // cover.
    if (rt::_PL(nr_k_od) > rt::_PL(nr_k_do)) {
      ui::KOM3("Zakres kon`cowy jest wczes`niejszy nix` pocza`tkowy !", 0, 0, 3);
      return;
    }
  } else if (rodz == 3) {
    if (!choose_counterparty(kontrahent, nr_kont)) return;
  }
  if (!bilans_dialog(c)) return;
  if (c.wybor == 2) c.data_stan = rt::Date();
  print_job(rodz, c, kontrahent, nr_kont, nr_k_od, nr_k_do);
  set_back.run();
}

}  // namespace reports
