// demands/generation.cpp: the batch demands.
// Opens DELMOTA, WALUTY, PLATNOSC, KONTRAHE, ZAKLAD, PRZELWEZ and DOKUMENT shared; reads
// DELMOTA by record number and KONTRAHE; writes the process's own DELM_TMP and work table, and
// PRZELWEZ only through the run's registration.
#include "demands/generation.h"

#include "data/tables.h"
#include "demands/overdue.h"
#include "demands/printing.h"
#include "demands/worktable.h"
#include "platform/db/dblib.h"
#include "platform/db/keep_place.h"
#include "platform/db/lockguard.h"
#include "platform/db/workarea.h"
#include "platform/rt/vars.h"
#include "platform/suite/entries/korekty.h"
#include "platform/suite/start/enterprise.h"
#include "platform/suite/start/failures.h"
#include "platform/suite/tables/area_use.h"
#include "platform/term/terminal.h"
#include "platform/ui/guards.h"
#include "platform/ui/messages.h"

namespace demands {

namespace {

rt::Value block(std::function<rt::Value()> f) {
  return rt::Value::block([f = std::move(f)](std::span<rt::Value>) { return f(); });
}
rt::Value field_block(const char* field) {
  return block([field] { return db::find_area(kOverdueAlias)->get(field); });
}

}  // namespace

void tym_base(const std::string& kierunek, std::vector<std::string>* pominiete) {
  db::WorkArea* tmp = db::find_area(kOverdueAlias);
  db::WorkArea* delm = db::find_area("DELMOTA");
  db::WorkArea* kontr = db::find_area("KONTRAHE");
  if (!tmp || !delm || !kontr || tmp->eof()) return;
  db::SelectionGuard keep_selection;
  db::KeepPlace keep_d(*delm), keep_k(*kontr);
  const auto rec = static_cast<uint32_t>(tmp->get("REKORD").num().to_int64());
  auto pomin = [&] {
    if (pominiete) pominiete->push_back(left_out_name(*tmp));
  };
  delm->go_to(rec);
  if (delm->eof()) return pomin();
  // Read again under its lock: a deletion or payment another workstation is writing is seen
  // whole, and an entry deleted, paid or moved since the list was built is on no demand.
  db::RecordLock lock(*delm, rec);
  if (!lock || delm->deleted() || delm->get("przeds").text() != suite::cur_przeds() ||
      delm->get("zaklad").text() != suite::cur_zaklad() ||
      delm->get("oper_kier").text() != kierunek)
    return pomin();
  const rt::Decimal kwota = suite::kwota_z_korektami(*delm);
  if (!(kwota > rt::Decimal())) return pomin();
  kontr->set_order(data::kKontraheByCode);
  if (!kontr->seek(rt::Value(suite::cur_przeds() + delm->get("kontrahent").text()))) return;
  append_work_row(*delm, *kontr, &kwota);
}

report::BatchDesc demand_list(const std::string& kierunek, RunState& s) {
  report::BatchDesc d;
  d.title = "Wezwania do zapl`aty";
  d.values = {block([] {
                db::WorkArea* t = db::find_area(kOverdueAlias);
                return rt::Value(t->get("dokument").text() + " " + t->get("nr_dowodu").text());
              }),
              field_block("skrot"),
              field_block("nazwa"),
              field_block("data_dok"),
              field_block("data_plat"),
              field_block("wartosc"),
              field_block("do_zaplaty"),
              field_block("waluta")};
  d.types = {"1C34", "1C10 ;DajKontr(1)", "1C70 ;DajKontr(2)", "1D8", "1D8", "1N152", "1N152",
             "1C3"};
  d.titles = {"Dokument",         "Skro`t",    "Nazwa",       "Data dokumentu",
              "Data pl`atnos`ci", "Wartos`c`", "Do zapl`aty", "Waluta"};
  for (int n : {3, 1, 4, 5, 2}) d.order_blocks.push_back(block([n] { return rt::Value(n); }));
  d.order_names = {"Wg daty pl`atnos`ci", "Wg numeru dokumentu", "Wg skro`tu kontrahenta",
                   "Wg nazwy kontrahenta", "Wg daty dokumentu"};
  // The browse shows the currency before the amount to pay.
  d.list_blocks = {d.values[0], d.values[1], d.values[2], d.values[3],
                   d.values[4], d.values[5], d.values[7], d.values[6]};
  d.list_titles = {"Dokument",         "Skro`t",    "Nazwa",  "Data dokumentu",
                   "Data pl`atnos`ci", "Wartos`c`", "Waluta", "Do zapl`aty"};
  d.key_block =
      block([kierunek] { return rt::Value(suite::cur_przeds() + suite::cur_zaklad() + kierunek); });
  d.while_block = block([] { return rt::Value(true); });
  d.positioning = block([] { return rt::Value(true); });
  d.action = block([kierunek, &s] {
    tym_base(kierunek, &s.pominiete);
    return rt::Value(true);
  });
  d.flag14 = true;
  d.start_block = block([&s] {
    // Every run starts from an empty work table.
    if (db::WorkArea* w = db::find_area(kWorkAlias)) w->zap();
    s.pominiete.clear();
    const bool ok = przyg_baze(s);
    if (db::WorkArea* t = db::find_area(kOverdueAlias)) db::select_area(t->number());
    return rt::Value(ok);
  });
  d.end_block = block([kierunek, &s] {
    s.lacz = rt::var_true("r_w_lacz");
    tell_left_out(s.pominiete);
    rob_wezw(kierunek, true, s);
    return rt::Value(true);
  });
  d.option_names = {"Opcje"};
  d.option_blocks = {block([&s] {
    s.lacz = rt::var_true("r_w_lacz");
    ustaw_opcje(s);
    rt::set_var("r_w_lacz", s.lacz);
    return rt::Value(true);
  })};
  // The option is named to no saving: each call starts again from several documents on a
  // demand, whatever another call or workstation chose before.
  return d;
}

bool g__wezw(const std::string& kierunek) {
  db::SelectionGuard keep_selection;
  const std::string nazwa = db::NAZWA_PROCESU();
  rt::PrivateFrame frame;
  frame.declare("extension", ".WDZ");
  frame.declare("r_w_lacz", true);
  // DOKUMENT tells a correction, whose remainder comes off its invoice's line.
  if (!db::_OPEN_SET("DELMOTA | WALUTY | PLATNOSC | KONTRAHE | ZAKLAD | PRZELWEZ | DOKUMENT",
                     "SSSSSSS")) {
    suite::report_set_not_opened();
    return true;
  }
  ui::RestoreStep close_set([] { db::_CLOSE_SET("DELMOTA"); });
  RunState s;
  s.pliki = ustal_pliki();
  s.data_pwzw = rt::DATE() + 14;
  if (!open_wezw(nazwa)) return true;
  ui::RestoreStep drop_work([nazwa] { close_wezw(nazwa); });
  if (!suite::seek_own_branch(*db::find_area("ZAKLAD"))) return true;
  const std::optional<rt::Date> data_st = ustal_datest(rt::DATE());
  if (!data_st || data_st->empty()) return true;
  ui::RestoreStep drop_copy([] { delm_tmp_close(); });
  if (!delm_tmp_build(kierunek, *data_st)) return true;
  db::select_area(db::find_area(kOverdueAlias)->number());
  term::CLEAR_KEYBOARD();
  report::GEN(demand_list(kierunek, s));
  db::flush_all();
  return true;
}

}  // namespace demands
