// notes/druk.cpp: printing a stored interest note in copies and registering it.
// Reads NOTA_ODS.TXT, DELMOTA (the note entry), KONTRAHE; writes the note's memo (its parts
// section, through drukuj_czastki) and, through ADD_PRZEL, one row of PRZELWEZ, both after the
// print and in one unit.
// Rule: a note is registered once per print that printed a copy, with that copy's totals, and
// a new note left unprinted once with zero totals (a data error registers nothing); the
// calculation lines of a new note are replaced only by its parts section.
#include "notes/druk.h"

#include "notes/podglad.h"
#include "notes/raport.h"
#include "platform/db/dblib.h"
#include "platform/db/unit.h"
#include "platform/print/print.h"
#include "platform/rt/numfmt.h"
#include "platform/rt/text.h"
#include "platform/rt/vars.h"
#include "platform/suite/registry/procedures.h"
#include "platform/ui/colours.h"
#include "platform/ui/get.h"
#include "platform/ui/messages.h"
#include "platform/ui/statline.h"
#include "platform/ui/window.h"

namespace notes {

namespace {

db::WorkArea* nota() {
  db::WorkArea* d = db::find_area("DELMOTA");
  return d && !d->eof() ? d : nullptr;
}

rt::Value linie(std::initializer_list<std::string> l) {
  rt::Array a;
  for (const auto& s : l) a.push_back(rt::Value(s));
  return rt::Value(a);
}

int ile_linii(const char* name) {
  const rt::Value* v = rt::find_var(name);
  return v && v->is_array() ? static_cast<int>(v->array()->size()) : 0;
}

void ustaw_pierwsza_stopke(const std::string& s) {
  rt::Value* v = rt::find_var("dev_stopka");
  if (!v || !v->is_array() || v->array()->empty()) return;
  rt::Array a = *v->array();
  a[0] = rt::Value(s);
  rt::set_var("dev_stopka", rt::Value(a));
}

// False when the register did not take the note's row.
bool zarejestruj(std::string_view kier, rt::Date data_noty, const rt::Decimal& ods, int ile_dok,
                 const rt::Decimal& nie_zapl) {
  db::WorkArea* d = nota();
  if (!d) return true;
  const std::string kontr = db::find_area("KONTRAHE") && !db::find_area("KONTRAHE")->eof()
                                ? db::find_area("KONTRAHE")->get("kontrahent").text()
                                : d->get("kontrahent").text();
  const rt::Value memo = d->get("opis");
  return suite::proc::ADD_PRZEL.bound() &&
         suite::proc::ADD_PRZEL("4", std::string(kier), kontr, data_noty, ods,
                                d->get("waluta").text(), tytul_rejestracji(ile_dok, nie_zapl),
                                memo.is_text() ? memo.text() : std::string(), false);
}

// What a print leaves of a note, after it: the parts section a new note is kept by
// (`czastki_noty`) and its row in the register (`rejestruj`), which carries that section. They
// are one change: killed between them, a note would stand registered with its calculation
// lines, or kept by its parts but unregistered. The refusal of the register is told after it.
// The note stands, saved (and printed) before: should the program die in the change, it says so,
// and that the register's row is to be made by printing the note again.
void zapisz_po_druku(bool czastki_noty, bool rejestruj, bool wydrukowana,
                     const std::vector<suite::CzastkiDokumentu>& czastki, std::string_view kier,
                     rt::Date data_noty, const rt::Decimal& ods, int ile_dok,
                     const rt::Decimal& nie_zapl) {
  if (!czastki_noty && !rejestruj) return;
  bool zarejestrowana = true;
  {
    db::Unit zmiana(db::PRZEDS_PATH());
    if (const db::WorkArea* d = nota(); d != nullptr && rejestruj)
      zmiana.describe("Nota odsetkowa " + rt::ALLTRIM(d->get("dokument").text()) + " " +
                      rt::ALLTRIM(d->get("nr_dowodu").text()) + " zostal`a zapisana" +
                      (wydrukowana ? " i wydrukowana" : "") +
                      ",\nlecz nie zostal`a zarejestrowana w rejestrze przelewo`w i wezwan`:" +
                      "\nnalex`y ja` wydrukowac` ponownie klawiszem F7 w rejestrze.");
    rt::Decimal wart, nie, odsetki;
    if (czastki_noty) drukuj_czastki(czastki, kier, wart, nie, odsetki, true, true, 29);
    if (rejestruj) zarejestrowana = zarejestruj(kier, data_noty, ods, ile_dok, nie_zapl);
    zmiana.complete();
  }
  if (!zarejestrowana)
    ui::KOM3({"Nota zostal`a zapisana, ale nie zostal`a zarejestrowana",
              "w rejestrze przelewo`w i wezwan` !"},
             0, 0, 3);
}

}  // namespace

std::string tytul_rejestracji(int ile_dok, const rt::Decimal& nie_zapl) {
  db::WorkArea* d = nota();
  if (!d) return {};
  return d->get("dokument").text() + " " + d->get("nr_dowodu").text() + " z dnia " +
         rt::DTOC(d->get("data_dok").date()) + " (" + d->get("waluta").text() + ") do " +
         std::to_string(ile_dok) + rt::_P(" dok. Nie zapl`acono ") +
         rt::ALLTRIM(rt::E_TRANSFOR(rt::Value(nie_zapl), "9 999 999 999 999 999.99"));
}

std::optional<UstawieniaDruku> dialog_druku() {
  db::WorkArea* d = nota();
  if (!d) return std::nullopt;
  const rt::Date data_dok = d->get("data_dok").date();
  UstawieniaDruku u;
  u.data_noty = data_dok;
  u.spr_prowadzi = rt::PADR(QELOPERATOR("NAZWISKO"), 30);
  rt::Decimal kopie(1), szer(29);
  ui::ColourGuard kolory(38);
  ui::StatLineGuard status("Enter/Ctrl_W-Potwierdzenie,Esc-Rezygnacja");
  ui::Window okno(ui::kStyleTitled, 8, 15, 14, 65, "Wprowadz`", 38);
  const std::string l3 = "Liczba egzemplarzy \"" + d->get("dokument").text() + "\" :";
  const std::string l4 = "Szerokos`c` kolumny \"Dokument\":";
  ui::say(10, 17, "Data wydruku noty:");
  ui::say(11, 17, "Sprawy prowadzi:");
  ui::say(12, 17, l3);
  ui::say(13, 17, l4);
  const int p_query = rt::var_int("p_query", 1);
  for (;;) {
    ui::GetList l;
    l.add(10, 17 + 19, ui::ref(u.data_noty), "@D", "_DATA_NOTY").valid([&](ui::Get& g) {
      if (!ui::NotEmptyDate("Data wydruku noty nie mox`e byc` pusta !")(g.var_get())) return false;
      const rt::Date v = g.var_get().date();
      if (v < data_dok) {
        ui::KOM3("Data wydruku nie mox`e byc` wczes`niejsza nix` data noty !", 0, 0, 3);
        return false;
      }
      return true;
    });
    l.add(11, 17 + 17, ui::ref(u.spr_prowadzi), "", "_SPR_PROWADZI");
    l.add(12, 17 + static_cast<int>(l3.size()) + 1, ui::ref(kopie), "99", "ILE_KOPII")
        .valid([](ui::Get& g) {
          if (g.var_get().num() >= rt::Decimal(0)) return true;
          ui::KOM3("Liczba egzemplarzy nie mox`e byc` ujemna !", 0, 0, 3);
          return false;
        });
    l.add(13, 17 + static_cast<int>(rt::_P(l4).size()) + 1, ui::ref(szer), "99", "SZER_KOL")
        .valid([](ui::Get& g) { return ok_szer(static_cast<int>(g.var_get().num().to_int64())); });
    ui::READMODAL(l);
    if (term::LASTKEY() == term::K_ESC) {
      if (p_query > 1 && ui::DECYZJA(false, "Czy kontynuowac` ?")) continue;
      return std::nullopt;
    }
    break;
  }
  u.ile_kopii = static_cast<int>(kopie.to_int64());
  u.szer_kol = static_cast<int>(szer.to_int64());
  return u;
}

bool drukuj_note(const CzesciSzablonu& szablon, const std::vector<suite::CzastkiDokumentu>& czastki,
                 std::string_view kier, bool zapis, const std::optional<UstawieniaDruku>& u) {
  const bool dm_czastki = rt::var_true("dm_czastki");
  rt::PrivateFrame bank;
  bank.declare("zak_bank", rt::Value(""));
  bank.declare("zak_konto", rt::Value(""));
  rt::Decimal wart, nie, ods;
  if (!u || u->ile_kopii <= 0) {
    // Not printed: a new note keeps its calculation lines unless it is kept by its parts. An
    // issued note stands in the register even unprinted, with nothing printed on it.
    const db::WorkArea* d = nota();
    const rt::Date data = u ? u->data_noty : d ? d->get("data_dok").date() : rt::Date();
    zapisz_po_druku(zapis && dm_czastki, zapis, false, czastki, kier, data, rt::Decimal(), 0,
                    rt::Decimal());
    return false;
  }
  const int szer = u->szer_kol;
  const bool z_data = rt::var_int("dm_notods", 1) < 3;
  const LinieTabeli t = linie_tabeli(szer, z_data);
  const int p_licz_wie = rt::var_int("p_licz_wie", 60);
  DaneSzablonu dane{u->data_noty, u->spr_prowadzi, {}, {}, {}};
  int wydrukowane = 0, ile_dok = 0, ile_dok_r = 0;
  rt::Decimal nie_r, ods_r;
  bool przerwane_bledem = false;
  print::PrintJobVars vars;
  print::guarded([&] {
    {
      // The destination menu's own keys: the screen the note is printed from (the note list,
      // the register) would otherwise leave its help under it.
      ui::StatLineGuard status("Enter-Wybo`r,Esc-Rezygnacja");
      print::WYB_URZ();
    }
    print::DEV_OPEN(8);
    for (int i = 1; i <= u->ile_kopii; ++i) {
      wart = nie = ods = rt::Decimal();
      ile_dok = 0;
      dane.wartosc = dane.nie_zapl = dane.odsetki = rt::Decimal();
      if ((!zapis && czastki.empty()) || (zapis && !dm_czastki)) {
        rt::set_var("dev_stopka", linie({"", print::TXT_REKLAMA()}));
        Nagl_stopka(szablon.naglowek, dane);
        rt::set_var("dev_tytul", linie({t.gora, t.glowa, t.separator}));
        if (rt::var_int("dev_ll") + 3 + 1 > p_licz_wie - (ile_linii("dev_stopka") + 1)) {
          print::DEV_STOPKA();
          print::DEV_EJECT();
        }
        print::DEV_TYTUL();
        ustaw_pierwsza_stopke(t.dol);
        const db::WorkArea* d = nota();
        const rt::Value memo = d ? d->get("opis") : rt::Value();
        const SumyWnetrza s = Wnetrze_noty(memo.is_text() ? memo.text() : std::string(), szer);
        wart = s.wartosc;
        nie = s.nie_zapl;
        ods = s.odsetki;
        ile_dok = s.wierszy;
        rt::set_var("dev_tytul", rt::Value());
        if (rt::var_int("dev_ll") + 1 > p_licz_wie - (ile_linii("dev_stopka") + 1)) {
          print::DEV_STOPKA();
          print::DEV_EJECT();
        } else {
          print::DEV_LINIA(t.dol);
        }
        ustaw_pierwsza_stopke("");
      } else if (!czastki.empty()) {
        Nagl_stopka(szablon.naglowek, dane);
        drukuj_czastki(czastki, kier, wart, nie, ods, false, false, szer);
        rt::set_var("dev_tytul", rt::Value());
        rt::set_var("dev_stopka", linie({"", print::TXT_REKLAMA()}));
      } else {
        ui::KOM3({"Bl`ad w bazie delmota !", "Spro`buj usuna`c dokument noty odsetkowej",
                  "i wprowadz` go ponownie do ewidencji.",
                  "Jex`eli problem be`dzie sie` powtarzal`", "skontaktuj sie` z autorem programu."},
                 0, 0, 3);
        przerwane_bledem = true;
        print::BREAK();
      }
      dane.wartosc = wart;
      dane.nie_zapl = nie;
      dane.odsetki = ods;
      Nagl_stopka(szablon.stopka, dane);
      wydrukowane = i;
      ile_dok_r = ile_dok;
      nie_r = nie;
      ods_r = ods;
      if (u->ile_kopii > 1 && i < u->ile_kopii) {
        print::DEV_STOPKA();
        print::DEV_EJECT();
      }
    }
  });
  const bool urzadzenie = rt::var_int("urzadzenie") != 0;
  print::DEV_CLOSE();
  // A new note with dm_czastki on is kept by its parts section, printed or not. A new note
  // whose job was left before a copy came out (no device chosen, the job broken off) is
  // registered with zero totals, as one left at the dialog; a reprint left so adds nothing to
  // the row its issue made.
  zapisz_po_druku(zapis && dm_czastki && !przerwane_bledem,
                  wydrukowane > 0 || (zapis && !przerwane_bledem), wydrukowane > 0, czastki, kier,
                  u->data_noty, ods_r, ile_dok_r, nie_r);
  return urzadzenie;
}

bool Druk_note(const std::vector<suite::CzastkiDokumentu>& czastki, std::string_view kier,
               bool zapis) {
  const auto szablon = czytaj_szablon_noty();
  if (!szablon) return false;
  return drukuj_note(*szablon, czastki, kier, zapis, dialog_druku());
}

}  // namespace notes
