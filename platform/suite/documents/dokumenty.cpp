// platform/suite/documents/dokumenty.cpp: the note and interest-document types, the counterparty
// status dictionary.
// Reads DOKUMENT (order 1); writes nothing.
#include "platform/suite/documents/dokumenty.h"

#include <algorithm>

#include "data/tables.h"
#include "platform/db/dblib.h"
#include "platform/rt/text.h"
#include "platform/suite/tables/area_use.h"
#include "platform/ui/menu.h"
#include "platform/ui/messages.h"

namespace suite {

// Builds a two-letter type symbol from the note flag, the currency and the direction, then checks
// that row. For example, a note in "EUR" for direction "s" gives "D" + "o" = "Do", and an interest
// document for "z" gives "Ow".
bool Ost_dok_noty(bool czy_nota, std::string_view oper_kier, std::string_view waluta,
                  long* nr_dowodu, Numeracja* typ) {
  AreaUse dok("DOKUMENT");
  if (!dok.ok()) {
    ui::KOM3("Nie mox`na otworzyc` tabeli typo`w dokumento`w !");
    return false;
  }
  db::WorkArea& a = dok.area();
  // Only the first letter of the direction counts. Any letter other than "s" takes the "w" suffix,
  // but it must still equal the row's oper_kier.
  const std::string kier(oper_kier.substr(0, 1));
  // "PLN" needs the flag "0". Any other code, a blank one included, needs "1". Only notes are held
  // to it.
  const std::string wymagane = waluta == "PLN" ? "0" : "1";
  std::string symbol = czy_nota ? (waluta == "PLN" ? "N" : "D") : "O";
  symbol += kier == "s" ? "o" : "w";
  a.set_order(data::kDokumentBySymbol);
  // The key is enterprise + branch + symbol, so a type of another branch never matches.
  if (!a.seek(rt::Value(cur_przeds() + cur_zaklad() + symbol)) || a.eof()) {
    ui::KOM3("Brak dokumentu o symbolu " + symbol + " !");
    return false;
  }
  if (a.get("oper_kier").text() != kier) {
    ui::KOM3({"Dla dokumentu o symbolu " + symbol + " ",
              "ustawiono niewlas`ciwy kierunek dokumentu.",
              std::string("Wl`as`ciwy kierunek to \"") + (kier == "s" ? "sprz`dax`" : "zakup") +
                  "\" !"});
    return false;
  }
  // Only "1" passes, the kind labelled ordinary in the type list.
  if (a.get("delmota").text() != "1") {
    ui::KOM3({"Dla dokumentu o symbolu " + symbol + " ",
              "ustawiono niewlas`ciwy status dla DELMOTAUNKO`W.",
              "Wl`as`ciwy status to \"dok. zwykl`y\" !"});
    return false;
  }
  if (czy_nota && a.get("dewizy").text() != wymagane) {
    ui::KOM3(
        {"Dla dokumentu o symbolu " + symbol + " ",
         "ustawiono niewlas`ciwy status \"Czy dok. dewizowy:\".",
         std::string("Nalex`y go zmienic` na \"") + (wymagane == "0" ? "NIE" : "TAK") + "\" !"});
    return false;
  }
  // The stored last number is only read; the caller gets the next one and nothing is written back.
  if (nr_dowodu) *nr_dowodu = static_cast<long>(a.get("nr_dow_os").num().to_int64()) + 1;
  if (typ) *typ = Numeracja(a.get("dokument").text(), a.get("szablon").text());
  return true;
}

// Built once on first call. Each entry is a one-character code followed by its label.
const std::vector<std::string>& KNTSTGEN() {
  static const std::vector<std::string> s = {"0Podstawowy", "1Niewiarygodny", "2Zablokowany",
                                             "3Wiarygodny"};
  return s;
}

}  // namespace suite

namespace suite {

namespace {

std::string etykieta_strony(const std::string& s) {
  if (s == "s") return "Sprzedax`";
  if (s == "z") return "Zakup";
  return "Brak";
}
std::string etykieta_rodzaju(const std::string& k) {
  if (k == "1") return "Zwykl`y";
  if (k == "2") return "Korekta";
  if (k == "3") return "Zapl`ata";
  if (k == "4") return "Przedpl`ata";
  if (k == "5") return "Raty";
  return "";
}
// A stored label padded to `n` characters as shown (a backtick pair counts as one).
std::string do_szerokosci(const std::string& stored, int n) {
  // "Zakup" shown in 8 gains 3 blanks. A label already as wide or wider gains none, since max
  // clamps to 0.
  return stored + std::string(static_cast<size_t>(std::max(0, n - rt::display_len(stored))), ' ');
}

}  // namespace

std::string DAJ_DOKUM(int row, int col, std::string_view symbol, std::string_view kierunek) {
  AreaUse dok("DOKUMENT");
  if (!dok.ok()) return std::string(symbol);
  db::WorkArea& a = dok.area();
  // A blank direction lists every type in symbol order. Otherwise the direction-and-symbol order
  // is used, with the direction's first letter added to the key prefix.
  const bool jeden = !rt::ALLTRIM(kierunek).empty();
  std::string prefix = cur_przeds() + cur_zaklad();
  a.set_order(jeden ? data::kDokumentByDirectionSymbol : data::kDokumentBySymbol);
  if (jeden) prefix += std::string(kierunek.substr(0, 1));
  std::vector<std::string> items;
  std::vector<uint32_t> rows;
  int first = 1;
  for (a.seek(rt::Value(prefix)); !a.eof(); a.skip(1)) {
    // Keys are sorted, so the first key outside the prefix ends the list.
    if (a.key_value().text().compare(0, prefix.size(), prefix) != 0) break;
    const std::string sym = a.get("dokument").text();
    items.push_back(sym + " " + a.get("nazwa_dok").text() + " " +
                    do_szerokosci(etykieta_strony(a.get("oper_kier").text()), 8) + " " +
                    do_szerokosci(etykieta_rodzaju(a.get("delmota").text()), 10));
    rows.push_back(a.recno());
    // The menu position (1-based) of the row whose symbol equals the first three characters of
    // `symbol`, padded. If nothing matches, the menu opens on the first item.
    if (sym == rt::PADR(rt::LEFT(symbol, 3), 3)) first = static_cast<int>(items.size());
  }
  if (items.empty()) {
    ui::KOM3("Brak zdefiniowanych typo`w dokumento`w !");
    return std::string(symbol);
  }
  ui::MenuArgs m;
  m.items = items;
  m.row = row;
  m.col = col;
  m.first = first;
  m.title = "Dokumenty";
  m.help = "Enter-Wybo`r,Esc-Rezygnacja";
  const int wybor = ui::MENU(m);
  if (wybor <= 0) return std::string(symbol);
  // `rows` runs parallel to `items`, so choice n is record rows[n-1].
  a.go_to(rows[static_cast<size_t>(wybor - 1)]);
  dok.keep_row();
  return a.get("dokument").text();
}

}  // namespace suite
