// reports/cash_report.cpp: the walk of the printed cash report: the title block, a line per
// document with the page test and its carry-over lines, the closing block.
#include "reports/cash_report.h"

#include <algorithm>
#include <map>
#include <optional>

#include "data/tables.h"
#include "platform/db/keep_place.h"
#include "platform/print/print.h"
#include "platform/rt/text.h"
#include "platform/rt/vars.h"
#include "platform/suite/postings/fk.h"
#include "platform/suite/tables/area_use.h"
#include "platform/ui/guards.h"
#include "platform/ui/progress.h"
#include "platform/ui/window.h"
#include "reports/cash_amounts.h"
#include "reports/cash_report_lines.h"

namespace reports {
namespace {

std::string raw(const db::WorkArea& a, std::string_view field) {
  return a.get(field).text();
}

bool blank(std::string_view s) {
  return s.find_first_not_of(' ') == std::string_view::npos;
}

// The widths of the settings, brought back within their bounds (15 to 50, at least 27, 5
// and 5) when a setting was damaged: the closing block splits the text column at 10.
ReportWidths widths_of_settings() {
  ReportWidths w;
  w.n = std::clamp(rt::var_int("kas_szernr", 15), 15, 50);
  w.t = std::max(rt::var_int("kas_tresc", 27), 27);
  w.u = std::max(rt::var_int("kas_uwagi", 5), 5);
  w.k = std::max(rt::var_int("kas_kontra", 5), 5);
  return w;
}

// The short name and name of a counterparty (blank when it is missing or KONTRAHE is not
// open); KONTRAHE stays on order 1 at the row found.
struct Counterparty {
  std::string skrot, nazwa;
};
Counterparty seek_counterparty(db::WorkArea* kontrahe, const std::string& przeds,
                               std::string_view nr) {
  if (kontrahe == nullptr) return {};
  const std::string key = przeds + suite::fit(nr, suite::field_width(*kontrahe, "kontrahent"));
  if (!kontrahe->seek(rt::Value(key))) return {};
  return {raw(*kontrahe, "skrot"), raw(*kontrahe, "nazwa")};
}

long var_long(const char* name) {
  return rt::var_int(name, 0);
}

// One printout: the fixed parts of its lines and the running values of its walk.
class CashReport {
 public:
  CashReport(db::WorkArea& kasa, db::WorkArea& obr, db::WorkArea* kontrahe,
             const CashReportRequest& r)
      : kasa_(kasa),
        obr_(obr),
        kontrahe_(kontrahe),
        r_(r),
        all_(blank(r.kontrahent)),
        rozdz_(rt::var_true("kas_rozdz")),
        frame_(CashFrame::of(rt::var_true("p_graf"))),
        form_(ReportForm::of(rt::var_int("kas_raport", 1), frame_)),
        w_(widths_of_settings()),
        cols_(report_columns(r.code, all_, w_, form_)),
        bold_{rt::var_text("dev_b_on"), rt::var_text("dev_b_off")},
        separator_(report_rule(cols_, Rule::Separator, form_, frame_)),
        bottom_(report_rule(cols_, Rule::Bottom, form_, frame_)),
        nr_poz_(r.nr_poz) {}

  // The four lines that head every page.
  rt::Array page_title() const {
    std::string who = "Wszyscy";
    if (!all_) {
      const Counterparty c = seek_counterparty(kontrahe_, rt::var_text("p_przds"), r_.kontrahent);
      who = c.skrot + "  Nazwa: " + rt::SUBSTR(c.nazwa, 1, 40);
    }
    return {rt::Value("Kontrahent:  " + who + "     Strona nr: "),
            rt::Value(report_rule(cols_, Rule::Top, form_, frame_)),
            rt::Value(report_heading_line(cols_, w_, form_, frame_, raw(kasa_, "waluta"), bold_)),
            rt::Value(separator_)};
  }

  const std::string& page_footer() const { return bottom_; }

  std::vector<std::string> title_block() const {
    return report_title_block(frame_, raw(kasa_, "typ") == "k", r_.nr_raportu, r_.od, r_.do_,
                              raw(kasa_, "skrot"), raw(kasa_, "nazwa"), rt::var_text("p_nazwa_p"),
                              rt::var_text("p_nazwa_z"));
  }

  std::string carry(const char* label) const {
    return report_carry_line(cols_, form_, frame_, label, t_.kasa_ma, t_.kasa_wn, bold_);
  }

  // Prints the documents in scope; the scope is the walk's bound.
  void walk(long long total) {
    const std::string przeds = raw(kasa_, "przeds");
    bool pierwsze = false;
    long long lp = 0;
    while (!obr_.eof() || pierwsze) {
      if (pierwsze) {
        print::DEV_LINIA(carry("kwota z przeniesienia:"));
        pierwsze = false;
        if (rozdz_) print::DEV_LINIA(separator_);
        if (obr_.eof()) break;
      }
      print::DEV_LINIA(document_line(przeds));
      if (page_is_full()) {
        pierwsze = true;
        close_page();
      } else if (rozdz_) {
        print::DEV_LINIA(separator_);
      }
      obr_.skip(1);
      ui::GOPROGRES(++lp, total);
    }
  }

  // The closing block, on a new page when it and the footer would not fit.
  void close() {
    const std::vector<std::string> nowa_stopka = report_closing_block(
        cols_, w_, form_, frame_, t_, r_.kwota_pocz, bold_, rozdz_, print::TXT_REKLAMA());
    if (var_long("dev_ll") + 1 + static_cast<long>(nowa_stopka.size()) + footer_lines() >=
        var_long("p_licz_wie")) {
      print::DEV_LINIA(carry("kwota do przeniesienia:"));
      print::DEV_LINIA(bottom_);
      print::DEV_EJECT();
      print::DEV_LINIA(carry("kwota z przeniesienia:"));
      if (rozdz_) print::DEV_LINIA(separator_);
    }
    // The closing block ends the table itself: no page footer from here on.
    rt::release_var("dev_stopka");
    for (const std::string& l : nowa_stopka) print::DEV_LINIA(l);
  }

 private:
  static long footer_lines() { return 1; }

  std::string document_line(const std::string& przeds) {
    ReportDocument d;
    if (all_) {
      const Counterparty& c = counterparty_of(przeds, raw(obr_, "kontrahent"));
      d.kontr_skrot = c.skrot;
      d.kontr_nazwa = c.nazwa;
    }
    d.dokument = raw(obr_, "dokument");
    d.kierunek = directions_.of(d.dokument);
    d.kwota = obr_.get("kwota").num();
    if (d.kierunek == "s") {
      t_.kasa_ma = t_.kasa_ma + d.kwota;
      ++t_.il_ma;
    } else if (d.kierunek == "z") {
      t_.kasa_wn = t_.kasa_wn + d.kwota;
      ++t_.il_wn;
    }
    d.nr_poz = nr_poz_++;
    d.data_ksg = obr_.get("data_ksg").date();
    d.nr_dowodu = raw(obr_, "nr_dowodu");
    d.tresc = raw(obr_, "tresc");
    d.konto = raw(obr_, "konto");
    d.uwagi = raw(obr_, "uwagi");
    d.dok_zewn = raw(obr_, "dok_zewn");
    d.nr_zewn = raw(obr_, "nr_zewn");
    return report_document_line(cols_, w_, form_, frame_, d);
  }

  // Each counterparty is sought once per printout; a year of documents names the same
  // counterparties again and again, and a seek per document was a third of the walk.
  const Counterparty& counterparty_of(const std::string& przeds, const std::string& nr) {
    auto it = counterparties_.find(nr);
    if (it != counterparties_.end()) return it->second;
    if (counterparties_.size() >= kKnownCounterparties) counterparties_.clear();
    return counterparties_.emplace(nr, seek_counterparty(kontrahe_, przeds, nr)).first->second;
  }

  // Room must stay for the separator rule, the carry-out line and the bottom rule (and the
  // rule after the document when every document has one).
  bool page_is_full() const {
    return var_long("dev_ll") + 1 >= var_long("p_licz_wie") - footer_lines() - 3 - (rozdz_ ? 2 : 0);
  }

  void close_page() {
    const long old_dev_ss = var_long("dev_ss");
    print::DEV_LINIA(separator_);
    print::DEV_LINIA(carry("kwota do przeniesienia:"));
    // When the layer has begun a new page by itself, that page is the next one already.
    if (var_long("dev_ss") != old_dev_ss) return;
    if (rozdz_)
      print::DEV_LINIA(bottom_);
    else
      print::DEV_STOPKA();
    print::DEV_EJECT();
  }

  db::WorkArea& kasa_;
  db::WorkArea& obr_;
  db::WorkArea* kontrahe_;
  const CashReportRequest& r_;
  const bool all_;
  const bool rozdz_;
  const CashFrame frame_;
  const ReportForm form_;
  const ReportWidths w_;
  const std::vector<ReportColumn> cols_;
  const Bold bold_;
  const std::string separator_, bottom_;
  int nr_poz_;
  Turnover t_;
  CashDirections directions_{kasa_};
  static constexpr size_t kKnownCounterparties = 100000;
  std::map<std::string, Counterparty> counterparties_;
};

}  // namespace

CashReportOutcome print_cash_report(db::WorkArea& kasa, db::WorkArea& obr,
                                    const CashReportRequest& r) {
  db::SelectionGuard selection;
  print::PrintJobVars vars;
  vars.set("dac_stronke", rt::Value(true));
  vars.set("urzadzenie", rt::Value(r.urzadzenie));
  rt::PrivateFrame own;
  suite::INI_FK(own, rt::var_text("p_przds"), rt::var_text("p_zkld"));
  ui::RestoreStep release_fk([] { rt::release_privates_like("fk_*"); });

  db::WorkArea* kontrahe = db::find_area("KONTRAHE");
  std::optional<db::KeepPlace> kontrahe_back;
  if (kontrahe != nullptr) {
    kontrahe_back.emplace(*kontrahe);
    kontrahe->set_order(data::kKontraheByCode);
  }

  // Taken down in this order on every way out: the scope, the progress window, the device.
  struct Closer {
    ~Closer() { print::DEV_CLOSE(); }
  } closer;
  std::optional<ui::WaitBox> progress;
  const bool all = blank(r.kontrahent);
  const bool by_symbol = rt::var_int("kas_porzks", 1) == 1;
  if (all)
    obr.set_order(by_symbol ? data::kKasaObrByDate : data::kKasaObrByDay);
  else
    obr.set_order(by_symbol ? data::kKasaObrByCounterparty : data::kKasaObrByCounterpartyDay);
  const std::string prefix =
      register_key(kasa) +
      (all ? std::string() : suite::fit(r.kontrahent, suite::field_width(obr, "kontrahent")));
  obr.set_scope(0, rt::Value(prefix + rt::DTOS(r.od)));
  obr.set_scope(1, rt::Value(prefix + rt::DTOS(r.do_)));
  ui::RestoreStep scope_back([&obr] {
    obr.clear_scope(0);
    obr.clear_scope(1);
  });
  const long long total = static_cast<long long>(obr.key_count());
  obr.go_top();
  if (obr.eof()) return CashReportOutcome::NoData;

  CashReport report(kasa, obr, kontrahe, r);
  print::guarded([&] {
    print::WYB_URZ();
    print::DEV_OPEN(20);
    rt::set_var("dev_tytul", rt::Value(report.page_title()));
    rt::set_var("dev_stopka", rt::Value(rt::Array{rt::Value(report.page_footer())}));
    progress.emplace(ui::INITPROGRES(), [](int h) { ui::ZWIN(h); });
    for (const std::string& l : report.title_block()) print::DEV_PISZ(l);
    report.walk(total);
    report.close();
  });
  return CashReportOutcome::Printed;
}

}  // namespace reports
