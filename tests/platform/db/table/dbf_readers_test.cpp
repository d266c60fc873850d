// Independent dBASE readers agree with us: Debian's python3-dbf and python3-dbfread read our
// tables and memo files row for row, and a table written by python3-dbf opens here.
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>

#include "platform/db/dbf.h"
#include "table_fixture.h"
#include "tests/support/command.h"

namespace db {
namespace {

using testing::TempDir;
using testing_support::command_output;
using testing_support::hex;

// Every Python script and module probe in this file runs under this one interpreter path.
constexpr const char* kPython = "/usr/bin/python3";

// Runs a one-line import with its error output discarded; only the exact output "ok\n" counts, so
// a failed import, which prints nothing, reports the module as absent.
bool has_module(const char* module) {
  return command_output(std::string(kPython) + " -c 'import " + module +
                        "; print(\"ok\")' 2>/dev/null") == "ok\n";
}

// Prints each row as "deleted|name hex|amount|count|date|flag|memo hex", the way both
// readers must see it. Character fields are compared without trailing blanks.
constexpr const char* kReadWithDbf = R"(
import sys, dbf
t = dbf.Table(sys.argv[1])
t.open(dbf.READ_ONLY)
for r in t:
    d = r['data_dok']
    print('%s|%s|%.2f|%.2f|%s|%s|%s' % ('*' if dbf.is_deleted(r) else ' ',
          r['nazwa'].rstrip().encode('cp852').hex(), r['wartosc'], r['ilosc'],
          d.strftime('%Y%m%d') if d else '', 'T' if r['split_pay'] == True else 'F',
          r['opis'].encode('cp852').hex()))
)";

// Prints live rows first and deleted rows after them, so its order is not the file's order; the
// test compares it with the live lines followed by the deleted lines. An empty number prints as 0
// and an empty memo as nothing.
constexpr const char* kReadWithDbfread = R"(
import sys, dbfread
t = dbfread.DBF(sys.argv[1], load=True)
def row(r, flag):
    d = r['DATA_DOK']
    print('%s|%s|%.2f|%.2f|%s|%s|%s' % (flag, r['NAZWA'].rstrip().encode('cp852').hex(),
          r['WARTOSC'] or 0, r['ILOSC'] or 0, d.strftime('%Y%m%d') if d else '',
          'T' if r['SPLIT_PAY'] else 'F', (r['OPIS'] or '').encode('cp852').hex()))
for r in t.records: row(r, ' ')
for r in t.deleted: row(r, '*')
)";

class Readers : public TempDir {
 protected:
  // Both scripts read these fields by name, and line() reads them by index 0 to 5 in this order,
  // so a change here must be made in all three places.
  static std::vector<FieldSpec> fields() {
    return {{"NAZWA", 'C', 30, 0},   {"WARTOSC", 'N', 15, 2},  {"ILOSC", 'N', 5, 0},
            {"DATA_DOK", 'D', 8, 0}, {"SPLIT_PAY", 'L', 1, 0}, {"OPIS", 'M', 10, 0}};
  }
  // Our view of a row in the readers' form.
  static std::string line(Dbf& t, const std::string& rec) {
    // Trailing blanks are cut to match the rstrip() both scripts apply.
    std::string name = t.get(rec, 0).text();
    while (!name.empty() && name.back() == ' ') name.pop_back();
    std::ostringstream o;
    rt::Date d = t.get(rec, 3).date();
    // ILOSC has no decimals, so it is rescaled to 2 to match the scripts' "%.2f". An empty date
    // prints as nothing, as the scripts print it for a missing date.
    o << (Dbf::deleted(rec) ? '*' : ' ') << '|' << hex(name) << '|'
      << t.get(rec, 1).num().to_string() << '|' << t.get(rec, 2).num().rescale(2).to_string() << '|'
      << (d.empty() ? "" : rt::DTOS(d)) << '|' << (t.get(rec, 4).logical() ? 'T' : 'F') << '|'
      << hex(t.get(rec, 5).text()) << '\n';
    return o.str();
  }
  // Writes the Python text into the temporary directory and returns its path, ready to pass to the
  // interpreter.
  std::string script(const char* name, const char* text) {
    std::string path = file(name);
    spill(path, text);
    return path;
  }
};

// Skipped only when neither reader is present; each reader that is present is checked on its own.
TEST_F(Readers, OurTablesReadBackRowForRow) {
  const bool have_dbf = has_module("dbf");
  const bool have_dbfread = has_module("dbfread");
  if (!have_dbf && !have_dbfread) GTEST_SKIP() << "neither python3-dbf nor dbfread installed";
  const std::string path = file("delmota.dbf");
  Dbf::create(path, fields());
  Dbf t = Dbf::open(path);
  // The rows cover a numeric value that fills all 15 places, negative values, an empty date and
  // memo, a memo of over 1500 bytes, and a deleted row.
  struct Row {
    const char* name;
    const char* amount;
    int count;
    rt::Date date;
    bool flag;
    std::string memo;
    bool deleted;
  } rows[] = {
      {"Sp\xA2\x88ka \xA5", "1234.56", 3, rt::Date::from_ymd(2026, 12, 14), true,
       "linia 1\r\n\xB3 kolumna \xB3\r\nlinia 3", false},
      {"", "-0.01", 0, rt::Date(), false, "", false},
      {"usuni\xA9ty", "999999999999.99", 99999, rt::Date::from_ymd(1999, 1, 31), false,
       std::string(1500, 'm') + "\r\nend", true},
      {"ostatni", "-12345678901.34", -9999, rt::Date::from_ymd(2000, 2, 29), true, "x", false},
  };
  std::string expected;
  for (const Row& r : rows) {
    std::string rec = t.blank_record();
    t.put(rec, 0, rt::Value(r.name));
    t.put(rec, 1, rt::Value(*rt::Decimal::parse(r.amount)));
    t.put(rec, 2, rt::Value(r.count));
    t.put(rec, 3, rt::Value(r.date));
    t.put(rec, 4, rt::Value(r.flag));
    t.put(rec, 5, rt::Value(rt::Memo{r.memo}));
    Dbf::set_deleted(rec, r.deleted);
    t.append(rec, false);
  }
  // Rewrite one memo, so the readers follow a moved pointer.
  std::string rec;
  // A shared table refuses write_record on a row its handle has not locked.
  ASSERT_TRUE(t.locks().lock_record(4));
  t.read_record(4, rec);
  // A rewritten memo goes to new blocks, so row 4 now points somewhere other than where it was
  // appended.
  t.put(rec, 5, rt::Value(rt::Memo{"nowy opis\r\n\xB3"}));
  t.write_record(4, rec);
  // Live and deleted rows are gathered apart because dbfread lists them in that order.
  std::string live, deleted;
  for (uint32_t r = 1; r <= t.record_count(); ++r) {
    t.read_record(r, rec);
    (Dbf::deleted(rec) ? deleted : live) += line(t, rec);
  }
  if (have_dbf) {
    std::string got =
        command_output(std::string(kPython) + " " + script("r1.py", kReadWithDbf) + " " + path);
    // python3-dbf gives rows in file order with deleted ones in place, so our lines are rebuilt in
    // that same order.
    std::string ours;
    for (uint32_t r = 1; r <= t.record_count(); ++r) {
      t.read_record(r, rec);
      ours += line(t, rec);
    }
    EXPECT_EQ(got, ours) << "python3-dbf";
  }
  if (have_dbfread) {
    std::string got =
        command_output(std::string(kPython) + " " + script("r2.py", kReadWithDbfread) + " " + path);
    EXPECT_EQ(got, live + deleted) << "dbfread";
  }
}

TEST_F(Readers, RowLeftUncountedByAKilledAppendIsCutOffAtTheNextOpen) {
  // The state a process killed between writing its row and raising the count leaves: the
  // header counts 3 rows, a fourth and the end mark follow.
  const std::string path = file("delmota.dbf");
  Dbf::create(path, {{"NAZWA", 'C', 20, 0}});
  uint64_t end = 0;
  {
    Dbf t = Dbf::open(path);
    for (const char* n : {"jeden", "dwa", "trzy"}) {
      std::string rec = t.blank_record();
      t.put(rec, 0, rt::Value(n));
      t.append(rec, false);
    }
    // Offset just past the third row, where the end mark sits.
    end = t.header_length() + uint64_t{3} * t.record_length();
  }
  std::string bytes = slurp(path);
  // Three rows and one end-mark byte.
  ASSERT_EQ(bytes.size(), end + 1);
  bytes.resize(end);
  // A space as the deletion flag marks the row live; with 20 characters it is one whole row of 21
  // bytes.
  bytes += " czwarty             ";  // a whole row: its flag and 20 characters
  bytes += '\x1a';
  spill(path, bytes);
  const bool have_dbfread = has_module("dbfread");
  const std::string count_rows = std::string(kPython) +
                                 " -c 'import sys, dbfread; print(len(dbfread.DBF(sys.argv[1], " +
                                 "load=True).records))' " + path;
  if (have_dbfread) {
    EXPECT_EQ(command_output(count_rows), "4\n");  // the disagreement being mended
  }

  // A read-only open must leave even an uncounted row in place.
  Dbf::open(path, OpenMode::ReadOnly).close();  // a reader leaves the file as it is
  EXPECT_EQ(slurp(path), bytes);
  {
    // A writable open drops the row past the header's count and puts the end mark right after row
    // 3, keeping the first three rows byte for byte.
    Dbf t = Dbf::open(path);
    EXPECT_EQ(t.record_count(), 3u);
    std::string now = slurp(path);
    ASSERT_EQ(now.size(), end + 1);
    EXPECT_EQ(now.back(), '\x1a');
    EXPECT_EQ(now.substr(0, end), bytes.substr(0, end));
    if (have_dbfread) {
      EXPECT_EQ(command_output(count_rows), "3\n");
    }
    std::string rec = t.blank_record();
    t.put(rec, 0, rt::Value("cztery"));
    // The next append takes number 4, over the place the dropped row held.
    EXPECT_EQ(t.append(rec, false), 4u);
  }
  if (have_dbfread) {
    EXPECT_EQ(command_output(count_rows), "4\n");
  }
  // Three rows, the new 21-byte row and the end mark.
  EXPECT_EQ(slurp(path).size(), end + 21 + 1);
}

TEST_F(Readers, TableWrittenByPythonDbfOpensHere) {
  if (!has_module("dbf")) GTEST_SKIP() << "python3-dbf not installed";
  const std::string path = file("obcy.dbf");
  constexpr const char* kWrite = R"(
import sys, datetime, dbf
t = dbf.Table(sys.argv[1], 'nazwa C(30); wartosc N(15,2); ilosc N(5,0); data_dok D; split_pay L; opis M',
              dbf_type='db3', codepage='cp852')
t.open(dbf.READ_WRITE)
t.append(('Sp\u00f3\u0142ka \u0104', 1234.56, 3, datetime.date(2026, 12, 14), True, 'a\r\n\u2502 b'))
t.append(('drugi', -0.5, -7, None, False, ''))
t.append(('trzeci', 0, 0, datetime.date(2000, 2, 29), False, 'x' * 600))
dbf.delete(t[2])
t.close()
)";
  // Error output is merged into the result, so any warning or traceback from the writer fails the
  // check for empty output.
  std::string out =
      command_output(std::string(kPython) + " " + script("w.py", kWrite) + " " + path + " 2>&1");
  ASSERT_EQ(out, "");
  Dbf t = Dbf::open(path);
  ASSERT_EQ(t.record_count(), 3u);
  std::string rec, got;
  for (uint32_t r = 1; r <= 3; ++r) {
    t.read_record(r, rec);
    got += line(t, rec);
  }
  // The stored -0.5 reads as -0.50 at the field's two decimals, the missing date reads as empty,
  // and the third row, deleted by dbf.delete(t[2]), carries the deletion mark.
  EXPECT_EQ(got, " |" + hex("Sp\xA2\x88ka \xA4") + "|1234.56|3.00|20261214|T|" +
                     hex("a\r\n\xB3 b") + "\n |" + hex("drugi") + "|-0.50|-7.00||F|\n*|" +
                     hex("trzeci") + "|0.00|0.00|20000229|F|" + hex(std::string(600, 'x')) + "\n");
  // And our writes go into its files without disturbing its rows.
  std::string extra = t.blank_record();
  t.put(extra, 5, rt::Value(rt::Memo{"dopisany"}));
  // Our append goes into the foreign table as row 4, and its memo into the foreign memo file.
  ASSERT_EQ(t.append(extra, false), 4u);
  t.read_record(3, rec);
  // Row 3's 600-byte memo still reads in full, so our memo write went past the blocks that
  // python3-dbf filled.
  EXPECT_EQ(t.get(rec, 5).text(), std::string(600, 'x'));
  t.read_record(4, rec);
  EXPECT_EQ(t.get(rec, 5).text(), "dopisany");
}

}  // namespace
}  // namespace db
