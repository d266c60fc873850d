// reports/dialogs.cpp: Daj_okres, Daj_date and zapl_do. They touch no table; the window, the
// colour set and the help line are given back before they answer.
#include "reports/dialogs.h"

#include <string>
#include <vector>

#include "platform/rt/text.h"
#include "platform/rt/vars.h"
#include "platform/term/keys.h"
#include "platform/term/terminal.h"
#include "platform/ui/colours.h"
#include "platform/ui/get.h"
#include "platform/ui/menu.h"
#include "platform/ui/messages.h"
#include "platform/ui/statline.h"
#include "platform/ui/window.h"

namespace reports {

namespace {

// The two ordering texts: index 1 is shown when jaki_porz is 2, and index 0 for any other value.
const std::vector<std::string> kOrders = {"    Data dok.     ", " Symbol i nr dok. "};

}  // namespace

bool Daj_okres(rt::Date& data_od, rt::Date& data_do, rt::Value& jaki_porz) {
  // A numeric jaki_porz adds a third field (the ordering) and makes the window one row taller and
  // six columns wider.
  const bool with_order = jaki_porz.is_number();
  const int fields = with_order ? 3 : 2;
  ui::ColourGuard colours(ui::kSetDialog);
  ui::K_NORM();
  ui::Window window(ui::kStyleTitled, 10, 22, with_order ? 15 : 14, with_order ? 55 : 49,
                    with_order ? "Wybierz okres i uporza`dkowanie" : "Wybierz okres",
                    ui::kSetDialog);
  const term::Attr normal = ui::set_attr(ui::kSetDialog, ui::kNormal);
  const char* const labels[3] = {"Data od:", "Data do:", "Uporza`d:"};
  std::vector<int> were;
  // col(i) reads were[i-1] to place field i's value after its label. This loop must therefore run
  // before any value is put or read.
  for (int i = 1; i <= fields; ++i)
    ui::put_text(11 + i, 24, ui::_LEN(labels[i - 1], i, were), normal);
  ui::StatLineGuard help("F2-Lista," + ui::UNICHR(24) + ui::UNICHR(25) + "-Wybo`r pozycji," +
                         ui::UNICHR(27) + ui::UNICHR(26) +
                         "SPACE-Zmiana,Ctrl_W-Zapis,Esc-Rezygnacja");
  auto col = [&were](int i) { return 24 + were[static_cast<size_t>(i - 1)]; };
  const term::Attr value = ui::set_attr(ui::kSetDialog, ui::kValue);
  ui::put_text(12, col(1), rt::DTOC(data_od), value);
  ui::put_text(13, col(2), rt::DTOC(data_do), value);
  std::vector<std::string> orders;
  for (const auto& o : kOrders) orders.push_back(rt::_P(o));
  if (with_order) ui::put_text(14, col(3), orders[jaki_porz.num().to_int64() == 2 ? 1 : 0], value);

  // opcja is the current field, starting at the first date. The loop reads that field until
  // INC_OPCJE reports the form as ended.
  int opcja = 1;
  for (;;) {
    switch (opcja) {
      case 1:
        ui::READ_PAR(12, col(1), ui::ref(data_od), "@D", ui::NotEmptyDate());
        break;
      case 2:
        ui::READ_PAR(13, col(2), ui::ref(data_do), "@D", ui::NotEmptyDate());
        break;
      default:
        ui::WYBOR_OP(14, col(3), jaki_porz, orders);
        break;
    }
    if (!ui::INC_OPCJE(opcja, fields)) continue;
    // Esc leaves without checks. Otherwise empty or reversed dates show a message and the loop
    // resumes, so the caller only sees true with both dates set and data_od no later than data_do.
    if (term::LASTKEY() == term::K_ESC) return false;
    if (data_od.empty() || data_do.empty())
      ui::KOM3("Daty pocza`tkowa i kon`cowa nie moga` byc` puste !", 0, 0, 3);
    else if (data_od > data_do)
      ui::KOM3("Data pocza`tkowa jest wie`ksza nix` kon`cowa !", 0, 0, 3);
    else
      return true;
  }
}

bool Daj_date(rt::Date& stan_data, bool w_generatorze) {
  bool answer = false;
  {
    ui::ColourGuard colours(ui::kSetDialog);
    ui::K_NORM();
    ui::Window window(ui::kStyleTitled, 10, 25, 13, 55, "Podaj date`", ui::kSetDialog);
    const std::string label = rt::_P("Stan na dzien` : ");
    // The date is asked again only when it was not confirmed, p_query is above 1 and DECYZJA
    // answers true.
    for (;;) {
      ui::put_text(12, 27, label, ui::set_attr(ui::kSetDialog, ui::kNormal));
      {
        ui::StatLineGuard help("Enter/Ctrl_W-Potwierdzenie,Esc-Rezygnacja");
        answer = ui::READ_PAR(12, 27 + static_cast<int>(label.size()) + 1, ui::ref(stan_data), "@D",
                              ui::NotEmptyDate(), true);
      }
      if (answer) break;
      if (rt::var_int("p_query") <= 1 || !ui::DECYZJA(false, "Czy kontynuowac` ?")) break;
    }
  }
  // The window and colours are already restored when the title line is set. It is set whatever the
  // answer, from the date as it stands.
  if (w_generatorze) rt::set_var("mk_dod_tyt", rt::Value("Stan na dzien`: " + rt::DTOC(stan_data)));
  return answer;
}

rt::Decimal zapl_do(const rt::Array& tab_plat, const rt::Value&) {
  rt::Decimal sum;
  // Non-array entries, empty arrays, entries with fewer than two elements and non-numeric amounts
  // are skipped. For example, {d,100}, {d,"x"} and {d} sum to 100; an empty list gives zero.
  for (const rt::Value& p : tab_plat) {
    if (!p.is_array() || !p.array() || p.array()->size() < 2) continue;
    const rt::Value& kwota = (*p.array())[1];
    if (kwota.is_number()) sum += kwota.num();
  }
  return sum;
}

}  // namespace reports
