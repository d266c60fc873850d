// settlement/przeglady.cpp: the payment register and the rows of one offset.
// Reads PLATNOSC (orders 1-5) and KONTRAHE; writes only forma_zapl/uwagi of one payment row
// (Ed_plat_u) and deletes a prepayment row; before the deletion it reads KASA and KASA_OBR for
// the cash document the prepayment made, which stays and is named in the question, and with
// it, in its unit, appends the FK_DZIEN row reversing the prepayment's posting.
// Locks: a row's semaphore for its edit or deletion, its record lock for the write.
// Rule: the register changes no settlement entry and no amount.
#include "settlement/przeglady.h"

#include <memory>
#include <optional>

#include "data/tables.h"
#include "platform/db/dblib.h"
#include "platform/db/keep_place.h"
#include "platform/db/lockguard.h"
#include "platform/db/unit.h"
#include "platform/rt/numfmt.h"
#include "platform/rt/text.h"
#include "platform/rt/vars.h"
#include "platform/suite/cash/dekret.h"
#include "platform/suite/cash/kasa_dok.h"
#include "platform/suite/counterparties/kontrah.h"
#include "platform/suite/entries/powiazanie.h"
#include "platform/suite/postings/postings.h"
#include "platform/suite/postings/w_zmianie.h"
#include "platform/suite/start/failures.h"
#include "platform/term/keys.h"
#include "platform/term/terminal.h"
#include "platform/ui/browse.h"
#include "platform/ui/browsesup.h"
#include "platform/ui/colours.h"
#include "platform/ui/guards.h"
#include "platform/ui/keytable.h"
#include "platform/ui/menu.h"
#include "platform/ui/messages.h"
#include "platform/ui/statline.h"
#include "platform/ui/window.h"
#include "platform/ui/workarea_source.h"
#include "settlement/platnosci.h"
#include "settlement/record.h"
#include "settlement/wydruk.h"

namespace settlement {

namespace {

// Reads p_query as an int, 1 when it is absent or not a number.
int p_query() {
  const rt::Value* v = rt::find_var("p_query");
  return v && v->is_number() ? static_cast<int>(v->num().to_int64()) : 1;
}
int liczba(std::string_view n, int def) {
  const rt::Value* v = rt::find_var(n);
  return v && v->is_number() ? static_cast<int>(v->num().to_int64()) : def;
}
// Every key that closes a view: Esc, Ctrl+W, or whatever ui::K_CLOSE accepts.
bool opuszczenie(int k) {
  return k == term::K_ESC || k == term::K_CTRL_W || ui::K_CLOSE(k);
}
// Asks only when p_query is above 1, so with the default of 1 a closing key leaves at once. The
// question defaults to no.
bool zostac() {
  return p_query() > 1 && ui::DECYZJA(false, "Czy kontynuowac` przegla`d ?");
}

}  // namespace

// Payments (codes "s"/"z") and either date order seek the prefix plus the typed text as it stands.
// Prepayments in currency-and-amount order build a fixed-width key: "Po " for code "S", otherwise
// "Pl ", then kNumerLen spaces, then the text. Beyond three characters, the first three are the
// currency. The rest is parsed as an amount, zero-padded to 15 characters with 2 decimals;
// unparsable text counts as zero. For example, "PLN12.5" ends the key with "PLN000000000012.50".
std::string klucz_szukania_platnosci(std::string_view prefix, std::string_view kod, bool wg_daty,
                                     std::string_view tekst) {
  const bool zaplaty = kod == "s" || kod == "z";
  if (zaplaty || wg_daty) return std::string(prefix) + std::string(tekst);
  std::string k = std::string(prefix) + (kod == "S" ? "Po " : "Pl ") + std::string(kNumerLen, ' ');
  if (tekst.size() <= 3) return k + std::string(tekst);
  const auto kwota = rt::Decimal::parse(rt::ALLTRIM(tekst.substr(3)));
  return k + std::string(tekst.substr(0, 3)) + rt::STRZERO(kwota ? *kwota : rt::Decimal(0), 15, 2);
}

// Lists the PLATNOSC rows whose offset document is the current DELMOTA entry, keyed by firma() +
// dokument + nr_dowodu. It returns at once when either area is missing or DELMOTA is at eof. The
// guards give back the selected area and PLATNOSC's position on every return.
void wysw_komp() {
  db::WorkArea* d = db::find_area("DELMOTA");
  db::WorkArea* p = db::find_area("PLATNOSC");
  if (!d || !p || d->eof()) return;
  db::SelectionGuard wybrany;
  db::KeepPlace pp(*p);
  ui::ColourGuard kolory(35);
  const int rows = term::DefRows(), cols = term::DefCols();
  ui::Window rama(ui::kStyleTitled, 0, 0, rows - 3, cols - 1,
                  "Przegla`d dokumentow z kompensaty '" + d->get("dokument").text() + " " +
                      d->get("nr_dowodu").text() + "'",
                  32);
  ui::Browse b(3, 2, rows - 5, cols - 3);
  // Laid out from the screen's size, so a resized terminal lays it out again.
  b.screenPlace = [](int r, int c) { return ui::Place{3, 2, r - 5, c - 3}; };
  ui::Window ramka(ui::kStyleFrame, 2, 1, rows - 4, cols - 2, "", 35);
  ui::place_frame_around(ramka.handle(), b);
  // Emptied with the frames open, so that they keep the line under them (a resize moves it).
  ui::DAJ_WZORZEC(std::nullopt, "");
  ui::WorkAreaSource src(*p);
  // Symbol and number are captured by value, so the prefix stays that of the entry the view opened
  // on.
  const std::string sym = d->get("dokument").text(), nr = d->get("nr_dowodu").text();
  ui::bind_prefix(b, src, [sym, nr] { return firma() + sym + nr; });
  // The number takes what the screen is wider than 80 columns, at its width of the moment.
  b.addColumn(ui::_TBCOLUMNNEW("Symbol i nr. dok.", [p] {
    return p->get("dokument").text() + " " +
           rt::LEFT(p->get("nr_dowodu").text(), 25 + (term::DefCols() - 80));
  }));
  b.addColumn(ui::_TBCOLUMNNEW(
      rt::_P("Wartos`c`"), [p] { return rt::TRANSFORM(p->get("kwota"), "999 999 999 999.99"); }));
  b.addColumn(
      ui::_TBCOLUMNNEW("Data kompensaty", [p] { return rt::DTOC(p->get("data_zapl").date()); }));
  b.addColumn(ui::_TBCOLUMNNEW("Waluta", [p] { return p->get("waluta").text(); }));
  b.addColumn(
      ui::_TBCOLUMNNEW(rt::_P("Forma zapl`aty"), [p] { return p->get("forma_zapl").text(); }));
  b.addColumn(
      ui::_TBCOLUMNNEW(rt::_P("Uwagi o kompensacie"), [p] { return suite::uwagi_zaplaty(*p); }));
  ui::StatLineGuard status("Esc/Ctrl_W-Koniec");
  // The order must be the offset one before NA_GORE, which seeks the prefix in the current order.
  p->set_order(data::kPlatnoscByOffsetDocument);
  ui::NA_GORE(src, firma() + sym + nr);
  // Once the display is stable on an empty range, the view says so and closes. Browse keys and
  // refreshes after deletions are handled before the closing keys.
  for (;;) {
    const bool stabilny = ui::DBSTABILIZE(b);
    if (p->eof() && stabilny) {
      ui::KOM3("Brak danych !", 0, 0, 3);
      return;
    }
    const int k = term::E_INKEY();
    if (ui::IFDELFRESH(b) || ui::OBS_OBIEKT(k, b)) continue;
    if (opuszczenie(k)) {
      if (zostac()) continue;
      return;
    }
    if (k == term::K_LEFT) ui::WLEWO(b);
    if (k == term::K_RIGHT) ui::WPRAWO(b);
    if (k == term::K_HOME) ui::DOPOCZATKU(b);
    if (k == term::K_END) ui::DOKONCA(b);
  }
}

namespace {

// One run of the payment register.
class RejestrPlatnosci {
 public:
  // The source works over the same area the register browses.
  RejestrPlatnosci(db::WorkArea& p, std::string kod, std::string kontrahent)
      : p_(p), kod_(std::move(kod)), kontr_(std::move(kontrahent)), src_(p) {}

  void run();

 private:
  // "s" and "z" are payments. Any other code is treated as prepayments: other columns, captions
  // and orders, and Del enabled.
  bool zaplaty() const { return kod_ == "s" || kod_ == "z"; }
  // A blank counterparty means all counterparties, with no counterparty in the key prefix.
  bool wszyscy() const { return rt::ALLTRIM(kontr_).empty(); }
  bool wg_daty() const {
    return p_.order() == data::kPlatnoscByPaymentDate ||
           p_.order() == data::kPlatnoscByCounterpartyPaymentDate;
  }
  // Every seek, browse bound and column search is limited to this prefix: company, code and, for
  // one counterparty, its code padded to kKontrahentLen.
  std::string prefix() const {
    return firma() + kod_ + (wszyscy() ? std::string() : pad(kontr_, kKontrahentLen));
  }
  std::string podpis() const {
    if (zaplaty()) return wg_daty() ? "Wg daty zapl`aty (RRRRMMDD)" : "Wg symbolu i nr dok.";
    return wg_daty() ? "Wg daty przedpl`aty (RRRRMMDD)" : "Wg waluty i kwoty przedpl`aty";
  }
  void kolumny();
  void szukaj();
  void porzadek();
  void edycja();
  void usun();
  void szukaj_kolumny();

  db::WorkArea& p_;
  std::string kod_, kontr_;
  ui::WorkAreaSource src_;
  std::unique_ptr<ui::Browse> b_;
  // Text typed for the incremental search, cleared by F10 and by a new order.
  std::string wwar_;
  // Set only by the Esc/Ctrl+W handler; it ends the key loop in run().
  bool koniec_ = false;
};

// The counterparty column appears only for all counterparties, where run() relates KONTRAHE to
// each row. Without KONTRAHE, or with no matching row, it shows 34 blanks. The symbol column is
// for payments only, with the number cut to dm_szer_nr characters (20 when unset).
void RejestrPlatnosci::kolumny() {
  db::WorkArea* k = db::find_area("KONTRAHE");
  db::WorkArea* p = &p_;
  if (wszyscy())
    b_->addColumn(ui::_TBCOLUMNNEW(rt::_P("Skro`t i nazwa kontrahenta"), [k] {
      return k && !k->eof() ? rt::_P(k->get("skrot").text() + " " +
                                     rt::LEFT(k->get("nazwa").text(), 20) + "...")
                            : std::string(34, ' ');
    }));
  const int szer = liczba("dm_szer_nr", 20);
  if (zaplaty())
    b_->addColumn(ui::_TBCOLUMNNEW("Symbol i nr dok.", [p, szer] {
      return p->get("dokument").text() + " " + rt::LEFT(p->get("nr_dowodu").text(), szer);
    }));
  b_->addColumn(ui::_TBCOLUMNNEW("Data", [p] { return rt::DTOC(p->get("data_zapl").date()); }));
  b_->addColumn(ui::_TBCOLUMNNEW(
      "Kwota", [p] { return rt::TRANSFORM(p->get("kwota"), "999 999 999 999.99"); }));
  b_->addColumn(ui::_TBCOLUMNNEW("Wal", [p] { return p->get("waluta").text(); }));
  b_->addColumn(ui::_TBCOLUMNNEW("Forma", [p] { return p->get("forma_zapl").text(); }));
  b_->addColumn(ui::_TBCOLUMNNEW("Uwagi", [p] { return suite::uwagi_zaplaty(*p); }));
}

// Starts from the top of the range, then seeks the built key. On a miss it goes to the range's
// last row and one past it. USTAW_EOF then settles the browse on that position before the full
// redraw.
void RejestrPlatnosci::szukaj() {
  ui::NA_GORE(src_, prefix());
  if (!p_.seek(rt::Value(klucz_szukania_platnosci(prefix(), kod_, wg_daty(), wwar_)))) {
    ui::NA_DOL(src_, prefix());
    if (!p_.eof()) p_.skip(1);
  }
  ui::USTAW_EOF(*b_);
  b_->refreshAll();
}

// The current key is remembered so the browse can come back to the same row in the new order. The
// menu opens on the current order, and a cancel (w <= 0) changes nothing. The highlighted column
// follows the kolumny() layout. For payments with all counterparties, date is column 3 and symbol
// column 2; with one, 2 and 1. For prepayments, date and amount are 2 and 3, or 1 and 2.
void RejestrPlatnosci::porzadek() {
  const rt::Value klucz = p_.key_value();
  ui::MenuArgs m;
  m.items = zaplaty()
                ? std::vector<std::string>{" Daty zapl`aty ", " Symbolu i numeru dok. "}
                : std::vector<std::string>{" Daty przedpl`aty ", " Waluty i kwoty przedpl`aty "};
  m.title = "Porza`dek wg:";
  m.first = wg_daty() ? 1 : 2;
  const int w = ui::MENU(m);
  if (w <= 0) return;
  wwar_.clear();
  const bool data = w == 1;
  p_.set_order(
      data ? (wszyscy() ? data::kPlatnoscByPaymentDate : data::kPlatnoscByCounterpartyPaymentDate)
           : (wszyscy() ? data::kPlatnoscByDocument : data::kPlatnoscByCounterpartyDocument));
  int kol;
  if (zaplaty())
    kol = wszyscy() ? (data ? 3 : 2) : (data ? 2 : 1);
  else
    kol = wszyscy() ? (data ? 2 : 3) : (data ? 1 : 2);
  b_->setColPos(kol);
  ui::AFTER(*b_, klucz.is_text() ? std::optional<std::string>(klucz.text()) : std::nullopt);
}

// The row's semaphore is taken here because Ed_plat_u() expects its caller to hold it. The row is
// redrawn only when the edit was saved.
void RejestrPlatnosci::edycja() {
  if (p_.eof()) return;
  db::SemaphoreGuard sem(p_, p_.recno());
  if (!sem) return ui::row_held_elsewhere();
  if (Ed_plat_u()) b_->refreshCurrent();
}

// Order matters here: semaphore, question, ledger reversal question, then record lock and write.
// The user is asked nothing while the record lock is held. Whichever step fails, the guards give
// up what was taken.
void RejestrPlatnosci::usun() {
  if (p_.eof()) return;
  const uint32_t rec = p_.recno();
  db::SemaphoreGuard sem(p_, rec);
  if (!sem) return ui::row_held_elsewhere();
  // Only the prepayment goes: the cash or bank document it made stays, and the question
  // names it.
  std::vector<std::string> zostaje;
  {
    db::KeepPlace miejsce(p_);
    zostaje = suite::pytanie_o_zaplate(p_);
  }
  if (!ui::DECYZJA(false, "Czy skasowac` przedpl`ate` ?", 0, 0, zostaje)) return;
  // The ledger's question of the reversal is asked before anything is held for it.
  const suite::PytaniaWycofania pytania([&] {
    db::KeepPlace miejsce(p_);
    suite::WYCOFAJ_ZAPLATE_FK(suite::usuwana_zaplata(p_));
  });
  // The chosen row is returned to by number, so the lock and the deleted check apply to it.
  p_.go_to(rec);
  db::RecordLock lock(p_, rec);
  if (!lock) return ui::row_held_elsewhere();
  // Another workstation deleted the row first. It is only reported; nothing is written or posted.
  if (p_.deleted()) {
    ui::KOM3("Przedpl`ata zostal`a jux` usunie`ta na innym stanowisku.", 0, 0, 3);
  } else if (!suite::written_or_told("Przedpl`ata nie zostal`a usunie`ta.", [&] {
               // The row and the reversal of what it posted to the ledger are one change (its
               // document, when it stays, keeps that posting): killed at any write, neither
               // stands; a reversal the ledger refuses goes back alone and is told.
               db::Unit unit(db::PRZEDS_PATH());
               unit.cover(p_, rec);
               // The row's data is taken before delete_record, so the reversal posting is built
               // from the row as it was.
               const suite::UsuwanaZaplata usunieta = suite::usuwana_zaplata(p_);
               p_.delete_record();
               {
                 db::KeepPlace miejsce(p_);
                 suite::ksieguj_w_zmianie(suite::bez_ksiegowan_fk("Przedpl`ata zostal`a usunie`ta"),
                                          [&] { return suite::ZAPLATA_USUNIETA_FK(usunieta); });
               }
               unit.complete();
             })) {
    return;
  }
  // Both are given up before the register moves on; on the early returns above, their guards do
  // it.
  sem.release();
  lock.release();
  ui::DO_REKORDU(src_, 1, prefix());
  // With no row after it the register still stands on the deleted row: move off it now, so
  // that the row leaves the screen (and an empty register says so) before the next key.
  if (!ui::IFDELFRESH(*b_)) b_->refreshAll();
}

// The values and titles are parallel lists: the Nth title names the Nth value. Counterparty values
// are empty when KONTRAHE is missing or has no matching row. Dates are compared as DTOS text and
// amounts as 15-wide, 2-decimal text. The browse is redrawn only when the search reports a find
// within the prefix range.
void RejestrPlatnosci::szukaj_kolumny() {
  db::WorkArea* k = db::find_area("KONTRAHE");
  db::WorkArea* p = &p_;
  // Makes one getter per KONTRAHE field, read at search time from whatever row KONTRAHE then
  // holds.
  auto kf = [k](const char* f) {
    return [k, f] { return k && !k->eof() ? k->get(f).text() : std::string(); };
  };
  auto pf = [p](const char* f) { return [p, f] { return p->get(f).text(); }; };
  std::vector<std::function<std::string()>> wartosci = {
      pf("dokument"),
      pf("nr_dowodu"),
      [p] { return rt::DTOS(p->get("data_zapl").date()); },
      [p] { return rt::STR(p->get("kwota").num(), 15, 2); },
      pf("waluta"),
      pf("forma_zapl"),
      [p] { return suite::uwagi_zaplaty(*p); },
      kf("skrot"),
      kf("nazwa"),
      kf("nip"),
      kf("numer")};
  std::vector<std::string> tytuly = {" Symbol dokumentu ",
                                     " Nr dokumentu ",
                                     " Data ",
                                     " Kwota ",
                                     " Waluta ",
                                     zaplaty() ? " Forma zapl`aty " : " Forma przedpl`aty ",
                                     " Uwagi ",
                                     " Skro`t kontrahenta ",
                                     " Nazwa kontrahenta ",
                                     " NIP kontrahenta ",
                                     " Numer kontrahenta "};
  if (ui::SZUK_LIN(src_, wartosci, tytuly, ui::KeyRange::prefix(prefix()))) b_->refreshAll();
}

// Sets the KONTRAHE order by code. For all counterparties, PLATNOSC is related to KONTRAHE on
// przeds+kontrahent, so KONTRAHE follows each row. For one counterparty no relation is set, so the
// title and F2 use the KONTRAHE row the caller left current. Payments start in document order,
// prepayments in date order.
void RejestrPlatnosci::run() {
  const int rows = term::DefRows(), cols = term::DefCols();
  // The order caption is written below the frame, outside every window: the whole screen is
  // kept and given back after the key help and the windows.
  ui::RestoreStep ekran(
      [zapis = term::screen().save(0, 0, rows - 1, cols - 1)] { term::screen().restore(zapis); });
  db::WorkArea* k = db::find_area("KONTRAHE");
  if (k) k->set_order(data::kKontraheByCode);
  if (wszyscy()) {
    p_.clear_relations();
    if (k) p_.set_relation(*k, "przeds+kontrahent");
    p_.set_order(zaplaty() ? data::kPlatnoscByDocument : data::kPlatnoscByPaymentDate);
  } else {
    p_.set_order(zaplaty() ? data::kPlatnoscByCounterpartyDocument
                           : data::kPlatnoscByCounterpartyPaymentDate);
  }
  b_ = std::make_unique<ui::Browse>(3, 2, rows - 5, cols - 3);
  // Laid out from the screen's size, so a resized terminal lays it out again.
  b_->screenPlace = [](int r, int c) { return ui::Place{3, 2, r - 5, c - 3}; };
  ui::bind_prefix(*b_, src_, [this] { return prefix(); });
  // The seek's result is not checked; an empty range is caught in the key loop.
  p_.seek(rt::Value(prefix()));
  kolumny();
  // Column 2 is the first one after the counterparty: the symbol for payments, the date for
  // prepayments. Each matches the starting order.
  if (wszyscy()) b_->setColPos(2);
  // Upper- and lower-case codes give the same side, since only LOWER(kod) == "s" picks
  // receivables.
  const std::string strona = rt::LOWER(kod_) == "s" ? "nalex`nos`ci" : "zobowia`zania";
  std::string tytul = (zaplaty() ? "Zapl`aty-" : "Przedpl`aty-") + strona;
  if (!wszyscy() && k && !k->eof())
    tytul += " K: " + rt::TRIM(k->get("skrot").text()) + " " +
             rt::TRIM(rt::ALLTRIM(rt::LEFT(k->get("nazwa").text(), 20)));
  ui::Window rama(ui::kStyleTitled, 0, 0, rows - 3, cols - 1, tytul, 32);
  ui::Window okno(ui::kStyleFrame, 2, 1, rows - 4, cols - 2, "", 35);
  ui::place_frame_around(okno.handle(), *b_);

  ui::KeyTable t;
  t.add({{term::K_F2}, {}, ui::kAllModes, {}, {}, "F2-Dane kontr.,", [k](int) {
           if (k && !k->eof()) suite::SHOW_KONTRAH(12, true);
         }});
  t.add({{term::K_F4, term::K_ENTER}, {}, ui::kAllModes, {}, {}, "F4/Enter-Edycja,", [this](int) {
           edycja();
         }});
  t.add({{term::K_F6}, {}, ui::kAllModes, {}, {}, "F6-Wydruk,", [this](int) {
           drukuj_rejestr_platnosci(prefix(), kod_, kontr_);
           b_->refreshAll();
         }});
  t.add({{term::K_F9}, {}, ui::kAllModes, {}, {}, "F9-Porza`dek,", [this](int) { porzadek(); }});
  if (!zaplaty())
    t.add({{term::K_DEL}, {}, ui::kAllModes, {}, {}, "Del-Kasowanie,", [this](int) { usun(); }});
  t.add({{term::K_ESC, term::K_CTRL_W},
         opuszczenie,
         ui::kAllModes,
         {},
         {},
         "Esc/Ctrl_W-Wyjs`cie",
         [this](int) { koniec_ = !zostac(); }});
  t.add({{term::K_LEFT}, {}, ui::kAllModes, {}, {}, "", [this](int) { ui::WLEWO(*b_); }});
  t.add({{term::K_RIGHT}, {}, ui::kAllModes, {}, {}, "", [this](int) { ui::WPRAWO(*b_); }});
  t.add({{term::K_HOME}, {}, ui::kAllModes, {}, {}, "", [this](int) { ui::DOPOCZATKU(*b_); }});
  t.add({{term::K_END}, {}, ui::kAllModes, {}, {}, "", [this](int) { ui::DOKONCA(*b_); }});
  t.add({{term::K_CTRL_F3}, {}, ui::kAllModes, {}, {}, "", [this](int) { szukaj_kolumny(); }});
  t.add({{term::K_F10}, {}, ui::kAllModes, {}, {}, "", [this](int) {
           wwar_.clear();
           szukaj();
         }});
  // Backspace and every key from 32 to 255 edit the typed text. Each change searches again from
  // the top of the range.
  t.add({{term::K_BS},
         [](int key) { return key >= 32 && key <= 255; },
         ui::kAllModes,
         {},
         {},
         "",
         [this](int key) {
           if (key == term::K_BS) {
             if (!wwar_.empty()) wwar_.pop_back();
           } else {
             wwar_ += static_cast<char>(key);
           }
           szukaj();
         }});
  ui::StatLineGuard status(t.help_line(0));
  // The search pattern and its caption are redrawn whenever the browse becomes stable. An empty
  // range ends the run with a message. Browse keys come before the key table.
  while (!koniec_) {
    if (ui::DBSTABILIZE(*b_)) ui::DAJ_WZORZEC(wwar_, podpis());
    if (p_.eof() && b_->stable()) {
      ui::KOM3("Brak danych !", 0, 0, 3);
      break;
    }
    const int key = term::E_INKEY();
    if (ui::IFDELFRESH(*b_) || ui::OBS_OBIEKT(key, *b_)) continue;
    t.dispatch(key, 0);
  }
}

}  // namespace

// Opens PLATNOSC and KONTRAHE only when PLATNOSC is not yet open. In that case PLATNOSC is closed
// on return. Returns false only when opening fails, after reporting it. The inner block ends
// first, restoring PLATNOSC's place and clearing its relations before any close.
bool Plat_przej(const std::string& kod, const std::string& kontrahent) {
  db::SelectionGuard wybrany;
  bool otwarte = false;
  if (!db::_TEST_OPEN("PLATNOSC")) {
    ui::WaitBox czekaj("przygotowanie danych ...");
    if (!db::_OPEN_SET("PLATNOSC | KONTRAHE", "SS")) {
      suite::report_set_not_opened();
      return false;
    }
    otwarte = true;
  }
  ui::RestoreStep zamknij;
  if (otwarte) zamknij = [] { db::_CLOSE_SET("PLATNOSC"); };
  db::WorkArea& p = *db::find_area("PLATNOSC");
  {
    db::KeepPlace pp(p);
    ui::RestoreStep relacje([&p] { p.clear_relations(); });
    ui::ColourGuard kolory(35);
    RejestrPlatnosci r(p, kod, kontrahent);
    r.run();
  }
  return true;
}

}  // namespace settlement
