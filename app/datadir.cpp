// app/datadir.cpp: first start of an installation (tables, indexes, demo enterprise) and the
// check of a later start. Takes the exclusive lock of "delmota.lck" for the whole of either;
// creates tables only under its mark "delmota.new" (see datadir.h for the rules).
#include "app/datadir.h"

#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "app/demo_data.h"
#include "data/tables.h"
#include "platform/db/dblib.h"
#include "platform/db/oslock.h"
#include "platform/db/workarea.h"
#include "platform/print/templates.h"
#include "platform/rt/failure.h"
#include "platform/rt/files.h"
#include "platform/rt/text.h"
#include "platform/rt/vars.h"
#include "platform/suite/start/enterprise.h"
#include "platform/suite/start/failures.h"
#include "platform/suite/start/firm_tables.h"
#include "platform/suite/start/settings.h"
#include "platform/suite/tables/table_files.h"
#include "platform/ui/messages.h"

namespace app {

namespace {

namespace fs = std::filesystem;

constexpr const char* kNewMark = suite::kMakingMark;
// About how many rows the demo enterprise has, for the progress bar.
constexpr long long kDemoRowsEstimate = 2100;

bool table_exists(const std::string& dir_with_sep, const char* name) {
  return rt::file_exists(db::find_file_nocase(dir_with_sep + name + ".dbf"));
}

// Any table of the installation's own, in the directory or one level below.
bool holds_any_table(const std::string& dir) {
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(dir, ec)) {
    if (e.is_regular_file() && rt::UPPER(e.path().extension().string()) == ".DBF") return true;
    if (!e.is_directory()) continue;
    std::error_code ec2;
    for (const auto& f : fs::directory_iterator(e.path(), ec2))
      if (f.is_regular_file() && rt::UPPER(f.path().extension().string()) == ".DBF") return true;
  }
  return false;
}

// Writes demo rows into the new tables, each opened exclusive once.
class TableSink : public DemoSink {
 public:
  TableSink(std::map<std::string, std::string> paths, CreateProgress progress)
      : progress_(std::move(progress)) {
    for (const auto& [name, path] : paths)
      areas_[name] = &db::open_area(path, "NEW_" + name, db::OpenMode::Exclusive);
  }
  ~TableSink() override {
    for (auto& [name, area] : areas_) db::close_area(*area);
  }
  TableSink(const TableSink&) = delete;
  TableSink& operator=(const TableSink&) = delete;

  void add(std::string_view table, const DemoRow& row) override {
    auto it = areas_.find(rt::UPPER(table));
    if (it == areas_.end())
      throw StartError("Dane demonstracyjne: nieznana tabela " + std::string(table));
    db::WorkArea& a = *it->second;
    rt::Array values(a.fields().size());
    for (const auto& [field, value] : row) {
      int i = a.field_index(field);
      if (i < 0)
        throw StartError("Dane demonstracyjne: tabela " + it->first + " nie ma pola " + field);
      values[static_cast<size_t>(i)] = value;
    }
    if (!a.append_record(values))
      throw StartError("Nie mox`na dopisac` rekordu do tabeli " + it->first);
    ++rows_;
    if (progress_ && rows_ % 25 == 0) progress_(rows_, kDemoRowsEstimate);
  }

 private:
  std::map<std::string, db::WorkArea*> areas_;
  CreateProgress progress_;
  long long rows_ = 0;
};

// The demo branches write transfer files into a directory of the installation and read bank
// statements from another, so that a transfer can be issued and a statement imported from a
// fresh installation; the other settings keep their defaults.
void demo_directory_settings(const std::string& dir) {
  for (const char* name : {kTransferDir, kStatementDir}) {
    const std::string d = dir + "/" + name + "/";
    if (!rt::MAKEDIR(d))
      throw StartError("Nie mox`na utworzyc` katalogu " + ui::shown_path(d) + ".");
  }
  for (const char* zaklad : kDemoZaklady) {
    suite::INI_DELMOTA(kDemoPrzeds, zaklad, false);
    rt::set_var("dm_kat_wyc", rt::Value(installation_dir_setting(kStatementDir)));
    rt::set_var("dm_przel_k", rt::Value(installation_dir_setting(kTransferDir)));
    rt::set_var("dm_przel_n", rt::Value("przelew.txt"));
    rt::set_var("dm_przel_d", rt::Value("10501445"));
    std::string why;
    if (!suite::save_family(suite::dm_file(kDemoPrzeds, zaklad), "dm_*", &why))
      throw StartError("Nie mox`na zapisac` ustawien` katalogo`w: " + why);
  }
}

void create_installation(const std::string& dir, const PrepareOptions& opt) {
  const std::string mark = dir + "/" + kNewMark;
  { rt::OpenHandle m(rt::FCREATE(mark)); }
  const std::string firm_dir = db::PRZEDS_PATH(kDemoPrzeds);
  if (!rt::MAKEDIR(firm_dir))
    throw StartError("Nie mox`na utworzyc` katalogu danych " + ui::shown_path(firm_dir) + ".");
  std::map<std::string, std::string> paths;
  try {
    for (const auto& t : data::enterprise_tables()) {
      paths[t.name] = firm_dir + t.name + ".dbf";
      suite::create_table(t, firm_dir);
    }
    for (const auto& t : data::install_tables()) {
      paths[t.name] = dir + "/" + t.name + ".dbf";
      suite::create_table(t, dir + "/");
    }
    TableSink sink(paths, opt.progress);
    make_demo_data(sink, opt.today.empty() ? rt::DATE() : opt.today);
    // The one who makes the demo installation is its operator and holds every right.
    sink.add("UPRAWN", {{"operator", suite::system_user()}, {"kod", "*"}});
  } catch (const StartError&) {
    throw;
  } catch (const std::exception& e) {
    // The start ends on this message, so its one line says the file and the reason in Polish.
    suite::log_failure(e);
    throw StartError("Nie mox`na utworzyc` tabel danych. " + ui::failure_text(e));
  }
  if (opt.progress) opt.progress(kDemoRowsEstimate, kDemoRowsEstimate);
  std::vector<std::string> missing = print::write_default_templates(dir);
  if (!rt::file_exists(dir + "/delmwezw.txt") &&
      !rt::WRITEFILE(dir + "/delmwezw.txt", demo_demand_template()))
    missing.push_back("delmwezw.txt");
  if (!missing.empty())
    throw StartError("Nie mox`na zapisac` wzorca wydruku " + missing.front() + " w katalogu " +
                     dir);
  for (const auto& [name, text] : demo_firm_templates()) {
    std::string err;
    if (!rt::replace_file_whole(rt::native_path(rt::join_path(firm_dir, name)), text, &err))
      throw StartError("Nie mox`na zapisac` wzorca wydruku " + name + " w katalogu " + firm_dir);
  }
  suite::make_mem_dir(kDemoPrzeds);
  demo_directory_settings(dir);
  if (!rt::WRITEFILE(firm_dir + "NOTA_ODS.TXT", demo_note_template()))
    throw StartError("Nie mox`na zapisac` wzorca noty odsetkowej NOTA_ODS.TXT w katalogu " +
                     ui::shown_path(firm_dir));
  rt::FERASE(mark);
}

void check_installation(const std::string& dir, const PrepareOptions& opt) {
  for (const auto& t : data::install_tables())
    if (!table_exists(dir + "/", t.name))
      throw StartError("Brak tabeli " + std::string(t.name) + " w katalogu instalacyjnym " + dir);
  std::string error;
  std::vector<suite::Unit> firms = suite::list_enterprises(&error);
  if (!error.empty()) throw StartError("Nie mox`na odczytac` tabeli PRZEDS: " + error);
  std::vector<std::string> told;
  std::set<std::string> left_out;
  std::string why;
  for (const auto& f : firms) {
    suite::FirmTables t = suite::prepare_firm_tables(f);
    told.insert(told.end(), t.told.begin(), t.told.end());
    // One enterprise that cannot be used leaves the others to work.
    if (!t.usable) {
      left_out.insert(f.code);
      why += t.why + " ";
    }
  }
  suite::set_left_out_enterprises(left_out);
  // The start then ends on this message alone: it says why each enterprise cannot be used.
  if (!firms.empty() && left_out.size() == firms.size())
    throw StartError(why + "X`adne przedsie`biorstwo z tabeli PRZEDS nie jest doste`pne.");
  if (!told.empty() && opt.tell) opt.tell(told);
}

}  // namespace

std::string installation_dir_setting(const char* name) {
  return std::string(name) + "\\";
}

void register_table_indexes() {
  suite::register_all_table_indexes();
}

Prepared prepare_installation(const std::string& dir, const PrepareOptions& opt) {
  std::error_code ec;
  fs::create_directories(dir, ec);
  if (!fs::is_directory(dir)) {
    // With no error code a part of the path is a file.
    const rt::Fault kind = ec ? rt::fault_of_errno(ec.value()) : rt::Fault::NotDirectory;
    throw StartError("Nie mox`na utworzyc` katalogu instalacyjnego. " + ui::fault_text(kind, dir));
  }
  db::_KAT_INI(dir);
  rt::OpenHandle lock_fd(suite::open_install_lock(dir));
  if (lock_fd.get() < 0) throw StartError("Katalog " + dir + " jest niedoste`pny do zapisu.");

  db::RangeLock lock;
  switch (
      suite::take_install_lock(lock, lock_fd.get(), opt.lock_timeout_ms, opt.stop, opt.waiting)) {
    case suite::LockWait::Held:
      break;
    case suite::LockWait::GivenUp:
      throw StartError("Zrezygnowano z czekania: inny program przygotowuje katalog danych " + dir +
                       ".");
    case suite::LockWait::TooLong:
      throw StartError("Inny program przygotowuje katalog danych " + dir +
                       " zbyt dl`ugo; spro`buj ponownie po`z`niej.");
  }

  const bool half_made = rt::file_exists(dir + "/" + kNewMark);
  const bool has_przeds = table_exists(dir + "/", "PRZEDS");
  if (half_made || (!has_przeds && !holds_any_table(dir))) {
    create_installation(dir, opt);
    return Prepared::Created;
  }
  check_installation(dir, opt);
  return Prepared::Existing;
}

}  // namespace app
