// app/frame.cpp: start-up in its fixed order, the enterprise switch and the counterparty list.
// Reads p_przds and p_zkld; the counterparty list opens its ten tables shared for the length
// of the browser. Rule: no step of start-up tests the result of the one before; the settings
// in memory always belong to the current enterprise and branch.
#include "app/frame.h"

#include <vector>

#include "app/library.h"
#include "platform/db/workarea.h"
#include "platform/rt/expr.h"
#include "platform/rt/vars.h"
#include "platform/suite/counterparties/kontrah.h"
#include "platform/suite/registry/procedures.h"
#include "platform/suite/start/uprawn.h"
#include "platform/ui/guards.h"
#include "platform/ui/messages.h"

namespace app {

void AppSys() {
  Library& lib = library();
  rt::declare_public("TlvEkran");
  lib.TFontEkran_New();
  rt::set_var("TlvEkran", rt::Value(rt::Array{rt::Value("TFontEkran"), rt::Value(kWindowTitle)}));
  lib.OknoStart(kWindowTitle);
}

rt::Value Main(const rt::Value& pathini) {
  Library& lib = library();
  {
    // A change a crashed process left half made is put back by whichever step first opens a
    // table of its directory, often before the enterprise's settings are read: all are told
    // once the start is done.
    suite::StartRollbacks rollbacks;
    // A text argument is used as it stands, an empty one included.
    std::string dir = pathini.is_char() ? pathini.text() : std::string(kDefaultInstallDir);
    lib._KAT_INI(dir);
    lib.RysOknoZPliku();
    lib.K_ZMIEN_PALETE();
    lib.E_POLZNAK(true);
    lib.STATION_NR();
    lib.WELTA(kVersion);
    lib.INI_DELMOTA(rt::var_text("p_przds"), rt::var_text("p_zkld"));
    lib.INI_KASA(rt::var_text("p_przds"), rt::var_text("p_zkld"));
    lib.INI_ORGPRZEL();
    rollbacks.tell();
  }
  lib.FEKRAN(kProgramId,
             rt::Value::block([](std::span<rt::Value>) { return library().FORMATKA(); }));
  lib.MFKONIEC("ok");
  return rt::Value();
}

rt::Value _wyb_zakl() {
  Library& lib = library();
  db::SelectionGuard area;
  // The chooser opens the new enterprise's tables before its settings are read: what either
  // puts back after a crash is told once the switch is done.
  suite::StartRollbacks rollbacks;
  const std::string p = rt::var_text("p_przds"), z = rt::var_text("p_zkld");
  lib.WYB_ZAKL();
  const std::string np = rt::var_text("p_przds"), nz = rt::var_text("p_zkld");
  if (np != p || nz != z) {
    lib.INI_DELMOTA(np, nz);
    lib.INI_KASA(np, nz);
  }
  rollbacks.tell();
  return rt::Value();
}

rt::Value Ktr_delmota(const rt::Value& jaki_kontr) {
  Library& lib = library();
  db::SelectionGuard area;
  ui::WaitBox box(lib.KOM4("przygotowanie danych ..."), [&lib](int h) { lib.ZWIN(h); });
  if (!lib._OPEN_SET(kKtrSet, kKtrModes)) {
    box.close();
    lib.report_set_not_opened();
    return rt::Value();
  }
  box.close();
  lib.F1_KONTRAH();
  std::vector<rt::Value> args(20);
  args[0] = false;
  args[1] = jaki_kontr;
  args[2] = "";
  args[3] = "";
  args[4] = true;
  args[11] = 1;
  args[19] = true;
  lib.F_KONTRAH(args);
  lib._CLOSE_SET("DOKUMENT");
  return rt::Value();
}

namespace {

// The register's table set for the length of one operation, closed however it ends.
class RegisterTables {
 public:
  RegisterTables() {
    Library& lib = library();
    const int box = lib.KOM4("przygotowanie danych ...");
    open_ = lib._OPEN_SET(suite::proc::kRegisterTables, suite::proc::kRegisterModes);
    lib.ZWIN(box);
  }
  ~RegisterTables() {
    if (open_) library()._CLOSE_SET("DOKUMENT");
  }
  RegisterTables(const RegisterTables&) = delete;
  RegisterTables& operator=(const RegisterTables&) = delete;
  bool open() const { return open_; }

 private:
  bool open_ = false;
};

}  // namespace

void for_chosen_counterparty(const std::function<void(const std::string&)>& run) {
  db::SelectionGuard area;
  RegisterTables tables;
  if (!tables.open()) {
    library().report_set_not_opened();
    return;
  }
  suite::KontrahArgs args;
  std::string skrot, nr;
  if (!suite::F1_KONTRAH() || !suite::F_KONTRAH(args, skrot, nr)) return;
  // The counterparty's row selected: the menu puts it back before each of its functions.
  if (db::WorkArea* k = db::find_area("KONTRAHE")) db::select_area(k->number());
  run(nr);
}

void register_frame_procedures() {
  rt::register_procedure("_wyb_zakl", [](std::span<rt::Value>) { return _wyb_zakl(); });
  rt::register_procedure("Ktr_delmota", [](std::span<rt::Value> a) {
    return Ktr_delmota(a.empty() ? rt::Value() : a[0]);
  });
}

}  // namespace app
