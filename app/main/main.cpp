// app/main/main.cpp: the executable `delmota [installation directory]`: takes over the
// terminal, runs AppSys and Main, and gives the terminal back however the program ends.
#include <cstdio>
#include <exception>
#include <memory>
#include <string>

#include "app/datadir.h"
#include "app/frame.h"
#include "app/mainmenu.h"
#include "cashbank/cashbank.h"
#include "demands/demands.h"
#include "notes/notes.h"
#include "offsets/offsets.h"
#include "payments/payments.h"
#include "platform/db/workarea.h"
#include "platform/rt/codepage.h"
#include "platform/rt/text.h"
#include "platform/suite/start/failures.h"
#include "platform/term/curses_backend.h"
#include "platform/term/terminal.h"
#include "platform/ui/messages.h"
#include "register/register.h"
#include "reports/reports.h"
#include "settlement/settlement.h"
#include "statements/statements.h"
#include "transfers/transfers.h"

int main(int argc, char** argv) {
  // The directory is a file-system name: its bytes are kept as given.
  rt::Value pathini = argc > 1 ? rt::Value(std::string(argv[1])) : rt::Value();
  try {
    term::install(std::make_unique<term::CursesBackend>());
  } catch (const std::exception& e) {
    std::fprintf(stderr, "delmota: %s\n", e.what());
    return 2;
  }
  // Every subsystem registers its public procedures; the menu shows what is registered.
  app::register_procedures();
  reg::register_procedures();
  demands::register_procedures();
  cash::register_procedures();
  reports::register_procedures();
  settlement::register_procedures();
  statements::register_procedures();
  payments::register_procedures();
  offsets::register_procedures();
  transfers::register_procedures();
  notes::register_procedures();
  std::string failure;
  try {
    app::AppSys();
    app::Main(pathini);
  } catch (const app::StartError& e) {
    failure = e.what();  // already shown on the screen by the start-up
  } catch (const std::exception& e) {
    failure = e.what();  // the technical text goes to the terminal after the screen
    suite::report_failure("Program zostanie zakon`czony z powodu bl`e`du:", e);
  }
  db::close_all_areas();
  term::uninstall();  // the curses back end gives the terminal back as it goes
  if (!failure.empty()) {
    std::fprintf(stderr, "delmota: %s\n", rt::cp852_to_utf8(rt::_P(failure)).c_str());
    return 1;
  }
  return 0;
}
