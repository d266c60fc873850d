// The bytes of each home-banking format, the settings that change them, the values that
// must not change what a record orders, and the file's handle protocol.
#include "transfers/writer.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "data/transfer_formats.h"
#include "platform/rt/text.h"
#include "transfers/titles.h"

namespace transfers {
namespace {

namespace fs = std::filesystem;

// P is a shorthand for rt::_P, used on every literal with marked letters so that the fixture and
// the expected text go through the same conversion.
std::string P(const char* s) {
  return rt::_P(s);
}

// One transfer with Polish letters, a quote and a name longer than a line.
TransferData fixture(int format, bool split) {
  // The fields are indexed by number: 1 is the date in the Elixir head, 2 is the amount in
  // hundredths and 3 the same amount as a decimal, 8 is the head office, 50 and 51 are the count
  // and total in the BPH header, and 54 to 57 are the parts of a split message.
  TransferData d;
  d[1] = rt::Date::from_ymd(2026, 12, 14);
  d[2] = rt::Value(rt::Decimal(123456));
  d[3] = rt::Value(*rt::Decimal::parse("1234.56"));
  d[4] = rt::Date::from_ymd(2026, 12, 10);
  d[5] = "PLN";
  // In a split payment the title stays empty and the message is built from fields 54 to 57
  // instead, as kSplitTitle shows.
  d[6] = split
             ? rt::Value(std::string())
             : rt::Value(dzieltekst(P("Zapl`ata za dokumenty: FV-123/2026, FV-124/2026"), format));
  d[8] = "10500028";
  d[11] = "PL61109010140000071219812874";
  d[12] = "Firma Testowa Sp. z o.o.";
  d[13] = "00000712";
  d[14] = P("Krako`w");
  d[15] = "30-001";
  d[16] = P("ul. Dl`uga 5/2");
  d[19] = "PL61109010140000071219812874";
  d[20] = "10202892";
  d[21] = "49102028920000550201234567";
  d[22] = P("Hurtownia \"X`uraw\" Spo`l`ka Jawna Oddzial` L`o`dz`");
  d[24] = P("L`o`dz`");
  d[25] = "90-001";
  d[26] = "ul. Piotrkowska 100";
  d[27] = "0000550201234567";
  d[50] = 1;
  d[51] = rt::Value(*rt::Decimal::parse("1234.56"));
  if (split) {
    d[54] = rt::Value(*rt::Decimal::parse("230.00"));
    d[55] = "1234563218";
    d[56] = "FAK FV-123/2026";
    d[57] = "FV-123/2026";
  }
  return d;
}

// The fourth argument is true, as for the first record of a file, so a format 2 render carries its
// ECIMP3 header line.
std::string render(const TransferData& d, int format, bool split, WriterSettings s = {}) {
  // The render must succeed, and when it does not, the test prints the message the writer gives.
  const Rendered r = render_transfer(d, format, split, true, s);
  EXPECT_TRUE(r.ok) << r.message;
  return r.bytes;
}

// Expected records, written field by field from the templates.
const std::string kOrdering = "\"Firma Testowa Sp. z o.o.||" + P("ul. Dl`uga 5/2|30-001 Krako`w\"");
// The payee's name is too long for one line and is cut before "Oddzial`" into two lines; with the
// default quote setting the double quotes in it become apostrophes.
const std::string kPayee =
    P("\"Hurtownia 'X`uraw' Spo`l`ka Jawna|Oddzial` L`o`dz`|ul. Piotrkowska 100|90-001 L`o`dz`\"");
// The Elixir head is 110, then the date from field 1 (20261214), the amount in hundredths from
// field 2 (123456), the head office from field 8, and 0.
const std::string kElixirHead = "110,20261214,123456,10500028,0,";
const std::string kTitle4 = P("\"Zapl`ata za dokumenty: FV-123/2026|FV-124/2026||\"");
// Formats 1, 6, 3 split and 1 split write the sender's account with its PL prefix; format 7 and
// the split variant of 2 write the 26 digits only.
const std::string kAccounts34 = "\"PL61109010140000071219812874\",\"49102028920000550201234567\",";
const std::string kAccounts26 = "\"61109010140000071219812874\",\"49102028920000550201234567\",";
// The party fields are followed by 0 and the payee's head office from field 20.
const std::string kParties = kOrdering + "," + kPayee + ",0,10202892,";
// The split message writes the VAT with a decimal comma, then the tax number, the invoice and the
// free text, each after its tag.
const std::string kSplitTitle =
    "\"/VAT/230,00/IDC/1234563218/INV/FAK FV-123/2026/TXT/FV-123/2026\"";
const std::string kVtPayee =
    P("\"Hurtownia \"\"X`uraw\"\" Spo`l`ka Jawna???ul. Piotrkowska 100???90-001 L`o`dz`\"");
// The format 4 base record has space-separated fields: empty, payee, payee account, 1, the decimal
// amount, empty, ordering party, sender account, title and currency.
const std::string kVtBase = "\"\" " + kVtPayee + " \"49102028920000550201234567\" 1 1234.56 \"\" " +
                            P("\"Firma Testowa Sp. z o.o.???ul. Dl`uga 5/2???30-001 Krako`w\" ") +
                            "\"PL61109010140000071219812874\" " +
                            P("\"Zapl`ata za dokumenty: FV-123/2026???FV-124/2026??????\" \"PLN\"");

// The cases differ only in their tails: format 1 ends at "51", its split variant at "53", format 6
// adds an empty field, format 7 adds "0" with 26-digit accounts, split 2 adds "1", and split 3
// adds an empty field.
TEST(Formats, EveryFormatByteForByte) {
  struct Case {
    int format;
    bool split;
    std::string want;
  } cases[] = {
      {1, false, kElixirHead + kAccounts34 + kParties + kTitle4 + ",\"\",\"\",\"51\"\r\n"},
      {2, false,
       "ECIMP3|1|1234.56\r\nPL61109010140000071219812874|49102028920000550201234567|1234.56|PLN|"
       "20261214|" +
           P("Zapl`ata za dokumenty: FV-123/2026, FV-124/2026|Hurtownia \"X`uraw\" Spo`l`ka "
             "Jawna Oddzial` L`o`dz`|L`o`dz`|90-001|ul. Piotrkowska 100\r\n")},
      {4, false, kVtBase + "\r\n"},
      {5, false, kVtBase + " \"Firma Testowa Sp. z o.o.\" " + kVtPayee + " \"T\" \"\"\r\n"},
      {6, false, kElixirHead + kAccounts34 + kParties + kTitle4 + ",\"\",\"\",\"51\",\"\"\r\n"},
      {7, false, kElixirHead + kAccounts26 + kParties + kTitle4 + ",\"\",\"\",\"51\",\"0\"\r\n"},
      {1, true, kElixirHead + kAccounts34 + kParties + kSplitTitle + ",\"\",\"\",\"53\"\r\n"},
      {2, true, kElixirHead + kAccounts26 + kParties + kSplitTitle + ",\"\",\"\",\"51\",\"1\"\r\n"},
      {3, true, kElixirHead + kAccounts34 + kParties + kSplitTitle + ",\"\",\"\",\"51\",\"\"\r\n"},
  };
  // A failure names the format and whether it is split.
  for (const auto& c : cases)
    EXPECT_EQ(render(fixture(c.format, c.split), c.format, c.split), c.want)
        << c.format << (c.split ? " split" : "");
}

// The message a printed split order carries is the one the split files write, up to the
// full width of every part (a VAT part of 13 characters, a tax number of 14, an invoice of 35,
// a free text of 33): nothing the printed order accepts is cut in a file, or the reverse.
TEST(Formats, APrintedSplitMessageIsTheFilesMessage) {
  // Each part has the largest width the comment above allows: "1234567890,12" has 13 characters,
  // idc 14, inv 3+32=35 and txt 8+25=33.
  const rt::Decimal vat = *rt::Decimal::parse("1234567890.12");
  const std::string idc = "PL123456789012";
  const std::string inv = "FV/" + std::string(32, '7');
  const std::string txt = "Zaplata " + std::string(25, 'x');
  ASSERT_TRUE(data::split_message_refusal(vat, idc, inv, txt).empty());
  const std::string message = data::split_message(vat, idc, inv, txt);
  // The first 19 characters show the tag, the VAT with a comma and the separator that follows it.
  EXPECT_EQ(message.substr(0, 19), "/VAT/1234567890,12/");
  // Both split formats that carry the message in a quoted field must contain it whole.
  for (int format : {1, 3}) {
    TransferData d = fixture(format, true);
    d[54] = rt::Value(vat);
    d[55] = idc;
    d[56] = inv;
    d[57] = txt;
    EXPECT_NE(render(d, format, true).find("\"" + message + "\""), std::string::npos) << format;
  }
  // One character more in any part is refused by the printed order, as the file would cut it.
  EXPECT_FALSE(
      data::split_message_refusal(*rt::Decimal::parse("12345678901.12"), idc, inv, txt).empty());
  // Each of these adds one character to one part and expects a refusal.
  EXPECT_FALSE(data::split_message_refusal(vat, idc + "3", inv, txt).empty());
  EXPECT_FALSE(data::split_message_refusal(vat, idc, inv + "7", txt).empty());
  EXPECT_FALSE(data::split_message_refusal(vat, idc, inv, txt + "x").empty());
}

// Format 3 is a fixed record of 699 columns followed by CR LF.
TEST(Formats, BigBgColumnByColumn) {
  const std::string rec = render(fixture(3, false), 3, false);
  ASSERT_EQ(rec.size(), 699u + 2);
  EXPECT_EQ(rec.substr(699), "\r\n");
  // col takes 1-based inclusive columns, so col(2, 9) is substr(1, 8).
  auto col = [&](int from, int to) {
    return rec.substr(static_cast<size_t>(from - 1), static_cast<size_t>(to - from + 1));
  };
  struct Case {
    int from, to;
    std::string want;
  } cases[] = {
      {1, 1, " "},
      {2, 9, "00000712"},
      {10, 10, " "},
      {11, 18, "20261210"},
      {19, 68, rt::PADR(P("Hurtownia \"X`uraw\" Spo`l`ka Jawna Oddzial` L`o`dz`"), 50)},
      {69, 108, rt::PADR(P("L`o`dz`"), 40)},
      {109, 148, rt::PADR("90-001", 40)},
      {149, 178, rt::PADR("ul. Piotrkowska 100", 30)},
      {179, 208, std::string(30, ' ')},
      {209, 229, std::string(21, ' ')},
      {230, 237, "10202892"},
      {238, 262, rt::PADR("0000550201234567", 25)},
      {263, 264, "  "},
      {265, 279, rt::PADL("1234.56", 15)},
      {280, 349, rt::PADR(P("Zapl`ata za dokumenty: FV-123/2026, FV-124/2026"), 70)},
      {350, 699, std::string(350, ' ')},
  };
  // A failure names the column range that did not match.
  for (const auto& c : cases) EXPECT_EQ(col(c.from, c.to), c.want) << c.from << "-" << c.to;

  // An 80-character name and a 100-character street are cut to their columns, so the record stays
  // at 699 plus CR LF.
  TransferData longer = fixture(3, false);
  longer[22] = std::string(80, 'N');
  longer[26] = std::string(100, 'S');
  EXPECT_EQ(render(longer, 3, false).size(), 701u);
}

// A non-split format number outside the list, such as 0 or 12, renders as 7; the split number 9
// renders as split 3.
TEST(Formats, NumbersOutsideTheListsTakeTheLastFormat) {
  EXPECT_EQ(render(fixture(7, false), 0, false), render(fixture(7, false), 7, false));
  EXPECT_EQ(render(fixture(7, false), 12, false), render(fixture(7, false), 7, false));
  EXPECT_EQ(render(fixture(3, true), 9, true), render(fixture(3, true), 3, true));
}

TEST(Settings, LetterSets) {
  TransferData d = fixture(2, false);
  const std::string cp852 = render(d, 2, false);
  // The third setting is the quote handling; with the first setting at 2, a second setting of 1
  // leaves the letters as the program holds them.
  EXPECT_EQ(render(d, 2, false, {2, 1, 1}), cp852);  // the program's own set: unchanged
  EXPECT_EQ(render(d, 2, false, {4, 3, 1}), cp852);  // p_pol 4 converts nothing

  // A second setting of 3 gives ISO-8859-2.
  const std::string iso = render(d, 2, false, {2, 3, 1});
  // "Łódź": Ł 0xA3, ó 0xF3, d, ź 0xBC in ISO-8859-2.
  EXPECT_NE(iso.find("|\xA3\xF3"
                     "d\xBC|"),
            std::string::npos);
  EXPECT_EQ(iso.find('\x9D'), std::string::npos);  // no code page 852 Ł is left
  // The conversion maps byte for byte, so the length does not change.
  EXPECT_EQ(iso.size(), cp852.size());

  // A second setting of 2 gives exactly what rt::_RT makes of the code page 852 render with
  // DAJ_POL(2) and DAJ_POL(1).
  const std::string mazovia = render(d, 2, false, {2, 2, 1});
  EXPECT_EQ(mazovia, rt::_RT(cp852, rt::DAJ_POL(2), rt::DAJ_POL(1)));
}

// The table lists quote settings 1 to 3 for each family. Format 4 doubles the quote, drops it, or
// makes it an apostrophe; format 1 gives an apostrophe for 1 and 3 and drops it for 2; format 2
// keeps it, drops it, or makes it an apostrophe.
TEST(Settings, QuotesInEachFamily) {
  TransferData d = fixture(1, false);
  d[12] = "A\"B";
  struct Case {
    int format;
    int quotes;
    const char* want;  // the ordering name as written
  } cases[] = {
      {4, 1, "\"A\"\"B???"}, {4, 2, "\"AB???"}, {4, 3, "\"A'B???"},
      {1, 1, "\"A'B||"},     {1, 2, "\"AB||"},  {1, 3, "\"A'B||"},
      {2, 1, "|A\"B|"},      {2, 2, "|AB|"},    {2, 3, "|A'B|"},
  };
  for (const auto& c : cases) {
    TransferData x = d;
    // A format 2 record carries the payee's name rather than the ordering name, so the quote is
    // also placed in field 22.
    if (c.format == 2) x[22] = "A\"B";
    const std::string rec = render(x, c.format, false, {2, 1, c.quotes});
    EXPECT_NE(rec.find(c.want), std::string::npos) << c.format << "/" << c.quotes << ": " << rec;
  }
}

TEST(Settings, LowerCaseReachesCurrencyAndCountry) {
  TransferData d = fixture(2, false);
  // duzemale with 3 lowers the letters in the data, down to the account's country prefix and the
  // currency; with 2 it raises them.
  duzemale(d, 3);
  const std::string rec = render(d, 2, false);
  EXPECT_NE(rec.find("pl61109010140000071219812874|"), std::string::npos);
  EXPECT_NE(rec.find("|pln|"), std::string::npos);
  TransferData u = fixture(2, false);
  duzemale(u, 2);
  EXPECT_NE(render(u, 2, false).find(P("|L`O`DZ`|")), std::string::npos);
}

// ---- values that must not change what a record orders ----

// Splits on `sep` outside double quotes; a doubled quote inside a field is one quote.
std::vector<std::string> fields(const std::string& line, char sep) {
  // The result starts with one empty field, so an empty line gives one field and a trailing
  // separator gives an empty last field.
  std::vector<std::string> out(1);
  bool quoted = false;
  for (size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (c == '"') {
      // Inside quotes, two quotes in a row stand for one literal quote and the second is skipped;
      // any other quote opens or closes quoting.
      if (quoted && i + 1 < line.size() && line[i + 1] == '"') {
        out.back() += c;
        ++i;
      } else {
        quoted = !quoted;
      }
    } else if (c == sep && !quoted) {
      out.emplace_back();
    } else {
      out.back() += c;
    }
  }
  // A line that ends inside quotes fails the test, since its fields cannot be told apart.
  EXPECT_FALSE(quoted) << line;
  return out;
}

int count_of(const std::string& s, const std::string& what) {
  int n = 0;
  for (size_t p = s.find(what); p != std::string::npos; p = s.find(what, p + what.size())) ++n;
  return n;
}

TransferData hostile() {
  TransferData d = fixture(1, false);
  const std::string bad =
      std::string("A\"B|C\r\nD\0E???F,G\x7F", 18) + std::string(300, 'x') + "\"";
  for (int n : {5, 6, 11, 12, 14, 15, 16, 19, 20, 21, 22, 24, 25, 26, 27, 55, 56, 57}) d[n] = bad;
  // The currency is reset and the VAT is set so that the hostile transfer is still accepted and
  // the test reaches the record checks.
  d[5] = "PLN";
  d[54] = rt::Value(*rt::Decimal::parse("1.00"));
  return d;
}

TEST(Safety, HostileValuesKeepEveryRecordWhole) {
  struct Case {
    int format;
    bool split;
  } cases[] = {{1, false}, {2, false}, {3, false}, {4, false}, {5, false},
               {6, false}, {7, false}, {1, true},  {2, true},  {3, true}};
  for (const auto& c : cases) {
    for (int quotes : {1, 2, 3}) {
      // Every format, split or not, is rendered under all three quote settings.
      const Rendered r = render_transfer(hostile(), c.format, c.split, true, {2, 1, quotes});
      ASSERT_TRUE(r.ok) << r.message;
      std::string text = r.bytes;
      // Every line ends in CR LF, and no CR, LF or NUL stands anywhere else.
      ASSERT_TRUE(text.ends_with("\r\n"));
      const std::string tag =
          std::to_string(c.format) + (c.split ? "s" : "") + "/" + std::to_string(quotes);
      std::vector<std::string> lines;
      // The text ends in CR LF, so stepping from one CR LF to the next ends exactly at its end.
      for (size_t p = 0; p < text.size();) {
        const size_t e = text.find("\r\n", p);
        lines.push_back(text.substr(p, e - p));
        p = e + 2;
      }
      for (const auto& l : lines)
        EXPECT_EQ(l.find_first_of(std::string("\r\n\0", 3)), std::string::npos) << tag;
      const std::string& rec = lines.back();
      if (c.format == 2 && !c.split) {
        // BPH gives a header line and one record, and the record has 9 pipes, which makes 10
        // fields.
        ASSERT_EQ(lines.size(), 2u) << tag;
        EXPECT_EQ(count_of(rec, "|"), 9) << tag;
      } else if (c.format == 3 && !c.split) {
        EXPECT_EQ(rec.size(), 699u) << tag;
      } else if ((c.format == 4 || c.format == 5) && !c.split) {
        const auto f = fields(rec, ' ');
        ASSERT_EQ(f.size(), c.format == 4 ? 10u : 14u) << tag << ": " << rec;
        for (size_t i : {1u, 6u}) EXPECT_EQ(count_of(f[i], "???"), 2) << tag;
        EXPECT_EQ(count_of(f[8], "???"), 3) << tag;
        EXPECT_EQ(count_of(rec, "???"), c.format == 4 ? 7 : 9) << tag;
      } else {
        const auto f = fields(rec, ',');
        // In the Elixir family the ordering and payee fields (7 and 8) keep four lines each, the
        // title (11) keeps four or one when split, and fields 0, 4 and 9 keep their fixed values.
        const bool sixteen = c.format != 1;  // format 1 and its split variant end at 15
        ASSERT_EQ(f.size(), sixteen ? 16u : 15u) << tag << ": " << rec;
        EXPECT_EQ(fields(f[7], '|').size(), 4u) << tag;
        EXPECT_EQ(fields(f[8], '|').size(), 4u) << tag;
        EXPECT_EQ(fields(f[11], '|').size(), c.split ? 1u : 4u) << tag;
        EXPECT_EQ(f[0], "110");
        EXPECT_EQ(f[4], "0");
        EXPECT_EQ(f[9], "0");
      }
    }
  }
}

TEST(Safety, RefusedTransfers) {
  struct Case {
    const char* what;
    int format;
    bool split;
    std::function<void(TransferData&)> spoil;
  } cases[] = {
      {"amount too wide (Elixir)", 1, false,
       [](TransferData& d) {
         // Field 2 gets 10^16 hundredths, which the Elixir head cannot hold.
         d[2] = rt::Value(rt::Decimal(1) * rt::Decimal(1000000000LL) * rt::Decimal(10000000LL));
       }},
      {"amount too wide (BPH)", 2, false,
       [](TransferData& d) { d[3] = rt::Value(rt::Decimal(1000000000000000LL)); }},
      {"amount too wide (BIG BG)", 3, false,
       [](TransferData& d) { d[3] = rt::Value(rt::Decimal(1000000000000000LL)); }},
      {"amount too wide (VideoTEL)", 4, false,
       [](TransferData& d) {
         // Format 4 refuses 10^18 in field 3.
         d[3] = rt::Value(rt::Decimal(1) * rt::Decimal(1000000000000000000LL));
       }},
      {"VAT too wide", 1, true,
       [](TransferData& d) { d[54] = rt::Value(rt::Decimal(10000000000LL)); }},
      {"BPH count too wide", 2, false,
       [](TransferData& d) { d[50] = rt::Value(rt::Decimal(100000000000LL)); }},
      {"head office of 7 digits", 1, false, [](TransferData& d) { d[8] = "1050002"; }},
      {"head office with a comma", 7, false, [](TransferData& d) { d[8] = "1050,028"; }},
      {"amount 0", 1, false, [](TransferData& d) { d[2] = 0; }},
      {"amount below 0", 2, false, [](TransferData& d) { d[3] = -1; }},
      {"no amount", 4, false, [](TransferData& d) { d[3] = rt::Value(); }},
      {"amount as text", 3, false, [](TransferData& d) { d[3] = "100"; }},
      {"empty date", 1, true, [](TransferData& d) { d[1] = rt::Date(); }},
      {"EUR in Elixir", 1, false, [](TransferData& d) { d[5] = "EUR"; }},
      {"EUR in VideoTEL", 4, false, [](TransferData& d) { d[5] = "EUR"; }},
      {"EUR in split payment", 2, true, [](TransferData& d) { d[5] = "EUR"; }},
  };
  // Each case spoils one field of a fixture that renders otherwise, and expects a refusal with a
  // message.
  for (const auto& c : cases) {
    TransferData d = fixture(c.format, c.split);
    c.spoil(d);
    const Rendered r = render_transfer(d, c.format, c.split, true, {});
    EXPECT_FALSE(r.ok) << c.what;
    EXPECT_FALSE(r.message.empty()) << c.what;
  }
  TransferData eur = fixture(2, false);
  eur[5] = "EUR";
  // BPH accepts a currency other than PLN, and Elixir accepts PLZ.
  EXPECT_TRUE(render_transfer(eur, 2, false, true, {}).ok);  // BPH carries the currency
  TransferData plz = fixture(1, false);
  plz[5] = "PLZ";
  EXPECT_TRUE(render_transfer(plz, 1, false, true, {}).ok);
}

TEST(Safety, TaxNumberInTenColumns) {
  TransferData d = fixture(2, true);
  d[55] = "123-456-32-18";  // no break character to cut at
  // A tax number with no break character is cut to its first 6 characters plus " ...", which makes
  // 10 columns.
  EXPECT_NE(render(d, 2, true).find("/IDC/123-45 .../INV/"), std::string::npos);
}

// ---- the file ----

class TransferFile : public ::testing::Test {
 protected:
  void SetUp() override {
    // The directory is named for the process and the test, so no two runs or tests share one.
    dir_ = fs::temp_directory_path() /
           ("przel_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  std::string read(const std::string& name) {
    std::ifstream f(dir_ / name, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
  }
  fs::path dir_;
};

TEST_F(TransferFile, BphHeaderOnceThenRecords) {
  TransferFileOps ops;
  // kCreateAndKeepOpen makes the first write create the file and leave h holding an open handle; a
  // write with last set closes it and sets h to -1.
  int h = kCreateAndKeepOpen;
  std::string want;
  for (int i = 1; i <= 3; ++i) {
    TransferData d = fixture(2, false);
    d[50] = 3;
    d[51] = rt::Value(rt::Decimal(3000 + i));  // a later transfer's totals are not read
    // Later transfers carry a different count and total, yet the header keeps 3 and 3001.00 from
    // the first one.
    if (i > 1) d[50] = 99;
    const bool last = i == 3;
    const WriteOutcome w =
        write_transfer(d, dir_.string(), " przel.txt   ", 2, h, last, false, {}, ops);
    ASSERT_TRUE(w.ok) << w.message1;
    if (!last) {
      EXPECT_GE(h, 0);
    }
    // Only the first record is rendered with the header flag, so the file holds one header and
    // three records, which makes four CR LF.
    want += render_transfer(d, 2, false, i == 1, {}).bytes;
  }
  EXPECT_EQ(h, -1);
  const std::string bytes = read("przel.txt");
  EXPECT_EQ(bytes, want);
  EXPECT_TRUE(bytes.starts_with("ECIMP3|3|3001.00\r\n"));
  EXPECT_EQ(count_of(bytes, "ECIMP3"), 1);
  EXPECT_EQ(count_of(bytes, "\r\n"), 4);
}

TEST_F(TransferFile, SingleTransferCreatesWritesAndCloses) {
  TransferFileOps ops;
  // With h at -1 and last false, a single transfer creates the file, writes it and closes it, and
  // h stays -1.
  int h = 0 - 1;
  // A directory given with a trailing slash works the same as one without it.
  ASSERT_TRUE(
      write_transfer(fixture(2, false), dir_.string() + "/", "a.txt", 2, h, false, false, {}, ops)
          .ok);
  EXPECT_EQ(h, -1);
  EXPECT_EQ(read("a.txt"), render(fixture(2, false), 2, false));
  // A second single transfer replaces the file: the dialog asked before.
  ASSERT_TRUE(
      write_transfer(fixture(1, false), dir_.string(), "a.txt", 1, h, false, false, {}, ops).ok);
  EXPECT_EQ(read("a.txt"), render(fixture(1, false), 1, false));
}

// A name typed with a Polish letter (code page 852 in the program) is made in UTF-8 on disk.
TEST_F(TransferFile, APolishLetterInTheNameIsMadeInUtf8) {
  TransferFileOps ops;
  int h = -1;
  ASSERT_TRUE(write_transfer(fixture(1, false), dir_.string(), "przelew \xA5.txt", 1, h, false,
                             false, {}, ops)
                  .ok);
  EXPECT_EQ(read("przelew \xC4\x85.txt"), render(fixture(1, false), 1, false));
}

TEST_F(TransferFile, NamesOutsideTheDirectoryAndLinksAreRefused) {
  TransferFileOps ops;
  // Each name either leaves the directory, contains a separator or a wildcard, or is empty; each
  // is refused with a message, and the handle stays negative.
  for (const char* name : {"../x.txt", "a/b.txt", "..", "", "a\\b", "x*.txt"}) {
    int h = kCreateAndKeepOpen;
    const WriteOutcome w =
        write_transfer(fixture(1, false), dir_.string(), name, 1, h, false, false, {}, ops);
    EXPECT_FALSE(w.ok) << name;
    EXPECT_FALSE(w.message1.empty()) << name;
    EXPECT_LT(h, 0);
  }
  // A name that is a symbolic link is refused, and the link's target is not created through it.
  fs::create_symlink(dir_ / "target.txt", dir_ / "link.txt");
  int h = -1;
  const WriteOutcome w =
      write_transfer(fixture(1, false), dir_.string(), "link.txt", 1, h, false, false, {}, ops);
  EXPECT_FALSE(w.ok);
  EXPECT_FALSE(fs::exists(dir_ / "target.txt"));
  int missing = -1;
  // A directory that does not exist is refused.
  EXPECT_FALSE(write_transfer(fixture(1, false), (dir_ / "none").string(), "a.txt", 1, missing,
                              false, false, {}, ops)
                   .ok);
}

// A file a run is writing (another workstation's, say) is neither emptied nor written by a
// second writer: it is refused with the system's error, and the run's records stay.
TEST_F(TransferFile, AFileARunIsWritingIsNotTakenByAnotherWriter) {
  TransferFileOps ops;
  int run = kCreateAndKeepOpen;
  ASSERT_TRUE(
      write_transfer(fixture(1, false), dir_.string(), "p.txt", 1, run, false, false, {}, ops).ok);
  int other = -1;
  // A second writer opening the file the run holds gets the system's EBUSY number in its message,
  // and the file keeps the run's record.
  const WriteOutcome w =
      write_transfer(fixture(2, false), dir_.string(), "p.txt", 2, other, false, false, {}, ops);
  EXPECT_FALSE(w.ok);
  EXPECT_EQ(w.message1, "Wysta`pil` bl`a`d DOS-a nr: " + std::to_string(EBUSY));
  EXPECT_EQ(read("p.txt"), render(fixture(1, false), 1, false));
  // The run writes with last set, which appends a record without a header and closes the file.
  ASSERT_TRUE(
      write_transfer(fixture(1, false), dir_.string(), "p.txt", 1, run, true, false, {}, ops).ok);
  EXPECT_EQ(read("p.txt"), render(fixture(1, false), 1, false) +
                               render_transfer(fixture(1, false), 1, false, false, {}).bytes);
  // Closed, the file is free for the next writer.
  ASSERT_TRUE(
      write_transfer(fixture(2, false), dir_.string(), "p.txt", 2, other, false, false, {}, ops)
          .ok);
}

// A disk that fills: the n-th write stores only part of its bytes.
class FillingDisk : public TransferFileOps {
 public:
  explicit FillingDisk(int failing_write) : failing_(failing_write) {}
  // The counter counts every write, so only the failing_-th write stores half of its bytes.
  int write(int handle, std::string_view bytes) override {
    if (++writes_ == failing_)
      return TransferFileOps::write(handle, bytes.substr(0, bytes.size() / 2));
    return TransferFileOps::write(handle, bytes);
  }
  int closes = 0;
  // Closes are counted so the test can check that a failed write closes the handle exactly once.
  bool close(int handle) override {
    ++closes;
    return TransferFileOps::close(handle);
  }

 private:
  int failing_;
  int writes_ = 0;
};

TEST_F(TransferFile, ShortWriteCutsBackToTheLastWholeRecord) {
  // The third write comes from the third transfer, after two whole records are on disk.
  FillingDisk disk(3);
  int h = kCreateAndKeepOpen;
  std::string whole;
  for (int i = 1; i <= 2; ++i) {
    ASSERT_TRUE(
        write_transfer(fixture(1, false), dir_.string(), "p.txt", 1, h, false, false, {}, disk).ok);
    whole += render(fixture(1, false), 1, false);
  }
  const WriteOutcome w =
      write_transfer(fixture(1, false), dir_.string(), "p.txt", 1, h, false, false, {}, disk);
  EXPECT_FALSE(w.ok);
  EXPECT_EQ(w.message1, "Wysta`pil`y problemy podczas zapisu pliku na dysk.");
  EXPECT_EQ(h, -1);
  EXPECT_EQ(disk.closes, 1);
  // The half record is removed, leaving the two whole ones.
  EXPECT_EQ(read("p.txt"), whole);
}

TEST_F(TransferFile, RefusedTransferClosesAnOpenFileAndKeepsItsRecords) {
  TransferFileOps ops;
  int h = kCreateAndKeepOpen;
  ASSERT_TRUE(
      write_transfer(fixture(1, false), dir_.string(), "p.txt", 1, h, false, false, {}, ops).ok);
  // EUR is refused by format 1, and the refusal also closes the handle the run held.
  TransferData eur = fixture(1, false);
  eur[5] = "EUR";
  const WriteOutcome w = write_transfer(eur, dir_.string(), "p.txt", 1, h, false, false, {}, ops);
  EXPECT_FALSE(w.ok);
  EXPECT_EQ(h, -1);
  EXPECT_EQ(read("p.txt"), render(fixture(1, false), 1, false));
}

}  // namespace
}  // namespace transfers
