// register/entries.cpp: the operations on the entry under the cursor: edit, add, copy,
// delete, memos, payments, the recomputation of the amount to pay, and corrections or
// interest documents. Reads DELMOTA and KONTRAHE; the writes are the called operations'.
// Locks: the row's semaphore around edit, delete and memo editing, released on the same row
// whatever row the called dialog leaves the table on.
#include <algorithm>
#include <optional>
#include <span>

#include "data/tables.h"
#include "platform/db/dblib.h"
#include "platform/db/keep_place.h"
#include "platform/db/lockguard.h"
#include "platform/db/unit.h"
#include "platform/rt/numfmt.h"
#include "platform/rt/text.h"
#include "platform/suite/cash/dekret.h"
#include "platform/suite/cash/kasa_dok.h"
#include "platform/suite/entries/delmota.h"
#include "platform/suite/postings/postings.h"
#include "platform/suite/postings/w_zmianie.h"
#include "platform/suite/start/failures.h"
#include "platform/suite/tables/area_use.h"
#include "platform/ui/memoedit.h"
#include "platform/ui/messages.h"
#include "register/filters.h"
#include "register/register.h"
#include "register/screen.h"

namespace reg {
namespace {

bool is_note_symbol(const std::string& d) {
  return d == "No " || d == "Nw " || d == "Do " || d == "Dw ";
}
bool is_interest_symbol(const std::string& d) {
  return d == "Oo " || d == "Ow ";
}

// Sets `_oper_kier` to the entry's own direction for the length of a call.
class EntryDirection {
 public:
  explicit EntryDirection(const std::string& entry_dir) {
    const rt::Value* v = rt::find_var("_oper_kier");
    old_ = v && v->is_text() ? v->text() : std::string("s");
    rt::set_var("_oper_kier", entry_dir);
  }
  ~EntryDirection() { rt::set_var("_oper_kier", old_); }
  EntryDirection(const EntryDirection&) = delete;
  EntryDirection& operator=(const EntryDirection&) = delete;

 private:
  std::string old_;
};

}  // namespace

std::string RegisterScreen::entry_description() {
  if (delm_->eof()) return std::string();
  const rt::Value dd = delm_->get("data_dok"), dp = delm_->get("data_plat");
  return note_description(delm_->get("dokument").text(), delm_->get("nr_dowodu").text(),
                          dd.is_date() ? dd.date() : rt::Date(),
                          dp.is_date() ? dp.date() : rt::Date());
}

bool RegisterScreen::listed_for_note(const std::string& desc) const {
  return Czy_w_nocie(*noty_, desc, false);
}

// True when the entry may be worked on: it is not on the interest-note list.
bool RegisterScreen::note_check() {
  do_noty_ = entry_description();
  return !Czy_w_nocie(*noty_, do_noty_, true);
}

void RegisterScreen::restore_relation(bool documents_layout) {
  if (numer_kontr_.empty() && documents_layout) relate_to_counterparty();
}

void RegisterScreen::edit_entry() {
  if (!note_check()) return;
  db::SemaphoreGuard semaphore(*delm_, 0, true);
  if (!semaphore.held()) return ui::row_held_elsewhere();
  if (p_query_ > 1 && !ui::DECYZJA(true, "Czy zmienic` dane w delmotaunkach ?")) return;
  {
    EntryDirection dir(delm_->get("oper_kier").text());
    proc::dodaj_nowy(false, active_ == b2_.get(), false);
    restore_relation(wynik1_ < 6);
  }
  write_help();
  semaphore.release();
  ui::AFTER(*active_);
}

void RegisterScreen::add_entry(bool copy) {
  const bool lower = active_ == b2_.get();
  const bool empty = delm_->eof();
  if (copy) {
    if (p_query_ > 1 &&
        !ui::DECYZJA(true, "Czy dodac` nowy wpis do delmotaunko`w ?", 0, 0,
                     {"Opcja pozwala utworzyc` nowy wpis na", "podstawie biex`a`cej pozycji."}))
      return;
  } else if (p_query_ > 1 || empty) {
    ui::Lines details;
    if (empty) {
      std::vector<std::string> lines{std::string("Rejestr delmotaunko`w (") +
                                     (oper_kier() == "s" ? "nalex`nos`ci" : "zobowia`zania") +
                                     ") jest pusty !"};
      if (lower && !kontr_->eof())
        lines.push_back("Kontrahent: " + kontr_->get("skrot").text() + " " +
                        rt::LEFT(kontr_->get("nazwa").text(), 30) + "...");
      details = lines;
    }
    if (!ui::DECYZJA(true, "Czy dodac` nowy wpis do delmotaunko`w ?", 0, 0, details)) {
      if (!empty) return;
      if (lower)
        back_to_counterparties();
      else
        quit_ = true;
      return;
    }
  }
  proc::dodaj_nowy(true, lower, copy);
  restore_relation(active_ == b1_.get());
  write_help();
  ui::AFTER(*active_);
}

// No to adding on an empty lower browse: the cursor goes back to the counterparty list.
void RegisterScreen::back_to_counterparties() {
  ui::HILITE(*b2_, ustaw_kolor(), true);
  if (dm_kolory_ != 1) ui::HILITE(*b2_, 3, true);
  db::select_area(kontr_->number());
  active_ = b3_.get();
  podswietl_ = true;
  nWhichRecno_ = 0;
  text_stat1_ = help_.counterparties;
  write_help();
  b3_->refreshAll();
}

namespace {

std::string amount_text(const rt::Decimal& kwota) {
  return rt::ALLTRIM(rt::TRANSFORM(rt::Value(kwota), "999 999 999 999.99"));
}

// The documents an offset settled, as its payment rows name them, each once.
std::string offset_documents(const suite::KompensataWpisu& k) {
  suite::AreaUse p("PLATNOSC");
  if (!p.ok()) return std::string();
  p.see_all();
  p->set_order(data::kPlatnoscByOffsetDocument);
  const std::string key = suite::cur_przeds() + suite::cur_zaklad() + k.symbol + k.numer;
  std::vector<std::string> nazwy;
  for (p->seek(rt::Value(key)); !p->eof(); p->skip(1)) {
    if (p->key_value().text().compare(0, key.size(), key) != 0) break;
    const std::string n =
        rt::TRIM(p->get("dokument").text()) + " " + rt::ALLTRIM(p->get("nr_dowodu").text());
    if (std::find(nazwy.begin(), nazwy.end(), n) == nazwy.end()) nazwy.push_back(n);
  }
  std::string out;
  for (const std::string& n : nazwy) out += (out.empty() ? "" : ", ") + n;
  return out;
}

// The offset document under the cursor, as its payment rows name it.
suite::KompensataWpisu own_offset() {
  const db::WorkArea* d = db::find_area("DELMOTA");
  return {d->get("dokument").text(), d->get("nr_dowodu").text()};
}

// The question's lines on the offset document under the cursor: Del on either of its entries
// withdraws the whole offset, so both of its documents are to pay again.
std::vector<std::string> own_offset_lines() {
  const suite::KompensataWpisu k = own_offset();
  const std::string dokumenty = offset_documents(k);
  std::vector<std::string> out{"Kompensata " + rt::TRIM(k.symbol) + " " + rt::ALLTRIM(k.numer) +
                               " zostanie wycofana w cal`os`ci: obie jej strony"};
  if (dokumenty.empty()) {
    out.back() += ".";
    return out;
  }
  out.back() += " i jej zapl`aty.";
  out.push_back("Znowu be`da` do zapl`aty: " + dokumenty + ".");
  return out;
}

// The question's lines on the offsets that paid the current entry: they are withdrawn with it,
// so the user knows their other documents are to pay again.
std::vector<std::string> offset_lines() {
  if (suite::CZY_KOMPENSATA()) return own_offset_lines();
  const auto komp = suite::KOMPENSATY_WPISU();
  if (komp.empty()) return {};
  std::string nazwy;
  for (const auto& k : komp)
    nazwy += (nazwy.empty() ? "" : ", ") + rt::TRIM(k.symbol) + " " + rt::ALLTRIM(k.numer);
  return {std::string(komp.size() == 1 ? "Dokument rozliczono kompensata`: "
                                       : "Dokument rozliczono kompensatami: ") +
              nazwy + ".",
          komp.size() == 1
              ? "Kompensata zostanie wycofana: jej dokumenty znowu be`da` do zapl`aty."
              : "Kompensaty zostana` wycofane: ich dokumenty znowu be`da` do zapl`aty."};
}

// The question's lines on the current entry's corrections, which are deleted with it so that
// none is left naming an entry that is gone; nullopt, after a message, when one of them has
// payments: those are deleted first, in the correction's own view.
std::optional<std::vector<std::string>> correction_lines() {
  const auto korekty = suite::KOREKTY_WPISU();
  if (korekty.empty()) return std::vector<std::string>{};
  std::string nazwy, zaplacone;
  for (const auto& k : korekty) {
    const std::string nazwa = rt::TRIM(k.symbol) + " " + rt::ALLTRIM(k.numer);
    nazwy += (nazwy.empty() ? "" : ", ") + nazwa;
    if (k.zaplacona) zaplacone += (zaplacone.empty() ? "" : ", ") + nazwa;
  }
  if (!zaplacone.empty()) {
    ui::KOM3({"Dokumentu nie mox`na skasowac`: zapl`acono jego korekte` " + zaplacone + ".",
              "Najpierw nalex`y usuna`c` zapl`aty korekty."},
             0, 0, 3);
    return std::nullopt;
  }
  const bool jedna = korekty.size() == 1;
  return std::vector<std::string>{
      std::string(jedna ? "Dokument ma korekte`: " : "Dokument ma korekty: ") + nazwy + ".",
      jedna ? "Korekta zostanie skasowana razem z nim."
            : "Korekty zostana` skasowane razem z nim."};
}

// A payment of its own that a deleted entry takes with it (no offset's row: those go with
// their offset), with what stays of its cash or bank document and what its deletion does in
// the ledger.
struct OwnPayment {
  suite::UsuwanaZaplata fk;
  std::vector<std::string> zostaje;
};
std::vector<OwnPayment> own_payments() {
  std::vector<OwnPayment> out;
  db::WorkArea* d = db::find_area("DELMOTA");
  if (d == nullptr || d->eof()) return out;
  const std::string link = d->get("delm_odn").text();
  if (rt::ALLTRIM(link).empty()) return out;
  suite::AreaUse p("PLATNOSC");
  if (!p.ok()) return out;
  p.see_all();
  p->set_order(data::kPlatnoscByLink);
  const std::string key = d->get("przeds").text() + d->get("zaklad").text() + link;
  for (p->seek(rt::Value(key)); !p->eof(); p->skip(1)) {
    if (p->key_value().text().compare(0, key.size(), key) != 0) break;
    if (!rt::ALLTRIM(p->get("dok_komp").text()).empty()) continue;
    out.push_back({suite::usuwana_zaplata(p.area()), suite::co_zostaje_po_zaplacie(p.area())});
  }
  return out;
}

// The question's lines on the entry's payments, which go with it, and on the documents they
// made, which stay (with their posting, when sent to the ledger).
std::vector<std::string> payment_lines(const std::vector<OwnPayment>& zaplaty) {
  if (zaplaty.empty()) return {};
  // A few are named; more would not fit the question's line, so they are counted and summed.
  constexpr size_t kNazwanych = 3;
  std::string lista;
  rt::Decimal suma;
  for (const OwnPayment& o : zaplaty) {
    const suite::ZaplataFk& z = o.fk.zaplata;
    lista += (lista.empty() ? "" : ", ") + amount_text(z.kwota) + " z " + rt::DTOC(z.data_zapl);
    suma += z.kwota;
  }
  if (zaplaty.size() > kNazwanych)
    lista = std::to_string(zaplaty.size()) + " na l`a`czna` kwote` " + amount_text(suma);
  const bool jedna = zaplaty.size() == 1;
  std::vector<std::string> linie{
      std::string(jedna ? "Dokument ma zapl`ate`: " : "Dokument ma zapl`aty: ") + lista + ".",
      jedna ? "Zapl`ata zostanie usunie`ta razem z nim."
            : "Zapl`aty zostana` usunie`te razem z nim."};
  // Payments made together with one document name it once.
  std::vector<std::vector<std::string>> nazwane;
  for (const OwnPayment& o : zaplaty) {
    if (o.zostaje.empty() || std::find(nazwane.begin(), nazwane.end(), o.zostaje) != nazwane.end())
      continue;
    nazwane.push_back(o.zostaje);
    linie.insert(linie.end(), o.zostaje.begin(), o.zostaje.end());
  }
  return linie;
}

// The question's lines on the interest documents computed on the current entry: they are
// owed on their own and stay, so the user knows what keeps naming the deleted document.
std::vector<std::string> interest_lines() {
  db::WorkArea* d = db::find_area("DELMOTA");
  if (d == nullptr || d->eof()) return {};
  suite::AreaUse delm("DELMOTA");
  if (!delm.ok()) return {};
  delm.see_all();
  const std::string key = d->get("przeds").text() + d->get("zaklad").text() +
                          d->get("kontrahent").text() + d->get("oper_kier").text() +
                          d->get("dokument").text() + d->get("nr_dowodu").text();
  std::string nazwy;
  delm->set_order(data::kDelmotaByCounterpartyRelated);
  for (delm->seek(rt::Value(key)); !delm->eof(); delm->skip(1)) {
    if (delm->key_value().text().compare(0, key.size(), key) != 0) break;
    if (!is_interest_symbol(delm->get("dokument").text())) continue;
    nazwy += (nazwy.empty() ? "" : ", ") + rt::TRIM(delm->get("dokument").text()) + " " +
             rt::ALLTRIM(delm->get("nr_dowodu").text()) + " (do zapl`aty " +
             amount_text(delm->get("do_zaplaty").num()) + ")";
  }
  if (nazwy.empty()) return {};
  return {"Naliczono od niego odsetki: " + nazwy + ".",
          "Dokument odsetkowy pozostanie w rejestrze."};
}

// The offsets the deletion of the current entry withdraws, read before it: their entries and
// payment rows go with it, and so must what the journal was given for them.
std::vector<suite::KompensataFk> withdrawn_offsets() {
  std::vector<suite::KompensataFk> out;
  const auto komp = suite::CZY_KOMPENSATA() ? std::vector<suite::KompensataWpisu>{own_offset()}
                                            : suite::KOMPENSATY_WPISU();
  for (const auto& k : komp)
    if (std::optional<suite::KompensataFk> fk = suite::kompensata_fk(k.symbol, k.numer))
      out.push_back(std::move(*fk));
  return out;
}

}  // namespace

void RegisterScreen::delete_entry() {
  if (delm_->eof() || !note_check()) return;
  const uint32_t rec = delm_->recno();
  db::SemaphoreGuard semaphore(*delm_, 0, true);
  if (!semaphore.held()) return ui::row_held_elsewhere();
  std::vector<std::string> details = offset_lines();
  const bool kompensaty = !details.empty();
  const auto korekty = correction_lines();
  if (!korekty) return;
  details.insert(details.end(), korekty->begin(), korekty->end());
  const std::vector<OwnPayment> zaplaty = own_payments();
  for (const auto& l : payment_lines(zaplaty)) details.push_back(l);
  // The exchange differences settled for its payments are the entry's own: they go with it.
  const std::vector<suite::RoznicaFk> roznice =
      suite::ROZNICE_KURSOWE_FK(delm_->get("kontrahent").text(), delm_->get("dokument").text(),
                                delm_->get("nr_dowodu").text());
  for (const auto& l : suite::linie_roznic_kursowych(roznice)) details.push_back(l);
  for (const auto& l : interest_lines()) details.push_back(l);
  if (!ui::DECYZJA(false, "Czy skasowac` pozycje` ?", 0, 0, ui::Lines(details))) return;
  // The entry's own direction: in a register of both directions the search direction may
  // be the other one.
  const std::string kontr = delm_->get("kontrahent").text(), sym = delm_->get("dokument").text(),
                    nr = delm_->get("nr_dowodu").text(), waluta = delm_->get("waluta").text(),
                    odn = delm_->get("delm_odn").text();
  const rt::Date data_dok = delm_->get("data_dok").date();
  // An instalment takes its share of its document booked whole back with it.
  std::optional<rt::Decimal> wartosc_raty;
  {
    db::KeepPlace miejsce(*dok_);
    dok_->set_order(data::kDokumentByDirectionSymbol);
    if (dok_->seek(rt::Value(pz() + delm_->get("oper_kier").text() + sym)) && !dok_->eof() &&
        dok_->get("delmota").text() == "5")
      wartosc_raty = delm_->get("wartosc").num();
  }
  const std::vector<suite::KorektaWpisu> lista_korekt = suite::KOREKTY_WPISU();
  const std::vector<suite::KompensataFk> lista_kompensat = withdrawn_offsets();
  delm_->go_to(rec);
  const bool own_offset = !lista_kompensat.empty() && lista_kompensat.front().symbol == sym &&
                          lista_kompensat.front().numer == nr;
  // A difference a payment or an offset settled goes back out with that one, under its
  // question; the entry's own question covers only the others (of payments deleted before).
  std::vector<suite::ZaplataFk> zaplaty_fk;
  for (const OwnPayment& z : zaplaty) zaplaty_fk.push_back(z.fk.zaplata);
  const std::vector<suite::RoznicaFk> roznice_wpisu =
      suite::roznice_samego_wpisu(kontr, sym, nr, roznice, zaplaty_fk, lista_kompensat);
  // The ledger's questions of the reversals below are asked now, before the change holds
  // anything, and the change takes their answers.
  const suite::PytaniaWycofania pytania([&] {
    if (!own_offset) suite::WYCOFAJ_FK(kontr, sym, nr, data_dok, waluta);
    for (const OwnPayment& z : zaplaty) suite::WYCOFAJ_ZAPLATE_FK(z.fk);
    suite::WYCOFAJ_ROZNICE_FK(kontr, sym, nr, roznice_wpisu);
    for (const suite::KorektaWpisu& k : lista_korekt)
      suite::WYCOFAJ_FK(kontr, k.symbol, k.numer, k.data_dok, k.waluta);
    for (const suite::KompensataFk& k : lista_kompensat) suite::WYCOFAJ_KOMPENSATE_FK(k);
  });
  delm_->go_to(rec);
  // The deletion and what it takes back out of the ledger and the book are one change: a
  // program killed at any write of it (a posting's question waiting too) leaves the entry
  // whole with its postings, as the next start tells. A file the system refuses takes it back
  // and is told; the list stays on its row.
  bool deleted = false;
  std::optional<db::Unit> zmiana;
  try {
    zmiana.emplace(db::PRZEDS_PATH());
    deleted = suite::KASUJ_REKORD(delm_->get("oper_kier").text());
  } catch (const rt::FileFault& e) {
    zmiana.reset();  // put back before the message stands
    suite::report_failure("Pozycja nie zostal`a skasowana.", e);
    return;
  }
  // What the ledger and the book were given for the document, for its payments and the
  // corrections deleted with it and for the offsets withdrawn with it, goes back out with
  // them, but for a payment's posting that a cash or bank document keeps. An offset is posted
  // under the counterparty of each of its sides, with its documents' exchange differences. A
  // reversal refused goes back whole, and the deletion stands with the message that it is to
  // be posted by hand.
  if (deleted) {
    const std::string co_stoi =
        "Pozycja " + rt::TRIM(sym) + " " + rt::ALLTRIM(nr) + " zostal`a skasowana";
    suite::ksieguj_w_zmianie(suite::bez_ksiegowan_fk(co_stoi), [&] {
      bool ok = own_offset || suite::WYCOFAJ_FK(kontr, sym, nr, data_dok, waluta);
      for (const OwnPayment& z : zaplaty) ok = suite::ZAPLATA_USUNIETA_FK(z.fk) && ok;
      ok = suite::WYCOFAJ_ROZNICE_FK(kontr, sym, nr, roznice_wpisu) && ok;
      for (const suite::KorektaWpisu& k : lista_korekt)
        ok = suite::WYCOFAJ_FK(kontr, k.symbol, k.numer, k.data_dok, k.waluta) && ok;
      for (const suite::KompensataFk& k : lista_kompensat)
        ok = suite::WYCOFAJ_KOMPENSATE_FK(k) && ok;
      return ok;
    });
    suite::ksieguj_w_zmianie(
        {"Nie udal`o sie` wycofac` zaksie`gowania dokumentu w ksie`dze",
         "przychodo`w i rozchodo`w: nalex`y je poprawic` w ksie`dze."},
        [&] {
          bool ksiega = suite::WYCOFAJ_KSIEGE(kontr, sym, nr, odn, wartosc_raty).has_value();
          for (const suite::KorektaWpisu& k : lista_korekt)
            ksiega =
                suite::WYCOFAJ_KSIEGE(kontr, k.symbol, k.numer, k.delm_odn).has_value() && ksiega;
          return ksiega;
        });
  }
  try {
    if (deleted) zmiana->complete();
  } catch (const rt::FileFault& e) {
    zmiana.reset();
    suite::report_failure("Pozycja nie zostal`a skasowana.", e);
    delm_->go_to(rec);
    active_->refreshAll();
    return;
  }
  zmiana.reset();
  delm_->go_to(rec);
  semaphore.release();
  const std::string kto = kompensaty && !korekty->empty()
                              ? "Ona, jej korekty lub dokumenty kompensaty sa` ux`ywane"
                          : kompensaty        ? "Ona lub dokumenty kompensaty sa` ux`ywane"
                          : !korekty->empty() ? "Ona lub jej korekty sa` ux`ywane"
                                              : "Jest ux`ywana";
  if (!deleted && delm_->deleted())
    ui::KOM3("Dokument zostal` jux` usunie`ty na innym stanowisku.", 0, 0, 3);
  else if (!deleted)
    ui::KOM3({"Pozycja nie zostal`a skasowana.", kto + " na innym stanowisku."}, 0, 0, 3);
  if (delm_->deleted() && active_->skipBlock && active_->skipBlock(1) == 0) {
    delm_->go_to(rec);
    if (active_->skipBlock(-1) == 0 && active_->goTopBlock) active_->goTopBlock();
  }
  active_->refreshAll();
}

void RegisterScreen::memo_counterparty() {
  if (kontr_->eof()) return;
  const std::string caption = "Skro`t kontrahenta: " + rt::ALLTRIM(kontr_->get("skrot").text());
  db::SemaphoreGuard semaphore(*kontr_, 0, true);
  ui::EDYT_OPIS_FIELD("kontrahe->opis", caption, !semaphore.held());
}

void RegisterScreen::memo_entry() {
  if (delm_->eof()) return;
  if (is_note_symbol(delm_->get("dokument").text())) {
    if (proc::View_note.bound()) proc::View_note();
    return;
  }
  if (!note_check()) return;
  const std::string skrot = kontr_->eof() ? std::string() : kontr_->get("skrot").text();
  const std::string caption = "Kontrahent: " + rt::ALLTRIM(skrot) +
                              " Dok.: " + delm_->get("dokument").text() + "-" +
                              rt::ALLTRIM(delm_->get("nr_dowodu").text());
  db::SemaphoreGuard semaphore(*delm_, 0, true);
  ui::EDYT_OPIS_FIELD("delmota->opis", caption, !semaphore.held());
}

void RegisterScreen::payments() {
  if (delm_->eof()) return;
  do_noty_ = entry_description();
  {
    EntryDirection dir(delm_->get("oper_kier").text());
    if (suite::CZY_KOMPENSATA()) {
      if (proc::wysw_komp.bound()) proc::wysw_komp();
    } else {
      const rt::ArrayRef noty = noty_;
      const std::string desc = do_noty_;
      proc::podl_plat([noty, desc] { return Czy_w_nocie(*noty, desc, true); });
    }
  }
  ui::AFTER(*active_);
  write_help();
}

// Alt+F8: the entry recomputed is the one the cursor comes back to, whatever row the
// recomputation left the table on.
void RegisterScreen::recompute() {
  if (delm_->eof()) return;
  const uint32_t rec = delm_->recno();
  proc::obl_do_zapl();
  delm_->go_to(rec);
  if (delm_->deleted()) delm_->skip(0);
  ui::AFTER(*active_);
}

void RegisterScreen::f2_entry() {
  if (delm_->eof()) return;
  const std::string symbol = delm_->get("dokument").text();
  if (is_interest_symbol(symbol)) {
    // The entry's own direction, not the search direction of a register of both.
    if (proc::PODL_ODSETKI.bound()) proc::PODL_ODSETKI(true, delm_->get("oper_kier").text());
  } else if (is_note_symbol(symbol)) {
    if (proc::View_note.bound()) proc::View_note();
  } else if (proc::podl_kor.bound()) {
    proc::podl_kor();
  }
  write_help();
}

}  // namespace reg
