// demands/printing.cpp: demands on the print device.
// Reads DELMOTA, KONTRAHE, ZAKLAD and the current PRZELWEZ row; owns the work table for the
// length of a call (created at the start, erased on every way out). The caller's selected
// area, its order and row are as they were afterwards.
#include "demands/printing.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "data/tables.h"
#include "demands/memo.h"
#include "demands/overdue.h"
#include "demands/printrun.h"
#include "demands/worktable.h"
#include "platform/db/dblib.h"
#include "platform/db/keep_place.h"
#include "platform/db/workarea.h"
#include "platform/print/print.h"
#include "platform/rt/files.h"
#include "platform/rt/text.h"
#include "platform/rt/vars.h"
#include "platform/suite/tables/area_use.h"
#include "platform/ui/guards.h"
#include "platform/ui/messages.h"
#include "platform/ui/progress.h"
#include "platform/ui/window.h"

namespace demands {

namespace {

rt::Value as_array(const std::vector<std::string>& lines) {
  rt::Array a;
  for (const auto& l : lines) a.push_back(rt::Value(l));
  return rt::Value(a);
}

// The caller's selected area with its order and row, given back at the end.
class CallerArea {
 public:
  CallerArea() : area_(db::selected_area()) {
    if (area_) keep_ = std::make_unique<db::KeepPlace>(*area_);
  }
  ~CallerArea() {
    keep_.reset();
    if (area_) db::select_area(area_->number());
  }
  CallerArea(const CallerArea&) = delete;
  CallerArea& operator=(const CallerArea&) = delete;

 private:
  db::SelectionGuard selection_;
  db::WorkArea* area_;
  std::unique_ptr<db::KeepPlace> keep_;
};

}  // namespace

void PrintOutput::lines(const std::vector<std::string>& lines, const std::vector<std::string>* head,
                        const std::vector<std::string>* foot) {
  if (!head) {
    for (const auto& l : lines) print::DEV_LINIA(l);
    return;
  }
  // The table's own head and foot while it prints; the job's come back afterwards.
  rt::PrivateFrame frame;
  frame.declare("dev_tytul", as_array(*head));
  frame.declare("dev_stopka", as_array(foot ? *foot : std::vector<std::string>{}));
  for (const auto& l : lines) print::DEV_LINIA(l);
}

void PrintOutput::eject() {
  print::DEV_EJECT();
}

FrameChars current_frame_chars() {
  return frame_chars(rt::var_true("p_graf"));
}

std::vector<std::string> combined_notice(const std::set<std::string>& razem) {
  if (razem.empty()) return {};
  // Short names, each with its currency, a few to a line.
  constexpr size_t kWidth = 70;
  std::vector<std::string> nazwy{""};
  db::WorkArea* kontr = db::find_area("KONTRAHE");
  std::optional<db::KeepPlace> keep;
  if (kontr) {
    keep.emplace(*kontr);
    kontr->set_order(data::kKontraheByCode);
  }
  for (const std::string& klucz : razem) {
    const std::string kto = klucz.substr(0, std::min<size_t>(6, klucz.size()));
    const std::string waluta = klucz.size() > 6 ? rt::ALLTRIM(klucz.substr(6)) : std::string();
    std::string nazwa = rt::ALLTRIM(kto);
    if (kontr && kontr->seek(rt::Value(suite::cur_przeds() + kto)) && !kontr->eof())
      nazwa = rt::ALLTRIM(kontr->get("skrot").text());
    const std::string pozycja = nazwa + (waluta.empty() ? "" : " (" + waluta + ")");
    if (!nazwy.back().empty() && nazwy.back().size() + 2 + pozycja.size() > kWidth)
      nazwy.push_back("");
    nazwy.back() += (nazwy.back().empty() ? "" : ", ") + pozycja;
  }
  std::vector<std::string> v{"Jedno wezwanie na wszystkie dokumenty otrzymali kontrahenci:"};
  v.insert(v.end(), nazwy.begin(), nazwy.end());
  v.push_back("Maja` oni nierozliczona` korekte` lub nadpl`ate` (kwote` ujemna`), kto`ra");
  v.push_back("nie nalex`y do x`adnego dokumentu, lecz pomniejsza ich l`a`czna` kwote`.");
  return v;
}

void rob_wezw(const std::string& kierunek, bool generator, RunState& s) {
  db::WorkArea* work = db::find_area(kWorkAlias);
  // The credits of open corrections stand beside the lines before anything is counted.
  Uznania uznania;
  std::set<std::string> razem = dopisz_korekty(s.uznania_wziete, &uznania);
  if (work && work->key_count() == 0) {
    // Every chosen entry was paid (or moved) since it was chosen: an empty printout and a
    // question about registering nothing would leave the user guessing why.
    ui::KOM3({"X`adne wezwanie do zapl`aty nie jest nalex`ne:",
              "z wybranych dokumento`w x`aden nie jest jux` do zapl`aty."},
             0, 0, 3);
    if (db::WorkArea* tmp = generator ? db::find_area(kOverdueAlias) : nullptr) {
      db::select_area(tmp->number());
      tmp->pack();
    }
    return;
  }
  const bool rejestruj = decide_registration();
  // Asked for one demand a document, the user is told whose documents stood on one demand.
  const std::vector<std::string> polaczeni =
      s.lacz ? std::vector<std::string>{} : combined_notice(razem);
  {
    print::PrintJobVars job;
    ui::WaitBox wait("drukowanie wezwan` do zapl`aty");
    const int bar = ui::INITPROGRES();
    ui::RestoreStep close_bar([bar] { ui::ZWIN(bar); });
    PrintOutput out;
    const RunChoice choice{chosen_template(s), s.data_pwzw, s.lacz, std::move(razem)};
    print::guarded([&] {
      print::DEV();
      print::WYB_URZ();
      print::DEV_OPEN();
      print_run(out, kierunek, choice, rejestruj, current_frame_chars());
      // Printed: the credits are taken, and the next run's demands ask without them.
      for (const auto& [uznanie, przy] : uznania)
        s.uznania_wziete[uznanie].insert(przy.begin(), przy.end());
    });
    print::DEV_CLOSE();
  }
  if (!generator) {
    if (!polaczeni.empty()) ui::KOM3(ui::Lines(polaczeni), 0, 0, 3);
    return;
  }
  std::vector<std::string> koniec{"Wydruk wezwan` zostal` zakon`czony."};
  if (!polaczeni.empty()) {
    koniec.push_back("");
    koniec.insert(koniec.end(), polaczeni.begin(), polaczeni.end());
  }
  ui::KOM3(ui::Lines(std::move(koniec)), 0, 0, 3);
  if (db::WorkArea* tmp = db::find_area(kOverdueAlias)) {
    db::select_area(tmp->number());
    tmp->pack();
  }
}

void druk_przel(bool czy_przelwez, const rt::Array& tab_zazn) {
  CallerArea caller;
  const std::string nazwa = db::NAZWA_PROCESU();
  if (!open_wezw(nazwa)) return;
  ui::RestoreStep drop([nazwa] { close_wezw(nazwa); });
  db::WorkArea* work = db::find_area(kWorkAlias);

  if (czy_przelwez) {
    db::WorkArea* przel = db::find_area("PRZELWEZ");
    if (!przel || przel->eof()) return;
    const std::string kto = przel->get("kontrahent").text();
    const rt::Date data = przel->get("data").date();
    std::string waluta = "PLN";
    // A name read from stored text is a file name only when it is one of the templates.
    std::string name = checked_template(rob_b_w(przel->get("opis").text(), kto, waluta));
    if (name.empty() || !rt::file_exists(name)) name = template_names().front();
    print::PrintJobVars job;
    PrintOutput out;
    print::guarded([&] {
      print::DEV();
      print::WYB_URZ();
      print::DEV_OPEN();
      work->go_top();
      druk_wezw(out, true, kto, name, data, waluta, current_frame_chars());
    });
    print::DEV_CLOSE();
    return;
  }

  db::WorkArea* delm = db::find_area("DELMOTA");
  if (!delm) return;
  std::vector<uint32_t> records;
  for (const auto& v : tab_zazn)
    if (v.is_number()) records.push_back(static_cast<uint32_t>(v.num().to_int64()));
  if (records.empty()) {
    if (delm->eof()) return;
    records.push_back(delm->recno());
  }
  const std::string kierunek = delm->eof() ? std::string("s") : delm->get("oper_kier").text();
  RunState s;
  s.pliki = ustal_pliki();
  s.data_pwzw = rt::DATE();
  if (!przyg_baze(s)) return;
  std::vector<std::string> pominiete;
  {
    // Marked in the register, then paid in full on another workstation: on no demand, as the
    // register marks no entry with nothing to pay.
    db::KeepPlace keep(*delm);
    std::erase_if(records, [&](uint32_t r) {
      delm->go_to(r);
      if (delm->eof() || delm->deleted() || !delm->get("do_zaplaty").num().is_zero()) return false;
      pominiete.push_back(left_out_name(*delm));
      return true;
    });
  }
  rob_r_w(records, &pominiete);
  tell_left_out(pominiete);
  if (records.size() > 1)
    s.lacz = ui::DECYZJA(true, "Czy na wezwaniu drukowac` wiele dokumento`w: ");
  rob_wezw(kierunek, false, s);
}

}  // namespace demands
