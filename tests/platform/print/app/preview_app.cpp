// A small program for the pseudo-terminal test of the print preview: it prints a two-page
// job with bold text and a long line to the preview on the real terminal, then ends.
#include <memory>

#include "platform/print/print.h"
#include "platform/rt/vars.h"
#include "platform/term/curses_backend.h"
#include "platform/term/terminal.h"

int main() {
  term::install(std::make_unique<term::CursesBackend>());
  {
    rt::declare_public("p_licz_wie", rt::Value(4));
    print::PrintJobVars vars;
    vars.set("urzadzenie", rt::Value(print::kPreview));
    vars.set("dev_tytul", rt::Value("Zestawienie"));
    print::DEV_OPEN();
    print::DEV_LINIA(rt::get_var("dev_b_on").text() + "Pogrubiony" +
                     rt::get_var("dev_b_off").text());
    print::DEV_LINIA(std::string(90, '.') + "KONIEC");
    print::DEV_LINIA("Druga strona");
    print::DEV_CLOSE();
  }
  term::uninstall();
  return 0;
}
