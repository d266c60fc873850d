// statements/jpk_run.cpp: the JPK_WB run of the current statement: the question and the
// submission parameters, the work directory, the checks of the header, the subject, the bank
// account and the statement lines (each gap logged), and the suite's generator.
// Reads WYCIAG and KASA (current rows) and the tables the work tables are filled from;
// writes only the JPK work directory. The control file of the directory is held from the
// start of the run to its end, so two runs never share the work tables.
// Rule: the generator runs only when no datum is missing and nothing failed on the way.
#include "platform/db/workarea.h"
#include "platform/rt/codepage.h"
#include "platform/rt/files.h"
#include "platform/rt/numfmt.h"
#include "platform/rt/text.h"
#include "platform/rt/vars.h"
#include "platform/suite/jpk/jpk.h"
#include "platform/suite/start/failures.h"
#include "platform/ui/guards.h"
#include "platform/ui/messages.h"
#include "statements/jpk_wb.h"

namespace statements {

namespace {

constexpr const char* kJpkWb = "JPK_WB";

// A setting as a one-character text, whichever type it was stored with.
std::string one_character(const char* name) {
  const rt::Value* v = rt::find_var(name);
  std::string t;
  if (v && v->is_number())
    t = std::to_string(v->num().to_int64());
  else if (v && v->is_text())
    t = v->text();
  return rt::PADR(rt::LEFT(t, 1), 1);
}

// The arguments of the generator, in the order it takes them: the six of every run and the
// part of the name that keeps the files of two accounts, or two statements of a month, apart.
std::vector<std::string> generator_arguments(const std::string& dir, const std::string& skrot,
                                             rt::Date dod) {
  const db::WorkArea* kasa = db::find_area("KASA");
  const db::WorkArea* wyciag = db::find_area("WYCIAG");
  return {dir,
          rt::STR(rt::Decimal(rt::var_int("p_pol", 0))),
          skrot,
          rt::var_text("p_jpkkat"),
          one_character("p_jpk_kp"),
          jpk_period_label(dod),
          jpk_file_part(kasa ? kasa->text("numer_ks") : std::string(),
                        wyciag ? wyciag->text("nazwa") : std::string(),
                        wyciag ? wyciag->text("wyciag") : std::string())};
}

}  // namespace

bool zr_bazy(rt::Date dod, rt::Date ddo, int celzloz, const std::string& kodwal) {
  bool zwrot = true;
  bool ok_dok = true;
  std::string skrot;
  const std::string dir = suite::jpk_work_dir();

  if (!rt::ISDIR(dir)) rt::MAKEDIR(dir);
  if (!rt::ISDIR(dir)) {
    ui::KOM3({"Nie utworzony katalog", jpk_path_text(ui::shown_path(dir + "/")),
              "Dalsze dzial`anie programu niemox`liwe!"},
             0, 0, 5);
    zwrot = false;
  }
  ui::RestoreStep control;
  if (zwrot) {
    zwrot = suite::PLIK_KONTR(kJpkWb);
    if (zwrot) control = [] { suite::PLIK_KONTR_KONIEC(kJpkWb); };
  }

  if (zwrot) {
    // A failure inside ends the checks where it happened; the log is still closed and the
    // run goes no further, since the work tables may be half made.
    try {
      suite::JPKERRINI(dir + "/" + kJpkWb + ".err", kJpkWb, dod, ddo);
      if (!suite::B_EPNAGL("WB", celzloz, dod, ddo, kodwal)) ok_dok = false;
      if (!suite::B_EPPODM1("WB", skrot)) ok_dok = false;
      if (!b_wbrach(dod, ddo, ok_dok)) ok_dok = false;
      if (!b_wbwiersz(dod, ddo, ok_dok)) zwrot = false;
    } catch (const std::exception& e) {
      zwrot = false;
      suite::report_failure("Bl`a`d przygotowania danych JPK_WB.", e);
    }
    suite::JPKERRCLR();
  }

  if (zwrot && ok_dok) {
    try {
      zwrot = suite::JPK_RUNLINK(kJpkWb, generator_arguments(dir, skrot, dod));
    } catch (const std::exception& e) {
      zwrot = false;
      suite::report_failure("Bl`a`d tworzenia pliku JPK_WB.", e);
    }
  }
  control.run();

  ui::KOM3(
      zwrot && ok_dok ? "Raport JPK_WB zostal` wykonany!" : "Raport JPK_WB nie zostal` wykonany!",
      0, 0, 3);
  return zwrot;
}

bool jpk_rap() {
  ui::RestoreStep caller([n = db::selected_number()] { db::select_area(n); });
  db::WorkArea* wyciag = db::find_area("WYCIAG");
  if (!wyciag || wyciag->eof()) return true;
  const rt::Date dod = wyciag->get("data_p").date();
  const rt::Date ddo = wyciag->get("data_k").date();
  // A statement saved without its dates has no period to report.
  if (dod.empty() || ddo.empty()) {
    ui::KOM3("Podaj daty wycia`gu.");
    return true;
  }
  if (!ui::DECYZJA(false, "Chcesz wygenerowac` jednorodny plik kontrolny?", 0, 0,
                   {"Wycia`g: " + rt::sanitize_text(rt::ALLTRIM(wyciag->get("nazwa").text())),
                    "Data pocza`tkowa: " + rt::DTOC(dod), "data kon`cowa: " + rt::DTOC(ddo)}))
    return true;
  int celzloz = 1;
  std::string kodwal = "PLN";
  if (!suite::JPK_PAR("EWP", celzloz, kodwal)) return true;
  zr_bazy(dod, ddo, celzloz, kodwal);
  return true;
}

}  // namespace statements
