// reports/cash_menu.cpp: G_kasa, the cash reports menu of one desk, with its counterparty
// and period dialogs. Opens no table: the list of desks has KASA (on the desk), KASA_OBR,
// DOKUMENT and KONTRAHE open. Takes no lock itself; the deletion run's locks are its own.
// Rule: the caller's area, order and row and the screen are as they were when it returns;
// the privates the runs read by name live exactly as long as the menu.
#include "reports/cash_menu.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "data/tables.h"
#include "platform/db/dblib.h"
#include "platform/db/keep_place.h"
#include "platform/db/unit.h"
#include "platform/db/workarea.h"
#include "platform/print/print.h"
#include "platform/report/generuj.h"
#include "platform/rt/text.h"
#include "platform/rt/vars.h"
#include "platform/suite/counterparties/kontrah.h"
#include "platform/suite/documents/dokumenty.h"
#include "platform/suite/registry/procedures.h"
#include "platform/term/keys.h"
#include "platform/term/terminal.h"
#include "platform/ui/browsesup.h"
#include "platform/ui/choosers.h"
#include "platform/ui/colours.h"
#include "platform/ui/get.h"
#include "platform/ui/guards.h"
#include "platform/ui/menu.h"
#include "platform/ui/messages.h"
#include "platform/ui/statline.h"
#include "platform/ui/window.h"
#include "reports/cash_batches.h"
#include "reports/cash_columns.h"
#include "reports/cash_posting.h"

namespace reports {
namespace {

bool blank(const std::string& s) {
  return rt::TRIM(s).empty();
}

// With p_query at 1 or below there is no question, and Esc always gives up.
bool ask_continue() {
  return rt::var_int("p_query") > 1 && ui::DECYZJA(false, "Czy kontynuowac` ?");
}

// Holds the two pick lists stored as the T_Glob private: a yes/no pair and the statuses from
// KNTSTGEN, in the order that call returns them.
rt::Value dictionaries() {
  rt::Array yes_no{rt::Value("TTak"), rt::Value("NNie")};
  rt::Array statuses;
  for (const std::string& s : suite::KNTSTGEN()) statuses.emplace_back(s);
  return rt::Value(rt::Array{rt::Value(std::move(yes_no)), rt::Value(std::move(statuses))});
}

// The entry of one chosen counterparty: the short name checked or picked from a list.
void choose_one(std::string& kontrahent, std::string& skrot) {
  // The entry values are kept so that Esc, without a request to continue, leaves both fields as
  // they were before the dialog.
  const std::string was_nr = kontrahent, was_skrot = skrot;
  ui::ColourGuard colours(ui::kSetDialog);
  ui::K_NORM();
  ui::Window window(ui::kStyleTitled, 12, 20, 15, 56, "Wybierz kontrahenta", ui::kSetDialog);
  suite::KontrahArgs check;
  check.czy_pusty = true;
  for (;;) {
    ui::GetList form;
    ui::Get& g = form.add(14, 32, ui::ref(skrot), std::string(10, 'X'));
    g.valid([&](ui::Get&) {
      // The short name is padded to 10 before the lookup. F_KONTRAH then gives the verdict and
      // fills kontrahent.
      skrot = rt::PADR(skrot, 10);
      return suite::F_KONTRAH(check, skrot, kontrahent);
    });
    // F2 lists with no group, F3 lists group "1" and F4 lists group "2", each as a list over a
    // copy of the check arguments.
    for (auto [key, grupa] : {std::pair{term::K_F2, ""}, {term::K_F3, "1"}, {term::K_F4, "2"}}) {
      g.hot_key(key, [&, grupa = std::string(grupa)] {
        suite::KontrahArgs list = check;
        list.grupa = grupa;
        list.lista = true;
        // The field's buffer is refreshed only when both the list call and the lookup succeed, so
        // a cancelled list leaves the entry untouched.
        if (suite::F1_KONTRAH() && suite::F_KONTRAH(list, skrot, kontrahent))
          if (ui::Get* a = ui::GETACTIVE()) a->update_buffer();
      });
    }
    {
      ui::StatLineGuard help("F2/F3/F4-Kontrahenci,Enter/Ctrl_W-Potwierdzenie,Esc-Rezygnacja");
      ui::MYREAD(form, {term::K_F2, term::K_F3, term::K_F4});
    }
    // Any exit key other than Esc keeps what was entered.
    if (term::LASTKEY() != term::K_ESC) return;
    if (ask_continue()) continue;
    kontrahent = was_nr;
    skrot = was_skrot;
    return;
  }
}

void Wyb_kontrahent(std::string& kontrahent, std::string& skrot,
                    const std::vector<std::string>& tab_menu) {
  int w = 0;
  for (const std::string& t : tab_menu) w = std::max(w, rt::display_len(t));
  int window = 0;
  ui::MenuArgs m;
  m.items = {"    Wszyscy    ", "    Wybrany    "};
  m.row = 5;
  // The submenu opens just right of the widest main menu item, so it does not cover the items'
  // text.
  m.col = 2 + w;
  // The highlight starts on "Wszyscy" when both fields are blank, otherwise on "Wybrany".
  m.first = blank(kontrahent) && blank(skrot) ? 1 : 2;
  m.window = &window;
  m.mode9 = 2;
  m.title = "Kontrahent";
  m.help = "Enter-Wybo`r,Esc-Rezygnacja";
  const int choice = ui::MENU(m);
  ui::RestoreStep close([&window] { ui::ZWIN(window); });
  if (choice == 1) {
    // Blanks of widths 6 and 10, the same shape G_kasa starts with, so blank() treats them as all
    // counterparties.
    kontrahent = std::string(6, ' ');
    skrot = std::string(10, ' ');
  } else if (choice == 2) {
    choose_one(kontrahent, skrot);
  }
}

// F2 of the period dialog: the first or last day of a month picked from the list.
void Daj_daty() {
  ui::Get* g = ui::GETACTIVE();
  if (g == nullptr) return;
  // Upper-casing makes the match independent of how the get was named. Any other field ignores F2.
  const std::string name = rt::UPPER(g->name());
  if (name != "OKRES_OD" && name != "OKRES_DO") return;
  int period = 0;
  if (!ui::WYB_OKRESU(0, 0, period, false)) return;
  g->var_put(
      rt::Value(month_picker_day(ui::_MIESIAC(period), ui::_ROK(period), name == "OKRES_DO")));
  g->update_buffer();
}

void Wyb_dat(rt::Date& okres_od, rt::Date& okres_do) {
  const rt::Date was_od = okres_od, was_do = okres_do;
  ui::ColourGuard colours(ui::kSetDialog);
  ui::K_NORM();
  ui::Window window(ui::kStyleTitled, 12, 20, 15, 56, "Podaj okres", ui::kSetDialog);
  for (;;) {
    ui::say(14, 23, " od:");
    ui::GetList form;
    form.add(14, 28, ui::ref(okres_od), "@D", "okres_od")
        .valid(ui::NotEmptyDate())
        .hot_key(term::K_F2, Daj_daty);
    ui::say(14, 38, "  do:");
    form.add(14, 44, ui::ref(okres_do), "@D", "okres_do")
        .valid(ui::NotEmptyDate())
        .hot_key(term::K_F2, Daj_daty);
    {
      ui::StatLineGuard help("F2-Miesia`ce,Enter/Ctrl_W-Potwierdzenie,Esc-Rezygnacja");
      ui::MYREAD(form, {term::K_F2});
    }
    // Esc with a request to continue reads again with the current values. Otherwise both dates are
    // put back as they were on entry.
    if (term::LASTKEY() == term::K_ESC) {
      if (ask_continue()) continue;
      okres_od = was_od;
      okres_do = was_do;
      return;
    }
    // A start after the end is refused and read again; equal dates are accepted.
    if (okres_od > okres_do) {
      ui::KOM3("Data pocza`tkowa jest wie`ksza od kon`cowej !", 0, 0, 3);
      continue;
    }
    return;
  }
}

// What every generator run shares: KONTRAHE on order 1, KASA_OBR selected, the extension of
// the run, the catalogue built anew.
struct RunParts {
  CashSelection selection;
  rt::Array baza1;
  std::vector<std::string> baza2, baza3;
};
RunParts prepare_run(CashRun run, const std::string& kontrahent) {
  // A document of a workstation that died saving it is neither printed, posted nor removed.
  db::settle_orphans(db::PRZEDS_PATH());
  // Dereferenced without a check. G_kasa returns at entry when KONTRAHE is not open, and this is
  // reached only from there.
  db::find_area("KONTRAHE")->set_order(data::kKontraheByCode);
  db::select_area("KASA_OBR");
  const bool one = !blank(kontrahent);
  // For example, the generator run with one counterparty gets ".ss2" and the printing run over all
  // counterparties gets ".ss7".
  rt::set_var("extension", rt::Value(cash_run_extension(run, one)));
  RunParts p;
  K_Przygotuj(kontrahent, p.baza1, p.baza2, p.baza3);
  p.selection = cash_selection(kontrahent);
  return p;
}

void report_generator(const std::string& kontrahent, const std::string& skrot) {
  RunParts p = prepare_run(CashRun::Generator, kontrahent);
  const bool one = !blank(kontrahent);
  report::ReportDesc d;
  d.values = std::move(p.baza1);
  d.types = std::move(p.baza2);
  d.titles = std::move(p.baza3);
  rt::Array title;
  // KASA was checked open and not at eof on G_kasa's entry.
  db::WorkArea* kasa = db::find_area("KASA");
  for (const std::string& line :
       cash_report_title(kasa->get("skrot").text(), one, skrot, rt::var_text("p_nazwa_p"),
                         rt::var_text("p_nazwa_z")))
    title.emplace_back(line);
  d.title = rt::Value(std::move(title));
  d.order_blocks = p.selection.order_blocks;
  d.order_names = p.selection.order_names;
  d.list_blocks = p.selection.list_blocks;
  d.list_titles = p.selection.list_titles;
  d.key_block = p.selection.key_block;
  d.while_block = p.selection.while_block;
  d.layout = cash_report_layout(one);
  d.master_block = p.selection.positioning;
  d.caption = p.selection.caption;
  report::GENERUJ(d);
}

void posting(bool receipts, const std::string& kontrahent) {
  // Posting is refused with a message before any run is prepared when the dm_fk and dm_dodfk
  // settings do not pass.
  if (!posting_settings_ok(rt::var_int("dm_fk"), rt::var_true("dm_dodfk"))) {
    ui::KOM3(posting_refused_lines(receipts), 0, 0, 3);
    return;
  }
  RunParts p = prepare_run(CashRun::Posting, kontrahent);
  report::GEN(posting_run(receipts, kontrahent, p.selection, std::move(p.baza1), std::move(p.baza2),
                          std::move(p.baza3)));
}

void printing(rt::PrivateFrame& frame, const std::string& kontrahent) {
  // The print-state variables are declared in the menu's frame, so they outlive this run and keep
  // their values for the next printing from the same menu.
  for (const char* n : {"dev_ss", "dev_ll", "dev_lp", "dev_druk_lp"}) frame.declare(n);
  frame.declare("urzadzenie", rt::Value(0));
  frame.declare("rap_file", rt::Value(""));
  frame.declare("dev_top", rt::Value(0));
  // The left margin is read from form_margin once per printing, when the variable is declared.
  frame.declare("dev_left", rt::Value(form_margin()));
  frame.declare("dev_tytul", rt::Value(""));
  frame.declare("dev_stopka", rt::Value(""));
  frame.declare("dac_stronke", rt::Value(false));
  print::declare_control_texts();
  RunParts p = prepare_run(CashRun::Printing, kontrahent);
  report::GEN(
      printing_run(p.selection, std::move(p.baza1), std::move(p.baza2), std::move(p.baza3)));
}

void deletion(const std::string& kontrahent) {
  RunParts p = prepare_run(CashRun::Deletion, kontrahent);
  report::GEN(
      deletion_run(p.selection, std::move(p.baza1), std::move(p.baza2), std::move(p.baza3)));
}

}  // namespace

CashMenuMode cash_menu_mode(bool generator, int kasuj) {
  // A report menu ignores kasuj; in generator mode, 0 gives the generator items and any other
  // value gives deletion.
  if (!generator) return CashMenuMode::Report;
  return kasuj == 0 ? CashMenuMode::Generator : CashMenuMode::Deletion;
}

std::string counterparty_item(const std::string& kontrahent, const std::string& skrot) {
  // All counterparties shows "Wszyscy" padded to 10, the width of a short name, so the item keeps
  // its width either way.
  return "  Kontrahent: " + (blank(kontrahent) ? rt::PADR("Wszyscy", 10) : skrot) + "  ";
}

std::string period_item(rt::Date od, rt::Date do_) {
  return "  Daty   od:  " + rt::DTOC(od) + "  do:  " + rt::DTOC(do_) + "  ";
}

// The position of each item is the choice number that G_kasa's switch acts on. The first item is
// always the counterparty.
std::vector<std::string> cash_menu_items(CashMenuMode mode, bool p_fk, const std::string& item1,
                                         rt::Date od, rt::Date do_) {
  switch (mode) {
    case CashMenuMode::Report:
      return {item1, period_item(od, do_), "  Obliczenia  ", "  Raport  "};
    case CashMenuMode::Generator:
      if (p_fk)
        return {item1, "  Generator raporto`w  ", "  Wydruki dokumento`w  ",
                "  1. Wpl`aty  do FK  ", "  2. Wypl`aty do FK  "};
      return {item1, "  Generator raporto`w  ", "  Wydruki dokumento`w  "};
    case CashMenuMode::Deletion:
      break;
  }
  // Deletion has just two items: the counterparty and the deletion run.
  return {item1, "  Kasowanie  "};
}

std::string cash_run_extension(CashRun run, bool one_counterparty) {
  int base = 1;
  switch (run) {
    case CashRun::Generator:
      base = 1;
      break;
    case CashRun::Deletion:
      base = 3;
      break;
    case CashRun::Posting:
      base = 5;
      break;
    case CashRun::Printing:
      base = 7;
      break;
  }
  // One counterparty adds one to the base, so each run has two extensions, for example ".ss3" and
  // ".ss4" for deletion.
  return ".ss" + std::to_string(base + (one_counterparty ? 1 : 0));
}

// Fourteen entries, with a fifteenth when one counterparty is chosen. Fifteen is the catalogue's
// column count in that case.
std::string cash_report_layout(bool one_counterparty) {
  return std::string("  1  2  3  4  0  0  0  0  5  6  0  0  0  0") +
         (one_counterparty ? "  7" : "");
}

std::vector<std::string> cash_report_title(const std::string& kasa_skrot, bool one,
                                           const std::string& skrot, const std::string& nazwa_p,
                                           const std::string& nazwa_z) {
  std::string first = "Obroty dla kasy: " + rt::TRIM(kasa_skrot);
  if (one) first += " dla kontrahenta: " + rt::TRIM(skrot);
  return {first, "P: " + nazwa_p, "Z: " + nazwa_z};
}

rt::Date month_picker_day(int month, int year, bool end) {
  const rt::Date first = rt::Date::from_ymd(year, month, 1);
  // With end set, the day becomes the last day of the same month, taken from its first day.
  return end ? rt::EOM(first) : first;
}

void G_kasa(bool generator, int kasuj) {
  // Returns at once, doing nothing, unless the desk row is current and all three related tables
  // are open.
  db::WorkArea* kasa = db::find_area("KASA");
  if (kasa == nullptr || kasa->eof() || db::find_area("KASA_OBR") == nullptr ||
      db::find_area("DOKUMENT") == nullptr || db::find_area("KONTRAHE") == nullptr)
    return;
  db::SelectionGuard selection;
  // The caller's place is kept only when some area is selected. Its destructor runs on return,
  // after the menu's own windows close.
  std::optional<db::KeepPlace> caller;
  if (db::WorkArea* a = db::selected_area()) caller.emplace(*a);

  const CashMenuMode mode = cash_menu_mode(generator, kasuj);
  // Blanks of widths 6 and 10 mean all counterparties until one is chosen.
  std::string kontrahent(6, ' '), skrot(10, ' ');
  rt::Date okres_od = rt::BIEZ_DATE();
  rt::Date okres_do;
  // The privates declared here are what the runs and their blocks read by name. They vanish when
  // G_kasa returns.
  rt::PrivateFrame frame;
  frame.declare("kod", rt::Value(1));
  frame.declare("extension", rt::Value(".   "));
  frame.declare("T_Glob", dictionaries());
  for (const char* n : {"_wart_wpl", "_wart_wyp", "_wartosc", "_vat_wart", "_vat_wyp", "_vat_wpl"})
    frame.declare(n, rt::Value(rt::Decimal()));
  frame.declare("last_data", rt::Value(rt::Date()));
  frame.declare("m_data_prz", rt::Value(rt::Date()));

  const int rows = term::DefRows(), cols = term::DefCols();
  // The screen is saved above its last two rows. restore_screen is declared before frame_window,
  // so the window closes first and the saved screen is then put back.
  const term::Region saved = term::screen().save(0, 0, rows - 2, cols - 1);
  ui::RestoreStep restore_screen([&saved] { term::screen().restore(saved); });
  const std::string desk_name = kasa->get("skrot").text();
  const bool cash_desk = kasa->get("typ").text() == "k";
  const std::string title =
      std::string("Raporty. ") + (cash_desk ? "Kasa: " : "Bank: ") + desk_name;
  ui::Window frame_window(ui::kStyleTitled, 0, 0, rows - 3, cols - 1, title, ui::kSetFrame);
  ui::DAJ_WZORZEC(std::nullopt, "");
  // The period starts today and ends on the last day of the current month.
  okres_do = rt::EOM(okres_od);

  const bool p_fk = rt::var_true("p_fk");
  std::string item1 = counterparty_item(kontrahent, skrot);
  // The last choice is kept so that the menu reopens on it after each action.
  int current = 1;
  for (;;) {
    const std::vector<std::string> tab_menu =
        cash_menu_items(mode, p_fk, item1, okres_od, okres_do);
    int window = 0;
    ui::MenuArgs m;
    m.items = tab_menu;
    m.row = 3;
    m.col = 2;
    m.first = current;
    m.window = &window;
    m.mode9 = 2;
    m.title = "Wybierz";
    m.flag13 = true;
    // The list's keys stay on the help line otherwise, though none of them acts here.
    m.help = "Enter-Wybo`r,Esc-Powro`t";
    const int choice = ui::MENU(m);
    term::CLEAR_KEYBOARD();
    ui::RestoreStep close_menu([&window] { ui::ZWIN(window); });
    // Esc, or any other non-positive answer, leaves the loop and returns through the guards.
    if (choice <= 0) break;
    current = choice;
    // A blank counterparty is passed to the amount procedures as an empty string.
    const std::string who = blank(kontrahent) ? std::string() : kontrahent;
    if (choice == 1) {
      // The counterparty item is rebuilt, so the next pass of the loop shows the new choice.
      Wyb_kontrahent(kontrahent, skrot, tab_menu);
      item1 = counterparty_item(kontrahent, skrot);
      continue;
    }
    switch (mode) {
      case CashMenuMode::Report:
        if (choice == 2) Wyb_dat(okres_od, okres_do);
        if (choice == 3) suite::proc::Daj_kwoty(true, okres_od, okres_do, who, skrot, false);
        if (choice == 4) suite::proc::Daj_kwoty(false, okres_od, okres_do, who, skrot, false);
        break;
      case CashMenuMode::Generator:
        if (choice == 2) report_generator(kontrahent, skrot);
        if (choice == 3) printing(frame, kontrahent);
        // Item 4 posts receipts and item 5 posts payouts. These items exist only when p_fk is
        // true.
        if (choice == 4 || choice == 5) posting(choice == 4, kontrahent);
        break;
      case CashMenuMode::Deletion:
        if (choice == 2) deletion(kontrahent);
        break;
    }
  }
}

}  // namespace reports
