// statements/operations.cpp: the operations browse of one imported statement: marks, the
// panel, the details window, and the keys that call matching, association by hand, its
// removal and the document creation.
// Reads WYC_BANK (current row), WYC_B_PO, KONTRAHE; writes nothing itself (matching and
// association write WYC_B_PO.kontrahent under each line's record lock). Gives back the
// caller's area, screen, key help and colour set.
#include "statements/operations.h"

#include <algorithm>

#include "data/tables.h"
#include "platform/db/dblib.h"
#include "platform/db/workarea.h"
#include "platform/rt/codepage.h"
#include "platform/rt/numfmt.h"
#include "platform/rt/text.h"
#include "platform/rt/vars.h"
#include "platform/suite/counterparties/kontrah.h"
#include "platform/suite/registry/procedures.h"
#include "platform/term/keys.h"
#include "platform/term/terminal.h"
#include "platform/ui/browsesup.h"
#include "platform/ui/colours.h"
#include "platform/ui/get.h"
#include "platform/ui/guards.h"
#include "platform/ui/keytable.h"
#include "platform/ui/list_frame.h"
#include "platform/ui/menu.h"
#include "platform/ui/messages.h"
#include "platform/ui/progress.h"
#include "platform/ui/statline.h"
#include "platform/ui/window.h"
#include "platform/ui/workarea_source.h"
#include "statements/association.h"
#include "statements/matching.h"
#include "statements/statements.h"

namespace statements {

// The text is trimmed first, so surrounding spaces never count toward the width. For example, at
// width 32 a 40-character name keeps 29 characters plus "...", exactly 32, while a 20-character
// name is padded with spaces to 32.
std::string fit_with_dots(const std::string& text, int width) {
  std::string t = rt::ALLTRIM(text);
  if (static_cast<int>(t.size()) > width)
    return t.substr(0, static_cast<size_t>(width - 3)) + "...";
  return rt::PADR(t, width);
}

ui::Column fixed_column(std::string_view heading, int width, std::function<std::string()> value,
                        std::function<ui::ColourPair()> colour) {
  ui::Column c = ui::_TBCOLUMNNEW(heading, std::move(value), std::move(colour));
  c.width = width;
  return c;
}

std::string DajNazK(const std::string& kontr_naz) {
  // The name goes through sanitize_text before fitting, so the 32-character cut is measured on the
  // text as it is shown.
  return fit_with_dots(rt::sanitize_text(kontr_naz), 32);
}

ui::ColourPair wyc_kolory(const std::string& dok_bank, const std::string& kontrahent,
                          int dm_kolory) {
  // Position 1 is the plain colour, and every line gets it unless dm_kolory is 1. A line with a
  // bank document takes 15 even when it also has a counterparty (17). These are the same three
  // positions that the Ctrl+K legend lists. The second number of the pair is always 3.
  int row = 1;
  if (dm_kolory == 1) {
    if (!rt::ALLTRIM(dok_bank).empty())
      row = 15;
    else if (!rt::ALLTRIM(kontrahent).empty())
      row = 17;
  }
  return {row, 3};
}

std::vector<std::string> detail_parts(const std::string& szczegoly) {
  std::vector<std::string> parts;
  size_t start = 0;
  // The test is "<=", so an empty text, or one ending in "|", still reaches one last find. Blank
  // pieces trim to empty and are skipped, so "a| |b|" gives {"a", "b"}.
  while (start <= szczegoly.size()) {
    size_t bar = szczegoly.find('|', start);
    std::string p = rt::ALLTRIM(
        szczegoly.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
    if (!p.empty()) parts.push_back(rt::sanitize_text(p));
    if (bar == std::string::npos) break;
    start = bar + 1;
  }
  constexpr size_t kFit = 13;
  // At most 13 parts are kept. The 13th is cut to 62 characters before "..." is added, so it is at
  // most 65 long, the width PokSzczeg prints. For example, 20 pieces give 13 parts, and the last
  // ends in "...".
  if (parts.size() > kFit) {
    parts.resize(kFit);
    std::string& last = parts.back();
    if (last.size() > 62) last.resize(62);
    last += "...";
  }
  return parts;
}

int detail_top(size_t parts) {
  // The parts are printed from top+7 down, and the last lands at top+6+parts. With this top, that
  // is row 20 for any count from 1 to 13, just inside the window's bottom frame at 21. With no
  // parts the top is 13, the same as for one part, so the label row still sits at row 20.
  return parts == 0 ? 13 : 14 - static_cast<int>(parts);
}

bool spr_kontrah(bool czy_pusty, std::string& skrot, std::string& nr) {
  suite::KontrahArgs a;
  a.czy_pusty = czy_pusty;
  const bool ok = suite::F_KONTRAH(a, skrot, nr);
  ui::Get* g = ui::GETACTIVE();
  // When the counterparty is accepted and the get was left by a movement key (exit states
  // GE_UP..GE_BOTTOM), the exit state becomes GE_ENTER. The one-field form then takes it as Enter
  // instead of a move.
  if (ok && g && g->exit_state() >= ui::GE_UP && g->exit_state() <= ui::GE_BOTTOM)
    g->set_exit_state(ui::GE_ENTER);
  return ok;
}

// This is a linear scan, but a Selection never holds more than kMax (100) numbers.
bool Selection::has(uint32_t recno) const {
  return std::find(v_.begin(), v_.end(), recno) != v_.end();
}

bool Selection::toggle(uint32_t recno) {
  auto it = std::find(v_.begin(), v_.end(), recno);
  if (it != v_.end()) {
    v_.erase(it);
    return true;
  }
  // Unmarking always succeeds. The limit only refuses a new mark when 100 lines are already
  // marked, and that is the only way to get false.
  if (v_.size() >= kMax) return false;
  v_.push_back(recno);
  return true;
}

void Selection::add_all(const std::vector<uint32_t>& recnos) {
  for (uint32_t r : recnos) {
    // The loop stops as soon as 100 lines are marked, so later lines stay unmarked. Lines already
    // marked are skipped and do not use up the limit.
    if (v_.size() >= kMax) break;
    if (!has(r)) v_.push_back(r);
  }
}

namespace {

std::string shown(db::WorkArea& a, const char* f) {
  return rt::sanitize_text(a.text(f));
}

StatementRef current_statement(db::WorkArea& h) {
  // The account number of the statement is taken from the KASA row when that area is open, and
  // otherwise from the WYC_BANK row itself. The other two parts come from the p_przds and p_zkld
  // variables.
  db::WorkArea* kasa = db::find_area("KASA");
  return StatementRef{rt::var_text("p_przds"), rt::var_text("p_zkld"),
                      kasa ? kasa->text("numer_ks") : h.text("numer_ks"), h.text("numer"),
                      rt::ALLTRIM(h.text("nr_rach"))};
}

// These give right-aligned counts for the summary messages: 42 becomes "    42" with six and " 42"
// with three. Three digits are enough for marked lines, since a Selection holds at most 100.
std::string six(int n) {
  return rt::PADL(std::to_string(n), 6);
}
std::string three(int n) {
  return rt::PADL(std::to_string(n), 3);
}

// A wait box and a progress bar for a loop over lines, closed however the loop ends.
class LoopBoxes {
 public:
  // Members are built in declaration order, so the wait box comes first and then the bar. On
  // destruction the body closes the bar, and then the wait box's own destructor runs.
  explicit LoopBoxes(const char* stored) : wait_(stored), bar_(ui::INITPROGRES()) {}
  ~LoopBoxes() { ui::ZWIN(bar_); }
  LoopBoxes(const LoopBoxes&) = delete;
  LoopBoxes& operator=(const LoopBoxes&) = delete;
  void step(int done, int total) { ui::GOPROGRES(done, total); }

 private:
  ui::WaitBox wait_;
  int bar_;
};

// Builds the account orders, with the build's boxes, unless they are open.
void build_orders(db::WorkArea& k) {
  // Orders that are already open are reused, so a second matching in the same browse skips the
  // build and its boxes.
  if (account_orders_open(k)) return;
  // The bar is closed when the function returns. box_back is declared after it, so the last label
  // box is closed first.
  ui::RestoreStep bar([p = ui::INITPROGRES()] { ui::ZWIN(p); });
  int shown_field = -1;
  int box = 0;
  ui::RestoreStep box_back([&box] { ui::ZWIN(box); });
  // Each time the callback reports a different account field, a new label box replaces the
  // previous one: field 0 gives the plain label, and field 3 adds " nr 3". The callback always
  // answers true, so the build is never stopped from here, and the result of Rob_porz is not used.
  Rob_porz(k, db::PRZEDS_PATH(), rt::var_text("p_przds"), [&](uint64_t d, uint64_t t, int n) {
    if (n != shown_field) {
      ui::ZWIN(box);
      std::string label = "zakl`adanie indeksu na konto";
      if (n > 0) label += " nr " + std::to_string(n);
      box = ui::KOM4(label + "...");
      shown_field = n;
    }
    ui::GOPROGRES(static_cast<long long>(d), static_cast<long long>(t));
    return true;
  });
}

// koj_kontr: the automatic matching with its questions and messages.
void koj_kontr(db::WorkArea& lines, const Selection& sel, const StatementRef& st) {
  enum { kMarked, kCurrent, kAll } mode = kMarked;
  // Whenever lines are marked, kMarked stands. The choice between the current line and all of the
  // statement's lines is offered only when none are marked.
  if (sel.size() > 0) {
    if (!ui::DECYZJA(true, "Skojarzyc` zaznaczone operacje bankowe z kontrahentami?")) return;
  } else {
    int c = ui::_ALERT("Przeprowadzenie kojarzenia jest mox`liwe dla operacji:",
                       {"Aktualna", "Wszystkie", "Rezygnacja"}, 1,
                       ui::Lines("Nie zaznaczono x`adnych operacji bankowych"));
    // Button 1 means the current line and button 2 all lines. Any other answer ends without
    // matching.
    if (c != 1 && c != 2) return;
    mode = c == 1 ? kCurrent : kAll;
  }
  db::WorkArea* k = db::find_area("KONTRAHE");
  // Without a KONTRAHE area, nothing is matched and no message is shown.
  if (!k) return;
  build_orders(*k);
  const std::string przeds = rt::var_text("p_przds");
  if (mode == kCurrent) {
    // A line with no account number cannot be looked up, so the current line is checked before
    // match_lines is called and gets its own message.
    if (rt::ALLTRIM(lines.text("nr_rach")).empty()) {
      ui::KOM3({"Brak numeru rachunku dla operacji.", "Operacja nie mox`e byc` przypisana do",
                "kontrahenta automatycznie!"});
      return;
    }
    MatchCount c = match_lines(lines, *k, przeds, {lines.recno()});
    // A failure is always reported. The success message appears only when p_query is above 2.
    if (c.matched == 0)
      ui::KOM3("Nie znaleziono kontrahenta dla wybranej operacji bankowej!");
    else if (rt::var_int("p_query", 2) > 2)
      ui::KOM3({"Kojarzenie wybranej operacji bankowej z kontrahentem,", "powiodl`o sie`!"});
    return;
  }
  std::vector<uint32_t> recnos = mode == kMarked ? sel.items() : statement_lines(lines, st);
  MatchCount c;
  {
    // The boxes live in their own block, so the wait box and bar are closed before the summary
    // appears.
    LoopBoxes boxes("kojarzenie operacji bankowych z kontrahentami...");
    c = match_lines(lines, *k, przeds, recnos, [&](int d, int t) { boxes.step(d, t); });
  }
  if (c.matched > 0)
    ui::KOM3({"Zakon`czono kojarzenie kontrahento`w",
              "Liczba wszystkich operacji  : " + six(c.visited),
              "Liczba przypisanych operacji: " + six(c.matched)});
  else
    ui::KOM3("Nie skojarzono x`adnego kontrahenta!");
}

// koj_kont1: the counterparty named by hand and associated with the lines.
bool koj_kont1(db::WorkArea& lines, const Selection& sel, const StatementRef& st) {
  ui::ColourGuard colours(ui::kSetDialog);
  // The widths of skrot and nr are those of the picture and of the number. The entry counts only
  // if nr is non-blank after the read, meaning a counterparty was accepted or picked.
  std::string skrot = rt::SPACE(10), nr = rt::SPACE(6);
  bool entered = false;
  {
    ui::RestoreStep window(
        [w = ui::_ROZWIN(ui::kStyleTitled, 10, 21, 13, 57, "Wprowadx` kontrahenta",
                         ui::kSetDialog)] { ui::ZWIN(w); });
    ui::StatLineGuard help(
        "F2/F3/F4-Sl`ownik kontrahento`w,Enter/Ctrl+W/Ctrl+Enter-Skojarzenie "
        "kontrahenta,Esc-Wyjs`cie");
    ui::say(12, 24, "Kontrahent:");
    ui::GetList form;
    // Each hot key opens the counterparty dictionary in browse mode for its group ("" for F2, "1"
    // for F3, "2" for F4) and writes the pick into skrot and nr. update_buffer then shows the new
    // skrot in the active get.
    auto pick = [&](const char* group) {
      return [&skrot, &nr, group]() {
        suite::F1_KONTRAH();
        suite::KontrahArgs a;
        a.grupa = group;
        a.przegladanie = true;
        suite::F_KONTRAH(a, skrot, nr);
        if (ui::Get* g = ui::GETACTIVE()) g->update_buffer();
      };
    };
    form.add(12, 36, ui::ref(skrot), "XXXXXXXXXX")
        .valid([&](ui::Get&) { return spr_kontrah(false, skrot, nr); })
        .hot_key(term::K_F2, pick(""))
        .hot_key(term::K_F3, pick("1"))
        .hot_key(term::K_F4, pick("2"));
    ui::READMODAL(form);
    // Esc cancels even when a number was picked. The window and the help line close at the end of
    // this block, before the question.
    entered = term::LASTKEY() != term::K_ESC && !rt::ALLTRIM(nr).empty();
  }
  if (!entered) return false;
  const ui::Lines detail("Kontrahent: " + rt::_P(rt::ALLTRIM(skrot)));
  const bool marked = sel.size() > 0;
  if (!ui::DECYZJA(true,
                   marked ? "Skojarzyc` zaznaczone operacje bankowe z kontrahentem?"
                          : "Skojarzyc` operacje` bankowa` z kontrahentem?",
                   0, 0, detail))
    return false;
  db::WorkArea* k = db::find_area("KONTRAHE");
  if (!k) return false;
  const uint32_t here = lines.recno();
  // The browse's line is restored on every return, whatever record associate_lines leaves the area
  // on.
  ui::RestoreStep back([&lines, here] { lines.go_to(here); });
  // Each refusal reported by associate_lines is shown in its own message box.
  auto refused = [](const Lines& l) { ui::KOM3(l); };
  // With no marks, only the current line is associated, and the result message is shown whatever
  // the outcome.
  if (!marked) {
    AssociationCount c = associate_lines(lines, *k, st, nr, {here}, refused);
    ui::KOM3({"Kojarzenie wybranej operacji bankowej z kontrahentem,",
              c.changed > 0 ? "powiodl`o sie`!" : "nie powiodl`o sie`!"});
    return c.changed > 0;
  }
  AssociationCount c;
  {
    LoopBoxes boxes("kojarzenie operacji bankowych z kontrahentem...");
    c = associate_lines(lines, *k, st, nr, sel.items(), refused,
                        [&](int d, int t) { boxes.step(d, t); });
  }
  if (c.changed > 0)
    ui::KOM3({"Kojarzenie zaznaczonych operacji bankowych z kontrahentem,", "zostal`o zakon`czone.",
              "Liczba zaznaczonych operacji: " + three(c.visited),
              "Liczba przypisanych operacji: " + three(c.changed)});
  else
    ui::KOM3({"Kojarzenie zaznaczonych operacji bankowych z kontrahentem,",
              "nie powiodl`o sie`cal`kowicie!"});
  // True only when at least one line changed, so the browse clears the marks and redraws only
  // then.
  return c.changed > 0;
}

// del_kojkon: the removal of associations with its questions and messages.
bool del_kojkon(db::WorkArea& lines, const Selection& sel, const StatementRef& st) {
  enum { kMarked, kCurrent, kAll } mode = kMarked;
  if (sel.size() > 0) {
    if (!ui::DECYZJA(true, "Usuna`c` skojarzenia dla zaznaczonych operacji?")) return false;
  } else {
    int c =
        ui::_ALERT("Usuna`c` skojarzenia dla operacji:", {"Aktualna", "Wszystkie", "Rezygnacja"}, 1,
                   ui::Lines("Nie zaznaczono x`adnych operacji bankowych"));
    if (c != 1 && c != 2) return false;
    mode = c == 1 ? kCurrent : kAll;
  }
  const uint32_t here = lines.recno();
  ui::RestoreStep back([&lines, here] { lines.go_to(here); });
  if (mode == kCurrent) {
    // A current line with no counterparty returns true with no message and no change.
    if (rt::ALLTRIM(lines.text("kontrahent")).empty()) return true;
    AssociationCount c = remove_associations(lines, {here});
    ui::KOM3(
        {"Usuwanie skojarzenia operacji bankowej",
         c.changed > 0 ? "z kontrahentem powiodl`o sie`!" : "z kontrahentem nie powiodl`o sie`!"});
    // True even when the removal failed. Every path past the question returns true, so the caller
    // clears the marks and redraws after any attempt.
    return true;
  }
  std::vector<uint32_t> recnos = mode == kMarked ? sel.items() : statement_lines(lines, st);
  AssociationCount c;
  {
    LoopBoxes boxes("usuwanie skojarzen` z kontrahentami...");
    c = remove_associations(lines, recnos, [&](int d, int t) { boxes.step(d, t); });
  }
  // The heading depends on the mode. Marked counts use three digits (at most 100 lines), and
  // counts over all lines use six.
  const char* head = mode == kMarked ? "Usuwanie zaznaczonych skojarzen` operacji bankowych"
                                     : "Usuwanie skojarzen` operacji bankowych";
  if (c.changed == 0) {
    ui::KOM3({head, "z kontrahentami nie powiodl`o sie`!"});
  } else if (mode == kMarked) {
    ui::KOM3({head, "z kontrahentami zostal`o zakon`czone.",
              "Liczba zaznaczonych operacji: " + three(c.visited),
              "Liczba usunie`tych skojarzen`: " + three(c.changed)});
  } else {
    ui::KOM3({head, "z kontrahentami zostal`o zakon`czone.",
              "Liczba operacji:              " + six(c.visited),
              "Liczba usunie`tych skojarzen`: " + six(c.changed)});
  }
  return true;
}

void DaneTranB(db::WorkArea& l) {
  ui::ColourGuard colours(ui::kSetDialog);
  // The panel is framed from DefRows-8 to DefRows-4, under the browse, which ends at DefRows-10.
  // Both follow the screen size.
  const int t = term::DefRows() - 8;
  const term::Attr norm = ui::set_attr(ui::kSetDialog, 1), bold = ui::set_attr(ui::kSetDialog, 2);
  ui::draw_frame(t, 1, term::DefRows() - 4, term::DefCols() - 2, false, norm);
  // At end of file every value is written as blanks of the same widths, so a previous line's
  // values do not remain on the panel.
  const bool none = l.eof();
  auto value = [&](const char* f) { return none ? std::string() : shown(l, f); };
  ui::put_text(t + 1, 2, "Kontrahent: ", norm);
  ui::put_text(t + 1, 14, fit_with_dots(value("kontr_naz"), 63), bold);
  ui::put_text(t + 2, 2, "Numer rachunku: ", norm);
  ui::put_text(t + 2, 18, rt::PADR(value("nr_rach"), 34), bold);
  ui::put_text(t + 2, 54, "Data ksg.: ", norm);
  ui::put_text(t + 2, 65, none ? rt::SPACE(10) : rt::DTOC(l.get("data_ksg").date()), bold);
  ui::put_text(t + 3, 2, "Kwota: ", norm);
  ui::put_text(t + 3, 9, none ? rt::SPACE(15) : rt::PADL(l.get("kwota").num().to_string(), 15),
               bold);
  ui::put_text(t + 3, 26, "Opis: ", norm);
  ui::put_text(t + 3, 32, fit_with_dots(value("opis_oper"), 46), bold);
}

void PokSzczeg(db::WorkArea& l) {
  ui::ColourGuard colours(ui::kSetDialog);
  const term::Attr norm = ui::set_attr(ui::kSetDialog, 1), bold = ui::set_attr(ui::kSetDialog, 2);
  // The parts are worked out before the window opens, because their count sets the window's top
  // row.
  const std::vector<std::string> parts = detail_parts(l.text("szczegoly"));
  const int t = detail_top(parts.size());
  ui::RestoreStep window(
      [w = ui::_ROZWIN(ui::kStyleDouble, t, 1, 21, 78,
                       "Informacja o transakcji nr : " + rt::ALLTRIM(l.text("lp")),
                       ui::kSetDialog)] { ui::ZWIN(w); });
  // The name is padded to 120 and shown as two rows of 60. A longer name is cut at 120.
  const std::string naz = rt::PADR(shown(l, "kontr_naz"), 120);
  ui::put_text(t + 2, 2, "Kontrahent: ", norm);
  ui::put_text(t + 2, 14, naz.substr(0, 60), bold);
  ui::put_text(t + 3, 14, naz.substr(60, 60), bold);
  ui::put_text(t + 4, 2, "Numer rachunku: ", norm);
  ui::put_text(t + 4, 18, shown(l, "nr_rach"), bold);
  ui::put_text(t + 5, 2, rt::_P("Data ksie`gowania.: "), norm);
  ui::put_text(t + 5, 21, rt::DTOC(l.get("data_ksg").date()), bold);
  ui::put_text(t + 5, 33, "Kwota: ", norm);
  ui::put_text(t + 5, 40, l.get("kwota").num().to_string(), bold);
  ui::put_text(t + 6, 2, "Opis: ", norm);
  ui::put_text(t + 6, 8, rt::TRIM(shown(l, "opis_oper")), bold);
  ui::put_text(t + 7, 2, rt::_P("Szczego`l`y: "), norm);
  for (size_t i = 0; i < parts.size(); ++i)
    ui::put_text(t + 6 + static_cast<int>(i) + 1, 13, parts[i].substr(0, 65), bold);
  ui::StatLineGuard help("Nacis`nij dowolny klawisz...");
  // The window waits for one key. The help guard is declared after the window, so the help line is
  // restored before the window closes.
  term::E_INKEY();
}

}  // namespace

std::string operation_search_key(const std::string& statement_key, const std::string& typed) {
  // The width of lp comes from the table spec. With a width of 5, typed "12" is appended as "
  // 12" and so meets the right-aligned numbers, while "123456" is appended as typed.
  const int width = data::find_table("WYC_B_PO")->field("lp")->len;
  const bool aligned = !typed.empty() && static_cast<int>(typed.size()) < width;
  return rt::_PL(statement_key + (aligned ? rt::PADL(typed, width) : typed));
}

bool WycOperacje() {
  db::WorkArea* hp = db::find_area("WYC_BANK");
  db::WorkArea* lp = db::find_area("WYC_B_PO");
  // Missing areas, or no current statement, show nothing and still return true.
  if (!hp || !lp || hp->eof()) return true;
  db::WorkArea& h = *hp;
  db::WorkArea& l = *lp;
  // The caller's selected area is restored on every return.
  ui::RestoreStep area_back([caller = db::selected_number()] { db::select_area(caller); });
  const StatementRef st = current_statement(h);
  const std::string key = st.key();
  // Order 1 is the one whose keys begin with the statement key, which both bind_prefix and the
  // seek below rely on.
  l.set_order(1);
  // Marks live only while the browse is open and are lost on leaving it.
  Selection sel;
  const int p_query = rt::var_int("p_query", 2);
  const int dm_kolory = rt::var_int("dm_kolory", 2);

  ui::ColourGuard colours(ui::kSetBrowse);
  ui::K_NORM();
  ui::RestoreStep window(
      [w = ui::_ROZWIN(ui::kStyleTitled, 0, 0, term::DefRows() - 3, term::DefCols() - 1,
                       "Wycia`g nr: " + rt::ALLTRIM(st.numer) + " - lista transakcji",
                       ui::kSetFrame)] { ui::ZWIN(w); });
  ui::KeyTable keys;
  bool quit = false;
  ui::Browse b(3, 2, term::DefRows() - 10, term::DefCols() - 3);
  // Laid out from the screen's size, so a resized terminal lays it out again.
  b.screenPlace = [](int r, int c) { return ui::Place{3, 2, r - 10, c - 3}; };
  std::vector<term::Attr> list;
  for (int n = 1; n <= ui::kColoursPerSet; ++n) list.push_back(ui::set_attr(ui::kSetBrowse, n));
  b.setColorSpec(list);
  ui::WorkAreaSource src(l);
  // The browse shows only the records whose key begins with this statement's key.
  ui::bind_prefix(b, src, [key] { return key; });
  // The colour is worked out for each row from that row's dok_bank and kontrahent.
  auto colour = [&] { return wyc_kolory(l.text("dok_bank"), l.text("kontrahent"), dm_kolory); };
  const auto* line_table = data::find_table("WYC_B_PO");
  const int kwota_width = line_table->field("kwota")->len;
  b.addColumn(fixed_column(
      " ", 1, [&] { return std::string(sel.has(l.recno()) ? "*" : " "); }, colour));
  b.addColumn(fixed_column(
      "Lp", line_table->field("lp")->len, [&] { return l.text("lp"); }, colour));
  b.addColumn(fixed_column(
      "Data ksg.", 10, [&] { return rt::DTOC(l.get("data_ksg").date()); }, colour));
  b.addColumn(fixed_column(
      "Kwota", kwota_width, [&] { return rt::PADL(l.get("kwota").num().to_string(), kwota_width); },
      colour));
  b.addColumn(fixed_column(
      "Kontrahent", 32, [&] { return DajNazK(l.text("kontr_naz")); }, colour));
  b.addColumn(fixed_column(
      "Nr rachunku", line_table->field("nr_rach")->len, [&] { return shown(l, "nr_rach"); },
      colour));
  b.addColumn(fixed_column(
      "Opis operacji", line_table->field("opis_oper")->len, [&] { return shown(l, "opis_oper"); },
      colour));
  // The "Przypisany" column looks KONTRAHE up each time a row is drawn. Without that area the
  // column stays blank.
  b.addColumn(fixed_column(
      "Przypisany", data::find_table("KONTRAHE")->field("skrot")->len,
      [&] {
        db::WorkArea* k = db::find_area("KONTRAHE");
        return k ? kontr_przyp(l, *k, st.przeds) : std::string();
      },
      colour));
  db::select_area(l.number());
  // Lines become the selected area, placed on the statement's first line, before the frame is
  // drawn.
  l.seek(rt::Value(key));
  const ui::ListFrame frame(b, ui::set_attr(ui::kSetBrowse, 1), [&l] { DaneTranB(l); });

  ui::QuickSearch search;
  auto redraw = [&] { b.refreshAll(); };
  // The legend appears only in colour mode 1, the only mode in which wyc_kolory uses the other
  // positions.
  keys.add({.keys = {term::K_CTRL_K}, .handler = [&](int) {
              if (dm_kolory == 1)
                ui::LEGENDA({{17, "Kontrahent przypisany"},
                             {15, "Dokument przypisany"},
                             {1, "Kontrahent nieprzypisany"}});
            }});
  keys.add({.keys = {term::K_ALT_KP_MINUS},
            .help = "Alt+Minus-Odznaczanie wszystkich pozycji",
            .handler = [&](int) {
              sel.clear();
              redraw();
            }});
  keys.add({.keys = {'+'}, .help = "Plus-Zaznaczanie/odznaczanie", .handler = [&](int) {
              // The mark is refused only when 100 lines are already marked. The cursor moves down
              // either way, so repeated presses of Plus mark consecutive lines.
              if (!sel.toggle(l.recno())) ui::KOM3("Mox`na zaznaczyc` tylko do 100 pozycji!");
              b.refreshCurrent();
              b.down();
            }});
  keys.add({.keys = {term::K_ALT_KP_PLUS}, .handler = [&](int) {
              const uint32_t here = l.recno();
              // This marks from the current line to the statement's last one and leaves earlier
              // lines as they were. The count shown includes earlier marks, and the area is put
              // back on the line it was on.
              std::vector<uint32_t> all = statement_lines(l, st);
              auto from = std::find(all.begin(), all.end(), here);
              sel.add_all(std::vector<uint32_t>(from, all.end()));
              ui::KOM3("Liczba Zaznaczonych pozycji: " + std::to_string(sel.size()));
              l.go_to(here);
              redraw();
            }});
  keys.add({.keys = {term::K_F4}, .handler = [&](int) { PokSzczeg(l); }});
  keys.add({.keys = {term::K_F2}, .help = "F2-Kojarzenie z kontrahentem", .handler = [&](int) {
              // Marks are cleared only when koj_kont1 reports a change.
              if (koj_kont1(l, sel, st)) {
                sel.clear();
                redraw();
              }
            }});
  keys.add({.keys = {term::K_DEL}, .handler = [&](int) {
              if (del_kojkon(l, sel, st)) {
                sel.clear();
                redraw();
              }
            }});
  keys.add({.keys = {term::K_CTRL_F2},
            .help = "Ctrl+F2-Automatyczne kojarzenie z kontrahentami",
            .handler = [&](int) {
              koj_kontr(l, sel, st);
              // The matching of all lines leaves the table past the last one: the browse
              // stays on the statement's last operation.
              if (l.eof()) ui::NA_DOL(src, key);
              redraw();
            }});
  keys.add({.keys = {term::K_CTRL_ENTER},
            .needs = {suite::proc::tworz_doki.name},
            .help = "Ctrl+Enter-Tworzenie dokumento`w bankowych",
            .handler = [&](int) {
              // A successful document creation ends the browse after the redraw.
              if (suite::proc::tworz_doki()) {
                redraw();
                quit = true;
              }
            }});
  keys.add({.keys = {term::K_RIGHT, term::K_LEFT}, .handler = [&](int k) {
              // The key of the current line is taken before the column moves, so AFTER can put the
              // browse back on the same line.
              std::string at = l.key_value().text();
              if (k == term::K_RIGHT)
                ui::WPRAWO(b);
              else
                ui::WLEWO(b);
              ui::AFTER(b, at);
            }});
  keys.add({.keys = {term::K_ESC, term::K_CTRL_W},
            .family = [](int k) { return k != term::K_CTRL_ENTER && ui::K_CLOSE(k); },
            .help = "Esc/Ctr+W-Wyjs`cie",
            .handler =
                [&](int) {
                  // When p_query is above 1, choosing to continue keeps the browse open.
                  if (p_query > 1 && ui::DECYZJA(false, "Czy kontynuowac` przegla`d ?")) return;
                  quit = true;
                }});
  keys.add({.keys = {term::K_F10}, .handler = [&](int) {
              search.text.clear();
              // F10 clears the typed number and returns to the statement's first line.
              ui::NA_GORE(src, key);
              b.goTop();
              redraw();
            }});
  keys.add({.keys = {term::K_BS},
            .family = [](int k) { return k >= 32 && k <= 255; },
            .handler =
                [&](int k) {
                  // take refuses keys it does not use. A number that is not found puts the browse
                  // on the statement's last line.
                  if (!search.take(k)) return;
                  if (!src.seek(operation_search_key(key, search.text), false))
                    ui::NA_DOL(src, key);
                  // The found line is placed on the browse's top row.
                  b.setRowPos(1);
                  ui::USTAW_EOF(b);
                  b.stabilize();
                }});
  ui::StatLineGuard help(
      "Plus-Zaznaczanie/odznaczanie,Alt+Minus-Odznaczanie wszystkich "
      "pozycji,Ctrl+K-Kolory,F2-Kojarzenie "
      "z kontrahentem,Ctrl+F2-Automatyczne kojarzenie z kontrahentami," +
      std::string(keys.takes(term::K_CTRL_ENTER, 0) ? "Ctrl+Enter-Tworzenie dokumento`w bankowych,"
                                                    : "") +
      "F4-Przegla`d operacji wycia`gu,Del-Usuwanie skojarzen` z kontrahentem,Esc/Ctr+W-Wyjs`cie");

  while (!quit) {
    const bool stable = ui::DBSTABILIZE(b);
    if (stable) {
      DaneTranB(l);
      ui::DAJ_WZORZEC(search.text, "Numer wycia`gu");
      // atEnd after stabilizing means the statement has no lines, so the message is shown and the
      // browse is left.
      if (b.atEnd && b.atEnd()) {
        ui::KOM3("Brak operacji dla wycia`gu!");
        break;
      }
    }
    int k = term::E_INKEY();
    // When IFDELFRESH refreshes the browse, the key just read is dropped and the loop stabilizes
    // again.
    if (ui::IFDELFRESH(b)) continue;
    // Keys that the browse itself handles are not passed to the key table.
    if (ui::OBS_OBIEKT(k, b)) continue;
    keys.dispatch(k, 0);
  }
  return true;
}

}  // namespace statements
