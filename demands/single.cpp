// demands/single.cpp: single demands from the suite's templates.
// Reads DELMOTA (its current row put back); touches only the ten fixed template files of
// the working directory; prints through the suite's demand form.
#include "demands/single.h"

#include <cstdint>
#include <vector>

#include "demands/worktable.h"
#include "platform/db/keep_place.h"
#include "platform/db/workarea.h"
#include "platform/print/print.h"
#include "platform/rt/files.h"
#include "platform/rt/text.h"
#include "platform/rt/vars.h"
#include "platform/suite/transfers/single_demand.h"
#include "platform/term/keys.h"
#include "platform/term/terminal.h"
#include "platform/ui/colours.h"
#include "platform/ui/get.h"
#include "platform/ui/guards.h"
#include "platform/ui/memoedit.h"
#include "platform/ui/menu.h"
#include "platform/ui/messages.h"
#include "platform/ui/statline.h"
#include "platform/ui/viewer.h"
#include "platform/ui/window.h"

namespace demands {

namespace {

// A missing file is only reported; it is not created. A file that cannot be read ends the edit.
void edit_template(const std::string& name) {
  if (!rt::file_exists(name)) {
    ui::KOM3("Plik o nazwie \"" + name + "\" nie istnieje !", 0, 0, 5);
    return;
  }
  std::string text;
  if (!rt::READFILE(name, text)) return;
  // A text that could not be written is offered again, so no edit is lost.
  while (ui::EDYT_OPIS(text, "Plik tekstowy: " + name))
    if (rt::WRITEFILE(name, text)) break;
}

// The common template of a run: the menu item chosen (1..10), or NIL after Esc.
rt::Value choose_template() {
  // The menu first opens on item 1, the base template. After F2, F4 or Del it reopens on the item
  // just handled.
  rt::Value chosen(1);
  // Item 1 is "wezwanie.txt" and items 2..10 carry digits 1..9. The item number is what
  // suite::demand_template_name receives.
  std::vector<std::string> labels{" 0 - wezwanie.txt "};
  for (int d = 1; d <= 9; ++d)
    labels.push_back(" " + std::to_string(d) + " - wezwani" + std::to_string(d) + ".txt ");
  for (;;) {
    ui::MenuArgs m;
    m.items = labels;
    m.first = chosen.is_number() ? static_cast<int>(chosen.num().to_int64()) : 1;
    m.title = "Wybierz plik";
    m.help = "F2/F4-Pokax`/Edytuj plik";
    m.mode9 = 2;
    m.extra_keys = {term::K_F2, term::K_F4, term::K_DEL};
    const int item = ui::MENU(m);
    const int key = term::LASTKEY();
    // Esc answers NIL even after earlier views or edits in the same menu.
    if (item == 0) return rt::Value();
    chosen = rt::Value(item);
    const std::string name = suite::demand_template_name(chosen);
    // A missing variant (item 2 and up) is first made as a copy of wezwanie.txt, before it is
    // viewed, edited or chosen. When wezwanie.txt itself is missing, nothing is copied.
    if (item >= 2 && !rt::file_exists(name) && rt::file_exists("wezwanie.txt"))
      rt::COPYFILE("wezwanie.txt", name, true);
    if (key == term::K_F2) {
      ui::MK_VIEWER(name);
    } else if (key == term::K_F4) {
      edit_template(name);
    } else if (key == term::K_DEL) {
      // Erasing asks first, with No as the default. The menu then reopens instead of answering a
      // choice.
      if (ui::DECYZJA(false, "Czy usuna`c plik \"" + name + "\" ?") && rt::file_exists(name))
        rt::FERASE(name);
    } else {
      return chosen;
    }
  }
}

// A value that is not a date at all also counts as empty.
bool not_empty_date(const rt::Value& v) {
  return v.is_date() && !v.date().empty();
}

// The dates of the demand; false when the user gave up (the run stops).
bool date_dialog(bool czy_pytac, db::WorkArea& delm, bool first) {
  // The colour set and the window are put back by the RestoreSteps on every way out, the false
  // answer included.
  const int set = ui::K_SET_ZESTAW(38);
  ui::RestoreStep restore_set([set] { ui::K_SET_ZESTAW(set); });
  ui::K_NORM();
  const int win = ui::_ROZWIN(-2, czy_pytac ? 7 : 8, 16, 12, 62, "Wezwanie do zapl`aty", 38);
  ui::RestoreStep close_win([win] { ui::ZWIN(win); });
  if (czy_pytac)
    ui::say(9, 19,
            "Dokument: " +
                rt::ALLTRIM(delm.get("dokument").text() + " " + delm.get("nr_dowodu").text()));
  // The new payment date moves on by the payment term from the date last given.
  rt::Date d_zapl = rt::get_var("_d_zapl").is_date() ? rt::get_var("_d_zapl").date() : rt::Date();
  rt::Date dat_ods =
      rt::get_var("_dat_ods").is_date() ? rt::get_var("_dat_ods").date() : rt::Date();
  // Example: the starting entry is due on the 10th and dm_dni is 14, so the first dialog offers
  // the 24th. With czy_pytac, the next entry offers 14 days after the date just confirmed.
  if (first || czy_pytac) dat_ods = dat_ods + rt::var_int("dm_dni");
  const std::string l1 = "Data wystawienia wezwania :", l2 = "  Podaj nowa` date` zapl`aty :";
  for (;;) {
    ui::say(10, 19, l1);
    ui::say(11, 19, l2);
    ui::GetList form;
    form.add(10, 19 + static_cast<int>(rt::_P(l1).size()) + 1, ui::ref(d_zapl), "@D");
    form.add(11, 19 + static_cast<int>(rt::_P(l2).size()) + 1, ui::ref(dat_ods), "@D");
    ui::STATLINE("Enter/Ctrl_W-Potwierdzenie,Esc-Rezygnacja");
    ui::READMODAL(form);
    ui::STATLINE(-1);
    if (term::LASTKEY() == term::K_ESC) {
      // After Esc, the form reopens only when p_query is above 1 and the user answers yes.
      // Otherwise the dialog answers false.
      if (rt::var_int("p_query") > 1 && ui::DECYZJA(false, "Czy kontynuowac` ?")) continue;
      return false;
    }
    // The checks run in order: issue date set, payment date set, issue not after payment. Each
    // failure reopens the form with the entered values kept.
    if (!not_empty_date(rt::Value(d_zapl))) {
      ui::KOM3("Data wystawienia nie mox`e byc` pusta !", 0, 0, 3);
    } else if (!not_empty_date(rt::Value(dat_ods))) {
      ui::KOM3("Data zapl`aty nie mox`e byc` pusta !", 0, 0, 3);
    } else if (d_zapl > dat_ods) {
      ui::KOM3("Data wystawienia musi byc` mniejsza lub ro`wna dacie zapl`aty !", 0, 0, 3);
    } else {
      break;
    }
  }
  // Only confirmed dates are stored, so a dialog given up leaves the previous values.
  rt::set_var("_d_zapl", d_zapl);
  rt::set_var("_dat_ods", dat_ods);
  return true;
}

}  // namespace

// Only number elements of the list are used. KeepPlace returns DELMOTA to the row it was on.
void r_wezwanie(const rt::Array& dok_wezw, bool czy_pytac) {
  db::WorkArea* delm = db::find_area("DELMOTA");
  if (!delm) return;
  db::KeepPlace keep(*delm);
  std::vector<uint32_t> records;
  for (const auto& v : dok_wezw)
    if (v.is_number()) records.push_back(static_cast<uint32_t>(v.num().to_int64()));
  // With an empty list and DELMOTA at its end, no record is listed, yet the device is still
  // chosen, opened and closed.
  if (records.empty() && !delm->eof()) records.push_back(delm->recno());

  rt::PrivateFrame frame;
  // Both dates start from the entry current at the call, not from the first listed record.
  const rt::Value due = delm->eof() ? rt::Value(rt::Date()) : delm->get("data_plat");
  frame.declare("_d_zapl", due);
  frame.declare("_dat_ods", due);
  for (const char* n : suite::kDemandVariables) frame.declare(n, rt::Value(""));
  frame.declare("wybr_plik", rt::Value(""));

  // The template is 1 unless dm_wezwani is above 1 and the user agrees to one template for all.
  // Then the menu's answer is used, which is NIL after Esc.
  rt::Value template_no(1);
  if (rt::var_int("dm_wezwani") > 1 &&
      ui::DECYZJA(true, "Czy dla wszystkich wezwan` stosowac` ten sam wzo`r?"))
    template_no = choose_template();

  print::PrintJobVars job;
  bool asked = false;
  print::guarded([&] {
    print::WYB_URZ();
    print::DEV_OPEN();
    for (uint32_t recno : records) {
      delm->go_to(recno);
      if (delm->eof() || delm->deleted()) continue;
      // With czy_pytac the dates are asked before every entry. Otherwise they are asked only
      // before the first entry that is neither past the end nor deleted.
      if (czy_pytac || !asked) {
        if (!date_dialog(czy_pytac, *delm, !asked)) print::BREAK();
        asked = true;
      }
      // An entry prints only when _PRZYG(true) answers true.
      if (suite::_PRZYG(true)) suite::DRUK_W(true, template_no);
    }
  });
  print::DEV_CLOSE();
}

}  // namespace demands
