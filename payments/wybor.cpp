// payments/wybor.cpp: Dokum_kontr and the spreading list of several marked documents, with
// the header's small lists and checks.
// Reads DELMOTA, DOKUMENT (only: nothing is written and no lock is taken here).
#include "payments/wybor.h"

#include <algorithm>
#include <cctype>

#include "data/tables.h"
#include "payments/kwoty.h"
#include "platform/db/dblib.h"
#include "platform/rt/numfmt.h"
#include "platform/rt/text.h"
#include "platform/rt/vars.h"
#include "platform/suite/cash/kasa_dok.h"
#include "platform/suite/counterparties/kontrah.h"
#include "platform/suite/dictionaries/slowniki.h"
#include "platform/suite/dictionaries/waluty.h"
#include "platform/suite/entries/delmota.h"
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

const std::string kSep = std::string(" ") + static_cast<char>(179) + " ";

rt::Value* zmienna(const char* n) {
  return rt::find_var(n);
}

void ustaw(const char* n, rt::Value v) {
  if (rt::Value* x = rt::find_var(n)) *x = std::move(v);
}

// The area's order and row, put back when it ends.
class Miejsce {
 public:
  explicit Miejsce(db::WorkArea* a) : a_(a) {
    if (a_ != nullptr) {
      order_ = a_->order();
      rec_ = a_->recno();
    }
  }
  ~Miejsce() {
    if (a_ == nullptr) return;
    a_->set_order(order_);
    if (wiersz_) a_->go_to(rec_);
  }
  void tylko_porzadek() { wiersz_ = false; }
  Miejsce(const Miejsce&) = delete;
  Miejsce& operator=(const Miejsce&) = delete;

 private:
  db::WorkArea* a_;
  int order_ = 0;
  uint32_t rec_ = 0;
  bool wiersz_ = true;
};

// The payment screen of a cash or bank document says so in its private `czy_kasa` also to
// the lists that are not given the flag.
bool z_dokumentu_kasowego(const DokumKontrArgs& a) {
  return a.czy_kasa || rt::var_true("czy_kasa");
}

void pokaz(const DokumKontrArgs& a, db::WorkArea& d) {
  if (!a.show || !a.y) return;
  if (a.x2 != 0) ui::put_text(*a.y, a.x2, rt::DTOC(d.get("data_dok").date()), ui::set_attr(38, 6));
  if (a.x3 != 0) ui::put_text(*a.y, a.x3, d.get("dokument").text(), ui::set_attr(38, 3));
  if (a.x4 != 0)
    ui::put_text(*a.y, a.x4, suite::DAJ_NR_15(d.get("nr_dowodu").text(), 15, true),
                 ui::set_attr(38, 6));
}

}  // namespace

std::vector<uint32_t> zaplaty_z_var() {
  std::vector<uint32_t> out;
  const rt::Value* v = rt::find_var("_Zaplaty_");
  if (v == nullptr || !v->is_array() || !v->array()) return out;
  for (const auto& x : *v->array())
    if (x.is_number()) out.push_back(static_cast<uint32_t>(x.num().to_int64()));
  return out;
}

void zaplaty_do_var(const std::vector<uint32_t>& z) {
  rt::Array a;
  for (uint32_t r : z) a.push_back(rt::Value(static_cast<long>(r)));
  rt::set_var("_Zaplaty_", rt::Value(a));
}

std::vector<rt::Decimal> daj_spl_plat(const std::vector<uint32_t>& zaplaty, rt::Decimal& wplata,
                                      std::vector<rt::Decimal>& aKwPodat) {
  std::vector<rt::Decimal> kwoty;
  wplata = 0;
  aKwPodat.clear();
  db::WorkArea* d = db::find_area("DELMOTA");
  if (d == nullptr) return kwoty;
  for (uint32_t r : zaplaty) {
    d->go_to(r);
    if (d->eof()) continue;
    kwoty.push_back(d->get("do_zaplaty").num());
    aKwPodat.push_back(d->get("kw_pod_doz").num());
    wplata += d->get("do_zaplaty").num();
  }
  return kwoty;
}

bool Dokum_kontr(const DokumKontrArgs& a, std::string& dokument, std::string& nr_dowodu,
                 std::vector<rt::Decimal>* kwoty, std::vector<rt::Decimal>* aKwPodat) {
  db::WorkArea* dp = db::find_area("DELMOTA");
  if (dp == nullptr) return false;
  db::WorkArea& d = *dp;
  db::SelectionGuard wybrany;
  db::WorkArea* wolajacy = db::selected_area();
  Miejsce miejsce_wolajacego(wolajacy);
  ui::ColourGuard kolory(38);
  const bool ma_liste = zmienna("_Zaplaty_") != nullptr && zmienna("_Zaplaty_")->is_array();

  std::string kier;
  if (const rt::Value* v = zmienna("_oper_kier"); v != nullptr && v->is_char())
    kier = v->text();
  else {
    const rt::Value* k = zmienna("_kier_");
    kier = k != nullptr && k->is_char() && k->text() == "Nal" ? "s" : "z";
    rt::set_var("_oper_kier", kier);
  }
  rt::Date data_dok;
  if (const rt::Value* v = zmienna("_data_dok"); v != nullptr && v->is_date()) data_dok = v->date();
  const bool znana_data = !data_dok.empty();

  Miejsce delmota(&d);
  delmota.tylko_porzadek();
  db::WorkArea* dok = db::find_area("DOKUMENT");
  Miejsce dokumenty(dok);
  dokumenty.tylko_porzadek();
  if (dok != nullptr) dok->set_order(data::kDokumentBySymbol);
  d.set_order(data::kDelmotaByDocument);
  db::select_area("DELMOTA");
  if (kwoty != nullptr) kwoty->clear();

  if (a.czy_valid) {
    const std::string klucz = suite::cur_przeds() + suite::cur_zaklad() + suite::fit(kier, 1) +
                              suite::fit(dokument, 3) + suite::fit(nr_dowodu, 50) +
                              suite::fit(a.nr_kont, 6);
    uint32_t znaleziony = 0;
    int ile = 0;
    for (d.seek(rt::Value(klucz)); !d.eof(); d.skip(1)) {
      if (d.key_value().text().compare(0, klucz.size(), klucz) != 0) break;
      if (znana_data) {
        if (d.get("data_dok").date() == data_dok) {
          znaleziony = d.recno();
          break;
        }
        continue;
      }
      ++ile;
      znaleziony = d.recno();
    }
    if (!znana_data && ile != 1) znaleziony = 0;
    if (znaleziony != 0) {
      d.go_to(znaleziony);
      if (a.czy_0_do_zaplaty || !d.get("do_zaplaty").num().is_zero()) {
        rt::set_var("_data_dok", d.get("data_dok"));
        // An entry taken by its typed key pays in its own currency.
        ustaw("_wal_", d.get("waluta"));
        pokaz(a, d);
        // The caller's row comes back only in viewer use (no row given).
        if (a.y) miejsce_wolajacego.tylko_porzadek();
        return true;
      }
    }
  }

  suite::NieZaplaconeArgs n;
  n.oper_kier = kier;
  n.kontrahent = a.nr_kont;
  n.symbol = a.jakie_doki;
  n.warunek = a.dod_war ? a.dod_war : [] { return true; };
  n.dokument = dokument;
  n.nr_dowodu = nr_dowodu;
  n.data_dok = data_dok;
  n.split_pay = a.split_pay;
  n.zbiorczo = a.spl_pay_zb;
  n.zaplacone = a.zaplacone;
  n.waluta = a.waluta_platnosci;
  n.brak = a.brak;
  for (;;) {
    if (!suite::NIE_ZAPLACONE(n)) return false;  // the caller's row comes back
    // A split payment names one invoice, or pays documents whole together: documents marked
    // for one that is not collective would leave without their VAT. The user is told how
    // they can be paid, and chooses again.
    if (!(ma_liste && a.split_pay && !a.spl_pay_zb && zaplaty_z_var().size() > 1)) break;
    ui::KOM3({"Zaznaczono kilka dokumento`w do pl`atnos`ci podzielonej (split payment).",
              "Kax`dy z nich mox`na zapl`acic` osobno (wybierz jeden dokument)",
              "albo wszystkie razem, zbiorczo (Tak na pytanie o zapl`ate` zbiorcza`)."});
    zaplaty_do_var({});
  }
  if (a.y) miejsce_wolajacego.tylko_porzadek();

  std::vector<uint32_t> zaplaty = ma_liste ? zaplaty_z_var() : std::vector<uint32_t>{};
  rt::Decimal wplata = 0;
  const rt::Value* wv = zmienna("_wplata");
  const bool jest_wplata = wv != nullptr && wv->is_number();
  if (jest_wplata) wplata = wv->num();
  rt::Value waluta;
  if (!zaplaty.empty()) {
    // The chooser has put DELMOTA back where it stood, which may be any entry: the payment
    // is in the currency of the entries it pays (the chooser marks only one currency).
    d.go_to(zaplaty.front());
    waluta = d.get("waluta");
    dokument.clear();
    nr_dowodu.clear();
    rt::set_var("_data_dok", rt::Date());
    if (a.split_pay && a.spl_pay_zb) {
      std::vector<rt::Decimal> vat;
      auto k = daj_spl_plat(zaplaty, wplata, vat);
      if (kwoty != nullptr) *kwoty = k;
      if (aKwPodat != nullptr) *aKwPodat = vat;
    } else if (kwoty != nullptr) {
      *kwoty = wybierz_zapl(zaplaty, wplata, a.czy_kasa);
      zaplaty_do_var(zaplaty);
    } else if (!(z_dokumentu_kasowego(a) && !wplata.is_zero())) {
      // A cash or bank document keeps its own amount: the recording spreads it over the
      // marked entries and leaves what exceeds them.
      wplata = 0;
      for (uint32_t r : zaplaty) {
        d.go_to(r);
        if (!d.eof()) wplata += d.get("do_zaplaty").num();
      }
    }
    ustaw("_wplata", wplata);
    // Whoever reads "the current entry" after the choice reads one of the paid entries (the
    // spreading list may have let go of all of them).
    if (!zaplaty.empty()) d.go_to(zaplaty.front());
  } else {
    waluta = d.get("waluta");
    dokument = d.get("dokument").text();
    nr_dowodu = d.get("nr_dowodu").text();
    rt::set_var("_data_dok", d.get("data_dok"));
    const rt::Decimal dz = d.get("do_zaplaty").num();
    // A payment from a cash or bank document pays that document's amount, whichever list
    // chose the entry: the entry's outstanding amount is money nobody received.
    bool bierz = !jest_wplata || wplata.is_zero();
    if (!bierz && !z_dokumentu_kasowego(a) && wplata != dz)
      bierz = ui::DECYZJA(false, "Czy zapl`ata cal`ej kwoty dokumentu", 0, 0,
                          "Kwota do zapl`aty jest ro`x`na od wartos`ci dokumentu.");
    if (bierz) {
      ustaw("_wplata", dz);
      ustaw("_kw_podatku", d.get("kw_pod_doz"));
    }
    pokaz(a, d);
  }
  ustaw("_wal_", waluta);
  return a.y.has_value();
}

// ---- the spreading list ----

int klaw_men() {
  const int k = term::LASTKEY();
  static const std::string litery = "ABCEFGHIJKLMNOPQRSTUVWXYZabcefghijklmnopqrstuvwxyz";
  if (k == term::K_CTRL_W || (k != term::K_ESC && ui::K_CLOSE(k)) || k == term::K_ENTER ||
      k == term::K_F4 ||
      (k > 0 && k < 256 && litery.find(static_cast<char>(k)) != std::string::npos))
    return 1;
  if (k == term::K_ESC) return 0;
  return 2;
}

bool spr_kw_dok(const rt::Decimal& kwota, const rt::Decimal& max, bool czy_zero) {
  std::string m = spr_kw_dok_komunikat(kwota, max, czy_zero);
  if (m.empty()) return true;
  ui::KOM3(m);
  return false;
}

namespace {

// The edit dialog of one row; the new amount, or nullopt after Esc.
std::optional<rt::Decimal> edytuj_kwote(const std::string& wiersz, const rt::Decimal& kwota,
                                        const rt::Decimal& do_zapl, bool czy_kasa) {
  ui::ColourGuard kolory(38);
  ui::Window okno(-2, 15, 10, 20, 70, "Kwota do zapl`aty", 38);
  ui::StatLineGuard pomoc("Enter/Ctrl+W-Potwierdzenie,Esc-Rezygnacja");
  ui::say(17, 11, "Symbol i numer dokumentu: ");
  ui::say(18, 11, "Do zapl`aty:                 Data dok.: ");
  ui::say(19, 11, "Kwota wpl`acona: ");
  ui::put_text(17, 37, rt::PADR(rt::ALLTRIM(rt::TOKEN(wiersz, kSep, 1).substr(1)), 17),
               ui::set_attr(38, 6));
  ui::put_text(18, 23, rt::PADL(rt::ALLTRIM(rt::TOKEN(wiersz, kSep, 3)), 15), ui::set_attr(38, 6));
  ui::put_text(18, 50, rt::TOKEN(wiersz, kSep, 2), ui::set_attr(38, 6));
  rt::Decimal nowa = kwota;
  ui::GetList lista;
  lista
      .add(19, 11 + static_cast<int>(rt::_P("Kwota wpl`acona: ").size()), ui::ref(nowa),
           "999999999999.99")
      .valid([&](ui::Get&) { return spr_kw_dok(nowa, do_zapl, czy_kasa); });
  ui::READMODAL(lista);
  if (term::LASTKEY() == term::K_ESC) return std::nullopt;
  return nowa;
}

}  // namespace

std::vector<rt::Decimal> wybierz_zapl(std::vector<uint32_t>& zaplaty, rt::Decimal& kon_suma,
                                      bool czy_kasa) {
  db::SelectionGuard wybrany;
  db::WorkArea* dp = db::find_area("DELMOTA");
  if (dp == nullptr) return {};
  db::WorkArea& d = *dp;
  Miejsce miejsce(&d);
  ui::StatLineGuard pomoc("Ctrl_W/ESC-Potwierdzenie,Enter/F4-Edycja");
  db::select_area("DELMOTA");
  const bool jest_kwota = kon_suma > rt::Decimal(0);
  const rt::Decimal do_rozlozenia = jest_kwota ? kon_suma : rt::Decimal(0);
  std::vector<rt::Decimal> do_zapl;
  for (uint32_t r : zaplaty) {
    d.go_to(r);
    do_zapl.push_back(d.eof() ? rt::Decimal(0) : d.get("do_zaplaty").num());
  }
  std::vector<rt::Decimal> kwoty = rozloz(do_rozlozenia, do_zapl);
  std::vector<std::string> wiersze;
  for (size_t i = 0; i < zaplaty.size(); ++i) {
    d.go_to(zaplaty[i]);
    wiersze.push_back(wiersz_rozdzielnika(rt::_P(d.get("dokument").text()),
                                          rt::_P(d.get("nr_dowodu").text()),
                                          d.get("data_dok").date(), do_zapl[i], kwoty[i]));
  }
  kon_suma = SumTab(kwoty);
  suite::OP_SUMA(kon_suma);

  int okno = 0;
  int biezacy = 1;
  for (;;) {
    ui::MenuArgs m;
    m.items = wiersze;
    m.row = 10;
    m.first = std::max(biezacy, 1);
    m.window = &okno;
    // D and d do not search the list: klaw_men leaves them to the list, which would move to
    // a row that begins with them, so they end the step here and the list comes back as it
    // stood.
    m.key_fn = [](int) {
      const int k = term::LASTKEY();
      return k == 'D' || k == 'd' ? 1 : klaw_men();
    };
    m.title = naglowek_rozdzielnika();
    m.help = "Ctrl_W/ESC-Potwierdzenie,Enter/F4-Edycja";
    m.extra_keys = {term::K_F4};
    const int wynik = ui::MENU(m);
    const int k = term::LASTKEY();
    if (wynik > 0) biezacy = wynik;
    if (wynik == 0 || k == term::K_CTRL_W || k == term::K_ESC || ui::K_CLOSE(k)) {
      // The total may not pass the amount entered, whichever way the list is left.
      if (jest_kwota && kon_suma > do_rozlozenia) {
        ui::KOM3({"Max. suma zapl`at wynosi: " + rt::ALLTRIM(rt::STR(do_rozlozenia, 15, 2)),
                  "Zmniejsz wielkos`c zapl`at na poszczego`lnych dokumentach !"});
        continue;
      }
      if (czy_kontynuowac()) continue;
      break;
    }
    if (k == term::K_ENTER || k == term::K_F4) {
      const size_t i = static_cast<size_t>(biezacy - 1);
      if (auto nowa = edytuj_kwote(wiersze[i], kwoty[i], do_zapl[i], czy_kasa)) {
        kon_suma = kon_suma - kwoty[i] + *nowa;
        kwoty[i] = *nowa;
        wiersze[i] = wiersz_z_kwota(wiersze[i], *nowa);
      }
      suite::OP_SUMA(kon_suma);
      continue;
    }
    if (k > 0 && k < 256 && std::isalpha(k) && k != 'D' && k != 'd') {
      const char litera = static_cast<char>(std::toupper(k));
      auto pierwsza = [](const std::string& w) {
        size_t p = w.find_first_not_of(' ');
        return p == std::string::npos ? '\0' : static_cast<char>(std::toupper(w[p]));
      };
      const int n = static_cast<int>(wiersze.size());
      int start = biezacy < n ? biezacy + 1 : 1;
      int znaleziony = 0;
      for (int j = start; j <= n && znaleziony == 0; ++j)
        if (pierwsza(wiersze[static_cast<size_t>(j - 1)]) == litera) znaleziony = j;
      if (znaleziony == 0 && biezacy < n)
        for (int j = 1; j <= n && znaleziony == 0; ++j)
          if (pierwsza(wiersze[static_cast<size_t>(j - 1)]) == litera) znaleziony = j;
      if (znaleziony != 0) biezacy = znaleziony;
    }
  }
  if (okno != 0) ui::ZWIN(okno);
  for (size_t i = kwoty.size(); i-- > 0;) {
    if (kwoty[i].is_zero()) {
      kwoty.erase(kwoty.begin() + static_cast<long>(i));
      zaplaty.erase(zaplaty.begin() + static_cast<long>(i));
    }
  }
  kon_suma = SumTab(kwoty);
  return kwoty;
}

// ---- header helpers ----

bool pisz(int y, int x, int atrybut) {
  std::string wal;
  if (const rt::Value* v = zmienna("_wal_"); v != nullptr && v->is_char()) wal = v->text();
  if (rt::ALLTRIM(wal).empty()) {
    wal = "PLN";
    rt::set_var("_wal_", wal);
  }
  if (rt::ALLTRIM(wal).size() < 3) return false;
  const int n = atrybut == 0 ? 6 : (atrybut == 1 ? 3 : 5);
  ui::put_text(y, x, wal, ui::set_attr(38, n));
  return true;
}

bool czy_kontynuowac() {
  ui::StatLineGuard pomoc("T-Tak,N-Nie,Enter/Ctrl_W-Potwierdzenie,Esc-Nie");
  return ui::DECYZJA(false, "Czy kontynuowac` ?");
}

bool spr_waluty() {
  const rt::Value* v = zmienna("_wal_");
  if (v == nullptr || !v->is_char() || rt::ALLTRIM(v->text()).empty()) pisz(15, 57, 1);
  return suite::EXIST_WAL(rt::get_var("_wal_").text());
}

bool slow_kontr(const std::string& jacy, std::string& kontrahent, std::string& nr_kont) {
  term::KeyAction f2 = term::SETKEY(term::K_F2, nullptr);
  term::KeyAction f3 = term::SETKEY(term::K_F3, nullptr);
  term::KeyAction f4 = term::SETKEY(term::K_F4, nullptr);
  if (suite::F1_KONTRAH()) {
    suite::KontrahArgs a;
    a.grupa = jacy;
    a.row = 4;
    a.col = 35;
    a.tryb = 2;
    a.lista = true;
    suite::F_KONTRAH(a, kontrahent, nr_kont);
  }
  term::SETKEY(term::K_F2, f2);
  term::SETKEY(term::K_F3, f3);
  term::SETKEY(term::K_F4, f4);
  return true;
}

bool slow_plat(std::string& forma) {
  term::KeyAction f8 = term::SETKEY(term::K_F8, nullptr);
  suite::SLOWNIKI(forma, "FORMA_PL", "Formy pl`atnos`ci", ".fpl");
  term::SETKEY(term::K_F8, f8);
  return true;
}

}  // namespace payments
