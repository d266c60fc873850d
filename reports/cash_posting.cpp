// reports/cash_posting.cpp: the bulk ledger posting of one desk's receipts or payouts.
// Reads KASA_OBR, DOKUMENT (positioned by the selection) and KASA; writes no table of its own:
// the ledger journal is DO_EFKI's and the log entry RAPORT's. Takes no lock.
// Rule: one DO_EFKI call per run, and a log entry only when the run reached it.
#include "reports/cash_posting.h"

#include "platform/db/workarea.h"
#include "platform/rt/numfmt.h"
#include "platform/rt/text.h"
#include "platform/rt/vars.h"
#include "platform/suite/dictionaries/waluty.h"
#include "platform/suite/registry/procedures.h"
#include "platform/suite/start/uprawn.h"
#include "platform/term/keys.h"
#include "platform/term/terminal.h"
#include "platform/ui/colours.h"
#include "platform/ui/get.h"
#include "platform/ui/messages.h"
#include "platform/ui/statline.h"
#include "platform/ui/window.h"
#include "reports/blocks.h"

namespace reports {
namespace {

using blocks::block;

// All six sums are zeroed by each run's start block, but this file adds only to the receipts pair
// or the payouts pair. The other pair therefore stays at zero for the whole run.
const char* const kSums[] = {"_wart_wpl", "_wart_wyp", "_wartosc",
                             "_vat_wart", "_vat_wpl",  "_vat_wyp"};

// Values that are not numbers are skipped, so the sum keeps its last value. For example, _wart_wpl
// 100.00 plus a kwota of 25.50 gives 125.50.
void add_to(const char* name, const rt::Value& v) {
  if (!v.is_number()) return;
  rt::set_var(name, rt::Value(rt::var_number(name) + v.num()));
}

// The last document's date, kept in the private of the menu.
rt::Date last_date() {
  // A missing last_data, or one that is not a date, gives an empty date.
  const rt::Value* v = rt::find_var("last_data");
  return v != nullptr && v->is_date() ? v->date() : rt::Date();
}

// Runs once, at the end of the run. If both sums are zero, it shows the message and returns before
// Data_zaksieg, DO_EFKI and the RAPORT entry. A run with no matching document therefore logs
// nothing.
void posting_end(bool receipts, const std::string& kontrahent) {
  if (rt::var_number("_wart_wpl").is_zero() && rt::var_number("_wart_wyp").is_zero()) {
    ui::KOM3(
        {std::string("Wyliczona wartos`c` ") + (receipts ? "wpl`at" : "wypl`at") + " wynosi zero .",
         "Przesyl` do FK nie jest mox`liwy !"},
        0, 0, 3);
    return;
  }
  // Data_zaksieg may change both the date and the sum, for example by converting a foreign desk's
  // sum. If it refuses, nothing is posted or logged.
  const char* sum_name = receipts ? "_wart_wpl" : "_wart_wyp";
  const rt::Value* d = rt::find_var("m_data_prz");
  rt::Date data = d != nullptr && d->is_date() ? d->date() : rt::Date();
  rt::Decimal wartosc = rt::var_number(sum_name);
  if (!Data_zaksieg(data, last_date(), wartosc, receipts ? "s" : "z")) return;
  // The accepted date and the possibly converted sum are written back because DO_EFKI reads these
  // privates by name.
  rt::set_var("m_data_prz", rt::Value(data));
  rt::set_var(sum_name, rt::Value(wartosc));
  // A blank counterparty means all counterparties. DO_EFKI then gets an empty counterparty, and
  // false in place of dm_na_delm.
  const bool all = rt::TRIM(kontrahent).empty();
  // A setting that does not exist is passed as an empty value instead of being read.
  auto setting = [](const char* n) { return rt::var_exists(n) ? rt::get_var(n) : rt::Value(); };
  const rt::Value done = suite::proc::call(
      "DO_EFKI",
      {rt::Value(""), rt::Value("r"), rt::Value(all ? std::string() : kontrahent), rt::Value(),
       rt::Value(), rt::Value(data), rt::Value(), rt::Value(), rt::Value(),
       all ? rt::Value(false) : setting("dm_na_delm"), setting("dm_fk"), setting("dm_dodfk"),
       rt::Value(rt::var_text("p_zkld")), rt::Value(), rt::Value(receipts ? "s" : "z")});
  // The log entry records whether DO_EFKI's result counted as true.
  suite::RAPORT(7500, suite::proc::truthy(done) ? "ok !" : "blad !");
}

}  // namespace

// For example, dm_fk 2 passes whatever dm_dodfk holds, while dm_fk 3 passes only when dm_dodfk is
// true.
bool posting_settings_ok(int dm_fk, bool dm_dodfk) {
  return dm_fk < 3 || dm_dodfk;
}

std::vector<std::string> posting_refused_lines(bool receipts) {
  return {std::string("Przesyl` \"") + (receipts ? "Wpl`at" : "Wypl`at") +
              "\" do FK nie jest mox`liwy z powodu",
          "bl`e`dnego ustawienia parametro`w przesyl`o`w do FK:",
          "1) Sposo`b zapisu do FK standardowego zestawu kont:",
          "2) Czy przesyl`ac` do FK na dodatkowy zestaw kont:  "};
}

// On equal dates the working date is returned. With working the 10th and last the 12th, the dialog
// proposes the 12th.
rt::Date proposed_posting_date(rt::Date working, rt::Date last) {
  return last > working ? last : working;
}

// A date equal to the last document's date is accepted.
bool posting_date_valid(rt::Date d, rt::Date last) {
  return !d.empty() && !(d < last);
}

namespace {

// Why the posting date is refused, told in the field.
void posting_date_refused(rt::Date d, rt::Date last) {
  if (d.empty())
    ui::KOM3("Data przesl`ania nie mox`e byc` pusta !", 0, 0, 3);
  else
    ui::KOM3({"Data przesl`ania nie mox`e byc` wczes`niejsza",
              "nix` data ostatniego dokumentu (" + rt::DTOC(last) + ") !"},
             0, 0, 3);
}

}  // namespace

report::BatchDesc posting_run(bool receipts, const std::string& kontrahent, const CashSelection& s,
                              rt::Array baza1, std::vector<std::string> baza2,
                              std::vector<std::string> baza3) {
  report::BatchDesc d =
      cash_batch(receipts ? "Zbiorczy przesyl` wpl`at do FK." : "Zbiorczy przesyl` wypl`at do FK.",
                 s, std::move(baza1), std::move(baza2), std::move(baza3));
  d.flag14 = false;
  // Every run starts from zero, whatever an earlier run of the menu left.
  d.start_block = block([] {
    // last_data starts empty so the first document's date replaces it. m_data_prz starts at the
    // current date as the dialog's proposal.
    rt::set_var("last_data", rt::Value(rt::Date()));
    rt::set_var("m_data_prz", rt::Value(rt::BIEZ_DATE()));
    for (const char* n : kSums) rt::set_var(n, rt::Value(rt::Decimal()));
    return rt::Value(0);
  });
  d.action = block([receipts] {
    const rt::Value data = blocks::field("KASA_OBR", "data_ksg");
    // The latest date is tracked over every document of the selection, before the direction test,
    // so payouts also raise it in a receipts run.
    if (data.is_date() && data.date() > last_date()) rt::set_var("last_data", data);
    db::WorkArea* dok = db::find_area("DOKUMENT");
    // A document whose DOKUMENT area is missing or at its end gets an empty direction and adds to
    // neither sum.
    const std::string kier = dok != nullptr && !dok->eof() ? dok->get("oper_kier").text() : "";
    if (kier != (receipts ? "s" : "z")) return rt::Value("N");
    add_to(receipts ? "_wart_wpl" : "_wart_wyp", blocks::field("KASA_OBR", "kwota"));
    add_to(receipts ? "_vat_wpl" : "_vat_wyp", blocks::field("KASA_OBR", "kwota_vat"));
    return rt::Value("N");
  });
  d.end_block = block([receipts, kontrahent] {
    posting_end(receipts, kontrahent);
    return rt::Value();
  });
  return d;
}

bool Data_zaksieg(rt::Date& m_data_prz, rt::Date last_data, rt::Decimal& wartosc,
                  const std::string& _oper_kier) {
  {
    // The inner block ends before the currency question, so the colours and the window are put
    // back first.
    ui::ColourGuard colours(ui::kSetDialog);
    ui::K_NORM();
    m_data_prz = proposed_posting_date(m_data_prz, last_data);
    ui::Window window(ui::kStyleTitled, 6, 25, 12, 55, "Wprowadz`", ui::kSetDialog);
    const term::Attr bold = ui::set_attr(ui::kSetDialog, ui::kBold);
    const term::Attr normal = ui::set_attr(ui::kSetDialog, ui::kNormal);
    ui::put_text(8, 27, rt::_P("Wart.: "), normal);
    ui::put_text(8, 34, rt::E_TRANSFOR(rt::Value(wartosc), "999 999 999 999.99"), bold);
    ui::put_text(10, 27, rt::_P("Data ost. dok. : "), normal);
    ui::put_text(10, 44, rt::DTOC(last_data), bold);
    const std::string label = rt::_P("Data przesl`ania:");
    // Any key but Esc leaves the loop with a date the valid test accepted. After Esc, a p_query of
    // 1 or below returns false at once. Otherwise, answering yes to the question shows the form
    // again.
    for (;;) {
      ui::put_text(11, 27, label, normal);
      ui::GetList form;
      // The field starts one column after the label.
      form.add(11, 27 + static_cast<int>(label.size()) + 1, ui::ref(m_data_prz), "@D")
          .valid([last_data](ui::Get& g) {
            const rt::Value v = g.var_get();
            if (v.is_date() && posting_date_valid(v.date(), last_data)) return true;
            posting_date_refused(v.is_date() ? v.date() : rt::Date(), last_data);
            return false;
          });
      {
        ui::StatLineGuard help("Enter/Ctrl_W-Potwierdzenie,Esc-Rezygnacja");
        ui::READMODAL(form);
      }
      if (term::LASTKEY() != term::K_ESC) break;
      if (rt::var_int("p_query") <= 1 || !ui::DECYZJA(false, "Czy kontynuowac` ?")) return false;
    }
  }
  db::WorkArea* kasa = db::find_area("KASA");
  const std::string waluta = kasa != nullptr ? kasa->get("waluta").text() : std::string();
  // The code is trimmed and uppercased, so " pln" also counts as PLN. If KASA is not open, the
  // currency is empty and the conversion question is asked.
  const std::string code = rt::UPPER(rt::ALLTRIM(waluta));
  if (code == "PLN" || code == "PLZ") return true;
  if (!ui::DECYZJA(true, "Czy przesl`ac` dane do FK ?", 0, 0,
                   ui::Lines({"Przesyl` z kasy walutowej o symbolu waluty: " + waluta + " .",
                              "Nasta`pi przeliczenie sumarycznej wartos`ci w walucie na PLN",
                              "wg kursu na dzien` przesl`ania: " + rt::DTOC(m_data_prz) + " !"})))
    return false;
  // The sum in the desk's currency is copied first, because wartosc, passed by reference, is the
  // variable that holds the converted sum once the call returns.
  const rt::Decimal w = wartosc;
  return suite::PRZELICZ_NA_ZL(w, waluta, m_data_prz, wartosc, _oper_kier, nullptr, "dochodowy",
                               rt::var_true("dm_waldzis"));
}

}  // namespace reports
