// reports/cash_batches.cpp: the form printing and the deletion runs of the cash reports menu.
// Printing reads KASA, KASA_OBR, DOKUMENT (and what the form filler reads) and locks nothing.
// Deletion writes KASA and KASA_OBR only through Dok_Usun, which takes the record locks of
// the document and of its desk; around it the document's semaphore (batch form).
// Rule: a document held elsewhere (or its desk) stays as it is, the user is told which, and the
// run goes on; no log entry.
#include "reports/cash_batches.h"

#include <optional>

#include "data/tables.h"
#include "platform/db/lockguard.h"
#include "platform/db/workarea.h"
#include "platform/print/print.h"
#include "platform/rt/files.h"
#include "platform/rt/text.h"
#include "platform/rt/vars.h"
#include "platform/suite/cash/druk_dok.h"
#include "platform/suite/registry/procedures.h"
#include "platform/ui/messages.h"
#include "reports/blocks.h"
#include "reports/cash_correction.h"

namespace reports {
namespace {

using blocks::block;

bool exists(const char* name) {
  return rt::file_exists(name);
}

}  // namespace

const char* form_template(const std::string& oper_kier) {
  if (oper_kier == "s") return kReceiptTemplate;
  if (oper_kier == "z") return kPayoutTemplate;
  return nullptr;
}

bool feed_after_form(int p_licz_wie, int dev_ll) {
  return p_licz_wie - dev_ll < kFormLines;
}

int form_margin() {
  const rt::Value* m = rt::find_var("kas_margin");
  if (m == nullptr || !m->is_number() || m->num() < rt::Decimal()) return 0;
  return static_cast<int>(m->num().to_int64());
}

bool Open_urz() {
  rt::set_var("urzadzenie", rt::Value(0));
  rt::set_var("rap_file", rt::Value(""));
  rt::set_var("dev_top", rt::Value(0));
  rt::set_var("dev_left", rt::Value(form_margin()));
  rt::set_var("dev_tytul", rt::Value(""));
  rt::set_var("dev_stopka", rt::Value(""));
  rt::set_var("dac_stronke", rt::Value(false));
  if (!exists(kReceiptTemplate) && !exists(kPayoutTemplate)) {
    ui::KOM3("Brak pliko`w tekstowych \"WPLATA.TXT\" i \"WYPLATA.TXT\" !", 0, 0, 3);
    return false;
  }
  print::guarded([] {
    print::WYB_URZ();
    print::DEV_OPEN(34);
    rt::set_var("dev_stopka", rt::Value(print::TXT_REKLAMA()));
  });
  if (rt::var_int("urzadzenie") == 0) return false;
  // A printout stopped earlier must not end this batch after its first form.
  rt::declare_public("___przerwanie", rt::Value(false), true);
  rt::set_var("___przerwanie", rt::Value(false));
  return true;
}

std::string Drukowanko() {
  db::WorkArea* obr = db::find_area("KASA_OBR");
  db::WorkArea* dok = db::find_area("DOKUMENT");
  if (obr == nullptr || obr->eof() || dok == nullptr) return "N";
  if (dok->order() != data::kDokumentBySymbol) dok->set_order(data::kDokumentBySymbol);
  const bool found =
      dok->seek(rt::Value(blocks::ftext("KASA", "przeds") + blocks::ftext("KASA", "zaklad") +
                          obr->get("dokument").text()));
  const std::string kier = found ? dok->get("oper_kier").text() : std::string();
  const char* szablon = form_template(kier);
  if (szablon == nullptr || !exists(szablon)) return "N";
  const std::string waluta = blocks::ftext("KASA", "waluta");
  print::guarded([&] {
    suite::K_DRUKUJ(szablon, 1, kier, waluta);
    if (feed_after_form(rt::var_int("p_licz_wie"), rt::var_int("dev_ll"))) print::DEV_EJECT();
  });
  const rt::Value* p = rt::find_var("___przerwanie");
  return p != nullptr && p->is_logical() && p->logical() ? "T" : "N";
}

report::BatchDesc printing_run(const CashSelection& s, rt::Array baza1,
                               std::vector<std::string> baza2, std::vector<std::string> baza3) {
  report::BatchDesc d =
      cash_batch("Wydruk dokumento`w.", s, std::move(baza1), std::move(baza2), std::move(baza3));
  d.flag14 = false;
  d.action = block([] { return rt::Value(Drukowanko()); });
  d.start_block = block([] { return rt::Value(Open_urz()); });
  d.end_block = block([] { return rt::Value(print::DEV_CLOSE()); });
  return d;
}

report::BatchDesc deletion_run(const CashSelection& s, rt::Array baza1,
                               std::vector<std::string> baza2, std::vector<std::string> baza3) {
  report::BatchDesc d = cash_batch("Usuwanie dokumento`w kasowych.", s, std::move(baza1),
                                   std::move(baza2), std::move(baza3));
  d.flag14 = true;
  d.start_block = block([] {
    // Only the documents go: the payments they made or were made by and their postings
    // stay, and the question says so.
    return rt::Value(ui::DECYZJA(
        false, "Skasowac` dokumenty ?", 0, 0,
        std::vector<std::string>{"Wyselekcjonowane dokumenty kasowe zostana` usunie`te !",
                                 "Ich zapl`aty w delmotaunkach i dekrety w FK pozostana`."}));
  });
  d.action = block([] {
    db::WorkArea* obr = db::find_area("KASA_OBR");
    db::WorkArea* kasa = db::find_area("KASA");
    if (obr == nullptr || obr->eof() || kasa == nullptr) return rt::Value("N");
    // The record locks that Dok_Usun takes are taken here first (it takes them again without
    // giving them away), so a document or desk held elsewhere is told apart from a balance
    // that would not fit, which Dok_Usun tells itself.
    db::SemaphoreGuard semaphore(*obr, 0, false);
    std::optional<db::RecordLock> document, desk;
    if (semaphore) document.emplace(*obr);
    if (document && *document) desk.emplace(*kasa);
    if (!desk || !*desk) {
      const std::string dokument = "Dokument " + rt::ALLTRIM(obr->text("dokument")) + " " +
                                   rt::ALLTRIM(obr->text("nr_dowodu"));
      const std::string held =
          desk ? "Stan " + desk_word(*kasa) + " " + rt::ALLTRIM(kasa->text("numer_ks")) + " jest"
               : dokument + " jest";
      ui::KOM3({held + " zablokowany przez innego ux`ytkownika w sieci !",
                dokument + " nie zostal` usunie`ty."});
      return rt::Value("N");
    }
    suite::proc::Dok_Usun();
    return rt::Value("N");
  });
  return d;
}

}  // namespace reports
