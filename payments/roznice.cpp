// payments/roznice.cpp: the settlement of the exchange-rate difference of one currency
// payment: the sale or purchase date, the two rates, the rate ids written back, the
// difference posted to the book and the ledger, and the annex offered when the entry is paid.
// Reads WALUTY, DOKUMENT; writes DELMOTA.data_sp / id_kurs, PLATNOSC.id_kurs / kurs_walut.
// Locks: the entry's record lock (the payment holds its semaphore); the payment row's
// semaphore and record lock while its rate is written. Every question is answered before the
// settlement's one change is written, after the payment's own has ended.
#include "payments/roznice.h"

#include "data/tables.h"
#include "payments/annex.h"
#include "payments/ksiega.h"
#include "payments/platnosc.h"
#include "platform/db/dblib.h"
#include "platform/db/lockguard.h"
#include "platform/db/unit.h"
#include "platform/rt/numfmt.h"
#include "platform/rt/text.h"
#include "platform/rt/vars.h"
#include "platform/suite/dictionaries/waluty.h"
#include "platform/suite/postings/postings.h"
#include "platform/suite/postings/roznice_fk.h"
#include "platform/suite/postings/w_zmianie.h"
#include "platform/suite/registry/procedures.h"
#include "platform/suite/start/failures.h"
#include "platform/suite/tables/area_use.h"
#include "platform/term/keys.h"
#include "platform/term/terminal.h"
#include "platform/ui/colours.h"
#include "platform/ui/get.h"
#include "platform/ui/menu.h"
#include "platform/ui/messages.h"
#include "platform/ui/statline.h"
#include "platform/ui/window.h"

namespace payments {

namespace {

const char* const kPicKwota = "999 999 999 999.99";

int szer(const std::string& stored) {
  return static_cast<int>(rt::_P(stored).size());
}

// Esc in a dialog of this Part: the user is asked whether to give up.
bool rezygnacja(const char* szczegol) {
  if (ui::DECYZJA(false, "Czy chcesz zrezygnowac` z edycji ?", 0, 0, szczegol)) return true;
  term::CLEAR_KEYBOARD();
  return false;
}

// Writes fields of one row under its record lock; false (nothing written) without it.
template <typename F>
bool pod_blokada(db::WorkArea& a, F&& zapis) {
  if (a.eof()) return false;
  db::RecordLock blokada(a, a.recno());
  if (!blokada.held()) return false;
  zapis();
  blokada.release();
  return true;
}

}  // namespace

RekordKursu rekord_kursu() {
  RekordKursu r;
  db::WorkArea* w = db::find_area("WALUTY");
  if (w == nullptr || w->eof()) return r;
  r.waluta = w->get("waluta").text();
  r.data_wal = w->get("data_wal").date();
  r.id_kurs = w->get("id_kurs").text();
  r.kurs_wal_z = w->get("kurs_wal_z").num();
  r.kurs_wal_s = w->get("kurs_wal_s").num();
  r.kurs_sred = w->get("kurs_sred").num();
  return r;
}

namespace {

// The date dialog alone: the date typed, none when the user gave up.
std::optional<rt::Date> pytaj_dsp(db::WorkArea& d, bool czy_sprzedaz) {
  rt::Date data = d.get("data_sp").date();
  ui::ColourGuard kolory(38);
  ui::Window okno(-2, 10, 10, 14, 69, "Wprowadz`", 38);
  ui::StatLineGuard pomoc("F2-Sl`wnik walut, Enter/Ctrl_W-Zatwierdzenie, ESC-Rezygnacja");
  std::string l1 = czy_sprzedaz ? "Data wprowadzenia dokumentu: " : "Data utworzenia dokumentu: ";
  std::string l2 = czy_sprzedaz ? "Data sprzedax`y: " : "Data zakupu: ";
  ui::say(12, 11, l1);
  ui::put_text(12, 11 + szer(l1), rt::DTOC(d.get("data_dok").date()), ui::set_attr(38, 6));
  ui::say(13, 11, l2);
  for (;;) {
    ui::READ_PAR(13, 11 + szer(l2) + 1, ui::ref(data), "@D",
                 ui::NotEmptyDate(czy_sprzedaz ? "Data sprzedax`y nie mox`e byc` pusta !"
                                               : "Data zakupu nie mox`e byc` pusta !"));
    int pole = 1;
    const int k = term::LASTKEY();
    if (!ui::INC_OPCJE(pole, 1) && k != term::K_ENTER) continue;
    if (k != term::K_ESC) {
      if (!data.empty()) return data;
      continue;
    }
    if (rezygnacja(czy_sprzedaz ? "Brak daty sprzedax`y uniemox`liwi okres`lenie ro`x`nic kursowych"
                                : "Brak daty zakupu uniemox`liwi okres`lenie ro`x`nic kursowych"))
      return std::nullopt;
  }
}

}  // namespace

bool ustal_dsp(bool czy_sprzedaz) {
  db::WorkArea* d = db::find_area("DELMOTA");
  if (d == nullptr || d->eof()) return false;
  const std::optional<rt::Date> data = pytaj_dsp(*d, czy_sprzedaz);
  if (data) pod_blokada(*d, [&] { d->put("data_sp", *data); });
  return data.has_value();
}

namespace {

// The block behind one rate field: mode 0 positions WALUTY on the field's row, mode 1 offers
// the rate list and positions it on the chosen row. WALUTY's order is put back, its row kept.
bool wyb_walut(const rt::Value& id, int co, bool czy_nbp, const std::string& waluta) {
  db::WorkArea* w = db::find_area("WALUTY");
  if (w == nullptr) return false;
  const int order = w->order();
  struct Porzadek {
    db::WorkArea* w;
    int o;
    ~Porzadek() { w->set_order(o); }
  } porzadek{w, order};
  w->set_order(data::kWalutyByRateId);
  // No rate chosen stands on no row: an empty key would find the table's first rate, shown
  // as if it were the field's.
  const bool pusty = !id.is_char() || rt::ALLTRIM(id.text()).empty();
  if (pusty)
    w->go_to(0);
  else
    w->seek(id);
  if (co != 1) return true;
  rt::Value wal(waluta);
  ui::QELEDYCJA(true);
  bool wybrano = suite::ED_WALUT(wal, true, czy_nbp, true);
  ui::QELEDYCJA(false);
  term::CLEAR_KEYBOARD();
  if (wybrano && wal.is_array() && wal.array()->size() >= 3) {
    w->seek((*wal.array())[2]);
    return true;
  }
  return false;
}

}  // namespace

bool wyb_kurs(bool czy_sprzedaz, const std::string& waluta, rt::Date data_dok, rt::Date data_sp,
              std::optional<RekordKursu>& kur_sp, std::optional<RekordKursu>& kur_zap,
              const std::string& id_ksiegowania, const std::string& id_dokumentu) {
  suite::AreaUse w("WALUTY");
  if (!w.ok()) return false;
  // A posting's rate binds its field only while its row is there to show.
  auto istnieje = [&](std::string id) {
    if (id.empty()) return id;
    w->set_order(data::kWalutyByRateId);
    if (!w->seek(rt::Value(id)) || w->eof()) id.clear();
    return id;
  };
  const std::string id_fk = istnieje(id_ksiegowania);
  const std::string id_dok = istnieje(id_dokumentu);
  rt::Value id1(""), id2(id_fk);
  w->set_order(data::kWalutyByKindDate);
  id1 = id_dok.empty() ? suite::kurs_przed_dniem(w.area(), waluta, data_sp) : rt::Value(id_dok);
  kur_sp.reset();
  kur_zap.reset();
  ui::ColourGuard kolory(38);
  ui::Window okno(-2, 10, 5, 17, 74, "Wprowadz`", 38);
  // F2 (or the space bar) opens the rate list of the current field.
  ui::StatLineGuard pomoc("F2-Kursy walut, Enter/Ctrl_W-Zatwierdzenie, ESC-Rezygnacja");
  const std::string l1 =
      czy_sprzedaz ? "Data wprowadzenia dokumentu: " : "Data utworzenia dokumentu: ";
  const std::string l2 = czy_sprzedaz ? "Data sprzedax`y: " : "Data zakupu: ";
  const std::string l3 =
      std::string("Kurs waluty wg dnia ") + (czy_sprzedaz ? "sprzedax`y" : "zakupu") + ": ";
  const std::string l4 = "Kurs waluty wg dnia zapl`aty: ";
  ui::say(12, 6, l1);
  ui::put_text(12, 6 + szer(l1), rt::DTOC(data_dok), ui::set_attr(38, 6));
  ui::say(13, 6, l2);
  ui::put_text(13, 6 + szer(l2), rt::DTOC(data_sp), ui::set_attr(38, 6));
  ui::say(14, 6, l3);
  ui::say(15, 6, l4);
  // The id the rate list last gave the field being edited.
  rt::Value wybrany;
  auto klucz = [&] {
    wybrany = w->eof() ? rt::Value("") : w->get("id_kurs");
    return wybrany;
  };
  auto opis = [&] {
    return w->eof() ? std::string()
                    : rt::TRIM(w->get("bank").text()) + " " + rt::DTOC(w->get("data_wal").date());
  };
  int pole = 1;
  bool ok = false;
  for (;;) {
    const bool pierwsze = pole == 1;
    rt::Value& id = pierwsze ? id1 : id2;
    wybrany = id;
    if (!ui::WYBOR_SL(pierwsze ? 14 : 15, 6 + szer(pierwsze ? l3 : l4) + 1, id, klucz, opis,
                      [&](rt::Value& v, int co) { return wyb_walut(v, co, pierwsze, waluta); })) {
      // Esc puts the field back as it was entered; the user may still answer No to giving
      // up, and a rate chosen before then stays chosen.
      id = wybrany;
      wyb_walut(id, 0, pierwsze, waluta);
    }
    auto& cel = pierwsze ? kur_sp : kur_zap;
    if (!rt::ALLTRIM(id.is_char() ? id.text() : "").empty() && !w->eof())
      cel = rekord_kursu();
    else
      cel.reset();
    const int k = term::LASTKEY();
    const bool ostatnie = pole == 2;
    if (!ui::INC_OPCJE(pole, 2) && !(k == term::K_ENTER && ostatnie)) continue;
    if (k != term::K_ESC) {
      // The document is in the ledger at the rate of its own posting, as the payment is at
      // that of its: a difference at other rates would leave the paid document's PLN balance
      // off 0.00.
      if (kur_sp && !id_dok.empty() && rt::TRIM(kur_sp->id_kurs) != rt::TRIM(id_dok)) {
        id1 = rt::Value(id_dok);
        wyb_walut(id1, 0, true, waluta);
        kur_sp = rekord_kursu();
        ui::KOM3({"Dokument zostal` zaksie`gowany w FK po kursie z dnia " +
                      rt::DTOC(kur_sp->data_wal) + ".",
                  "Ro`x`nice` kursowa` rozlicza sie` po tym samym kursie."});
        pole = 1;
        continue;
      }
      if (kur_zap && !id_fk.empty() && rt::TRIM(kur_zap->id_kurs) != rt::TRIM(id_fk)) {
        id2 = rt::Value(id_fk);
        wyb_walut(id2, 0, false, waluta);
        kur_zap = rekord_kursu();
        ui::KOM3({"Zapl`ata zostal`a zaksie`gowana w FK po kursie z dnia " +
                      rt::DTOC(kur_zap->data_wal) + ".",
                  "Ro`x`nice` kursowa` rozlicza sie` po tym samym kursie."});
        pole = 2;
        continue;
      }
      // Both rate rows are needed: the dialog is accepted only with both chosen.
      if (kur_sp && kur_zap) {
        ok = true;
        break;
      }
      ui::KOM3("Nalex`y wybrac` oba kursy walut !");
      pole = kur_sp ? 2 : 1;
      continue;
    }
    if (rezygnacja("Brak okres`lenia kurso`w walut uniemox`liwi rozliczenie ro`x`nic kursowych !"))
      break;
  }
  if (!ok) {
    kur_sp.reset();
    kur_zap.reset();
  }
  return ok;
}

namespace {

// The difference is the payment's: its book row is tied to the payment row, so that it goes
// back with the payment.
suite::WiazanieKsiegi wiazanie_roznicy(db::WorkArea& d) {
  db::WorkArea* pl = db::find_area("PLATNOSC");
  return {d.get("delm_odn").text(), pl != nullptr && !pl->eof() ? pl->recno() : 0};
}

// What the dialogs of one settlement decided, written together in one change once every
// question has been answered: a settlement the user or a rate ended half way writes what was
// decided up to there, as it always has.
struct Rozliczenie {
  std::optional<rt::Date> data_sp;  // typed for an entry without it
  std::string id_kurs_wpisu;        // the sale or purchase day's rate row
  bool kurs_platnosci = false;      // the payment row takes the payment day's rate
  std::string id_kurs_platnosci;
  int kurs_walut = 3;
  std::optional<Ksiegowanie> ksiega;
  bool fk = false;
  rt::Decimal roznica;
};

// False when a file refused the change (told, nothing of it stands).
bool zapisz_rozliczenie(Platnosc& p, db::WorkArea& d, const Rozliczenie& r) {
  if (!r.data_sp && r.id_kurs_wpisu.empty()) return true;
  db::WorkArea* pl = db::find_area("PLATNOSC");
  const uint32_t wiersz = pl != nullptr && !pl->eof() ? pl->recno() : 0;
  const std::string co_stoi = "Zapl`ata dokumentu " + rt::ALLTRIM(d.get("dokument").text()) + " " +
                              rt::ALLTRIM(d.get("nr_dowodu").text()) + " zostal`a zapisana";
  // The rate marks of the entry and the row and the postings of the difference are one change:
  // a program killed in it leaves the payment, saved before, without any of them.
  const bool zapisane = suite::written_or_told(
      ui::Lines({co_stoi + ",", "lecz ro`x`nica kursowa nie zostal`a rozliczona."}), [&] {
        db::Unit unit(db::PRZEDS_PATH());
        // Where the difference was to go is where it is to be entered.
        const std::string gdzie = r.ksiega && r.fk ? "w ksie`dze i w FK"
                                  : r.ksiega       ? "w ksie`dze"
                                  : r.fk           ? "w FK"
                                                   : "";
        unit.describe(co_stoi + ",\nlecz jej ro`x`nica kursowa nie zostal`a rozliczona" +
                      (gdzie.empty() ? "." : ":\nnalex`y ja` wprowadzic` " + gdzie + "."));
        if (r.data_sp) pod_blokada(d, [&] { d.put("data_sp", *r.data_sp); });
        if (!r.id_kurs_wpisu.empty()) pod_blokada(d, [&] { d.put("id_kurs", r.id_kurs_wpisu); });
        if (r.kurs_platnosci && wiersz != 0) {
          pl->go_to(wiersz);
          db::SemaphoreGuard semafor(*pl, wiersz, false);
          if (semafor.held())
            pod_blokada(*pl, [&] {
              pl->put("id_kurs", r.id_kurs_platnosci);
              pl->put("kurs_walut", r.kurs_walut);
            });
        }
        if (r.ksiega)
          suite::ksieguj_w_zmianie(suite::bez_ksiegowan_ksiegi(co_stoi), [&] {
            zapisz_ksiege(*r.ksiega);
            return true;
          });
        if (r.fk)
          suite::ksieguj_w_zmianie(suite::bez_ksiegowan_fk(co_stoi), [&] {
            return suite::ZAKSIEGUJ_ROZNICE_FK(
                {d.get("kontrahent").text(), d.get("dokument").text(), d.get("nr_dowodu").text(),
                 d.get("data_dok").date(), d.get("waluta").text()},
                p.d_zapl, p.kwota, r.roznica, wiersz);
          });
        unit.complete();
      });
  if (pl != nullptr && wiersz != 0) pl->go_to(wiersz);
  return zapisane;
}

// The dialogs: what the settlement is to write, and the message that ended it early, if any.
void pytaj_o_roznice(Platnosc& p, db::WorkArea& d, Rozliczenie& r, std::string& koniec) {
  const bool naleznosc = d.get("oper_kier").text() == "s";
  rt::Date data_sp = d.get("data_sp").date();
  if (data_sp.empty()) {
    const bool tak =
        naleznosc ? ui::DECYZJA(true, "Czy chcesz uzupel`nic` date` sprzedax`y ?", 0, 0,
                                {"Data sprzedax`y jest niewypel`niona, ",
                                 "jej brak uniemox`liwia rozliczenie", "ro`x`nic kursowych."})
                  : ui::DECYZJA(true, "Czy chcesz uzupel`nic` date` zakupu ?", 0, 0,
                                {"Data zakupu jest niewypel`niona,",
                                 "jej brak uniemox`liwia rozliczenie", "ro`x`nic kursowych."});
    if (!tak) return;
    r.data_sp = pytaj_dsp(d, naleznosc);
    if (!r.data_sp) return;
    data_sp = *r.data_sp;
  }
  std::optional<RekordKursu> kur_wal, pom_wal;
  if (!wyb_kurs(naleznosc, d.get("waluta").text(), d.get("data_dok").date(), data_sp, kur_wal,
                pom_wal, p.id_kursu_fk, suite::kurs_ksiegowania_dokumentu(d)))
    return;
  r.id_kurs_wpisu = kur_wal->id_kurs;
  std::string strona;
  {
    suite::AreaUse dok("DOKUMENT");
    dok->set_order(data::kDokumentBySymbol);
    if (dok->seek(
            rt::Value(suite::cur_przeds() + suite::cur_zaklad() + suite::fit(p.dokument, 3))) &&
        !dok->eof())
      strona = dok->get("oper_kier").text();
  }
  if (kur_wal->kurs_sred.is_zero()) {
    koniec = "Bl`a`d. Kurs waluty " + kur_wal->waluta + " wynosi zero !";
    return;
  }
  // A payment in the ledger is settled at the very rate it was posted at (of the row the
  // dialog was held to); only one not posted takes the rate the setting picks of the row chosen.
  const bool zaksiegowana = !p.id_kursu_fk.empty() && p.kurs_fk.sign() > 0 &&
                            rt::TRIM(pom_wal->id_kurs) == rt::TRIM(p.id_kursu_fk);
  const KursZaplaty kz = zaksiegowana
                             ? KursZaplaty{p.kurs_fk, p.kurs_walut_fk}
                             : kurs_dnia_zaplaty(strona, rt::var_int("dm_kurs", 1), *pom_wal);
  // A payment-day rate of 0 would post the whole PLN value as a difference.
  if (kz.kurs.is_zero()) {
    koniec = "Bl`a`d. Kurs waluty " + pom_wal->waluta + " wynosi zero !";
    return;
  }
  r.kurs_platnosci = true;
  r.id_kurs_platnosci = pom_wal->id_kurs;
  r.kurs_walut = kz.kurs_walut;
  p.data_dok = d.get("data_dok").date();
  // The entry stands lowered by this payment already; what else it is lowered by (its earlier
  // payments, its corrections) is what the document's PLN of this part is counted from.
  d.skip(0);
  const rt::Decimal zaplacono_przed = d.get("wartosc").num() - d.get("do_zaplaty").num() - p.kwota;
  const rt::Decimal roznica =
      roznica_kursowa(naleznosc, p.kwota, kur_wal->kurs_sred, kz.kurs, zaplacono_przed);
  if (!roznica_w_zakresie(roznica)) {
    koniec = "Przekroczenie zakresu. Przesyl` niemox`liwy !";
    return;
  }
  if (roznica.is_zero()) {
    koniec = "Wartos`c` ro`x`nic kursowych wynosi zero !";
    return;
  }
  r.roznica = roznica;
  const std::string tekst = rt::ALLTRIM(rt::TRANSFORM(rt::Value(roznica), kPicKwota));
  const int dm_ksieg = rt::var_int("dm_ksieg", 3);
  if (rt::var_true("p_ksiega") && dm_ksieg != 3 &&
      (dm_ksieg == 1 ||
       ui::DECYZJA(true,
                   "Czy zaksie`gowac` (ksie`ga prz.-roz.) ro`x`nice` kursowa` (" + tekst + ") ?")))
    r.ksiega =
        pytaj_ksiege(p.kier, p.dokument, p.d_zapl, rt::ALLTRIM(p.nr_dowodu), p.nr_kont,
                     kwota_do_ksiegi(naleznosc, roznica), true, p.d_zapl, wiazanie_roznicy(d));
  const int dm_fk = rt::var_int("dm_fk", 3);
  const bool dm_dodfk = rt::var_true("dm_dodfk");
  r.fk = rt::var_true("p_fk") && (dm_fk < 3 || dm_dodfk) && suite::proc::DO_EFKI.bound() &&
         (dm_fk != 2 ||
          ui::DECYZJA(true, "Czy przesl`ac` ro`x`nice` kursowa` do FK (" + tekst + ") ?"));
}

}  // namespace

void Roznice(Platnosc& p) {
  db::WorkArea* d = db::find_area("DELMOTA");
  struct Wybierz {
    ~Wybierz() { db::select_area("DELMOTA"); }
  } wybierz;
  if (d == nullptr || d->eof()) return;
  if (suite::is_home_currency(d->get("waluta").text())) return;
  Rozliczenie r;
  std::string koniec;
  pytaj_o_roznice(p, *d, r, koniec);
  if (!zapisz_rozliczenie(p, *d, r)) return;
  if (!koniec.empty()) {
    ui::KOM3(koniec);
    return;
  }
  if (r.roznica.is_zero()) return;
  // The annex, once the entry is fully paid.
  d->skip(0);
  if (d->get("do_zaplaty").num().is_zero() &&
      (rt::var_int("p_query", 1) <= 1 ||
       ui::DECYZJA(true, "Czy emitowac` zal`a`cznik rozliczenia ro`x`nic kursowych ?")))
    zal_dew(p.kier, true);
}

}  // namespace payments
