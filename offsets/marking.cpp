// offsets/marking.cpp: the choice of one side's documents: the open entries of a counterparty
// in one direction, their list lines with marks, the check that an earlier choice still
// holds, and the list itself (zaznacz_dokumenty).
// Reads DELMOTA (its order and row put back); takes no lock: the choice is only a list until
// the offset is written, where the entries are read again under their locks.
#include "data/tables.h"
#include "offsets/dialogs.h"
#include "offsets/kompensata.h"
#include "platform/rt/numfmt.h"
#include "platform/rt/text.h"
#include "platform/suite/entries/delmota.h"
#include "platform/suite/registry/procedures.h"
#include "platform/suite/tables/area_use.h"
#include "platform/term/keys.h"
#include "platform/term/terminal.h"
#include "platform/ui/menu.h"
#include "platform/ui/messages.h"
#include "platform/ui/window.h"

namespace offsets {

namespace {

// Shown both when the counterparty has no entry in the direction and when no entry is left after
// the open and currency filter.
const char* const kBrakDokumentow = "Brak dokumento`w dla wybranego kontrahenta";
const std::string kPion = "\xB3";

// Compares symbol, number, amount, currency and date but not `kier`, so a document whose
// outstanding amount changed since marking no longer matches its element.
bool ten_sam(const Dok& a, const Dok& b) {
  return a.symbol == b.symbol && a.numer == b.numer && a.kwota == b.kwota && a.waluta == b.waluta &&
         a.data == b.data;
}

bool jest_w(const Lista& l, const Dok& d) {
  for (const Dok& e : l)
    if (ten_sam(e, d)) return true;
  return false;
}

// The currency of the lines marked so far; empty when none is marked.
std::string waluta_zaznaczonych(const std::vector<Pozycja>& lista,
                                const std::vector<std::string>& linie) {
  // Relies on `linie` and `lista` sharing indexes; the first marked line stands for all, since
  // marks of a second currency are refused.
  for (size_t i = 0; i < linie.size(); ++i)
    if (zaznaczona(linie[i])) return lista[i].dok.waluta;
  return {};
}

}  // namespace

// Six values in the order symbol, number, amount, currency, date, direction; z_tablicy reads the
// same positions.
rt::Value do_tablicy(const Dok& d) {
  return rt::Value(rt::Array{rt::Value(d.symbol), rt::Value(d.numer), rt::Value(d.kwota),
                             rt::Value(d.waluta), rt::Value(d.data), rt::Value(d.kier)});
}

rt::Array do_tablicy(const Lista& l) {
  rt::Array a;
  for (const Dok& d : l) a.push_back(do_tablicy(d));
  return a;
}

Lista z_tablicy(const rt::Array& a) {
  Lista l;
  for (const rt::Value& v : a) {
    // Elements that are not arrays or have fewer than six values are skipped; a value of the wrong
    // type becomes empty text, zero or an empty date.
    if (!v.is_array() || !v.array() || v.array()->size() < 6) continue;
    const rt::Array& e = *v.array();
    auto t = [&](size_t i) { return e[i].is_text() ? e[i].text() : std::string(); };
    l.push_back({t(0), t(1), e[2].is_number() ? e[2].num() : rt::Decimal(0), t(3),
                 e[4].is_date() ? e[4].date() : rt::Date(), t(5)});
  }
  return l;
}

std::string znacznik() {
  // The first character of what KODY_RAMEK gives for "*" when it is bound and gives any; else "*"
  // itself.
  if (suite::proc::KODY_RAMEK.bound()) {
    std::string z = suite::proc::KODY_RAMEK("*");
    if (!z.empty()) return z.substr(0, 1);
  }
  return "*";
}

// The last two characters are the mark column that zaznaczona and the Ins handling read and
// rewrite, so they must stay at the end of the line.
std::string linia_dokumentu(const Dok& d, bool zaznaczony) {
  return " " + rt::PADL(rt::ALLTRIM(d.symbol), 3) + " " + suite::DAJ_NR_15(d.numer, 14, true) +
         " " + kPion + " " + rt::DTOC(d.data) + " " + kPion + " " +
         rt::PADL(rt::STR(d.kwota, 15, 2), 15) + " " + kPion + " " + rt::PADC(d.waluta, 8) + " " +
         kPion + (zaznaczony ? znacznik() + " " : "  ");
}

std::string naglowek_listy() {
  return "\xFF" + rt::PADC("Dokumenty", 19) + kPion + rt::PADC("Data dok.", 12) + kPion +
         rt::PADC(rt::_P("Do zapl`aty"), 17) + kPion + rt::PADC(rt::_P("Waluta"), 10) + kPion +
         " \xFF";
}

// Lines shorter than two characters never count as marked.
bool zaznaczona(const std::string& linia) {
  return linia.size() >= 2 && linia.substr(linia.size() - 2) != "  ";
}

std::vector<Pozycja> otwarte_dokumenty(const std::string& kontrahent, const std::string& kier,
                                       const std::string& waluta, bool* sa_wpisy) {
  std::vector<Pozycja> wynik;
  if (sa_wpisy) *sa_wpisy = false;
  suite::AreaUse a("DELMOTA");
  if (!a.ok()) return wynik;
  a->set_order(data::kDelmotaByCounterpartyDocDate);
  const std::string przeds = suite::cur_przeds(), zaklad = suite::cur_zaklad();
  // Padding the name to the field width makes both the seek key and the row comparison below match
  // the stored text.
  const std::string kontr = suite::fit(kontrahent, suite::field_width(a.area(), "kontrahent"));
  if (!a->seek(rt::Value(przeds + zaklad + kontr + kier))) return wynik;
  for (; !a->eof(); a->skip()) {
    // The index keeps one counterparty's direction together, so the first row with another key
    // ends the run.
    if (a->get("przeds").text() != przeds || a->get("zaklad").text() != zaklad ||
        a->get("kontrahent").text() != kontr || a->get("oper_kier").text() != kier)
      break;
    // Set before the open and currency filter, so the caller can tell "no entries" from "none
    // open".
    if (sa_wpisy) *sa_wpisy = true;
    const rt::Decimal do_zapl = a->get("do_zaplaty").num();
    const std::string wal = a->get("waluta").text();
    if (do_zapl.is_zero() || (!waluta.empty() && wal != waluta)) continue;
    Dok d{a->get("dokument").text(),
          a->get("nr_dowodu").text(),
          do_zapl,
          wal,
          a->get("data_dok").date(),
          kier};
    wynik.push_back({d, linia_dokumentu(d, false)});
  }
  return wynik;
}

// An empty earlier choice always passes. Example: three chosen elements, one since paid
// (do_zaplaty 0, so not listed), give 2 against 3 and the choice fails.
bool wybor_aktualny(const Lista& poprzednie, const std::vector<Pozycja>& lista) {
  size_t zgodne = 0;
  for (const Pozycja& p : lista)
    if (jest_w(poprzednie, p.dok)) ++zgodne;
  return zgodne == poprzednie.size();
}

bool zaznacz_dokumenty(const std::string& kontrahent, const std::string& kier, std::string& dokum,
                       std::string& numer, rt::Date& data_dokum, std::string& waluta,
                       rt::Decimal& do_zapl, Lista& tab_dok, bool sprawdz,
                       bool uwzgledniaj_walute) {
  // Check mode needs every shown field filled; a zero amount or any empty field opens the list
  // instead.
  const bool kontrola = sprawdz && !rt::ALLTRIM(dokum).empty() && !rt::ALLTRIM(numer).empty() &&
                        !data_dokum.empty() && !rt::ALLTRIM(waluta).empty() && !do_zapl.is_zero();
  const Lista poprzedni = tab_dok;
  const std::string waluta_na_wejsciu = waluta;
  if (!kontrola && !uwzgledniaj_walute) waluta.clear();
  bool sa_wpisy = false;
  const std::vector<Pozycja> lista = otwarte_dokumenty(kontrahent, kier, waluta, &sa_wpisy);
  // Returns true even here, so the field is not refused; outside check mode the choice is dropped.
  if (!sa_wpisy) {
    ui::KOM3(kBrakDokumentow, 0, 0, 3);
    if (!kontrola) tab_dok.clear();
    return true;
  }
  // Here `waluta` is still the entry value, so elements of another currency are not listed and
  // make the check fail.
  if (kontrola) {
    // A choice of entries that changed, or of other currencies, is dropped as a whole.
    if (!wybor_aktualny(poprzedni, lista)) tab_dok.clear();
    return true;
  }
  if (lista.empty()) {
    ui::KOM3(kBrakDokumentow, 0, 0, 3);
    tab_dok.clear();
    return true;
  }

  std::vector<std::string> linie;
  // Elements of the earlier choice start marked, so reopening the list keeps them.
  for (const Pozycja& p : lista) linie.push_back(linia_dokumentu(p.dok, jest_w(poprzedni, p.dok)));
  int okno = 0;
  int biezacy = 1;
  int wynik = 0;
  int klawisz = 0;
  for (;;) {
    ui::MenuArgs m;
    m.items = linie;
    m.first = biezacy;
    m.window = &okno;
    m.title = naglowek_listy();
    m.help = "Ins-Zaznacz/Odznacz";
    m.extra_keys = {term::K_INS};
    wynik = ui::MENU(m);
    klawisz = term::LASTKEY();
    // MENU gives 0 on Esc, else the 1-based position of the line.
    if (wynik == 0) break;
    std::string& l = linie[static_cast<size_t>(wynik - 1)];
    if (klawisz == term::K_INS) {
      // An offset is made in one currency: a choice of two would be dropped whole by the
      // next check of the field, so the mark is refused here, where the user can see why.
      const Dok& d = lista[static_cast<size_t>(wynik - 1)].dok;
      const std::string waluta = waluta_zaznaczonych(lista, linie);
      if (!zaznaczona(l) && !waluta.empty() && waluta != d.waluta) {
        ui::KOM3({"Dokument jest w walucie " + rt::TRIM(d.waluta) + ", a zaznaczone dokumenty w " +
                      rt::TRIM(waluta) + ".",
                  "Kompensata obejmuje dokumenty tylko w jednej walucie."},
                 0, 0, 3);
        biezacy = wynik;
        continue;
      }
      l = l.substr(0, l.size() - 2) + (zaznaczona(l) ? "  " : znacznik() + " ");
      biezacy = wynik % static_cast<int>(linie.size()) + 1;
      continue;
    }
    if (klawisz == term::K_ENTER) {
      bool jakis = false;
      for (const auto& x : linie) jakis = jakis || zaznaczona(x);
      // Enter with nothing marked marks the current line, so Enter alone chooses that one
      // document.
      if (!jakis) l = l.substr(0, l.size() - 2) + znacznik() + " ";
      break;
    }
    // Any other key that returns a line reopens the list on the same line.
    biezacy = wynik;
  }
  ui::ZWIN(okno);

  // Esc gives back the earlier choice, even if marks were changed in the list.
  if (wynik == 0) {
    tab_dok = poprzedni;
    if (!uwzgledniaj_walute) waluta = waluta_na_wejsciu;
  } else {
    tab_dok.clear();
    for (size_t i = 0; i < lista.size(); ++i)
      if (zaznaczona(linie[i])) tab_dok.push_back(lista[i].dok);
  }
  // The only way to false: every shown field is emptied.
  if (tab_dok.empty()) {
    dokum.clear();
    numer.clear();
    data_dokum = rt::Date();
    waluta.clear();
    do_zapl = rt::Decimal(0);
    return false;
  }
  // The fields show the first chosen document; the amount is the sum, e.g. 100.00 and -30.00 give
  // 70.00.
  dokum = tab_dok[0].symbol;
  numer = tab_dok[0].numer;
  data_dokum = tab_dok[0].data;
  waluta = tab_dok[0].waluta;
  do_zapl = rt::Decimal(0);
  for (const Dok& d : tab_dok) do_zapl = do_zapl + d.kwota;
  return true;
}

}  // namespace offsets
