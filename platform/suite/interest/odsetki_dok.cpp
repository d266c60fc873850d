// platform/suite/interest/odsetki_dok.cpp: the interest document of one entry.
// Reads DELMOTA (orders 1, 11), PLATNOSC, DOKUMENT (order 1), ODSETKI; writes one DELMOTA
// entry through ZAPIS_DELM with its memo, and DOKUMENT nr_dow_os of the interest type.
// Locks: the interest type's DOKUMENT row from taking the number to raising it, so two
// workstations never write one number; the new entry's record lock while its memo is written.
// Rule: nothing is written unless the interest is above 0; the memo is built from numbers,
// dates and stored symbols only.
#include "platform/suite/interest/odsetki_dok.h"

#include <optional>

#include "data/tables.h"
#include "platform/db/dblib.h"
#include "platform/db/lockguard.h"
#include "platform/db/unit.h"
#include "platform/rt/numfmt.h"
#include "platform/rt/text.h"
#include "platform/rt/vars.h"
#include "platform/suite/dictionaries/waluty.h"
#include "platform/suite/documents/dokumenty.h"
#include "platform/suite/documents/szablon.h"
#include "platform/suite/entries/delmota.h"
#include "platform/suite/interest/czastki.h"
#include "platform/suite/interest/naliczone.h"
#include "platform/suite/postings/postings.h"
#include "platform/suite/postings/w_zmianie.h"
#include "platform/suite/registry/procedures.h"
#include "platform/suite/start/failures.h"
#include "platform/suite/start/po_zmianie.h"
#include "platform/suite/tables/area_use.h"
#include "platform/ui/menu.h"
#include "platform/ui/messages.h"

namespace suite {

namespace {

const rt::Value& var(std::string_view name) {
  static const rt::Value nil;
  const rt::Value* v = rt::find_var(name);
  return v ? *v : nil;
}
std::string var_text(std::string_view n) {
  return var(n).is_text() ? var(n).text() : std::string();
}
rt::Date var_date(std::string_view n) {
  return var(n).is_date() ? var(n).date() : rt::Date();
}
rt::Decimal var_num(std::string_view n) {
  return var(n).is_number() ? var(n).num() : rt::Decimal();
}

std::string kwota_txt(const rt::Decimal& d) {
  return rt::ALLTRIM(rt::TRANSFORM(rt::Value(d), "999 999 999 999.99"));
}

std::string pad(std::string_view t, int n) {
  return rt::PADR(rt::LEFT(t, n), n);
}

std::string klucz1(std::string_view kier, std::string_view sym, std::string_view nr,
                   std::string_view kontr) {
  return cur_przeds() + cur_zaklad() + pad(kier, 1) + pad(sym, 3) + pad(nr, 50) + pad(kontr, 6);
}

// The last day of a part: a part that ended on a payment or a correction is dated by it; any
// other part is stored with the day after its last (a rate change, the interest date).
rt::Date ostatni_dzien_czastki(const Czastka& c) {
  const bool na_zdarzeniu = !c.kwota.is_zero() || !rt::ALLTRIM(c.symbol).empty();
  return na_zdarzeniu || c.data.empty() ? c.data : c.data - 1;
}

// Whether the interest document of the direction keeps the entry's currency (its type is a
// currency type); otherwise it is written in PLN.
bool dokument_w_walucie(std::string_view kier) {
  AreaUse dok("DOKUMENT");
  if (!dok.ok()) return false;
  db::WorkArea& t = dok.area();
  t.set_order(data::kDokumentBySymbol);
  return t.seek(rt::Value(cur_przeds() + cur_zaklad() + (kier == "s" ? "Oo " : "Ow "))) &&
         !t.eof() && t.get("dewizy").text() == "1";
}

// A row of the parts window, dated by the part's last day, as the period above it is.
std::string linia_czastki(const Czastka& c) {
  std::string doc =
      rt::ALLTRIM(c.symbol).empty() ? std::string() : c.symbol + " " + rt::ALLTRIM(c.numer);
  return rt::DTOC(ostatni_dzien_czastki(c)) + " " + rt::PADL(kwota_txt(c.kwota), 14) + " " +
         rt::STR(rt::Decimal(c.dni), 5) + " " + rt::PADL(kwota_txt(c.odsetki), 12) + " " +
         rt::LEFT(doc, 28);
}

void pokaz(const std::vector<std::string>& naglowek, const std::vector<Czastka>& czastki,
           const char* tytul) {
  std::vector<std::string> linie = naglowek;
  linie.push_back(" Data          Kwota zapl`.   Dni      Odsetki Dokument");
  for (const auto& c : czastki) linie.push_back(" " + linia_czastki(c));
  ui::MenuArgs m;
  m.items = linie;
  m.title = tytul;
  m.help = "Esc-Powro`t";
  ui::MENU(m);
}

}  // namespace

bool fk_odsetek(std::string_view pytanie) {
  const int dm_fk = rt::var_int("dm_fk", 3);
  if (!rt::var_true("p_fk") || !(dm_fk < 3 || rt::var_true("dm_dodfk"))) return false;
  return dm_fk != 2 || ui::DECYZJA(true, std::string(pytanie));
}

PlanFkOdsetek plan_fk_odsetek(std::string_view pytanie, std::string_view waluta, rt::Date data,
                              std::string_view kier) {
  PlanFkOdsetek plan;
  plan.ksiegowac = fk_odsetek(pytanie);
  if (!plan.ksiegowac || is_home_currency(waluta)) return plan;
  const RateLookup found =
      find_rate(waluta, data, kier, "dochodowy", rt::var_true("dm_waldzis"), plan.kurs);
  if (found == RateLookup::found) return plan;
  plan.kurs = 0;
  // The user who turned an old rate down, or left the choice of days, has been told already.
  if (found == RateLookup::none)
    ui::KOM3({"Brak kursu waluty " + rt::UPPER(rt::ALLTRIM(waluta)) + " na dzien` " +
              rt::DTOC(data) + " !"});
  return plan;
}

bool ksieguj_odsetki_fk(const std::string& co_stoi, std::string_view kier,
                        const std::string& kontrahent, const std::string& symbol,
                        const std::string& nr_dowodu, rt::Date data, const std::string& waluta,
                        const rt::Decimal& wartosc, const rt::Decimal& kurs) {
  return ksieguj_w_zmianie(bez_ksiegowan_fk(co_stoi), [&] {
    const int dm_fk = rt::var_int("dm_fk", 3);
    const bool dm_dodfk = rt::var_true("dm_dodfk");
    rt::Decimal pln = wartosc, dew;
    if (!is_home_currency(waluta)) {
      // The rate was taken before the change began: without one nothing is asked here.
      if (kurs.sign() <= 0) return false;
      dew = wartosc;
      rt::Decimal k = kurs;
      if (!PRZELICZ_NA_ZL(dew, waluta, data, pln, kier, &k)) return false;
    }
    rt::PrivateFrame ramka;
    ramka.declare("_wartosc", pln);
    for (const char* v : {"_wart_wpl", "_wart_wyp", "_vat_wpl", "_vat_wyp", "_vat_wart"})
      ramka.declare(v, rt::Decimal(0));
    const rt::Value na_delm =
        rt::find_var("dm_na_delm") ? *rt::find_var("dm_na_delm") : rt::Value();
    const std::vector<rt::Value> args = {
        "",    "r",      kontrahent, nr_dowodu, symbol, data, symbol, nr_dowodu, data,   na_delm,
        dm_fk, dm_dodfk, {},         {},        {},     {},   {},     {},        waluta, dew};
    return DO_EFKI(args);
  });
}

bool zapisz_dok_odsetek(std::string_view kier, std::string_view dokument,
                        std::string_view nr_dowodu, std::string_view nr_kont, rt::Date do_dnia,
                        const WynikOdsetek& wynik, const std::function<bool()>& jak_pokazany,
                        std::optional<PlanFkOdsetek> fk) {
  AreaUse delm("DELMOTA");
  AreaUse dok("DOKUMENT");
  if (!delm.ok() || !dok.ok()) return false;
  delm.see_all();
  db::WorkArea& d = delm.area();
  d.set_order(data::kDelmotaByDocument);
  if (!d.seek(rt::Value(klucz1(kier, dokument, nr_dowodu, nr_kont))) || d.eof()) {
    ui::KOM3("W bazie danych brak dokumentu " + std::string(dokument) + " " +
             rt::ALLTRIM(nr_dowodu) + " !");
    return false;
  }
  const std::string waluta_wpisu = d.get("waluta").text();
  const std::string forma = d.get("forma_plat").text();
  const std::string symbol = kier == "s" ? "Oo " : "Ow ";
  db::WorkArea& t = dok.area();
  t.set_order(data::kDokumentBySymbol);
  if (!t.seek(rt::Value(cur_przeds() + cur_zaklad() + symbol)) || t.eof()) {
    ui::KOM3("Brak dokumentu o symbolu " + symbol.substr(0, 2) + " !");
    return false;
  }
  // Every question comes before the type's numbering row is held (the rate's, when there is
  // none for the day, and the ledger's): another workstation's interest document never waits
  // for, or is refused by, this one's answers.
  DelmArgs a;
  a.oper_kier = std::string(kier);
  a.dokument = symbol;
  a.kontrahent = std::string(nr_kont);
  if (t.get("dewizy").text() == "1" && !is_home_currency(waluta_wpisu)) {
    a.waluta = waluta_wpisu;
    a.wartosc_wal = wynik.odsetki;
  } else {
    a.waluta = "PLN";
    a.wartosc_pln = wynik.odsetki;
    if (!is_home_currency(waluta_wpisu) &&
        !PRZELICZ_NA_ZL(wynik.odsetki, waluta_wpisu, do_dnia, a.wartosc_pln, kier))
      return false;
  }
  // A receivable or payable of its own, posted to the ledger as a note is: its question and
  // its currency's rate (the choice of the day) come before the type's row is held.
  const PlanFkOdsetek do_fk =
      fk ? *fk
         : plan_fk_odsetek("Czy przesl`ac` dokument odsetkowy do FK ?", a.waluta, do_dnia, kier);
  db::RecordLock typ(t, t.recno());
  if (!typ) {
    ui::KOM3("Typ dokumentu " + symbol + "jest zablokowany przez innego ux`ytkownika w sieci !");
    return false;
  }
  long numer = static_cast<long>(t.get("nr_dow_os").num().to_int64()) + 1;
  // The number text follows the type's numbering template; a template without a running
  // number leaves the bare number, as no one is at hand here to type it.
  const Numeracja typ_odsetek(symbol, rt::TRIM(t.get("szablon").text()));
  auto numer_tekst = [&](long n) -> std::optional<std::string> {
    if (!szablon_numerowany(typ_odsetek)) return std::to_string(n);
    return szablon_tekst(typ_odsetek, n, do_dnia);
  };
  // A number already given to this counterparty's interest document by hand would otherwise
  // be rewritten by the writer: the next free one is taken.
  const uint32_t wpis = d.recno();
  d.set_order(data::kDelmotaByDocument);
  std::optional<std::string> nr = numer_tekst(numer);
  while (nr && d.seek(rt::Value(klucz1(kier, symbol, *nr, nr_kont))) && !d.eof())
    nr = numer_tekst(++numer);
  d.go_to(wpis);
  if (!nr) {
    typ.release();
    ui::KOM3_after_unit("Numer dokumentu " + symbol +
                        " wg szablonu jest dl`ux`szy nix` 50 znako`w !");
    return false;
  }
  a.nr_dowodu = *nr;
  const int dni = var("dm_dni").is_number() ? static_cast<int>(var_num("dm_dni").to_int64()) : 0;
  a.forma_plat = forma;
  a.data_dok = do_dnia;
  a.data_wpl = do_dnia;
  a.data_plat = do_dnia + dni;
  a.dokument_r = std::string(dokument);
  a.nr_dow_r = std::string(nr_dowodu);
  a.uwagi = "Dok. odsetek dla " + std::to_string(wynik.ile_dni) + " dni";
  // A file the system refuses on the way (a full disk) takes the unit back and is told.
  const std::string nie_zapisano =
      "Nie zapisano dokumentu odsetkowego " + symbol + a.nr_dowodu + " !";
  bool zapisany = true;
  if (!written_or_told(nie_zapisano, [&] {
        // The entry, its memo, the type's number and the ledger's posting are one unit: a
        // program killed at any write of it leaves none of them.
        db::Unit unit(db::PRZEDS_PATH());
        // Offered after a payment already whole, it says so: a program killed in it leaves
        // the payment standing, and only this document is to be entered again.
        if (const std::string& stoi = co_stoi_przed(); !stoi.empty())
          unit.describe(stoi + ",\nlecz dokument odsetkowy do dokumentu " + rt::TRIM(dokument) +
                        " " + rt::ALLTRIM(nr_dowodu) +
                        " nie zostal` zapisany:\nnalex`y go wprowadzic` ponownie klawiszem F7 w "
                        "rejestrze.");
        // The unit has settled what dead programs left: the rows it was computed from are
        // read again now.
        if (jak_pokazany && !jak_pokazany()) {
          ui::KOM3_after_unit({"Dane dokumentu zmienil`y sie` od wyliczenia odsetek -",
                               "dokument odsetkowy nie zostal` zapisany. Wylicz go ponownie."});
          zapisany = false;
          return;
        }
        unit.cover(t, t.recno());
        if (!ZAPIS_DELM(a)) {
          std::vector<std::string> linie{nie_zapisano};
          for (std::string& l : powod_odmowy_delm()) linie.push_back(std::move(l));
          ui::KOM3_after_unit(linie);
          zapisany = false;
          return;
        }
        t.put("nr_dow_os", rt::Value(static_cast<long long>(numer)));
        typ.release();
        {
          db::RecordLock nowy(d, d.recno());
          if (nowy) {
            CzastkiDokumentu c{std::string(dokument), std::string(nr_dowodu), std::string(nr_kont),
                               wynik.czastki};
            d.put("opis", rt::Value(zapisz_czastki({c})));
            nowy.release();
          }
        }
        const uint32_t zapisany_wpis = d.recno();
        if (do_fk.ksiegowac)
          ksieguj_odsetki_fk("Dokument odsetkowy " + rt::TRIM(symbol) + " " +
                                 rt::ALLTRIM(a.nr_dowodu) + " zostal` zapisany",
                             kier, a.kontrahent, a.dokument, a.nr_dowodu, a.data_dok, a.waluta,
                             a.waluta == "PLN" ? a.wartosc_pln : a.wartosc_wal, do_fk.kurs);
        d.go_to(zapisany_wpis);
        unit.complete();
      }))
    return false;
  if (!zapisany) return false;
  delm.keep_row();
  return true;
}

namespace {

// What an interest document is computed from: the entry's payments and earlier charges as they
// stand now, and the caller's amount and list.
struct Odczyt {
  std::vector<ZdarzenieZapl> lista;
  HistoriaWpisu historia;
  std::vector<Naliczenie> wczesniej;
  std::string waluta;
  rt::Decimal kwota;
};

Odczyt odczytaj(const std::string& kier, const std::string& dokument, const std::string& nr,
                const std::string& kontr, rt::Date termin, const std::vector<ZdarzenieZapl>& podana,
                rt::Decimal kwota) {
  Odczyt o;
  o.lista = podana;
  if (db::WorkArea* d = db::find_area("DELMOTA")) {
    const uint32_t rec = d->recno();
    const int order = d->order();
    d->set_order(data::kDelmotaByDocument);
    if (d->seek(rt::Value(klucz1(kier, dokument, nr, kontr))) && !d->eof()) {
      // The entry's own history, whatever the caller counted: what earlier documents of the
      // entry left to charge is what it owed less what they charged.
      rt::Array l;
      o.historia.stan = proc::Daj_stan(termin, l, true, false);
      o.historia.lista = platnosci_korekt_jak_wplaty(*d, termin, lista_z_tablicy(l));
      o.lista = platnosci_korekt_jak_wplaty(*d, termin, std::move(o.lista));
      // The list tells how the entry's own amount at its due date was paid.
      if (!o.lista.empty() && o.historia.stan > kwota) kwota = o.historia.stan;
      o.wczesniej = naliczenia_wpisu(*d);
      o.waluta = d->text("waluta");
    }
    d->set_order(order);
    d->go_to(rec);
  }
  o.kwota = kwota;
  return o;
}

// The interest of what was read, by the rate table of `rodzaj`.
struct Obliczone {
  std::optional<WynikOdsetek> wynik;
  rt::Decimal baza;
  rt::Date przed;
  rt::Date bez;
};

Obliczone policz(const Odczyt& o, rt::Date termin, rt::Date do_dnia, const std::string& rodzaj,
                 int zao) {
  Obliczone r;
  // What was unpaid on time: a payment on the day a due date on a day free from work moves
  // to is on time, and the base shown is what was left after it.
  std::vector<ZdarzenieZapl> lista = o.lista;
  const rt::Decimal kwota = stan_w_terminie(o.kwota, lista, termin);
  ZadanieOdsetek z{kwota, termin, do_dnia, lista, zao == 2 ? 2 : 1};
  // The period shown is the one charged: from the first day of lateness (a due date on a day
  // free from work has moved), or with earlier charges from the first day they left, whose
  // amount is then the base shown.
  r.baza = kwota;
  r.przed = pierwszy_dzien_odsetek(termin) - 1;
  r.wynik = oblicz_bez_naliczonych(z, o.historia, o.wczesniej, stopy_tabeli(tabela_rodzaju(rodzaj)),
                                   &r.bez, &r.przed, &r.baza);
  return r;
}

// Everything the document shows and stores and everything it was computed from, as one text:
// the same text read again under the document's unit means the rows still stand as shown.
std::string odcisk(const Odczyt& o, const Obliczone& r) {
  std::string s = o.historia.stan.to_string() + "|" + o.kwota.to_string() + "|" + o.waluta + "|";
  auto zdarzenia = [&](const std::vector<ZdarzenieZapl>& l) {
    for (const auto& e : l)
      s += rt::DTOC(e.data) + "," + e.kwota.to_string() + "," + e.symbol + "," + e.numer + "," +
           rt::DTOC(e.data_dok) + ";";
    s += "|";
  };
  zdarzenia(o.historia.lista);
  zdarzenia(o.lista);
  for (const auto& n : o.wczesniej)
    s += n.symbol + "," + n.numer + "," + rt::DTOC(n.od) + "," + rt::DTOC(n.do_dnia) + "," +
         (n.kwota ? n.kwota->to_string() : std::string("-")) + ";";
  s += "|" + r.baza.to_string() + "|" + rt::DTOC(r.przed) + "|";
  if (r.wynik) {
    s += r.wynik->odsetki.to_string() + "," + std::to_string(r.wynik->ile_dni) + ";";
    for (const auto& c : r.wynik->czastki)
      s += rt::DTOC(c.data) + "," + c.kwota.to_string() + "," + std::to_string(c.dni) + "," +
           c.odsetki.to_string() + "," + c.symbol + "," + c.numer + "," + rt::DTOC(c.data_dok) +
           ";";
  }
  return s;
}

}  // namespace

bool ODSETKI(rt::Date termin, const std::vector<ZdarzenieZapl>& podana) {
  const std::string kier = var_text("_kier_") == "Nal" ? "s" : "z";
  const std::string dokument = var_text("_dokument"), nr = var_text("_nr_dowodu"),
                    kontr = var_text("_nr_kont");
  const rt::Date do_dnia = var_date("_d_zapl");
  const rt::Decimal kwota_podana = var_num("_kwota");
  if (termin.empty() || do_dnia <= termin) {
    ui::KOM3("Data naliczania odsetek powina byc` po`z`niejsza nix` data " + rt::DTOC(termin) +
             " !");
    return false;
  }
  const Odczyt o = odczytaj(kier, dokument, nr, kontr, termin, podana, kwota_podana);
  if (o.kwota.sign() <= 0) {
    ui::KOM3("Kwota, od kto`rej naliczane sa` odsetki, musi byc` wie`ksza od zera !");
    return false;
  }
  std::string rodzaj = "P";
  const std::string slo1 = rt::ALLTRIM(var_text("dm_slo_1")),
                    slo2 = rt::ALLTRIM(var_text("dm_slo_2"));
  // Esc chooses the second table here, so the help says so rather than offering to leave.
  if (!slo2.empty() && ui::_ALERT_KEYS("Wybierz tabele` wg. kto`rej naliczac` odsetki:",
                                       {slo1, slo2}, 1, "Enter-Wybo`r,Esc-" + slo2) != 1)
    rodzaj = "Z";
  const int zao =
      var("dm_ods_zao").is_number() ? static_cast<int>(var_num("dm_ods_zao").to_int64()) : 1;
  const std::string tabela = tabela_rodzaju(rodzaj);
  const Obliczone r = policz(o, termin, do_dnia, rodzaj, zao);
  if (!r.wynik) {
    ui::KOM3({"Brak stopy odsetek w tabeli " + tabela + " na dzien` " + rt::DTOC(r.bez) + " !",
              "Dokument: " + dokument + " " + rt::ALLTRIM(nr)});
    return false;
  }
  const WynikOdsetek& w = *r.wynik;
  const std::vector<Naliczenie>& wczesniej = o.wczesniej;
  if (w.odsetki.sign() <= 0) {
    std::vector<std::string> linie{"Wartos`c` naliczonych odsetek wynosi 0 !"};
    if (!wczesniej.empty()) linie.push_back("Odsetki naliczono jux`:");
    for (const auto& n : wczesniej) linie.push_back(opis_naliczenia(n));
    ui::KOM3(linie);
    return false;
  }
  // The period ends on the last day charged: the day the entry was paid off when it was.
  const rt::Date koniec = w.czastki.empty() ? do_dnia : ostatni_dzien_czastki(w.czastki.back());
  const std::string wal =
      rt::ALLTRIM(o.waluta).empty() ? std::string("PLN") : rt::ALLTRIM(o.waluta);
  std::vector<std::string> naglowek{
      " Dokument: " + dokument + " " + rt::ALLTRIM(nr),
      " Kwota: " + kwota_txt(r.baza) + " " + wal + "   Okres: " + rt::DTOC(r.przed + 1) + " - " +
          rt::DTOC(koniec),
      " Dni: " + std::to_string(w.ile_dni) + "   Odsetki: " + kwota_txt(w.odsetki) + " " + wal};
  if (!is_home_currency(wal) && !dokument_w_walucie(kier))
    naglowek.push_back(" Dokument odsetkowy zostanie zapisany w PLN po przeliczeniu z " + wal);
  for (const auto& n : wczesniej) naglowek.push_back(" Bez naliczonych: " + opis_naliczenia(n));
  pokaz(naglowek, w.czastki, "Naliczone odsetki");
  if (!ui::DECYZJA(true, "Czy zapisac` dokument odsetkowy ?")) return false;
  // Read again and computed again under the document's unit: stored only as it was shown.
  const std::string pokazany = odcisk(o, r);
  return zapisz_dok_odsetek(kier, dokument, nr, kontr, do_dnia, w, [&] {
    const Odczyt teraz = odczytaj(kier, dokument, nr, kontr, termin, podana, kwota_podana);
    return odcisk(teraz, policz(teraz, termin, do_dnia, rodzaj, zao)) == pokazany;
  });
}

std::vector<std::string> opis_dok_odsetek() {
  std::vector<std::string> out;
  db::WorkArea* d = db::find_area("DELMOTA");
  if (!d || d->eof()) return out;
  out.push_back(" Dokument: " + d->get("dokument").text() +
                rt::ALLTRIM(d->get("nr_dowodu").text()) + " z dnia " +
                rt::DTOC(d->get("data_dok").date()));
  out.push_back(" Dok. podstawowy: " + d->get("dokument_r").text() +
                rt::ALLTRIM(d->get("nr_dow_r").text()));
  out.push_back(" Wartos`c`: " + kwota_txt(d->get("wartosc").num()) + " " +
                d->get("waluta").text() + "   " + rt::ALLTRIM(d->get("uwagi").text()));
  const rt::Value memo = d->get("opis");
  if (auto c = czytaj_czastki(memo.is_text() ? memo.text() : std::string()); c && !c->empty()) {
    out.push_back(" Data          Kwota zapl`.   Dni      Odsetki Dokument");
    for (const auto& p : c->front().czastki) out.push_back(" " + linia_czastki(p));
  }
  return out;
}

void PODL_ODSETKI(bool, std::string_view) {
  ui::MenuArgs m;
  m.items = opis_dok_odsetek();
  if (m.items.empty()) return;
  m.title = "Dokument odsetkowy";
  m.help = "Esc-Powro`t";
  ui::MENU(m);
}

}  // namespace suite
