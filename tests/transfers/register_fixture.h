// Shared fixture of the register of transfers and demands: a data directory with two
// counterparties, helpers to add register rows, a recording virtual screen, and a second
// process that holds a row as another workstation would.
#pragma once

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/db/workarea.h"
#include "platform/rt/codepage.h"
#include "platform/rt/date.h"
#include "platform/rt/text.h"
#include "platform/rt/vars.h"
#include "platform/term/terminal.h"
#include "tests/support/datadir_fixture.h"
#include "tests/support/enterprise_fixture.h"

namespace regview {

// The year defaults to 2026, the year all fixture dates use.
inline rt::Date day(int d, int m, int y = 2026) {
  return rt::Date::from_ymd(y, m, d);
}

using RecordingBackend = testing_support::RecordingBackend;

// Another workstation: a child process holding the semaphore of one row until the end.
class Holder {
 public:
  // The parent blocks on the pipe, so the constructor returns only after the child reports that it
  // holds the row's semaphore. Any answer other than 'y', or a short read, throws runtime_error.
  Holder(const std::string& path, uint32_t recno) {
    int ready[2];
    if (::pipe(ready) != 0) throw std::runtime_error("pipe");
    pid_ = ::fork();
    if (pid_ == 0) {
      int rc = 1;
      try {
        db::WorkArea& a = db::open_area(path, "HOLDER");
        a.go_to(recno);
        char c = a.take_semaphore() ? 'y' : 'n';
        // After answering, the child sleeps in pause(), so the semaphore stays held until the
        // destructor kills it.
        if (::write(ready[1], &c, 1) == 1) ::pause();
      } catch (...) {
        rc = 3;
      }
      ::_exit(rc);
    }
    char c = 0;
    if (::read(ready[0], &c, 1) != 1 || c != 'y') throw std::runtime_error("holder failed");
    ::close(ready[0]);
    ::close(ready[1]);
  }
  // SIGKILL ends the paused child, and waitpid reaps it so no zombie is left behind.
  ~Holder() {
    ::kill(pid_, SIGKILL);
    int st = 0;
    ::waitpid(pid_, &st, 0);
  }
  // Copying is disabled because two copies would kill and reap the same pid twice.
  Holder(const Holder&) = delete;
  Holder& operator=(const Holder&) = delete;

 private:
  pid_t pid_ = 0;
};

class RegisterViewTest : public ::testing::Test {
 protected:
  using Row = testing_support::DataDir::Row;

  void SetUp() override {
    testing_support::declare_enterprise_publics({{"p_query", 1},
                                                 {"p_nazwa_p", "Firma Testowa"},
                                                 {"p_nazwa_z", "Centrala"},
                                                 {"qeloperator", "KOWALSKI"}});
    data_ = testing_support::enterprise_data_dir();
    screen_ = testing_support::open_recording_screen(scope_);
    // ALFA has a tax number and address; BETA has only a town. The tests look both up by "01 "
    // plus the padded number.
    data_->add("KONTRAHE", {{"przeds", "01 "},
                            {"kontrahent", "     1"},
                            {"skrot", "ALFA"},
                            {"nazwa", "Alfa Przedsiebiorstwo Handlowe sp. z o.o."},
                            {"miasto", "Krakow"},
                            {"ulica", "Dluga"},
                            {"nip", "1234563218"}});
    data_->add("KONTRAHE", {{"przeds", "01 "},
                            {"kontrahent", "     2"},
                            {"skrot", "BETA"},
                            {"nazwa", "Beta"},
                            {"miasto", "Radom"}});
  }
  void TearDown() override {
    db::close_all_areas();
    scope_.reset();
    data_.reset();
    rt::clear_all_vars();
  }

  // Returns the new record number. `wartosc` must parse as a decimal because the parse result is
  // dereferenced unchecked. The operator is always NOWAK, unlike the public `qeloperator`
  // KOWALSKI.
  uint32_t entry(const char* kontrahent, const char* co, const char* kier, rt::Date data,
                 const char* wartosc, const char* tytulem = "", const std::string& opis = "",
                 const char* waluta = "PLN") {
    return data_->add("PRZELWEZ", {{"przeds", "01 "},
                                   {"zaklad", "01"},
                                   {"kontrahent", kontrahent},
                                   {"co", co},
                                   {"oper_kier", kier},
                                   {"data", data},
                                   {"wartosc", *rt::Decimal::parse(wartosc)},
                                   {"waluta", waluta},
                                   {"tytulem", tytulem},
                                   {"opis", rt::Value(rt::Memo{opis})},
                                   {"operator", "NOWAK"}});
  }
  // KONTRAHE on the counterparty, as the menu of one counterparty leaves it.
  void on_counterparty(const char* nr) {
    db::WorkArea& k = data_->open("KONTRAHE");
    k.set_order(1);
    // The key is the firm prefix "01 " followed by the 6-character number under order 1. A failed
    // ASSERT here ends only this helper, not the calling test.
    ASSERT_TRUE(k.seek(rt::Value(std::string("01 ") + nr)));
  }
  // Switches the deleted rule off while reading the flag, then restores its earlier value, so
  // other code sees the setting unchanged.
  bool deleted(uint32_t recno) {
    db::WorkArea& p = data_->open("PRZELWEZ");
    const bool rule = db::deleted_rule();
    db::set_deleted_rule(false);
    p.go_to(recno);
    const bool d = p.deleted();
    db::set_deleted_rule(rule);
    return d;
  }
  void keys(std::initializer_list<int> k) { screen_->push_keys(k); }
  void text(std::string_view cp852) { screen_->push_text(cp852); }
  // The stored text goes through _P and is converted from CP852 to UTF-8, because the recording
  // screen keeps what it showed in UTF-8.
  bool shown(std::string_view stored) const {
    return screen_->ever_shown(rt::cp852_to_utf8(rt::_P(stored)));
  }

  // A harmless key that closes a message box.
  static constexpr int kDismiss = 2;

  std::unique_ptr<testing_support::DataDir> data_;
  // Not owned: the backend lives as long as `scope_`, and TearDown resets it before the data
  // directory.
  RecordingBackend* screen_ = nullptr;
  std::unique_ptr<term::VirtualScreenScope> scope_;
};

}  // namespace regview
