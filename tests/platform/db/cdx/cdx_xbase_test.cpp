// An independent reader (Debian's Perl XBase) walks our tags: same keys, same record
// numbers, same order, and the table's rows through the index in the same order as ours.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

#include "cdx_test_util.h"

namespace {

using namespace cdxtest;

bool have_xbase() {
  return std::system("perl -MXBase -MXBase::Index -e 1 2>/dev/null") == 0;
}

std::string run(const std::string& cmd) {
  std::string out;
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return out;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  pclose(p);
  return out;
}

std::string hex(const std::string& s) {
  static const char* d = "0123456789abcdef";
  std::string h;
  for (unsigned char c : s) {
    h += d[c >> 4];
    h += d[c & 15];
  }
  return h;
}

std::string rtrim(std::string s) {
  s.erase(s.find_last_not_of(' ') + 1);
  return s;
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
  const std::string dump = dir.file("dump.pl"), through = dir.file("through.pl");
  std::ofstream(dump) << R"(use XBase::Index;
my ($file, $tag, $type) = @ARGV;
my $i = XBase::Index->new($file, tag => $tag, type => $type) or die XBase::Index->errstr;
$i->prepare_select;
while (my ($k, $r) = $i->fetch) {
  $k = unpack('H*', $k) if $type eq 'num';
  $k =~ s/ +$//;
  print "$k|$r\n";
})";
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
      ours += (tag == 0 ? rtrim(k) : hex(k)) + "|" + std::to_string(recno) + "\n";
      ours_rows += std::to_string(recno) + "\n";
    }
    std::string theirs = run("perl " + dump + " " + dir.file("plat.cdx") +
                             (tag == 0 ? " NAZWA char" : " KWOTA num"));
    EXPECT_EQ(theirs, ours);
    // The table read through the tag: rows in our order.
    theirs_rows = run("perl " + through + " " + dir.file("plat.dbf") + " " + dir.file("plat.cdx") +
                      (tag == 0 ? " NAZWA" : " KWOTA"));
    EXPECT_EQ(theirs_rows, ours_rows);
  }
}

}  // namespace
