// payments/ksiega.cpp: z_do_ksieg, the posting of one amount to the revenue-and-expense book.
// Reads DOKUMENT (ksiega), KSIEGA (lp of the row just written), BAD_OPIS; writes the odm_*
// memory file; the book row is written by the suite's KSIEGUJ. The dialog (pytaj_ksiege) and
// the write (zapisz_ksiege) stand apart, so that a change asks first and writes in its unit.
// Locks: none.
#include "payments/ksiega.h"

#include "data/tables.h"
#include "payments/platnosc.h"
#include "payments/wybor.h"
#include "platform/db/dblib.h"
#include "platform/db/unit.h"
#include "platform/rt/numfmt.h"
#include "platform/rt/text.h"
#include "platform/rt/vars.h"
#include "platform/suite/dictionaries/slowniki.h"
#include "platform/suite/registry/procedures.h"
#include "platform/suite/start/settings.h"
#include "platform/suite/tables/area_use.h"
#include "platform/term/terminal.h"
#include "platform/ui/colours.h"
#include "platform/ui/get.h"
#include "platform/ui/menu.h"
#include "platform/ui/messages.h"
#include "platform/ui/statline.h"
#include "platform/ui/window.h"

namespace payments {

namespace {

// The limit is 99999999999 units at two decimals, that is 999 999 999.99. odmowa_ksiegi checks it
// in both directions.
const rt::Decimal kMaxKsiega = rt::Decimal::from_units(99999999999, 2);
const char* const kPicKwota = "999 999 999 999.99";

// Gives the width of a stored label once _P has converted it, so a field placed after a label
// starts where the label ends on screen.
int szer(const char* stored) {
  return static_cast<int>(rt::_P(stored).size());
}

// F2 bound for as long as this lives; the previous binding comes back after.
class WiazanieF2 {
 public:
  // SETKEY hands back the binding it replaces. That binding is kept so the destructor can put it
  // back. Copying is deleted so the restore happens only once.
  explicit WiazanieF2(term::KeyAction a) : poprzedni_(term::SETKEY(term::K_F2, std::move(a))) {}
  ~WiazanieF2() { term::SETKEY(term::K_F2, poprzedni_); }
  WiazanieF2(const WiazanieF2&) = delete;
  WiazanieF2& operator=(const WiazanieF2&) = delete;

 private:
  term::KeyAction poprzedni_;
};

// The dictionary list of research-and-development descriptions; true when one was chosen.
// F2 does nothing while the list is up.
bool slownik_opisow(std::string& opis) {
  // Unbinding F2 here stops an F2 pressed inside the list from opening the list again through the
  // binding that daj_badania set.
  WiazanieF2 wolny(nullptr);
  // The list works on a copy, so leaving the list without a choice leaves `opis` as it was.
  std::string v = opis;
  if (!suite::SLOWNIKI(v, "BAD_OPIS", "Opisy koszto`w badawczo-rzowojowych", "kbr", false, true))
    return false;
  // The chosen text is padded to 50, the width of the dialog field and of the description part of
  // the BAD_OPIS key.
  opis = rt::PADR(v, 50);
  return true;
}

// The research-and-development description: empty, in BAD_OPIS, or chosen from its list.
bool ok_bad_opis(std::string& opis) {
  // A blank description passes without any lookup.
  if (rt::ALLTRIM(opis).empty()) return true;
  {
    // Sought in its collation order (BAD1): a table opened without an order seeks nothing.
    suite::AreaUse bad("BAD_OPIS");
    if (bad.ok()) bad->set_order(1);
    // The key is the enterprise code followed by the description padded to 50, converted by _PL.
    // It passes only when the seek succeeds and the table is not at eof.
    if (bad.ok() && bad->seek(rt::Value(rt::_PL(suite::cur_przeds() + rt::PADR(opis, 50)))) &&
        !bad->eof())
      return true;
  }
  // When the text is not in the table, the list is offered. A description chosen there replaces
  // the typed one and is accepted without a second seek.
  if (slownik_opisow(opis)) return true;
  ui::KOM3({"Wprowadzany opis jest niepoprawny!", "Nalex`y wprowadzic` opis zgodny ze",
            "sl`ownikiem opiso`w."},
           0, 0, 3);
  return false;
}

void daj_badania(int nr_kol, std::string& bad_opis, const rt::Decimal& kwota,
                 rt::Decimal& bad_odl) {
  // Only column 21 with a non-zero amount opens the dialog. Otherwise `bad_opis` and `bad_odl`
  // stay as the caller passed them.
  if (nr_kol != 21 || kwota.is_zero()) return;
  ui::ColourGuard kolory(38);
  ui::Window okno(-2, 13, 10, 19, 70, "Edycja koszto`w dzial`alnos`ci badawczo-rozwojowej", 38);
  // The deductible value starts at the full amount. When dm_bad_odl is off it is only displayed,
  // so it stays equal to `kwota`.
  bad_odl = kwota;
  bad_opis = rt::PADR(bad_opis, 50);
  ui::put_text(15, 23, rt::_P("Koszty badawczo-rozwojowe  (16)"), ui::set_attr(38, 6));
  ui::say(16, 13, "Opis");
  ui::say(17, 13, "Wartos`c` w ewidencji");
  ui::put_text(17, 47, rt::TRANSFORM(rt::Value(kwota), kPicKwota), ui::set_attr(38, 6));
  ui::say(18, 13, "Wartos`c` odliczana");
  ui::GetList lista;
  // The description Get is kept by reference so the F2 handler can refresh what it shows.
  ui::Get& opis = lista.add(16, 18, ui::ref(bad_opis), "@S50").valid([&](ui::Get&) {
    return ok_bad_opis(bad_opis);
  });
  if (rt::var_true("dm_bad_odl")) {
    lista.add(18, 47, ui::ref(bad_odl), kPicKwota).valid([&](ui::Get&) {
      // For example, with a recorded 500.00, a deductible of 500.00 passes and 600.00 is refused.
      if (bad_odl <= kwota) return true;
      ui::KOM3({"Koszty badawczo-rozwojowe do odliczenia od podstawy opodatkowania",
                "nie moga` byc` wie`ksze nix` kwota wprowadzona do ewidencji!"},
               0, 0, 5);
      return false;
    });
  } else {
    ui::put_text(18, 47, rt::TRANSFORM(rt::Value(bad_odl), kPicKwota), ui::set_attr(38, 6));
  }
  ui::StatLineGuard pomoc("Enter/Ctrl_W-Potwierdzenie,F2-Sl`ownik opiso`w,Esc-Rezygnacja");
  // Slo_bad_opis: F2 anywhere in the dialog chooses the description from the dictionary.
  WiazanieF2 slownik([&] {
    // The Get holds its own edit buffer. Without this refresh, a choice made with F2 would not
    // appear in the field.
    if (slownik_opisow(bad_opis)) opis.update_buffer();
  });
  ui::READMODAL(lista);
}

// Saves the odm_* memory file unless the codes could escape the data directory.
void zapisz_opis() {
  // Both codes name the memory directory and file, so both are checked before make_mem_dir creates
  // anything.
  if (!kod_pliku_dozwolony(rt::var_text("p_przds")) ||
      !kod_pliku_dozwolony(rt::var_text("p_zkld"))) {
    ui::KOM3(
        {"Niepoprawny kod firmy lub zakl`adu !", "Opis ksie`gowania nie zostal` zapamie`tany."});
    return;
  }
  suite::make_mem_dir(rt::var_text("p_przds"));
  std::string blad;
  // The error text from save_odm is shown as the message's second line.
  if (!suite::save_odm(&blad)) ui::KOM3({"Nie mox`na zapisac` pliku opisu ksie`gowania !", blad});
}

}  // namespace

std::vector<std::string> odmowa_ksiegi(const std::string& ksiega, const std::string& symbol,
                                       const rt::Decimal& kwota) {
  // DOKUMENT marks with "1" the types that count for the book. An empty value, as left when the
  // symbol is not found, is refused here as well.
  if (ksiega != "1")
    return {"Dokument " + rt::ALLTRIM(symbol) + " nie ma znaczenia w module KSIEGA.",
            "Przesyl` tego dokumentu jest niemox`liwy!"};
  // Rounding comes before both checks, so 0.004 becomes 0.00 and is refused as a zero amount.
  rt::Decimal k = kwota.round(2);
  if (k > kMaxKsiega || k < -kMaxKsiega)
    return {"Przekroczenie zakresu. ksie`gowanie niemox`liwe !"};
  if (k.is_zero()) return {"Kwota do zaksie`gowania jest ro`wna 0. Nie dokonano ksie`gowania !"};
  return {};
}

StronaKsiegi strona_roznicy(const std::string& kier, const rt::Decimal& kwota) {
  // For example, "Nal" with -120.00 gives {"Nal", 120.00}, and "Nal" with 120.00 gives {"Zob",
  // 120.00}. Zero counts as a gain and switches the side.
  if (kwota < rt::Decimal(0)) return {kier, kwota.abs()};
  return {kier == "Nal" ? "Zob" : "Nal", kwota};
}

const std::vector<KolumnaKsiegi>& kolumny_ksiegi(const std::string& kier) {
  static const std::vector<KolumnaKsiegi> koszty = {
      {"            Zakup towaro`w handlowych (10)             ", 9},
      {"              Koszty uboczne zakupu (11)              ", 10},
      {"  Koszty reprezentacji i reklamy obje`te limitem (12)  ", 13},
      {"              Pozostal`e wydatki (14)                  ", 16},
      {"     Koszty dzial`alnos`ci badawczo-rozwojowej (16)     ", 21}};
  static const std::vector<KolumnaKsiegi> przychody = {
      {"     Wartos`c` sprzedanych towaro`w i usl`ug (7)          ", 7},
      {"          Pozostal`y przychody (8)                     ", 8}};
  // Any direction starting with "Nal" gets the revenue columns. Every other direction gets the
  // cost columns.
  return kier.rfind("Nal", 0) == 0 ? przychody : koszty;
}

int Wyb_kol(const std::string& kier, int kolumna_wew) {
  const auto& k = kolumny_ksiegi(kier);
  ui::MenuArgs m;
  for (const auto& x : k) m.items.push_back(x.tekst);
  // `m.first` is set only when the side offers the column, otherwise the menu keeps its default
  // start.
  for (size_t i = 0; i < k.size(); ++i)
    if (k[i].indeks == kolumna_wew) m.first = static_cast<int>(i) + 1;
  m.row = 10;
  m.col = 14;
  m.title = " Wybierz kolumne` ksie`gi przychodo`w-rozchodo`w ";
  for (;;) {
    // A result of 0 or below, as after Esc, shows the menu again, so the function returns only a
    // chosen column.
    int n = ui::MENU(m);
    if (n > 0) return k[static_cast<size_t>(n - 1)].indeks;
  }
}

bool kod_pliku_dozwolony(const std::string& kod) {
  // Rejecting "..", control bytes and path separators keeps a code to a single name inside the
  // data directory.
  if (kod.find("..") != std::string::npos) return false;
  for (unsigned char c : kod)
    if (c < 32 || c == 127 || c == '/' || c == '\\' || c == ':') return false;
  return true;
}

std::optional<Ksiegowanie> pytaj_ksiege(std::string kier, const std::string& dokument,
                                        rt::Date ddata, const std::string& nr_dowodu,
                                        const std::string& kontrahent, const rt::Decimal& wartosc,
                                        bool czy_roznice_kursowe, rt::Date najwczesniej,
                                        const suite::WiazanieKsiegi& wiazanie,
                                        const KsiegaFormularza& formularz, bool* wyjscie) {
  // Set to true first, because only the confirmed Esc path below turns it false.
  if (wyjscie != nullptr) *wyjscie = true;
  ui::ColourGuard kolory(38);
  std::string ksiega;
  {
    suite::AreaUse dok("DOKUMENT");
    if (dok.ok()) {
      dok->set_order(data::kDokumentBySymbol);
      if (dok->seek(
              rt::Value(suite::cur_przeds() + suite::cur_zaklad() + suite::fit(dokument, 3))) &&
          !dok->eof())
        ksiega = dok->get("ksiega").text();
    }
  }
  rt::Decimal kwota = wartosc.round(2);
  if (auto o = odmowa_ksiegi(ksiega, dokument, kwota); !o.empty()) {
    // A two-line refusal is the one for a type the book does not use. Any other refusal has one
    // line.
    ui::KOM3(o, 0, 0, o.size() == 2 ? 4 : 5);
    return std::nullopt;
  }
  // An exchange difference is posted on a side chosen by its sign, always as a positive amount.
  // The amount check below therefore refuses negatives for it.
  if (czy_roznice_kursowe) {
    auto s = strona_roznicy(kier, kwota);
    kier = s.kier;
    kwota = s.kwota;
  }
  // Without `ddata`, the proposed date is today, raised to `najwczesniej` when today is earlier. A
  // given `ddata` is shown as text and cannot be edited.
  rt::Date data = ddata.empty() ? rt::BIEZ_DATE() : ddata;
  if (ddata.empty() && !najwczesniej.empty() && data < najwczesniej) data = najwczesniej;
  {
    ui::Window okno(-2, 10, 25, 15, 56, "Wprowadz`", 38);
    for (;;) {
      ui::say(12, 27, "Data ksie`gowania:");
      ui::say(14, 27, "Wartos`c`:");
      ui::GetList lista;
      const int kol_daty = 27 + szer("Data ksie`gowania:") + 1;
      if (ddata.empty())
        lista.add(12, kol_daty, ui::ref(data), "@D").valid([&](ui::Get& g) {
          if (!ui::NotEmptyDate("Data ksie`gowania nie mox`e byc` pusta !")(g)) return false;
          // The book keeps its rows in date order: a payment is not booked before it was made.
          if (najwczesniej.empty() || !(data < najwczesniej)) return true;
          ui::KOM3({"Data ksie`gowania nie mox`e byc` wczes`niejsza",
                    "nix` data zapl`aty (" + rt::DTOC(najwczesniej) + ") !"},
                   0, 0, 3);
          return false;
        });
      else
        ui::put_text(12, kol_daty, rt::DTOC(ddata), ui::set_attr(38, 6));
      lista.add(14, 27 + szer("Wartos`c`:") + 1, ui::ref(kwota), kPicKwota).valid([&](ui::Get&) {
        // An ordinary posting refuses only zero and lets a negative amount through. An exchange
        // difference refuses only negatives.
        if (czy_roznice_kursowe ? kwota >= rt::Decimal(0) : !kwota.is_zero()) return true;
        ui::KOM3(czy_roznice_kursowe ? "Wartos`c` nie mox`e byc` ujemna !"
                                     : "Wartos`c` nie mox`e byc` ro`wna zero !",
                 0, 0, 3);
        return false;
      });
      {
        ui::StatLineGuard pomoc("Enter/Ctrl_W-Potwierdzenie,Esc-Rezygnacja");
        ui::READMODAL(lista);
      }
      // Key 27 is Esc. Any other way out of READMODAL confirms the dialog.
      if (term::LASTKEY() != 27) break;
      // `data` and `kwota` live outside the loop, so a dialog shown again after the continue
      // question keeps what was typed.
      if (rt::var_int("p_query", 1) > 1 && czy_kontynuowac()) continue;
      if (wyjscie != nullptr) *wyjscie = false;
      return std::nullopt;
    }
  }
  Ksiegowanie k;
  k.data = data;
  k.dokument = dokument;
  k.nr_dowodu = nr_dowodu;
  k.kontrahent = kontrahent;
  k.kwota = kwota;
  k.wiazanie = wiazanie;
  k.raty = formularz.raty;
  // The description starts from the remembered odm_opis, goes through JAKI_OPIS when that is
  // bound, and is stored and saved back. The next posting then proposes it.
  k.opis = rt::var_text("odm_opis");
  if (suite::proc::JAKI_OPIS.bound()) k.opis = suite::proc::JAKI_OPIS(k.opis);
  rt::set_var("odm_opis", k.opis);
  zapisz_opis();
  // The column is chosen only after the description is saved. `kier` here is the side
  // strona_roznicy may have switched.
  k.kolumna = Wyb_kol(kier, formularz.kolumna_wew);
  // Only the cost side offers column 21, so the research-and-development dialog opens only there.
  if (kier == "Zob" && k.kolumna == 21) daj_badania(k.kolumna, k.bad_opis, kwota, k.bad_odl);
  k.szczegoly = suite::proc::DAJ_SZCZ.bound() ? suite::proc::DAJ_SZCZ() : std::string();
  return k;
}

void zapisz_ksiege(const Ksiegowanie& k) {
  // Holds what all rows share. Each row supplies its own number, amount, deductible value and
  // binding.
  const auto ksieguj = [&](const std::string& nr, const rt::Decimal& kw, const rt::Decimal& odl,
                           const suite::WiazanieKsiegi& w) {
    return suite::proc::KSIEGUJ(
        k.data, k.dokument, nr, k.kontrahent, k.opis, k.szczegoly, k.kolumna, kw, odl, {},
        w.delm_odn, rt::Value(static_cast<long long>(w.platnosc)), {}, {}, {}, k.bad_opis);
  };
  std::string pozycje;
  rt::Decimal wynik;
  if (k.raty.empty()) {
    wynik = ksieguj(k.nr_dowodu, k.kwota, k.bad_odl, k.wiazanie);
    // A positive result means KSIEGUJ wrote the row. Its position is then read as lp from the
    // current KSIEGA row.
    if (wynik > rt::Decimal(0))
      if (db::WorkArea* ks = db::find_area("KSIEGA"); ks != nullptr && !ks->eof())
        pozycje = rt::ALLTRIM(rt::STR(ks->get("lp").num()));
  } else {
    // One row per instalment, the whole or none of them.
    const std::vector<rt::Decimal> czesci = suite::podziel_ksiege(k.kwota, k.raty);
    const std::vector<rt::Decimal> odliczenia = suite::podziel_ksiege(k.bad_odl, k.raty);
    // This unit covers only the instalment rows. It is completed only when every row was written.
    db::Unit wiersze(db::PRZEDS_PATH());
    for (size_t i = 0; i < k.raty.size(); ++i) {
      const suite::RataKsiegi& r = k.raty[i];
      // Each instalment row is tied to its own entry through delm_odn, with no payment record (0).
      wynik = ksieguj(r.nr_dowodu, czesci[i], odliczenia[i], {r.delm_odn, 0});
      // The loop stops at the first refused row. The roll-back below then removes the rows already
      // written.
      if (wynik <= rt::Decimal(0)) break;
      // Each positive result is listed as that row's position, separated by commas.
      pozycje += (pozycje.empty() ? "" : ", ") + rt::ALLTRIM(rt::STR(wynik));
    }
    if (wynik > rt::Decimal(0))
      wiersze.complete();
    else
      wiersze.roll_back();
  }
  // The book refused the row (its table held elsewhere, a column it lacks): nothing of it was
  // written, and the amount is to be booked by hand.
  if (wynik <= rt::Decimal(0)) {
    const ui::Lines odmowa(std::vector<std::string>{
        "Kwota " + rt::ALLTRIM(rt::TRANSFORM(rt::Value(k.kwota), "9 999 999 999 999.99")) +
            " dokumentu " + rt::ALLTRIM(k.dokument) + " " + rt::ALLTRIM(k.nr_dowodu) +
            " nie zostal`a zaksie`gowana:",
        "ksie`ga przychodo`w i rozchodo`w jest zablokowana lub niedoste`pna.",
        "Nalex`y ja` wprowadzic` w ksie`dze."});
    // The refusal is shown only when the whole change ends complete. A taken-back change is
    // reported by its caller.
    db::after_unit_ended([odmowa](bool whole) {
      if (whole) ui::KOM3(odmowa);
    });
    return;
  }
  // The label is plural only when there is more than one instalment.
  const ui::Lines linie(std::vector<std::string>{
      "Zaksie`gowano kwote`:  " +
          rt::ALLTRIM(rt::TRANSFORM(rt::Value(k.kwota), "9 999 999 999 999.99")) + " .",
      (k.raty.size() > 1 ? "Pozycje ksie`gi: " : "Pozycja ksie`gi: ") + pozycje});
  // Told once the change is whole: the row stands then, and the book's last row is let go. A
  // change taken back took the row with it, and its caller says so.
  db::after_unit_ended([linie](bool whole) {
    if (whole) ui::KOM3(linie, 0, 0, 5);
  });
}

bool z_do_ksieg(std::string& kier, const std::string& dokument, rt::Date ddata,
                const std::string& nr_dowodu, const std::string& kontrahent,
                const rt::Decimal& wartosc, bool czy_roznice_kursowe, rt::Date najwczesniej,
                const suite::WiazanieKsiegi& wiazanie, const KsiegaFormularza& formularz) {
  bool wyjscie = true;
  // `kier` is passed by value, so any side switch made inside the dialog never reaches the
  // caller's string.
  const std::optional<Ksiegowanie> k =
      pytaj_ksiege(kier, dokument, ddata, nr_dowodu, kontrahent, wartosc, czy_roznice_kursowe,
                   najwczesniej, wiazanie, formularz, &wyjscie);
  // Nothing is written after Esc or a refusal. The result is only whether Esc ended the dialog.
  if (k) zapisz_ksiege(*k);
  return wyjscie;
}

bool z_do_ksieg(Platnosc& p, rt::Date ddata, const std::string& nr_dowodu,
                const std::string& kontrahent, const rt::Decimal& wartosc, bool czy_roznice_kursowe,
                const suite::WiazanieKsiegi& wiazanie) {
  // The payment's date is the earliest date a typed booking date may take.
  return z_do_ksieg(p.kier, p.dokument, ddata, nr_dowodu, kontrahent, wartosc, czy_roznice_kursowe,
                    p.d_zapl, wiazanie);
}

}  // namespace payments
