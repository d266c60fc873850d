// register/layout.cpp: the register's title, key table, order table and labels.
#include "register/layout.h"

#include <initializer_list>

#include "data/tables.h"
#include "platform/rt/text.h"
#include "platform/suite/registry/procedures.h"
#include "platform/term/keys.h"
#include "platform/ui/menu.h"

namespace reg {

namespace proc = suite::proc;
namespace {

using term::K_ALT_F7;
using term::K_ALT_F8;

// Used bare in the demand mode's documents browse and with a trailing comma appended in the lower
// browse and the ordinary register, so the text itself has no comma.
const char* const kAltF8 = "Alt+F8-Wyliczenie kwoty \"do zapl`aty\"";
const char* const kCopy = "Ctrl+Ins-Tworzenie dokumentu na podstawie biex`a`cego dokumentu,";
// These texts are shared by ordinary_rows and demand_rows, so both kinds of register show the same
// help for these keys.
const char* const kStatus = "Alt+F7-Zmiana statusu wyswietlania dok.,";
const char* const kColours = "Ctrl+K-Opis koloro`w,";
const char* const kDirections = "F10-Nalex`nos`ci/Zobowia`zania,";

// Each constant is a set of key modes. A row applies in every mode of its set, and sets are
// combined with | and narrowed with & ~.
constexpr ui::KeyModes kDocs = ui::in_modes({kModeDocuments});
constexpr ui::KeyModes kLower = ui::in_modes({kModeLower});
constexpr ui::KeyModes kKontr = ui::in_modes({kModeCounterparties});
constexpr ui::KeyModes kEntry = kDocs | kLower;  // an entry browse, not in the note mode
constexpr ui::KeyModes kNoteEntry = ui::in_modes({kModeNoteDocuments, kModeNoteLower});
constexpr ui::KeyModes kNoteKontr = ui::in_modes({kModeNoteCounterparties});
// All three note-marking modes, covering both the entry browses and the counterparty list.
constexpr ui::KeyModes kNote = kNoteEntry | kNoteKontr;
// Every mode of the table: the three browses outside and inside the note-marking mode.
constexpr ui::KeyModes kAll = kEntry | kKontr | kNote;

// Marking for a note is offered only when the note can also be issued.
const std::vector<std::string> kNotes = {proc::kSaOdsetki, proc::kOstDokNoty, proc::kDajStan,
                                         proc::kTworzNoty};
// F2 in an entry browse opens the view of the entry's kind; it acts when one of them is there.
const std::vector<std::string> kEntryViews = {proc::kPodlKor, proc::kPodlOdsetki, proc::kViewNote};

// Esc, Ctrl+W or any key that ui::K_CLOSE accepts. Used as a key family, so one row covers all of
// them.
bool leaving_key(int key) {
  return key == term::K_ESC || key == term::K_CTRL_W || ui::K_CLOSE(key);
}
// Characters 32 to 255, backspace and F10. F10 reaches the typed search only in modes where no
// earlier Direction row takes it, which is when both_directions is false.
bool typed_key(int key) {
  return (key >= 32 && key <= 255) || key == term::K_BS || key == term::K_F10;
}

// Adds rows to the table for one run; each row's handler runs its operation.
class Builder {
 public:
  // Holds a reference to the table, so the table must outlive the builder. The action is stored
  // once and copied into each row's handler.
  Builder(ui::KeyTable& t, KeyAction act) : t_(t), act_(std::move(act)) {}
  // A row matched by its listed keys only; the key family is left empty.
  Builder& row(std::vector<int> keys, ui::KeyModes modes, Op op, std::string help = {},
               std::vector<std::string> needs = {}, std::vector<std::string> needs_any = {}) {
    return add({}, std::move(keys), modes, op, std::move(help), std::move(needs),
               std::move(needs_any));
  }
  // A row for a family of keys (the leaving keys, the typed characters) and listed keys.
  Builder& family(std::function<bool(int)> family, ui::KeyModes modes, Op op, std::string help = {},
                  std::vector<std::string> needs = {}, std::vector<int> keys = {}) {
    // A family row has no needs_any list; its procedures, if any, all go in `needs`.
    return add(std::move(family), std::move(keys), modes, op, std::move(help), std::move(needs),
               {});
  }
  // Closes the current help text for the given modes, so the following rows start the next text of
  // that help list.
  Builder& end_text(ui::KeyModes modes) {
    t_.end_text(modes);
    return *this;
  }

 private:
  Builder& add(std::function<bool(int)> family, std::vector<int> keys, ui::KeyModes modes, Op op,
               std::string help, std::vector<std::string> needs,
               std::vector<std::string> needs_any) {
    ui::KeyRow r;
    r.keys = std::move(keys);
    r.family = std::move(family);
    r.modes = modes;
    r.needs = std::move(needs);
    r.needs_any = std::move(needs_any);
    r.help = std::move(help);
    // The handler captures the operation and a copy of the action and passes the pressed key
    // through. One KeyAction therefore serves every row, and a family row still learns which key
    // of the family was pressed.
    r.handler = [act = act_, op](int key) { act(op, key); };
    t_.add(std::move(r));
    return *this;
  }

  // A reference to the table being filled; rows are appended in call order, which is also help
  // order.
  ui::KeyTable& t_;
  KeyAction act_;
};

// The rows go in the order the help lines show them. A key with a different help or
// operation in another browse has a row per browse; no two rows of one mode take the same
// key, except the typed search at the end, which takes what the others leave.

// The counterparty list's keys, the same in every mode of the screen.
void counterparty_rows(Builder& b, const KeyTableArgs& a) {
  // The note-mode F2 and Ctrl+Q rows have no help text, so the key works there without appearing
  // in that mode's help.
  b.row({term::K_TAB}, kKontr, Op::Tab, "Tab-Przel`,")
      .row({term::K_F2}, kKontr, Op::CounterpartyData, "F2-Dane kontrahenta,")
      .row({term::K_F2}, kNoteKontr, Op::CounterpartyData)
      .row({term::K_F3}, kKontr | kNote, Op::Selection, "F3-Selekcja,")
      .row({term::K_F9}, kKontr, Op::OrderMenu, "F9-Kolej,")
      .family(leaving_key, kKontr, Op::Leave, "Esc/Ctrl_W-Koniec");
  // Ctrl+K and its help exist only when colours are on; otherwise the key falls through to the
  // later rows.
  if (a.colours) b.row({term::K_CTRL_K}, kKontr, Op::Legend, ",Ctrl+K-Opis koloro`w");
  b.row({term::K_CTRL_Q}, kKontr, Op::BlockText, ",Ctrl+Q-Opis statusu kontrahenta")
      .row({term::K_CTRL_Q}, kNoteKontr, Op::BlockText);
}

// The ordinary register and the register of one counterparty: one text per help.
void ordinary_rows(Builder& b, const KeyTableArgs& a) {
  // The browses where "+" marks for the interest note (Ctrl+F7 also works in the counterparty
  // list of a register of one counterparty).
  const ui::KeyModes note_place = a.one_counterparty ? kEntry : kLower;
  // In a register of one counterparty, "+" marks in both entry browses of the note mode; otherwise
  // it marks in the lower browse only.
  const ui::KeyModes note_place_on =
      a.one_counterparty ? kNoteEntry : ui::in_modes({kModeNoteLower});
  // Added before the counterparty rows so that Tab leads the lower browse's help.
  b.row({term::K_TAB}, kLower, Op::Tab, "Tab-Przel`a`czanie,");
  counterparty_rows(b, a);
  b.row({term::K_F8}, kEntry, Op::Payments, "F8-Pl`atnos`ci,", {proc::kPodlPlat})
      .row({term::K_F2}, kEntry, Op::EntryF2, "F2-Korekty,", {}, kEntryViews)
      .row({term::K_F3}, kEntry, Op::Selection, "F3-Selekcja dokumento`w,")
      .row({term::K_F6}, kDocs, Op::PrintDemands, "F6-Wydruk wezwan`,", {proc::kDrukPrzel})
      .row({term::K_F6}, kLower, Op::PrintDemands, "F6-Wezwania,", {proc::kDrukPrzel})
      .row({'+'}, note_place_on, Op::NoteMark, "+ -Zaznacz,", kNotes)
      .family(leaving_key, kNote, Op::NoteWindow, "Esc/Ctrl_W/Ctrl_F7-Powro`t", {proc::kTworzNoty},
              {term::ctrl_fkey(7)})
      .row({term::K_F7}, kEntry, Op::InterestMenu, "F7-Odsetki,", {},
           {proc::kTworzOdsetki, proc::kTworzNoty})
      .row({term::K_INS}, kEntry, Op::Add, "Ins-Dodanie,", {proc::kDodajNowy})
      .row({term::K_DEL}, kEntry, Op::Delete, "Del-Usuwanie,")
      .row({term::K_ENTER, term::K_F4}, kEntry, Op::Edit, "Enter/F4-Edycja,", {proc::kDodajNowy})
      .row({term::K_F9}, kDocs, Op::OrderMenu, "F9-Kolejnos`c`,")
      .row({term::K_CTRL_INS}, kEntry, Op::AddCopy, kCopy, {proc::kDodajNowy})
      .row({'+'}, kLower, Op::NoteMark, "Plus-Zaznacz/odznacz dokument,", kNotes)
      .row({'+'}, note_place & ~kLower, Op::NoteMark, "", kNotes)
      .row({term::ctrl_fkey(8)}, kEntry, Op::PrintOffset, "Ctrl+F8-Wydruk dokumentu kompensaty,",
           {proc::kDrukKomp})
      .row({K_ALT_F7}, kEntry, Op::Status, kStatus);
  // Only when colours are on. The note modes get their own Ctrl+K row without help in
  // register_key_table.
  if (a.colours) b.row({term::K_CTRL_K}, kEntry, Op::Legend, kColours);
  b.row({term::K_F9}, kLower, Op::OrderLower, "F9-Kolejnos`c`, ");
  // Without both directions there is no Direction row, and F10 goes to the typed search instead.
  if (a.both_directions) b.row({term::K_F10}, kEntry, Op::Direction, kDirections);
  // Only the Recompute row is offered, and only when obl_do_zapl is registered.
  b.row({K_ALT_F8}, kEntry, Op::Recompute, std::string(kAltF8) + ",", {proc::kOblDoZapl})
      .family(leaving_key, kDocs, Op::Leave, "Esc/Ctrl_W-Koniec")
      .family(leaving_key, kLower, Op::Leave, "Esc-Koniec")
      .row({term::ctrl_fkey(7)}, a.one_counterparty ? kEntry | kKontr : kLower, Op::NoteWindow, "",
           {proc::kTworzNoty});
}

// The demand-marking mode: each entry browse's help is a list of four texts.
void demand_rows(Builder& b, const KeyTableArgs& a) {
  // In the demand-marking mode the lower browse's help begins with Tab, and counterparty_rows
  // follows.
  b.row({term::K_TAB}, kLower, Op::Tab, "Tab-Przel`a`czanie, ");
  counterparty_rows(b, a);
  b.row({term::K_F8}, kEntry, Op::Payments, "F8-Pl`atnos`ci,", {proc::kPodlPlat})
      .row({term::K_F2}, kEntry, Op::EntryF2, "F2-Korekty,", {}, kEntryViews)
      .row({term::K_F3}, kEntry, Op::Selection, "F3-Selekcja")
      .row({term::K_F6, term::K_F7}, kDocs, Op::PrintDemands, ",F6/F7-Wydruk wezwania",
           {proc::kDrukPrzel})
      .end_text(kEntry)
      .row({term::K_F6, term::K_F7}, kLower, Op::PrintDemands, "F6/F7-Wezwania(jedno/wszystkie),",
           {proc::kDrukPrzel})
      .row({term::K_F9}, kLower, Op::OrderLower, "F9-Kolejnos`c`, ");
  // F10 is offered in the lower browse here; the documents browse gets its own row further down.
  if (a.both_directions) b.row({term::K_F10}, kLower, Op::Direction, kDirections);
  // The three end_text(kEntry) calls in this function split each entry browse's help into four
  // texts.
  b.row({'+'}, kDocs, Op::DemandToggle, "Plus-Zaznaczanie/Odznaczanie, ")
      .row({term::K_CTRL_PLUS}, kDocs, Op::DemandAll, "Ctrl+Plus-Zaznacz wszystkie od")
      .end_text(kEntry)
      .row({term::K_CTRL_MINUS}, kDocs, Op::DemandClear, "Ctrl+Minus-Odznacz wszystkie")
      .row({'+'}, kLower, Op::DemandToggle, "Plus-Zaznacz/odznacz dokument")
      .end_text(kEntry)
      .row({term::ctrl_fkey(8)}, kEntry, Op::PrintOffset, "", {proc::kDrukKomp})
      .row({K_ALT_F7}, kEntry, Op::Status, kStatus);
  // Same Ctrl+K condition as in the ordinary register.
  if (a.colours) b.row({term::K_CTRL_K}, kEntry, Op::Legend, kColours);
  b.row({term::K_F9}, kDocs, Op::OrderMenu, "F9-Kolejnos`c` ");
  if (a.both_directions) b.row({term::K_F10}, kDocs, Op::Direction, kDirections);
  // The documents browse uses the text bare as the last item before its leaving keys; the lower
  // browse appends a comma.
  b.row({K_ALT_F8}, kDocs, Op::Recompute, kAltF8, {proc::kOblDoZapl})
      .row({K_ALT_F8}, kLower, Op::Recompute, std::string(kAltF8) + ",", {proc::kOblDoZapl})
      .family(leaving_key, kDocs, Op::Leave, ",Esc/Ctrl_W-Koniec")
      .family(leaving_key, kLower, Op::Leave, "Esc/Ctrl_W-Koniec")
      .row({term::K_CTRL_PLUS}, kLower | kKontr, Op::DemandAll)
      .row({term::K_CTRL_MINUS}, kLower | kKontr, Op::DemandClear)
      .row({term::ctrl_fkey(7)}, kLower, Op::NoteWindow, "", {proc::kTworzNoty});
}

// Row n of the table is item n (index n-1). Rows 1 to 5 are document orders with their two DELMOTA
// orders. Rows 6 to 10 are counterparty orders, and the tenth row is the menu item "0".
const OrderRow kOrders[] = {
    {"  1 -     Daty dokumentu      ", "Data dok. (RRRRMMDD)", data::kDelmotaByDocDate,
     data::kDelmotaByCounterpartyDocDate, 0, heading::kDataDok},
    {"  2 - Symbolu i nr dokumentu  ", "Symbol i nr dok.", data::kDelmotaByDocument,
     data::kDelmotaByCounterpartyDocument, 0, heading::kSymbol},
    {"  3 -     Daty pl`atnos`ci      ", "Data pl`atnos`ci (RRRRMMDD)", data::kDelmotaByDueDate,
     data::kDelmotaByDueDate, 0, heading::kDataPlat},
    {"  4 - Dokumentu kasy/banku     ", "Symb. i nr dok.(kasa/bank)", data::kDelmotaByCashDocument,
     data::kDelmotaByCashDocument, 0, ""},
    {"  5 -      Daty wpl`ywu        ", "Data wpl`ywu (RRRRMMDD)", data::kDelmotaByReceiptDate,
     data::kDelmotaByReceiptDate, 0, heading::kDataWpl},
    {"  6 -   Skro`tu kontrahenta   ", "Skro`t kontr.", 0, 0, data::kKontraheByShortName,
     heading::kSkrot},
    {"  7 -   Nazwy  kontrahenta    ", "Nazwa kontr.", 0, 0, data::kKontraheByName,
     heading::kNazwa},
    {"  8 -   Adresu kontrahenta    ", "Adres kontr.", 0, 0, data::kKontraheByAddress,
     heading::kAdres},
    {"  9 -   NIP-u  kontrahenta    ", "NIP kontr.", 0, 0, data::kKontraheByNip, heading::kNip},
    {"  0 -   Numeru kontrahenta    ", "Numer kontr.", 0, 0, data::kKontraheByNumber,
     heading::kNumer},
};

}  // namespace

std::string register_title(const TitleArgs& a) {
  // Only "s" gives the receivables word. Any other non-empty value, such as "z", gives
  // liabilities.
  const std::string word = a.ckier_op == "s" ? "Nalex`nos`ci" : "Zobowia`zania";
  std::string t;
  // An empty ckier_op gives the plain title with no direction word, yet a one-counterparty title
  // still gets the counterparty suffix below.
  if (a.ckier_op.empty())
    t = "Delmotaunki";
  else if (a.one_counterparty)
    t = std::string(18, '\xFF') + word;
  else
    t = "Delmotaunki - " + word;
  // The name is cut to 20 characters before trimming, while the short name is only trimmed.
  if (a.one_counterparty) t += ". K: " + rt::TRIM(a.skrot) + " " + rt::TRIM(rt::LEFT(a.nazwa, 20));
  // An empty date adds no overdue part; a set date appends it in DTOC form.
  if (!a.data.empty()) t += ". Przeterminowane. Pl`atnos`c` przed " + rt::DTOC(a.data);
  return t;
}

ui::KeyTable register_key_table(const KeyTableArgs& a, KeyAction act,
                                ui::KeyTable::Registered registered) {
  // A given registry replaces the runtime's procedure lookup when the rows' needed procedures are
  // checked.
  ui::KeyTable t = registered ? ui::KeyTable(std::move(registered)) : ui::KeyTable();
  Builder b(t, std::move(act));
  // The column keys come first: no mode gives them another meaning.
  b.row({term::K_LEFT}, kAll, Op::Left)
      .row({term::K_RIGHT}, kAll, Op::Right)
      .row({term::K_HOME}, kAll, Op::Home)
      .row({term::K_END}, kAll, Op::End);
  // The two kinds of register share only the column keys and the rows added after this branch.
  if (a.demand)
    demand_rows(b, a);
  else
    ordinary_rows(b, a);
  // Keys live everywhere without a place in any help; the typed search takes what is left.
  b.row({term::K_CTRL_F5}, kKontr | kNoteKontr, Op::MemoCounterparty)
      .row({term::K_CTRL_F5}, kEntry, Op::MemoEntry)
      .row({K_ALT_F7}, kKontr | kNote, Op::Status)
      .row({term::K_F9}, ui::in_modes({kModeNoteLower}), Op::OrderLower)
      .row({term::K_F9}, ui::in_modes({kModeNoteDocuments}) | kNoteKontr, Op::OrderMenu);
  // Ctrl+K without help in the note modes, under the same colours condition as the visible rows.
  if (a.colours) b.row({term::K_CTRL_K}, kNote, Op::Legend);
  if (a.both_directions) b.row({term::K_F10}, kKontr | kNote, Op::Direction);
  // Added last so that the typed search takes only the keys no earlier row of the mode claims.
  b.row({term::K_CTRL_F3}, kAll, Op::ColumnSearch).family(typed_key, kAll, Op::TypedSearch);
  return t;
}

// The note-mode help comes from the note documents browse in a register of one counterparty and
// from the note lower browse otherwise, matching where "+" marks.
KeyHelp register_key_help(const ui::KeyTable& keys, bool one_counterparty) {
  return {keys.help(kModeDocuments), keys.help(kModeLower), keys.help(kModeCounterparties),
          keys.help(one_counterparty ? kModeNoteDocuments : kModeNoteLower)};
}

// "z" gives the liabilities label; any other value, including "", gives the receivables label.
std::string direction_label(std::string_view oper_kier) {
  return oper_kier == "z" ? "[  Szukanie wg. Zobowia`zan`  ]" : "[  Szukanie wg. Nalex`nos`ci  ]";
}

// An n outside 1..10 falls back to row 1; for example, n = 0 or n = 11 both give the document-date
// row.
const OrderRow& order_row(int n) {
  return kOrders[(n >= 1 && n <= 10 ? n : 1) - 1];
}

// Items 1 to 4 map one to one. Item 5 and any other n, for example 7, give the receipt-date order.
int lower_order(int n) {
  switch (n) {
    case 1:
      return data::kDelmotaByCounterpartyDocDate;
    case 2:
      return data::kDelmotaByCounterpartyDocument;
    case 3:
      return data::kDelmotaByDueDate;
    case 4:
      return data::kDelmotaByCashDocument;
    default:
      return data::kDelmotaByReceiptDate;
  }
}

// The due-date order and any order not listed here both give item 3.
int lower_item(int delm_order) {
  switch (delm_order) {
    case data::kDelmotaByCounterpartyDocDate:
      return 1;
    case data::kDelmotaByCounterpartyDocument:
      return 2;
    case data::kDelmotaByCashDocument:
      return 4;
    case data::kDelmotaByReceiptDate:
      return 5;
    default:
      return 3;
  }
}

// The captions come from order rows 1 to 5, which line up with the lower browse's items.
std::string lower_caption(int delm_order) {
  switch (delm_order) {
    case data::kDelmotaByCounterpartyDocDate:
      return order_row(1).caption;
    case data::kDelmotaByCounterpartyDocument:
      return order_row(2).caption;
    case data::kDelmotaByDueDate:
      return order_row(3).caption;
    case data::kDelmotaByCashDocument:
      return order_row(4).caption;
    case data::kDelmotaByReceiptDate:
      return order_row(5).caption;
    default:
      return "";
  }
}

// The cash-document order gives "" (the last column). Any other order goes through lower_item, so
// an unlisted order gets row 3's heading, the due date.
std::string lower_start_column(int delm_order) {
  return delm_order == data::kDelmotaByCashDocument
             ? ""
             : order_row(lower_item(delm_order)).start_column;
}

}  // namespace reg
