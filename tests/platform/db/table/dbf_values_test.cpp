// Field values to bytes and back, records, appends, zap and pack on one table.
#include <gtest/gtest.h>

#include "platform/db/dbf.h"
#include "platform/db/dbf_format.h"
#include "platform/db/tempfile.h"
#include "table_fixture.h"

namespace db {
namespace {

using testing::every_type_fields;
using testing::TempDir;

// Dereferences the parse result without a check, so it takes only literals known to parse.
rt::Decimal dec(const char* s) {
  return *rt::Decimal::parse(s);
}

class DbfValues : public TempDir {
 protected:
  // Each call creates the every-type table afresh under one name and opens it, shared unless told
  // otherwise. The tests use its fields by index: 0 and 1 character, 2 WARTOSC numeric 15 wide
  // with 2 decimals, 3 ILOSC numeric 5 wide, 4 DATA_DOK date, 5 logical, 6 OPIS memo.
  Dbf make(OpenMode mode = OpenMode::Shared) {
    Dbf::create(file("delmota.dbf"), every_type_fields());
    return Dbf::open(file("delmota.dbf"), mode);
  }
};

TEST_F(DbfValues, EveryTypeRoundTripsThroughTheFile) {
  Dbf t = make();
  std::string rec = t.blank_record();
  const std::string memo = "Dok. odsetek\r\n\xB3 10 dni \xB3\r\nkoniec";
  t.put(rec, 0, rt::Value("01  "));
  t.put(rec, 1, rt::Value("   123"));
  // Three decimals into a 2-decimal field: it is stored as -1234567.90, rounded half away from
  // zero.
  t.put(rec, 2, rt::Value(dec("-1234567.895")));
  t.put(rec, 3, rt::Value(dec("42")));
  t.put(rec, 4, rt::Value(rt::Date::from_ymd(2026, 2, 28)));
  t.put(rec, 5, rt::Value(true));
  t.put(rec, 6, rt::Value(rt::Memo{memo}));
  ASSERT_EQ(t.append(rec), 1u);

  // Opened under an upper-case name, which is found without regard to case.
  Dbf again = Dbf::open(file("DELMOTA.DBF"), OpenMode::Shared);
  std::string back;
  again.read_record(1, back);
  EXPECT_EQ(again.get(back, 0).text(), "01  ");
  EXPECT_EQ(again.get(back, 1).text(), "   123");
  EXPECT_EQ(again.get(back, 2).num(), dec("-1234567.90"));
  EXPECT_EQ(again.get(back, 2).num().scale(), 2);
  EXPECT_EQ(again.get(back, 3).num(), dec("42"));
  EXPECT_EQ(again.get(back, 4).date(), rt::Date::from_ymd(2026, 2, 28));
  EXPECT_TRUE(again.get(back, 5).logical());
  EXPECT_TRUE(again.get(back, 6).is_memo());
  EXPECT_EQ(again.get(back, 6).text(), memo);
  // The stored bytes are right-aligned in the field's 15 places.
  EXPECT_EQ(again.raw(back, 2), "    -1234567.90");
  EXPECT_EQ(again.raw(back, 4), "20260228");
}

// A date field's stored bytes: eight digits of a real day, or blanks and zeros for no date;
// anything else is a damaged row.
TEST_F(DbfValues, DateBytesReadAsTheirDayOrRefused) {
  Dbf t = make();
  const Field& f = t.fields()[4];
  struct Case {
    const char* bytes;
    rt::Date date;  // empty: no date
    bool refused;
  };
  const Case cases[] = {
      {"20260228", rt::Date::from_ymd(2026, 2, 28), false},
      {"19991231", rt::Date::from_ymd(1999, 12, 31), false},
      {"00010101", rt::Date::from_ymd(1, 1, 1), false},
      {"        ", rt::Date(), false},
      {"00000000", rt::Date(), false},
      {"20260230", rt::Date(), true},
      {"2026022x", rt::Date(), true},
      {"  202602", rt::Date(), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes);
    std::string rec = t.blank_record();
    // The 8 bytes at the date field's offset in a blank record are replaced, so only this field
    // differs from blank.
    rec.replace(static_cast<size_t>(f.offset), 8, c.bytes);
    if (c.refused) {
      EXPECT_THROW(t.get(rec, 4), DbfError);
      continue;
    }
    const rt::Value v = t.get(rec, 4);
    ASSERT_TRUE(v.is_date());
    EXPECT_EQ(v.date(), c.date);
  }
}

TEST_F(DbfValues, NumbersAreRightAlignedRoundedHalfAwayAndNeverStarred) {
  Dbf t = make();
  std::string rec = t.blank_record();
  struct Case {
    const char* value;
    int field;
    const char* stored;
  } cases[] = {
      {"0.005", 2, "           0.01"},
      {"-0.005", 2, "          -0.01"},
      {"0.004", 2, "           0.00"},
      {"-0.004", 2, "           0.00"},
      {"2.5", 3, "    3"},
      {"-2.5", 3, "   -3"},
      {"999999999999.99", 2, "999999999999.99"},
      {"-99999999999.99", 2, "-99999999999.99"},
      {"99999", 3, "99999"},
  };
  for (const Case& c : cases) {
    t.put(rec, c.field, rt::Value(dec(c.value)));
    EXPECT_EQ(t.raw(rec, c.field), c.stored) << c.value;
  }
  // Each of these needs more places than its field has: 16 for the first two, and six integer
  // digits in ILOSC's five places for the last.
  for (const char* too_wide : {"1000000000000.00", "-999999999999.99", "999999.5"}) {
    int field = std::string(too_wide) == "999999.5" ? 3 : 2;
    std::string before = rec;
    try {
      // The row number 812 is passed only so the error can name it; the put must throw and leave
      // the record as it was, never writing stars.
      t.put(rec, field, rt::Value(dec(too_wide)), 812);
      ADD_FAILURE() << too_wide << " was stored";
    } catch (const DbfError& e) {
      std::string msg = e.what();
      EXPECT_NE(msg.find("delmota.dbf"), std::string::npos) << msg;
      EXPECT_NE(msg.find("record 812"), std::string::npos) << msg;
      EXPECT_NE(msg.find(field == 2 ? "WARTOSC" : "ILOSC"), std::string::npos) << msg;
    }
    EXPECT_EQ(rec, before) << "a refused number changed the record";
  }
}

TEST_F(DbfValues, StoredBytesOfOtherWritersDecode) {
  Dbf t = make();
  std::string rec = t.blank_record();
  auto put_raw = [&](int field, const std::string& bytes) {
    rec.replace(static_cast<size_t>(t.fields()[static_cast<size_t>(field)].offset), bytes.size(),
                bytes);
  };
  // Blank numbers, dates and logicals are zero, the empty date and false.
  EXPECT_EQ(t.get(rec, 2).num(), rt::Decimal(0));
  // A blank number reads as zero at the field's own scale of 2.
  EXPECT_EQ(t.get(rec, 2).num().scale(), 2);
  EXPECT_TRUE(t.get(rec, 4).date().empty());
  EXPECT_FALSE(t.get(rec, 5).logical());
  EXPECT_EQ(t.get(rec, 6).text(), "");
  // T, t, Y and y read as true; any other byte, here F, ? or N, reads as false.
  for (auto [byte, expected] : {std::pair{'T', true},
                                {'t', true},
                                {'Y', true},
                                {'y', true},
                                {'F', false},
                                {'?', false},
                                {'N', false}}) {
    put_raw(5, std::string(1, byte));
    EXPECT_EQ(t.get(rec, 5).logical(), expected) << byte;
  }
  put_raw(2, "           12.5");
  EXPECT_EQ(t.get(rec, 2).num(), dec("12.50"));
  // A field of NUL bytes reads as zero, as blanks do.
  put_raw(2, std::string("\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0", 15));
  EXPECT_EQ(t.get(rec, 2).num(), rt::Decimal(0));
  put_raw(4, "00000000");
  EXPECT_TRUE(t.get(rec, 4).date().empty());
}

TEST_F(DbfValues, WrongTypesAndBadFieldListsAreRefused) {
  Dbf t = make();
  std::string rec = t.blank_record();
  // A value of the wrong type for its field is refused: text into a number, a number into text, a
  // logical into a date.
  EXPECT_THROW(t.put(rec, 2, rt::Value("12")), DbfError);
  EXPECT_THROW(t.put(rec, 0, rt::Value(dec("1"))), DbfError);
  EXPECT_THROW(t.put(rec, 4, rt::Value(true)), DbfError);
  // Memo text that holds the byte 0x1A is refused.
  EXPECT_THROW(t.put(rec, 6, rt::Value(rt::Memo{"ends \x1A here"})), DbfError);
  // Overlong text is cut to the field's width of 4 without an error, and an empty value blanks the
  // field.
  t.put(rec, 0, rt::Value("a much too long text"));
  EXPECT_EQ(t.raw(rec, 0), "a mu");
  t.put(rec, 0, rt::Value());
  EXPECT_EQ(t.raw(rec, 0), "    ");

  // Each list is refused when the table is created: an empty list, a character field 0 or 255
  // wide, a numeric field 21 wide, 4 decimals in a 5-wide number, an unknown type, a name too
  // long, a name starting with a digit, and two names that differ only in case.
  const std::vector<std::vector<FieldSpec>> bad = {
      {},
      {{"A", 'C', 0, 0}},
      {{"A", 'C', 255, 0}},
      {{"A", 'N', 21, 0}},
      {{"A", 'N', 5, 4}},
      {{"A", 'X', 5, 0}},
      {{"TOO_LONG_NAME", 'C', 5, 0}},
      {{"1A", 'C', 5, 0}},
      {{"A", 'C', 5, 0}, {"a", 'N', 5, 0}},
  };
  for (const auto& fields : bad) {
    EXPECT_THROW(Dbf::create(file("bad.dbf"), fields), DbfError);
  }
}

TEST_F(DbfValues, HeaderHoldsCountCodePageAndEndMark) {
  Dbf t = make();
  std::string rec = t.blank_record();
  for (int i = 0; i < 3; ++i) ASSERT_EQ(t.append(rec, false), static_cast<uint32_t>(i + 1));
  std::string bytes = slurp(file("delmota.dbf"));
  auto* h = reinterpret_cast<const unsigned char*>(bytes.data());
  EXPECT_EQ(h[0], fmt::kVersionMemo);
  EXPECT_EQ(fmt::get_u32(h + fmt::kOffCount), 3u);
  EXPECT_EQ(h[fmt::kOffLanguage], 0x64);
  // The file holds the header, three rows and one end-mark byte, and the header's last byte is
  // 0x0D.
  EXPECT_EQ(bytes.size(), t.header_length() + 3 * t.record_length() + 1);
  EXPECT_EQ(bytes.back(), '\x1A');
  EXPECT_EQ(bytes[t.header_length() - 1], '\x0D');
  EXPECT_FALSE(t.last_update().empty());
  // append with false leaves no row lock held.
  EXPECT_TRUE(t.locks().locked_records().empty()) << "append without keep_locked kept a lock";
}

TEST_F(DbfValues, RewrittenMemoGetsNewBlocksAndTheOldPointerStillReads) {
  Dbf t = make();
  std::string rec = t.blank_record();
  std::string long_text(700, 'x');
  t.put(rec, 6, rt::Value(rt::Memo{long_text}));
  // The 700-byte memo takes blocks 1 and 2, so the rewrite below gets block 3 rather than reusing
  // them.
  uint32_t r = t.append(rec);
  std::string old = rec;
  t.put(rec, 6, rt::Value(rt::Memo{"short"}));
  t.write_record(r, rec);
  // The old record still points at block 1 and still reads the long text.
  EXPECT_EQ(t.get(old, 6).text(), long_text);
  EXPECT_EQ(t.get(rec, 6).text(), "short");
  EXPECT_EQ(t.raw(old, 6), "         1");
  EXPECT_EQ(t.raw(rec, 6), "         3");
  // An empty memo stores blanks and takes no block.
  t.put(rec, 6, rt::Value(rt::Memo{""}));
  EXPECT_EQ(t.raw(rec, 6), "          ");
}

TEST_F(DbfValues, ReadingPastTheCountAndWritingUnknownRowsFail) {
  Dbf t = make();
  std::string rec = t.blank_record();
  t.append(rec);
  // Rows count from 1: row 0 and any row past the count are refused, and so is a record of the
  // wrong length.
  EXPECT_THROW(t.read_record(0, rec), DbfError);
  EXPECT_THROW(t.read_record(2, rec), DbfError);
  EXPECT_THROW(t.write_record(2, rec), DbfError);
  EXPECT_THROW(t.write_record(1, "short"), DbfError);
  // append with keep_locked left at its default keeps the new row locked, so this write is
  // allowed.
  t.write_record(1, rec);  // the append left the new row locked
  t.locks().unlock_record(1);
  EXPECT_THROW(t.write_record(1, rec), DbfError) << "a shared row was written without its lock";
  // A table lock covers every row, so the write goes through again.
  ASSERT_TRUE(t.locks().lock_table());
  t.write_record(1, rec);
  Dbf ro = Dbf::open(file("delmota.dbf"), OpenMode::ReadOnly);
  // A read-only handle refuses every write, whatever it has locked.
  EXPECT_THROW(ro.write_record(1, rec), DbfError);
}

TEST_F(DbfValues, AnotherHandleSeesAppendsAtOnce) {
  Dbf a = make();
  Dbf b = Dbf::open(file("delmota.dbf"));
  EXPECT_EQ(b.record_count(), 0u);
  std::string rec = a.blank_record();
  a.put(rec, 1, rt::Value("000007"));
  a.append(rec);
  std::string seen;
  // b opened before the append and counted 0 rows; a read past that count must reread the header
  // instead of failing.
  b.read_record(1, seen);  // beyond b's last count: must look at the header again
  EXPECT_EQ(b.get(seen, 1).text(), "000007");
}

TEST_F(DbfValues, BlockReadsStopAtTheCount) {
  Dbf t = make();
  std::string rec = t.blank_record();
  for (int i = 1; i <= 5; ++i) {
    t.put(rec, 3, rt::Value(i));
    t.append(rec, false);
  }
  std::string buf;
  // Asking for 100 rows from row 4 yields only rows 4 and 5, laid end to end in buf; the second
  // one's ILOSC is 5.
  ASSERT_EQ(t.read_records(4, 100, buf), 2u);
  ASSERT_EQ(buf.size(), 2 * t.record_length());
  EXPECT_EQ(t.get(std::string_view(buf).substr(t.record_length()), 3).num(), rt::Decimal(5));
  // A start past the count yields 0 rows, and a maximum of UINT32_MAX still stops at the count.
  EXPECT_EQ(t.read_records(6, 10, buf), 0u);
  EXPECT_EQ(t.read_records(1, UINT32_MAX, buf), 5u);
}

TEST_F(DbfValues, WorkFilesAreErasedWhenTheOperationEnds) {
  {
    // Each file added to work is erased when it goes out of scope; the names differ in case from
    // those created, and a name never made is skipped.
    TempFiles work;
    Dbf::create(file("4711i.dbf"), testing::every_type_fields(), CreateMode::New);
    work.add(file("4711I.DBF"));
    work.add(file("4711i.dbt"));
    work.add(file("4711i.cdx"));  // never made: passed over
  }
  EXPECT_FALSE(std::filesystem::exists(file("4711i.dbf")));
  EXPECT_FALSE(std::filesystem::exists(file("4711i.dbt")));

  // A private table is never made through a link someone left under its name.
  spill(file("target"), "keep");
  std::filesystem::create_symlink(file("target"), file("4711j.dbf"));
  // With a symbolic link already at the name, a New create is refused and the link's target keeps
  // its bytes.
  EXPECT_THROW(Dbf::create(file("4711j.dbf"), {{"A", 'C', 1, 0}}, CreateMode::New), DbfError);
  EXPECT_EQ(slurp(file("target")), "keep");
  // Nor does a taken memo name leave a half-made table behind.
  spill(file("4711k.dbt"), "taken");
  // The memo name is taken, so the create fails and no table file is left behind; the memo file
  // keeps its bytes.
  EXPECT_THROW(Dbf::create(file("4711k.dbf"), testing::every_type_fields(), CreateMode::New),
               DbfError);
  EXPECT_FALSE(std::filesystem::exists(file("4711k.dbf")));
  EXPECT_EQ(slurp(file("4711k.dbt")), "taken");
}

TEST_F(DbfValues, ZapAndPackOnlyOnExclusiveTables) {
  Dbf shared = make();
  EXPECT_THROW(shared.zap(), DbfError);
  EXPECT_THROW(shared.pack(), DbfError);
  shared.close();

  Dbf t = Dbf::open(file("delmota.dbf"), OpenMode::Exclusive);
  std::string rec = t.blank_record();
  for (int i = 1; i <= 5; ++i) {
    t.put(rec, 3, rt::Value(i));
    t.put(rec, 6, rt::Value(rt::Memo{"memo " + std::to_string(i)}));
    // Even-numbered rows are marked deleted, so pack keeps rows 1, 3 and 5, now numbered 1 to 3,
    // each still reading its own memo.
    Dbf::set_deleted(rec, i % 2 == 0);
    t.append(rec, false);
  }
  t.pack();
  ASSERT_EQ(t.record_count(), 3u);
  for (uint32_t r = 1; r <= 3; ++r) {
    t.read_record(r, rec);
    EXPECT_FALSE(Dbf::deleted(rec));
    EXPECT_EQ(t.get(rec, 3).num(), rt::Decimal(static_cast<int>(2 * r - 1)));
    EXPECT_EQ(t.get(rec, 6).text(), "memo " + std::to_string(2 * r - 1));
  }
  // pack shortens the file to the rows that remain plus the end mark.
  EXPECT_EQ(slurp(file("delmota.dbf")).size(), t.header_length() + 3 * t.record_length() + 1);
  t.zap();
  EXPECT_EQ(t.record_count(), 0u);
  // zap leaves the memo file one block long, with no memo blocks after it.
  EXPECT_EQ(slurp(file("delmota.dbt")).size(), fmt::kMemoBlock);
  EXPECT_EQ(t.append(t.blank_record()), 1u);
}

TEST_F(DbfValues, StructureCopiesIntoANewTableWithMoreFields) {
  Dbf t = make();
  auto fields = t.structure();
  fields.push_back({"SKROT", 'C', 10, 0});
  fields.push_back({"REKORD", 'N', 10, 0});
  Dbf::create(file("1234R.DBF"), fields, CreateMode::New);
  // CreateMode::New refuses a name that already exists.
  EXPECT_THROW(Dbf::create(file("1234R.DBF"), fields, CreateMode::New), DbfError);
  std::filesystem::create_directory(file("Firma01"));
  Dbf::create(file("Firma01/KASA.DBF"), {{"A", 'C', 1, 0}});
  // A backslash path whose parts differ in case from those on disk still finds the table.
  EXPECT_NO_THROW(Dbf::open(dir_ + "\\FIRMA01\\kasa.dbf")) << "names are found case-insensitively";
  Dbf copy = Dbf::open(file("1234r.dbf"), OpenMode::Exclusive);
  // The seven copied fields plus two added; field_index matches names without regard to case and
  // gives -1 for an unknown name.
  EXPECT_EQ(copy.field_count(), 9);
  EXPECT_EQ(copy.field_index("rekord"), 8);
  EXPECT_EQ(copy.field_index("nothing"), -1);
  // The copied structure holds a memo field, so create also made the memo file.
  EXPECT_TRUE(std::filesystem::exists(file("1234R.DBT")));
  EXPECT_EQ(copy.fields()[2].width, 15);
  EXPECT_EQ(copy.fields()[2].decimals, 2);
}

}  // namespace
}  // namespace db
