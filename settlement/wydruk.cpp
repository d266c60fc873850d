// settlement/wydruk.cpp: framed tables and currency totals of the printed payment lists.
#include "settlement/wydruk.h"

#include "platform/rt/text.h"

namespace settlement {

// Returns the eleven frame characters in RamkaDruku's field order (poz, pion, lg, gs, pg, ls, krz,
// ps, ld, ds, pd), so the table builders can use either set.
RamkaDruku ramka_druku(bool graf) {
  if (graf)
    return {'\xC4', '\xB3', '\xDA', '\xC2', '\xBF', '\xC3', '\xC5', '\xB4', '\xC0', '\xC1', '\xD9'};
  // In the plain set the top corners are '/' and '\\', the bottom corners are reversed, crossings
  // are '+' and the side joins are '|'.
  return {'-', '|', '/', '-', '\\', '|', '+', '|', '\\', '-', '/'};
}

// A rule is the left character, then for each column a run of poz two wider than the column (for
// the space wiersz puts on each side), then s between columns or p after the last. With widths 6
// and 3 this gives l, 8 poz, s, 5 poz, p: 16 characters.
std::string TabelaDruku::linia(char l, char s, char p) const {
  std::string out(1, l);
  for (size_t i = 0; i < k_.size(); ++i) {
    out += std::string(static_cast<size_t>(k_[i].szerokosc + 2), r_.poz);
    out += i + 1 < k_.size() ? s : p;
  }
  return out;
}

// Headings are centred with PADC, then go through wiersz, which cuts any heading longer than its
// column.
std::string TabelaDruku::naglowki() const {
  std::vector<std::string> c;
  for (const auto& k : k_) c.push_back(rt::PADC(k.naglowek, k.szerokosc));
  return wiersz(c);
}

// Each cell is pion, a space, the text cut with LEFT and right-padded to the width, then a space.
// Missing cells print blank and cells beyond the columns are dropped. With widths 6 and 3 a row is
// 9 + 6 + 1 = 16 characters, the same as a rule.
std::string TabelaDruku::wiersz(const std::vector<std::string>& komorki) const {
  std::string out;
  for (size_t i = 0; i < k_.size(); ++i) {
    const std::string c = i < komorki.size() ? komorki[i] : std::string();
    out += std::string(1, r_.pion) + " " + rt::PADR(rt::LEFT(c, k_[i].szerokosc), k_[i].szerokosc) +
           " ";
  }
  return out + std::string(1, r_.pion);
}

// A linear search keeps currencies in order of first appearance. A known currency is added to and
// rounded to 2 places; an unseen one is appended. Names are compared exactly, so names differing
// only in spaces stay separate totals.
void SumyWalut::dodaj(const std::string& waluta, const rt::Decimal& kwota) {
  for (size_t i = 0; i < waluty_.size(); ++i)
    if (waluty_[i] == waluta) {
      sumy_[i] = (sumy_[i] + kwota).round(2);
      return;
    }
  waluty_.push_back(waluta);
  sumy_.push_back(kwota.round(2));
}

}  // namespace settlement

#include "platform/db/dblib.h"
#include "platform/print/print.h"
#include "platform/rt/numfmt.h"
#include "platform/rt/vars.h"
#include "platform/ui/messages.h"
#include "settlement/record.h"
#include "settlement/tmpplat.h"

namespace settlement {

namespace {

// Returns an empty string when the variable is missing or not text.
std::string var_text(std::string_view n) {
  const rt::Value* v = rt::find_var(n);
  return v && v->is_text() ? v->text() : std::string();
}
// Returns false when the variable is missing or not logical.
bool var_bool(std::string_view n) {
  const rt::Value* v = rt::find_var(n);
  return v && v->is_logical() && v->logical();
}
// The picture is 18 characters wide, the same as the value column, so amounts fill it without
// being cut.
std::string kwota(const rt::Decimal& d) {
  return rt::TRANSFORM(rt::Value(d), "999 999 999 999.99");
}
// The date column's width is taken from how DTOC formats an empty date. It is fixed once, at
// initialization.
const int kSzerDaty = static_cast<int>(rt::DTOC(rt::Date()).size());

rt::Value tablica(const std::vector<std::string>& linie) {
  rt::Array a;
  for (const auto& l : linie) a.push_back(rt::Value(l));
  return rt::Value(a);
}

// The head lines 1 to 6 shared by both lists.
std::vector<std::string> naglowek(const std::string& linia5, const std::string& linia6) {
  return {"Data: " + rt::DTOC(rt::DATE()) + "  Str.: ",
          "P: " + var_text("p_nazwa_p"),
          "Z: " + var_text("p_nazwa_z"),
          "",
          linia5,
          linia6};
}

// Prints the table of one job: the sequence is the caller's, the device and the variables
// are set up here and the device is closed on every way out.
void drukuj(const std::vector<std::string>& tytul, const std::string& stopka1,
            const std::function<void()>& tresc) {
  // The job variables are set before the device opens. Once DEV_OPEN has run, dev_stopka's empty
  // second line is replaced by TXT_REKLAMA.
  print::PrintJobVars zmienne;
  zmienne.set("dac_stronke", true);
  zmienne.set("dev_stopka", tablica({stopka1, ""}));
  print::guarded([&] {
    print::WYB_URZ();
    print::DEV_OPEN();
    rt::set_var("dev_stopka", tablica({stopka1, print::TXT_REKLAMA()}));
    rt::set_var("dev_tytul", tablica(tytul));
    tresc();
  });
  print::DEV_CLOSE();
}

}  // namespace

// The loop walks the area from its top, so the current record is saved here and restored at the
// end.
void drukuj_liste_platnosci(TmpPlat& t, bool zaplaty, const std::string& kier) {
  db::WorkArea& a = t.area();
  db::WorkArea* d = db::find_area("DELMOTA");
  db::WorkArea* k = db::find_area("KONTRAHE");
  const uint32_t biezacy = a.recno();
  const TabelaDruku tab(
      ramka_druku(var_bool("p_graf")),
      {{"Lp", 6}, {"Data", kSzerDaty}, {rt::_P("Wartos`c`"), 18}, {"Wal", 3}, {"Operacja", 10}});
  // kier is compared case-sensitively here, while the register lowers its kod.
  std::string l5 = rt::_P(zaplaty ? "Zapl`aty " : "Przedpl`aty ") + (kier == "s" ? "nal." : "zob.");
  // The document is named only for payments, and only when DELMOTA stands on a record.
  if (zaplaty && d && !d->eof())
    l5 += " za: " + d->get("dokument").text() + " " + d->get("nr_dowodu").text() + ".";
  const bool jest_k = k && !k->eof();
  l5 += " Kontrahent: " + (jest_k ? k->get("skrot").text() : std::string());
  std::vector<std::string> tytul = naglowek(l5, jest_k ? k->get("nazwa").text() : std::string());
  tytul.insert(tytul.end(), {tab.gora(), tab.naglowki(), tab.rozdzielacz()});
  drukuj(tytul, tab.dol(), [&] {
    SumyWalut sumy;
    long lp = 1;
    for (a.go_top(); !a.eof(); a.skip(1)) {
      // Any typ_dok other than payment or offset prints as a correction.
      const int typ = static_cast<int>(a.get("typ_dok").num().to_int64());
      const char* op = typ == kTypZaplata      ? "Pl`atnos`c`"
                       : typ == kTypKompensata ? "Kompensata"
                                               : "Korekta";
      // Each amount joins its currency's total before its row prints. PLN's total row prints even
      // at zero.
      sumy.dodaj(a.get("waluta").text(), a.get("kwota").num());
      print::DEV_LINIA(
          tab.wiersz({rt::PADL(std::to_string(lp++), 6), rt::DTOC(a.get("data_zapl").date()),
                      kwota(a.get("kwota").num()), a.get("waluta").text(), rt::_P(op)}));
    }
    print::DEV_LINIA(tab.rozdzielacz());
    for (size_t i = 0; i < sumy.waluty().size(); ++i)
      print::DEV_LINIA(tab.wiersz({" Suma:", "", kwota(sumy.sumy()[i]), sumy.waluty()[i], ""}));
  });
  a.go_to(biezacy);
}

void drukuj_rejestr_platnosci(const std::string& prefix, const std::string& kod,
                              const std::string& kontrahent) {
  // Nothing prints when PLATNOSC is not open.
  db::WorkArea* p = db::find_area("PLATNOSC");
  db::WorkArea* k = db::find_area("KONTRAHE");
  if (!p) return;
  // Only kod "s" or "z" means payments. LOWER below still turns an upper-case "S" into "nal.".
  const bool zaplaty = kod == "s" || kod == "z";
  // A blank or all-space kontrahent means every counterparty, which adds the two counterparty
  // columns.
  const bool wszyscy = rt::ALLTRIM(kontrahent).empty();
  std::vector<TabelaDruku::Kolumna> kol = {
      {"Lp", 6}, {"Data", kSzerDaty}, {rt::_P("Wartos`c`"), 18}, {"Wal", 3}};
  if (zaplaty) kol.push_back({"Za dokument", 54});
  // The name column is 40 wide with p_10_cali, else 70.
  const int szer_nazwy = var_bool("p_10_cali") ? 40 : 70;
  if (wszyscy)
    kol.insert(kol.end(), {{"Kontrahent", 10}, {rt::_P("Nazwa kontrahenta"), szer_nazwy}});
  const TabelaDruku tab(ramka_druku(var_bool("p_graf")), kol);
  std::string l5 =
      rt::_P(zaplaty ? "Zapl`aty " : "Przedpl`aty ") + (rt::LOWER(kod) == "s" ? "nal." : "zob.");
  std::string l6;
  if (!wszyscy && k && !k->eof()) {
    l5 += " Kontrahent: " + k->get("skrot").text();
    l6 = k->get("nazwa").text();
  }
  std::vector<std::string> tytul = naglowek(l5, l6);
  tytul.insert(tytul.end(), {tab.gora(), tab.naglowki(), tab.rozdzielacz()});
  const uint32_t biezacy = p->recno();
  drukuj(tytul, tab.dol(), [&] {
    // Asked inside the job, after the device is open. The answer chooses between a separator after
    // every row and a single separator after the last.
    const bool z_rozdz = ui::DECYZJA(false, "Czy drukowac` linie rozdzielaja`ca` ?");
    SumyWalut sumy;
    long lp = 1;
    // Padded to kKontrahentLen so it compares equal to the stored field's text.
    const std::string kontr = pad(kontrahent, kKontrahentLen);
    // Rows are read forward from prefix until the first whose firm, code or (for one counterparty)
    // counterparty differs, so the matching rows must follow prefix contiguously in the current
    // order.
    for (p->seek(rt::Value(prefix)); !p->eof(); p->skip(1)) {
      if (p->get("przeds").text() + p->get("zaklad").text() != firma() ||
          p->get("oper_kier").text() != kod || (!wszyscy && p->get("kontrahent").text() != kontr))
        break;
      sumy.dodaj(p->get("waluta").text(), p->get("kwota").num());
      std::vector<std::string> c = {rt::PADL(std::to_string(lp++), 6),
                                    rt::DTOC(p->get("data_zapl").date()),
                                    kwota(p->get("kwota").num()), p->get("waluta").text()};
      if (zaplaty) c.push_back(p->get("dokument").text() + " " + p->get("nr_dowodu").text());
      if (wszyscy) {
        const bool jest = k && !k->eof();
        c.push_back(jest ? k->get("skrot").text() : std::string());
        c.push_back(jest ? k->get("nazwa").text() : std::string());
      }
      print::DEV_LINIA(tab.wiersz(c));
      if (z_rozdz) print::DEV_LINIA(tab.rozdzielacz());
    }
    // With per-row separators, the last row's separator already closes the rows.
    if (!z_rozdz) print::DEV_LINIA(tab.rozdzielacz());
    // Total rows give four cells; wiersz prints any further columns blank.
    for (size_t i = 0; i < sumy.waluty().size(); ++i)
      print::DEV_LINIA(tab.wiersz({" Suma:", "", kwota(sumy.sumy()[i]), sumy.waluty()[i]}));
  });
  p->go_to(biezacy);
}

}  // namespace settlement
