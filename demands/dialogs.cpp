// demands/dialogs.cpp: the dialogs of a demand run; each ends when Enter confirms its last
// row, gives back its window and colour set, and changes nothing after Esc.
#include "demands/dialogs.h"

#include "platform/rt/files.h"
#include "platform/rt/text.h"
#include "platform/term/keys.h"
#include "platform/term/terminal.h"
#include "platform/ui/colours.h"
#include "platform/ui/get.h"
#include "platform/ui/guards.h"
#include "platform/ui/menu.h"
#include "platform/ui/messages.h"
#include "platform/ui/statline.h"
#include "platform/ui/window.h"

namespace demands {

namespace {

// Colour set 38, a titled window and the key help of a form for the length of a dialog.
class DialogFrame {
 public:
  // Members start in declaration order: set_ keeps what K_SET_ZESTAW returns before the window
  // opens. The destructor closes the window first and then passes set_ back, so the colours are
  // undone after the window is gone.
  DialogFrame(int top, int left, int bottom, int right, const char* title)
      : set_(ui::K_SET_ZESTAW(38)),
        win_(ui::_ROZWIN(-2, top, left, bottom, right, title, 38)),
        help_("Enter/Ctrl_W-Potwierdzenie,Esc-Rezygnacja") {
    ui::K_NORM();
  }
  ~DialogFrame() {
    ui::ZWIN(win_);
    ui::K_SET_ZESTAW(set_);
  }
  // Copying is forbidden so that one window is never closed twice.
  DialogFrame(const DialogFrame&) = delete;
  DialogFrame& operator=(const DialogFrame&) = delete;

 private:
  int set_, win_;
  ui::StatLineGuard help_;
};

}  // namespace

std::string chosen_template(const RunState& s) {
  // An index outside 1..pliki.size() falls back to the default name. This includes an empty list
  // and zero. For example, ktory 3 with two files gives "delmwezw.txt".
  if (s.ktory < 1 || s.ktory > static_cast<int>(s.pliki.size())) return "delmwezw.txt";
  return s.pliki[static_cast<size_t>(s.ktory - 1)];
}

bool przyg_baze(RunState& s) {
  bool result = ui::DECYZJA(true, "Czy wygenerowac` wezwania do zapl`aty ?");
  if (result) {
    DialogFrame frame(10, 10, 14, 70, "Wybierz");
    ui::say(12, 12, "Wzo`r wezwania do zapl`aty: ");
    ui::say(13, 12, "Data platnos`ci: ");
    // The template starts at 1 on every call, not at s.ktory. Both values are edited as locals, so
    // Esc leaves s untouched.
    int co = 1;
    rt::Date data = s.data_pwzw;
    // Row 1 is the template and row 2 is the deadline. INC_OPCJE moves between the two and returns
    // true when the loop should end.
    for (int opcja = 1;;) {
      if (opcja == 1)
        ui::WYBOR_OP(12, 38, co, s.pliki);
      else
        ui::READ_PAR(13, 28, ui::ref(data), "@D",
                     ui::NotEmptyDate("Data pl`atnos`ci nie mox`e byc` pusta !"));
      if (ui::INC_OPCJE(opcja, 2, 3, nullptr, true)) break;
    }
    // LASTKEY is read right after the loop, so it names the key that ended it.
    result = term::LASTKEY() != term::K_ESC;
    if (result) {
      s.ktory = co;
      s.data_pwzw = data;
    }
  }
  // This check runs even when the user declined. It then checks the previously chosen template,
  // and a missing file is only reported.
  const std::string name = chosen_template(s);
  if (!rt::file_exists(name))
    ui::KOM3("Wysta`pil`problem z odnalezieniem pliku: " + name + ".", 0, 0, 3);
  return result;
}

void ustaw_opcje(RunState& s) {
  DialogFrame frame(10, 10, 13, 59, "Dodatkowe opcje");
  ui::say(12, 12, "Czy na wezwaniu drukowac` wiele dokumento`w: ");
  // In the yes/no list, 1 is yes and 2 is no.
  int choice = s.lacz ? 1 : 2;
  for (int row = 1;;) {
    ui::WYBOR_OP(12, 55, choice, ui::tak_nie());
    if (ui::INC_OPCJE(row, 1, 3, nullptr, true)) break;
  }
  if (term::LASTKEY() != term::K_ESC) s.lacz = choice == 1;
}

std::optional<rt::Date> ustal_datest(rt::Date proposed) {
  DialogFrame frame(10, 20, 13, 60, "Wprowadz` date`");
  ui::say(12, 22, "Stan na dzien`: ");
  rt::Date data = proposed;
  for (int row = 1;;) {
    ui::READ_PAR(12, 37, ui::ref(data), "@D",
                 ui::NotEmptyDate("Data stanu nie mox`e byc` pusta !"));
    if (ui::INC_OPCJE(row, 1, 3, nullptr, true)) break;
  }
  if (term::LASTKEY() == term::K_ESC) return std::nullopt;
  return data;
}

}  // namespace demands
