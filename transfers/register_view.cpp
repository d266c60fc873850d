// transfers/register_view.cpp: View_przel, the register of transfers and demands.
// Opens DELMOTA, PLATNOSC, KONTRAHE, ZAKLAD and PRZELWEZ when the caller has not, and closes
// only those. Writes PRZELWEZ only: deletions (semaphore, then record lock, per row) and the
// remarks memo (under the row's semaphore). Deleting an entry changes no payment and no
// settlement entry.
// On leaving the caller's area, screen, key help and colour set are as they were.
#include "transfers/register_view.h"

#include <optional>

#include "data/tables.h"
#include "platform/db/dblib.h"
#include "platform/db/lockguard.h"
#include "platform/db/workarea.h"
#include "platform/rt/codepage.h"
#include "platform/rt/date.h"
#include "platform/rt/numfmt.h"
#include "platform/rt/text.h"
#include "platform/rt/vars.h"
#include "platform/suite/counterparties/kontrah.h"
#include "platform/suite/documents/dokumenty.h"
#include "platform/suite/registry/procedures.h"
#include "platform/suite/start/failures.h"
#include "platform/suite/tables/area_use.h"
#include "platform/term/keys.h"
#include "platform/term/terminal.h"
#include "platform/ui/browsesup.h"
#include "platform/ui/colours.h"
#include "platform/ui/get.h"
#include "platform/ui/guards.h"
#include "platform/ui/keytable.h"
#include "platform/ui/list_frame.h"
#include "platform/ui/memoedit.h"
#include "platform/ui/menu.h"
#include "platform/ui/messages.h"
#include "platform/ui/progress.h"
#include "platform/ui/statline.h"
#include "platform/ui/window.h"
#include "platform/ui/workarea_source.h"
#include "transfers/register_print.h"
#include "transfers/register_titles.h"

namespace transfers {

namespace {

// The tables the register needs. TableSet opens, in this order, the ones the caller has not
// opened.
constexpr const char* kTables[] = {"DELMOTA", "PLATNOSC", "KONTRAHE", "ZAKLAD", "PRZELWEZ"};

// T_Glob holds two arrays: a fixed two-entry list and the counterparty status list from KNTSTGEN.
rt::Value dictionaries() {
  rt::Array status;
  for (const std::string& s : suite::KNTSTGEN()) status.emplace_back(s);
  return rt::Value(rt::Array{rt::Value(rt::Array{rt::Value("TTak"), rt::Value("NNie")}),
                             rt::Value(std::move(status))});
}

// The tables of the set that the caller has not open, opened for the browser's call and
// closed again when it ends.
class TableSet {
 public:
  // Builds a " | "-separated list of the tables not yet open, each with mode "S". first_ keeps the
  // first of them for _CLOSE_SET. When every table is already open, nothing is opened and ok is
  // true.
  TableSet() {
    std::string list, modes;
    for (const char* t : kTables) {
      if (db::_TEST_OPEN(t)) continue;
      if (first_.empty()) first_ = t;
      list += list.empty() ? t : std::string(" | ") + t;
      modes += "S";
    }
    ok_ = list.empty() || db::_OPEN_SET(list, modes);
    // On failure first_ is cleared, so the destructor closes nothing.
    if (!ok_) first_.clear();
  }
  ~TableSet() {
    // Only tables this object opened are named here; the caller's tables were never part of the
    // list.
    if (!first_.empty()) db::_CLOSE_SET(first_);
  }
  TableSet(const TableSet&) = delete;
  TableSet& operator=(const TableSet&) = delete;
  bool ok() const { return ok_; }

 private:
  std::string first_;
  bool ok_ = false;
};

class RegisterView {
 public:
  // The browse starts three columns in. It leaves 13 rows below for all counterparties instead of
  // 10, because the panel then also shows the counterparty's short name, NIP, name and address.
  RegisterView(const std::string& co, const std::string& kier, const std::string& kontrahent,
               db::WorkArea& p, db::WorkArea& k)
      : co_(co),
        kier_(kier),
        kontrahent_(kontrahent),
        all_(kontrahent.empty()),
        p_(p),
        k_(k),
        prefix_(suite::cur_przeds() + suite::cur_zaklad() + kontrahent + co + kier),
        src_(p),
        b_(3, 2, term::DefRows() - (all_ ? 13 : 10), term::DefCols() - 3) {}

  void run();

 private:
  // The list shows only entries whose key starts with the prefix plus the selection text. An empty
  // selection shows the whole prefix.
  std::string list_prefix() const { return prefix_ + q_.floor; }
  void build_browse();
  void build_keys();
  void panel();
  void selection();
  void typed(int key);
  void remarks();
  void delete_one();
  void delete_all();
  // A value that is not logical counts as no split payment.
  bool split_pay() const {
    const rt::Value v = p_.get("split_pay");
    return v.is_logical() && v.logical();
  }

  const std::string co_, kier_, kontrahent_;
  const bool all_;
  db::WorkArea& p_;
  db::WorkArea& k_;
  const std::string prefix_;
  ui::WorkAreaSource src_;
  ui::Browse b_;
  ui::QuickSearch q_;  // floor: the selection text; text: selection and typed text
  ui::KeyTable keys_;
  bool quit_ = false;
  std::string bold_ = ui::K_BOLD(0, ui::kSetDialog);
};

void RegisterView::build_browse() {
  // The bound is re-evaluated on every read, so a new selection narrows the list without
  // rebuilding the browse.
  ui::bind_prefix(b_, src_, [this] { return list_prefix(); });
  b_.addColumn(ui::_TBCOLUMNNEW("Data", [this] { return rt::DTOC(p_.get("data").date()); }));
  b_.addColumn(ui::_TBCOLUMNNEW(rt::_P("Wartos`c`"), [this] {
    return rt::E_TRANSFOR(p_.get("wartosc"), "999 999 999 999.99");
  }));
  b_.addColumn(ui::_TBCOLUMNNEW("Waluta", [this] { return p_.text("waluta"); }));
  b_.addColumn(ui::_TBCOLUMNNEW("Kwota podatku", [this] {
    return rt::E_TRANSFOR(p_.get("kw_podatku"), "99 999 999 999.99");
  }));
}

void RegisterView::panel() {
  const int rows = term::DefRows(), cols = term::DefCols();
  const term::Attr normal = ui::set_attr(ui::kSetDialog, 1);
  const term::Attr bold = ui::parse_colour(bold_);
  const auto line = [&](int row, std::string_view label, const std::string& value) {
    const std::string l = rt::_P(label);
    ui::put_text(row, 2, l, normal);
    ui::put_text(row, 2 + static_cast<int>(l.size()), rt::sanitize_text(value), bold);
  };
  if (all_) {
    // For all counterparties, every repaint seeks KONTRAHE on the entry's counterparty, which
    // moves KONTRAHE's record pointer.
    k_.seek(rt::Value(suite::cur_przeds() + p_.text("kontrahent")));
    const std::string skrot = k_.text("skrot");
    line(rows - 10, "Skro`t: ", skrot);
    // The NIP label starts five columns after the end of the short name, so its place shifts with
    // the name's length.
    const int nip_col = 2 + static_cast<int>(rt::_P("Skro`t: ").size() + skrot.size()) + 5;
    ui::put_text(rows - 10, nip_col, "NIP: ", normal);
    ui::put_text(
        rows - 10, nip_col + 5,
        rt::sanitize_text(rt::PADR(suite::DAJ_NIP(k_.text("nip")), suite::field_width(k_, "nip"))),
        bold);
    // The name is cut to cols−15 characters, followed by "..." when it is longer (see panel_name).
    line(rows - 9, "Nazwa: ", panel_name(k_.text("nazwa"), cols - 15));
    line(rows - 8, "Adres: ", panel_address(k_.text("miasto"), k_.text("ulica")));
  }
  // The title wraps to two lines of cols−14. panel_title_lines always returns exactly two, so t[1]
  // exists even for a blank title.
  const std::vector<std::string> t = panel_title_lines(entry_title(co_), cols - 14);
  line(rows - 7, "Tytul`em: ", t[0]);
  line(rows - 6, "         ", t[1]);
  const std::string op = p_.text("operator");
  line(rows - 5, "Operator: ", op);
  // The split-payment label also starts five columns after the operator's name ends.
  const int split_col = 2 + static_cast<int>(std::string("Operator: ").size() + op.size()) + 5;
  const std::string label = rt::_P("Rozdzielna pl`atnos`c`: ");
  ui::put_text(rows - 5, split_col, label, normal);
  ui::put_text(rows - 5, split_col + static_cast<int>(label.size()), split_pay() ? "Tak" : "Nie",
               bold);
}

void RegisterView::selection() {
  // The field starts with the current selection, padded to 50 characters so it can be edited in
  // place.
  std::string warunek = rt::PADR(q_.floor, 50);
  {
    ui::Window w(ui::kStyleTitled, 8, 7, 11, term::DefCols() - 7, "Selekcja", ui::kSetDialog);
    ui::K_NORM();
    ui::say(10, 9, "Selekcja:");
    ui::StatLineGuard help("Enter/Ctrl_W-Potwierdzenie,Esc-Rezygnacja");
    ui::READ_PAR(10, 19, ui::ref(warunek), std::string(50, 'X'), nullptr, true);
  }
  ui::K_NORM();
  // Esc leaves both the selection and the position unchanged.
  if (term::LASTKEY() == term::K_ESC) return;
  // The record is remembered so that a selection with no match can return to it.
  const uint32_t at = p_.recno();
  const std::string text = rt::ALLTRIM(warunek);
  // A selection is taken only when some entry's key starts with the prefix plus the text. Both the
  // floor and the typed text then become that text.
  if (p_.seek(rt::Value(prefix_ + text))) {
    q_ = ui::QuickSearch{text, text};
    b_.setRowPos(1);
    b_.goTop();
  } else {
    ui::KOM3("Brak danych spel`niaja`cych podany warunek selekcji !", 0, 0, 3);
    // With no match, q_ is unchanged and PRZELWEZ goes back to the remembered record.
    p_.go_to(at);
  }
  b_.refreshAll();
}

// Typed text only positions: a soft seek to the first entry not below it. Past the list's
// last entry the list shows its last one.
void RegisterView::typed(int key) {
  // F10 drops the typed text back to the selection. Keys that take() does not accept are ignored.
  if (key == term::K_F10)
    q_.text = q_.floor;
  else if (!q_.take(key))
    return;
  src_.seek(q_.seek_key(prefix_, false), true);
  // A seek that lands past the list, or outside its prefix, shows the last block instead.
  if (src_.eof() || !ui::KeyRange::prefix(list_prefix()).contains(src_.key())) b_.goBottomBlock();
  b_.setRowPos(1);
  b_.refreshAll();
}

void RegisterView::remarks() {
  const std::string title = "Data: " + rt::DTOC(p_.get("data").date());
  // The semaphore is held for the whole edit, and whether it was obtained decides the editor's
  // last argument.
  db::SemaphoreGuard held(p_);
  ui::EDYT_OPIS_FIELD("przelwez->opis", title, !held);
}

void RegisterView::delete_one() {
  if (p_.eof()) return;
  // A row another workstation holds stays, and the user is told why Del did nothing.
  db::SemaphoreGuard held(p_);
  if (!held) {
    ui::row_held_elsewhere();
    return;
  }
  // The question comes after the semaphore check, so a row held elsewhere is reported before the
  // user is asked anything.
  if (!ui::DECYZJA(false, "Czy skasowac` wybrana` pozycje` ?")) return;
  db::RecordLock lock(p_);
  if (!lock) {
    ui::row_held_elsewhere();
    return;
  }
  // The row may have been deleted on another workstation between the browse and the lock. The user
  // is told, and nothing is deleted twice.
  if (p_.deleted())
    ui::KOM3("Pozycja zostal`a jux` usunie`ta na innym stanowisku.", 0, 0, 3);
  else
    p_.delete_record();
  // Both holds are released before the flush, then AFTER repositions the browse.
  held.release();
  lock.release();
  p_.flush();
  ui::AFTER(b_);
}

void RegisterView::delete_all() {
  if (!ui::DECYZJA(false, "Czy skasowac` wszystkie pozycje` ?")) return;
  {
    ui::StatLineGuard help("Esc-Przerwanie");
    // Deletes every entry under the full prefix, not only the current selection. Esc can stop it
    // part-way.
    usun_wpisy(p_, prefix_);
  }
  ui::AFTER(b_);
}

void RegisterView::build_keys() {
  // Modes follow co (see run). Ctrl+F5 edits the memo in modes 1 and 3, mode 4 has its own Ctrl+F5
  // below, and mode 2 has none.
  const ui::KeyModes memo_kinds = ui::in_modes({1, 3});
  keys_.add({.keys = {term::K_F2}, .help = "F2-Dane kont", .handler = [](int) {
               suite::SHOW_KONTRAH(12, true);
             }});
  keys_.add(
      {.keys = {term::K_F3}, .help = ",F3-Selekcja", .handler = [this](int) { selection(); }});
  keys_.add({.keys = {term::K_CTRL_F5},
             .modes = memo_kinds,
             .help = ",Ctrl+F5-Ed. uwag",
             .handler = [this](int) { remarks(); }});
  keys_.add({.keys = {term::K_CTRL_F5},
             .modes = ui::in_modes({4}),
             .needs = {suite::proc::View_note.name},
             .help = ",Ctrl+F5-Ed. uwag",
             .handler = [this](int) {
               db::SelectionGuard back;
               db::select_area(p_.number());
               suite::proc::View_note();
             }});
  keys_.add({.keys = {term::K_F7},
             .modes = ui::in_modes({2}),
             .needs = {suite::proc::druk_przel.name},
             .help = ",F7-Wydruk wezwania",
             .handler = [this](int) {
               // F7 acts only on a current entry of kind "2". PRZELWEZ is made the selected area
               // again afterwards for the browse.
               if (p_.eof() || p_.text("co") != "2") return;
               suite::proc::druk_przel(true, rt::Array{});
               db::select_area(p_.number());
             }});
  keys_.add(
      {.keys = {term::K_DEL}, .help = ",Del/F8-Kasuj", .handler = [this](int) { delete_one(); }});
  // F8 has no help text of its own; it shares "Del/F8-Kasuj".
  keys_.add({.keys = {term::K_F8}, .handler = [this](int) { delete_all(); }});
  keys_.add({.keys = {term::K_F6}, .help = ",F6-Wydruk", .handler = [this](int) {
               // The process name is passed as `nazwa`, the name the demand table is opened under
               // in variant C.
               druk_rejestru(co_, kier_, kontrahent_, db::NAZWA_PROCESU());
               b_.refreshAll();
             }});
  keys_.add({.keys = {term::ctrl_fkey(6)},
             .modes = ui::in_modes({1}),
             .needs = {suite::proc::druk_potw.name},
             .help = ",Ctrl+F6-Wydruk potwierdzen`",
             .handler = [this](int) {
               suite::proc::druk_potw();
               db::select_area(p_.number());
             }});
  keys_.add({.keys = {term::K_LEFT}, .handler = [this](int) { ui::WLEWO(b_); }});
  keys_.add({.keys = {term::K_RIGHT}, .handler = [this](int) { ui::WPRAWO(b_); }});
  keys_.add({.keys = {term::K_HOME}, .handler = [this](int) { ui::DOPOCZATKU(b_); }});
  keys_.add({.keys = {term::K_END}, .handler = [this](int) { ui::DOKONCA(b_); }});
  keys_.add({.keys = {term::K_CTRL_F3}, .handler = [this](int) {
               // Searches the lines inside the list's prefix using the five texts. The date is
               // given as DTOS digits, and a value that is not a number as an empty string.
               if (ui::SZUK_LIN(
                       src_,
                       {[this] { return rt::DTOS(p_.get("data").date()); },
                        [this] {
                          const rt::Value v = p_.get("wartosc");
                          return v.is_number() ? rt::STR(v.num()) : std::string();
                        },
                        [this] { return p_.text("waluta"); }, [this] { return p_.text("tytulem"); },
                        [this] { return p_.text("operator"); }},
                       {" Data ", " Wartos`c` ", " Waluta ", " Tytul`em ", " Operator "},
                       ui::KeyRange::prefix(list_prefix())))
                 b_.refreshAll();
             }});
  // Backspace, F10 and every key code from 32 to 255 go to the typed search.
  keys_.add({.keys = {term::K_BS, term::K_F10},
             .family = [](int k) { return k >= 32 && k <= 255; },
             .handler = [this](int k) { typed(k); }});
  keys_.add({.keys = {term::K_ESC, term::K_CTRL_W},
             .family = [](int k) { return ui::K_CLOSE(k); },
             .help = ",Esc/Ctrl_W-Koniec",
             .handler =
                 [this](int) {
                   // With p_query above 1 the user is asked whether to go on; a yes keeps the
                   // register open.
                   if (rt::var_int("p_query", 2) > 1 &&
                       ui::DECYZJA(false, "Czy kontynuowac` przegla`d ?"))
                     return;
                   quit_ = true;
                 }});
}

void RegisterView::run() {
  const int rows = term::DefRows(), cols = term::DefCols();
  // The order caption is written below the frame, outside every window: the whole screen is
  // kept and given back after the key help and the windows.
  ui::RestoreStep screen_back(
      [saved = term::screen().save(0, 0, rows - 1, cols - 1)] { term::screen().restore(saved); });
  // Worked example: co "1" gives mode 1, "2" gives 2, "3" gives 3, and any other kind gives 4. The
  // mode selects which keys and help entries apply.
  const int mode = co_ == "1" ? 1 : co_ == "2" ? 2 : co_ == "3" ? 3 : 4;
  ui::ColourGuard colours(ui::kSetBrowse);
  ui::K_NORM();
  ui::Window frame(ui::kStyleTitled, 0, 0, rows - 3, cols - 1,
                   view_title(co_, kier_, !all_, rt::sanitize_text(k_.text("skrot")),
                              rt::sanitize_text(k_.text("nazwa"))),
                   ui::kSetFrame);
  // For all counterparties KONTRAHE is put in its by-code order, so the panel's seek on enterprise
  // plus code finds the entry's counterparty.
  if (all_) k_.set_order(data::kKontraheByCode);
  // The same orders the printout's description uses for one counterparty and for all.
  p_.set_order(all_ ? 2 : 1);
  db::select_area(p_.number());
  build_browse();
  build_keys();
  ui::StatLineGuard help(keys_.help_line(mode));
  // The list, its frame and the panel under it are laid out from the screen's size, so a
  // resized terminal lays them out again.
  const int list_end = all_ ? 13 : 10;
  // The list's place is recomputed from the current screen size, keeping list_end rows free below
  // it.
  b_.screenPlace = [list_end](int r, int c) { return ui::Place{3, 2, r - list_end, c - 3}; };
  const ui::ListFrame list_frame(b_, ui::set_attr(ui::kSetBrowse, 1));
  ui::Window panel_window(ui::kStyleFrame, b_.bottom() + 2, 1, rows - 4, cols - 2, {},
                          ui::kSetDialog);
  ui::place_window(panel_window.handle(), [list_end](int r, int c) {
    return ui::Place{r - list_end + 2, 1, r - 4, c - 2};
  });
  int panel_painter = 0;  // dies with the panel's window
  ui::keep_window_painter(panel_painter, [this, handle = panel_window.handle()] {
    // What the panel showed at the old width would stand between the new lines.
    if (const auto p = ui::window_place(handle))
      term::screen().fill(p->top + 1, p->left + 1, p->bottom - 1, p->right - 1, ' ',
                          ui::set_attr(ui::kSetDialog, ui::kNormal));
    panel();
  });
  // The first pass starts at the first entry of the prefix.
  p_.seek(rt::Value(prefix_));

  while (!quit_) {
    const bool stable = ui::DBSTABILIZE(b_);
    // When the browse has settled and PRZELWEZ is at its end, "Brak danych !" is shown and the
    // register ends at once.
    if (stable && p_.eof()) {
      ui::KOM3("Brak danych !", 0, 0, 3);
      break;
    }
    // The panel and the search pattern are repainted only once the browse has settled.
    if (stable) {
      panel();
      ui::DAJ_WZORZEC(q_.text, "Wg daty");
      ui::K_NORM();
    }
    const int k = term::E_INKEY();
    // These two calls get the key first; a key either of them handles never reaches the key table.
    if (ui::IFDELFRESH(b_)) continue;
    if (ui::OBS_OBIEKT(k, b_)) continue;
    keys_.dispatch(k, mode);
  }
}

}  // namespace

std::string view_title(std::string_view co, std::string_view kier, bool one, std::string_view skrot,
                       std::string_view nazwa) {
  std::string t = co == "1"   ? "Przelewy-"
                  : co == "2" ? "Wezwania(faktury)-"
                  : co == "3" ? "Wezwania(odsetki)-"
                              : "Wezwania(noty odsetkowe)-";
  // Any direction other than "s" is titled "Zob.".
  t += kier == "s" ? "Nal." : "Zob.";
  // For one counterparty, the short name and the first 20 characters of the name are added.
  if (one) t += " K: " + std::string(skrot) + " " + rt::LEFT(nazwa, 20);
  return t;
}

// Worked example: width 10 and a trimmed name of 12 characters gives its first 10 followed by
// "...". A shorter name is padded and followed by three spaces, so the result is always width+3
// long.
std::string panel_name(std::string_view nazwa, int width) {
  const bool longer = static_cast<int>(rt::TRIM(nazwa).size()) > width;
  return rt::PADR(rt::LEFT(nazwa, width), width) + (longer ? "..." : "   ");
}

// Worked example: city "X" with street "Y" gives "X ul. Y". A blank street gives the city followed
// by five spaces and the blank street.
std::string panel_address(std::string_view miasto, std::string_view ulica) {
  return std::string(miasto) + (rt::ALLTRIM(ulica).empty() ? "     " : " ul. ") +
         std::string(ulica);
}

std::vector<std::string> panel_title_lines(std::string_view title, int width) {
  std::vector<std::string> lines = rt::STRING2ARRAY(rt::ALLTRIM(title), width);
  // A blank title gives two blank lines, and any lines after the second are dropped.
  lines.resize(2);
  for (std::string& l : lines) l = rt::PADR(l, width);
  return lines;
}

long usun_wpisy(db::WorkArea& p, const std::string& prefix) {
  long deleted = 0;
  {
    // Both ends of the scope are set to the prefix, so key_count and the walk cover only this
    // prefix's entries. scope_back clears the scope when the block ends, including after Esc.
    p.set_scope(0, rt::Value(prefix));
    p.set_scope(1, rt::Value(prefix));
    ui::RestoreStep scope_back([&p] {
      p.clear_scope(0);
      p.clear_scope(1);
    });
    const long long total = static_cast<long long>(p.key_count());
    ui::WaitBox wait("usuwanie danych ...");
    ui::WaitBox progress(ui::INITPROGRES(), [](int h) { ui::ZWIN(h); });
    long long passed = 0;
    p.go_top();
    while (!p.eof() && !ui::PRZERWANIE("")) {
      {
        // A row held elsewhere, a row that cannot be locked, and a row already deleted are all
        // skipped and left as they are. Only rows deleted here are counted.
        db::SemaphoreGuard held(p);
        if (held) {
          db::RecordLock lock(p);
          if (lock && !p.deleted()) {
            p.delete_record();
            lock.release();
            ++deleted;
          }
        }
      }
      // The walk moves on after each row whether or not it was deleted. Progress counts every
      // visited row against the scoped total.
      p.skip(1);
      ui::GOPROGRES(++passed, total);
    }
  }
  p.flush();
  return deleted;
}

void View_przel(const std::string& co, const std::string& kier, const std::string& kontrahent) {
  // The caller's selected area is given back at return. The private frame declares kod, extension
  // and T_Glob for the time the browser runs; druk_rejestru later sets extension.
  db::SelectionGuard caller;
  rt::PrivateFrame frame;
  frame.declare("kod", rt::Value(1));
  frame.declare("extension", rt::Value(".   "));
  frame.declare("T_Glob", dictionaries());
  std::optional<TableSet> tables;
  {
    // The wait box is shown only while the tables are being opened. Its block ends before any
    // failure message.
    ui::WaitBox wait("przygotowanie danych ...");
    tables.emplace();
    if (!tables->ok()) {
      suite::report_set_not_opened();
      return;
    }
  }
  db::WorkArea* p = db::find_area("PRZELWEZ");
  db::WorkArea* k = db::find_area("KONTRAHE");
  // The register runs only if both areas can be found after opening.
  if (p == nullptr || k == nullptr) return;
  RegisterView view(co, kier, kontrahent, *p, *k);
  view.run();
}

}  // namespace transfers
