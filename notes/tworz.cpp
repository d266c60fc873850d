// notes/tworz.cpp: issuing an interest note from the register's marked documents.
// Reads DELMOTA, DOKUMENT, PLATNOSC, ODSETKI; writes through zapisz_note and Druk_note.
// Locks: none of its own (storing and printing take theirs).
// Rule: the marked state changes only as the register expects: "+" keeps the list and turns
// marking on, Esc keeps it and turns marking off, a stored note or an emptied list clears it.
#include "notes/tworz.h"

#include <optional>

#include "data/tables.h"
#include "notes/druk.h"
#include "notes/memo.h"
#include "notes/oblicz.h"
#include "notes/zapis.h"
#include "platform/db/dblib.h"
#include "platform/db/unit.h"
#include "platform/rt/failure.h"
#include "platform/rt/numfmt.h"
#include "platform/rt/text.h"
#include "platform/rt/vars.h"
#include "platform/suite/dictionaries/slowniki.h"
#include "platform/suite/documents/dokumenty.h"
#include "platform/suite/documents/szablon.h"
#include "platform/suite/interest/odsetki.h"
#include "platform/suite/registry/procedures.h"
#include "platform/suite/start/failures.h"
#include "platform/term/keys.h"
#include "platform/ui/arraybrowse.h"
#include "platform/ui/browse.h"
#include "platform/ui/colours.h"
#include "platform/ui/get.h"
#include "platform/ui/guards.h"
#include "platform/ui/keytable.h"
#include "platform/ui/menu.h"
#include "platform/ui/messages.h"
#include "platform/ui/progress.h"
#include "platform/ui/statline.h"
#include "platform/ui/window.h"

namespace notes {

namespace {

// Returns field `n` (counted from 1) of a text split at kSep. It returns an empty string for a
// non-text value or for too few fields. Example: for a kSep b kSep c, n 2 gives b and n 4 gives an
// empty string.
std::string pole(const rt::Value& e, int n) {
  const std::string t = e.is_text() ? e.text() : std::string();
  size_t start = 0;
  for (int i = 1; i < n; ++i) {
    const size_t p = t.find(kSep, start);
    if (p == std::string::npos) return {};
    start = p + 1;
  }
  const size_t end = t.find(kSep, start);
  return t.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

// DELMOTA's order and row at entry, given back at the end (or the new note's row).
class DelmState {
 public:
  // Saves nothing when DELMOTA is not open, and the destructor then does nothing.
  DelmState() : d_(db::find_area("DELMOTA")) {
    if (d_) {
      order_ = d_->order();
      rec_ = d_->recno();
    }
  }
  ~DelmState() {
    if (!d_) return;
    // DELMOTA is selected before its order and row are set back, so it is the selected area on
    // return.
    db::select_area(d_->number());
    d_->set_order(order_);
    d_->go_to(rec_);
  }
  DelmState(const DelmState&) = delete;
  DelmState& operator=(const DelmState&) = delete;
  // Replaces the saved row, so the destructor lands on the new note instead of the entry row.
  void stand_on(uint32_t rec) { rec_ = rec; }

 private:
  db::WorkArea* d_;
  int order_ = 0;
  uint32_t rec_ = 0;
};

// Holds references to the caller's marked state, so every change here reaches the register.
struct Stan {
  const std::string& nr_kont;
  const std::string& kier;
  rt::Array& noty;
  rt::Array& wart_noty;
  rt::Array& wart_zaplat;
  std::string& wal_noty;
  bool& tryb_noty;
  void wyczysc() {
    noty.clear();
    wart_noty.clear();
    wart_zaplat.clear();
    // Three blanks stand for no currency.
    wal_noty = "   ";
    tryb_noty = false;
  }
  void usun(size_t i) {
    noty.erase(noty.begin() + static_cast<long>(i));
    // The value arrays may be shorter than `noty`: they are erased only where they reach index
    // `i`.
    if (i < wart_noty.size()) wart_noty.erase(wart_noty.begin() + static_cast<long>(i));
    if (i < wart_zaplat.size()) wart_zaplat.erase(wart_zaplat.begin() + static_cast<long>(i));
  }
};

// Zostan keeps the browse open. Wyjdz leaves without a note. Zapisana leaves after a note was
// stored.
enum class Wynik { Zostan, Wyjdz, Zapisana };

// Steps 8 to 20: the dialog, the passes, storing, posting and printing.
Wynik wystaw(Stan& s, uint32_t& nowa) {
  const int p_query = rt::var_int("p_query", 1);
  // With `p_query` above 1, the user is asked first; No keeps the browse.
  if (p_query > 1 && !ui::DECYZJA(true, "Czy wystawic` note` odsetkowa`?")) return Wynik::Zostan;
  long nr = 0;
  suite::Numeracja typ("", "");
  // Ost_dok_noty fills in the proposed number and its numbering type. When it fails, or there is
  // no interest, the marked list is cleared.
  if (!suite::SA_ODSETKI() || !suite::Ost_dok_noty(true, s.kier, s.wal_noty, &nr, &typ)) {
    s.wyczysc();
    return Wynik::Wyjdz;
  }
  // The first proposed number is kept for the stored note, even if the user enters another.
  const long zaproponowany = nr;
  rt::Date max;
  {
    ui::WaitBox czekaj("przygotowanie danych ...");
    // The wait box closes at the end of this block, before the form opens.
    max = max_data(s.noty);
  }
  const DatyNoty dom = domyslne_daty(max, rt::BIEZ_DATE(), rt::var_int("dm_dni", 0));
  rt::Date d_zapl = dom.d_zapl, data_plat = dom.data_plat;
  const std::string symbol = symbol_noty(s.wal_noty, s.kier);
  rt::PrivateFrame ramka;
  // These private variables live as long as `ramka`. The payment form field reads and writes
  // `_forma_plat` by name.
  ramka.declare("_forma_plat", rt::Value(std::string(30, ' ')));
  ramka.declare("_dokument", rt::Value(symbol + " "));
  for (const char* v : {"_wart_wpl", "_wart_wyp", "_wartosc", "_vat_wart", "_vat_wyp", "_vat_wpl"})
    ramka.declare(v, rt::Decimal(0));

  ui::ColourGuard kolory(38);
  ui::Window okno(ui::kStyleTitled, 9, 4, 15, 75, "Wprowadz`", 38);
  // A field stands one column after its label as the label is shown: a letter written with
  // its backtick takes one column.
  auto etykieta = [](int row, const char* label) {
    ui::say(row, 6, label);
    return 6 + rt::display_len(label) + 1;
  };
  // Example: "Data naliczania odsetek:" is 24 columns wide, so its field stands at column 6 + 24 +
  // 1 = 31.
  const int kol_d_zapl = etykieta(11, "Data naliczania odsetek:");
  const int kol_data_plat = etykieta(12, "Data pl`atnos`ci noty:");
  const int kol_forma = etykieta(13, "Forma pl`atnos`ci:");
  ui::say(14, 6, "Dok.: ");
  ui::put_text(14, 12, symbol, ui::parse_colour(ui::K_BOLD()));
  ui::say(14, 15, "Nr noty:");
  auto czy_nal = [&](rt::Date d) {
    // A bound `czy_nal` procedure decides. Otherwise, the interest date must fall after the latest
    // date of the marked documents.
    return suite::proc::czy_nal.bound() ? suite::proc::czy_nal(d, max) : d > max;
  };
  // Each `continue` shows the form again, keeping the dates and number entered so far.
  for (;;) {
    // The form: dates and the payment form.
    {
      ui::StatLineGuard st("F8-Formy pl`atnos`ci,Enter/Ctrl_W-Potwierdzenie,Esc-Rezygnacja");
      ui::GetList l;
      l.add(11, kol_d_zapl, ui::ref(d_zapl), "", "_D_ZAPL").valid([&](ui::Get& g) {
        return czy_nal(g.var_get().date());
      });
      l.add(12, kol_data_plat, ui::ref(data_plat), "", "_DATA_PLAT").valid([&](ui::Get& g) {
        return suite::SPRAWDZ_DATE(g.var_get().date(), d_zapl);
      });
      l.add(13, kol_forma, ui::ref_var("_forma_plat"), "", "_FORMA_PLAT").hot_key(term::K_F8, [] {
        suite::_FORMA_PL();
      });
      ui::READMODAL(l);
    }
    int key = term::LASTKEY();
    if (key == term::K_PGUP) continue;
    // Esc puts back the dates this read began with, which a form confirmed from its first
    // field may have left out of order: they are checked whatever ended the form.
    if (!suite::SPRAWDZ_DATE(data_plat, d_zapl)) continue;
    std::string text_dowodu;
    if (key != term::K_ESC) {
      for (;;) {
        ui::StatLineGuard st("Enter/Ctrl_W-Potwierdzenie,Esc-Rezygnacja");
        // The number is entered through the type's template at row 14, column 24. It is asked
        // again until Spr_note accepts it.
        suite::SZABL_GET(typ, 14, 24, nr, d_zapl);
        ui::MYREAD(ui::default_getlist());
        key = term::LASTKEY();
        if (key == term::K_PGUP) break;
        if (key == term::K_ESC) {
          suite::RESET_SZABL();
          break;
        }
        text_dowodu = suite::SZABL_READ(typ, d_zapl);
        // The number text is read first, and its numeric part is taken from it.
        nr = static_cast<long>(suite::SZABL_NUM(typ, text_dowodu, d_zapl));
        suite::RESET_SZABL();
        // The loop ends only when Spr_note accepts the number, or on PgUp or Esc.
        if (Spr_note(s.nr_kont, s.kier, symbol, text_dowodu, s.wal_noty)) break;
      }
    }
    if (key == term::K_PGUP) continue;
    if (key == term::K_ESC) {
      // Esc drops pending keys. With `p_query` above 1, Yes shows the form again; otherwise the
      // browse stays with its marked list.
      term::CLEAR_KEYBOARD();
      if (p_query > 1 && ui::DECYZJA(false, "Czy kontynuowac` ?")) continue;
      return Wynik::Zostan;
    }
    // Any failed check shows the form again rather than computing.
    if (!suite::SA_ODSETKI() || !czy_nal(d_zapl) || !suite::SPRAWDZ_DATE(data_plat, d_zapl) ||
        !Spr_note(s.nr_kont, s.kier, symbol, text_dowodu, s.wal_noty))
      continue;

    // One computation pass.
    PrzebiegNoty p;
    PodstawaNoty podstawa;
    {
      // Esc chooses the second table, so the help names it rather than offering to leave.
      const std::string slo2 = rt::ALLTRIM(rt::var_text("dm_slo_2"));
      const int pick =
          ui::_ALERT_KEYS("Wybierz tabele` wg. kto`rej naliczac` odsetki:",
                          {rt::var_text("dm_slo_1"), rt::var_text("dm_slo_2")}, 1,
                          slo2.empty() ? std::string("Enter-Wybo`r") : "Enter-Wybo`r,Esc-" + slo2);
      ui::WaitBox czekaj("obliczanie odsetek ...");
      const int pasek = ui::INITPROGRES();
      // The bar runs to twice the number of marked documents, advancing one step for each call of
      // the callback.
      const long long total = 2 * static_cast<long long>(s.noty.size());
      long long krok = 0;
      DaneNoty d{s.nr_kont,
                 s.kier,
                 s.wal_noty,
                 d_zapl,
                 pick == 1 ? "P" : "Z",
                 rt::var_int("dm_ods_zao", 1),
                 &s.noty,
                 &s.wart_noty,
                 &s.wart_zaplat};
      p = oblicz_note(d, [&] { ui::GOPROGRES(++krok, total); });
      // This is taken after the pass, so it holds the value arrays as oblicz_note left them.
      podstawa = {d.rodzaj, d.zaokraglenie, s.wart_noty, s.wart_zaplat};
      ui::ZWIN(pasek);
    }
    // A zero result shows a message and the form again; nothing is stored.
    if (p.wartosc.is_zero()) {
      ui::KOM3("Wartos`c` naliczonych odsetek wynosi 0 !", 0, 0, 3);
      continue;
    }
    Nota n;
    n.nr_kont = s.nr_kont;
    n.oper_kier = s.kier;
    n.symbol = symbol;
    n.text_dowodu = text_dowodu;
    n.nr_dowodu = nr;
    n.zaproponowany = zaproponowany;
    n.szablon = typ;
    n.waluta = s.wal_noty;
    n.d_zapl = d_zapl;
    n.data_plat = data_plat;
    n.forma_plat = rt::var_text("_forma_plat");
    n.wartosc = p.wartosc;
    n.ile_dok = p.ile_dok;
    n.memo = p.memo;
    // A non-text element is stored as an empty string.
    for (const auto& v : s.noty) n.noty.push_back(v.is_text() ? v.text() : std::string());
    n.odsetki = p.odsetki;
    n.podstawa = std::move(podstawa);
    // The note and its ledger posting are one change: a program killed at any write of it
    // leaves none of it. The posting's question and its currency's rate are asked before it
    // begins, as are the note's own, so that the rows it holds (the type's numbering, the
    // marked documents) never wait for an answer.
    const suite::PlanFkOdsetek do_fk = ksiegowac_note(n);
    // Documents the user would not charge beside another note are out of the posting and the
    // printout as they are out of the stored note.
    const auto jak_zapisana = [&](const ZapisNoty& z) {
      Nota m = bez_dokumentow(n, z.pominiete);
      m.nr_dowodu = z.nr_dowodu;
      m.text_dowodu = z.text_dowodu;
      return m;
    };
    ZapisNoty z;
    try {
      ui::WaitBox czekaj("zapisywanie noty ...");
      z = zapisz_note(n, [&](const ZapisNoty& zapis) {
        if (do_fk.ksiegowac) ksieguj_note(jak_zapisana(zapis), do_fk.kurs);
      });
    } catch (const rt::FileFault& e) {
      // A write the system refused (a full disk) is put back and told; the dialog stands again.
      suite::report_failure("Nota odsetkowa nie zostal`a zapisana.", e);
      continue;
    }
    // A note that was not stored shows the form again.
    if (!z.zapisana) continue;
    // The note as entered is kept for the storing message, before its left-out documents are
    // removed.
    const Nota zapisana = n;
    // Documents left out of the stored note are removed from the printout by symbol and number.
    for (size_t i : z.pominiete) {
      const std::string sym = symbol_elementu(n.noty[i]), nr = numer_elementu(n.noty[i]);
      std::erase_if(p.calosc, [&](const suite::CzastkiDokumentu& c) {
        return c.symbol == sym && c.numer == nr;
      });
    }
    n = jak_zapisana(z);
    // This row is where Tworz_noty leaves DELMOTA.
    nowa = z.recno;
    if (const auto msg = komunikat_zapisu(z, zapisana); !msg.empty()) ui::KOM3(msg, 0, 0, 3);
    okno.close();
    // KONTRAHE is set on the note's counterparty, found by the `p_przds` prefix and its code,
    // before the printout.
    if (db::WorkArea* k = db::find_area("KONTRAHE")) {
      k->set_order(data::kKontraheByCode);
      k->seek(rt::Value(rt::var_text("p_przds") + s.nr_kont));
    }
    Druk_note(p.calosc, s.kier, true);
    s.wyczysc();
    return Wynik::Zapisana;
  }
}

}  // namespace

bool Tworz_noty(const std::string& nr_kont, const std::string& oper_kier, rt::Array& noty,
                rt::Array& wart_noty, rt::Array& wart_zaplat, std::string& wal_noty,
                bool& tryb_noty) {
  // Declared first, so it is destroyed last: DELMOTA is set back after the gets are restored and
  // the windows closed.
  DelmState delm;
  ui::SavedGets form = ui::SAVEGETS();
  struct Restore {
    ui::SavedGets& f;
    ~Restore() { ui::RESTGETS(std::move(f)); }
  } restore{form};
  ui::ColourGuard kolory(35);
  Stan s{nr_kont, oper_kier, noty, wart_noty, wart_zaplat, wal_noty, tryb_noty};
  // An empty list only turns marking off and explains how to mark.
  if (noty.empty()) {
    tryb_noty = false;
    ui::KOM3({"Brak zaznaczonych dokumento`w dla noty odsetkowej.",
              "Zaznaczanie wykonujemy klawiszem \"+\".", "",
              "Przed zaznaczeniem nalex`y wybrac` jeden z porza`dko`w",
              "wg kontrahenta oraz przejs`c` do dolnego okienka", "naciskaja`c klawisz TAB !"});
    return false;
  }
  if (!suite::Ost_dok_noty(true, oper_kier, wal_noty)) {
    s.wyczysc();
    return false;
  }
  // While the browse is open, DELMOTA stands in counterparty and document order; DelmState sets
  // back the entry order.
  if (db::WorkArea* d = db::find_area("DELMOTA"))
    d->set_order(data::kDelmotaByCounterpartyDocument);

  ui::Window okno(ui::kStyleTitled, 0, 0, 22, 79, "Wystawianie noty odsetkowej", 32);
  ui::Window ramka(ui::kStyleFrame, 2, 1, 21, 78, "", 35);
  // `index` is the 1-based position in `noty`, shared by the browse, its columns and the keys.
  int index = 1;
  ui::Browse b(3, 2, 20, 77);
  b.headSep = "\xC4\xC2\xC4";
  b.colSep = std::string(" ") + kSep + " ";
  ui::bind_array(b, index, [&] { return static_cast<int>(noty.size()); });
  auto el = [&]() -> const rt::Value& { return noty[static_cast<size_t>(index - 1)]; };
  b.addColumn(ui::_TBCOLUMNNEW("Dokument", [&] { return pole(el(), 1); }));
  b.addColumn(ui::_TBCOLUMNNEW("Data dok", [&] { return pole(el(), 2); }));
  b.addColumn(ui::_TBCOLUMNNEW(rt::_P("Pl`atnos`c`"), [&] { return pole(el(), 3); }));
  b.addColumn(ui::_TBCOLUMNNEW(rt::_P("Nie zapl`acono "), [&] {
    const size_t i = static_cast<size_t>(index - 1);
    // A row with no value in `wart_noty` shows a blank column.
    return i < wart_noty.size() ? rt::E_TRANSFOR(wart_noty[i], kKwotaPic) : std::string();
  }));

  bool wyjdz = false, zapisana = false;
  uint32_t nowa = 0;
  const int p_query = rt::var_int("p_query", 1);
  auto count = [&] { return static_cast<int>(noty.size()); };
  auto usun_biezacy = [&] {
    if (!ui::DECYZJA(false, "Czy usuna`c` pozycje` ?")) return;
    s.usun(static_cast<size_t>(index - 1));
    // Example: deleting the third of three rows leaves index 2. Deleting the first leaves index 1.
    // Deleting the only row gives index 1 on an empty list.
    index = std::clamp(index - 1, 1, std::max(1, count()));
    if (p_query > 2) ui::KOM3("Pozycja zostal`a usunie`ta !", 0, 0, 3);
    // An emptied list clears the marked state and leaves the browse.
    if (noty.empty()) {
      ui::KOM3("Brak zaznaczonych dokumento`w !", 0, 0, 3);
      s.wyczysc();
      wyjdz = true;
    }
    b.refreshAll();
  };
  ui::KeyTable keys;
  keys.add({{'+'},
            {},
            ui::kAllModes,
            {},
            {},
            "+ -Dodaj",
            [&](int) {
              // "+" leaves with the list kept and marking on.
              tryb_noty = true;
              wyjdz = true;
            }})
      .add({{term::K_ENTER, term::K_F4},
            {},
            ui::kAllModes,
            {},
            {},
            ",Enter-Wystawienie noty",
            [&](int) {
              const Wynik w = wystaw(s, nowa);
              if (w == Wynik::Zapisana) zapisana = true;
              // Zostan keeps the browse. Wyjdz and Zapisana both leave.
              if (w != Wynik::Zostan) wyjdz = true;
              b.refreshAll();
            }})
      .add(
          {{term::K_DEL}, {}, ui::kAllModes, {}, {}, ",Del/F8-Kasuj", [&](int) { usun_biezacy(); }})
      .add({{term::K_F8},
            {},
            ui::kAllModes,
            {},
            {},
            "",
            [&](int) {
              // F8 asks, then clears the whole list and leaves.
              if (!ui::DECYZJA(false, "Czy usuna`c` wszystkie pozycje` ?")) return;
              s.wyczysc();
              if (p_query > 2) ui::KOM3("Wszystkie pozycje zostal`y usunie`te !", 0, 0, 3);
              wyjdz = true;
            }})
      .add({{term::K_ESC, term::K_CTRL_W},
            [](int k) { return ui::K_CLOSE(k); },
            ui::kAllModes,
            {},
            {},
            ",Esc/Ctrl_W-Powro`t",
            [&](int) {
              // With `p_query` above 1, Yes keeps the browse. Otherwise, marking is turned off and
              // the list is kept.
              if (p_query > 1 && ui::DECYZJA(false, "Czy kontynuowac` przegla`d ?")) return;
              tryb_noty = false;
              wyjdz = true;
            }})
      .add({{term::K_UP},
            {},
            ui::kAllModes,
            {},
            {},
            "",
            [&](int) {
              // Up on the first row wraps to the last. Down, PgUp and PgDn wrap the same way at
              // their ends.
              if (index <= 1)
                b.goBottom();
              else
                b.up();
            }})
      .add({{term::K_DOWN},
            {},
            ui::kAllModes,
            {},
            {},
            "",
            [&](int) {
              if (index >= count())
                b.goTop();
              else
                b.down();
            }})
      .add({{term::K_PGUP},
            {},
            ui::kAllModes,
            {},
            {},
            "",
            [&](int) {
              if (index <= 1)
                b.goBottom();
              else
                b.pageUp();
            }})
      .add({{term::K_PGDN},
            {},
            ui::kAllModes,
            {},
            {},
            "",
            [&](int) {
              if (index >= count())
                b.goTop();
              else
                b.pageDown();
            }})
      .add({{term::K_CTRL_PGUP}, {}, ui::kAllModes, {}, {}, "", [&](int) { b.goTop(); }})
      .add({{term::K_CTRL_PGDN}, {}, ui::kAllModes, {}, {}, "", [&](int) { b.goBottom(); }})
      .add({{term::K_LEFT}, {}, ui::kAllModes, {}, {}, "", [&](int) { b.left(); }})
      .add({{term::K_RIGHT}, {}, ui::kAllModes, {}, {}, "", [&](int) { b.right(); }})
      .add({{},
            [](int k) { return k >= 32 && k <= 255; },
            ui::kAllModes,
            {},
            {},
            "",
            [&](int k) {
              // A printable key seeks an element by that key in lower case. The browse is redrawn
              // only when the position moved.
              const int n = ui::SZUK_ACHOICE(
                  noty, index,
                  static_cast<char>(rt::LOWER(std::string(1, static_cast<char>(k)))[0]), true,
                  false);
              if (n != index) {
                index = n;
                b.refreshAll();
              }
            }});
  ui::StatLineGuard status(keys.help_line(0));
  // Keys are read until a handler sets `wyjdz`. The browse is stabilized before each key.
  while (!wyjdz) {
    b.forceStable();
    const int key = term::INKEY(term::kWaitForever);
    keys.dispatch(key, 0);
  }
  // Only a stored note moves DELMOTA to its row. Otherwise, it goes back to the row it stood on at
  // entry.
  if (zapisana) delm.stand_on(nowa);
  return zapisana;
}

}  // namespace notes
