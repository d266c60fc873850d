// An independent reader (Debian's Perl XBase) walks our tags: same keys, same record
// numbers, same order, and the table's rows through the index in the same order as ours.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

#include "cdx_test_util.h"
#include "tests/support/command.h"

namespace {

using namespace cdxtest;
using testing_support::command_output;
using testing_support::hex;

bool have_xbase() {
  return std::system("perl -MXBase -MXBase::Index -e 1 2>/dev/null") == 0;
}

std::string rtrim(std::string s) {
  s.erase(s.find_last_not_of(' ') + 1);
  return s;
}

// The tag's entries as Perl's XBase::Index decodes them: "hex of the key|record number" per
// line, a character key without its trailing blanks.
std::string xbase_keys(const TempDir& dir, const std::string& cdx, const std::string& tag,
                       const std::string& type) {
  const std::string dump = dir.file("dump.pl");
  std::ofstream(dump) << R"(use XBase::Index;
my ($file, $tag, $type) = @ARGV;
my $i = XBase::Index->new($file, tag => $tag, type => $type) or die XBase::Index->errstr;
$i->prepare_select;
while (my ($k, $r) = $i->fetch) {
  $k =~ s/ +$// if $type eq 'char';
  print unpack('H*', $k), "|$r\n";
})";
  return command_output("perl " + dump + " " + cdx + " " + tag + " " + type);
}

// A dBASE III table with NAZWA C10, KWOTA N10.2, ID N6 (ID = record number).
void write_dbf(const std::string& path,
               const std::vector<std::pair<std::string, std::string>>& rows) {
  struct Field {
    const char* name;
    char type;
    int len, dec;
  } fields[] = {{"NAZWA", 'C', 10, 0}, {"KWOTA", 'N', 10, 2}, {"ID", 'N', 6, 0}};
  const int rec_len = 1 + 10 + 10 + 6;
  const int hdr_len = 32 + 32 * 3 + 1;
  std::string h(32, '\0');
  h[0] = 0x03;
  h[1] = 126, h[2] = 12, h[3] = 14;
  for (int i = 0; i < 4; ++i) h[4 + i] = static_cast<char>((rows.size() >> (8 * i)) & 0xFF);
  h[8] = hdr_len & 0xFF, h[9] = static_cast<char>(hdr_len >> 8);
  h[10] = rec_len, h[11] = 0;
  h[29] = 0x64;
  for (auto& f : fields) {
    std::string d(32, '\0');
    std::copy(f.name, f.name + std::strlen(f.name), d.begin());
    d[11] = f.type;
    d[16] = static_cast<char>(f.len);
    d[17] = static_cast<char>(f.dec);
    h += d;
  }
  h += '\r';
  for (size_t r = 0; r < rows.size(); ++r) {
    char num[32];
    h += ' ';
    h += db::char_key(rows[r].first, 10);
    std::snprintf(num, sizeof num, "%10s", rows[r].second.c_str());
    h += num;
    std::snprintf(num, sizeof num, "%6zu", r + 1);
    h += num;
  }
  h += '\x1a';
  std::ofstream(path, std::ios::binary) << h;
}

TEST(CdxXBase, PerlXBaseReadsOurTagsInKeyOrder) {
  if (!have_xbase()) GTEST_SKIP() << "perl XBase is not installed";
  TempDir dir;
  std::vector<std::pair<std::string, std::string>> rows;
  std::mt19937 rng(3);
  for (int r = 1; r <= 3000; ++r) {
    std::string name = (r % 3 ? "KOWAL" : "NOWAK") + std::to_string(rng() % 400);
    long cents = static_cast<long>(rng() % 2000000) - 1000000;
    char amount[32];
    std::snprintf(amount, sizeof amount, "%.2f", cents / 100.0);
    rows.push_back({name, amount});
  }
  write_dbf(dir.file("plat.dbf"), rows);
  db::TagDef name = char_tag("NAZWA", 10);
  name.key_text = "NAZWA";
  db::TagDef amount = num_tag("KWOTA");
  amount.key_text = "KWOTA";
  auto f = db::CdxFile::create(dir.file("plat.cdx"), {name, amount});
  {
    // Inserted one by one in record order (splits, not a bulk build), as appends do.
    db::CdxFile::WriteScope batch(*f);
    for (size_t r = 0; r < rows.size(); ++r) {
      f->insert(0, db::char_key(rows[r].first, 10), static_cast<uint32_t>(r + 1));
      f->insert(1, db::numeric_key(*rt::Decimal::parse(rows[r].second)),
                static_cast<uint32_t>(r + 1));
    }
  }
  const std::string through = dir.file("through.pl");
  std::ofstream(through) << R"(use XBase;
my $t = XBase->new($ARGV[0]) or die XBase->errstr;
my $c = $t->prepare_select_with_index([$ARGV[1], $ARGV[2]], 'ID') or die $t->errstr;
while (my @d = $c->fetch) { print $d[0] + 0, "\n" })";
  for (int tag = 0; tag < 2; ++tag) {
    SCOPED_TRACE(tag);
    std::string ours, theirs_rows, ours_rows;
    for (auto& [key, recno] : scan(*f, tag)) {
      // The reader hands keys back without the trailing bytes the page left out.
      std::string k = key;
      if (tag == 1) k.erase(k.find_last_not_of('\0') + 1);
      ours += hex(tag == 0 ? rtrim(k) : k) + "|" + std::to_string(recno) + "\n";
      ours_rows += std::to_string(recno) + "\n";
    }
    std::string theirs = xbase_keys(dir, dir.file("plat.cdx"), tag == 0 ? "NAZWA" : "KWOTA",
                                    tag == 0 ? "char" : "num");
    EXPECT_EQ(theirs, ours);
    // The table read through the tag: rows in our order.
    theirs_rows = command_output("perl " + through + " " + dir.file("plat.dbf") + " " +
                                 dir.file("plat.cdx") + (tag == 0 ? " NAZWA" : " KWOTA"));
    EXPECT_EQ(theirs_rows, ours_rows);
  }
}

// Keys made of a blank-padded field followed by another (a document kind, then its number),
// so that a key often shares with the key before it more than that key's own characters:
// "KP" + blanks, then "KP  17". A reader that rebuilds the shared prefix from the stored
// characters alone must still read the blanks.
std::vector<std::pair<std::string, uint32_t>> keys_with_inner_blanks() {
  const char* kinds[] = {"", "KP", "KW", "B"};
  const char* numbers[] = {"", "1", " 1", "17", "1 7", "  2"};
  std::vector<std::pair<std::string, uint32_t>> keys;
  std::mt19937 rng(11);
  for (uint32_t r = 1; r <= 1500; ++r) {
    std::string kind = db::char_key(kinds[rng() % 4], 3);
    std::string number = numbers[rng() % 6];
    if (rng() % 3 == 0) number += std::to_string(rng() % 50);
    keys.emplace_back(db::char_key(kind + number, 10), r);
  }
  return keys;
}

TEST(CdxXBase, KeysSharingThePreviousKeysBlanksReadTheSameByPerlXBase) {
  if (!have_xbase()) GTEST_SKIP() << "perl XBase is not installed";
  auto keys = keys_with_inner_blanks();
  auto sorted = keys;
  std::sort(sorted.begin(), sorted.end());
  std::string expected;
  for (auto& [key, recno] : sorted)
    expected += hex(rtrim(key)) + "|" + std::to_string(recno) + "\n";
  // Built page by page (a rebuild) and grown entry by entry (appends and key changes).
  for (bool bulk : {true, false}) {
    SCOPED_TRACE(bulk ? "built" : "inserted");
    TempDir dir;
    auto f = db::CdxFile::create(dir.file("kasa.cdx"), {char_tag("ZEWN", 10)});
    {
      db::CdxFile::WriteScope batch(*f);
      if (bulk)
        f->build_tag(0, sorted);
      else
        for (auto& [key, recno] : keys) f->insert(0, key, recno);
    }
    std::string ours;
    for (auto& [key, recno] : scan(*f, 0))
      ours += hex(rtrim(key)) + "|" + std::to_string(recno) + "\n";
    EXPECT_EQ(ours, expected);
    EXPECT_EQ(xbase_keys(dir, dir.file("kasa.cdx"), "ZEWN", "char"), expected);
  }
}

}  // namespace
