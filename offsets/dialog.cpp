// offsets/dialog.cpp: kompensaty, the offset dialog of the main menu: the date, symbol and
// number of the offset document, both sides' counterparties and documents, the amount, the
// payment form and the remark; Ctrl+W carries the offset out.
// Opens the register's table set (DELMOTA, PLATNOSC, DOKUMENT, KONTRAHE, ZAKLAD ...) and
// closes it again; the dialog itself reads only and holds no lock: the lists carry the
// amounts read when marking, and the carrying out reads them again under the locks.
#include <algorithm>
#include <functional>
#include <vector>

#include "data/tables.h"
#include "offsets/dialogs.h"
#include "offsets/kompensata.h"
#include "offsets/offsets.h"
#include "platform/db/dblib.h"
#include "platform/rt/failure.h"
#include "platform/rt/numfmt.h"
#include "platform/rt/text.h"
#include "platform/rt/vars.h"
#include "platform/suite/registry/procedures.h"
#include "platform/suite/start/failures.h"
#include "platform/suite/tables/area_use.h"
#include "platform/term/keys.h"
#include "platform/term/terminal.h"
#include "platform/ui/colours.h"
#include "platform/ui/get.h"
#include "platform/ui/guards.h"
#include "platform/ui/keytable.h"
#include "platform/ui/menu.h"
#include "platform/ui/messages.h"
#include "platform/ui/statline.h"
#include "platform/ui/window.h"

namespace offsets {

namespace {

constexpr int kPola = 14;

struct Pole {
  int row, col;
  ui::VarRef var;
  const char* picture;
  std::function<void()> f2;                       // none: F2 does nothing in this field
  std::function<bool(const rt::Value&)> sprawdz;  // none: the field is always accepted
  std::function<void()> po;                       // after the field
};

class Dialog {
 public:
  Dialog() : data_komp_(rt::BIEZ_DATE()) {}
  void run();

 private:
  bool edytuj(const std::vector<Pole>& p, const ui::KeyTable& keys);
  void oferuj_numer();
  void po_symbolu();
  void strona(int nr, bool sprawdz, bool powiedz = true);
  bool kontrahent(int nr, bool sprawdz);
  void po_kontrahencie(int nr, const std::string& skrot, const std::string& kontr);
  void po_dokumentach(int nr, bool z_numeru);
  void regula_kwoty();
  bool sprawdz_kwote();
  void pokaz();
  void dopasuj();
  std::vector<Pole> pola();
  ui::KeyTable klawisze(const std::vector<Pole>& p, const int& opcja);

  rt::Date data_komp_;
  std::string komp1_ = rt::SPACE(3), nrkomp1_ = rt::SPACE(50);
  std::string skrot_[2] = {rt::SPACE(10), rt::SPACE(10)}, kontr_[2] = {rt::SPACE(6), rt::SPACE(6)};
  std::string dok_[2] = {rt::SPACE(3), rt::SPACE(3)}, nr_dok_[2] = {rt::SPACE(50), rt::SPACE(50)};
  rt::Date data_dok_[2];
  Lista tab_dok_[2];
  rt::Decimal kwota1_, kwota_, p_suma_, max_kw_;
  std::string waluta_;
  std::string for_plat_ = rt::SPACE(30), uwagi_ = rt::SPACE(40);
  std::string oferta_;         // the number last offered for the symbol
  std::string symbol_numeru_;  // the symbol the number field was last filled for
  int opcja_ = 1;
  int nastepne_ = 0;  // a field the after-step sends the cursor to (0: as the key says)
  std::string przed_skrot_, przed_kontr_;
};

// Texts fitted back to their field widths after a routine shortened or cleared them.
void Dialog::dopasuj() {
  komp1_ = suite::fit(komp1_, 3);
  nrkomp1_ = suite::fit(nrkomp1_, 50);
  for (int i = 0; i < 2; ++i) {
    skrot_[i] = suite::fit(skrot_[i], 10);
    kontr_[i] = suite::fit(kontr_[i], 6);
    dok_[i] = suite::fit(dok_[i], 3);
    nr_dok_[i] = suite::fit(nr_dok_[i], 50);
  }
  for_plat_ = suite::fit(for_plat_, 30);
  uwagi_ = suite::fit(uwagi_, 40);
}

// The number offered for the symbol; remembered, so that the carrying out knows the number
// was the program's and may choose another when it has been taken.
void Dialog::oferuj_numer() {
  ost_nr_dok(komp1_, nrkomp1_, false);
  dopasuj();
  oferta_ = nrkomp1_;
  symbol_numeru_ = komp1_;
}

// After the symbol field: a number typed for this symbol stays (the cursor passes the symbol
// on its way up, and Ctrl+W may end the dialog there); a new symbol gets its own number.
void Dialog::po_symbolu() {
  if (komp1_ == symbol_numeru_ && !rt::ALLTRIM(nrkomp1_).empty()) return;
  oferuj_numer();
}

// The marking of one side (0 receivables, 1 payables). A choice the check drops because its
// documents changed elsewhere (another workstation offset or paid them) is told, unless the
// caller has told it already: the fields still show the documents, and without a word the
// cursor's jump back, or a Ctrl+W that writes nothing, would look like a fault.
void Dialog::strona(int nr, bool sprawdz, bool powiedz) {
  const Lista przed = tab_dok_[nr];
  const bool kontrola = sprawdz && !rt::ALLTRIM(dok_[nr]).empty() &&
                        !rt::ALLTRIM(nr_dok_[nr]).empty() && !data_dok_[nr].empty() &&
                        !rt::ALLTRIM(waluta_).empty() && !(nr == 0 ? kwota1_ : kwota_).is_zero();
  if (nr == 0) {
    zaznacz_dokumenty(kontr_[0], "s", dok_[0], nr_dok_[0], data_dok_[0], waluta_, kwota1_,
                      tab_dok_[0], sprawdz, false);
  } else {
    std::string waluta = waluta_;
    zaznacz_dokumenty(kontr_[1], "z", dok_[1], nr_dok_[1], data_dok_[1], waluta, kwota_,
                      tab_dok_[1], sprawdz, true);
    // A marking (not a check) sets the amount to the payables' new total.
    if (!kontrola) p_suma_ = kwota_;
  }
  dopasuj();
  // Payables of another currency than the receivables re-chosen since are dropped by the
  // rule, not by another workstation.
  const bool w_walucie =
      std::all_of(przed.begin(), przed.end(), [this](const Dok& d) { return d.waluta == waluta_; });
  if (powiedz && kontrola && !przed.empty() && tab_dok_[nr].empty() && w_walucie) {
    const int klawisz = term::LASTKEY();
    ui::KOM3({"Dokumenty zostal`y zmienione na innym stanowisku.",
              klawisz == term::K_CTRL_W ? "Kompensata nie zostal`a zapisana."
                                        : "Zaznacz dokumenty ponownie."},
             0, 0, 3);
    term::SET_LASTKEY(klawisz);
  }
}

bool Dialog::kontrahent(int nr, bool sprawdz) {
  bool ok = sprawdz_kontrahenta(skrot_[nr], kontr_[nr], sprawdz);
  dopasuj();
  return ok;
}

// A side whose counterparty changed loses its documents.
void Dialog::po_kontrahencie(int nr, const std::string& skrot, const std::string& kontr) {
  if (skrot != skrot_[nr] || kontr != kontr_[nr]) tab_dok_[nr].clear();
}

// After the documents fields of a side: back to its counterparty when nothing is chosen,
// then the amount rule.
void Dialog::po_dokumentach(int nr, bool z_numeru) {
  if (tab_dok_[nr].empty() && !ui::QELEDYCJA()) {
    // From the number field the cursor passes the symbol field on its way up: the
    // receivables' symbol lets it pass unchecked, the payables' one checks again.
    if (nr == 1 && z_numeru) strona(1, true);
    nastepne_ = nr == 0 ? 4 : 8;
  }
  regula_kwoty();
}

void Dialog::regula_kwoty() {
  max_kw_ = std::min(kwota1_, p_suma_);
  if (kwota_ > max_kw_) kwota_ = max_kw_;
}

bool Dialog::sprawdz_kwote() {
  if (kwota_ > max_kw_) {
    ui::KOM3("Maksymalna kwota do skompensowania wynosi: " + rt::STR(max_kw_, 15, 2), 0, 0, 3);
    return false;
  }
  if (kwota_ <= rt::Decimal(0)) {
    ui::KOM3("Kwota kompensaty musi byc` wie`ksza od zera !", 0, 0, 3);
    return false;
  }
  return true;
}

std::vector<Pole> Dialog::pola() {
  auto strona_f2 = [this](int nr) { return [this, nr] { strona(nr, false); }; };
  auto kontr_f2 = [this](int nr) { return [this, nr] { kontrahent(nr, false); }; };
  std::vector<Pole> p;
  p.push_back({4, 20, ui::ref(data_komp_), "@D", nullptr,
               ui::NotEmptyDate("Data kompensaty nie mox`e byc` pusta !"), nullptr});
  p.push_back({5, 24, ui::ref(komp1_), "XXX", [this] { sprawdz_dokument("i", komp1_, true); },
               [this](const rt::Value&) { return sprawdz_dokument("i", komp1_, false); },
               [this] { po_symbolu(); }});
  p.push_back({6, 24, ui::ref(nrkomp1_), "XXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXX",
               [this] { oferuj_numer(); },
               [this](const rt::Value&) {
                 if (rt::ALLTRIM(nrkomp1_).empty()) {
                   ui::KOM3("Numer kompensaty nie mox`e byc` pusty !", 0, 0, 3);
                   return false;
                 }
                 return ost_nr_dok(komp1_, nrkomp1_, true);
               },
               nullptr});
  for (int nr = 0; nr < 2; ++nr) {
    const int col = nr == 0 ? 24 : 63;
    p.push_back({8, col, ui::ref(skrot_[nr]), "@R", kontr_f2(nr),
                 [this, nr](const rt::Value&) { return kontrahent(nr, true); },
                 [this, nr] { po_kontrahencie(nr, przed_skrot_, przed_kontr_); }});
    p.push_back({9, col, ui::ref(dok_[nr]), "@R", strona_f2(nr),
                 [this, nr](const rt::Value&) {
                   if (nr == 0 && term::LASTKEY() == term::K_UP) return true;
                   strona(nr, true);
                   return true;
                 },
                 [this, nr] { po_dokumentach(nr, false); }});
    p.push_back({10, col, ui::ref(nr_dok_[nr]), "@S15", strona_f2(nr),
                 [this, nr](const rt::Value&) {
                   strona(nr, true);
                   return true;
                 },
                 [this, nr] { po_dokumentach(nr, true); }});
    p.push_back({11, col, ui::ref(data_dok_[nr]), "@D", nullptr, nullptr, nullptr});
  }
  p.push_back({12, 10, ui::ref(kwota_), "999999999999.99", nullptr,
               [this](const rt::Value&) { return sprawdz_kwote(); }, nullptr});
  p.push_back({13, 20, ui::ref(for_plat_), "XXXXXXXXXXXXXXXXXXXXXXXXXXXXXX", nullptr,
               [this](const rt::Value&) {
                 // The list is offered on the way on: Up goes back to the amount and the
                 // documents without it.
                 const int k = term::LASTKEY();
                 if (k == term::K_UP || k == term::K_PGUP) return true;
                 spr_for_plat(for_plat_);
                 dopasuj();
                 return true;
               },
               nullptr});
  p.push_back({14, 10, ui::ref(uwagi_), "XXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXX", nullptr,
               nullptr, nullptr});
  return p;
}

// F2 of the field being edited, and the dialog's key help, from one table (mode: the field).
ui::KeyTable Dialog::klawisze(const std::vector<Pole>& p, const int& opcja) {
  ui::KeyTable t;
  std::vector<int> z_f2;
  for (int i = 0; i < kPola; ++i)
    if (p[static_cast<size_t>(i)].f2) z_f2.push_back(i + 1);
  ui::KeyModes modes = 0;
  for (int m : z_f2) modes |= ui::KeyModes{1} << m;
  t.add(
      {.keys = {term::K_F2}, .modes = modes, .help = "F2-Sl`owniki,", .handler = [&p, &opcja](int) {
         p[static_cast<size_t>(opcja - 1)].f2();
       }});
  t.add({.keys = {term::K_ENTER, term::K_CTRL_W}, .help = "Enter/Ctrl+W-Potwierdzenie,"});
  t.add({.keys = {term::K_ESC}, .help = "Esc-Rezygnacja"});
  return t;
}

void Dialog::pokaz() {
  ui::K_NORM();
  auto put = [](int row, int col, const rt::Value& v, const char* pic) {
    ui::say(row, col, rt::TRANSFORM(v, pic));
  };
  put(4, 20, rt::Value(data_komp_), "@D");
  put(5, 24, rt::Value(komp1_), "XXX");
  ui::say(6, 24, nrkomp1_);
  for (int nr = 0; nr < 2; ++nr) {
    const int col = nr == 0 ? 24 : 63;
    ui::say(8, col, skrot_[nr]);
    ui::say(9, col, dok_[nr]);
    ui::say(10, col, rt::LEFT(nr_dok_[nr], 15));
    put(11, col, rt::Value(data_dok_[nr]), "@D");
  }
  put(12, 10, rt::Value(kwota_), "999999999999.99");
  ui::say(13, 20, for_plat_);
  ui::say(14, 10, uwagi_);
  ui::K_BOLD(-1, 38);
  ui::say(12, 35, rt::PADR(waluta_, 3));
  ui::K_NORM();
}

void Dialog::run() {
  ui::say(4, 3, "Data kompensaty:");
  ui::say(5, 3, "Dokument kompensaty:");
  ui::say(6, 3, "Numer kompensaty:");
  ui::K_BOLD(-1, 38);
  ui::say(7, 3, "  Nalex`nos`ci:                          Zobowia`zania:");
  ui::K_NORM();
  ui::say(8, 3, "Kontrahent:                            Kontrahent:");
  ui::say(9, 3, "Dokument:                              Dokument:");
  ui::say(10, 3, "Numer:                                 Numer:");
  ui::say(11, 3, "Data dokumentu:                        Data dokumentu:");
  ui::say(12, 3, "Kwota:                  Waluta:");
  ui::say(13, 3, "Forma pl`atnos`ci: ");
  ui::say(14, 3, "Uwagi: ");
  const std::vector<Pole> p = pola();
  const ui::KeyTable keys = klawisze(p, opcja_);
  ui::STATLINE(keys.help_line(2));
  ui::RestoreStep statline([] { ui::STATLINE(-1); });

  while (edytuj(p, keys)) {
    Kompensata k{data_komp_,  komp1_, nrkomp1_, kontr_[0], kontr_[1], tab_dok_[0],
                 tab_dok_[1], kwota_, waluta_,  for_plat_, uwagi_};
    k.numer_oferowany = nrkomp1_ == oferta_;
    bool wydrukowana = false;
    bool zapisana = false;  // the printout begins once the offset is written whole
    WynikKompensaty w;
    try {
      w = wykonaj_kompensate(k, [&wydrukowana, &zapisana](const Kompensata& x) {
        zapisana = true;
        wydrukowana = wydrukuj_kompensate(x.kontr1, x.kontr2, x.komp1, x.nrkomp1, x.data_komp,
                                          x.kwota, x.uwagi, x.tab_dok1, x.tab_dok2, false);
      });
    } catch (const rt::FileFault& e) {
      if (zapisana) throw;
      // A write the system refused (a full disk): the offset's unit has put back what it
      // wrote, the user is told why, and the dialog goes on with what was typed.
      suite::report_failure("Kompensata nie zostal`a zapisana.", e);
      continue;
    }
    if (w.wynik == Wynik::Zapisana) {
      // The user learns what the screen does not show: the number written when it is not
      // the one typed or offered, and that the offset is written when nothing was printed.
      std::vector<std::string> l;
      if (k.nrkomp1 != nrkomp1_)
        l.push_back("Kompensate` zapisano pod numerem " + rt::ALLTRIM(k.nrkomp1) + ".");
      if (!wydrukowana) {
        if (l.empty())
          l.push_back("Kompensata " + rt::TRIM(k.komp1) + " " + rt::ALLTRIM(k.nrkomp1) +
                      " zostal`a zapisana.");
        l.push_back("Nie zostal`a wydrukowana (wydruk: Ctrl+F8 w rejestrze).");
      }
      if (!l.empty()) ui::KOM3(ui::Lines(l), 0, 0, 3);
      return;
    }
    ui::KOM3(ui::Lines(w.komunikat), 0, 0, 3);
    // Nothing was written: the dialog goes on with what the user typed. A number taken
    // meanwhile is given anew; documents changed since marking are checked again, and the
    // side that lost them is marked again from its counterparty; a document held elsewhere
    // may be free at the next Ctrl+W.
    if (w.wynik == Wynik::NumerZajety) {
      opcja_ = 3;
    } else if (w.wynik == Wynik::Zmienione) {
      for (int nr = 0; nr < 2; ++nr) strona(nr, true, false);
      if (tab_dok_[1].empty()) opcja_ = 8;
      if (tab_dok_[0].empty()) opcja_ = 4;
    }
  }
}

// One pass of the fields until the dialog ends; true when it ends to be carried out.
bool Dialog::edytuj(const std::vector<Pole>& p, const ui::KeyTable& keys) {
  bool zapisz = false;
  for (;;) {
    pokaz();
    const Pole& f = p[static_cast<size_t>(opcja_ - 1)];
    przed_skrot_ = skrot_[opcja_ == 8 ? 1 : 0];
    przed_kontr_ = kontr_[opcja_ == 8 ? 1 : 0];
    term::KeyAction f2_dialogu;
    if (keys.takes(term::K_F2, opcja_))
      f2_dialogu = [&keys, this] {
        keys.dispatch(term::K_F2, opcja_);
        dopasuj();
        // A side marked again shows its first document, and the amount the rule will leave,
        // at once: not the old document's beside the new number until the field is left.
        if (opcja_ == 5 || opcja_ == 6 || opcja_ == 9 || opcja_ == 10) regula_kwoty();
        pokaz();
      };
    // Given back also when the field ends by an error: a binding left behind would call
    // this dialog after it is gone.
    ui::RestoreStep f2_wraca([poprzednie = term::SETKEY(term::K_F2, f2_dialogu)] {
      term::SETKEY(term::K_F2, poprzednie);
    });
    ui::READ_PAR(f.row, f.col, f.var, f.picture, f.sprawdz);
    f2_wraca.run();
    const int klawisz = term::LASTKEY();
    nastepne_ = 0;
    if (klawisz != term::K_ESC && f.po) f.po();
    dopasuj();
    pokaz();
    if (klawisz == term::K_ESC) {
      if (ui::DECYZJA(false, "Czy kontynuowac` wprowadzanie danych ?", 0, 0)) {
        // The dialog goes on in the same field: Esc skipped its check, so a value the check
        // refuses (a number already taken) must not be passed on by the answer.
        term::CLEAR_KEYBOARD();
        continue;
      }
      break;
    }
    if (nastepne_ != 0) {
      opcja_ = nastepne_;
      continue;
    }
    if (ui::INC_OPCJE(opcja_, kPola, 3)) {
      zapisz = !tab_dok_[0].empty() && !tab_dok_[1].empty();
      break;
    }
  }
  return zapisz;
}

}  // namespace

rt::Value kompensaty() {
  rt::PrivateFrame ksiegowanie;
  for (const char* n : {"_wartosc", "_wart_wyp", "_wart_wpl", "_vat_wart", "_vat_wyp", "_vat_wpl"})
    ksiegowanie.declare(n, rt::Decimal(0));
  const int obszar = db::selected_area() ? db::selected_area()->number() : 0;
  ui::RestoreStep obszar_wraca([obszar] {
    if (obszar) db::select_area(obszar);
  });
  bool otwarty = false;
  {
    ui::WaitBox czekaj("przygotowanie danych ...");
    otwarty = db::_OPEN_SET(suite::proc::kRegisterTables, suite::proc::kRegisterModes);
  }
  if (!otwarty) {
    suite::report_set_not_opened();
    return rt::Value();
  }
  ui::RestoreStep zamknij([] { db::_CLOSE_SET("DOKUMENT"); });
  bool sa_typy = false;
  {
    suite::AreaUse dok("DOKUMENT");
    dok->set_order(data::kDokumentBySymbol);
    sa_typy = dok->seek(rt::Value(suite::cur_przeds() + suite::cur_zaklad())) && !dok->eof();
  }
  if (!sa_typy) {
    zamknij.run();
    ui::KOM3({"Baza dokumento`w dla wybranego przeds. i zakl`adu jest pusta.",
              "Nalex`y ja` uzupel`nic` w module WARDENKA (opcja \"Dokumenty\") !"},
             0, 0, 3);
    return rt::Value();
  }
  ui::ColourGuard kolory;
  ui::Window ramka(-2, 0, 0, term::DefRows() - 3, term::DefCols() - 1, "Kompensaty", 32);
  ui::Window okno(-2, 2, 1, 15, 78, "", 38);
  ui::K_SET_ZESTAW(38);
  ui::K_NORM();
  Dialog d;
  d.run();
  return rt::Value(true);
}

}  // namespace offsets
