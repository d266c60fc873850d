// platform/suite/counterparties/nadawca.cpp: the printed forms of a place and the sender.
// Reads PRZEDS (installation) and ZAKLAD (enterprise directory); writes nothing.
#include "platform/suite/counterparties/nadawca.h"

#include <cctype>

#include "data/tables.h"
#include "platform/db/dblib.h"
#include "platform/rt/text.h"
#include "platform/suite/counterparties/banks.h"
#include "platform/suite/counterparties/kontrah.h"
#include "platform/suite/tables/area_use.h"

namespace suite {

namespace {

// One row's trimmed texts and accounts. A default Wiersz has every field empty and no accounts,
// and stands for a missing table or row.
struct Wiersz {
  std::string nazwa, ulica, nr_d, nr_m, kod, miasto, nip;
  std::vector<BankAccount> konta;
};

// A field the table does not have reads as empty text, so PRZEDS and ZAKLAD rows are read through
// the same names even where a column is absent.
std::string pole(db::WorkArea& a, const char* f) {
  return a.field_index(f) >= 0 ? rt::ALLTRIM(a.text(f)) : std::string();
}

// The row of `alias` under `order` at `key`; empty when the table or the row is missing.
Wiersz wiersz(const char* alias, std::string dir, int order, const std::string& key) {
  Wiersz w;
  AreaUse a(alias, std::move(dir));
  // The chain stops at the first step that fails (order, seek, or landing past the last row) and
  // returns the empty Wiersz.
  if (!a.ok() || !a->set_order(order) || !a->seek(rt::Value(key)) || a->eof()) return w;
  w = {pole(a.area(), "nazwa"), pole(a.area(), "ulica"),  pole(a.area(), "nr_d"),
       pole(a.area(), "nr_m"),  pole(a.area(), "kod"),    pole(a.area(), "miasto"),
       pole(a.area(), "nip"),   accounts_of_row(a.area())};
  return w;
}

}  // namespace

std::string kod_pocztowy(std::string_view kod) {
  const std::string k = rt::ALLTRIM(kod);
  // Only exactly five digits get a hyphen: "00950" becomes "00-950", while "00-950" (six
  // characters) or "1234" come back just trimmed.
  if (k.size() != 5) return k;
  for (char c : k)
    if (!std::isdigit(static_cast<unsigned char>(c))) return k;
  return k.substr(0, 2) + "-" + k.substr(2);
}

std::string kod_i_miasto(std::string_view kod, std::string_view miasto) {
  // The outer trim drops the joining blank when a part is empty: kod "" with miasto "Warszawa"
  // gives "Warszawa".
  return rt::ALLTRIM(kod_pocztowy(kod) + " " + rt::ALLTRIM(miasto));
}

std::string ulica_z_numerem(std::string_view ulica, std::string_view nr_d, std::string_view nr_m) {
  std::string numer = rt::ALLTRIM(nr_d);
  const std::string m = rt::ALLTRIM(nr_m);
  // nr_d "34" with nr_m "5" gives "34/5"; an empty nr_d with nr_m "5" gives "/5".
  if (!m.empty()) numer += "/" + m;
  return rt::ALLTRIM(rt::ALLTRIM(ulica) + " " + numer);
}

std::string Nadawca::nazwa_z_zakladem() const {
  if (zaklad.empty() || zaklad == nazwa) return nazwa;
  if (nazwa.empty()) return zaklad;
  return nazwa + ", " + zaklad;
}

Nadawca nadawca() {
  // ZAKLAD's key is the enterprise code followed by the branch code; PRZEDS is looked up in the
  // installation directory and ZAKLAD with an empty directory.
  const Wiersz p = wiersz("PRZEDS", db::install_dir() + "/", data::kPrzedsByCode, cur_przeds());
  const Wiersz z = wiersz("ZAKLAD", {}, data::kZakladByCode, cur_przeds() + cur_zaklad());
  // An enterprise without a street stands at its branch's address, numbers and all.
  const Wiersz& adres = p.ulica.empty() && p.miasto.empty() ? z : p;
  Nadawca n;
  // An empty enterprise name falls back to the branch's name, so nazwa_z_zakladem then shows it
  // once.
  n.nazwa = p.nazwa.empty() ? z.nazwa : p.nazwa;
  n.zaklad = z.nazwa;
  n.ulica = ulica_z_numerem(adres.ulica, adres.nr_d, adres.nr_m);
  n.kod_miasto = kod_i_miasto(adres.kod, adres.miasto);
  n.nip = DAJ_NIP(p.nip.empty() ? z.nip : p.nip);
  // Accounts take the opposite priority to the address: the branch's first, else the enterprise's.
  // Only the first account is used; with none, bank and konto stay empty.
  const std::vector<BankAccount>& konta = z.konta.empty() ? p.konta : z.konta;
  if (!konta.empty()) {
    n.bank = konta.front().bank;
    n.konto = konta.front().konto;
  }
  return n;
}

}  // namespace suite
