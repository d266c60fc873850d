// demands/printrun.cpp: the demands of one run, printed and registered.
// Reads the work table `tymczas` (its own order); writes PRZELWEZ only through ADD_PRZEL.
#include "demands/printrun.h"

#include "demands/memo.h"
#include "demands/worktable.h"
#include "platform/db/keep_place.h"
#include "platform/db/workarea.h"
#include "platform/rt/text.h"
#include "platform/rt/vars.h"
#include "platform/suite/registry/procedures.h"
#include "platform/ui/messages.h"
#include "platform/ui/progress.h"

namespace demands {

int okresl_ile(bool lacz) {
  db::WorkArea* t = db::find_area(kWorkAlias);
  if (!t) return 0;
  if (!lacz) return static_cast<int>(t->key_count());
  db::KeepPlace keep(*t);
  int count = 0;
  std::string kto, waluta;
  for (t->go_top(); !t->eof(); t->skip()) {
    const std::string k = t->get("kontrahent").text(), w = t->get("waluta").text();
    if ((kto.empty() && waluta.empty()) || k != kto || w != waluta) {
      ++count;
      kto = k;
      waluta = w;
    }
  }
  return count;
}

int next_dokument(bool lacz, const std::string& kto, const std::string& waluta) {
  db::WorkArea* t = db::find_area(kWorkAlias);
  if (!t) return 0;
  if (!lacz) {
    t->skip(1);
    return 1;
  }
  int passed = 0;
  t->seek(rt::Value(kto + waluta));
  for (; !t->eof() && t->get("kontrahent").text() == kto && t->get("waluta").text() == waluta;
       ++passed)
    t->skip(1);
  return passed;
}

bool decide_registration() {
  switch (rt::var_int("dm_ewid_p")) {
    case 3:
      return true;
    case 2:
      return ui::DECYZJA(true, "Czy zaewidencjonowac` wezwania ?");
    default:
      return false;
  }
}

int print_run(DemandOutput& out, const std::string& kierunek, const RunChoice& choice,
              bool rejestruj, const FrameChars& zn) {
  db::WorkArea* t = db::find_area(kWorkAlias);
  if (!t) return 0;
  // The bar counts rows, so that its total is the order's key count and no walk counts the
  // demands before the run.
  const long long total = static_cast<long long>(t->key_count());
  long long passed = 0;
  bool told = false;
  int printed = 0;
  for (t->go_top(); !t->eof();) {
    ui::GOPROGRES(passed + 1, total);
    if (ui::PRZERWANIE()) break;
    const std::string kto = t->get("kontrahent").text(), waluta = t->get("waluta").text();
    const bool lacz = choice.lacz || choice.razem.count(kto + waluta) > 0;
    bool read = true;
    if (rt::TRIM(t->get("znacznik").text()).empty()) {
      read = druk_wezw(out, lacz, kto, choice.template_name, choice.data_pwzw, waluta, zn);
      ++printed;
    }
    // A demand that was never printed must not stand in the register as sent.
    if (rejestruj && read) {
      rt::Decimal wartosc;
      std::string tytulem, opis;
      ustal_dane(lacz, kto, waluta, choice.template_name, wartosc, tytulem, opis);
      const bool ok = suite::proc::ADD_PRZEL("2", kierunek, kto, choice.data_pwzw, wartosc, waluta,
                                             tytulem, opis, true);
      if (!ok && !told) {
        ui::KOM3("Nie udal`o sie` zaewidencjonowac` wezwania dla kontrahenta " + rt::ALLTRIM(kto),
                 0, 0, 3);
        told = true;
      }
    }
    passed += next_dokument(lacz, kto, waluta);
  }
  return printed;
}

}  // namespace demands
