// settlement/dodaj_nowy.cpp: the entry form: add, edit and copy one settlement entry.
// Reads DELMOTA, DOKUMENT, KONTRAHE; writes through the saving (zapis.cpp) only after every
// check has passed and the user has agreed.
// Locks: none of its own; for an edit the register holds the entry's semaphore.
// Rule: nothing is written before the user agrees; PgUp, a refused check and a refused save
// bring the form back with every value as it stands.
#include "settlement/dodaj_nowy.h"

#include <memory>

#include "platform/db/dblib.h"
#include "platform/rt/numfmt.h"
#include "platform/rt/text.h"
#include "platform/rt/vars.h"
#include "platform/suite/counterparties/kontrah.h"
#include "platform/suite/dictionaries/slowniki.h"
#include "platform/suite/dictionaries/waluty.h"
#include "platform/term/keys.h"
#include "platform/term/terminal.h"
#include "platform/ui/colours.h"
#include "platform/ui/get.h"
#include "platform/ui/messages.h"
#include "platform/ui/statline.h"
#include "platform/ui/window.h"
#include "settlement/record.h"
#include "settlement/wpis.h"

namespace settlement {

namespace {

int liczba(std::string_view name, int def) {
  const rt::Value* v = rt::find_var(name);
  return v && v->is_number() ? static_cast<int>(v->num().to_int64()) : def;
}
std::string tekst(std::string_view name) {
  const rt::Value* v = rt::find_var(name);
  return v && v->is_text() ? v->text() : std::string();
}

// True only when DOKUMENT is open, not at its end and its dewizy field is exactly "1". The answer
// depends on the row DOKUMENT stands on, which znajdz_typ sets before and after each read of the
// form.
bool dewizowy_typ() {
  db::WorkArea* dok = db::find_area("DOKUMENT");
  return dok && !dok->eof() && dok->get("dewizy").text() == "1";
}
// Gives the type letter of the DOKUMENT row through rodzaj_typu, and '\0' when there is no
// DOKUMENT area.
char rodzaj_biezacego() {
  db::WorkArea* dok = db::find_area("DOKUMENT");
  return dok ? rodzaj_typu(*dok) : '\0';
}

// A field's refusal, told: the cursor never stays in a field without a word.
bool odmowa(const char* komunikat) {
  ui::KOM3(komunikat, 0, 0, 3);
  // Always false, so a check can end with `return odmowa(...)` or `cond || odmowa(...)`, as the
  // date field does.
  return false;
}

// The currency field: spr_wal refuses some codes without a word; the field tells why.
bool waluta_ok(Wpis& w) {
  // A code is trimmed before it is measured, so "PL " counts as two characters and is refused
  // before spr_wal sees it.
  if (rt::ALLTRIM(w.waluta).size() < 3) return odmowa("Symbol waluty musi miec` trzy znaki !");
  // Once spr_wal accepts the code, the answer is whether the currency dictionary holds it.
  if (spr_wal(w)) return suite::EXIST_WAL(w.waluta);
  if (!dewizowy_typ()) return odmowa("Dokument nie jest dewizowy: obowia`zuje waluta PLN !");
  // An ill-formed code has had its message from the dictionary check.
  if (suite::OK_SLO_WAL(w.waluta, false, false))
    return odmowa("Dokument dewizowy wymaga waluty innej nix` PLN !");
  return false;
}

// The register's order and row, put back when the form ends.
class PolozenieRejestru {
 public:
  // Takes the order and row at construction, so every return from dodaj_nowy, Esc included, puts
  // the register back.
  explicit PolozenieRejestru(db::WorkArea& d) : d_(d), order_(d.order()), recno_(d.recno()) {}
  ~PolozenieRejestru() {
    d_.set_order(order_);
    // A saved row of 0 means there is no row to return to, so only the order is set back.
    if (recno_ != 0) d_.go_to(recno_);
  }
  // Moves the row to return to. dodaj_nowy calls it after an edit is saved, so DELMOTA ends on the
  // written entry.
  void na(uint32_t recno) { recno_ = recno; }

 private:
  db::WorkArea& d_;
  int order_;
  uint32_t recno_;
};

void etykiety(const Wpis& w) {
  ui::say(6, 5, "Dokument:     Numer dokumentu:                  Data:");
  ui::say(8, 5, "Kontrahent:            Nazwa:");
  ui::say(10, 5, "Wartos`c` w zl`:                  Podatek VAT:");
  ui::say(12, 5, "Waluta:");
  // Only the date label on row 12 depends on the direction; "s" gives the sale label.
  ui::say(12, 26, w.oper_kier == "s" ? "Data sprzedax`y: " : "Data zakupu: ");
  ui::say(14, 5, "Wartos`c` w dewizach.:                 Data wpl`ywu: ");
  ui::say(16, 5, "Data pl`atnos`ci:");
  ui::say(16, 35, "Forma:");
  ui::say(18, 5, "Uwagi:");
}

// The final checks of step 12; false (after any message) sends the user back to the form.
bool sprawdz_calosc(Wpis& w, bool kopia) {
  // "PLZ" becomes "PLN" before the checks, so spr_wal and EXIST_WAL see the dictionary code.
  if (w.waluta == "PLZ") w.waluta = "PLN";
  bool daty_ok = true;
  // The || chain stops at the first gap, so ok_daty and spr_wal run only once both dates, the
  // number, the symbol and at least one nonzero amount are present. One message covers every case.
  const bool brak = w.data_plat.empty() || w.data_dok.empty() ||
                    (w.wartosc.is_zero() && w.wartosc_n.is_zero()) ||
                    rt::ALLTRIM(w.nr_dowodu).empty() || rt::ALLTRIM(w.dokument).empty() ||
                    !(daty_ok = ok_daty(w)) || !spr_wal(w);
  if (brak) {
    ui::KOM3("Wszystkie dane musza` byc` wypel`nione !");
    return false;
  }
  // Applies to a foreign-currency type only. For example, wartosc 100.00 together with wartosc_n
  // 25.0000 is refused, while either amount alone passes.
  if (dewizowy_typ() && !w.wartosc.is_zero() && !w.wartosc_n.is_zero()) {
    ui::KOM3({"Wypel`niono zaro`wno wartos`c` w zl`oto`wkach jak i w walucie.",
              "Nalex`y jedna` z kwot wyzerowac` !"});
    return false;
  }
  if (!w_zakresie(w.wartosc) || !w_zakresie(w.wartosc_n)) {
    ui::KOM3("Przekroczenie zakresu liczb dla wartos`ci dokumentu!");
    return false;
  }
  if (!w_zakresie(w.kw_podatku)) {
    ui::KOM3("Przekroczenie zakresu liczb dla kwoty podatku!");
    return false;
  }
  // The copy checks of ok_kop_dok run only when the form copies an entry.
  if (kopia && !ok_kop_dok(w)) return false;
  if (!suite::EXIST_WAL(w.waluta)) return false;
  // An entry never replaces another: a new key, or the key an edit moves to, must be free. A
  // new instalment document's keys are looked at once their count is known (zapis.cpp).
  const bool raty = rodzaj_biezacego() == kRodzajRaty && w.nowy_lub_kopia();
  if (!raty && (!klucz_wolny(w, w.nr_dowodu) || !korekty_wolne(w) || !kompensaty_wolne(w)))
    return false;
  // For a correction, a 0 from Jaka_korekta (given up, or no base document) returns to the form.
  // Any other type clears the external date and takes back the stored reference, which is blank
  // for a new entry.
  if (rodzaj_biezacego() == kRodzajKorekta) {
    if (Jaka_korekta(w) == 0) return false;
  } else {
    w.data_zewn = rt::Date();
    w.d_r = w.stary.d_r;
    w.nr_d_r = w.stary.nr_d_r;
    if (w.tryb == Wpis::Tryb::Nowy) w.d_r = "   ", w.nr_d_r = std::string(kNumerLen, ' ');
  }
  // The save question is asked only when p_query is above 1. An unset p_query counts as 1, so the
  // entry is saved without asking.
  if (liczba("p_query", 1) > 1 && !ui::DECYZJA(true, "Czy zapisac` dane ?")) return false;
  return true;
}

}  // namespace

void dodaj_nowy(bool nowy, bool czy_drugi, bool kopia) {
  db::WorkArea* d = db::find_area("DELMOTA");
  db::WorkArea* dok = db::find_area("DOKUMENT");
  if (!d || !dok) return;
  // A copy starts from a new entry only; with nowy false the call is an edit, whatever kopia says.
  kopia = nowy && kopia;
  PolozenieRejestru rejestr(*d);
  ui::ColourGuard kolory(38);
  const std::string kier = tekst("_oper_kier").empty() ? std::string("s") : tekst("_oper_kier");
  // The frame holds _kier_ and _forma_plat for the length of the form. The F8 list trades the form
  // of payment through _forma_plat.
  rt::PrivateFrame ramka;
  ramka.declare("_kier_", kierunek_slowem(kier));
  ramka.declare("_forma_plat", std::string());

  Wpis w;
  w.oper_kier = kier;
  // An edit or a copy loads the current DELMOTA entry. A new entry starts blank, with today as
  // both its document date and its receipt date.
  if (!nowy || kopia) {
    wpis_z_biezacego(w, nowy ? Wpis::Tryb::Kopia : Wpis::Tryb::Edycja);
  } else {
    w.tryb = Wpis::Tryb::Nowy;
    w.nr_dowodu = std::string(kNumerLen, ' ');
    w.kontrahent = std::string(10, ' ');
    w.forma_plat = std::string(30, ' ');
    w.uwagi = std::string(40, ' ');
    w.data_dok = w.data_wpl = rt::BIEZ_DATE();
    w.d_r = "   ";
    w.nr_d_r = std::string(kNumerLen, ' ');
  }
  // Holds the number before any typing, which ok_kop_nr compares with the new number when a sale
  // is copied.
  const std::string stary_nr = w.nr_dowodu;
  // The counterparty is fixed when the register gives numer_kontr or the call comes from the lower
  // browse. It is then read from KONTRAHE's current row, and only when that row exists.
  const bool kontrahent_staly = !rt::ALLTRIM(tekst("numer_kontr")).empty() || czy_drugi;
  if (kontrahent_staly) {
    if (db::WorkArea* k = db::find_area("KONTRAHE"); k && !k->eof()) {
      w.kontrahent = k->get("skrot").text();
      w.nr_kont = k->get("kontrahent").text();
    }
  }
  // Sets the proposed payment term: with dm_dni 14, a document dated on the 1st proposes payment
  // on the 15th. An unset dm_dni gives the document date itself.
  const int dm_dni = liczba("dm_dni", 0);

  ui::Window rama(ui::kStyleTitled, 0, 0, term::DefRows() - 2, term::DefCols() - 1, "Delmotaunek",
                  32);
  ui::Window okno(ui::kStyleTitled, 4, 3, 19, 75, nowy ? "Nowy" : "Edycja", 38);
  etykiety(w);
  // An edit shows whose entry it is before the counterparty field is reached; the list
  // writes the name of another counterparty over it when one is chosen.
  if (!kontrahent_staly && w.tryb == Wpis::Tryb::Edycja)
    ui::put_text(8, 35, rt::LEFT(rt::TRIM(w.nazwa), 40), ui::parse_colour(ui::K_BOLD()));
  // Finds the entry's type before the first read, so the currency and instalment checks see it
  // from the start.
  znajdz_typ(*dok, w.dokument);
  // Each pass builds the fields again from w. This is why PgUp and a refused check bring back
  // exactly what was typed.
  for (;;) {
    // The symbol of an edited interest or instalment entry is only shown, so its type cannot
    // change.
    const bool symbol_staly =
        !nowy && (symbol_odsetkowy(w.stary.dokument) || rodzaj_biezacego() == kRodzajRaty);
    ui::GetList l;
    if (symbol_staly)
      ui::put_text(6, 15, w.dokument, ui::parse_colour(ui::K_BOLD()));
    else
      l.add(6, 15, ui::ref(w.dokument), "XXX", "_DOKUMENT").valid([&](ui::Get&) {
        return dobry_d(true, w);
      });
    l.add(6, 36, ui::ref(w.nr_dowodu), "@S15", "_NR_DOWODU").valid([&](ui::Get&) {
      if (rt::ALLTRIM(w.nr_dowodu).empty()) return odmowa("Numer dokumentu nie mox`e byc` pusty !");
      // For a copied sale, ok_kop_nr must also accept the new number against the old one.
      return !(kopia && w.oper_kier == "s") || ok_kop_nr(stary_nr, w.nr_dowodu);
    });
    l.add(6, 59, ui::ref(w.data_dok), "", "_DATA_DOK").valid([&](ui::Get&) {
      return !w.data_dok.empty() || odmowa("Data dokumentu nie mox`e byc` pusta !");
    });
    if (kontrahent_staly) {
      ui::put_text(8, 17, w.kontrahent, ui::parse_colour(ui::K_BOLD()));
      if (db::WorkArea* k = db::find_area("KONTRAHE"); k && !k->eof())
        ui::put_text(8, 35, rt::_P(rt::LEFT(k->get("nazwa").text(), 40)),
                     ui::parse_colour(ui::K_BOLD()));
    } else {
      l.add(8, 17, ui::ref(w.kontrahent), "XXXXXXXXXX", "_KONTRAHENT").valid([&](ui::Get&) {
        suite::KontrahArgs a;
        a.row = 8;
        a.col = 35;
        return suite::F_KONTRAH(a, w.kontrahent, w.nr_kont);
      });
    }
    l.add(10, 19, ui::ref(w.wartosc), "9 999 999 999.99", "_WARTOSC").valid([&](ui::Get&) {
      return rodzaj_biezacego() != kRodzajRaty || w.wartosc.sign() > 0 ||
             odmowa("Wartos`c` dokumentu ratalnego musi byc` wie`ksza od zera !");
    });
    l.add(10, 49, ui::ref(w.kw_podatku), "9 999 999 999.99", "_KW_PODATKU").valid([&](ui::Get&) {
      return rodzaj_biezacego() != kRodzajRaty || w.kw_podatku.sign() > 0 ||
             odmowa("Kwota podatku dokumentu ratalnego musi byc` wie`ksza od zera !");
    });
    l.add(12, 13, ui::ref(w.waluta), "!!!", "_WALUTA")
        .on_enter([&](ui::Get& g) {
          // On entry a non-foreign type is set to PLN. The same happens to "PLZ", so the user
          // rarely types a home-currency code.
          if (w.waluta == "PLZ" || !dewizowy_typ()) w.waluta = "PLN";
          g.update_buffer();
        })
        .valid([&](ui::Get& g) {
          const bool ok = waluta_ok(w);
          g.update_buffer();
          return ok;
        });
    l.add(12, 42, ui::ref(w.data_sp), "@D", "_DATA_SP");
    l.add(14, 26, ui::ref(w.wartosc_n), "9 9999 999.9999", "_WARTOSC_N")
        .on_enter([&](ui::Get& g) {
          // A non-foreign type has its foreign amount reset to 0 on entry. The field is reached
          // only for a currency that is not the home one.
          if (!dewizowy_typ()) w.wartosc_n = rt::Decimal(0);
          g.update_buffer();
        })
        .when([&](ui::Get&) { return !waluta_krajowa(w.waluta); });
    l.add(14, 55, ui::ref(w.data_wpl), "", "_DATA_WPL").valid([&](ui::Get&) {
      return ok_data_wpl(w);
    });
    l.add(16, 21, ui::ref(w.data_plat), "", "_DATA_PLAT")
        .on_enter([&](ui::Get& g) {
          // A new entry or a copy always gets a new proposed payment date from the document date.
          // An edit keeps its own date unless it is empty.
          if (w.nowy_lub_kopia() || w.data_plat.empty()) w.data_plat = w.data_dok + dm_dni;
          g.update_buffer();
        })
        .valid([&](ui::Get&) { return ok_daty(w); });
    l.add(16, 42, ui::ref(w.forma_plat), "@S30", "_FORMA_PLAT");
    l.add(18, 13, ui::ref(w.uwagi), "@S40", "_UWAGI");
    // The lists behind F2/F3/F4 (by field) and F8, for the length of the read.
    auto slownik = [&](const char* grupa) {
      ui::Get* g = ui::GETACTIVE();
      if (!g) return;
      if (g->name() == "_DOKUMENT") {
        dobry_d(false, w, false);
      } else if (g->name() == "_WALUTA") {
        suite::ED_WALUT(w.waluta);
      } else if (g->name() == "_KONTRAHENT" && suite::F1_KONTRAH()) {
        suite::KontrahArgs a;
        a.grupa = grupa;
        a.row = 8;
        a.col = 35;
        a.lista = true;
        suite::F_KONTRAH(a, w.kontrahent, w.nr_kont);
      }
      g->update_buffer();
    };
    term::KeyAction f2 = term::SETKEY(term::K_F2, [&] { slownik(""); });
    term::KeyAction f3 = term::SETKEY(term::K_F3, [&] { slownik("1"); });
    term::KeyAction f4 = term::SETKEY(term::K_F4, [&] { slownik("2"); });
    term::KeyAction f8 = term::SETKEY(term::K_F8, [&] {
      rt::set_var("_forma_plat", w.forma_plat);
      if (suite::_FORMA_PL()) {
        w.forma_plat = rt::PADR(rt::LEFT(tekst("_forma_plat"), 30), 30);
        if (ui::Get* g = ui::GETACTIVE()) g->update_buffer();
      }
    });
    int klawisz = 0;
    {
      ui::StatLineGuard status(
          "F2/F3/F4-Sl`owniki,F8-Formy pl`at.,Enter/Ctrl_W-Potwierdzenie,Esc-Rezygnacja");
      ui::MYREAD(l, {term::K_F2, term::K_F3, term::K_F4, term::K_F8});
      klawisz = term::LASTKEY();
    }
    term::SETKEY(term::K_F2, f2);
    term::SETKEY(term::K_F3, f3);
    term::SETKEY(term::K_F4, f4);
    term::SETKEY(term::K_F8, f8);
    // PgUp reads the form again without any check or save.
    if (klawisz == term::K_PGUP) continue;
    if (klawisz == term::K_ESC) {
      // With p_query above 1, the user may go back to editing instead of leaving.
      if (liczba("p_query", 1) > 1 && ui::DECYZJA(false, "Czy kontynuowac` ?")) continue;
      return;
    }
    // Finds the type again, since the symbol may have changed during the read.
    znajdz_typ(*dok, w.dokument);
    if (!sprawdz_calosc(w, kopia)) continue;
    const PoZapisie wynik = zapisz_wpis(w);
    // zapisz_wpis may send the user back to the form. An edit that was saved fixes the row the
    // register returns to.
    if (wynik == PoZapisie::DoFormularza) continue;
    if (wynik == PoZapisie::Zapisano && !nowy) rejestr.na(d->recno());
    return;
  }
}

}  // namespace settlement
