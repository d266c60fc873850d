// transfers/ack_print.cpp: acknowledgements to the print device and to a run's file.
// Reads PRZELWEZ and KONTRAHE (no locks); writes only the process's own ".prz" file.
#include "transfers/ack_print.h"

#include <functional>
#include <span>

#include "data/tables.h"
#include "platform/db/dblib.h"
#include "platform/db/keep_place.h"
#include "platform/db/tempfile.h"
#include "platform/print/print.h"
#include "platform/report/gen.h"
#include "platform/rt/files.h"
#include "platform/rt/numfmt.h"
#include "platform/rt/readline.h"
#include "platform/rt/text.h"
#include "platform/rt/vars.h"
#include "platform/suite/tables/area_use.h"
#include "platform/ui/messages.h"

namespace transfers {

namespace {

// PRZELWEZ's order by enterprise, branch, kind, direction and date.
constexpr int kRegisterByDate = 2;

// A field that the table lacks (an older layout) reads as empty.
std::string text_of(db::WorkArea& a, const char* field) {
  // A negative field index means the table has no such field, so text() is only called for a field
  // that exists.
  return a.field_index(field) < 0 ? std::string() : a.text(field);
}

// The wrapped callable ignores the block's arguments, so each list column or action below reads
// the current PRZELWEZ row at the moment it is run.
rt::Value block(std::function<rt::Value()> f) {
  return rt::Value::block([f = std::move(f)](std::span<rt::Value>) { return f(); });
}

void show_line_message(const std::vector<std::string>& lines) {
  // With no message lines, no window is shown.
  if (!lines.empty()) ui::KOM3(ui::Lines(lines));
}

}  // namespace

AcknowledgementData acknowledgement_of(db::WorkArea& przelwez, db::WorkArea& kontrahe) {
  AcknowledgementData a;
  a.data = przelwez.get("data").date();
  a.wartosc = przelwez.get("wartosc").num();
  a.tytulem = text_of(przelwez, "tytulem");
  // The payee fields are read only while KONTRAHE stands on a row; at eof they stay empty and the
  // form still prints from the register row.
  if (!kontrahe.eof()) {
    a.nazwa = text_of(kontrahe, "nazwa");
    a.kod = text_of(kontrahe, "kod");
    a.miasto = text_of(kontrahe, "miasto");
    a.ulica = text_of(kontrahe, "ulica");
    a.nr_d = text_of(kontrahe, "nr_d");
    a.nr_m = text_of(kontrahe, "nr_m");
  }
  return a;
}

bool rob_potw(int uchwyt) {
  db::WorkArea* p = db::find_area("PRZELWEZ");
  db::WorkArea* k = db::find_area("KONTRAHE");
  // With either area not open, or PRZELWEZ at eof, nothing is produced, yet true is still
  // returned, so a batch action goes on to the next row.
  if (p == nullptr || k == nullptr || p->eof()) return true;
  const auto lines = rob_potw(acknowledgement_of(*p, *k), rt::var_true("p_graf"),
                              rt::var_text("dev_u_on"), rt::var_text("dev_u_off"));
  // A handle above 0 is the run's acknowledgement file, and each line gets CRLF; the default -1
  // (or 0) sends all five lines to the device as one array.
  if (uchwyt > 0) {
    // A failed write only leaves the printout short; the transfers stay booked.
    for (const auto& l : lines) rt::FWRITE(uchwyt, l + "\r\n");
    return true;
  }
  print::guarded([&] { print::DEV_LINIA(rt::Value(rt::Array(lines.begin(), lines.end()))); });
  return true;
}

// The path is fixed at construction; the process name in it gives each process name its own file.
AckFile::AckFile() : path_(db::PRZEDS_PATH() + db::NAZWA_PROCESU() + ".prz") {}

AckFile::~AckFile() {
  // Closing before erasing means the file goes however the run ends, including by stack unwinding.
  close();
  db::erase_file(path_);
}

bool AckFile::create() {
  // An earlier handle is closed and a leftover file erased before creating; only a handle above 0
  // counts as success.
  close();
  db::erase_file(path_);
  handle_ = rt::FCREATE_NOLINK(path_);
  return handle_ > 0;
}

void AckFile::close() {
  if (handle_ >= 0) rt::FCLOSE(handle_);
  // Resetting to -1 makes a second close, or the destructor after close, do nothing.
  handle_ = -1;
}

void wyk_potw(const std::string& nazwa_pliku) {
  print::PrintJobVars job;
  // `we` and `bufor` carry read_line's state from one call to the next.
  int we = rt::kLineNotOpened;
  std::string bufor;
  print::guarded([&] {
    print::DEV();
    print::WYB_URZ();
    print::DEV_OPEN();
    for (;;) {
      std::vector<std::string> message;
      const std::string line = rt::read_line(we, bufor, nazwa_pliku, &message);
      show_line_message(message);
      // An empty line read at the end is not printed; a non-empty one that arrives with the end is
      // printed, and the test below then leaves.
      if (we < 0 && bufor.empty() && line.empty()) break;
      print::DEV_LINIA(line);
      if (we < 0 && bufor.empty()) break;
    }
  });
  // Closing the device is a separate guarded call, apart from the opening and reading.
  print::guarded([] { print::DEV_CLOSE(); });
}

bool potw_pocz() {
  bool ok = false;
  print::guarded([&] {
    print::DEV();
    print::WYB_URZ();
    print::DEV_OPEN();
    // ok becomes true only once the three calls before it have returned inside the guarded block.
    ok = true;
  });
  return ok;
}

bool potw_kon() {
  print::guarded([] { print::DEV_CLOSE(); });
  return true;
}

void druk_potw(const std::function<void(const report::BatchDesc&)>& show) {
  db::WorkArea* przel = db::find_area("PRZELWEZ");
  db::WorkArea* kontr = db::find_area("KONTRAHE");
  // If either area is not open, the list is not shown.
  if (przel == nullptr || kontr == nullptr) return;
  db::SelectionGuard keep_selection;
  db::KeepPlace keep_k(*kontr), keep_p(*przel);
  rt::PrivateFrame frame;
  frame.declare("extension", rt::Value(".LLL"));
  print::PrintJobVars job;
  kontr->set_order(data::kKontraheByCode);
  przel->set_order(kRegisterByDate);
  db::select_area(przel->number());
  // The prefix is the enterprise, the branch and kind "1" (the co value dopisz_przel writes). Both
  // scope ends are set to it, so the list covers only those rows in date order.
  const rt::Value prefix(suite::cur_przeds() + suite::cur_zaklad() + "1");
  przel->set_scope(0, prefix);
  przel->set_scope(1, prefix);
  // Declared after the keep guards, so it is destroyed first: the scopes are cleared before the
  // orders and rows are put back, on every exit.
  struct ClearScopes {
    db::WorkArea& a;
    ~ClearScopes() {
      a.clear_scope(0);
      a.clear_scope(1);
    }
  } clear{*przel};
  // Seeks the counterparty by enterprise plus the row's counterparty code, under kKontraheByCode
  // set above.
  auto find_counterparty = [przel, kontr] {
    return kontr->seek(rt::Value(suite::cur_przeds() + przel->get("kontrahent").text()));
  };

  report::BatchDesc d;
  d.title = "Wydruk potwierdzen`";
  const rt::Value date = block([przel] { return przel->get("data"); });
  const rt::Value amount = block(
      [przel] { return rt::Value(rt::E_TRANSFOR(przel->get("wartosc"), "999 999 999 999.99")); });
  const rt::Value currency = block([przel] { return przel->get("waluta"); });
  d.values = {date, amount, currency};
  d.types = {"1D10", "1N182", "1C3"};
  d.titles = {"Data", "Wartos`c`", "Waluta"};
  // The only order offered is the one already set on PRZELWEZ.
  d.order_blocks = {block([] { return rt::Value(kRegisterByDate); })};
  d.order_names = {"Wg daty"};
  d.list_blocks = {
      date, amount, currency, block([kontr, find_counterparty] {
        // The counterparty's short name, or 10 blanks when it is not found.
        return rt::Value(find_counterparty() ? kontr->get("skrot").text() : rt::SPACE(10));
      })};
  d.list_titles = {"Data", "Wartos`c`", "Waluta", "Kontrahent"};
  d.key_block = block([prefix] { return prefix; });
  // The while block is always true, so the list runs to the end of the scope.
  d.while_block = block([] { return rt::Value(true); });
  // KONTRAHE is moved to the row's counterparty before the action, because rob_potw reads its
  // current row. The seek result is ignored, so the row still goes on when no counterparty is
  // found.
  d.positioning = block([find_counterparty] {
    find_counterparty();
    return rt::Value(true);
  });
  // The default handle prints on the device opened by the start block, and the end block closes
  // it.
  d.action = block([] { return rt::Value(rob_potw()); });
  d.flag14 = true;
  d.start_block = block([] { return rt::Value(potw_pocz()); });
  d.end_block = block([] { return rt::Value(potw_kon()); });
  show(d);
}

}  // namespace transfers
