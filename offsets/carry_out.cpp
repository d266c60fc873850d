// offsets/carry_out.cpp: writes one offset: the two offset entries, one payment row per
// chosen document, the lowered outstanding amounts and the posting as one unit; prints it.
// Reads DOKUMENT, WALUTY and FK_DZIEN (the rates the documents are in the ledger at); reads and
// writes DELMOTA and PLATNOSC (open in the caller's set); posts through the registry's DO_EFKI.
// Locks: first the numbering of the offset symbol (the record lock of its document type row,
// the DOKUMENT table lock when the symbol has no row), held until the offset's rows are
// written; then every chosen entry's semaphore and record lock, receivables first, in list
// order, before anything is written; the appended rows stay locked by their append; all of
// them are given back on every way out by the objects below.
// Rule: the number is free under the numbering lock and the entries are as they were marked
// under theirs; the amount is spread on paper first; the offset is written whole (both sides
// spread to the last grosz, every row appended) or not at all.
#include <algorithm>
#include <map>
#include <optional>
#include <span>
#include <vector>

#include "data/tables.h"
#include "offsets/kompensata.h"
#include "platform/db/dblib.h"
#include "platform/db/lockguard.h"
#include "platform/db/unit.h"
#include "platform/rt/text.h"
#include "platform/rt/vars.h"
#include "platform/suite/dictionaries/waluty.h"
#include "platform/suite/entries/delmota.h"
#include "platform/suite/postings/roznice_fk.h"
#include "platform/suite/registry/procedures.h"
#include "platform/suite/tables/area_use.h"
#include "platform/ui/messages.h"

namespace offsets {

namespace {

using suite::field_width;
using suite::fit;

// One chosen document found again, with its amount as read under the lock.
struct Znaleziony {
  size_t indeks;  // in the side's list
  uint32_t recno;
  rt::Decimal do_zaplaty;
  rt::Decimal udzial;  // the amount offset on it
  // Of a currency offset posted: the rate row the document is in the ledger at (empty when it
  // has none), and the exchange difference its share realises.
  std::string id_kursu;
  rt::Decimal roznica;
};

std::string klucz(db::WorkArea& a, const std::string& kontr, const std::string& kier, const Dok& d,
                  const std::string& waluta) {
  return suite::cur_przeds() + suite::cur_zaklad() + fit(kontr, field_width(a, "kontrahent")) +
         fit(kier, 1) + fit(d.symbol, field_width(a, "dokument")) +
         fit(d.numer, field_width(a, "nr_dowodu")) + fit(waluta, field_width(a, "waluta"));
}

// The entry of an element: the first row with its key whose document date is the element's
// and that no earlier element took (two equal entries marked together are two documents).
std::optional<uint32_t> znajdz_wpis(db::WorkArea& a, const std::string& kontr,
                                    const std::string& kier, const Dok& d,
                                    const std::string& waluta,
                                    const std::vector<uint32_t>& zajete) {
  a.set_order(data::kDelmotaByCounterpartyDocument);
  const std::string k = klucz(a, kontr, kier, d, waluta);
  if (!a.seek(rt::Value(k))) return std::nullopt;
  for (; !a.eof(); a.skip()) {
    if (rt::LEFT(a.key_value().text(), static_cast<int>(k.size())) != k) break;
    if (a.get("data_dok").date() != d.data) continue;
    if (std::find(zajete.begin(), zajete.end(), a.recno()) == zajete.end()) return a.recno();
  }
  return std::nullopt;
}

// What the offset holds until it ends: the semaphores and record locks of the chosen
// entries and the locks of the rows it appended.
struct Blokady {
  db::WorkArea& delm;
  db::WorkArea& plat;
  std::vector<db::SemaphoreGuard> semafory;
  std::vector<db::RecordLock> wpisy;
  std::vector<uint32_t> nowe_delm, nowe_plat;
  ~Blokady() {
    for (uint32_t r : nowe_plat) plat.unlock_record(r);
    for (uint32_t r : nowe_delm) delm.unlock_record(r);
  }
};

// The consumption order over anything that leads to an element (by amount at marking time;
// from the first amount not below 0 on, by document date). Stable, so ties keep list order.
template <class T, class F>
void porzadek(std::vector<T>& v, F dok) {
  std::stable_sort(v.begin(), v.end(),
                   [&](const T& a, const T& b) { return dok(a).kwota < dok(b).kwota; });
  auto pierwszy =
      std::find_if(v.begin(), v.end(), [&](const T& e) { return dok(e).kwota >= rt::Decimal(0); });
  std::stable_sort(pierwszy, v.end(),
                   [&](const T& a, const T& b) { return dok(a).data < dok(b).data; });
}

// Spreads `kwota` over the found documents in consumption order; answers the rest.
rt::Decimal rozloz(rt::Decimal reszta, std::vector<Znaleziony>& z) {
  for (auto& e : z) {
    const rt::Decimal d = e.do_zaplaty;
    if (reszta - d >= rt::Decimal(0)) {
      reszta = reszta - d;
      e.udzial = d;
    } else if (reszta > rt::Decimal(0)) {
      e.udzial = reszta;
      reszta = rt::Decimal(0);
    } else {
      e.udzial = rt::Decimal(0);
    }
  }
  return reszta;
}

std::string nazwa(const Dok& d) {
  return rt::TRIM(d.symbol) + " " + rt::ALLTRIM(d.numer);
}

std::vector<std::string> zajety(const Dok& d) {
  return {"Dokument " + nazwa(d) + " jest ux`ywany na innym stanowisku.",
          "Kompensata nie zostal`a zapisana."};
}

WynikKompensaty zmieniony(const Dok& d, const std::string& co) {
  return {Wynik::Zmienione,
          {"Dokument " + nazwa(d) + " " + co + " od chwili zaznaczenia.",
           "Kompensata nie zostal`a zapisana. Zaznacz dokumenty ponownie."}};
}

// The chosen entry, read again under its locks, is the row the list showed: not deleted,
// the same document of the same counterparty, and the same amount outstanding.
std::optional<WynikKompensaty> inny_niz_zaznaczony(db::WorkArea& a, uint32_t recno,
                                                   const std::string& kontr,
                                                   const std::string& kier, const Dok& d,
                                                   const std::string& waluta) {
  a.go_to(recno);
  auto tekst = [&](const char* f) { return a.get(f).text(); };
  if (a.deleted() || tekst("kontrahent") != fit(kontr, field_width(a, "kontrahent")) ||
      tekst("oper_kier") != fit(kier, 1) ||
      tekst("dokument") != fit(d.symbol, field_width(a, "dokument")) ||
      tekst("nr_dowodu") != fit(d.numer, field_width(a, "nr_dowodu")) ||
      tekst("waluta") != fit(waluta, field_width(a, "waluta")) ||
      a.get("data_dok").date() != d.data)
    return zmieniony(d, "zostal` usunie`ty lub zmieniony");
  if (a.get("do_zaplaty").num() != d.kwota) return zmieniony(d, "zostal` zapl`acony lub zmieniony");
  return std::nullopt;
}

// The numbering of offsets of one symbol, held while the number is confirmed or chosen and
// the offset's rows are appended: two workstations never write one number twice.
class Numeracja {
 public:
  // Another offset holds it only while it writes its rows: a few seconds are worth waiting.
  static constexpr int kCzekaj = 5000;
  Numeracja(db::WorkArea& dok, const std::string& symbol) {
    dok.set_order(data::kDokumentByDirectionSymbol);
    if (dok.seek(rt::Value(suite::cur_przeds() + suite::cur_zaklad() + "i" +
                           fit(symbol, field_width(dok, "dokument")))) &&
        !dok.eof())
      wiersz_ = db::RecordLock(dok, dok.recno(), kCzekaj);
    else
      tabela_ = db::TableLock(dok, kCzekaj);
  }
  bool held() const { return wiersz_.held() || tabela_.held(); }
  void release() {
    wiersz_.release();
    tabela_.release();
  }

 private:
  db::RecordLock wiersz_;
  db::TableLock tabela_;
};

bool ksiegowac() {
  return rt::var_true("p_fk") && (rt::var_int("dm_fk") < 3 || rt::var_true("dm_dodfk"));
}

// The rate row a document is in the ledger at, which its exchange difference takes: that of
// its own posting, else the one its differences were settled at before, else the average of
// the last day before its sale or purchase day (its date when it has none), as a payment's
// difference is proposed. `delm` stands on the document's entry. Empty when there is none.
struct KursDokumentu {
  std::string id;
  rt::Decimal kurs;
};
std::optional<KursDokumentu> kurs_dokumentu(db::WorkArea& delm) {
  std::string id = suite::kurs_ksiegowania_dokumentu(delm);
  if (id.empty()) id = rt::TRIM(delm.get("id_kurs").text());
  suite::AreaUse w("WALUTY");
  if (!w.ok()) return std::nullopt;
  w.see_all();
  if (id.empty()) {
    const rt::Date sp = delm.get("data_sp").date();
    w->set_order(data::kWalutyByKindDate);
    const rt::Value znaleziony = suite::kurs_przed_dniem(
        w.area(), delm.get("waluta").text(), sp.empty() ? delm.get("data_dok").date() : sp);
    if (znaleziony.is_char()) id = rt::TRIM(znaleziony.text());
  }
  if (id.empty()) return std::nullopt;
  w->set_order(data::kWalutyByRateId);
  if (!w->seek(rt::Value(fit(id, field_width(w.area(), "id_kurs")))) || w->eof())
    return std::nullopt;
  const rt::Decimal kurs = w->get("kurs_sred").num();
  if (kurs.sign() <= 0) return std::nullopt;
  return KursDokumentu{id, kurs};
}

// What became of the posting.
enum class Ksiegowanie {
  Zrobiona,  // posted, or nothing to post
  BezKursu,  // no PLN value: the offset is written unposted, and told so
  Odmowa,    // the journal refused it (it told why): the offset is not written
};

// One side of an offset: its list, counterparty and direction, and its documents found again.
struct Strona {
  Lista* lista;
  const std::string* kontr;
  const char* kier;
  std::vector<Znaleziony> z;
};

// One side of the offset as the ledger receives it: under its own counterparty, its PLN value
// a receipt from it (receivables) or a payout to it (payables).
struct PostingStrony {
  std::string kontr;
  std::string kier;
  rt::Decimal pln;
};

// What the offset posts: its sides, its documents' exchange differences, and the documents
// whose difference has no rate of theirs to be settled at.
struct Ksiegowania {
  std::vector<PostingStrony> strony;
  std::vector<std::pair<suite::WpisRoznicy, Znaleziony>> roznice;
  std::vector<std::string> bez_kursu;
};

// The posting on paper, from the spread sides. Each side under its own counterparty; a currency
// offset at the rate `kurs` it was posted at (0: none, the sides at their amount), both sides at
// the offset's amount converted once, so that they are posted equal; and the exchange difference
// of each document settled as a payment's is: its share at its own rate against the share at
// the offset's, so that a document the offset settles in full nets to 0.00 in the ledger. The
// shares converted one by one may add up to a grosz or two off the side: that rest goes to the
// difference of the side's last document that has a rate, so that the side nets to 0.00 too.
// Its rate rows are kept on the found documents for their rows.
Ksiegowania na_papierze(db::WorkArea& delm, const Kompensata& k, std::span<Strona> strony,
                        rt::Decimal kurs) {
  Ksiegowania out;
  for (Strona& s : strony) {
    const bool naleznosci = std::string(s.kier) == "s";
    rt::Decimal pln = k.kwota;
    if (kurs.sign() > 0) {
      pln = (k.kwota * kurs).round(2);
      rt::Decimal udzialy = 0;
      Znaleziony* ostatni = nullptr;
      for (auto& e : s.z) {
        udzialy += (e.udzial * kurs).round(2);
        delm.go_to(e.recno);
        const std::optional<KursDokumentu> kd = kurs_dokumentu(delm);
        delm.go_to(e.recno);
        if (!kd) {
          if (!e.udzial.is_zero()) out.bez_kursu.push_back(nazwa((*s.lista)[e.indeks]));
          continue;
        }
        e.id_kursu = kd->id;
        e.roznica = suite::roznica_kursowa(naleznosci, e.udzial, kd->kurs, kurs,
                                           delm.get("wartosc").num() - e.do_zaplaty);
        if (!e.udzial.is_zero()) ostatni = &e;
      }
      // The side's PLN settles its documents by this much more than their shares do: a gain on
      // receivables, a loss on payables.
      const rt::Decimal reszta = pln - udzialy;
      if (ostatni) ostatni->roznica += naleznosci ? reszta : -reszta;
      for (auto& e : s.z) {
        if (e.id_kursu.empty() || e.roznica.is_zero()) continue;
        delm.go_to(e.recno);
        out.roznice.push_back(
            {{delm.get("kontrahent").text(), delm.get("dokument").text(),
              delm.get("nr_dowodu").text(), delm.get("data_dok").date(), delm.get("waluta").text()},
             e});
      }
    }
    out.strony.push_back({*s.kontr, s.kier, pln});
  }
  return out;
}

// The sides' postings, then the documents' exchange differences, each naming the offset's payment
// row of its document (`wiersze`: the row of each entry's DELMOTA record), as a payment's does.
Ksiegowanie ksieguj(const Kompensata& k, const Ksiegowania& ks,
                    const std::map<uint32_t, uint32_t>& wiersze) {
  auto var = [](const char* n) {
    const rt::Value* v = rt::find_var(n);
    return v ? *v : rt::Value();
  };
  for (const PostingStrony& s : ks.strony) {
    rt::PrivateFrame f;
    f.declare("_wartosc", s.pln);
    f.declare("_wart_wpl", s.kier == "s" ? s.pln : rt::Decimal(0));
    f.declare("_wart_wyp", s.kier == "z" ? s.pln : rt::Decimal(0));
    for (const char* n : {"_vat_wart", "_vat_wyp", "_vat_wpl"}) f.declare(n, rt::Decimal(0));
    if (!suite::proc::DO_EFKI("", "r", s.kontr, k.nrkomp1, k.komp1, k.data_komp, k.komp1, k.nrkomp1,
                              k.data_komp, var("dm_na_delm"), var("dm_fk"), var("dm_dodfk"), {}, {},
                              s.kier, {}, {}, {}, k.waluta, k.kwota))
      return Ksiegowanie::Odmowa;
  }
  for (const auto& [wpis, e] : ks.roznice) {
    const auto wiersz = wiersze.find(e.recno);
    if (!suite::ZAKSIEGUJ_ROZNICE_FK(wpis, k.data_komp, e.udzial, e.roznica,
                                     wiersz == wiersze.end() ? 0 : wiersz->second))
      return Ksiegowanie::Odmowa;
  }
  return Ksiegowanie::Zrobiona;
}

}  // namespace

Lista kmp_asort(Lista l) {
  porzadek(l, [](const Dok& d) -> const Dok& { return d; });
  return l;
}

WynikKompensaty wykonaj_kompensate(Kompensata& k, const Drukuj& drukuj) {
  const std::vector<std::string> blad_zapisu = {
      "Nie udal`o sie` zapisac` kompensaty (tabela zablokowana lub brak miejsca na dysku).",
      "Nic nie zostal`o zapisane."};
  suite::AreaUse delm_use("DELMOTA"), plat_use("PLATNOSC"), dok_use("DOKUMENT");
  if (!delm_use.ok() || !plat_use.ok() || !dok_use.ok()) return {Wynik::BladZapisu, blad_zapisu};
  delm_use.see_all();
  plat_use.see_all();
  dok_use.see_all();
  db::WorkArea& delm = delm_use.area();
  db::WorkArea& plat = plat_use.area();

  // The posting's rate is taken before anything is written or held: the user who turns
  // down an old rate leaves the offset unwritten.
  rt::Decimal kurs = 0;
  std::string id_kursu;
  const bool w_walucie = !suite::is_home_currency(k.waluta);
  if (ksiegowac() && w_walucie &&
      suite::find_rate(k.waluta, k.data_komp, "s", "dochodowy", rt::var_true("dm_waldzis"), kurs,
                       &id_kursu) == suite::RateLookup::refused)
    return {Wynik::BezKursu, {"Kompensata nie zostal`a zapisana."}};

  // The number: confirmed free, or chosen, under the numbering of the symbol.
  Numeracja numeracja(dok_use.area(), k.komp1);
  if (!numeracja.held())
    return {Wynik::Zajety,
            {"Numer dokumentu " + rt::TRIM(k.komp1) + " nadaje teraz inne stanowisko.",
             "Kompensata nie zostal`a zapisana. Spro`buj ponownie."}};
  // Both entries, the payment rows and the lowered amounts are one unit. Starting it rolls
  // back an offset whose process died half-way, so that neither its number nor its lowered
  // amounts are taken for a written offset's.
  db::Unit unit(db::PRZEDS_PATH());
  if (numer_zajety(k.komp1, k.nrkomp1)) {
    // The number trimmed, as the field's message shows it: stored right-aligned in 50
    // characters it would stand off the screen.
    if (!k.numer_oferowany)
      return {
          Wynik::NumerZajety,
          {"Dokument o symbolu \"" + k.komp1 + "\" i numerze \"" + rt::ALLTRIM(k.nrkomp1) + "\"",
           "zostal` jux` wczes`niej wprowadzony"}};
    k.nrkomp1 = nastepny_numer(k.komp1, k.nrkomp1);
  }
  Blokady b{delm, plat, {}, {}, {}, {}};

  // Steps 1 and 2: every entry found is held before anything is written.
  Strona strony[2] = {{&k.tab_dok1, &k.kontr1, "s", {}}, {&k.tab_dok2, &k.kontr2, "z", {}}};
  for (Strona& s : strony) {
    for (size_t i = 0; i < s.lista->size(); ++i) {
      const Dok& d = (*s.lista)[i];
      std::vector<uint32_t> zajete;
      for (const auto& e : s.z) zajete.push_back(e.recno);
      auto r = znajdz_wpis(delm, *s.kontr, s.kier, d, k.waluta, zajete);
      if (!r) return zmieniony(d, "zostal` usunie`ty lub zmieniony");
      db::SemaphoreGuard sem(delm, *r, true);
      if (!sem) return {Wynik::Zajety, zajety(d)};
      db::RecordLock lock(delm, *r);
      if (!lock) return {Wynik::Zajety, zajety(d)};
      b.semafory.push_back(std::move(sem));
      b.wpisy.push_back(std::move(lock));
      s.z.push_back({i, *r, rt::Decimal(0), rt::Decimal(0), {}, rt::Decimal(0)});
    }
  }
  // A writer that died after these locks were free again may have lowered an entry: what it
  // left is put back before the entries are compared with what was marked.
  unit.settle_orphans();
  for (const Strona& s : strony)
    for (const auto& e : s.z)
      if (auto inny =
              inny_niz_zaznaczony(delm, e.recno, *s.kontr, s.kier, (*s.lista)[e.indeks], k.waluta))
        return *inny;
  for (const Strona& s : strony)
    for (const auto& e : s.z) unit.cover(delm, e.recno);

  // On paper: consumption order, amounts read now under the locks, the spreading.
  for (Strona& s : strony) {
    const Lista& l = *s.lista;
    for (auto& e : s.z) {
      delm.go_to(e.recno);
      e.do_zaplaty = delm.get("do_zaplaty").num();
    }
    porzadek(s.z, [&](const Znaleziony& e) -> const Dok& { return l[e.indeks]; });
    if (!rozloz(k.kwota, s.z).is_zero())
      return {Wynik::Zmienione,
              {"Dokumenty zmienil`y sie` od chwili ich zaznaczenia.",
               "Kompensata nie zostal`a zapisana. Zaznacz dokumenty ponownie."}};
  }

  const bool ksiegowana = ksiegowac() && suite::proc::DO_EFKI.bound();
  const bool z_kursem = ksiegowana && w_walucie && kurs.sign() > 0;
  const Ksiegowania ksiegowania = na_papierze(delm, k, strony, z_kursem ? kurs : rt::Decimal(0));

  // Undoes what was written when an append fails half-way; every row is under our locks.
  struct Cofnij {
    db::WorkArea& delm;
    db::WorkArea& plat;
    std::vector<uint32_t>& nowe_delm;
    std::vector<uint32_t>& nowe_plat;
    bool zatwierdzone = false;
    ~Cofnij() {
      if (zatwierdzone) return;
      for (uint32_t r : nowe_plat) {
        plat.go_to(r);
        plat.delete_record();
      }
      for (uint32_t r : nowe_delm) {
        delm.go_to(r);
        delm.delete_record();
      }
    }
  } cofnij{delm, plat, b.nowe_delm, b.nowe_plat};

  // Step 3: the two offset entries.
  for (int i = 0; i < 2; ++i) {
    if (!delm.append_blank()) return {Wynik::BladZapisu, blad_zapisu};
    b.nowe_delm.push_back(delm.recno());
  }
  // Steps 4 and 5: one payment row per found document.
  std::map<uint32_t, uint32_t> wiersze;  // each entry's payment row
  for (Strona& s : strony) {
    for (const auto& e : s.z) {
      delm.go_to(e.recno);
      auto pole = [&](const char* f) { return delm.get(f); };
      const rt::Value dokument = pole("dokument"), nr = pole("nr_dowodu"), kier = pole("oper_kier"),
                      odn = pole("delm_odn");
      if (!plat.append_blank()) return {Wynik::BladZapisu, blad_zapisu};
      b.nowe_plat.push_back(plat.recno());
      wiersze[e.recno] = plat.recno();
      auto c = [&](const char* f, const std::string& v) {
        plat.put(f, rt::Value(fit(v, field_width(plat, f))));
      };
      c("przeds", suite::cur_przeds());
      c("zaklad", suite::cur_zaklad());
      c("kontrahent", *s.kontr);
      plat.put("data_zapl", k.data_komp);
      c("forma_zapl", k.for_plat);
      c("dok_komp", k.komp1);
      c("nr_komp", k.nrkomp1);
      plat.put("dokument", dokument);
      plat.put("nr_dowodu", nr);
      plat.put("oper_kier", kier);
      c("uwagi", k.uwagi);
      c("waluta", k.waluta);
      plat.put("delm_odn", odn);
      plat.put("kwota", e.udzial);
      // The rate its share was posted at, which the currency annex shows.
      if (z_kursem) {
        c("id_kurs", id_kursu);
        plat.put("kurs_walut", 3);
      }
    }
  }
  for (Strona& s : strony)
    for (const auto& e : s.z) {
      delm.go_to(e.recno);
      delm.put("do_zaplaty", e.do_zaplaty - e.udzial);
      // An entry the offset pays off owes no VAT either, and one it pays in part no more VAT
      // than the rest.
      delm.put("kw_pod_doz",
               suite::vat_within(delm.get("kw_pod_doz").num(), e.do_zaplaty - e.udzial));
      if (!e.id_kursu.empty())
        delm.put("id_kurs", rt::Value(fit(e.id_kursu, field_width(delm, "id_kurs"))));
    }
  // Step 6: the offset entries.
  for (int i = 0; i < 2; ++i) {
    delm.go_to(b.nowe_delm[static_cast<size_t>(i)]);
    auto c = [&](const char* f, const std::string& v) {
      delm.put(f, rt::Value(fit(v, field_width(delm, f))));
    };
    c("przeds", suite::cur_przeds());
    c("zaklad", suite::cur_zaklad());
    c("dokument", k.komp1);
    c("nr_dowodu", k.nrkomp1);
    delm.put("data_dok", k.data_komp);
    c("kontrahent", i == 0 ? k.kontr1 : k.kontr2);
    delm.put("wartosc", k.kwota);
    c("waluta", k.waluta);
    delm.put("do_zaplaty", rt::Decimal(0));
    delm.put("data_plat", k.data_komp);
    c("oper_kier", i == 0 ? "s" : "z");
    c("uwagi", k.uwagi);
  }
  delm.flush();
  plat.flush();
  // The posting last, in the offset's unit: an offset stands posted or not at all, also when
  // the program ends while its printout is shown, and a journal that refuses the posting
  // takes the offset back with it rather than leaving it standing unposted.
  Ksiegowanie ksiegowanie = Ksiegowanie::Zrobiona;
  // No rate for the offset's day (looked up before anything was held): the offset stays
  // unposted, which is told once it is written.
  if (ksiegowana && w_walucie && !z_kursem) ksiegowanie = Ksiegowanie::BezKursu;
  if (ksiegowana && ksiegowanie == Ksiegowanie::Zrobiona)
    ksiegowanie = ksieguj(k, ksiegowania, wiersze);
  cofnij.zatwierdzone = true;
  if (ksiegowanie == Ksiegowanie::Odmowa) {
    const std::vector<std::string> odmowa = {
        "Kompensata nie zostal`a zapisana: nie udal`o sie` jej przesl`ac` do FK.",
        "Nic nie zostal`o zapisane."};
    // Taken back whole before the user is told, so no other workstation reads it meanwhile.
    unit.refuse(odmowa.front());
    return {Wynik::OdmowaFk, odmowa};
  }
  unit.complete();
  // The number is in the table now: the next offset of the symbol may be numbered.
  numeracja.release();
  if (ksiegowanie == Ksiegowanie::BezKursu) {
    ui::KOM3({"Brak kursu waluty " + rt::UPPER(rt::ALLTRIM(k.waluta)) + " na dzien` " +
              rt::DTOC(k.data_komp) + " !"});
    ui::KOM3(
        {"Kompensata " + rt::TRIM(k.komp1) + " " + rt::ALLTRIM(k.nrkomp1) + " zostal`a zapisana,",
         "lecz nie zostal`a przesl`ana do FK."},
        0, 0, 3);
  } else if (!ksiegowania.bez_kursu.empty() && ksiegowanie == Ksiegowanie::Zrobiona) {
    std::string lista;
    for (const std::string& n : ksiegowania.bez_kursu) lista += (lista.empty() ? "" : ", ") + n;
    ui::KOM3({"Kompensata " + rt::TRIM(k.komp1) + " " + rt::ALLTRIM(k.nrkomp1) +
                  " zostal`a zapisana i przesl`ana do FK,",
              "lecz bez ro`x`nicy kursowej (brak kursu z dnia dokumentu): " + lista + "."},
             0, 0, 3);
  }

  // The printed lists: the found documents in consumption order with their parts.
  for (Strona& s : strony) {
    Lista wydruk;
    for (const auto& e : s.z) {
      Dok d = (*s.lista)[e.indeks];
      d.kwota = e.udzial;
      wydruk.push_back(d);
    }
    *s.lista = std::move(wydruk);
  }
  // The printout while the locks are held.
  if (drukuj) drukuj(k);
  return {};
}

}  // namespace offsets
