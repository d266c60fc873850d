// register/search.cpp: the display status (Alt+F7) and its label, the colour legends, the
// selection (F3), the quick search, the column search (Ctrl+F3) and the search direction
// (F10). Only moves the record pointers and the filter of the register's own work areas.
#include "platform/rt/numfmt.h"
#include "platform/rt/text.h"
#include "platform/term/terminal.h"
#include "platform/ui/colours.h"
#include "platform/ui/get.h"
#include "platform/ui/messages.h"
#include "platform/ui/statline.h"
#include "platform/ui/window.h"
#include "register/filters.h"
#include "register/screen.h"

namespace reg {
namespace {

// Formats a numeric field with the width and decimals its area declares for it, so the column
// search lists the number in that field's own layout.
std::string number_text(db::WorkArea& a, const char* field) {
  const db::Field& f = a.fields()[static_cast<size_t>(a.field_index(field))];
  return rt::STR(a.num(field), f.width, f.decimals);
}

}  // namespace

void RegisterScreen::showstatus() {
  ui::put_text(0, 1, status_label(status()), ui::set_attr(ui::kSetFrame, ui::kTopLabel));
}

// The dialog opens on dokfiltr_. An answer equal to tmpdokfiltr_, the filter last applied, returns
// without any refresh. A non-positive answer is not applied: dokfiltr_ goes back to tmpdokfiltr_.
void RegisterScreen::alt_f7() {
  const int answer = ui::_ALERT("W ewidencji wys`wietlac` dokumenty:",
                                {"Wszystkie", "Niezapl`acone", "Przeterminowane"}, dokfiltr_);
  dokfiltr_ = answer;
  if (answer == tmpdokfiltr_) return;
  if (answer > 0) {
    if (active_ == b1_.get()) {
      // The new filter is built from delm_'s current filter text and the answer. b1_ is then
      // settled again, as its current row may no longer pass the filter.
      delm_->set_filter(refresh_status(delm_->filter_text(), answer));
      settle_on_visible(*b1_);
      ui::AFTER(*b1_);
    } else {
      // With another browse active, only wymus_ is set here; delm_'s filter is left as it was.
      wymus_ = true;
    }
    tmpdokfiltr_ = answer;
    showstatus();
  } else {
    dokfiltr_ = tmpdokfiltr_;
  }
  if (active_ == b2_.get()) poz_podswietl_ = true;
  active_->refreshAll();
}

void RegisterScreen::legend() {
  // Both legends use colours 13, 15 and 17, but with other meanings, so the set shown depends on
  // entry_active().
  if (entry_active()) {
    ui::LEGENDA({{13, "Dokumenty przeterminowane"},
                 {15, "Dokumenty niezapl`acone"},
                 {17, "Niezapl`acone korekty ujemne"},
                 {19, "Dokumenty \"nadpl`acone\" "},
                 {1, "Pozostal`e dokumenty"}});
  } else {
    ui::LEGENDA({{1, "Status: \"Podstawowy\""},
                 {15, "Status: \"Niewiarygodny\""},
                 {13, "Status: \"Zablokowany\""},
                 {17, "Status: \"Wiarygodny\""}});
  }
}

void RegisterScreen::selection() {
  const int i = idx();
  std::string text = rt::PADR(roz_war_[i], 50);
  bool confirmed = false;
  {
    ui::Window w(ui::kStyleTitled, 8, 7, 11, term::DefCols() - 7, "Selekcja", ui::kSetDialog);
    ui::K_NORM(-1, ui::kSetDialog);
    ui::say(10, 9, "Selekcja:");
    ui::STATLINE("Enter/Ctrl_W-Potwierdzenie,Esc-Rezygnacja");
    ui::GetList gets;
    gets.add(10, 19, ui::ref(text));
    ui::READMODAL(gets);
    // Any key that ends READMODAL other than Esc confirms the text.
    confirmed = term::LASTKEY() != term::K_ESC;
    ui::STATLINE(-1);
    ui::K_NORM();
  }
  if (confirmed) {
    warunek_ = text;
    // Kept so that a failed seek puts the browse back on the row it was on.
    const uint32_t rec = sel().recno();
    const std::string entered = rt::ALLTRIM(text);
    std::string key;
    if (active_ == b3_.get()) {
      key = rt::_PL(text_var_przeds() + entered);
    } else {
      // An empty text seeks with ckier_op_ in place of the direction, so the key stops at the
      // counterparty part.
      key = pz() + counterparty_part(which_active()) + (entered.empty() ? ckier_op_ : oper_kier()) +
            entered;
    }
    if (sel().seek(rt::Value(key))) {
      // Both keep the trimmed text, so a later quick search starts from the new condition.
      roz_war_[i] = entered;
      wwar_[i] = entered;
      if (active_->goTopBlock) active_->goTopBlock();
      active_->setRowPos(1);
      active_->refreshAll();
    } else {
      ui::KOM3("Brak danych spel`niaja`cych podany warunek selekcji !", 0, 0, 3);
      sel().go_to(rec);
    }
  }
  // Runs on every path, Esc and a failed seek included.
  active_->refreshCurrent();
}

// Positions the lower browse on the current counterparty's entries by the selection text;
// when nothing begins with it the browse starts from its first entry, never past the end.
bool RegisterScreen::szuk_w_delm(const std::string& text) {
  const std::string entered = rt::ALLTRIM(text);
  // Built like selection's key for the lower browse, with ckier_op_ standing in for the direction
  // when the text is empty.
  const std::string key = pz() + counterparty_part(Which::Lower) +
                          (entered.empty() ? ckier_op_ : oper_kier()) + entered;
  const bool found = delm_->seek(rt::Value(key));
  if (!found && b2_->goTopBlock) b2_->goTopBlock();
  return found;
}

void RegisterScreen::quick_search(int key) {
  const int i = idx();
  active_->setRowPos(1);
  // roz_war_[i] is a fixed prefix of the typed text. For example, with roz_war_[i] "AB" and typed
  // "ABX", Backspace gives "AB", and a second Backspace leaves "AB".
  std::string& typed = wwar_[i];
  if (key == term::K_F10) {
    typed = roz_war_[i];
  } else if (key == term::K_BS) {
    if (typed.size() > roz_war_[i].size()) typed.pop_back();
  } else {
    typed += static_cast<char>(key);
  }
  std::string seek_key;
  if (active_ == b3_.get())
    seek_key = rt::_PL(text_var_przeds() + typed);
  else
    seek_key = pz() + counterparty_part(which_active()) + oper_kier() + typed;
  const bool found = sel().seek(rt::Value(seek_key));
  // Only the lower browse moves to its last row on a miss; the other browses stay where the seek
  // left them.
  if (!found && active_ == b2_.get() && b2_->goBottomBlock) b2_->goBottomBlock();
  ui::USTAW_EOF(*active_, ustaw_kolor());
  active_->refreshAll();
}

void RegisterScreen::column_search() {
  bool found = false;
  if (active_ == b3_.get()) {
    std::vector<std::function<std::string()>> values;
    std::vector<std::string> titles;
    const std::pair<const char*, const char*> cols[] = {{" Skro`t ", "skrot"},
                                                        {" Nazwa ", "nazwa"},
                                                        {" Miejscowos`c` ", "miasto"},
                                                        {" Ulica ", "ulica"},
                                                        {" Kod pocztowy ", "kod"},
                                                        {" Poczta ", "poczta"},
                                                        {" Telefon ", "tel"},
                                                        {" Teleks ", "telex"},
                                                        {" NIP ", "nip"},
                                                        {" REGON ", "regon"},
                                                        {" Bank ", "bank"},
                                                        {" Konto bankowe ", "konto"},
                                                        {" Uwagi ", "uwagi"},
                                                        {" Osoba uprawniona ", "osoba"},
                                                        {" Numer ", "numer"}};
    for (const auto& [title, field] : cols) {
      titles.push_back(title);
      // Each getter reads its field from kontr_'s current row at the moment SZUK_LIN calls it.
      values.push_back([this, f = std::string(field)] { return kontr_->get(f).text(); });
    }
    // The prefix uses roz_war_[0] whatever idx() is.
    found = ui::SZUK_LIN(*ksrc_, values, titles,
                         ui::KeyRange::prefix(rt::_PL(text_var_przeds() + roz_war_[0])));
  } else {
    std::vector<std::function<std::string()>> values;
    std::vector<std::string> titles;
    // Getter factories for delm_'s current row: text as stored, dates through DTOS and numbers
    // through number_text.
    auto text = [this](const char* f) { return [this, f] { return delm_->get(f).text(); }; };
    auto date = [this](const char* f) { return [this, f] { return rt::DTOS(delm_->date(f)); }; };
    auto num = [this](const char* f) { return [this, f] { return number_text(*delm_, f); }; };
    titles = {" Symbol dokumentu ",
              " Nr dokumentu ",
              " Data dokumentu ",
              " Waluta ",
              " Wartos`c` ",
              " Pozostal`o do zapl`aty ",
              " Data pl`atnos`ci ",
              " Data wpl`ywu ",
              " Forma pl`atnos`ci ",
              " Uwagi ",
              " Symbol dokumentu noty odsetkowej ",
              " Nr dokumentu noty odsetkowej "};
    // Pairs with titles by position: twelve getters for twelve titles, in the same order.
    values = {text("dokument"),   text("nr_dowodu"), date("data_dok"),  text("waluta"),
              num("wartosc"),     num("do_zaplaty"), date("data_plat"), date("data_wpl"),
              text("forma_plat"), text("uwagi"),     text("dok_noty"),  text("nr_noty")};
    const std::string p = pz() + counterparty_part(which_active()) + oper_kier() + roz_war_[idx()];
    found = ui::SZUK_LIN(*dsrc_, values, titles, ui::KeyRange::prefix(p));
  }
  // The browse is redrawn only when SZUK_LIN reports a find.
  if (found) active_->refreshAll();
}

void RegisterScreen::switch_direction() {
  const std::string leaving = oper_kier();
  // Any direction other than "s" switches to "s".
  const std::string entering = leaving == "s" ? "z" : "s";
  set_oper_kier(entering);
  top_label(50, direction_label(entering));
  // The leaving direction's conditions are saved before the entering one's are loaded; in the
  // other order they would be lost. For example, leaving "s": worek_war_[0] takes roz_war_, then
  // roz_war_ takes worek_war_[1].
  worek_war_[leaving == "s" ? 0 : 1] = roz_war_;
  roz_war_ = worek_war_[entering == "s" ? 0 : 1];
  active_->refreshAll();
}

}  // namespace reg
