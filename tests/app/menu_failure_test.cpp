// A write the disk refuses in a menu entry that does not tell it itself (here the page of an
// index) reaches the menu's message as the disk's refusal naming the file, and the change is
// taken back.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "app/mainmenu.h"
#include "platform/db/dblib.h"
#include "platform/db/unit.h"
#include "platform/db/workarea.h"
#include "platform/rt/codepage.h"
#include "platform/rt/expr.h"
#include "platform/rt/vars.h"
#include "platform/term/keys.h"
#include "tests/support/enterprise_fixture.h"

namespace app {
namespace {

TEST(MenuFailureTest, AWriteTheDiskRefusesIsToldAsTheDisks) {
  rt::clear_all_vars();
  testing_support::declare_enterprise_publics({});
  auto data = testing_support::enterprise_data_dir();
  std::unique_ptr<term::VirtualScreenScope> scope;
  testing_support::RecordingBackend* ekran = testing_support::open_recording_screen(scope);
  db::WorkArea& delm = data->open("DELMOTA");
  // Room for the table's new row and the unit's journal, not for the pages of the index,
  // which lie past it.
  const rlim_t room = static_cast<rlim_t>(delm.table().header_length() +
                                          (delm.lastrec() + 1) * delm.table().record_length() + 10);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    signal(SIGXFSZ, SIG_IGN);
    // The entry appends an entry of its own in a unit, the disk full by then.
    rt::register_procedure("DOPISZ", [&](std::span<rt::Value>) {
      rlimit limit{room, RLIM_INFINITY};
      setrlimit(RLIMIT_FSIZE, &limit);
      db::Unit unit(db::PRZEDS_PATH());
      delm.append_blank();
      delm.put("przeds", rt::Value("01 "));
      delm.put("nr_dowodu", rt::Value("FV/1/2026"));
      delm.commit();
      unit.complete();
      return rt::Value();
    });
    ekran->push_keys({term::K_ENTER});  // the message
    int code = 0;
    try {
      run_entry(MenuEntry{"Dopisz", "DOPISZ", {}});
    } catch (const std::exception&) {
      code |= 1;
    }
    if (!ekran->ever_shown(rt::cp852_to_utf8(rt::_P("Operacja zakon`czyl`a sie` bl`e`dem:"))))
      code |= 2;
    if (!ekran->ever_shown("Brak miejsca na dysku dla pliku 01/DELMOTA.cdx")) code |= 4;
    if (ekran->keys_left() != 0) code |= 8;
    _exit(code);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  db::close_all_areas();
  db::settle_orphans(db::PRZEDS_PATH());
  db::WorkArea& again = data->open("DELMOTA");
  int zywe = 0;
  for (again.go_top(); !again.eof(); again.skip(1))
    if (!again.deleted()) ++zywe;
  EXPECT_EQ(zywe, 0);
  db::close_all_areas();
  rt::clear_all_vars();
}

}  // namespace
}  // namespace app
