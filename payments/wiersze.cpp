// payments/wiersze.cpp: tworz_platnosci, the writer of a payment's rows, its cash document
// and its ledger posting.
// Reads DELMOTA (listed entries), PRZELWEZ (the transfer just registered); writes PLATNOSC
// (the rows, then the link to the cash document made with them).
// Locks: each new row stays locked until every row of the payment is appended; no entry is
// locked here (the callers hold them).
// Rule: the rows of one payment are all written or none (a failed append deletes the rows
// already appended), so no row exists without the lowering its caller then writes; the cash
// document and the posting carry the rows' total; a document the desk's locks keep out past
// the wait refuses the rows too; no row records 0.00 (a listed entry the money did not reach
// gets none, and a payment of nothing is refused).
#include <optional>
#include <string_view>

#include "data/tables.h"
#include "payments/platnosc.h"
#include "payments/roznice.h"
#include "payments/roznice_kurs.h"
#include "platform/db/dbf.h"
#include "platform/db/dblib.h"
#include "platform/db/unit.h"
#include "platform/rt/text.h"
#include "platform/rt/vars.h"
#include "platform/suite/cash/dekret.h"
#include "platform/suite/cash/kasa_dok.h"
#include "platform/suite/dictionaries/waluty.h"
#include "platform/suite/entries/delmota.h"
#include "platform/suite/entries/powiazanie.h"
#include "platform/suite/postings/w_zmianie.h"
#include "platform/suite/registry/procedures.h"
#include "platform/suite/tables/area_use.h"
#include "platform/suite/tables/new_rows.h"
#include "platform/term/terminal.h"
#include "platform/ui/messages.h"

namespace payments {

namespace {

// What a refusal of the cash document says became of the payment: a prepayment names itself,
// since one made for the rest of a payment follows a payment that was recorded.
std::string nie_zapisana(bool przedpl) {
  return przedpl ? "Przedpl`ata nie zostal`a zapisana." : "Zapl`ata nie zostal`a zapisana.";
}

// A payment is never recorded without its cash document because other workstations were
// saving documents of the desk: it is refused whole, its rows taken back before it is told.
bool odmowa_kasy(db::Unit& unit, bool przedpl) {
  const char* const zablokowane =
      "Dokumenty kasy sa` zablokowane przez innego ux`ytkownika w sieci !";
  unit.refuse(zablokowane);
  // Ends a wait: what the user typed meanwhile was meant for the screen before it.
  term::CLEAR_KEYBOARD();
  ui::KOM3_after_unit({zablokowane, nie_zapisana(przedpl) + " Spro`buj ponownie."});
  return false;
}

struct Wiersz {
  std::vector<std::pair<const char*, rt::Value>> pola;
  // The paid entry's document date (a listed entry's; empty otherwise), which its posting
  // carries.
  rt::Date data_dok;

  rt::Value pole(std::string_view f) const {
    for (const auto& [n, v] : pola)
      if (std::string_view(n) == f) return v;
    return rt::Value();
  }
};

rt::Array rekord(db::WorkArea& a, const Wiersz& w) {
  rt::Array rek(a.fields().size());
  for (const auto& [f, v] : w.pola) {
    int i = a.field_index(f);
    if (i < 0) continue;
    rek[static_cast<size_t>(i)] =
        v.is_char() ? rt::Value(suite::fit(v.text(), a.fields()[static_cast<size_t>(i)].width)) : v;
  }
  return rek;
}

// Whether the settings post the payment to the ledger (with dm_fk 2 the user is asked once
// for the whole payment).
bool do_fk() {
  const int dm_fk = rt::var_int("dm_fk", 3);
  const bool dm_dodfk = rt::var_true("dm_dodfk");
  if (!rt::var_true("p_fk") || !(dm_fk < 3 || dm_dodfk) || !suite::proc::DO_EFKI.bound())
    return false;
  return dm_fk != 2 || ui::DECYZJA(true, "Czy przesl`ac` dane do FK ?");
}

// One posting of the payment: of the paid document `dok` / `nr` (blank for a prepayment),
// naming the payment row `wiersz` it answers for.
bool ksieguj_fk(Platnosc& p, const rt::Decimal& kwot_zaplaty, const std::string& dok,
                const std::string& nr, rt::Date data_zewn, const std::string& kier, bool split_pay,
                rt::Decimal zapl_pod, bool dokument_kasowy, rt::Decimal kurs, uint32_t wiersz) {
  rt::PrivateFrame ramka;
  rt::Decimal wartosc = kwot_zaplaty;
  rt::Decimal obca = 0;
  if (!suite::is_home_currency(p.wal)) {
    // No rate was found before the payment's change began: the conversion would look it up
    // again and tell it inside the change; it is told once the change has ended.
    if (kurs.sign() <= 0) {
      ui::KOM3_after_unit({"Brak kursu waluty " + rt::UPPER(rt::ALLTRIM(p.wal)) + " na dzien` " +
                           rt::DTOC(p.d_zapl) + " !"});
      return false;
    }
    // The foreign amount handed on is the payment's, also when its VAT part is converted.
    obca = kwot_zaplaty;
    if (!suite::PRZELICZ_NA_ZL(obca, p.wal, p.d_zapl, wartosc, kier, &kurs, "dochodowy",
                               rt::var_true("dm_waldzis")))
      return false;
    if (!zapl_pod.is_zero()) {
      rt::Decimal vat_pln = zapl_pod;
      if (!suite::PRZELICZ_NA_ZL(zapl_pod, p.wal, p.d_zapl, vat_pln, kier, &kurs, "dochodowy",
                                 rt::var_true("dm_waldzis")))
        return false;
      zapl_pod = vat_pln;
    }
  }
  ramka.declare("_wartosc", wartosc);
  ramka.declare("_wart_wpl", rt::Decimal(0));
  ramka.declare("_wart_wyp", rt::Decimal(0));
  ramka.declare("_vat_wpl", rt::Decimal(0));
  ramka.declare("_vat_wyp", rt::Decimal(0));
  ramka.declare("_vat_wart", rt::Decimal(0));
  ramka.declare("_platnosc", rt::Value(static_cast<int64_t>(wiersz)));
  if (dokument_kasowy && split_pay) {
    rt::set_var(kier == "s" ? "_wart_wpl" : "_wart_wyp", wartosc);
    rt::set_var(kier == "s" ? "_vat_wpl" : "_vat_wyp", zapl_pod);
  }
  return suite::proc::DO_EFKI(
      "", "r", p.nr_kont, {}, {}, p.d_zapl, dok, nr, data_zewn,
      rt::find_var("dm_na_delm") ? *rt::find_var("dm_na_delm") : rt::Value(),
      rt::var_int("dm_fk", 3), rt::var_true("dm_dodfk"), rt::var_text("p_zkld"), {}, kier, {}, {},
      {}, p.wal, obca);
}

// The one rate of a currency payment, which its posting and its exchange difference both take,
// whatever road the payment came by: the row is the average's lookup (the last day before the
// payment, or the day the choice of days picked, which offers the rates posted), and of it the
// rate the firm's setting names for the side of the document paid (dm_kurs 1: the bank's rate of
// that side), as its difference is settled at; a prepayment, which settles no document and so no
// difference, the average. A payment booked from a cash or bank document takes the rate its
// document took already, which the sending tells (`p.kurs_dokumentu`: the rate it has just
// posted it at, or the one its earlier payments or posting took), so that the document and its
// payments are in the ledger at one rate in whichever order they are sent.
// False when the user turned the rate down.
bool kurs_platnosci(const Platnosc& p, bool czy_kasa, bool przedpl, suite::KursWiersza& k) {
  if (czy_kasa && p.kurs_dokumentu.sign() > 0 && !p.id_kursu_dokumentu.empty()) {
    k = {p.id_kursu_dokumentu, p.kurs_dokumentu, p.kurs_walut_dokumentu};
    return true;
  }
  const int kurs_walut =
      przedpl ? 3 : suite::kurs_walut_platnosci(p.oper_kier(), rt::var_int("dm_kurs", 1));
  return suite::find_payment_rate(p.wal, p.d_zapl, kurs_walut, rt::var_true("dm_waldzis"), k) !=
         suite::RateLookup::refused;
}

// The rate a cash or bank document's first payment took is the document's: the payments it books
// next in the same sending (the rest of it as a prepayment) take it too, as the sending tells
// them.
void kurs_dla_dokumentu(Platnosc& p, const suite::KursWiersza& k) {
  p.id_kursu_dokumentu = k.id_kurs;
  p.kurs_dokumentu = k.kurs;
  p.kurs_walut_dokumentu = k.kurs_walut;
  if (!rt::var_exists("_id_kurs_dok")) return;
  rt::set_var("_id_kurs_dok", k.id_kurs);
  rt::set_var("_kurs_dok", k.kurs);
  rt::set_var("_kurs_walut_dok", rt::Decimal(k.kurs_walut));
}

// The rows a payment writes, built from the arguments and the listed entries before
// anything is asked or written.
struct Wiersze {
  bool lista = false;
  std::string kier;  // the rows' side: "s"/"z", a prepayment's "S"/"Z"
  std::string przelew_odn;
  std::vector<Wiersz> wiersze;
  std::vector<uint32_t> oplacone;  // the listed entries that got a row
  rt::Decimal suma() const {
    rt::Decimal s = 0;
    for (const auto& w : wiersze) s += w.pole("kwota").num();
    return s;
  }
};

// Empty when the payment is refused: the user is told once the outermost unit has ended.
std::optional<Wiersze> wiersze_platnosci(Platnosc& p, const rt::Decimal& kwot_zaplaty,
                                         const std::string& dok, bool czy_przelew,
                                         const Kwoty& kwoty, const std::string& odnosnik,
                                         const std::string& vat_odn, bool split_pay,
                                         rt::Decimal zapl_pod, const Kwoty& aKwPodat) {
  Wiersze out;
  // A prepayment symbol always makes one prepayment row, whatever the list still holds.
  const bool lista = out.lista = !p.zaplaty.empty() && !przedplata(dok);
  const bool sa_kwoty = lista && kwoty && kwoty->size() == p.zaplaty.size();
  const bool sa_vat = sa_kwoty && split_pay && aKwPodat && aKwPodat->size() == p.zaplaty.size();
  const bool naleznosc = p.kier == "Nal";
  const std::string kier = out.kier =
      przedplata(dok) ? (naleznosc ? "S" : "Z") : (naleznosc ? "s" : "z");

  // A split payment's VAT part reaches the payee's VAT account only by transfer: one in cash
  // is refused before anything is written, whichever road brought it here.
  if (std::vector<std::string> odmowa = suite::split_form_refusal(split_pay, p.forma_zapl);
      !odmowa.empty()) {
    odmowa.push_back(nie_zapisana(przedplata(dok)));
    ui::KOM3_after_unit(ui::Lines(std::move(odmowa)));
    return std::nullopt;
  }
  suite::AreaUse plat("PLATNOSC");
  if (!plat.ok()) return std::nullopt;
  if (czy_przelew)
    if (db::WorkArea* pw = db::find_area("PRZELWEZ"); pw != nullptr && !pw->eof())
      out.przelew_odn = pw->get("odnosnik").text();

  auto wspolne = [&](Wiersz& w) {
    w.pola.insert(w.pola.end(), {{"przeds", suite::cur_przeds()},
                                 {"zaklad", suite::cur_zaklad()},
                                 {"oper_kier", kier},
                                 {"data_zapl", p.d_zapl},
                                 {"forma_zapl", p.forma_zapl},
                                 {"uwagi", p.uwagi},
                                 {"odnosnik", out.przelew_odn}});
  };
  if (lista) {
    p.nr_dowodu.clear();
    suite::AreaUse delm("DELMOTA");
    if (!delm.ok()) return std::nullopt;
    delm.keep_row();
    for (size_t i = 0; i < p.zaplaty.size(); ++i) {
      delm->go_to(p.zaplaty[i]);
      if (delm->eof()) return std::nullopt;
      Wiersz w;
      wspolne(w);
      rt::Decimal kw = sa_kwoty ? (*kwoty)[i] : delm->get("do_zaplaty").num();
      bool sp = false;
      rt::Decimal vat = 0;
      if (sa_vat) {
        sp = true;
        vat = (*aKwPodat)[i];
      } else if (!sa_kwoty && split_pay) {
        sp = true;
        vat = delm->get("kw_pod_doz").num();
      }
      for (const char* f : {"waluta", "dokument", "kontrahent", "nr_dowodu", "delm_odn", "vat_odn"})
        w.pola.emplace_back(f, delm->get(f));
      // An entry the payment's money did not reach was not paid: no row records it.
      if (kw.round(2).is_zero() && vat.round(2).is_zero()) continue;
      w.pola.insert(w.pola.end(),
                    {{"kwota", kw.round(2)}, {"split_pay", sp}, {"kw_podatku", vat.round(2)}});
      w.data_dok = delm->get("data_dok").date();
      out.wiersze.push_back(std::move(w));
      out.oplacone.push_back(p.zaplaty[i]);
    }
  } else {
    if (przedplata(dok)) p.nr_dowodu.clear();
    Wiersz w;
    wspolne(w);
    w.pola.insert(w.pola.end(), {{"kwota", kwot_zaplaty.round(2)},
                                 {"waluta", p.wal},
                                 {"dokument", dok},
                                 {"kontrahent", p.nr_kont},
                                 {"split_pay", split_pay},
                                 {"kw_podatku", zapl_pod.round(2)},
                                 {"nr_dowodu", p.nr_dowodu},
                                 {"delm_odn", przedplata(dok) ? "" : odnosnik},
                                 {"vat_odn", przedplata(dok) ? "" : vat_odn}});
    if (!kwot_zaplaty.round(2).is_zero() || !zapl_pod.round(2).is_zero())
      out.wiersze.push_back(std::move(w));
  }
  // A row of 0.00 would record money that did not move.
  if (out.wiersze.empty()) {
    ui::KOM3_after_unit({"Kwota zapl`aty wynosi 0.00.", nie_zapisana(przedplata(dok))});
    return std::nullopt;
  }
  // Every amount is checked against its field before the first row is appended.
  for (const auto& w : out.wiersze)
    for (const auto& [f, v] : w.pola)
      if (v.is_number() && !plat.area().fits(f, v.num())) {
        ui::KOM3_after_unit(
            {"Kwota zapl`aty przekracza zakres pola !", "Zapl`ata nie zostal`a zapisana."});
        return std::nullopt;
      }
  return out;
}

// The cash or bank document of the rows, as the question asks it and the writer makes it.
suite::InkasujArgs dokument_wierszy(const Platnosc& p, const Wiersze& w, const std::string& dok,
                                    rt::Date data_zewn, bool czy_przelew, bool split_pay,
                                    rt::Decimal zapl_pod) {
  // The cash document and the posting carry what the rows carry, so a document never
  // differs from its payment's rows.
  suite::InkasujArgs a;
  a.dm_kasa = rt::var_int("dm_kasa", 1);
  a.waluta = p.wal;
  a.kier = p.kier == "Nal" ? "s" : "z";
  a.data = p.d_zapl;
  a.kontrahent = p.nr_kont;
  a.kwota = w.suma();
  a.przelew = czy_przelew || p.przelewem ? 2 : 1;
  a.skutek_odmowy = nie_zapisana(przedplata(dok));
  // The rows' remark gives way to the link to the document: what was typed goes with it.
  a.uwagi = p.uwagi;
  // Of documents paid together, each is posted on its own, and the document is worth what
  // their postings are.
  if (w.lista)
    for (const auto& r : w.wiersze) a.czesci.push_back(r.pole("kwota").num());
  // A split prepayment is a split payment too: its document goes to a bank, with its VAT part.
  a.split_pay = split_pay;
  a.kw_podatku = zapl_pod;
  if (przedplata(dok)) {
    a.dokument = dok;
  } else {
    a.dokument = p.dokument;
    a.nr_dowodu = p.nr_dowodu;
    a.data_zewn = data_zewn;
    if (w.lista) a.tytul = suite::GETZACO_tekst(w.oplacone);
  }
  return a;
}

// The questions of the rows `w`, in the order the payment asks them.
std::optional<OdpowiedziPlatnosci> zapytaj(Platnosc& p, bool czy_kasa, const std::string& dok,
                                           rt::Date data_zewn, bool czy_przelew, const Wiersze& w,
                                           bool split_pay, rt::Decimal zapl_pod) {
  OdpowiedziPlatnosci o;
  // A currency payment takes the rate of its document and posting before anything is written,
  // so that the user who turns down an old rate leaves no row behind.
  const bool fk_ksieguje =
      rt::var_true("p_fk") && (rt::var_int("dm_fk", 3) < 3 || rt::var_true("dm_dodfk"));
  if (!czy_kasa && !suite::is_home_currency(p.wal) &&
      (rt::var_int("dm_kasa", 1) != 2 || fk_ksieguje) &&
      !kurs_platnosci(p, false, przedplata(dok), o.kurs))
    return std::nullopt;
  // Booked from a cash or bank document, the payment is in the ledger by the document's
  // posting: its difference takes that rate. A rate turned down leaves the difference's
  // dialog to choose, and the payment stands.
  if (czy_kasa) {
    o.kurs_dokumentu = fk_ksieguje && !suite::is_home_currency(p.wal) &&
                       kurs_platnosci(p, true, przedplata(dok), o.kurs) && o.kurs.kurs.sign() > 0;
    return o;
  }
  suite::InkasujArgs a = dokument_wierszy(p, w, dok, data_zewn, czy_przelew, split_pay, zapl_pod);
  // The document's PLN value and the posting take one rate.
  rt::Decimal kurs = o.kurs.kurs;
  a.kurs = &kurs;
  if (!przedplata(dok)) suite::TTR_INI(false);
  o.inkaso = suite::plan_inkasa(a);
  o.do_fk = do_fk();
  return o;
}

// A cash or bank document (KASA_OBR row `r`) as its reader knows it: "KP KP/25/2026".
std::string nazwa_dokumentu_kasowego(uint32_t r) {
  suite::AreaUse obr("KASA_OBR");
  if (!obr.ok()) return {};
  obr->go_to(r);
  if (obr->eof()) return {};
  return rt::ALLTRIM(obr->get("dokument").text()) + " " + rt::ALLTRIM(obr->get("nr_dowodu").text());
}

// "zapl`ata dokumentu FV FV/36/2026", "zapl`ata dokumento`w FV FV/34/2026, FV FV/83/2026" (the
// entries paid together, read in DELMOTA, which stays on its row), "przedpl`ata".
std::string nazwa_zaplaty(const Platnosc& p, bool przedpl) {
  if (przedpl) return "przedpl`ata";
  if (p.zaplaty.empty())
    return "zapl`ata dokumentu " + rt::ALLTRIM(p.dokument) + " " + rt::ALLTRIM(p.nr_dowodu);
  std::string nazwy;
  if (db::WorkArea* d = db::find_area("DELMOTA")) {
    const uint32_t biezacy = d->recno();
    for (uint32_t r : p.zaplaty) {
      d->go_to(r);
      if (!d->eof())
        nazwy += (nazwy.empty() ? "" : ", ") + rt::ALLTRIM(d->get("dokument").text()) + " " +
                 rt::ALLTRIM(d->get("nr_dowodu").text());
    }
    d->go_to(biezacy);
  }
  return nazwy.empty() ? "zapl`ata zaznaczonych dokumento`w" : "zapl`ata dokumento`w " + nazwy;
}

}  // namespace

std::string co_stoi_po_zaplacie(const Platnosc& p) {
  std::string nazwa = nazwa_zaplaty(p, false);
  nazwa[0] = 'Z';
  std::string co_stoi = nazwa + " zostal`a zapisana";
  if (db::WorkArea* plat = db::find_area("PLATNOSC"); plat != nullptr && !plat->eof())
    if (const std::optional<uint32_t> r = suite::dokument_zaplaty(*plat))
      if (const std::string dokument = nazwa_dokumentu_kasowego(*r); !dokument.empty())
        co_stoi += "\nwraz z dokumentem " + dokument;
  return co_stoi;
}

std::string opis_zaplaty(const Platnosc& p, bool czy_kasa, bool czy_przelew, bool przedpl) {
  const std::string nazwa = nazwa_zaplaty(p, przedpl);
  if (czy_przelew)
    return "Polecenie przelewu zostal`o zapisane w pliku dla banku,\nlecz " + nazwa +
           " nie zostal`a zapisana:\nnalex`y ja` wprowadzic` ponownie bez polecenia przelewu.";
  if (!czy_kasa) return {};
  std::string dokument;
  if (const std::optional<uint32_t> r =
          suite::dokument_powiazania(suite::cur_przeds() + suite::cur_zaklad(), p.d_zapl, p.uwagi))
    dokument = nazwa_dokumentu_kasowego(*r);
  return (dokument.empty() ? std::string("Dokument kasowy") : "Dokument " + dokument) +
         " zostal` zapisany,\nlecz " + nazwa +
         " z niego nie zostal`a zapisana:\nnalex`y go ponownie przesl`ac` do delmotaunko`w.";
}

std::optional<OdpowiedziPlatnosci> pytania_platnosci(Platnosc& p, bool czy_kasa,
                                                     const rt::Decimal& kwot_zaplaty,
                                                     const std::string& dok, rt::Date data_zewn,
                                                     bool czy_przelew, const Kwoty& kwoty,
                                                     bool split_pay, rt::Decimal zapl_pod,
                                                     const Kwoty& aKwPodat) {
  db::SelectionGuard wybor;
  const std::optional<Wiersze> w = wiersze_platnosci(p, kwot_zaplaty, dok, czy_przelew, kwoty, "",
                                                     "", split_pay, zapl_pod, aKwPodat);
  if (!w) return std::nullopt;
  return zapytaj(p, czy_kasa, dok, data_zewn, czy_przelew, *w, split_pay, zapl_pod);
}

bool tworz_platnosci(Platnosc& p, bool czy_kasa, const rt::Decimal& kwot_zaplaty,
                     const std::string& dok, rt::Date data_zewn, bool czy_przelew,
                     const Kwoty& kwoty, const std::string& odnosnik, const std::string& vat_odn,
                     bool split_pay, rt::Decimal zapl_pod, const Kwoty& aKwPodat,
                     const OdpowiedziPlatnosci* odpowiedzi) {
  db::SelectionGuard wybor;
  p.wiersze_wpisow.clear();
  p.id_kursu_fk.clear();
  p.kurs_fk = 0;
  p.kurs_walut_fk = 3;
  const std::optional<Wiersze> zbudowane = wiersze_platnosci(
      p, kwot_zaplaty, dok, czy_przelew, kwoty, odnosnik, vat_odn, split_pay, zapl_pod, aKwPodat);
  if (!zbudowane) return false;
  const Wiersze& w = *zbudowane;
  const bool lista = w.lista;
  const std::vector<Wiersz>& wiersze = w.wiersze;
  // Every question is answered before the unit: none waits for a key while the desk's and the
  // type's rows are held.
  std::optional<OdpowiedziPlatnosci> zadane;
  if (odpowiedzi == nullptr) {
    zadane = zapytaj(p, czy_kasa, dok, data_zewn, czy_przelew, w, split_pay, zapl_pod);
    if (!zadane) return false;
    odpowiedzi = &*zadane;
  }
  const suite::KursWiersza& kp = odpowiedzi->kurs;
  if (czy_kasa && odpowiedzi->kurs_dokumentu) {
    p.id_kursu_fk = kp.id_kurs;
    p.kurs_fk = kp.kurs;
    p.kurs_walut_fk = kp.kurs_walut;
    kurs_dla_dokumentu(p, kp);
  }
  rt::Decimal kurs = kp.kurs;
  suite::AreaUse plat("PLATNOSC");
  if (!plat.ok()) return false;
  std::vector<Wiersz> do_zapisu = wiersze;
  // Each row records the rate it took, so that a posting made later of the document it was
  // paid with takes that very rate, without asking the day again.
  if (!rt::TRIM(kp.id_kurs).empty() && kp.kurs.sign() > 0)
    for (Wiersz& r : do_zapisu)
      r.pola.insert(r.pola.end(), {{"id_kurs", kp.id_kurs}, {"kurs_walut", kp.kurs_walut}});
  // The rows, the cash document and the posting are one unit (within the payment's, when the
  // caller has one): a document kept out by other workstations takes the rows back.
  const bool sama = db::Unit::current() == nullptr;
  db::Unit unit(db::PRZEDS_PATH());
  // Alone (a prepayment), after the order or the document it follows: said of itself.
  if (sama)
    if (const std::string opis = opis_zaplaty(p, czy_kasa, czy_przelew, przedplata(dok));
        !opis.empty())
      unit.describe(opis);
  // Booked from a cash or bank document (its sending): the document reads sent from the
  // unit's first write, so that it stands sent exactly while its rows do, and a rollback of
  // the unit names it beside the entries it paid.
  if (czy_kasa)
    if (const std::optional<uint32_t> zrodlo = suite::dokument_powiazania(
            suite::cur_przeds() + suite::cur_zaklad(), p.d_zapl, p.uwagi);
        zrodlo && !suite::oznacz_przeslany_delm(*zrodlo)) {
      const char* const nieoznaczony =
          "Nie udal`o sie` oznaczyc` dokumentu kasowego jako przesl`anego !";
      unit.refuse(nieoznaczony);
      ui::KOM3_after_unit({nieoznaczony, nie_zapisana(przedplata(dok))});
      return false;
    }
  std::vector<uint32_t> dopisane;
  {
    suite::NewRows nowe(plat.area());
    for (size_t i = 0; i < do_zapisu.size(); ++i) {
      if (!nowe.append(rekord(plat.area(), do_zapisu[i]))) {
        ui::KOM3_after_unit(
            {"Nie udal`o sie` dopisac` zapl`aty !", "Zapl`ata nie zostal`a zapisana."});
        return false;
      }
      dopisane.push_back(plat->recno());
      if (lista) p.wiersze_wpisow.emplace_back(w.oplacone[i], plat->recno());
    }
    nowe.keep();
    plat.keep_row();
    plat->flush();
  }
  if (db::WorkArea* d = db::find_area("DELMOTA")) d->flush();
  if (czy_kasa) {
    // Booked from a cash or bank document: the document's posting goes where its rows now pay.
    plat->go_to(dopisane.front());
    const std::optional<uint32_t> dokument = suite::dokument_zaplaty(plat.area());
    if (dokument && !suite::USTAW_DEKRET_DOKUMENTU(*dokument)) {
      ui::KOM3_after_unit({"Nie udal`o sie` przenies`c` dekretu dokumentu kasowego w FK !",
                           nie_zapisana(przedplata(dok))});
      return false;
    }
    unit.complete();
    return true;
  }

  const rt::Decimal suma_wierszy = w.suma();
  const std::string kier_kasy = p.kier == "Nal" ? "s" : "z";
  suite::InkasujArgs a = dokument_wierszy(p, w, dok, data_zewn, czy_przelew, split_pay, zapl_pod);
  // The refused document refuses the rows: no other workstation reads them while it is told.
  a.przed_odmowa = [&unit](const std::vector<std::string>& linie) {
    unit.refuse(linie.empty() ? std::string() : linie.front());
  };
  // The document's PLN value and the posting take one rate.
  a.kurs = &kurs;
  bool dokument_kasowy = false;
  uint32_t dokument_rec = 0;
  if (!przedplata(dok)) suite::TTR_INI(false);
  const suite::Inkaso inkaso = suite::inkasuj(a, odpowiedzi->inkaso, &dokument_rec);
  if (inkaso == suite::Inkaso::zablokowany) return odmowa_kasy(unit, przedplata(dok));
  if (inkaso == suite::Inkaso::odmowa) return false;
  if (!przedplata(dok)) dokument_kasowy = inkaso == suite::Inkaso::zapisany;
  // The rows name the document made with them, as a sending's rows do, so that sending it
  // again, changing its amount or deleting it finds what it has paid.
  if (dokument_rec != 0 && !suite::zwiaz_z_dokumentem(plat.area(), dopisane, dokument_rec)) {
    ui::KOM3_after_unit({"Nie udal`o sie` powia`zac` zapl`aty z dokumentem kasowym !",
                         nie_zapisana(przedplata(dok))});
    return false;
  }
  // The document made for the payment is posted by the payment's posting: it says so, so
  // that sending it to the ledger again asks first. Documents paid together are posted each
  // with its own row, naming it, as one paid alone is: its exchange difference and the
  // deletion of its payment find the posting by it.
  // Their postings stand together or not at all: one the journal refused would leave the
  // others posted while the document reads unsent, and its sending would post them again.
  // Refused, they go back alone; the payment stands, and is to be posted by hand.
  bool zaksiegowana = false;
  if (odpowiedzi->do_fk)
    zaksiegowana = suite::ksieguj_w_zmianie(
        suite::bez_ksiegowan_fk(lista ? std::string("Zapl`ata zaznaczonych dokumento`w zostal`a "
                                                    "zapisana")
                                      : "Zapl`ata dokumentu " + rt::ALLTRIM(p.dokument) + " " +
                                            rt::ALLTRIM(p.nr_dowodu) + " zostal`a zapisana"),
        [&] {
          if (!lista)
            return ksieguj_fk(p, suma_wierszy, dok, p.nr_dowodu, data_zewn, kier_kasy, split_pay,
                              zapl_pod, dokument_kasowy, kurs, dopisane.front());
          for (size_t i = 0; i < wiersze.size(); ++i) {
            const Wiersz& r = wiersze[i];
            const rt::Value sp = r.pole("split_pay");
            if (!ksieguj_fk(p, r.pole("kwota").num(), r.pole("dokument").text(),
                            rt::TRIM(r.pole("nr_dowodu").text()), r.data_dok, kier_kasy,
                            sp.is_logical() && sp.logical(), r.pole("kw_podatku").num(),
                            dokument_kasowy, kurs, dopisane[i]))
              return false;
          }
          return true;
        });
  if (zaksiegowana && !suite::is_home_currency(p.wal)) {
    p.id_kursu_fk = kp.id_kurs;
    p.kurs_fk = kurs;
    p.kurs_walut_fk = kp.kurs_walut;
  }
  if (zaksiegowana && dokument_rec != 0) suite::oznacz_przeslany_fk(dokument_rec);
  unit.complete();
  return true;
}

}  // namespace payments
