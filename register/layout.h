// register/layout.h: what the register builds once when it opens: its title, its key table
// (which gives the key help of its three browses and of the note-marking mode), the order
// table with menu items and captions, and the search-direction labels.
// Not here: the browses and their columns (screen.h), the filter texts (filters.h).
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/rt/date.h"
#include "platform/ui/keytable.h"

namespace reg {

// Title of the screen's frame (stored text).
struct TitleArgs {
  std::string ckier_op;  // "s", "z" or "" (both)
  bool one_counterparty = false;
  std::string skrot, nazwa;  // of that counterparty
  rt::Date data;             // the demand date; empty outside the demand-marking mode
};
std::string register_title(const TitleArgs& a);

// The register's key table: one table (keys, modes, procedures needed, help, operation)
// that drives both the dispatch of a key and the key help of every browse and mode.
//
// The modes of the table: which browse holds the cursor, outside and inside the
// interest-note marking mode.
enum KeyMode : int {
  kModeDocuments,
  kModeLower,
  kModeCounterparties,
  kModeNoteDocuments,
  kModeNoteLower,
  kModeNoteCounterparties,
};
// What a key does; the screen runs the operation.
enum class Op {
  Left,
  Right,
  Home,
  End,
  CounterpartyData,
  BlockText,
  Legend,
  Status,
  Selection,
  Edit,
  MemoCounterparty,
  MemoEntry,
  OrderLower,
  OrderMenu,
  PrintOffset,
  Payments,
  Recompute,
  EntryF2,
  NoteMark,
  DemandToggle,
  DemandAll,
  DemandClear,
  NoteWindow,
  InterestMenu,
  PrintDemands,
  Add,
  AddCopy,
  Delete,
  Leave,
  Tab,
  ColumnSearch,
  Direction,
  TypedSearch,
};
// The settings of one run that decide which rows the table has.
struct KeyTableArgs {
  bool demand = false;
  bool colours = false;  // dm_kolory is 1
  bool both_directions = false;
  bool one_counterparty = false;
};
using KeyAction = std::function<void(Op op, int key)>;
// Procedures are looked up in the runtime's registry unless `registered` is given.
ui::KeyTable register_key_table(const KeyTableArgs& a, KeyAction act,
                                ui::KeyTable::Registered registered = {});

// The key help of the three browses and of the note-marking mode, taken from the table
// once when the screen opens. Each help is a list of texts shown as one line (one text
// outside the demand-marking mode).
struct KeyHelp {
  std::vector<std::string> documents, lower, counterparties, note_mode;
};
KeyHelp register_key_help(const ui::KeyTable& keys, bool one_counterparty);

// The search-direction label of a register of both directions (stored text).
std::string direction_label(std::string_view oper_kier);

// The order table: menu item, caption, the DELMOTA orders of the documents list for all
// counterparties and for one, and the KONTRAHE order of the counterparty list.
struct OrderRow {
  const char* item;
  const char* caption;
  int delm_all, delm_one;    // documents list orders (1-5); 0 for the counterparty orders
  int kontrahe;              // counterparty list orders (6-10); 0 otherwise
  const char* start_column;  // heading of the column the cursor starts on; "" the last
};
const OrderRow& order_row(int n);  // n 1..10
// The lower browse's DELMOTA order of item n (1..5) and back; other orders give item 3.
int lower_order(int n);
int lower_item(int delm_order);
// Caption of the lower browse's DELMOTA order ("" for none).
std::string lower_caption(int delm_order);
// Heading of the column the cursor goes to after F9 in the lower browse ("" the last).
std::string lower_start_column(int delm_order);

// The headings of the entry columns and of the counterparty columns (stored texts).
namespace heading {
inline constexpr const char* kSkrot = "Skro`t";
inline constexpr const char* kNazwa = "Nazwa kontrahenta";
inline constexpr const char* kSymbol = "Symbol i nr dok.";
inline constexpr const char* kDataDok = "Data dok.";
inline constexpr const char* kWartosc = "Wartos`c`;";
inline constexpr const char* kDoZaplaty = "Do zapl`aty";
inline constexpr const char* kDataPlat = "Data pl`atnos`ci";
inline constexpr const char* kDataWpl = "Data wpl`.";
inline constexpr const char* kWaluta = "Waluta";
inline constexpr const char* kForma = "Forma pl`atnos`ci";
inline constexpr const char* kUwagi = "Uwagi o delmotaunku";
inline constexpr const char* kNota = "Nota odsetkowa";
inline constexpr const char* kKasa = "Dokument kasy/banku";
inline constexpr const char* kKasaLower = "Symb. i nr dok. zewn.";
inline constexpr const char* kAdres = "Adres";
inline constexpr const char* kNip = "NIP";
inline constexpr const char* kNumer = "Numer";
inline constexpr const char* kDemand = " Z. ";
}  // namespace heading

}  // namespace reg
