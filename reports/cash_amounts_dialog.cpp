// reports/cash_amounts_dialog.cpp: Daj_kwoty, the dialog of the last report's state, the
// waits of the walks, the totals box, and the dialog and column menu of the printed report.
#include <optional>
#include <stdexcept>
#include <string>

#include "platform/db/workarea.h"
#include "platform/rt/text.h"
#include "platform/rt/vars.h"
#include "platform/term/keys.h"
#include "platform/ui/colours.h"
#include "platform/ui/get.h"
#include "platform/ui/guards.h"
#include "platform/ui/menu.h"
#include "platform/ui/messages.h"
#include "platform/ui/progress.h"
#include "platform/ui/statline.h"
#include "platform/ui/window.h"
#include "reports/cash_amounts.h"
#include "reports/cash_box.h"
#include "reports/cash_correction.h"
#include "reports/cash_report.h"
#include "reports/cash_report_lines.h"

namespace reports {
namespace {

db::WorkArea& area(const char* alias) {
  db::WorkArea* a = db::find_area(alias);
  if (a == nullptr) throw std::logic_error(std::string(alias) + " is not open");
  return *a;
}

CashWalkIo screen_walk() {
  return {[] { return ui::PRZERWANIE(); },
          [](long long done, long long total) { ui::GOPROGRES(done, total); }};
}

// The printed report's two further fields: the first position number and the report number.
struct ReportFields {
  rt::Decimal nr_poz;
  std::string nr_raportu;
};

// The state of the last report; F2 counts it from the documents before the period, and acts
// only while the cursor is on that field. With `more` the dialog of the printed report also
// asks the first position and the report number. False when the dialog was left with Esc.
bool ask_last_state(db::WorkArea& kasa, db::WorkArea& obr, rt::Date okres_od,
                    const std::string& kontrahent, rt::Decimal& kwota_pocz,
                    ReportFields* more = nullptr) {
  ui::ColourGuard colours(ui::kSetDialog);
  ui::K_NORM();
  ui::Window window(ui::kStyleTitled, 12, 15, more ? 17 : 15, 66, "Wprowadz` dane", ui::kSetDialog);
  for (;;) {
    const int col = 18 + static_cast<int>(rt::_P("Stan ostatniego raportu:").size()) + 1;
    ui::say(14, 18, "Stan ostatniego raportu:");
    ui::GetList form;
    ui::Get& g = form.add(14, col, ui::ref(kwota_pocz), "999 999 999 999.99", "KWOTA_POCZ");
    if (more) {
      ui::say(15, 18, "Pocza`tkowa lp wydruku  :");
      form.add(15, col, ui::ref(more->nr_poz), "99999", "NR_POZ");
      ui::say(16, 18, "Nr raportu             :");
      form.add(16, col, ui::ref(more->nr_raportu), "", "NR_RAPORTU");
    }
    g.hot_key(term::K_F2, [&] {
      std::optional<rt::Decimal> before;
      {
        ui::WaitBox wait("obliczanie poprzedniego stanu ...");
        ui::WaitBox progress(ui::INITPROGRES(), [](int h) { ui::ZWIN(h); });
        ui::StatLineGuard help("Esc-Przerwanie");
        before = Stan_poprzedni(kasa, obr, kontrahent, okres_od, screen_walk());
      }
      // A walk stopped with Esc gives no figure: the field keeps what it held.
      if (!before) return;
      kwota_pocz = *before + kasa.get("otwarcie").num();
      if (ui::Get* a = ui::GETACTIVE()) a->update_buffer();
    });
    {
      ui::StatLineGuard help("F2-Stan poprzedni,Enter/Ctrl_W-Potwierdzenie,Esc-Rezygnacja");
      ui::MYREAD(form, {term::K_F2});
    }
    if (term::LASTKEY() != term::K_ESC) return true;
    if (rt::var_int("p_query") <= 1 || !ui::DECYZJA(false, "Czy kontynuowac` ?")) return false;
  }
}

// The column option of the printed report: eleven items with all counterparties, three with
// one; "0" when the menu is left with Esc.
char ask_column_code(bool all) {
  ui::MenuArgs m;
  if (all)
    m.items = {"  1 - Uwagi ",
               "  2 - Dok. zewn. ",
               "  3 - Nazwe` kontr. ",
               "  4 - Uwagi + Nazwe` kontr. ",
               "  5 - Uwagi + Dok. zewn. ",
               "  6 - Dok. zewn. + Nazwe` kontr. ",
               "  7 - Uwagi + Dok. zewn. + Nazwe` kontr. ",
               "  8 - Konto",
               "  9 - Konto + Uwagi",
               " 10 - Konto + Uwagi + Nazwe` kontr.",
               " 11 - Konto + Nazwe` kontr."};
  else
    m.items = {" 1 - Uwagi ", " 2 - Dok. zewn. ", " 3 - Uwagi + Dok. zewn. "};
  m.row = 12;
  m.title = "Na raporcie drukowac`:";
  m.help = "Enter-Wybo`r,Esc-Rezygnacja";
  return report_column_code(ui::MENU(m));
}

// The printed report (_stan false): its dialog, the column option and the printout.
bool report_path(db::WorkArea& kasa, db::WorkArea& obr, rt::Date okres_od, rt::Date okres_do,
                 const std::string& kontrahent) {
  CashReportRequest r;
  r.od = okres_od;
  r.do_ = okres_do;
  r.kontrahent = kontrahent;
  ReportFields more{rt::Decimal(1), r.nr_raportu};
  if (!ask_last_state(kasa, obr, okres_od, kontrahent, r.kwota_pocz, &more)) return false;
  r.nr_poz = static_cast<int>(more.nr_poz.to_int64());
  r.nr_raportu = rt::PADR(more.nr_raportu, 15);
  r.code = ask_column_code(rt::TRIM(kontrahent).empty());
  if (print_cash_report(kasa, obr, r) == CashReportOutcome::NoData)
    ui::KOM3("Brak danych dla zadanych warunko`w !", 0, 0, 3);
  return true;
}

}  // namespace

bool Daj_kwoty(bool _stan, rt::Date okres_od, rt::Date okres_do, const std::string& _kontrahent,
               const std::string& _skrot, bool korekta) {
  db::SelectionGuard selection;
  db::WorkArea& kasa = area("KASA");
  db::WorkArea& obr = area("KASA_OBR");
  db::select_area("KASA_OBR");
  if (!_stan) return report_path(kasa, obr, okres_od, okres_do, _kontrahent);

  if (korekta) {
    CorrectionIo io;
    io.ask = [](const std::string& q, const std::vector<std::string>& lines) {
      return ui::DECYZJA(false, q, 0, 0, ui::Lines(lines));
    };
    io.message = [](const std::string& t) { ui::KOM3(t, 0, 0, 3); };
    io.held = [](const std::vector<std::string>& lines) { ui::KOM3(ui::Lines(lines)); };
    io.walk = screen_walk();
    // The waits close before the question; the walk under the lock opens its own.
    struct Waits {
      ui::WaitBox wait{"przetwarzanie ..."};
      ui::StatLineGuard help{"Esc-Przerwanie"};
    };
    std::optional<Waits> waits;
    std::optional<ui::WaitBox> progress;
    auto open = [&] {
      waits.emplace();
      progress.emplace(ui::INITPROGRES(), [](int h) { ui::ZWIN(h); });
    };
    auto close = [&] {
      progress.reset();
      waits.reset();
    };
    open();
    io.ask = [&, ask = io.ask](const std::string& q, const std::vector<std::string>& lines) {
      close();
      const bool yes = ask(q, lines);
      if (yes) open();
      return yes;
    };
    io.held = [&, held = io.held](const std::vector<std::string>& lines) {
      close();
      held(lines);
    };
    correct_cash_state(kasa, obr, io);
    return true;
  }

  rt::Decimal kwota_pocz;
  if (!ask_last_state(kasa, obr, okres_od, _kontrahent, kwota_pocz)) return false;
  Turnover t;
  {
    ui::WaitBox wait("przetwarzanie ...");
    ui::StatLineGuard help("Esc-Przerwanie");
    ui::WaitBox progress(ui::INITPROGRES(), [](int h) { ui::ZWIN(h); });
    t = cash_turnover(kasa, obr, okres_od, okres_do, _kontrahent, screen_walk());
  }
  TotalsBox b;
  b.kasa = kasa.get("typ").text() == "k";
  b.nazwa_p = rt::var_text("p_nazwa_p");
  b.nazwa_z = rt::var_text("p_nazwa_z");
  b.skrot = kasa.get("skrot").text();
  b.nazwa = kasa.get("nazwa").text();
  b.kontr_skrot = rt::TRIM(_kontrahent).empty() ? std::string() : _skrot;
  b.od = okres_od;
  b.do_ = t.okres_do;
  b.otwarcie = kasa.get("otwarcie").num();
  b.kwota_pocz = kwota_pocz;
  b.t = t;
  print_totals_box(b, CashFrame::of(rt::var_true("p_graf")));
  return true;
}

}  // namespace reports
