// notes/raport.cpp: the parts report of a note and its stored parts section.
// Reads DELMOTA (order 1, shared), the payments through ust_l_zapl; writes the memo of the
// note's entry only. Locks: the note entry's semaphore, then its record lock, for that write.
// Rule: the report prints what it can; the interest total grows only by what a printed table
// shows, the unpaid total by every document's timeline.
#include "notes/raport.h"

#include "data/tables.h"
#include "platform/db/dblib.h"
#include "platform/db/lockguard.h"
#include "platform/print/print.h"
#include "platform/rt/numfmt.h"
#include "platform/rt/text.h"
#include "platform/rt/vars.h"
#include "platform/suite/entries/delmota.h"
#include "platform/suite/entries/noty.h"
#include "platform/suite/registry/procedures.h"
#include "platform/suite/tables/area_use.h"
#include "platform/ui/messages.h"

namespace notes {

namespace {

// Gives every amount cell its text: 15 wide with 2 decimals, which is why the amount columns are
// 15 wide inside and 17 with their padding spaces.
std::string kw(const rt::Decimal& d) {
  return rt::STR(d, 15, 2);
}

// Keeps the page head and foot of the job as they were when a table began.
class PageFrameKeep {
 public:
  // Takes dev_tytul and dev_stopka when the table begins and the destructor puts them back, so the
  // page head and foot that drukuj_dane sets do not outlast the call on any return path, the early
  // one included.
  PageFrameKeep() : tytul_(get("dev_tytul")), stopka_(get("dev_stopka")) {}
  ~PageFrameKeep() {
    rt::set_var("dev_tytul", tytul_);
    rt::set_var("dev_stopka", stopka_);
  }
  PageFrameKeep(const PageFrameKeep&) = delete;
  PageFrameKeep& operator=(const PageFrameKeep&) = delete;

 private:
  // A variable that does not exist is kept as an empty value, and the destructor sets that empty
  // value back.
  static rt::Value get(std::string_view n) {
    const rt::Value* v = rt::find_var(n);
    return v ? *v : rt::Value();
  }
  rt::Value tytul_, stopka_;
};

// Each width in `w` is a column's content width plus one padding space on each side, so frame runs
// and cells line up.
struct Kolumny {
  std::vector<int> w;  // inner widths, column 1 first when present
  bool pierwsza;
};

// A positive width adds the document column (szer + 2) in front of the seven fixed columns; for
// example szer 20 gives 8 columns, the first 22 wide, while szer 0 gives the 7 fixed ones only.
Kolumny kolumny(int szer) {
  Kolumny k{{}, szer > 0};
  if (k.pierwsza) k.w.push_back(szer + 2);
  for (int w : {12, 12, 17, 12, 5, 17, 17}) k.w.push_back(w);
  return k;
}

// A frame line: `lewy`, runs of `h` joined by `joint(i)` (between column i and i+1), `prawy`.
template <class Joint>
std::string linia(const std::vector<int>& w, char h, char lewy, char prawy, Joint joint) {
  // For example w {3, 2}, h '-', lewy '/', prawy '\\' and a joint of '+' give "/---+--\\"; the
  // length is always the sum of the widths plus the count of widths plus one.
  std::string s(1, lewy);
  for (size_t i = 0; i < w.size(); ++i) {
    s += std::string(static_cast<size_t>(w[i]), h);
    s += i + 1 < w.size() ? joint(i) : prawy;
  }
  return s;
}

// Adds one `v` at the start and one after each cell, so the cells must already be padded to the
// column widths to meet the joints of the frame lines.
std::string wiersz(const std::vector<std::string>& cells, char v) {
  std::string s(1, v);
  for (const auto& c : cells) s += c + v;
  return s;
}

// The document text is the symbol, a space and the trimmed number padded to 50, passed through
// DAJ_NR_15 with the column width.
std::string tekst_dok(std::string_view sym, std::string_view nr, int szer) {
  return suite::DAJ_NR_15(std::string(sym) + " " + rt::PADR(rt::ALLTRIM(nr), 50), szer);
}

}  // namespace

// The initialiser order follows the Ramka fields: h, v, tl, tr, bl, br, lt, rt, tt, bt, x.
Ramka ramka(bool graf) {
  if (graf)
    return {'\xC4', '\xB3', '\xDA', '\xBF', '\xC0', '\xD9', '\xC3', '\xB4', '\xC2', '\xC1', '\xC5'};
  return {'-', '|', '/', '\\', '\\', '/', '|', '|', '-', '-', '+'};
}

// 0 is accepted and means no document column, because kolumny adds that column only for a positive
// width.
bool ok_szer(int szer_kol) {
  if (szer_kol < 0) {
    ui::KOM3("Szeroko`s`c kolumny nie mox`e byc` mniejsza nix` ZERO!", 0, 0, 3);
    return false;
  }
  if (szer_kol > 99) {
    ui::KOM3("Szerokos`c` kolumny nie mox`e byc` wie`ksza nix` 99!", 0, 0, 3);
    return false;
  }
  return true;
}

// Seeks in document order by enterprise, branch, direction (1), symbol (3), number (50) and
// counterparty (6); an unavailable area or a key not found gives the default value.
rt::Decimal daj_kw_dok(std::string_view symbol, std::string_view numer, std::string_view kontrahent,
                       std::string_view oper_kier) {
  suite::AreaUse delm("DELMOTA");
  if (!delm.ok()) return {};
  db::WorkArea& d = delm.area();
  d.set_order(data::kDelmotaByDocument);
  const std::string key = suite::cur_przeds() + suite::cur_zaklad() + suite::fit(oper_kier, 1) +
                          suite::fit(symbol, 3) + suite::fit(numer, 50) + suite::fit(kontrahent, 6);
  if (!d.seek(rt::Value(key)) || d.eof()) return {};
  return d.get("wartosc").num();
}

TabelaDokumentu tabela_dokumentu(const std::string& dok, rt::Date data_dok, rt::Date data_plat,
                                 const std::vector<WierszOsi>& lista, int szer, bool graf) {
  const Ramka r = ramka(graf);
  const Kolumny k = kolumny(szer);
  TabelaDokumentu t;
  // The top and bottom lines use the same joint at every column boundary, so no row separator is
  // needed to close them.
  t.gora = linia(k.w, r.h, r.tl, r.tr, [&](size_t) { return r.tt; });
  t.dol = linia(k.w, r.h, r.bl, r.br, [&](size_t) { return r.bt; });
  std::vector<std::string> etykiety;
  std::vector<int> tresc;
  if (k.pierwsza) {
    etykiety.push_back("Dokument");
    tresc.push_back(szer);
  }
  // Each label goes through _P, is cut to its column's content width and centred within it.
  for (const char* e : {"Data dok.", "D. pl`at.", "Do zapl`aty", "D.zapl`\\noty", "Dni",
                        "Kwota zapl`aty", "Kwota odsetek"})
    etykiety.push_back(rt::_P(e));
  for (int w : {10, 10, 15, 10, 3, 15, 15}) tresc.push_back(w);
  std::vector<std::string> glowa;
  for (size_t i = 0; i < etykiety.size(); ++i)
    glowa.push_back(" " + rt::PADC(rt::LEFT(etykiety[i], tresc[i]), tresc[i]) + " ");
  // These three lines are the head: top, label row, and a separator that crosses at every joint.
  t.glowa = {t.gora, wiersz(glowa, r.v), linia(k.w, r.h, r.lt, r.rt, [&](size_t) { return r.x; })};

  int dni = 0;
  rt::Decimal kwoty;
  std::vector<std::string> pominiete;
  const WierszOsi* ostatni = nullptr;
  // A skipped row prints nothing and adds nothing to the totals; it only leaves a line placed
  // after the summary, while `ostatni` follows the last row that was printed.
  for (size_t i = 0; i < lista.size(); ++i) {
    const WierszOsi& w = lista[i];
    if (w.pominiety) {
      pominiete.push_back(rt::_P("Bez dni naliczonych jux` w dokumencie ") + rt::ALLTRIM(w.symbol) +
                          " " + rt::ALLTRIM(w.numer) + rt::_P(" za okres ") + rt::DTOC(w.data_dok) +
                          " - " + rt::DTOC(w.data));
      continue;
    }
    ostatni = &w;
    std::vector<std::string> c;
    std::string d1(static_cast<size_t>(szer), ' '), d2(10, ' '), d3(10, ' ');
    // The test is on the list index, so the entry's document text and both dates go on list row 0;
    // when that row is skipped, no printed row carries them.
    if (i == 0) {
      d1 = dok;
      d2 = rt::DTOC(data_dok);
      d3 = rt::DTOC(data_plat);
    } else if (!w.zamykajacy && !rt::ALLTRIM(w.symbol).empty() && !rt::ALLTRIM(w.numer).empty()) {
      d1 = tekst_dok(w.symbol, w.numer, szer);
      d2 = rt::DTOC(w.data_dok);
    }
    if (k.pierwsza) c.push_back(" " + d1 + " ");
    c.push_back(" " + d2 + " ");
    c.push_back(" " + d3 + " ");
    c.push_back(" " + kw(w.do_zaplaty) + " ");
    c.push_back(" " + rt::DTOC(w.data) + " ");
    // The days cell takes the whole 5-wide column with no padding spaces.
    c.push_back(rt::STR(rt::Decimal(w.dni), 5));
    c.push_back(" " + kw(w.kwota) + " ");
    c.push_back(" " + kw(w.odsetki) + " ");
    t.wiersze.push_back(wiersz(c, r.v));
    dni += w.dni;
    kwoty += w.kwota;
    t.odsetki += w.odsetki;
  }
  // The unpaid remainder comes from the last printed row only; with no printed row it keeps its
  // default.
  if (ostatni) t.nie_zapl = ostatni->do_zaplaty - ostatni->kwota;

  // Index of the "Do zapłaty" column: 3 with the document column, 2 without.
  const size_t pierwsza_kwota = k.pierwsza ? 3 : 2;  // column 4
  // The summary label cell spans the columns before the amount column together with their joints:
  // (szer + 2) + 12 + 12 + 2 joints = szer + 28 with the document column, 12 + 12 + 1 joint = 25
  // without.
  const int komorka = k.pierwsza ? szer + 28 : 25;
  // Joints inside the merged part close the columns above with the bottom joint; joints from the
  // amount column on cross.
  t.podsumowanie.push_back(
      linia(k.w, r.h, r.lt, r.rt, [&](size_t i) { return i + 1 < pierwsza_kwota ? r.bt : r.x; }));
  // The six cells sit under the merged part, "Do zapłaty" (unpaid remainder), the 12-wide
  // payment-date column (blank), the days, the payment amounts and the interest.
  std::vector<std::string> s = {rt::PADL(rt::_P("Podsumowanie: "), komorka - 1) + " ",
                                " " + kw(t.nie_zapl) + " ",
                                std::string(12, ' '),
                                rt::STR(rt::Decimal(dni), 5),
                                " " + kw(kwoty) + " ",
                                " " + kw(t.odsetki) + " "};
  t.podsumowanie.push_back(wiersz(s, r.v));
  // The bottom line uses the merged width followed by the remaining columns, so its joints fall
  // under the separators of the summary row.
  std::vector<int> dolne = {komorka};
  for (size_t i = pierwsza_kwota; i < k.w.size(); ++i) dolne.push_back(k.w[i]);
  t.podsumowanie.push_back(linia(dolne, r.h, r.bl, r.br, [&](size_t) { return r.bt; }));
  for (auto& l : pominiete) t.podsumowanie.push_back(std::move(l));
  return t;
}

void drukuj_dane(std::string_view symbol, std::string_view numer, std::string_view kontrahent,
                 std::string_view oper_kier, const std::vector<WierszOsi>& lista,
                 rt::Decimal& all_nie_zapl, rt::Decimal& all_odsetki, int szer_kol,
                 const std::optional<KluczWpisu>& klucz) {
  // Declared first so that the page frame is restored on every return.
  PageFrameKeep keep;
  suite::AreaUse delm("DELMOTA");
  if (!delm.ok()) return;
  db::WorkArea& d = delm.area();
  d.set_order(data::kDelmotaByDocument);
  // `klucz` changes only the lookup; the table is still printed under `symbol` and `numer`.
  const std::string key = suite::cur_przeds() + suite::cur_zaklad() + suite::fit(oper_kier, 1) +
                          suite::fit(klucz ? klucz->symbol : std::string(symbol), 3) +
                          suite::fit(klucz ? klucz->numer : std::string(numer), 50) +
                          suite::fit(kontrahent, 6);
  if (!d.seek(rt::Value(key)) || d.eof()) {
    // A document gone from the register prints no table, yet what its timeline leaves
    // unpaid still counts in the note's total; its interest was printed nowhere.
    for (auto w = lista.rbegin(); w != lista.rend(); ++w)
      if (!w->pominiety) {
        // The last printed row's due amount minus its amount, the same figure tabela_dokumentu
        // would give; the interest total is left unchanged.
        all_nie_zapl += w->do_zaplaty - w->kwota;
        break;
      }
    return;
  }
  // The dates come from the entry found, and p_graf chooses the box characters.
  const TabelaDokumentu t =
      tabela_dokumentu(tekst_dok(symbol, numer, szer_kol), d.get("data_dok").date(),
                       d.get("data_plat").date(), lista, szer_kol, rt::var_true("p_graf"));
  const rt::Value stopka(rt::Array{rt::Value(print::TXT_REKLAMA())});
  auto tekst = [](const std::vector<std::string>& l) {
    rt::Array a;
    for (const auto& s : l) a.push_back(rt::Value(s));
    return rt::Value(a);
  };
  // The head is printed with no page title and only the TXT_REKLAMA foot; during the rows the
  // title is the top line and the foot is the bottom line with TXT_REKLAMA, so a page ending among
  // the rows closes the box and the next page reopens it.
  rt::set_var("dev_tytul", rt::Value());
  rt::set_var("dev_stopka", stopka);
  print::DEV_LINIA(tekst(t.glowa));
  rt::set_var("dev_tytul", tekst({t.gora}));
  rt::set_var("dev_stopka", tekst({t.dol, print::TXT_REKLAMA()}));
  for (const auto& w : t.wiersze) print::DEV_LINIA(w);
  // The summary is printed under the same head and foot as the head block.
  rt::set_var("dev_tytul", rt::Value());
  rt::set_var("dev_stopka", stopka);
  print::DEV_LINIA(tekst(t.podsumowanie));
  // The totals grow only after the table has been printed.
  all_nie_zapl += t.nie_zapl;
  all_odsetki += t.odsetki;
}

namespace {

// The key a name of the note DELMOTA stands on belongs to now, when the document it charged was
// renamed since; nullopt when it holds the name still, or DELMOTA stands on no note.
std::optional<KluczWpisu> klucz_teraz(const std::string& symbol, const std::string& numer) {
  // Works on the open DELMOTA area in its current order; the record number is saved so that the
  // area ends on the note's entry again after reading the other entry.
  db::WorkArea* d = db::find_area("DELMOTA");
  if (d == nullptr || d->eof()) return std::nullopt;
  const uint32_t rec = d->recno();
  const std::optional<uint32_t> w = suite::wpis_nazwy_noty(*d, symbol, numer);
  if (!w) return std::nullopt;
  d->go_to(*w);
  KluczWpisu k{d->get("dokument").text(), d->get("nr_dowodu").text()};
  d->go_to(rec);
  // Compared with the padded forms (3 and 50) in which the entry stores its key; a match means no
  // rename.
  if (k.symbol == suite::fit(symbol, 3) && k.numer == suite::fit(numer, 50)) return std::nullopt;
  return k;
}

}  // namespace

bool drukuj_czastki(const std::vector<suite::CzastkiDokumentu>& czastki, std::string_view oper_kier,
                    rt::Decimal& all_wartosc, rt::Decimal& all_nie_zapl, rt::Decimal& all_odsetki,
                    bool zapis, bool nie_drukuj, int szer_kol) {
  if (!nie_drukuj) {
    for (const auto& c : czastki) {
      // Read under the key the document holds now, printed under the name the note gave it.
      const std::optional<KluczWpisu> k = klucz_teraz(c.symbol, c.numer);
      const std::string sym = k ? k->symbol : c.symbol, nr = k ? k->numer : c.numer;
      // When ust_l_zapl is not bound, the timeline is built with no payments.
      const rt::Array l =
          suite::proc::ust_l_zapl.bound()
              ? suite::proc::ust_l_zapl(sym, nr, c.kontrahent, std::string(oper_kier))
              : rt::Array();
      // Read under the current key; a document not found adds the default value to all_wartosc.
      const rt::Decimal kw_dok = daj_kw_dok(sym, nr, c.kontrahent, oper_kier);
      all_wartosc += kw_dok;
      drukuj_dane(c.symbol, c.numer, c.kontrahent, oper_kier,
                  scal_dane(c.czastki, platnosci_korekt_w_osi(suite::lista_z_tablicy(l)), kw_dok),
                  all_nie_zapl, all_odsetki, szer_kol, k);
    }
  }
  // Without `zapis` the result is true whatever was printed.
  if (!zapis) return true;
  // DELMOTA's current entry must be the note's; no area, or a position at the end, gives false
  // with nothing written.
  db::WorkArea* d = db::find_area("DELMOTA");
  if (!d || d->eof()) return false;
  // The semaphore is taken before the record lock, and either failing returns false before any
  // write.
  db::SemaphoreGuard sem(*d, d->recno(), true);
  if (!sem) return false;
  db::RecordLock lock(*d, d->recno());
  if (!lock) return false;
  // The whole memo is replaced by the stored parts section.
  d->put("opis", rt::Value(suite::zapisz_czastki(czastki)));
  // The record lock is let go right after the write, while the semaphore guard stays in scope
  // until the return.
  lock.release();
  return true;
}

// A memo that is not text is read as an empty string, and an unreadable section gives an empty
// list, the same as no parts.
std::vector<suite::CzastkiDokumentu> daj_czastki() {
  db::WorkArea* d = db::find_area("DELMOTA");
  if (!d || d->eof()) return {};
  const rt::Value memo = d->get("opis");
  auto c = suite::czytaj_czastki(memo.is_text() ? memo.text() : std::string());
  return c ? *c : std::vector<suite::CzastkiDokumentu>{};
}

}  // namespace notes
