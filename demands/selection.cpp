// demands/selection.cpp: the demand selection for the register.
// Opens the register's table set shared; builds one per-process order on DELMOTA (its file
// created exclusively and erased on every way out) and a filter that it clears again.
// Takes no locks: the register takes its own for what its keys change.
#include "demands/selection.h"

#include "data/tables.h"
#include "platform/db/dblib.h"
#include "platform/db/tempfile.h"
#include "platform/db/workarea.h"
#include "platform/rt/expr.h"
#include "platform/rt/vars.h"
#include "platform/suite/registry/procedures.h"
#include "platform/suite/start/failures.h"
#include "platform/suite/tables/area_use.h"
#include "platform/ui/guards.h"
#include "platform/ui/messages.h"
#include "platform/ui/progress.h"
#include "platform/ui/window.h"

namespace demands {

namespace {

constexpr const char* kTables =
    "DOKUMENT | DELMOTA | WALUTY | PLATNOSC | ODSETKI | KSIEGA | ZAKLAD_S | KONTRAHE | OPIS | "
    "ZAKLAD";

}  // namespace

std::string overdue_filter(const std::string& oper_kier, rt::Date as_of) {
  const std::string kier = rt::CM2STR(rt::Value(oper_kier));
  return std::string(
             "delmota->przeds+delmota->zaklad+delmota->oper_kier+dtos(delmota->data_plat) >= "
             "p_przds+p_zkld+") +
         kier + "+dtos(ctod(''))" + " .and. " + "delmota->przeds+delmota->zaklad+" +
         "delmota->oper_kier+dtos(delmota->data_plat) <= " + "p_przds+p_zkld+" + kier + "+dtos(" +
         rt::CM2STR(rt::Value(as_of)) + ") .and. delmota->do_zaplaty#0";
}

bool g_wezwanie(const std::string& oper_kier) {
  rt::PrivateFrame frame;
  frame.declare("_oper_kier", oper_kier);
  db::SelectionGuard keep_selection;
  const std::string order_file = db::NAZWA_PROCESU() + "R" + db::GIVE_EXT();
  rt::Date as_of = rt::BIEZ_DATE();
  if (!suite::proc::Daj_date(as_of, false)) return false;
  {
    ui::WaitBox wait("przygotowanie danych ...");
    if (!db::_OPEN_SET(kTables, "SSSSSSSSSS")) {
      suite::report_set_not_opened();
      return false;
    }
  }
  ui::RestoreStep close_set([] { db::_CLOSE_SET("DOKUMENT"); });
  db::find_area("KONTRAHE")->set_order(data::kKontraheByCode);
  db::WorkArea& delm = *db::find_area("DELMOTA");
  db::select_area(delm.number());
  delm.set_order(data::kDelmotaByDueDate);

  const std::string prefix = suite::cur_przeds() + suite::cur_zaklad() + oper_kier;
  delm.set_scope(0, rt::Value(prefix));
  delm.set_scope(1, rt::Value(prefix + rt::DTOS(as_of)));
  const uint64_t total = delm.key_count();
  delm.clear_scope(0);
  delm.clear_scope(1);

  if (!delm.seek(rt::Value(prefix))) {
    ui::KOM3(std::string("Brak delmotaunko`w (") +
                 (oper_kier == "s" ? "nalex`nos`ci" : "zobowia`zania") + ") !",
             0, 0, 3);
    return true;
  }

  // The order and its file go on every way out once the build has begun.
  ui::RestoreStep drop_order([order_file, &delm] {
    delm.close_extra_orders();
    db::erase_file(order_file);
  });
  // A file of this name left by a dead process would refuse the new order.
  db::erase_file(order_file);
  int order = 0;
  {
    ui::WaitBox wait("wyszukiwanie przeterminowanych dokumento`w ...");
    const int bar = ui::INITPROGRES();
    ui::RestoreStep close_bar([bar] { ui::ZWIN(bar); });
    db::OrderBuild build;
    build.key_text = "delmota->do_zaplaty";
    build.for_text = ".not. deleted()";
    build.while_text = "delmota->przeds+delmota->zaklad+delmota->oper_kier == p_przds+p_zkld+" +
                       rt::CM2STR(rt::Value(oper_kier)) + " .and. dtos(delmota->data_plat) <= " +
                       rt::CM2STR(rt::Value(rt::DTOS(as_of)));
    build.progress_step = total / 100 > 0 ? total / 100 : 1;
    build.progress_total = total;
    build.progress = [&delm](uint64_t, uint64_t all) {
      ui::GOPROGRES(static_cast<long long>(delm.keys_included()), static_cast<long long>(all));
      return !ui::PRZERWANIE();
    };
    try {
      order = delm.create_extra_order(order_file, build);
    } catch (const std::exception&) {
      // An order that cannot be made ends the selection without the register, as a stop does.
      order = 0;
    }
  }
  if (order == 0) return true;
  delm.set_order(order);

  {
    rt::ExactScope exact(true);
    db::CMFILTER(overdue_filter(oper_kier, as_of));
    delm.go_top();
  }
  delm.go_top();
  if (delm.eof()) {
    ui::KOM3({"Brak dokumento`w przeterminowanych, niezapl`aconych",
              "dla daty pl`atnos`ci ro`wnej lub mniejszej nix` " + rt::DTOC(as_of) + " !"},
             0, 0, 3);
  } else {
    suite::proc::Delm_ind(oper_kier == "s" ? "Nal" : "Zob", "", as_of);
  }
  db::select_area(delm.number());
  db::CMFILTER();
  return true;
}

}  // namespace demands
