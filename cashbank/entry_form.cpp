// cashbank/entry_form.cpp: the screen procedures of the entry form.
// Reads DOKUMENT (the external type) and KASA (the desk's currency); writes no table.
#include "cashbank/entry_form.h"

#include "cashbank/entry_rules.h"
#include "cashbank/records.h"
#include "data/tables.h"
#include "platform/db/dblib.h"
#include "platform/db/unit.h"
#include "platform/db/workarea.h"
#include "platform/rt/failure.h"
#include "platform/rt/numfmt.h"
#include "platform/rt/text.h"
#include "platform/rt/vars.h"
#include "platform/suite/cash/druk_dok.h"
#include "platform/suite/cash/kasa_dok.h"
#include "platform/suite/cash/kasa_panels.h"
#include "platform/suite/counterparties/kontrah.h"
#include "platform/suite/dictionaries/waluty.h"
#include "platform/suite/documents/dokumenty.h"
#include "platform/suite/documents/szablon.h"
#include "platform/suite/entries/delmota.h"
#include "platform/suite/start/failures.h"
#include "platform/suite/tables/area_use.h"
#include "platform/term/terminal.h"
#include "platform/ui/colours.h"
#include "platform/ui/get.h"
#include "platform/ui/messages.h"
#include "platform/ui/statline.h"
#include "platform/ui/window.h"

namespace cash {
namespace {

// Gives the trimmed text of a field of the open KASA area, or an empty string when KASA is not
// open, so that every test built on it is then false.
std::string desk_text(const char* field) {
  db::WorkArea* kasa = db::find_area("KASA");
  return kasa == nullptr ? std::string() : rt::TRIM(kasa->text(field));
}

// A bank in the home currency has the split-payment row above the external document.
bool pln_bank() {
  const std::string w = desk_text("waluta");
  // Both "PLN" and "PLZ" count as the home currency, and only a desk of type "b" qualifies; when
  // KASA is not open, both texts are empty and the answer is false.
  return desk_text("typ") == "b" && (w == "PLN" || w == "PLZ");
}

bool has_counterparty(const EntryValues& v) {
  // The code is read as a number, so an empty code, or one that reads as zero, means no
  // counterparty.
  return !rt::VAL(v.kontrahent).is_zero();
}

// The name of the counterparty the field holds, as the form shows it: it follows the field
// whatever was chosen or refused since the form opened.
std::string counterparty_name(const EntryValues& v) {
  if (!has_counterparty(v)) return {};
  // An empty name comes back when there is no counterparty, when KONTRAHE cannot be opened, or
  // when no row matches the enterprise prefix followed by the code fitted to six characters.
  suite::AreaUse k("KONTRAHE");
  if (!k.ok()) return {};
  k->set_order(data::kKontraheByCode);
  if (!k->seek(rt::Value(suite::cur_przeds() + suite::fit(v.kontrahent, 6)))) return {};
  return rt::LEFT(k->text("nazwa"), 40);
}

void redraw_active() {
  // Refreshes the active field's buffer, so it shows a value that a hot key changed behind it; it
  // does nothing when no field is active.
  if (ui::Get* g = ui::GETACTIVE()) g->update_buffer();
}

// F3/F4: an unpaid entry of the counterparty fills the external document (and, on the
// amount, the amount and the VAT part proposed).
void choose_unpaid(int x, EntryValues& v, rt::Decimal& kw_pod_r, bool f4, bool on_amount) {
  suite::AreaUse delm("DELMOTA");
  // When the settlement register cannot be opened, a message is shown and no value changes.
  if (!delm.ok()) {
    ui::KOM3("Nie mox`na otworzyc` rejestru rozrachunko`w !", 0, 0, 3);
    return;
  }
  db::WorkArea& d = delm.area();
  suite::NieZaplaconeArgs a;
  a.oper_kier = unpaid_direction(f4, v.oper_kier);
  // A blank direction from unpaid_direction falls back to "s".
  if (rt::TRIM(a.oper_kier).empty()) a.oper_kier = "s";
  a.kontrahent = v.kontrahent;
  // On the amount field no symbol is passed; on the external-document field, the typed symbol is
  // passed.
  a.symbol = on_amount ? std::string() : v.dok_zewn;
  const std::string waluta = desk_text("waluta");
  const rt::Date data_ksg = v.data_ksg;
  // The condition holds DELMOTA by reference, so each call judges the row that is current at that
  // moment, while the desk currency and the entry date are copied once here.
  a.warunek = [&d, waluta, data_ksg] {
    return unpaid_offered(d.get("do_zaplaty").num(), d.get("data_dok").date(),
                          rt::TRIM(d.text("waluta")), data_ksg, waluta);
  };
  a.dokument = v.dok_zewn;
  a.nr_dowodu = v.nr_zewn;
  a.data_dok = v.data_zewn;
  // When nothing is chosen the form keeps its values; after a choice the chosen DELMOTA row is
  // current, and it fills the fields below.
  if (!suite::NIE_ZAPLACONE(a)) return;
  v.dok_zewn = d.get("dokument").text();
  v.nr_zewn = d.get("nr_dowodu").text();
  v.data_zewn = d.get("data_dok").date();
  const term::Attr input = ui::set_attr(ui::kSetDialog, 5);
  if (on_amount) {
    // The amount takes the absolute value of what is left to pay, so -150.00 gives 150.00; the VAT
    // proposal is kept with its sign in kw_pod_r.
    v.kwota = d.get("do_zaplaty").num().abs();
    kw_pod_r = d.get("kw_pod_doz").num();
    ui::put_text(x + 6, 13, rt::TRANSFORM(rt::Value(v.kwota), "9 999 999 999.9999"), input);
  }
  // For a bank in the home currency the external row is two lines lower, x+10 instead of x+8, the
  // same row that Dane_dok computes as ext_row.
  const int row = x + (pln_bank() ? 10 : 8);
  ui::put_text(row, 16, rt::_P(v.dok_zewn), input);
  ui::put_text(row, 31, rt::_P(suite::DAJ_NR_15(v.nr_zewn)), input);
  ui::put_text(row, 60, rt::DTOC(v.data_zewn), input);
  redraw_active();
}

}  // namespace

bool Spr_dok_zewn(bool walid, int x, std::string& delmota, std::string& dok_zewn) {
  // Without walid, an empty symbol passes at once; with walid, the list is always offered.
  if (!walid && rt::TRIM(dok_zewn).empty()) return true;
  db::WorkArea* kasa = db::find_area("KASA");
  const std::string waluta = kasa != nullptr ? rt::TRIM(kasa->text("waluta")) : std::string();
  suite::AreaUse dok("DOKUMENT");
  if (!dok.ok()) {
    ui::KOM3("Nie mox`na otworzyc` tabeli typo`w dokumento`w !", 0, 0, 3);
    return false;
  }
  // The caller's scope is lifted and put back: the type is sought among all of the
  // enterprise's and branch's types.
  dok.see_all();
  dok->set_order(data::kDokumentBySymbol);
  const std::string prefix = suite::cur_przeds() + suite::cur_zaklad();
  bool found = false;
  // A blank symbol is not sought, so found stays false; otherwise the key is the enterprise and
  // branch prefix followed by the symbol fitted to three characters.
  if (!rt::TRIM(dok_zewn).empty()) found = dok->seek(rt::Value(prefix + suite::fit(dok_zewn, 3)));
  if (walid || external_needs_list(found, dok->text("delmota"))) {
    suite::DAJ_DOKUM(10, 5, dok_zewn, "");
    // Esc in the list, or no row current after it, refuses the symbol.
    if (term::LASTKEY() == 27) return false;
    if (dok->eof()) return false;
  }
  // The type's settlement kind and currency flag are checked against the desk's currency; any
  // returned lines are shown and the symbol is refused.
  const std::vector<std::string> fault =
      external_type_fault(dok->text("delmota"), dok->text("dewizy"), waluta);
  if (!fault.empty()) {
    ui::KOM3(fault, 0, 0, 3);
    return false;
  }
  // The field takes the row's own symbol, and delmota is returned to the caller: a value of "4"
  // later hides the external number and date.
  dok_zewn = dok->text("dokument");
  delmota = dok->text("delmota");
  // The symbol is drawn at x+8, so a home-currency bank passes x+2 to land on its lower external
  // row.
  ui::put_text(x + 8, 16, rt::_P(dok_zewn), ui::set_attr(ui::kSetDialog, 3));
  return true;
}

// Handles the hot keys -1, -2 and -3 that FormKeys binds; any other last key does nothing, and the
// action depends on the name of the active field.
void K_plac_za(int x, EntryValues& v, std::string& szablon, rt::Decimal& kw_pod_r,
               const std::vector<std::string>& tab_dok_zapl) {
  const ui::Get* g = ui::GETACTIVE();
  if (g == nullptr) return;
  const int key = term::LASTKEY();
  if (key != -1 && key != -2 && key != -3) return;
  const std::string& name = g->name();
  db::SelectionGuard selection;
  if (name == "_DOKUMENT") {
    if (suite::KAS_SPR_DOK(true, v.dokument, v.oper_kier, v.nr_dowodu, szablon, tab_dok_zapl))
      redraw_active();
  } else if (name == "_DOK_ZEWN" && key == -1 && has_counterparty(v)) {
    if (Spr_dok_zewn(true, pln_bank() ? x + 2 : x, v.delmota, v.dok_zewn)) redraw_active();
  } else if (name == "_SKROT") {
    if (!suite::F1_KONTRAH()) return;
    // The keys ask for the list: an empty field, which the field's own check accepts as no
    // counterparty, must not stand for a choice here.
    suite::KontrahArgs a;
    // The key chooses the group passed to the counterparty list: -1 gives "", -2 gives "1", -3
    // gives "2".
    a.grupa = key == -1 ? "" : key == -2 ? "1" : "2";
    a.row = x + 4;
    a.col = 28;
    a.lista = true;
    if (suite::F_KONTRAH(a, v.skrot, v.kontrahent)) redraw_active();
  } else if ((name == "_DOK_ZEWN" || name == "_KWOTA") && key != -1 && has_counterparty(v)) {
    // Keys -2 and -3 offer the unpaid entries; -3 is passed as the F4 choice, and on the amount
    // field the amount and the VAT proposal are filled too.
    choose_unpaid(x, v, kw_pod_r, key == -3, name == "_KWOTA");
  } else if (name == "_PLN") {
    std::string waluta;
    suite::ED_WALUT(waluta);
  }
}

namespace {

// Key codes as LASTKEY returns them, compared after each read.
constexpr int kPgUp = 18;
constexpr int kEsc = 27;

// The form's hot keys for the length of one read; the caller's bindings come back after it.
class FormKeys {
 public:
  FormKeys(int x, EntryValues& v, std::string& szablon, rt::Decimal& kw_pod_r,
           const std::vector<std::string>& tab) {
    // SETKEY returns the binding it replaces, and that binding is kept here for the destructor;
    // the handlers hold references to the caller's values, so the object must not outlive them, as
    // it cannot inside Read_dane.
    for (int k = 0; k < 3; ++k)
      kept_[k] = term::SETKEY(
          -1 - k, [x, &v, &szablon, &kw_pod_r, &tab] { K_plac_za(x, v, szablon, kw_pod_r, tab); });
    kept_[3] = term::SETKEY(-15, [] { suite::STAN_KASY(); });
  }
  ~FormKeys() {
    // Each slot gets back the binding it had, which holds even when the read ends by Esc.
    for (int k = 0; k < 3; ++k) term::SETKEY(-1 - k, kept_[k]);
    term::SETKEY(-15, kept_[3]);
  }
  // Not copyable, so the bindings are restored exactly once.
  FormKeys(const FormKeys&) = delete;
  FormKeys& operator=(const FormKeys&) = delete;

 private:
  term::KeyAction kept_[4];
};

// Read_dane: reads the fields added since the previous read, with the form's keys.
int Read_dane(int x, EntryValues& v, std::string& szablon, rt::Decimal& kw_pod_r,
              const std::vector<std::string>& tab) {
  // The hot keys are bound only while this one read lasts.
  FormKeys keys(x, v, szablon, kw_pod_r, tab);
  ui::MYREAD(ui::default_getlist(), {-1, -2, -3, -15});
  // The caller tells PgUp (18), Esc (27) and the other keys apart by this value.
  return term::LASTKEY();
}

// The caller's fields come back when the form closes.
struct GetsBack {
  ui::SavedGets saved;
  // Restores the caller's fields on every way out of Dane_dok after they were saved, breaks and
  // early returns included.
  ~GetsBack() { ui::RESTGETS(std::move(saved)); }
};

}  // namespace

// Runs the form in steps inside a loop: PgUp starts again at the first step with the values kept,
// and the function returns true only after a save that SaveOutcome reports as Saved.
bool Dane_dok(bool dodaj, bool jest_kontrahent, const std::vector<std::string>& tab_dok_zapl,
              std::string_view mies, uint32_t& rec_popdane) {
  db::WorkArea* obr_p = db::find_area("KASA_OBR");
  db::WorkArea* kasa_p = db::find_area("KASA");
  // KONTRAHE may be missing; then the fixed counterparty is not put back at the end.
  db::WorkArea* kontr = db::find_area("KONTRAHE");
  if (obr_p == nullptr || kasa_p == nullptr) {
    ui::KOM3("Nie mox`na otworzyc` tabel kasy !", 0, 0, 3);
    return false;
  }
  db::WorkArea& obr = *obr_p;
  // A workstation that died saving a document of the desk left rows nobody finished: they are
  // rolled back before the form shows a document or offers a number.
  db::settle_orphans(db::PRZEDS_PATH());
  // Editing needs a live current row: not at the end, within the table, and not deleted.
  if (!dodaj && (obr.eof() || obr.recno() > obr.lastrec() || obr.deleted())) {
    ui::KOM3(kDokumentUsuniety, 0, 0, 3);
    return false;
  }
  GetsBack gets_back{ui::SAVEGETS()};
  ui::ColourGuard colours(ui::kSetDialog);
  // The position of KASA_OBR and of KONTRAHE is kept here, to be put back after the form.
  const uint32_t kept_rec = obr.recno();
  const bool kept_eof = obr.eof();
  const int kontr_order = kontr != nullptr ? kontr->order() : 0;
  const uint32_t kontr_rec = kontr != nullptr ? kontr->recno() : 0;

  std::string nazwa;
  // The previous record is passed only when adding; nazwa receives the name of a fixed
  // counterparty.
  EntryValues v = start_values(dodaj, jest_kontrahent, mies, dodaj ? rec_popdane : 0, nazwa);
  // The template starts as fifty '#' characters until KAS_SPR_DOK sets it for the chosen type.
  std::string szablon(50, '#');
  // kw_pod_r holds the proposed VAT part; v.kw_podat takes it only when split payment is Tak.
  rt::Decimal kw_pod_r = v.kw_podat;
  const std::string waluta = desk_text("waluta");
  const bool bank = pln_bank();
  // The PLN amount is shown only for a desk in a foreign currency whose table has a pln column.
  const bool with_pln = !home_currency(waluta) && has_pln(obr);
  const int x = 6;
  const int shift = bank ? 2 : 0;
  const int nr_width = suite::field_width(obr, "nr_dowodu");
  const int text_width = suite::field_width(obr, "tresc");
  const int skrot_width = 10;
  // The editable fields are padded to fixed widths, because each field edits its value in place
  // within that width.
  if (rt::TRIM(v.dokument).empty()) v.dokument = "   ";
  v.skrot = rt::PADR(v.skrot, skrot_width);
  v.dok_zewn = rt::PADR(v.dok_zewn, 3);
  v.nr_zewn = rt::PADR(v.nr_zewn, nr_width);

  // The browse's own keys come back when the form closes, before anything asked after it.
  ui::StatLineGuard help(
      jest_kontrahent ? "F2-Dok.,F3/F4-Dok. nie zapl`.,Enter/Ctrl_W-Potwierdzenie,Esc-Rezygnacja"
                      : "F2/F3/F4-Kontrah.,F2-Dok.,F3/F4-Dok. nie zapl`.,Enter/Ctrl_W-"
                        "Potwierdzenie,Esc-Rezygnacja");
  // The window grows by two lines for a home-currency bank, to make room for the split-payment
  // row.
  ui::Window win(-2, x, 2, x + 13 + shift, 75, dodaj ? "Nowy" : "Edycja", ui::kSetDialog);
  const term::Attr input = ui::set_attr(ui::kSetDialog, 5);
  const term::Attr bold = ui::set_attr(ui::kSetDialog, 6);
  const term::Attr label = ui::set_attr(ui::kSetDialog, 1);
  const int ext_row = x + 8 + shift;
  // Redraws every value on each pass, so a PgUp restart shows what was entered before.
  const auto draw = [&] {
    ui::put_text(x + 2, 4, "Data: ", label);
    ui::put_text(x + 2, 10, rt::DTOC(v.data_ksg), input);
    ui::put_text(x + 2, 21, "Dokument: ", label);
    ui::put_text(x + 2, 31, rt::_P(v.dokument), bold);
    ui::put_text(x + 2, 35, "Numer: ", label);
    ui::put_text(x + 2, 42, rt::_P(suite::DAJ_NR_15(v.text_dowodu)), bold);
    const std::string kontr_label = rt::_P("Kontrahent: ");
    ui::put_text(x + 4, 4, kontr_label, label);
    ui::put_text(x + 4, 16, rt::_P(v.skrot), jest_kontrahent ? bold : input);
    // A fixed counterparty shows the name from start_values; otherwise the name follows the code
    // in the field.
    ui::put_text(x + 4, 28, rt::_P(rt::PADR(jest_kontrahent ? nazwa : counterparty_name(v), 40)),
                 bold);
    ui::put_text(x + 6, 4, rt::_P("Wartos`c`: "), label);
    ui::put_text(x + 6, 13, rt::TRANSFORM(rt::Value(v.kwota), "999 999 999 999.99"), input);
    if (with_pln) {
      ui::put_text(x + 6, 32, "PLN:", label);
      ui::put_text(x + 6, 36, rt::TRANSFORM(rt::Value(v.pln), "9 999 999 999.9999"), input);
    }
    if (bank) {
      ui::put_text(x + 8, 4, rt::_P("Rozdzielna pl`atnos`c`:"), label);
      ui::put_text(x + 8, 25, v.split_pay ? "Tak" : "Nie", input);
      ui::put_text(x + 8, 30, "Kwota podatku:", label);
      ui::put_text(x + 8, 46, rt::TRANSFORM(rt::Value(v.kw_podat), "9 999 999 999.9999"),
                   v.split_pay ? input : bold);
    }
    ui::put_text(ext_row, 4, "Dok. zewn.: ", label);
    ui::put_text(ext_row, 16, rt::_P(v.dok_zewn), input);
    ui::put_text(ext_row, 21, "Nr zewn.: ", label);
    ui::put_text(ext_row, 31, rt::_P(suite::DAJ_NR_15(v.nr_zewn)), input);
    ui::put_text(ext_row, 48, "Data zewn.: ", label);
    ui::put_text(ext_row, 60, rt::DTOC(v.data_zewn), input);
    ui::put_text(ext_row + 2, 4, rt::_P("Tres`c`: "), label);
    ui::put_text(ext_row + 2, 11, rt::_P(v.tresc), input);
    ui::put_text(ext_row + 4, 4, "Uwagi: ", label);
    ui::put_text(ext_row + 4, 11, rt::_P(v.uwagi), input);
  };
  const auto has_kontr = [&](ui::Get&) { return has_counterparty(v); };

  bool saved = false;
  for (;;) {
    draw();
    ui::GetList& gl = ui::default_getlist();
    gl.clear();
    // Step 1: the date and, for a new document, the type.
    gl.add(x + 2, 10, ui::ref(v.data_ksg), "@D", "_data_ksg").valid([&](ui::Get& g) {
      // Spr_ksg either accepts the date or returns a message and a date; the field takes that date
      // and stays open.
      const PeriodCheck c = Spr_ksg(v.data_ksg, mies);
      if (c.ok) return true;
      ui::KOM3(c.message, 0, 0, 3);
      v.data_ksg = c.date;
      g.update_buffer();
      return false;
    });
    // An empty symbol passes the field, so that the step's end says what is missing; any
    // other symbol is the suite's to accept or to replace from the list of allowed types.
    if (dodaj)
      gl.add(x + 2, 31, ui::ref(v.dokument), "", "_dokument").valid([&](ui::Get& g) {
        if (rt::TRIM(v.dokument).empty()) return true;
        const bool ok =
            suite::KAS_SPR_DOK(false, v.dokument, v.oper_kier, v.nr_dowodu, szablon, tab_dok_zapl);
        g.update_buffer();
        return ok;
      });
    int key = Read_dane(x, v, szablon, kw_pod_r, tab_dok_zapl);
    if (key == kPgUp) continue;
    // A new document needs a symbol unless the user left with Esc.
    if (key != kEsc && dodaj && rt::TRIM(v.dokument).empty()) {
      ui::KOM3("Symbol dokumentu musi byc` wypel`niony !", 0, 0, 3);
      continue;
    }
    // pass carries a leaving key into the later steps: pass_on pushes it back before each read, so
    // that read ends at once with the same key, and an Esc in step 2, for example, reaches the Esc
    // branch after the last read.
    int pass = key == kEsc ? kEsc : 0;
    const auto pass_on = [&] {
      if (pass != 0) term::KEYBOARD({pass});
    };
    // Step 2: the number by the type's template, checked before it is taken.
    if (dodaj && pass != kEsc) {
      // Repeats until SPR_KASA accepts the number read by the template; PgUp or Esc leave the
      // loop, and Esc also resets the template.
      for (;;) {
        const suite::Numeracja typ(v.dokument, rt::TRIM(szablon));
        // The number scrolls within the form: its window ends at column 75.
        suite::SZABL_GET(typ, x + 2, 42, v.nr_dowodu, v.data_ksg, 32);
        key = Read_dane(x, v, szablon, kw_pod_r, tab_dok_zapl);
        if (key == kPgUp || key == kEsc) {
          if (key == kEsc) suite::RESET_SZABL();
          pass = key;
          break;
        }
        const std::string tekst = suite::SZABL_READ(typ, v.data_ksg);
        v.text_dowodu = rt::PADR(tekst, nr_width);
        // The template's text is padded to the number field's width, and the numeric part is
        // derived from it for the entry date.
        v.nr_dowodu = suite::SZABL_NUM(typ, tekst, v.data_ksg);
        if (suite::SPR_KASA(v.dokument, tekst, v.data_ksg)) break;
      }
      ui::put_text(x + 2, 42, rt::_P(suite::DAJ_NR_15(v.text_dowodu)), bold);
    }
    // Step 3: the counterparty and the amount (read with the last step, except for a bank
    // in the home currency, whose split-payment choice follows them).
    if (!jest_kontrahent)
      gl.add(x + 4, 16, ui::ref(v.skrot), "XXXXXXXXXX", "_skrot").valid([&](ui::Get& g) {
        suite::KontrahArgs a;
        // An empty code is accepted here and clears the counterparty; the field fails when
        // F1_KONTRAH or F_KONTRAH refuses.
        a.czy_pusty = true;
        a.row = x + 4;
        a.col = 28;
        if (!suite::F1_KONTRAH() || !suite::F_KONTRAH(a, v.skrot, v.kontrahent)) return false;
        if (rt::TRIM(v.skrot).empty()) v.kontrahent.clear();
        v.skrot = rt::PADR(v.skrot, skrot_width);
        g.update_buffer();
        return true;
      });
    gl.add(x + 6, 13, ui::ref(v.kwota), "999 999 999 999.99", "_kwota");
    if (with_pln)
      gl.add(x + 6, 36, ui::ref(v.pln), "9 999 999 999.9999", "_pln").valid([&](ui::Get&) {
        // A negative PLN amount is refused; zero is accepted.
        if (v.pln.sign() >= 0) return true;
        ui::KOM3("Kwota w PLN musi byc` wie`ksza lub ro`wna zero !", 0, 0, 3);
        return false;
      });
    if (bank) {
      pass_on();
      // For a bank, the counterparty and the amount are read first, and then the split-payment
      // choice is read on its own.
      key = Read_dane(x, v, szablon, kw_pod_r, tab_dok_zapl);
      if (key == kPgUp || key == kEsc) {
        if (key == kEsc) suite::RESET_SZABL();
        pass = key;
      }
      ui::TAKNIE(gl, x + 8, 25, "", ui::ref(v.split_pay));
      pass_on();
      // Hot keys during this read change only a copy, so the next line still sees the proposal as
      // it stood.
      rt::Decimal kw_copy = kw_pod_r;
      key = Read_dane(x, v, szablon, kw_copy, tab_dok_zapl);
      // Tak gives the proposed VAT part and Nie gives zero; a proposal of 23.00 with Nie stores 0.
      v.kw_podat = v.split_pay ? kw_pod_r : rt::Decimal();
      if (key == kPgUp || key == kEsc) {
        if (key == kEsc) suite::RESET_SZABL();
        pass = key;
      }
      // The VAT amount can be edited only with split payment; otherwise the zero is drawn bold.
      if (v.split_pay)
        gl.add(x + 8, 46, ui::ref(v.kw_podat), "9 999 999 999.9999", "_kw_podat")
            .valid([&](ui::Get&) {
              if (v.kw_podat.sign() >= 0) return true;
              ui::KOM3("Kwota VAT musi byc` wie`ksza lub ro`wna zero !", 0, 0, 3);
              return false;
            });
      else
        ui::put_text(x + 8, 46, rt::TRANSFORM(rt::Value(v.kw_podat), "9 999 999 999.9999"), bold);
    }
    // The last step: the external document, the text and the remarks.
    gl.add(ext_row, 16, ui::ref(v.dok_zewn), "", "_dok_zewn")
        .when(has_kontr)
        .valid([&](ui::Get& g) {
          const bool ok = Spr_dok_zewn(false, bank ? x + 2 : x, v.delmota, v.dok_zewn);
          g.update_buffer();
          return ok;
        });
    // The external number and date are read only with a counterparty, and not for settlement kind
    // "4".
    const auto numbered = [&](ui::Get&) { return has_counterparty(v) && v.delmota != "4"; };
    gl.add(ext_row, 31, ui::ref(v.nr_zewn), "@S15", "_nr_zewn").when(numbered);
    gl.add(ext_row, 60, ui::ref(v.data_zewn), "@D", "_data_zewn")
        .when(numbered)
        .valid([&](ui::Get&) {
          // An empty list from K_spr_daty accepts the date; otherwise its lines are shown and the
          // field stays open.
          const std::vector<std::string> m = K_spr_daty(v.data_ksg, v.data_zewn, desk_text("typ"));
          if (m.empty()) return true;
          ui::KOM3(m, 0, 0, 5);
          return false;
        });
    gl.add(ext_row + 2, 11, ui::ref(v.tresc), "", "_tresc").on_enter([&](ui::Get&) {
      enter_text_field(v, dodaj, text_width);
    });
    gl.add(ext_row + 4, 11, ui::ref(v.uwagi), "", "_uwagi");
    pass_on();
    rt::Decimal kw_copy = kw_pod_r;
    // For a bank, the hot keys of the last read leave kw_pod_r unchanged.
    key = bank ? Read_dane(x, v, szablon, kw_copy, tab_dok_zapl)
               : Read_dane(x, v, szablon, kw_pod_r, tab_dok_zapl);
    if (key == kPgUp) continue;
    if (key == kEsc) {
      // Keys still queued by pass_on are dropped; when p_query is above 1, the user may choose to
      // return to the form.
      term::CLEAR_KEYBOARD();
      if (rt::var_int("p_query") > 1 && ui::DECYZJA(false, "Czy kontynuowac` ?")) continue;
      break;
    }
    if (const auto fault = check_values(v)) {
      ui::KOM3(*fault, 0, 0, 3);
      continue;
    }
    // Without an external document, or for kind "4", the external date is cleared and the number
    // is set to fifty spaces.
    if (rt::TRIM(v.dok_zewn).empty() || v.delmota == "4") {
      v.data_zewn = rt::Date();
      v.nr_zewn = std::string(50, ' ');
    } else if (const auto data_dok = find_external(v)) {
      const std::vector<std::string> m = K_spr_daty(v.data_ksg, *data_dok, desk_text("typ"));
      if (!m.empty()) {
        ui::KOM3(m, 0, 0, 5);
        continue;
      }
      v.data_zewn = *data_dok;
    } else {
      std::string kontr_nazwa;
      // The counterparty name is shown only when KONTRAHE has a current row whose name is text.
      if (kontr != nullptr && !kontr->eof() && kontr->get("nazwa").is_char())
        kontr_nazwa = kontr->get("nazwa").text();
      ui::KOM3(external_missing_text(v.skrot, kontr_nazwa), 0, 0, 5);
    }
    // When p_query is above 1, saving needs confirmation, and No returns to the form.
    if (rt::var_int("p_query") > 1 && !ui::DECYZJA(true, "Czy zapisac` dane ?")) continue;
    SaveOutcome o = SaveOutcome::Refused;
    // A write the system refused (a full disk) is told, and the form stands again.
    if (!suite::written_or_told("Dokument nie zostal` zapisany.",
                                [&] { o = dodaj ? save_new(v, rec_popdane) : save_edit(v); }))
      continue;
    if (o == SaveOutcome::Saved) {
      saved = true;
      break;
    }
    const std::string m = save_outcome_text(o);
    if (!m.empty()) ui::KOM3(m, 0, 0, 3);
    // After a refused save the form stands again, except when the document or the desk is gone.
    if (o == SaveOutcome::Gone || o == SaveOutcome::DeskGone) break;
  }
  ui::default_getlist().clear();
  if (saved && dodaj) {
    // save_new leaves the new record's number in rec_popdane, and the print reads that record.
    obr.go_to(rec_popdane);
    suite::DRUK_DOK(waluta);
  }
  if (dodaj) {
    // At the end of the table, the pointer goes past the last row to be at the end again;
    // otherwise it returns to the kept record.
    if (kept_eof) {
      obr.go_bottom();
      obr.skip(1);
    } else {
      obr.go_to(kept_rec);
    }
  }
  // Rereads the current row, so that the type lookup below sees its values.
  obr.skip(0);
  if (db::WorkArea* dok = db::find_area("DOKUMENT")) {
    // DOKUMENT is positioned on the type of the current document.
    dok->set_order(data::kDokumentBySymbol);
    dok->seek(
        rt::Value(suite::cur_przeds() + suite::cur_zaklad() + suite::fit(obr.text("dokument"), 3)));
  }
  // KONTRAHE is put back only for a fixed counterparty, whose row the caller was on.
  if (kontr != nullptr && jest_kontrahent) {
    kontr->set_order(kontr_order);
    kontr->go_to(kontr_rec);
  }
  return saved;
}

}  // namespace cash
