// payments/zapl_delm.cpp: one payment against settlement entries, with its dialog.
// Reads DELMOTA, KASA, KASA_OBR; writes through zapis_zapl and tworz_platnosci.
// Locks: the one entry paid by the form is held (semaphore, then record lock) from before
// the over-payment question until the recording has returned, and read again under the hold
// (an entry that owes less than when chosen sends the user back to the form); marked entries
// are held by the recording itself.
#include "payments/zapl_delm.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "data/tables.h"
#include "payments/filtry.h"
#include "payments/kwoty.h"
#include "payments/platnosc.h"
#include "payments/wybor.h"
#include "platform/db/dblib.h"
#include "platform/db/lockguard.h"
#include "platform/rt/failure.h"
#include "platform/rt/numfmt.h"
#include "platform/rt/text.h"
#include "platform/rt/vars.h"
#include "platform/suite/cash/kasa_dok.h"
#include "platform/suite/dictionaries/waluty.h"
#include "platform/suite/entries/delmota.h"
#include "platform/suite/registry/order_bounds.h"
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

std::string txt(const char* n) {
  const rt::Value* v = rt::find_var(n);
  return v != nullptr && v->is_char() ? v->text() : std::string();
}
rt::Decimal num(const char* n) {
  const rt::Value* v = rt::find_var(n);
  return v != nullptr && v->is_number() ? v->num() : rt::Decimal(0);
}
rt::Date data(const char* n) {
  const rt::Value* v = rt::find_var(n);
  return v != nullptr && v->is_date() ? v->date() : rt::Date();
}
void ustaw(const char* n, rt::Value v) {
  rt::set_var(n, std::move(v));
}

// A field's check that says why it refuses.
bool albo_komunikat(bool ok, const char* komunikat) {
  if (!ok) ui::KOM3(komunikat);
  return ok;
}
bool wplata_ok() {
  return albo_komunikat(spr_wplaty(num("_wplata")), "Kwota zapl`aty nie mox`e byc` ro`wna zero !");
}
bool przedplata_ok() {
  return albo_komunikat(spr_przedplaty(num("_wplata")),
                        "Kwota przedpl`aty musi byc` wie`ksza od zera !");
}
bool podatek_ok() {
  return albo_komunikat(spr_podatku(num("_kw_podatku")),
                        "Kwota podatku nie mox`e byc` ro`wna zero !");
}

bool naleznosci() {
  return txt("_kier_").rfind("Nal", 0) == 0;
}
bool krajowa(const std::string& w) {
  return w == "PLN" || w == "PLZ" || rt::ALLTRIM(w).empty();
}
std::string kwota_txt(const rt::Decimal& d, int w) {
  return rt::ALLTRIM(rt::STR(d, w, 2));
}

// What a cash or bank document paid stands although the rest of its amount went nowhere:
// the user is told so.
void reszta_nierozliczona(const rt::Decimal& reszta) {
  ui::KOM3("Pozostal`a kwota " + rt::ALLTRIM(rt::TRANSFORM(rt::Value(reszta), kPicKwota)) +
           " nie zostal`a rozliczona");
}

// From a cash or bank document the payment is the money the document moved: `dlaczego` says
// what wanted another amount.
void kwota_z_dokumentu(const rt::Decimal& kwota, const std::string& dlaczego) {
  ui::KOM3({"Zapl`ata z dokumentu wynosi " +
                rt::ALLTRIM(rt::TRANSFORM(rt::Value(kwota), kPicKwota)) + " !",
            dlaczego});
}

// The payment as the recording takes it, from the transaction variables.
Platnosc z_zmiennych(bool czy_kasa) {
  Platnosc p;
  p.kier = txt("_kier_");
  p.d_zapl = data("_d_zapl");
  p.forma_zapl = txt("_forma_zapl");
  p.dokument = txt("_dokument");
  p.nr_dowodu = txt("_nr_dowodu");
  p.data_dok = data("_data_dok");
  p.nr_kont = txt("_nr_kont");
  p.kontrahent = txt("_kontrahent");
  p.uwagi = txt("_uwagi");
  p.wal = txt("_wal_");
  if (rt::ALLTRIM(p.wal).empty()) p.wal = "PLN";
  p.wplata = num("_wplata");
  p.kwota = num("_kwota");
  p.wartosc = num("_wartosc");
  p.kw_podatku = num("_kw_podatku");
  p.wybor = static_cast<int>(num("wybor").to_int64());
  p.zaplaty = zaplaty_z_var();
  p.czy_kasa = czy_kasa;
  if (czy_kasa && rt::var_exists("_id_kurs_dok")) {
    p.id_kursu_dokumentu = rt::TRIM(txt("_id_kurs_dok"));
    p.kurs_dokumentu = num("_kurs_dok");
    if (rt::var_exists("_kurs_walut_dok"))
      p.kurs_walut_dokumentu = static_cast<int>(num("_kurs_walut_dok").to_int64());
  }
  return p;
}

void do_zmiennych(const Platnosc& p) {
  ustaw("_wplata", p.wplata);
  ustaw("_kwota", p.kwota);
  ustaw("_wartosc", p.wartosc);
  ustaw("_nr_dowodu", rt::PADR(p.nr_dowodu, 50));
}

// One record of the home-banking file for the payment in progress: its title texts name the
// marked documents (several make the amount fixed in the dialog), and `zbiorczo` asks for one
// split payment of them all.
bool pisz_przelew(const std::vector<rt::Decimal>& kwoty, bool split, bool zbiorczo) {
  rt::Array opis;
  for (const std::string& t : suite::GETZACO(zaplaty_z_var())) opis.push_back(rt::Value(t));
  rt::Array kw;
  for (const rt::Decimal& k : kwoty) kw.push_back(rt::Value(k));
  const rt::Array dod{rt::Value(txt("_dokument")), rt::Value(txt("_nr_dowodu")), rt::Value(kw)};
  return suite::proc::truthy(suite::proc::pisz_przel({}, {}, opis, data("_d_zapl"), txt("_wal_"),
                                                     rt::Value(dod), false, {}, {}, {}, {}, split,
                                                     zbiorczo, ""));
}

// The suite's form printing; false when it is not there or printed nothing.
bool dr_przel(const std::string& szablon, bool przelew, const std::string& wal, bool jeden) {
  if (!suite::proc::DR_PRZEL.bound()) return false;
  return suite::proc::DR_PRZEL(szablon, przelew, wal, data("_d_zapl"), jeden);
}
std::string szablon_przelewu() {
  return rt::var_true("p_10_cali") ? "przel2.txt" : "przel4.txt";
}

// While the order of a prepayment is prepared the payment names the prepayment's symbol and
// no document, so that every road (the printed form, the bank file; the prepayment kind, the
// rest of a payment) titles it as a prepayment, not as the document paid before it.
void jako_przedplata(rt::PrivateFrame& ramka, bool naleznosci) {
  ramka.declare("_dokument", naleznosci ? "Po " : "Pl ");
  ramka.declare("_nr_dowodu", std::string(50, ' '));
}

class ZaplDelm {
 public:
  ZaplDelm(bool czy_kasa, bool split) : czy_kasa_(czy_kasa), split_(split) {}
  bool run();

 private:
  int menu_rodzaju();
  void pierwsza_lista();
  std::function<bool()> filtr(bool formularz) const;
  std::string symbol_rodzaju() const;
  bool petla_dokumentow();
  bool formularz();
  bool zatwierdz_i_zapisz(bool& dalej);
  bool sprawdz_vat(db::WorkArea& d);
  struct Winien {  // what the one entry paid owes under its hold
    rt::Decimal dz, doz;
  };
  std::string oferta(const std::optional<Winien>& winien);
  void niezapisana(const std::string& wydane, const rt::Decimal& kwota, bool przedpl = false) const;
  bool zapisz(const std::optional<uint32_t>& rec);
  bool reszta(bool& nastepny);
  bool przelewy();
  void przelew_jednego(db::WorkArea& d, bool zbiorczo, rt::Decimal& zostalo,
                       rt::Decimal& vat_zostalo);
  bool przedplata_dialog();
  bool polecenie_reszty(bool& polecenie, bool& w_pliku);
  void przedplata_reszty();
  bool formularz_przedplaty();
  void zapamietaj_widziane(bool tylko_nowy = false);
  bool zmieniony_po_wyborze(db::WorkArea& d);
  bool kwota_dokumentu();
  bool podatek_dokumentu();
  bool podatek_zaznaczonych(const rt::Decimal& zostalo);

  bool czy_kasa_, split_;
  bool spl_pay_zb_ = false;
  std::vector<rt::Decimal> kwoty_, akw_;
  int wybor_ = 1;
  rt::Decimal pom_wplata_, pom_podatek_;
  std::string waluta_dok_;  // the currency of the cash or bank document sent
  // The VAT part the rows written from a cash or bank document have taken of its own.
  rt::Decimal vat_wydany_;
  int rowpocz_ = 13;
  bool pierwszy_ = true;
  rt::Decimal tot_wplata_, tot_ile_, tymczas_;
  std::string jaka_wal_;
  int dopusc_ = 0;
  bool zrob_przedpl_ = false;
  rt::Decimal roznica_;
  bool bedzie_przel_ = false;
  // An order was made for the payment being recorded, printed or in the file.
  bool przelew_zrobiony_ = false;
  // An order was made for a document of this payment: its rest leaves by an order too.
  bool zlecono_ = false;
  std::optional<ui::Window> okno_, lin_0_;
  bool wynik_ = true;
  // Payment rows were written for documents: a cash document that made them has been sent.
  bool zaplacono_ = false;
  // What the chosen entry owed when the user chose it (a single entry only), and which it is.
  std::optional<rt::Decimal> widziane_;
  uint32_t widziany_wpis_ = 0;
  // The total of the entries marked in the form's list, as the list gave it.
  std::optional<rt::Decimal> zaznaczone_;
};

// `tylko_nowy`: the document field checked again as the form is confirmed keeps what the
// user saw when the entry was chosen, unless it is another entry now.
void ZaplDelm::zapamietaj_widziane(bool tylko_nowy) {
  db::WorkArea* d = db::find_area("DELMOTA");
  const bool jeden = zaplaty_z_var().empty() && d != nullptr && !d->eof();
  if (tylko_nowy && jeden && widziane_ && widziany_wpis_ == d->recno()) return;
  widziane_.reset();
  widziany_wpis_ = 0;
  if (!jeden) return;
  widziane_ = d->get("do_zaplaty").num();
  widziany_wpis_ = d->recno();
}

// Under the entry's hold: true (the user told, nothing to record) when the entry was deleted,
// or now owes less than the amount typed while it owed more when it was chosen.
bool ZaplDelm::zmieniony_po_wyborze(db::WorkArea& d) {
  if (d.deleted()) {
    ui::KOM3({"Dokument " + rt::ALLTRIM(d.get("dokument").text()) + " " +
                  rt::ALLTRIM(d.get("nr_dowodu").text()),
              "zostal` jux` usunie`ty na innym stanowisku.", "Zapl`ata nie zostal`a zapisana."});
    return true;
  }
  const rt::Decimal dz = d.get("do_zaplaty").num();
  if (!widziane_ || *widziane_ == dz || !przekracza_pozostale(num("_wplata"), dz)) return false;
  odmowa_zaplaconego(d.get("dokument").text(), d.get("nr_dowodu").text(), dz);
  widziane_ = dz;
  return true;
}

int ZaplDelm::menu_rodzaju() {
  const bool nal = naleznosci();
  int preset = nal || czy_kasa_ ? 1 : 4;
  const std::string dok = txt("_dokument");
  if (czy_kasa_ && (dok == "Po " || dok == "Pl ")) preset = 3;
  std::vector<bool> dostep(6, true);
  dostep[3] = !nal;
  ui::MenuArgs m;
  m.row = 14;
  m.title = "Wybo`r";
  m.help = "Enter-Wybo`r,Esc-Rezygnacja";
  std::vector<int> rodzaje;
  if (!split_) {
    m.items = {"  Faktura / Rachunek  ", "  Odsetki  ",        "  Przedpl`ata  ",
               "  Przelewy  ",           "  Noty ods - PLN  ", "  Noty ods - dewizy "};
    rodzaje = {1, 2, 3, 4, 5, 6};
  } else {
    m.items = {"  Faktura / Rachunek  ", "  Przedpl`ata  ", "  Przelewy  "};
    rodzaje = {1, 3, 4};
  }
  for (size_t i = 0; i < rodzaje.size(); ++i) {
    m.available.push_back(dostep[static_cast<size_t>(rodzaje[i] - 1)]);
    if (rodzaje[i] == preset) m.first = static_cast<int>(i) + 1;
  }
  const int n = ui::MENU(m);
  if (n <= 0) return 0;
  const int rodzaj = rodzaje[static_cast<size_t>(n - 1)];
  if (split_ && (rodzaj == 1 || rodzaj == 4))
    spl_pay_zb_ = ui::DECYZJA(false, "Chcesz zbiorczo zapl`acic` za wybrane dokumenty?", 0, 0,
                              {"Wybrano rozdzielona` pl`atnos`c` (split payment).",
                               "W tym przypadku mox`na dokonac` pl`atnos`ci za kax`dy",
                               "dokument osobno lub za wybrane dokumenty razem.",
                               "W drugim przypadku be`da` mox`liwe tylko zapl`aty",
                               "cal`os`ciowe za poszczego`lne dokumenty."});
  return rodzaj;
}

std::string ZaplDelm::symbol_rodzaju() const {
  const bool nal = naleznosci();
  switch (wybor_) {
    case 2:
      return nal ? "Oo " : "Ow ";
    case 5:
      return nal ? "No " : "Nw ";
    case 6:
      return nal ? "Do " : "Dw ";
    default:
      return {};
  }
}

std::function<bool()> ZaplDelm::filtr(bool formularz) const {
  KontekstFiltra k = kontekst_z_zmiennych();
  Filtr f = Filtr::faktur;
  switch (wybor_) {
    case 2:
      f = Filtr::odsetek;
      break;
    case 4:
      f = Filtr::przelewow;
      break;
    case 5:
      f = Filtr::not_pln;
      break;
    case 6:
      f = Filtr::not_wal;
      break;
    default:
      f = formularz ? Filtr::faktur_dok
                    : (!naleznosci() && split_ && spl_pay_zb_ ? Filtr::faktur_zb : Filtr::faktur);
  }
  return filtr_delmoty(f, k);
}

void ZaplDelm::pierwsza_lista() {
  if (!czy_kasa_ && wybor_ != 1) ustaw("_dokument", symbol_rodzaju());
  DokumKontrArgs a;
  a.nr_kont = txt("_nr_kont");
  a.y = 15;
  a.x2 = 62;
  a.x3 = 16;
  a.x4 = 27;
  a.dod_war = filtr(false);
  a.show = false;
  std::string dok = txt("_dokument"), nr = txt("_nr_dowodu");
  if (wybor_ == 1) {
    a.jakie_doki = dok;
    a.czy_kasa = czy_kasa_;
    a.split_pay = split_;
    a.spl_pay_zb = spl_pay_zb_;
    if (Dokum_kontr(a, dok, nr, &kwoty_, &akw_)) zapamietaj_widziane();
    if (split_ && spl_pay_zb_ && !zaplaty_z_var().empty()) ustaw("_kw_podatku", SumTab(akw_));
    if (czy_kasa_ && !zaplaty_z_var().empty()) {
      // What the sending left of the document, not its whole amount: a document sent again
      // has paid part of it already.
      const rt::Decimal kasa = pom_wplata_.abs();
      if (kasa > num("_wplata")) {
        zrob_przedpl_ = true;
        roznica_ = kasa - num("_wplata");
      }
    }
  } else {
    a.jakie_doki = symbol_rodzaju();
    if (Dokum_kontr(a, dok, nr, nullptr, nullptr)) zapamietaj_widziane();
  }
  ustaw("_dokument", rt::PADR(dok, 3));
  ustaw("_nr_dowodu", rt::PADR(nr, 50));
}

// The chosen document's amount and VAT stand in the form's fields at once.
void odswiez(ui::GetList& lista) {
  for (auto& g : lista.items()) g->update_buffer();
}

// From a cash or bank document the form pays the money the document moved, never another
// amount: one typed over it, or left by a return to the form, is refused and put back.
bool ZaplDelm::kwota_dokumentu() {
  if (!czy_kasa_ || num("_wplata") == pom_wplata_) return true;
  kwota_z_dokumentu(pom_wplata_, "Kwoty dokumentu kasowego lub bankowego nie mox`na zmienic`.");
  ustaw("_wplata", pom_wplata_);
  return false;
}

// From a split-payment cash or bank document the VAT part paid is at most what the document
// moved to the VAT account (what its earlier sendings left of it): one typed above it is
// refused and put back.
bool ZaplDelm::podatek_dokumentu() {
  if (!czy_kasa_ || !split_ || pom_wplata_.sign() < 0 || num("_kw_podatku") <= pom_podatek_)
    return true;
  ui::KOM3({"Podatek z dokumentu wynosi " +
                rt::ALLTRIM(rt::TRANSFORM(rt::Value(pom_podatek_), kPicKwota)) + " !",
            "Kwota podatku nie mox`e byc` wie`ksza od podatku dokumentu kasowego lub bankowego."});
  ustaw("_kw_podatku", pom_podatek_);
  return false;
}

// Documents marked for one split payment from a cash or bank document carry the VAT each of
// them owes: together never more than is left of the document's (`zostalo`). Told when they
// want more.
bool ZaplDelm::podatek_zaznaczonych(const rt::Decimal& zostalo) {
  if (!czy_kasa_ || !split_ || !spl_pay_zb_ || zaplaty_z_var().empty() || akw_.empty() ||
      pom_wplata_.sign() < 0 || SumTab(akw_) <= zostalo)
    return true;
  ui::KOM3({"Podatek z dokumentu wynosi " +
                rt::ALLTRIM(rt::TRANSFORM(rt::Value(zostalo), kPicKwota)) + " !",
            "Zaznaczone dokumenty wymagaja` podatku " +
                rt::ALLTRIM(rt::TRANSFORM(rt::Value(SumTab(akw_)), kPicKwota)) + "."});
  return false;
}

// The document form; false when it was left with Esc.
bool ZaplDelm::formularz() {
  const int r = rowpocz_;
  ui::say(r + 2, 6, "Dokument: ");
  ui::say(r + 2, 19, " Numer: ");
  ui::put_text(r + 2, 27, suite::DAJ_NR_15(txt("_nr_dowodu"), 15, true), ui::set_attr(38, 6));
  ui::say(r + 2, 42, "    Data dokumentu: ");
  ui::put_text(r + 2, 62, rt::DTOC(data("_data_dok")), ui::set_attr(38, 6));
  ui::say(r + 4, 6, "Uwagi:   ");
  ui::say(r + 6, 6, "Kwota  zapl`acona:                   ");
  ui::say(r + 6, 42, "  Waluta: ");
  pisz(r + 6, 52, 0);
  if (split_) ui::say(r + 8, 6, "Kwota podatku:                   ");
  DokumKontrArgs a;
  a.nr_kont = txt("_nr_kont");
  a.y = r + 2;
  a.x2 = 62;
  a.x3 = 16;
  a.x4 = 27;
  a.dod_war = filtr(true);
  a.jakie_doki = wybor_ == 1 ? std::string() : symbol_rodzaju();
  if (wybor_ == 1) {
    a.split_pay = split_;
    a.spl_pay_zb = spl_pay_zb_;
  }
  // What is left of a payment pays documents of its currency: others are refused as they
  // are marked, not once they have been spread.
  if (!pierwszy_) a.waluta_platnosci = jaka_wal_;
  ui::GetList lista;
  lista.add(r + 2, 16, ui::ref_var("_dokument"), wybor_ == 2 ? "@S15" : "")
      .valid([this, a, &lista](ui::Get&) mutable {
        a.czy_valid = true;
        if (wybor_ == 1) a.jakie_doki = txt("_dokument");
        std::string dok = txt("_dokument"), nr = txt("_nr_dowodu");
        bool ok =
            Dokum_kontr(a, dok, nr, wybor_ == 1 ? &kwoty_ : nullptr, wybor_ == 1 ? &akw_ : nullptr);
        if (ok) zapamietaj_widziane(true);
        ustaw("_dokument", rt::PADR(dok, 3));
        ustaw("_nr_dowodu", rt::PADR(nr, 50));
        odswiez(lista);
        return ok && pisz(rowpocz_ + 6, 52, 0);
      })
      .hot_key(term::K_F2, [this, a, &lista]() mutable {
        a.czy_valid = false;
        if (wybor_ == 1) a.jakie_doki = txt("_dokument");
        std::string dok = txt("_dokument"), nr = txt("_nr_dowodu");
        bool ok =
            Dokum_kontr(a, dok, nr, wybor_ == 1 ? &kwoty_ : nullptr, wybor_ == 1 ? &akw_ : nullptr);
        if (ok) zapamietaj_widziane();
        ustaw("_dokument", rt::PADR(dok, 3));
        ustaw("_nr_dowodu", rt::PADR(nr, 50));
        odswiez(lista);
        if (ok) pisz(rowpocz_ + 6, 52, 0);
        // Marked entries are paid without the form: it ends here.
        if (ok && !zaplaty_z_var().empty()) {
          zaznaczone_ = num("_wplata");
          term::push_key(term::K_ESC);
        }
      });
  // From a cash or bank document the remark names the document: its rows are found by it
  // when the document is sent again, so it is shown, not typed.
  if (czy_kasa_)
    ui::put_text(r + 4, 13, txt("_uwagi"), ui::set_attr(38, 6));
  else
    lista.add(r + 4, 13, ui::ref_var("_uwagi"), std::string(40, 'X'));
  lista.add(r + 6, 24, ui::ref_var("_wplata"), kPicKwota)
      .valid([this](ui::Get&) { return kwota_dokumentu() && wplata_ok(); })
      .on_enter([this](ui::Get& g) {
        if (!czy_kasa_) return;
        ustaw("_wplata", pom_wplata_);
        g.update_buffer();
      });
  if (split_)
    lista.add(r + 8, 24, ui::ref_var("_kw_podatku"), kPicKwota).valid([this](ui::Get&) {
      return podatek_dokumentu() && podatek_ok();
    });
  ui::StatLineGuard pomoc("F2-Dokumenty,Enter/Ctrl_W-Potwierdzenie,Esc-Rezygnacja");
  ui::READMODAL(lista);
  return term::LASTKEY() != term::K_ESC;
}

// The checks of an accepted form up to the hold on the entry; the entry's record number,
// or nullopt after a refusal (shown).
namespace {

std::optional<uint32_t> znajdz_wpis(db::WorkArea& d) {
  d.set_order(data::kDelmotaByDocument);
  const std::string klucz = suite::cur_przeds() + suite::cur_zaklad() +
                            suite::fit(txt("_oper_kier"), 1) + suite::fit(txt("_dokument"), 3) +
                            suite::fit(txt("_nr_dowodu"), 50) + suite::fit(txt("_nr_kont"), 6);
  for (d.seek(rt::Value(klucz)); !d.eof(); d.skip(1)) {
    if (d.key_value().text().compare(0, klucz.size(), klucz) != 0) break;
    if (d.get("data_dok").date() == data("_data_dok")) return d.recno();
  }
  return std::nullopt;
}

}  // namespace

// A write the system refused (a full disk, a file taken away) ends the recording, not the
// dialog: the recording's unit has put back what it wrote as the failure left it, the user is
// told why, and the form stands again with what was typed.
template <class Zapis>
bool zapisane(Zapis&& zapis, bool przedpl = false) {
  bool zapisana = false;
  return suite::written_or_told(
             przedpl ? "Przedpl`ata nie zostal`a zapisana." : "Zapl`ata nie zostal`a zapisana.",
             [&] { zapisana = zapis(); }) &&
         zapisana;
}

void pokaz_odmowe(const std::vector<std::string>& odmowa) {
  ui::KOM3(ui::Lines(odmowa));
}

// The order made for one document carries at most `limit` (what the payment form decided, or
// what the entry owes) and, in a split payment, a VAT part the entry can take: it is booked
// as it leaves the order's form.
suite::OrderBounds granice_dokumentu(const rt::Decimal& limit, const rt::Decimal& doz,
                                     const rt::Decimal& dz, bool split) {
  suite::OrderBounds g;
  g.odmowa = [limit, doz, dz, split](const rt::Decimal& kwota, const rt::Decimal& vat) {
    if (kwota > limit)
      return std::vector<std::string>{
          "Kwota przelewu (" + kwota_txt(kwota, 15) + ")",
          "jest wie`ksza od kwoty do zapl`aty za dokument (" + kwota_txt(limit, 15) + ") !"};
    return split ? suite::split_vat_refusal(vat, kwota, dz, doz) : std::vector<std::string>{};
  };
  return g;
}

// Documents marked together are paid with their list's amounts: the order carries those,
// `kwota` in all and, in a split payment, `vat` (a file order's dialog that lets them be typed
// refuses another figure).
suite::OrderBounds granice_zaznaczonych(const rt::Decimal& kwota, const rt::Decimal& vat,
                                        bool split) {
  suite::OrderBounds g;
  g.fixed = true;
  g.odmowa = [kwota, vat, split](const rt::Decimal& k, const rt::Decimal& v) {
    if (k == kwota && (!split || v == vat)) return std::vector<std::string>{};
    return std::vector<std::string>{
        "Zaznaczone dokumenty sa` pl`acone kwota` " + kwota_txt(kwota, 15) +
            (split ? ", podatek " + kwota_txt(vat, 13) : std::string()) + " !",
        "Kwoty przelewu nie mox`na zmienic`."};
  };
  return g;
}

bool ZaplDelm::sprawdz_vat(db::WorkArea& d) {
  if (!split_) return true;
  const std::vector<std::string> odmowa = suite::split_vat_refusal(
      num("_kw_podatku"), num("_wplata"), d.get("do_zaplaty").num(), d.get("kw_pod_doz").num());
  if (odmowa.empty()) return true;
  pokaz_odmowe(odmowa);
  return false;
}

// The offer before the recording: a transfer order for payables in the home currency, an
// acknowledgement for receivables. An order, printed or in the home-banking file, sends what
// its form confirms: one document is paid that amount and VAT part, within what the entry
// owes (`winien`) or the payment form allowed over it; marked documents are ordered with the
// amounts of their list. The transfer flag is set only when a file order was made: only that one is
// registered in PRZELWEZ, and a printed one would take another transfer's reference. Answers
// what was given out (empty: nothing), to be named should the recording then be refused.
std::string ZaplDelm::oferta(const std::optional<Winien>& winien) {
  bedzie_przel_ = false;
  przelew_zrobiony_ = false;
  const std::string polecenie = "Polecenie przelewu zostal`o przygotowane";
  // Marked entries leave the single document's symbol and number empty: the forms name them.
  const bool jeden = zaplaty_z_var().empty();
  if (!naleznosci()) {
    // Money paid out from a desk or an account has left already: an order would pay it twice.
    if (czy_kasa_ || !krajowa(txt("_wal_"))) return {};
    if (!ui::DECYZJA(false, "Czy po zapl`acie przygotowac` polecenie przelewu ?")) return {};
    const int dm_przel_f = rt::var_int("dm_przel_f", 1);
    const bool wydruk =
        !suite::proc::pisz_przel.bound() || dm_przel_f == 1 ||
        (dm_przel_f == 3 && ui::DECYZJA(true, "Dokument przelewu w formie wydruku ?"));
    const rt::Decimal w_formularzu = num("_wplata"), vat_w_formularzu = num("_kw_podatku");
    const suite::OrderBoundsScope granice(
        jeden && winien
            ? granice_dokumentu(std::max(w_formularzu, winien->dz), winien->doz, winien->dz, split_)
            : granice_zaznaczonych(num("_wplata"), num("_kw_podatku"), split_));
    if (wydruk)
      przelew_zrobiony_ = dr_przel(szablon_przelewu(), true, txt("_wal_"), jeden);
    else
      przelew_zrobiony_ = bedzie_przel_ = pisz_przelew(kwoty_, split_, spl_pay_zb_);
    if (!przelew_zrobiony_) {
      // No order left (its printing or file was given up after its form): the payment is
      // recorded as its form stood, VAT part too.
      ustaw("_kw_podatku", vat_w_formularzu);
      return {};
    }
    // The payment is the money the order sends, not the figure the form held; what the form
    // carried over the entry's amount goes on only when the order sends what the entry owes.
    if (jeden && num("_wplata") != w_formularzu) {
      tymczas_ = num("_wplata");
      ustaw("_kwota_zapl", tymczas_);
      if (winien && tymczas_ <= winien->dz) dopusc_ = 0;
    }
    return polecenie;
  }
  if (!suite::proc::DR_PRZEL.bound()) return {};
  if (rt::var_int("p_query", 1) <= 1 ||
      ui::DECYZJA(false, "Czy drukowac` potwierdzenie zapl`aty nalex`nos`ci ?"))
    if (dr_przel("potwier.txt", false, txt("_wal_"), jeden))
      return "Potwierdzenie zapl`aty zostal`o wydrukowane";
  return {};
}

// An order or acknowledgement given out for a payment that was then not recorded must not
// pass unseen: keys typed while the refusal stood must not close this one too.
void ZaplDelm::niezapisana(const std::string& wydane, const rt::Decimal& kwota,
                           bool przedpl) const {
  if (wydane.empty()) return;
  term::CLEAR_KEYBOARD();
  ui::KOM3({wydane + ",",
            std::string(przedpl ? "ale przedpl`ata" : "ale zapl`ata") + " nie zostal`a zapisana !",
            "Kontrahent: " + rt::ALLTRIM(txt("_nr_kont")) + " " + rt::ALLTRIM(txt("_kontrahent")) +
                ", kwota: " + kwota_txt(kwota, 15)});
}

bool ZaplDelm::zapisz(const std::optional<uint32_t>&) {
  ustaw("_wplata", tymczas_);
  if (pierwszy_) {
    tot_ile_ = tot_wplata_ = tymczas_;
    jaka_wal_ = txt("_wal_");
  }
  db::select_area("DELMOTA");
  Platnosc p = z_zmiennych(czy_kasa_);
  if (p.zaplaty.empty()) p.widziane = widziane_;
  p.przelewem = przelew_zrobiony_;
  Kwoty kw = kwoty_.empty() ? Kwoty() : Kwoty(kwoty_);
  Kwoty akw = akw_.empty() ? Kwoty() : Kwoty(akw_);
  // Only marked documents are paid collectively; one document chosen alone pays the VAT part
  // of its form.
  const bool zbiorczo = spl_pay_zb_ && !p.zaplaty.empty();
  const rt::Decimal vat = zbiorczo                      ? SumTab(akw_)
                          : split_ && p.zaplaty.empty() ? p.kw_podatku
                                                        : rt::Decimal(0);
  const bool ok = zapisane([&] {
    return zapis_zapl(p, czy_kasa_, dopusc_, &tot_wplata_, bedzie_przel_, kw, split_, zbiorczo,
                      SumTab(akw_), akw);
  });
  do_zmiennych(p);
  if (ok) {
    zaplacono_ = true;
    vat_wydany_ += vat;
    zlecono_ = zlecono_ || przelew_zrobiony_;
  }
  return ok;
}

// The form accepted: checks, hold, over-payment and VAT, offer, recording. `dalej` false
// returns to the form (a refusal, the recording's too); true goes on after the recording.
bool ZaplDelm::zatwierdz_i_zapisz(bool& dalej) {
  dalej = false;
  if (data("_data_dok").empty()) {
    ui::KOM3("Wszystkie dane musza` byc` wypel`nione !");
    return true;
  }
  if (!kwota_dokumentu() || !podatek_dokumentu()) return true;
  if (!pierwszy_ && rt::ALLTRIM(jaka_wal_) != rt::ALLTRIM(txt("_wal_"))) {
    ui::KOM3("Niezgodnos`c` walut. Wybierz inny dokument !");
    ustaw("_nr_dowodu", std::string(50, ' '));
    ustaw("_data_dok", rt::Date());
    ustaw("_wal_", jaka_wal_);
    return true;
  }
  if (!rt::var_true("p_wcz_zap") && data("_data_dok") > data("_d_zapl")) {
    ui::KOM3("Data powstania dokumentu nie mox`e byc` po`z`niejsza nix` data zapl`aty !");
    return true;
  }
  db::WorkArea& d = *db::find_area("DELMOTA");
  db::select_area("DELMOTA");
  auto rec = znajdz_wpis(d);
  if (!rec) {
    ui::KOM3("Wybrany dokument nie istnieje w bazie danych !");
    return true;
  }
  d.go_to(*rec);
  if (d.get("do_zaplaty").num().is_zero()) {
    ui::KOM3("Wybrany dokument jest jux` cal`kowicie zapl`acony !");
    return true;
  }
  db::SemaphoreGuard semafor(d, *rec, true);
  if (!semafor.held()) {
    ui::KOM3("Aktualna pozycja jest zablokowana przez innego ux`ytkownika w sieci !");
    return true;
  }
  db::RecordLock blokada(d, *rec);
  if (!blokada.held()) {
    ui::KOM3("Aktualna pozycja jest zablokowana przez innego ux`ytkownika w sieci !");
    return true;
  }
  // The form shows what the entry owes now: confirming it again pays what is left.
  if (zmieniony_po_wyborze(d)) {
    if (!d.deleted()) ustaw("_wplata", d.get("do_zaplaty").num());
    return true;
  }
  tymczas_ = num("_wplata");
  const rt::Decimal dz = d.get("do_zaplaty").num();
  if (num("_wplata") > dz) {
    const int n = ui::_ALERT(
        "Wprowadzona wartos`c` zapl`aty jest wie`ksza nix` pozostal`o. Dzial`anie:",
        {czy_kasa_ ? "Przenies`c` (Przedpl`ata)" : "Przenies`c` (Nast. dok. lub Przedpl`ata)",
         "Dopus`cic`", "Powro`t do edycji"});
    if (n == 1) {
      // The carried payment pays the outstanding amount: the VAT checks weigh that, and the
      // whole amount comes back (tymczas_) only for the recording.
      dopusc_ = 2;
      ustaw("_wplata", dz);
      ustaw("_kwota_zapl", dz);
    } else if (n == 2) {
      dopusc_ = 1;
      ustaw("_kwota_zapl", num("_wplata"));
    } else {
      ustaw("_wplata", dz);
      dopusc_ = 0;
      ustaw("_kwota_zapl", rt::Decimal(0));
      return true;
    }
  } else {
    ustaw("_kwota_zapl", num("_wplata"));
  }
  if (!sprawdz_vat(d)) return true;
  const std::string wydane = oferta(Winien{dz, d.get("kw_pod_doz").num()});
  d.go_to(*rec);
  if (!zapisz(rec)) {
    // Refused (the user was told why): nothing of the payment was written, and the form
    // stands again with what was typed, to try again or to leave.
    niezapisana(wydane, tymczas_);
    ustaw("_wplata", tymczas_);
    return true;
  }
  dalej = true;
  return true;
}

// What is left after a recorded document. `nastepny` true: the form comes again.
bool ZaplDelm::reszta(bool& nastepny) {
  nastepny = false;
  ustaw("_kwota_zapl", rt::Decimal(0));
  if (!(tot_wplata_ > rt::Decimal(0))) return true;
  const std::string prompt = "Do rozdysponowania pozostal`a kwota: " +
                             rt::ALLTRIM(rt::TRANSFORM(rt::Value(tot_wplata_), kPicKwota)) +
                             ". Dzial`anie: ";
  if (czy_kasa_) {
    if (ui::_ALERT(prompt, {"Przedpl`ata", "Rezygnacja"}) == 1) {
      ustaw("_wplata", tot_wplata_);
      przedplata_reszty();
    } else {
      reszta_nierozliczona(tot_wplata_);
    }
    return true;
  }
  ustaw("_wplata", tot_wplata_);
  lin_0_.reset();
  lin_0_.emplace(-2, 8, 3, 11, 75, "Do rozdysponowania pozostal`a kwota", 38);
  ui::put_text(10, 5,
               rt::TRANSFORM(rt::Value(tot_wplata_), kPicKwota) + " " + jaka_wal_ + " z " +
                   rt::TRANSFORM(rt::Value(tot_ile_), kPicKwota) + " " + jaka_wal_,
               ui::set_attr(38, 6));
  const int n = ui::_ALERT(prompt, {"Naste`pny dokument", "Przedpl`ata", "Rezygnacja"});
  if (n == 1) {
    ustaw("_dokument", "   ");
    ustaw("_nr_dowodu", std::string(50, ' '));
    ustaw("_data_dok", rt::Date());
    ustaw("_uwagi", std::string(40, ' '));
    ustaw("_wal_", jaka_wal_);
    pierwszy_ = false;
    nastepny = true;
  } else if (n == 2) {
    przedplata_reszty();
  }
  return true;
}

bool ZaplDelm::petla_dokumentow() {
  for (;;) {
    if (!zaplaty_z_var().empty()) {
      // Documents marked for what is left of a payment are in its currency, as a single
      // next document is.
      if (!pierwszy_ && rt::ALLTRIM(jaka_wal_) != rt::ALLTRIM(txt("_wal_"))) {
        ui::KOM3("Niezgodnos`c` walut. Wybierz inny dokument !");
        zaplaty_do_var({});
        kwoty_.clear();
        akw_.clear();
        ustaw("_wal_", jaka_wal_);
        ustaw("_wplata", tot_wplata_);
        continue;
      }
      // The marked entries of a cash or bank document share its amount: paid whole (a
      // collective split payment) they may want more than the document moved.
      const bool za_duzo =
          czy_kasa_ && (pom_wplata_ < rt::Decimal(0) ? num("_wplata") < pom_wplata_
                                                     : num("_wplata") > pom_wplata_);
      if (za_duzo)
        kwota_z_dokumentu(pom_wplata_,
                          "Zaznaczone dokumenty wymagaja` " +
                              rt::ALLTRIM(rt::TRANSFORM(rt::Value(num("_wplata")), kPicKwota)) +
                              ".");
      if (za_duzo || !podatek_zaznaczonych(pom_podatek_)) {
        zaplaty_do_var({});
        kwoty_.clear();
        akw_.clear();
        zrob_przedpl_ = false;
        ustaw("_wplata", pom_wplata_);
        ustaw("_kw_podatku", pom_podatek_);
        continue;
      }
      // What the marks leave of the document's amount becomes a prepayment after them, as
      // for marks of the first list (the first list has said so already for its own).
      if (czy_kasa_ && !zrob_przedpl_ && num("_wplata") > rt::Decimal(0) &&
          pom_wplata_ > num("_wplata")) {
        zrob_przedpl_ = true;
        roznica_ = pom_wplata_ - num("_wplata");
      }
      // Marked entries: no form; each is paid with its amount and held by the recording.
      tymczas_ = num("_wplata");
      ustaw("_kwota_zapl", tymczas_);
      const std::string wydane = oferta(std::nullopt);
      if (!zapisz(std::nullopt)) {
        niezapisana(wydane, tymczas_);
        wynik_ = false;
        return false;
      }
    } else {
      if (!okno_) {
        okno_.emplace(-2, rowpocz_, 3, 20, 75,
                      std::string("Za dokument") + (wybor_ == 2   ? " odsetek"
                                                    : wybor_ == 5 ? " noty odsetkowej (PLN)"
                                                    : wybor_ == 6 ? " noty odsetkowej (WALUTA)"
                                                                  : ""),
                      38);
      }
      if (!formularz()) {
        // Entries marked in the form's list are paid by the head of the loop. Leaving the form
        // put back the amount it started with: from a cash or bank document the marks pay
        // the total their list gave, and the rest of the document is seen as such.
        if (!zaplaty_z_var().empty()) {
          if (czy_kasa_ && zaznaczone_) ustaw("_wplata", *zaznaczone_);
          zaznaczone_.reset();
          continue;
        }
        if (!czy_kasa_ && !pierwszy_ && tot_wplata_ > rt::Decimal(0) &&
            ui::_ALERT("Do rozdysponowania pozostal`a kwota: " +
                           rt::ALLTRIM(rt::TRANSFORM(rt::Value(tot_wplata_), kPicKwota)) +
                           ". Dzial`anie: ",
                       {"Przedpl`ata", "Rezygnacja"}) == 1) {
          ustaw("_wplata", tot_wplata_);
          przedplata_reszty();
        }
        tot_wplata_ = 0;
        lin_0_.reset();
        if (rt::var_int("p_query", 1) > 1 && czy_kontynuowac()) continue;
        wynik_ = false;
        return false;
      }
      bool dalej = false;
      if (!zatwierdz_i_zapisz(dalej)) {
        wynik_ = false;
        return false;
      }
      if (!dalej) continue;
    }
    bool nastepny = false;
    reszta(nastepny);
    if (nastepny) {
      zaplaty_do_var({});
      kwoty_.clear();
      akw_.clear();
      continue;
    }
    okno_.reset();
    lin_0_.reset();
    wybor_ = 0;
    return true;
  }
}

// The transfers kind: each chosen document (or set of marked ones) is paid by a transfer
// order; nothing is recorded for an order that was not made.
bool ZaplDelm::przelewy() {
  ui::StatLineGuard linia(ui::statline_text());
  // From a cash or bank document every pass pays out of what is left of the document's
  // amount: the list takes that amount as the payment, and once none is left nothing more is
  // paid.
  rt::Decimal zostalo = pom_wplata_, vat_zostalo = pom_podatek_;
  for (;;) {
    if (czy_kasa_) {
      if (zostalo.is_zero()) {
        ui::KOM3("Kwota dokumentu " +
                 rt::ALLTRIM(rt::TRANSFORM(rt::Value(pom_wplata_), kPicKwota)) +
                 " zostal`a jux` rozliczona w cal`os`ci.");
        break;
      }
      ustaw("_wplata", zostalo);
    }
    zaplaty_do_var({});
    DokumKontrArgs a;
    a.czy_valid = true;
    a.nr_kont = txt("_nr_kont");
    a.y = 0;
    a.show = false;
    a.dod_war = filtr(false);
    a.split_pay = split_;
    a.spl_pay_zb = spl_pay_zb_;
    // The kind lists PLN documents only: a counterparty who owes only in another currency
    // is told why nothing is listed; one who owes nothing, that nothing is unpaid.
    if (przelewy_pomijaja_walute(a.nr_kont, naleznosci() ? "s" : "z", kontekst_z_zmiennych()))
      a.brak = {"Brak niezapl`aconych dokumento`w kontrahenta w PLN !",
                "Przelewy obejmuja` tylko dokumenty w PLN."};
    else
      a.brak = {"Brak niezapl`aconych dokumento`w kontrahenta !"};
    std::string dok = txt("_dokument"), nr = txt("_nr_dowodu");
    kwoty_.clear();
    akw_.clear();
    if (!Dokum_kontr(a, dok, nr, &kwoty_, &akw_)) break;
    // One document marked alone (not in a collective split payment) is ordered as one chosen
    // alone: the order names it, and the amount its dialog confirms is the amount booked.
    if (const std::vector<uint32_t> z = zaplaty_z_var();
        z.size() == 1 && !(split_ && spl_pay_zb_)) {
      db::WorkArea& d = *db::find_area("DELMOTA");
      d.go_to(z.front());
      dok = d.get("dokument").text();
      nr = d.get("nr_dowodu").text();
      ustaw("_data_dok", d.get("data_dok"));
      const rt::Decimal dz = d.get("do_zaplaty").num();
      const rt::Decimal kwota = kwoty_.size() == 1 ? kwoty_.front() : dz;
      ustaw("_wplata", kwota);
      ustaw("_kw_podatku", split_ && kwota >= dz ? d.get("kw_pod_doz").num() : rt::Decimal(0));
      zaplaty_do_var({});
      kwoty_.clear();
      akw_.clear();
    }
    zapamietaj_widziane();
    // Documents paid together by one split payment carry the VAT each of them owes, and are
    // paid whole: the order takes their amounts as they are, even for one marked alone.
    const bool zbiorczo = split_ && spl_pay_zb_ && !zaplaty_z_var().empty();
    if (zbiorczo) ustaw("_kw_podatku", SumTab(akw_));
    ustaw("_dokument", rt::PADR(dok, 3));
    ustaw("_nr_dowodu", rt::PADR(nr, 50));
    const rt::Decimal wplata = num("_wplata");
    if (wplata < rt::Decimal(0)) {
      ui::KOM3("Nie mozna zrealizowac` przelewu na kwote` ujemna` !");
    } else if (czy_kasa_ && !zaplaty_z_var().empty() && wplata > zostalo) {
      // Documents paid whole together may want more than is left of the document.
      ui::KOM3({"Z dokumentu pozostal`o do zapl`aty " +
                    rt::ALLTRIM(rt::TRANSFORM(rt::Value(zostalo), kPicKwota)) + " !",
                "Zaznaczone dokumenty wymagaja` " +
                    rt::ALLTRIM(rt::TRANSFORM(rt::Value(wplata), kPicKwota)) + "."});
    } else if (!podatek_zaznaczonych(vat_zostalo)) {
      // Nor more VAT than is left of the document's.
    } else if (wplata > rt::Decimal(0)) {
      db::WorkArea& d = *db::find_area("DELMOTA");
      std::optional<db::SemaphoreGuard> semafor;
      std::optional<db::RecordLock> blokada;
      bool wolny = true;
      if (zaplaty_z_var().empty()) {
        semafor.emplace(d, d.recno(), true);
        if (semafor->held()) blokada.emplace(d, d.recno());
        wolny = semafor->held() && blokada->held();
        if (!wolny)
          ui::KOM3("Aktualna pozycja jest zablokowana przez innego ux`ytkownika w sieci !");
        else if (zmieniony_po_wyborze(d))
          wolny = false;
      }
      if (wolny) przelew_jednego(d, zbiorczo, zostalo, vat_zostalo);
    }
    ustaw("_dokument", "   ");
    ustaw("_nr_dowodu", std::string(50, ' '));
    ustaw("_wplata", rt::Decimal(0));
  }
  wybor_ = 0;
  return true;
}

// One pass of the transfers kind, the entry (or marked entries) held: the order and the
// recording. What is booked is what the order carries; from a cash or bank document no order
// is made (its money has left already) and what is booked is the document's money, at most
// what is left of it (`zostalo`, `vat_zostalo`, lowered by what was booked) and what the one
// entry owes.
void ZaplDelm::przelew_jednego(db::WorkArea& d, bool zbiorczo, rt::Decimal& zostalo,
                               rt::Decimal& vat_zostalo) {
  const bool jeden = zaplaty_z_var().empty();
  bool wydruk = false;
  if (czy_kasa_) {
    // The kind lists documents in PLN whatever the desk's currency: a document of another
    // currency pays none of them, its money is not theirs.
    const std::string wal = rt::ALLTRIM(txt("_wal_"));
    if (wal != waluta_dok_ && !(krajowa(wal) && krajowa(waluta_dok_))) {
      ui::KOM3(
          {"Dokument w walucie " + waluta_dok_ + " nie mox`e zapl`acic` dokumentu w " + wal + " !",
           "Zapl`ata nie zostal`a zapisana."});
      return;
    }
    if (jeden) {
      const rt::Decimal dz = d.get("do_zaplaty").num(), doz = d.get("kw_pod_doz").num();
      if (dz.sign() <= 0) {
        ui::KOM3("Nie mozna zrealizowac` przelewu na kwote` ujemna` !");
        return;
      }
      ustaw("_wplata", std::min({num("_wplata"), zostalo, dz}));
      // A split payment's VAT part is what is left of the document's: the bank moved it to
      // the VAT account, and an entry that cannot take it is refused, not paid less.
      const rt::Decimal vat = split_ && vat_zostalo.sign() > 0 ? vat_zostalo : rt::Decimal(0);
      if (split_)
        if (const auto odmowa = suite::split_vat_refusal(vat, num("_wplata"), dz, doz);
            !odmowa.empty()) {
          pokaz_odmowe(odmowa);
          return;
        }
      ustaw("_kw_podatku", vat);
    }
  } else {
    const int dm_przel_f = rt::var_int("dm_przel_f", 1);
    wydruk = !suite::proc::pisz_przel.bound() || dm_przel_f == 1 ||
             (dm_przel_f == 3 && ui::DECYZJA(true, "Dokument przelewu w formie wydruku ?"));
    const rt::Decimal dz = d.get("do_zaplaty").num();
    const suite::OrderBoundsScope granice(
        jeden ? granice_dokumentu(dz, d.get("kw_pod_doz").num(), dz, split_)
              : granice_zaznaczonych(num("_wplata"), num("_kw_podatku"), split_));
    const bool zrobiony = wydruk ? dr_przel(szablon_przelewu(), true, txt("_wal_"), kwoty_.empty())
                                 : pisz_przelew(kwoty_, split_, zbiorczo);
    if (!zrobiony) return;
  }
  const rt::Decimal wplata = num("_wplata");
  db::select_area("DELMOTA");
  Platnosc p = z_zmiennych(czy_kasa_);
  if (p.zaplaty.empty()) p.widziane = widziane_;
  p.przelewem = !czy_kasa_;
  const rt::Decimal vat = split_ && p.zaplaty.empty() ? p.kw_podatku : rt::Decimal(0);
  Kwoty kw = kwoty_.empty() ? Kwoty() : Kwoty(kwoty_);
  Kwoty akw = zbiorczo && !akw_.empty() ? Kwoty(akw_) : Kwoty();
  // Only the file order has a register row whose reference the rows may take. A split
  // payment books the VAT part the order carries.
  const bool ok = zapisane([&] {
    return zapis_zapl(p, czy_kasa_, kDopusc, nullptr, !czy_kasa_ && !wydruk, kw, split_, zbiorczo,
                      akw ? SumTab(*akw) : rt::Decimal(0), akw);
  });
  do_zmiennych(p);
  if (ok) {
    zaplacono_ = true;
    zostalo -= wplata;
    vat_zostalo -= akw ? SumTab(*akw) : vat;
    return;
  }
  // The order exists: a payment that could not be recorded must not pass unseen.
  if (!czy_kasa_)
    ui::KOM3({"Polecenie przelewu zostal`o przygotowane, ale zapl`ata nie zostal`a zapisana !",
              "Kontrahent: " + rt::ALLTRIM(txt("_nr_kont")) + " " +
                  rt::ALLTRIM(txt("_kontrahent")) + ", kwota: " + kwota_txt(wplata, 15)});
}

// The rest of a payment of payables that left by an order leaves by an order too: it is
// offered one of its own, of that rest and no other figure, printed or in the file as the
// first. An order given up leaves the rest unsettled, as the prepayment kind does. Answers
// whether the rest may be recorded; `polecenie` is set when an order was made, `w_pliku`
// when it was the file's (registered, so that the row takes its reference).
bool ZaplDelm::polecenie_reszty(bool& polecenie, bool& w_pliku) {
  polecenie = w_pliku = false;
  if (czy_kasa_ || naleznosci() || !zlecono_ || !krajowa(txt("_wal_"))) return true;
  if (!ui::DECYZJA(true, "Czy przygotowac` polecenie przelewu na pozostal`a` kwote` ?"))
    return true;
  const rt::Decimal reszta = num("_wplata");
  // The order carries the VAT part its prepayment row books, not the paid document's.
  ustaw("_kw_podatku", SumTab(akw_));
  suite::OrderBounds g;
  g.fixed = true;
  g.odmowa = [reszta](const rt::Decimal& k, const rt::Decimal&) {
    if (k == reszta) return std::vector<std::string>{};
    return std::vector<std::string>{"Pozostal`a kwota wynosi " + kwota_txt(reszta, 15) + " !",
                                    "Kwoty przelewu nie mox`na zmienic`."};
  };
  const suite::OrderBoundsScope granice(std::move(g));
  const int dm_przel_f = rt::var_int("dm_przel_f", 1);
  const bool wydruk =
      !suite::proc::pisz_przel.bound() || dm_przel_f == 1 ||
      (dm_przel_f == 3 && ui::DECYZJA(true, "Dokument przelewu w formie wydruku ?"));
  {
    rt::PrivateFrame przedplata;
    jako_przedplata(przedplata, naleznosci());
    if (wydruk)
      polecenie = dr_przel(szablon_przelewu(), true, txt("_wal_"), true);
    else
      polecenie = w_pliku = pisz_przelew({}, split_, false);
  }
  if (!polecenie) reszta_nierozliczona(reszta);
  return polecenie;
}

void ZaplDelm::przedplata_reszty() {
  const bool wydrukowane =
      !czy_kasa_ && naleznosci() && suite::proc::DR_PRZEL.bound() &&
      (rt::var_int("p_query", 1) <= 1 ||
       ui::DECYZJA(false, "Czy drukowac` potwierdzenie przedpl`aty nalex`nos`ci ?")) &&
      dr_przel("potwierp.txt", false, txt("_wal_"), true);
  bool polecenie = false, w_pliku = false;
  if (!polecenie_reszty(polecenie, w_pliku)) return;
  Platnosc p = z_zmiennych(czy_kasa_);
  p.zaplaty.clear();
  // Money of a payment that made an order left the bank: its document is offered there.
  p.przelewem = zlecono_;
  if (!zapisane(
          [&] {
            return tworz_platnosci(p, czy_kasa_, num("_wplata"), naleznosci() ? "Po " : "Pl ",
                                   rt::Date(), w_pliku, std::nullopt, "", "", split_, SumTab(akw_),
                                   akw_.empty() ? Kwoty() : Kwoty(akw_));
          },
          true)) {
    if (wydrukowane)
      niezapisana("Potwierdzenie przedpl`aty zostal`o wydrukowane", num("_wplata"), true);
    if (polecenie) niezapisana("Polecenie przelewu zostal`o przygotowane", num("_wplata"), true);
  }
}

// The prepayment form; false after Esc (and no to the question).
bool ZaplDelm::formularz_przedplaty() {
  ui::Window okno(-2, 13, 3, split_ ? 18 : 17, 75, "Przedpl`ata", 38);
  ui::say(15, 11, "Kwota wpl`acona:                      Waluta:");
  if (split_) ui::say(16, 11, "Kwota podatku:                   ");
  ui::say(split_ ? 17 : 16, 11, "Uwagi:                                        ");
  // From a cash or bank document the prepayment is the money the document moved (or what is
  // left of it after the documents it paid): the amount comes back whenever it is changed.
  std::optional<rt::Decimal> z_dokumentu, vat_z_dokumentu;
  if (czy_kasa_) z_dokumentu = num("_wplata");
  // The VAT part a bank document moved by split payment is its own as well (a rest left after
  // documents it paid has what they left of it).
  if (czy_kasa_ && split_) vat_z_dokumentu = num("_kw_podatku");
  for (;;) {
    ui::GetList lista;
    lista.add(15, 27, ui::ref_var("_wplata"), kPicKwota)
        .valid([z_dokumentu](ui::Get&) {
          if (z_dokumentu && num("_wplata") != *z_dokumentu) {
            ui::KOM3({"Przedpl`ata z dokumentu wynosi " +
                          rt::ALLTRIM(rt::TRANSFORM(rt::Value(*z_dokumentu), kPicKwota)) + " !",
                      "Kwoty dokumentu kasowego lub bankowego nie mox`na zmienic`."});
            ustaw("_wplata", *z_dokumentu);
            return false;
          }
          return przedplata_ok();
        })
        .on_enter([z_dokumentu](ui::Get& g) {
          if (!z_dokumentu) return;
          ustaw("_wplata", *z_dokumentu);
          g.update_buffer();
        });
    std::optional<ui::StatLineGuard> pomoc;
    if (czy_kasa_) {
      pomoc.emplace("Enter/Ctrl_W-Potwierdzenie,Esc-Rezygnacja");
      ui::put_text(15, 57, txt("_wal_"), ui::set_attr(38, 6));
    } else {
      pomoc.emplace("F2-Waluty,Enter/Ctrl_W-Potwierdzenie,Esc-Rezygnacja");
      lista.add(15, 57, ui::ref_var("_wal_"), "!!!")
          .valid([](ui::Get&) { return spr_waluty(); })
          .hot_key(term::K_F2, [] {
            std::string w = txt("_wal_");
            if (suite::ED_WALUT(w)) ustaw("_wal_", w);
            if (ui::GETACTIVE() != nullptr) ui::GETACTIVE()->update_buffer();
          });
    }
    if (split_)
      lista.add(16, 26, ui::ref_var("_kw_podatku"), kPicKwota)
          .valid([vat_z_dokumentu](ui::Get&) {
            if (vat_z_dokumentu && num("_kw_podatku") != *vat_z_dokumentu) {
              ui::KOM3({"Podatek przedpl`aty z dokumentu wynosi " +
                            rt::ALLTRIM(rt::TRANSFORM(rt::Value(*vat_z_dokumentu), kPicKwota)) +
                            " !",
                        "Kwoty dokumentu kasowego lub bankowego nie mox`na zmienic`."});
              ustaw("_kw_podatku", *vat_z_dokumentu);
              return false;
            }
            // The document's own VAT part stands, none included.
            return vat_z_dokumentu.has_value() || podatek_ok();
          })
          .on_enter([vat_z_dokumentu](ui::Get& g) {
            if (!vat_z_dokumentu) return;
            ustaw("_kw_podatku", *vat_z_dokumentu);
            g.update_buffer();
          });
    if (czy_kasa_)
      ui::put_text(split_ ? 17 : 16, 18, txt("_uwagi"), ui::set_attr(38, 6));
    else
      lista.add(split_ ? 17 : 16, 18, ui::ref_var("_uwagi"), std::string(40, 'X'));
    ui::READMODAL(lista);
    if (term::LASTKEY() != term::K_ESC) return true;
    if (rt::var_int("p_query", 1) > 1 && czy_kontynuowac()) continue;
    return false;
  }
}

// The prepayment: its form, the order or acknowledgement offered, the recording. A recording
// refused (the user was told why) writes nothing and the form stands again with what was
// typed, to try again or to leave; false when it is left.
bool ZaplDelm::przedplata_dialog() {
  if (zrob_przedpl_) {
    ustaw("_wplata", roznica_);
    kwoty_.clear();
    zaplaty_do_var({});
    // The rest of a split-payment document carries what the documents it paid left of its
    // VAT part, not their VAT again.
    if (czy_kasa_ && split_)
      ustaw("_kw_podatku", std::max(rt::Decimal(0), pom_podatek_ - vat_wydany_));
  }
  // A prepayment from a cash or bank document keeps the remark naming the document, as its
  // invoice rows do: a later sending finds by it what the document has paid.
  if (!czy_kasa_) {
    ustaw("_uwagi", std::string(40, ' '));
    ustaw("_wal_", "PLN");
  }
  Kwoty akw = akw_.empty() ? Kwoty() : Kwoty(akw_);
  if (naleznosci()) {
    for (;;) {
      if (!formularz_przedplaty()) return false;
      const bool wydrukowane =
          suite::proc::DR_PRZEL.bound() &&
          (rt::var_int("p_query", 1) <= 1 ||
           ui::DECYZJA(false, "Czy drukowac` potwierdzenie przedpl`aty nalex`nos`ci ?")) &&
          dr_przel("potwierp.txt", false, txt("_wal_"), true);
      Platnosc p = z_zmiennych(czy_kasa_);
      if (zapisane(
              [&] {
                return tworz_platnosci(p, czy_kasa_, num("_wplata"), "Po ", rt::Date(), false,
                                       std::nullopt, "", "", split_, num("_kw_podatku"), akw);
              },
              true))
        return true;
      if (wydrukowane)
        niezapisana("Potwierdzenie przedpl`aty zostal`o wydrukowane", num("_wplata"), true);
    }
  }
  for (;;) {
    bedzie_przel_ = false;
    bool mozna = true, polecenie = false;
    // Money paid out from a desk or an account has left already: an order would pay it twice.
    if (!czy_kasa_ && krajowa(txt("_wal_")) && suite::proc::DR_PRZEL.bound() &&
        ui::DECYZJA(
            true, "Czy po zrealizowaniu przedpl`aty drukowac` polecenie przelewu ?", 0, 0,
            {"Wydruk przelewu mox`liwy jest tylko dla polskiej waluty (PLN).",
             "Chca`c dokonac` przedpl`aty w obcej walucie nalex`y", "odpowiedziec` przecza`co (N).",
             "Odpowiedz` twierdza`ca (T) automatycznie ustawi walute` PLN."})) {
      // A printed order is registered nowhere: the prepayment row takes no reference.
      rt::PrivateFrame przedplata;
      jako_przedplata(przedplata, false);
      mozna = polecenie = dr_przel(szablon_przelewu(), true, "PLN", true);
    } else if (!formularz_przedplaty()) {
      return false;
    }
    if (!mozna) return true;
    Platnosc p = z_zmiennych(czy_kasa_);
    p.przelewem = polecenie;
    if (zapisane(
            [&] {
              return tworz_platnosci(p, czy_kasa_, num("_wplata"), "Pl ", rt::Date(), bedzie_przel_,
                                     std::nullopt, "", "", split_, num("_kw_podatku"), akw);
            },
            true))
      return true;
    if (polecenie) niezapisana("Polecenie przelewu zostal`o przygotowane", num("_wplata"), true);
  }
}

bool ZaplDelm::run() {
  db::SelectionGuard wybrany;
  ui::ColourGuard kolory(38);
  rt::PrivateFrame ramka;
  ramka.declare("wybor", 1);
  ramka.declare("_kwota_zapl", rt::Decimal(0));
  ramka.declare("czy_kasa", czy_kasa_);
  ramka.declare("_split_pay", split_);
  if (czy_kasa_) {
    pom_wplata_ = num("_wplata");
    pom_podatek_ = num("_kw_podatku");
    waluta_dok_ = rt::ALLTRIM(txt("_wal_"));
  }
  // Told before any document is chosen: the recording would refuse it at the end anyway.
  if (const auto odmowa = suite::split_form_refusal(split_, txt("_forma_zapl")); !odmowa.empty()) {
    ui::KOM3(ui::Lines(odmowa));
    return false;
  }
  wybor_ = menu_rodzaju();
  if (wybor_ == 0) return false;
  rt::set_var("wybor", wybor_);
  ramka.declare("_Zaplaty_", rt::Array{});
  rowpocz_ = split_ ? 11 : 13;
  if (wybor_ == 4) {
    przelewy();
    rt::set_var("wybor", 0);
    // A cash or bank document left in the transfers kind without a payment is not sent.
    if (czy_kasa_ && !zaplacono_) return false;
  } else if (wybor_ != 3) {
    pierwsza_lista();
    if (!petla_dokumentow()) return false;
    rt::set_var("wybor", 0);
  }
  if (wybor_ == 3 || zrob_przedpl_) {
    if (przedplata_dialog()) return true;
    if (!zaplacono_) return false;
    reszta_nierozliczona(roznica_);
    return true;
  }
  return wynik_;
}

}  // namespace

bool zapl_delm(bool czy_kasa, bool split_pay) {
  ZaplDelm z(czy_kasa, split_pay);
  return z.run();
}

}  // namespace payments
