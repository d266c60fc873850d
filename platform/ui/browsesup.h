// platform/ui/browsesup.h: the library's browse support: positioning within a key prefix
// (NA_GORE, NA_DOL, DO_REKORDU) rebuilt at every call, the browse's own movement keys
// (OBS_OBIEKT), settling and refreshing (DBSTABILIZE, AFTER, IFDELFRESH, USTAW_EOF), the
// column cursor (WLEWO, WPRAWO, DOPOCZATKU, DOKONCA), marking a row (HILITE,
// ZGASPOZYCJEFREEZE), the search line (DAJ_WZORZEC), the column search (SZUK_LIN) and the
// quick search typed into a list.
// Not here: the browse object (browse.h), the data source interface (keyed_source.h).
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/browse.h"
#include "platform/ui/keyed_source.h"

namespace ui {

// The rows of a list: keys that begin with `from`... up to keys that begin with `to`, both
// ends included. A plain key prefix has from == to.
struct KeyRange {
  std::string from, to;
  static KeyRange prefix(std::string p) { return KeyRange{p, p}; }
  bool contains(std::string_view key) const;
};

// First row of the range; past the end when the range is empty.
void NA_GORE(KeyedSource& s, const KeyRange& r);
inline void NA_GORE(KeyedSource& s, std::string_view prefix) {
  NA_GORE(s, KeyRange::prefix(std::string(prefix)));
}
// Last row of the range; past the end when the range is empty.
void NA_DOL(KeyedSource& s, const KeyRange& r);
inline void NA_DOL(KeyedSource& s, std::string_view prefix) {
  NA_DOL(s, KeyRange::prefix(std::string(prefix)));
}
// Moves at most n rows (back when negative) without leaving the range; answers the rows
// moved. From past the end, a move back goes to the range's last row.
long DO_REKORDU(KeyedSource& s, long n, const KeyRange& r);
inline long DO_REKORDU(KeyedSource& s, long n, std::string_view prefix) {
  return DO_REKORDU(s, n, KeyRange::prefix(std::string(prefix)));
}
// Within the keys from those beginning with `from` to those beginning with `end`.
inline long DO_REKORDU(KeyedSource& s, long n, std::string_view from, std::string_view end) {
  return DO_REKORDU(s, n, KeyRange{std::string(from), std::string(end)});
}

// Gives the browse its three positioning blocks over the source within the range that
// `range` builds anew at every call (so a changed order, counterparty or selection text
// takes effect at the next movement), and tells it when the source stands on no row or on
// a row that is no longer one of the list's (deleted, or moved out of the range).
void bind_keyed(Browse& b, KeyedSource& s, std::function<KeyRange()> range);
void bind_prefix(Browse& b, KeyedSource& s, std::function<std::string()> prefix);

// True when the key was one of the browse's own vertical movement keys (Up, Down, PgUp,
// PgDn, Ctrl+PgUp, Ctrl+PgDn) and has been carried out. Left, Right, Home, End and every
// other key stay with the caller.
bool OBS_OBIEKT(int key, Browse& b);
// Settles the browse; true when it is stable. The colour pair is the current row's (the
// cells' own colour rules decide, the pair is accepted for the callers' sake).
bool DBSTABILIZE(Browse& b, std::optional<ColourPair> pair = std::nullopt);
// True when the current row had been deleted (or had left the list) and the browse was
// put on a valid row and redrawn; the caller drops the key it read.
bool IFDELFRESH(Browse& b);
// Redraws the browse around its current row after an edit that may have moved the row;
// a row that left the list gives way to its neighbour or the list's first row.
void AFTER(Browse& b, std::optional<std::string> old_key = std::nullopt);
// After a search that left the source past the end: the browse takes the list's last row
// (colour_position is the current row's colour position, accepted for the callers' sake).
void USTAW_EOF(Browse& b, int colour_position = 0);

void WLEWO(Browse& b);
void WPRAWO(Browse& b, std::optional<ColourPair> pair = std::nullopt);
void DOPOCZATKU(Browse& b);
void DOKONCA(Browse& b);

// Draws the current row in colour position `colour_position` of the browse's colours (the
// mark of a browse that does not hold the cursor; position 2 puts the bar back).
void HILITE(Browse& b, int colour_position, bool whole_row = true, bool frozen_too = false);
// Takes the cursor bar off the current row, drawing it in `colour_position`.
void ZGASPOZYCJEFREEZE(Browse& b, int colour_position);

// Shows the typed search text with the caption of the current order on the line under the
// screen's frame (row DefRows()-2); no text and no caption clear the line. The window opened
// last keeps what the line held before and gives it back when it closes.
void DAJ_WZORZEC(std::optional<std::string> typed, std::string_view caption);

// The column search: the user picks a column by its title and types a text; the first row
// of the range (from the top) whose column value holds the text, letter case aside,
// becomes current. True when a row was found; otherwise the source is where it was.
// Esc stops a long search.
bool SZUK_LIN(KeyedSource& s, const std::vector<std::function<std::string()>>& values,
              const std::vector<std::string>& titles, const KeyRange& range);

// The quick search of a list: typed characters build a text after the list's key prefix,
// Backspace shortens it, never below the selection text that the list starts from.
struct QuickSearch {
  std::string text;   // typed so far (starts as the selection text)
  std::string floor;  // the selection text: Backspace stops here
  // Takes a key: printable characters append, Backspace shortens; false for other keys.
  bool take(int key);
  // The key to seek: prefix + text, through _PL when the order's keys are in that form.
  std::string seek_key(std::string_view prefix, bool use_pl) const;
};

// Runs one quick-search key on a browse: the text changes, the list seeks prefix + text
// without soft seeking and shows the row found from the browse's top. On a miss the source
// stands where the seek left it (past the end, settled by USTAW_EOF), or on the list's last
// row when miss_to_last. False when the key is not a quick-search key.
bool quick_search(int key, Browse& b, KeyedSource& s, QuickSearch& q, std::string_view prefix,
                  bool use_pl, bool miss_to_last = false);

}  // namespace ui
