// platform/suite/transfers/przelwez.cpp: ADD_PRZEL.
// Reads and writes PRZELWEZ (appends one row).
// Locks: PRZELWEZ's key lock from taking the reference until the row is appended.
// Rule: a reference is given to one row only; a caller never finds another row current.
#include "platform/suite/transfers/przelwez.h"

#include "data/tables.h"
#include "platform/db/lockguard.h"
#include "platform/rt/text.h"
#include "platform/rt/vars.h"
#include "platform/suite/entries/delmota.h"
#include "platform/suite/tables/area_use.h"
#include "platform/ui/messages.h"

namespace suite {

namespace {

void no_current_row(db::WorkArea& a) {
  a.go_bottom();
  if (!a.eof()) a.skip(1);
}

}  // namespace

bool ADD_PRZEL(const PrzelArgs& x) {
  AreaUse przel("PRZELWEZ");
  if (!przel.ok()) {
    ui::KOM3_after_unit("Brak mox`liwos`ci dolox`enia rekordu do bazy przelwez");
    return false;
  }
  przel.keep_row();
  db::WorkArea& a = przel.area();
  bool appended = false;
  {
    // The reference is taken under the key lock alone: registered transfers held elsewhere
    // never stop a new one.
    db::KeyLock lock(a);
    if (lock.held()) {
      const std::string odn = SZUKAJ_ODN("PRZELWEZ", data::kPrzelwezByLink, "ODNOSNIK");
      if (!odn.empty()) {
        rt::Array rec(a.fields().size());
        auto set = [&](const char* f, rt::Value v) {
          const int i = a.field_index(f);
          if (i >= 0) rec[static_cast<size_t>(i)] = std::move(v);
        };
        const rt::Value* op = rt::find_var("qeloperator");
        set("przeds", rt::Value(rt::var_text("p_przds")));
        set("zaklad", rt::Value(rt::var_text("p_zkld")));
        set("kontrahent", rt::Value(x.kontrahent));
        set("co", rt::Value(x.co));
        set("oper_kier", rt::Value(x.oper_kier));
        set("data", rt::Value(x.data));
        set("wartosc", rt::Value(x.wartosc.round(2)));
        set("waluta", rt::Value(x.waluta));
        set("tytulem", rt::Value(x.tytulem));
        set("opis", rt::Value(rt::Memo{x.opis}));
        set("operator", rt::Value(op && op->is_char() ? op->text() : std::string()));
        set("odnosnik", rt::Value(odn));
        set("split_pay", rt::Value(x.split_pay));
        set("kw_podatku", rt::Value(x.kw_podatku.round(2)));
        appended = a.append_record(rec);
        if (appended) a.unlock_record(a.recno());
      }
    }
  }
  if (!appended) {
    no_current_row(a);
    ui::KOM3_after_unit("Brak mox`liwos`ci dolox`enia rekordu do bazy przelwez");
  }
  return appended;
}

}  // namespace suite
