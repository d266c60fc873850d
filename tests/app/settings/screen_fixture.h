// A temporary installation with the settings of enterprise "01 " and branch "02" loaded, a
// virtual screen that keeps every picture the user saw before each key, and readers of the
// memory files the settings screens write.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/db/dblib.h"
#include "platform/rt/files.h"
#include "platform/rt/memfile.h"
#include "platform/rt/text.h"
#include "platform/rt/vars.h"
#include "platform/suite/start/settings.h"
#include "platform/term/keys.h"
#include "platform/term/terminal.h"
#include "platform/ui/colours.h"
#include "platform/ui/statline.h"
#include "platform/ui/window.h"

namespace app::testing_support {

namespace fs = std::filesystem;

// A virtual screen that remembers the picture shown whenever a key is asked for, so a test
// can look at a message box or a row that is gone by the time the screen returns.
class WatchingBackend : public term::VirtualBackend {
 public:
  int read_key(int timeout_ms) override {
    frames.push_back(shown());
    return VirtualBackend::read_key(timeout_ms);
  }
  // True when some picture held the UTF-8 text.
  bool saw(std::string_view utf8) const {
    for (const auto& f : frames)
      for (const auto& row : f.dump_utf8())
        if (row.find(utf8) != std::string::npos) return true;
    return false;
  }
  std::vector<term::Screen> frames;
};

using MemFile = std::map<std::string, rt::Value>;

class SettingsScreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    rt::clear_all_vars();
    dir_ =
        fs::temp_directory_path() /
        ("setscr_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    old_cwd_ = fs::current_path();
    fs::current_path(dir_);  // the suite settings file "welta" lies in the current directory
    db::set_install_dir(dir_.string());
    rt::declare_public("p_przds", "01 ");
    rt::declare_public("p_zkld", "02");
    rt::declare_public("p_query", 2);
    rt::declare_public("p_wcz_zap", false);
    suite::INI_DELMOTA("01 ", "02", false);
    suite::INI_KASA("01 ", "02", false);
    auto vb = std::make_unique<WatchingBackend>();
    vb_ = vb.get();
    term::install(std::move(vb));
    ui::reset_colours();
    ui::reset_statline();
    // A caller's colour set other than the screens' own, so that restoring it shows.
    ui::K_SET_ZESTAW(ui::kSetFrame);
  }
  void TearDown() override {
    EXPECT_EQ(ui::open_windows(), 0);
    EXPECT_EQ(ui::statline_depth(), 0);
    EXPECT_EQ(ui::current_set(), ui::kSetFrame);
    fs::current_path(old_cwd_);
    fs::remove_all(dir_);
    rt::clear_all_vars();
  }

  void keys(std::initializer_list<int> k) { vb_->push_keys(k); }
  void keys_n(int key, int times) {
    for (int i = 0; i < times; ++i) vb_->push_key(key);
  }
  void text(std::string_view t) { vb_->push_text(t); }

  static std::string dm_path() { return suite::dm_file("01 ", "02"); }
  static std::string kas_path() { return suite::kas_file("01 ", "02"); }
  static std::string native(const std::string& program_path) {
    return rt::native_path(rt::mem_file_name(program_path));
  }
  // The variables of a memory file; nullopt when there is no file.
  static std::optional<MemFile> read_mem(const std::string& program_path) {
    std::string bytes;
    if (!rt::READFILE(rt::mem_file_name(program_path), bytes)) return std::nullopt;
    std::vector<rt::MemVar> vars;
    std::string why;
    EXPECT_TRUE(rt::decode_mem(bytes, &vars, &why)) << why;
    MemFile out;
    for (auto& v : vars) out[rt::var_key(v.name)] = std::move(v.value);
    return out;
  }
  static const rt::Value& var(const char* name) { return rt::get_var(name); }
  static int num(const char* name) { return static_cast<int>(rt::get_var(name).num().to_int64()); }
  static void set(const char* name, rt::Value v) { rt::set_var(name, std::move(v)); }
  // A setting as a file holds it (NIL when the file does not hold it).
  static rt::Value in(const MemFile& f, const char* name) {
    auto it = f.find(rt::var_key(name));
    return it == f.end() ? rt::Value() : it->second;
  }
  static int num_in(const MemFile& f, const char* name) {
    return static_cast<int>(in(f, name).num().to_int64());
  }

  term::VirtualScreenScope screen_;
  WatchingBackend* vb_ = nullptr;
  fs::path dir_, old_cwd_;
};

}  // namespace app::testing_support
