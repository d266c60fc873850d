// transfers/g__przel.cpp: the entry of batch transfers.
// Opens DOKUMENT, DELMOTA, WALUTY, PLATNOSC, KSIEGA, ZAKLAD_S, KONTRAHE, OPIS, ZAKLAD, KASA,
// KASA_OBR and PRZELWEZ shared; makes the process's own work table (TYMCZAS) and candidate
// table (DELM_TMP), both erased on every way out.
#include "transfers/g__przel.h"

#include <functional>
#include <span>

#include "data/tables.h"
#include "platform/db/dblib.h"
#include "platform/db/workarea.h"
#include "platform/rt/text.h"
#include "platform/rt/vars.h"
#include "platform/suite/entries/delm_tmp.h"
#include "platform/suite/start/enterprise.h"
#include "platform/suite/start/failures.h"
#include "platform/suite/tables/area_use.h"
#include "platform/term/terminal.h"
#include "platform/ui/choosers.h"
#include "platform/ui/guards.h"
#include "platform/ui/messages.h"
#include "transfers/batch_run.h"
#include "transfers/candidates.h"
#include "transfers/collect.h"
#include "transfers/options.h"
#include "transfers/worktable.h"

namespace transfers {

namespace {

rt::Value block(std::function<rt::Value()> f) {
  return rt::Value::block([f = std::move(f)](std::span<rt::Value>) { return f(); });
}
rt::Value field_block(const char* field) {
  return block([field] { return db::find_area(suite::kDelmTmpAlias)->get(field); });
}

}  // namespace

BatchState batch_state(bool split_pay) {
  BatchState s;
  s.split_pay = split_pay;
  s.file_przel = rt::PADR(rt::var_text("dm_przel_n"), 13);
  s.form_przel = rt::var_int(split_pay ? "dm_przel_s" : "dm_przel_p", 1) - 1;
  s.data_przel = rt::BIEZ_DATE();
  return s;
}

report::BatchDesc batch_list(BatchState& s) {
  report::BatchDesc d;
  d.title = s.split_pay ? "Przelewy (split payment)" : "Przelewy";
  const rt::Value document = block([] {
    db::WorkArea* t = db::find_area(suite::kDelmTmpAlias);
    return rt::Value(t->get("dokument").text() + " " + t->get("nr_dowodu").text());
  });
  d.values = {document, field_block("skrot"), field_block("nazwa"), field_block("data_dok"),
              field_block("data_plat")};
  d.types = {"1C34", "1C10 ;DajKontr(1)", "1C70 ;DajKontr(2)", "1D8", "1D8"};
  d.titles = {"Dokument", "Skro`t", "Nazwa", "Data dokumentu", "Data pl`atnos`ci"};
  for (int n : {3, 1, 4, 5, 2}) d.order_blocks.push_back(block([n] { return rt::Value(n); }));
  d.order_names = {"Wg daty pl`atnos`ci", "Wg numeru dokumentu", "Wg skro`tu kontrahenta",
                   "Wg nazwy kontrahenta", "Wg daty dokumentu"};
  d.list_blocks = {d.values[0],           d.values[1],
                   d.values[2],           d.values[3],
                   d.values[4],           field_block("wartosc"),
                   field_block("waluta"), field_block("do_zaplaty")};
  d.list_titles = {"Dokument",         "Skro`t",    "Nazwa",  "Data dokumentu",
                   "Data pl`atnos`ci", "Wartos`c`", "Waluta", "Do zapl`aty"};
  if (s.split_pay) {
    d.list_blocks.push_back(field_block("kw_podatku"));
    d.list_blocks.push_back(field_block("kw_pod_doz"));
    d.list_titles.push_back("Kwota podatku");
    d.list_titles.push_back("Podat. do zapl.`");
  }
  d.key_block = block([] { return rt::Value(suite::cur_przeds() + suite::cur_zaklad() + "z"); });
  d.while_block = block([] { return rt::Value(true); });
  d.positioning = block([] { return rt::Value(true); });
  // The list goes on over every marked row whatever one answers, so that each document
  // that cannot be taken is reported; the run's outcome travels in ok_dok.
  d.action = block([&s] {
    tym_base(s);
    return rt::Value(true);
  });
  d.flag14 = true;
  d.start_block = block([&s] { return rt::Value(przyg_baze(s)); });
  d.end_block = block([&s] { return rt::Value(rob_przel(s)); });
  d.option_names = {"Opcje"};
  d.option_blocks = {block([&s] { return rt::Value(ustaw_opcje(s.split_pay)); })};
  // The option is named to no saving: each call starts again from its own value (combined,
  // or one per document in split-payment mode), whatever another call chose before.
  return d;
}

bool g__przel(bool split_pay) {
  db::SelectionGuard keep_selection;
  rt::PrivateFrame frame;
  frame.declare("extension", rt::Value(".PRL"));
  frame.declare("r_p_lacz", rt::Value(split_pay ? 2 : 1));
  BatchState s = batch_state(split_pay);
  const std::string dir = rt::ALLTRIM(rt::var_text("dm_przel_k"));
  if (!ui::JEST_KATALOG(dir)) {
    ui::KOM3({"Katalog pliko`w przelewo`w nie istnieje:", dir.empty() ? "(nie ustawiony)" : dir});
    return true;
  }
  if (!db::_OPEN_SET("DOKUMENT | DELMOTA | WALUTY | PLATNOSC | KSIEGA | ZAKLAD_S | KONTRAHE | "
                     "OPIS | ZAKLAD | KASA | KASA_OBR | PRZELWEZ",
                     "SSSSSSSSSSSS")) {
    suite::report_set_not_opened();
    return true;
  }
  ui::RestoreStep close_set([] { db::_CLOSE_SET("DOKUMENT"); });
  const std::string nazwa = db::NAZWA_PROCESU();
  if (!open_przel(nazwa)) return true;
  ui::RestoreStep drop_work([nazwa] { close_przel(nazwa); });
  if (!suite::seek_own_branch(*db::find_area("ZAKLAD"))) return true;
  // Whatever way the list ends, the entries a run still holds are given back.
  ui::RestoreStep give_back([&s] { s.release_entries(); });
  ui::RestoreStep drop_copy([] { _delm_tmp(false); });
  if (!_delm_tmp(true, split_pay)) return true;
  db::select_area(db::find_area(suite::kDelmTmpAlias)->number());
  term::CLEAR_KEYBOARD();
  report::GEN(batch_list(s));
  db::flush_all();
  return true;
}

}  // namespace transfers
