// notes/zapis.cpp: storing and posting an interest note.
// Reads DELMOTA, DOKUMENT (and PLATNOSC, computing the note again); writes DELMOTA (the new note
// entry with its memo through the suite's writer, the note marks of the charged entries),
// DOKUMENT.nr_dow_os, the ledger journal (through the suite posting of interest documents and
// notes). Locks: every charged entry's semaphore from the re-reading of its note marks until the
// marks are written (no lock while the user answers); the type's DOKUMENT row from the
// number's check until the entry is appended and the last number raised (the writer's own
// locks inside it); an immediate record lock for each entry's two marks.
// Rule: once the entry is written the note stands; what could not be done after it is
// reported in one message, never undone and never hidden. A document is never charged beside
// a note it names without the user's yes.
#include "notes/zapis.h"

#include <algorithm>
#include <map>
#include <optional>
#include <set>

#include "data/tables.h"
#include "notes/memo.h"
#include "notes/oblicz.h"
#include "platform/db/dblib.h"
#include "platform/db/keep_place.h"
#include "platform/db/lockguard.h"
#include "platform/db/unit.h"
#include "platform/rt/text.h"
#include "platform/rt/vars.h"
#include "platform/suite/dictionaries/waluty.h"
#include "platform/suite/documents/szablon.h"
#include "platform/suite/entries/delmota.h"
#include "platform/suite/interest/odsetki_dok.h"
#include "platform/suite/tables/area_use.h"
#include "platform/ui/messages.h"

namespace notes {

namespace {

std::string symbol3(std::string_view s) {
  return suite::fit(s, 3);
}

std::string klucz2(std::string_view kontr, std::string_view kier, std::string_view sym,
                   std::string_view nr, std::string_view wal) {
  return suite::cur_przeds() + suite::cur_zaklad() + suite::fit(kontr, 6) + suite::fit(kier, 1) +
         symbol3(sym) + suite::fit(nr, 50) + suite::fit(wal, 3);
}

std::string klucz1(std::string_view kier, std::string_view sym, std::string_view nr,
                   std::string_view kontr) {
  return suite::cur_przeds() + suite::cur_zaklad() + suite::fit(kier, 1) + symbol3(sym) +
         suite::fit(nr, 50) + suite::fit(kontr, 6);
}

std::string element_symbol(const std::string& e) {
  return e.size() > 1 ? e.substr(1, 3) : "";
}
std::string element_numer(const std::string& e) {
  return e.size() > 5 ? e.substr(5, 50) : "";
}

std::string opis_elementu(const std::string& e) {
  return element_symbol(e) + " " + rt::ALLTRIM(element_numer(e));
}

bool obciazony(const Nota& n, size_t i) {
  return i < n.odsetki.size() && !n.odsetki[i].is_zero();
}

// Stands on the charged entry of element i; false when it is gone.
bool znajdz(db::WorkArea& d, const Nota& n, size_t i) {
  const std::string& e = n.noty[i];
  return d.seek(rt::Value(
             klucz2(n.nr_kont, n.oper_kier, element_symbol(e), element_numer(e), n.waluta))) &&
         !d.eof();
}

// The note an entry names now ("No 1"), empty when it names none.
std::string nota_dokumentu(db::WorkArea& d) {
  const std::string dok = rt::ALLTRIM(d.get("dok_noty").text());
  const std::string nr = rt::ALLTRIM(d.get("nr_noty").text());
  return dok.empty() || nr.empty() ? std::string() : dok + " " + nr;
}

// What the user answered for charged documents that carry a note: the note each may be
// charged again beside, and those left out.
struct Decyzje {
  std::map<size_t, std::string> przyjete;
  std::set<size_t> pominiete;
  bool przyjeta(size_t i, const std::string& nota) const {
    auto it = przyjete.find(i);
    return it != przyjete.end() && it->second == nota;
  }
};

// The marking question of the register, asked again for each charged document that names a
// note it was not agreed to beside: the register asked it when the document was marked, but
// another workstation may have issued a note for it since. No leaves the document out.
void zapytaj_o_noty(db::WorkArea& d, const Nota& n, Decyzje& dec) {
  for (size_t i = 0; i < n.noty.size(); ++i) {
    if (!obciazony(n, i) || dec.pominiete.count(i) != 0 || !znajdz(d, n, i)) continue;
    const std::string nota = nota_dokumentu(d);
    if (nota.empty() || dec.przyjeta(i, nota)) continue;
    if (ui::DECYZJA(false, "Czy zaznaczyc` dokument ?", 0, 0,
                    {"Dokument " + opis_elementu(n.noty[i]),
                     "Dla wybranego dok. byl`a jux` sporza`dzona nota odsetkowa",
                     "o numerze " + rt::ALLTRIM(d.get("nr_noty").text()) + " !"}))
      dec.przyjete[i] = nota;
    else
      dec.pominiete.insert(i);
  }
}

// The semaphores of the charged entries, held from the re-reading of their note marks to the
// writing of the note's own: another workstation's note marks them only under them. One held
// elsewhere is left out of the set (its entry stays unmarked, as before).
std::vector<db::SemaphoreGuard> wstrzymaj(db::WorkArea& d, const Nota& n) {
  std::vector<db::SemaphoreGuard> out;
  for (size_t i = 0; i < n.noty.size(); ++i) {
    if (!obciazony(n, i) || !znajdz(d, n, i)) continue;
    db::SemaphoreGuard sem(d, d.recno(), false);
    if (sem) out.push_back(std::move(sem));
  }
  return out;
}

// True when no held entry names a note the user was not asked about: read again now, under
// the semaphores and inside the unit.
bool bez_nowych_not(db::WorkArea& d, const Nota& n, const Decyzje& dec,
                    const std::vector<db::SemaphoreGuard>& held) {
  for (size_t i = 0; i < n.noty.size(); ++i) {
    if (!obciazony(n, i) || !znajdz(d, n, i)) continue;
    const uint32_t rec = d.recno();
    if (std::none_of(held.begin(), held.end(), [&](const auto& s) { return s.recno() == rec; }))
      continue;
    d.go_to(rec);
    const std::string nota = nota_dokumentu(d);
    if (!nota.empty() && !dec.przyjeta(i, nota)) return false;
  }
  return true;
}

// The memo without the lines of one element: its calculation line (which begins with the
// element) and its parts line (which begins with its symbol and number).
std::string bez_linii(std::string_view memo, std::string_view element) {
  const std::string czastki =
      element_symbol(std::string(element)) + element_numer(std::string(element));
  std::string out;
  size_t start = 0;
  while (start < memo.size()) {
    const size_t end = memo.find("\r\n", start);
    const size_t next = end == std::string_view::npos ? memo.size() : end + 2;
    const std::string_view linia = memo.substr(start, next - start);
    const bool obliczen = linia.find(kSep) != std::string_view::npos;
    if (linia.substr(0, element.size()) != element &&
        (obliczen || czastki.size() != 53 || linia.substr(0, 53) != czastki))
      out += linia;
    start = next;
  }
  return out;
}

// Marks one charged entry; false when its semaphore or lock is held elsewhere.
bool oznacz(db::WorkArea& d, const Nota& n, const std::string& numer_noty, const std::string& sym,
            const std::string& nr) {
  if (!d.seek(rt::Value(klucz2(n.nr_kont, n.oper_kier, sym, nr, n.waluta))) || d.eof())
    return true;  // deleted meanwhile: nothing to mark
  db::SemaphoreGuard sem(d, d.recno(), false);
  if (!sem) return false;
  db::RecordLock lock(d, d.recno(), 0);
  if (!lock) return false;
  if (d.deleted()) return true;  // deleted before the lock: nothing to mark
  d.put("dok_noty", rt::Value(symbol3(n.symbol)));
  d.put("nr_noty", rt::Value(suite::fit(numer_noty, 50)));
  lock.release();
  return true;
}

// How many running numbers a note tries after the type's last before it gives up.
constexpr long kProbyNumeru = 1000;

// The note's number text for the running number `nr` by the type's template; the bare
// number when the template has no running number.
std::optional<std::string> numer_noty(const Nota& n, long nr) {
  if (!suite::szablon_numerowany(n.szablon)) return std::to_string(nr);
  return suite::szablon_tekst(n.szablon, nr, n.d_zapl);
}

// The user accepted the number the dialog proposed, text and all.
bool numer_zaproponowany(const Nota& n) {
  if (n.zaproponowany == 0 || n.nr_dowodu != n.zaproponowany) return false;
  auto t = numer_noty(n, n.zaproponowany);
  return t && rt::ALLTRIM(*t) == rt::ALLTRIM(n.text_dowodu);
}

// A note of that number stands in DELMOTA already: of the counterparty in the note's currency,
// or under the writer's key, which has no currency (it would be rewritten in place).
bool nota_istnieje(db::WorkArea& d, const Nota& n, const std::string& tekst) {
  db::KeepPlace miejsce(d);
  d.set_order(data::kDelmotaByCounterpartyDocument);
  if (d.seek(rt::Value(klucz2(n.nr_kont, n.oper_kier, n.symbol, tekst, n.waluta))) && !d.eof())
    return true;
  d.set_order(data::kDelmotaByDocument);
  return d.seek(rt::Value(klucz1(n.oper_kier, n.symbol, tekst, n.nr_kont))) && !d.eof();
}

// The note computed again from what it was computed from, without the documents the user left
// out: true when it is the note that was shown. A note without its basis is taken as it is.
bool jak_wyliczona(const Nota& m, const Decyzje& dec) {
  if (!m.podstawa) return true;
  rt::Array noty;
  for (const std::string& e : m.noty) noty.push_back(rt::Value(e));
  DaneNoty dane{m.nr_kont,
                m.oper_kier,
                m.waluta,
                m.d_zapl,
                m.podstawa->rodzaj,
                m.podstawa->zaokraglenie,
                &noty,
                &m.podstawa->wart_noty,
                &m.podstawa->wart_zaplat};
  dane.cicho = true;
  const PrzebiegNoty p = oblicz_note(dane);
  Nota r = m;
  r.odsetki = p.odsetki;
  r.memo = p.memo;
  r.wartosc = p.wartosc;
  r.ile_dok = p.ile_dok;
  r = bez_dokumentow(r, std::vector<size_t>(dec.pominiete.begin(), dec.pominiete.end()));
  return r.odsetki == m.odsetki && r.memo == m.memo && r.wartosc == m.wartosc &&
         r.ile_dok == m.ile_dok;
}

}  // namespace

bool Spr_note(std::string_view nr_kont, std::string_view oper_kier, std::string_view dokument,
              std::string_view text_dowodu, std::string_view wal_noty) {
  suite::AreaUse delm("DELMOTA");
  if (!delm.ok()) return true;
  db::WorkArea& d = delm.area();
  d.set_order(data::kDelmotaByCounterpartyDocument);
  if (d.seek(rt::Value(klucz2(nr_kont, oper_kier, dokument, text_dowodu, wal_noty))) && !d.eof()) {
    ui::KOM3("Nota odsetkowa " + std::string(dokument) + " o nr " + std::string(text_dowodu) +
                 " jux` istnieje !",
             0, 0, 3);
    return false;
  }
  return true;
}

Nota bez_dokumentow(const Nota& n, const std::vector<size_t>& pominiete) {
  Nota m = n;
  for (size_t i : pominiete) {
    if (!obciazony(m, i)) continue;
    m.wartosc -= m.odsetki[i];
    m.odsetki[i] = rt::Decimal();
    --m.ile_dok;
    m.memo = bez_linii(m.memo, m.noty[i]);
  }
  return m;
}

namespace {

// The note's number, the entry and the marks, under the type's row lock and the charged
// entries' semaphores. Nothing written and nullopt when a held entry names a note the user was
// not asked about (it came in since the answers); refused otherwise as zapisz_note says.
std::optional<ZapisNoty> zapisz_wstrzymana(db::WorkArea& d, db::WorkArea& t, const Nota& n,
                                           const Decyzje& dec,
                                           const std::vector<db::SemaphoreGuard>& semafory,
                                           const std::vector<size_t>& pominiete,
                                           const std::function<void(const ZapisNoty&)>& w_zmianie) {
  ZapisNoty z;
  z.pominiete = pominiete;
  // The type's row is held from the number's check until the note's entry is appended and
  // the last number raised: of two workstations issuing notes of one type, the second sees
  // the first one's number.
  t.set_order(data::kDokumentBySymbol);
  db::RecordLock typ;
  long ostatni = 0;
  if (t.seek(rt::Value(suite::cur_przeds() + suite::cur_zaklad() + symbol3(n.symbol))) &&
      !t.eof()) {
    typ = db::RecordLock(t, t.recno());
    if (!typ) {
      ui::KOM3("Typ dokumentu " + symbol3(n.symbol) +
                   "jest zablokowany przez innego ux`ytkownika w sieci !",
               0, 0, 3);
      return z;
    }
    ostatni = static_cast<long>(t.get("nr_dow_os").num().to_int64());
  }
  z.nr_dowodu = n.nr_dowodu;
  z.text_dowodu = n.text_dowodu;
  // The number the dialog proposed, taken meanwhile by another workstation's note, gives way
  // to the next after the type's last; a number the user typed is confirmed as it is.
  if (numer_zaproponowany(n) && n.nr_dowodu <= ostatni) {
    for (long nr = ostatni + 1; nr < ostatni + 1 + kProbyNumeru; ++nr) {
      auto tekst = numer_noty(n, nr);
      if (!tekst) break;
      z.nr_dowodu = nr;
      z.text_dowodu = *tekst;
      if (!nota_istnieje(d, n, *tekst)) break;
    }
  }
  if (nota_istnieje(d, n, z.text_dowodu)) {
    typ.release();
    ui::KOM3("Nota odsetkowa " + n.symbol + " o nr " + z.text_dowodu + " jux` istnieje !", 0, 0, 3);
    return z;
  }
  suite::DelmArgs a;
  a.oper_kier = n.oper_kier;
  a.dokument = symbol3(n.symbol);
  a.nr_dowodu = z.text_dowodu;
  a.kontrahent = n.nr_kont;
  a.waluta = n.waluta;
  if (suite::is_home_currency(n.waluta))
    a.wartosc_pln = n.wartosc;
  else
    a.wartosc_wal = n.wartosc;
  a.forma_plat = n.forma_plat;
  a.data_dok = n.d_zapl;
  a.data_plat = n.data_plat;
  a.data_wpl = n.d_zapl;
  a.uwagi = "Na podst. " + std::to_string(n.ile_dok) + " dok.";
  // The note's entry, its text, the type's number and the marks are one unit against a kill;
  // a mark refused by another workstation's lock is still reported, not undone.
  db::Unit unit(db::PRZEDS_PATH());
  // The unit has settled what dead programs left: the note is computed again from the rows
  // as they stand now, and stored only when it is the note the user was shown.
  if (!jak_wyliczona(n, dec)) {
    typ.release();
    ui::KOM3_after_unit({"Dane dokumento`w zmienil`y sie` od wyliczenia noty -",
                         "nota nie zostal`a zapisana. Wylicz ja` ponownie."});
    return z;
  }
  d.set_order(data::kDelmotaByCounterpartyDocument);
  if (!bez_nowych_not(d, n, dec, semafory)) return std::nullopt;
  // The calculation goes in with the entry, in its one locked write: a note never stands
  // without the lines it was computed from.
  a.opis = n.memo;
  if (!suite::ZAPIS_DELM(a)) {
    std::vector<std::string> linie{"Nie zapisano noty odsetkowej " + n.symbol + " " +
                                   z.text_dowodu + " !"};
    for (std::string& l : suite::powod_odmowy_delm()) linie.push_back(std::move(l));
    ui::KOM3_after_unit(linie);
    return z;
  }
  z.recno = d.recno();
  z.zapisana = true;
  if (typ && z.nr_dowodu > ostatni)
    t.put("nr_dow_os", rt::Value(static_cast<long long>(z.nr_dowodu)));
  typ.release();

  d.set_order(data::kDelmotaByCounterpartyDocument);
  for (size_t i = 0; i < n.noty.size(); ++i) {
    if (!obciazony(n, i)) continue;
    const std::string sym = element_symbol(n.noty[i]), nr = element_numer(n.noty[i]);
    if (!oznacz(d, n, z.text_dowodu, sym, nr))
      z.nieoznaczone.push_back(sym + " " + rt::ALLTRIM(nr));
  }
  if (w_zmianie) w_zmianie(z);
  unit.complete();
  return z;
}

}  // namespace

ZapisNoty zapisz_note(const Nota& n, const std::function<void(const ZapisNoty&)>& w_zmianie) {
  ZapisNoty z;
  if (!Spr_note(n.nr_kont, n.oper_kier, n.symbol, n.text_dowodu, n.waluta)) return z;
  suite::AreaUse delm("DELMOTA");
  suite::AreaUse dok("DOKUMENT");
  if (!delm.ok() || !dok.ok()) {
    ui::KOM3("Nie mox`na otworzyc` tabel rozrachunko`w !");
    return z;
  }
  delm.see_all();
  db::WorkArea& d = delm.area();
  Decyzje dec;
  for (;;) {
    d.set_order(data::kDelmotaByCounterpartyDocument);
    zapytaj_o_noty(d, n, dec);
    const std::vector<size_t> pominiete(dec.pominiete.begin(), dec.pominiete.end());
    const Nota m = bez_dokumentow(n, pominiete);
    if (!pominiete.empty() && m.ile_dok == 0) {
      z.pominiete = pominiete;
      ui::KOM3(komunikat_pominietych(z, n), 0, 0, 3);
      return z;
    }
    const std::vector<db::SemaphoreGuard> semafory = wstrzymaj(d, m);
    std::optional<ZapisNoty> wynik =
        zapisz_wstrzymana(d, dok.area(), m, dec, semafory, pominiete, w_zmianie);
    if (!wynik) continue;
    if (wynik->zapisana) {
      d.go_to(wynik->recno);
      delm.keep_row();
    }
    return *wynik;
  }
}

std::vector<std::string> komunikat_pominietych(const ZapisNoty& z, const Nota& n) {
  std::vector<std::string> out;
  if (z.pominiete.empty()) return out;
  std::string lista;
  for (size_t i : z.pominiete)
    if (i < n.noty.size()) lista += (lista.empty() ? "" : ", ") + opis_elementu(n.noty[i]);
  if (z.zapisana) {
    out.push_back("Nota " + n.symbol + " " + rt::ALLTRIM(z.text_dowodu) +
                  " zostal`a zapisana bez dokumento`w");
    out.push_back(lista);
    out.push_back("obje`tych jux` inna` nota` odsetkowa` !");
  } else {
    out.push_back("Dokumenty " + lista);
    out.push_back("sa` obje`te jux` inna` nota` odsetkowa`.");
    out.push_back("Nota odsetkowa nie zostal`a zapisana !");
  }
  return out;
}

std::vector<std::string> komunikat_zapisu(const ZapisNoty& z, const Nota& n) {
  std::vector<std::string> out;
  if (!z.zapisana) return out;
  if (rt::ALLTRIM(z.text_dowodu) != rt::ALLTRIM(n.text_dowodu)) {
    out.push_back("Numer " + rt::ALLTRIM(n.text_dowodu) + " zostal` zaje`ty na innym stanowisku.");
    out.push_back("Nota " + n.symbol + " zostal`a zapisana pod numerem " +
                  rt::ALLTRIM(z.text_dowodu) + ".");
  }
  if (!z.nieoznaczone.empty()) {
    out.push_back("Nota " + n.symbol + " " + rt::ALLTRIM(z.text_dowodu) +
                  " zostal`a zapisana, ale dokumenty");
    std::string lista;
    for (const auto& s : z.nieoznaczone) lista += (lista.empty() ? "" : ", ") + s;
    out.push_back(lista);
    out.push_back("sa` zaje`te przez innego ux`ytkownika i nie zostal`y oznaczone !");
  }
  for (std::string& linia : komunikat_pominietych(z, n)) out.push_back(std::move(linia));
  return out;
}

suite::PlanFkOdsetek ksiegowac_note(const Nota& n) {
  return suite::plan_fk_odsetek("Czy przesl`ac` note` odsetkowa` do FK ?", n.waluta, n.d_zapl,
                                n.oper_kier);
}

bool ksieguj_note(const Nota& n, const rt::Decimal& kurs) {
  return suite::ksieguj_odsetki_fk(
      "Nota odsetkowa " + n.symbol + " " + rt::ALLTRIM(n.text_dowodu) + " zostal`a zapisana",
      n.oper_kier, n.nr_kont, symbol3(n.symbol), n.text_dowodu, n.d_zapl, n.waluta, n.wartosc,
      kurs);
}

}  // namespace notes
