// Form templates: filling, reading limits, printing, and the defaults of an installation.
#include "platform/print/templates.h"

#include <filesystem>
#include <fstream>
#include <regex>

#include "platform/db/dblib.h"
#include "platform/rt/date.h"
#include "platform/rt/text.h"
#include "print_fixture.h"

namespace {

namespace fs = std::filesystem;

// Every line is followed by '|', so an empty line shows as "||" and an empty result as "".
std::string joined(const std::vector<std::string>& lines) {
  std::string out;
  for (const auto& l : lines) out += l + "|";
  return out;
}

// A field #NN takes v[NN-1]. #06 is nil, and #11 and #99 lie past the ten values; all three fill
// with nothing.
TEST(FillTemplateTest, FieldsAndLines) {
  rt::Array list{rt::Value("d1"), rt::Value("d2")};
  std::vector<rt::Value> v = {rt::Value("Ala"),
                              rt::Value(rt::Decimal::parse("1234567.891").value()),
                              rt::Value(rt::Decimal::parse("-5.5").value()),
                              rt::Value(rt::Date::from_ymd(2026, 3, 7)),
                              rt::Value(true),
                              rt::Value(),
                              rt::Value(list),
                              rt::Value(rt::Array{}),
                              rt::Value("#01 stays"),
                              rt::Value(std::string("a\x1b"
                                                    "E\r\n\fb"))};
  struct Case {
    const char* name;
    std::string text, expected;
  } cases[] = {
      {"text", "x#01y", "xAlay|"},
      {"number grouped and trimmed", "[#02]", "[1 234 567.89]|"},
      {"negative: minus before the first digit", "[#03]", "[-5.50]|"},
      {"date", "#04", "07.03.2026|"},
      {"logical", "#05", "Tak|"},
      {"no value", "[#06]", "[]|"},
      {"beyond the values", "[#11][#99]", "[][]|"},
      {"a list repeats its line", "- #07 (#01)\r\nend", "- d1 (Ala)|- d2 (Ala)|end|"},
      {"an empty list prints no line", "a\r\n#08\r\nb", "a|b|"},
      {"nothing from ~~ on", "a\r\nb~~c\r\nd", "a|b|"},
      {"TAB as eight blanks", "\ta", "        a|"},
      {"trailing blank lines dropped, inner kept", "a\r\n\r\nb\r\n  \r\n\r\n", "a||b|"},
      {"LF alone", "a\nb\n", "a|b|"},
      {"values are not scanned again", "#09", "#01 stays|"},
      {"other # stays", "#1 #a ## #", "#1 #a ## #|"},
      {"control bytes of a value are blanks", "#10", "a E   b|"},
      {"UTF-8 line becomes 852",
       "Zaz\xC5\x82"
       "o\xC5\xBC"
       "one",
       "Zaz\x88o\xBEone|"},
  };
  // Each case fills its text against the same ten values. The number case shows blank-grouped
  // thousands and two decimals (1234567.891 → "1 234 567.89"). The list case repeats its whole
  // line once per element.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(joined(print::fill_template(c.text, v)), c.expected);
  }
}

// Values fill their places without their padding; a group prints only with a field that
// gave text, so an empty flat number leaves no "/" and an empty tax number no label.
TEST(FillTemplateTest, TrimmedValuesAndGroups) {
  // #03 holds only blanks, so it trims to nothing. #05 is nil. #04 is a list whose one element
  // keeps its blanks.
  std::vector<rt::Value> v = {rt::Value("Marszal`kowska   "),
                              rt::Value("  12  "),
                              rt::Value("      "),
                              rt::Value(rt::Array{rt::Value("  | a |  ")}),
                              rt::Value(),
                              rt::Value("5")};
  struct Case {
    const char* name;
    std::string text, expected;
  } cases[] = {
      {"padding goes", "#01 #02#{/#03}, x", "Marszal`kowska 12, x|"},
      {"a group with text", "#02#{/#06}", "12/5|"},
      {"a group of no value", "a#{, NIP: #05} b", "a b|"},
      {"a line of empty groups goes", "a\r\n  #{NIP: #03}\r\nb", "a|b|"},
      {"a line without groups stays", "a\r\n#03\r\nb", "a||b|"},
      {"list elements keep their blanks", "#04", "  | a |  |"},
      {"a group without its end is text", "#{#02", "#{12|"},
      {"a group without a field is left out", "a#{ b }c", "ac|"},
  };
  // The two line cases differ: a line left empty only by empty groups is removed, while a line
  // left empty by a plain field stays as an empty line.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(joined(print::fill_template(c.text, v)), c.expected);
  }
}

using TemplatePrintTest = PrintTest;

// An offset-like template over the 86 values of an offset: party blocks, the two document
// tables as lists, the own unit's last slot.
TEST_F(TemplatePrintTest, OffsetValuesPrintByteExact) {
  // Field #NN is v[NN-1]. v[2] is left nil and unused. "KP " loses its trailing blank. #49 is a
  // two-element list, so it prints two lines. #69 is an empty list, so its line vanishes. The "~~"
  // line is dropped.
  rt::Array v(86);
  v[0] = rt::Value("KP ");
  v[1] = rt::Value("12/2026");
  v[3] = rt::Value(rt::Decimal::parse("-1500").value());
  for (int i = 30; i <= 45; ++i) v[static_cast<size_t>(i - 1)] = rt::Value("a" + std::to_string(i));
  v[48] = rt::Value(rt::Array{rt::Value("+--+"), rt::Value("!x1!")});
  v[68] = rt::Value(rt::Array{});
  v[85] = rt::Value("PL123");
  // The process id in the directory name keeps concurrent test runs apart.
  fs::path dir = fs::temp_directory_path() / ("tpl" + std::to_string(::getpid()));
  fs::create_directories(dir);
  std::string path = (dir / "kompens1.txt").string();
  // Binary mode keeps the CR LF pairs exactly as written.
  std::ofstream(path, std::ios::binary)
      << "K #01 #02 #04\r\n#30/#45\r\n#49\r\n#69\r\nNIP UE #86\r\n~~ notes for the editor\r\n";
  print::DEV_OPEN();
  EXPECT_TRUE(print::DRUKUJ_HASHE(path, rt::Value(v)));
  ASSERT_TRUE(print::DEV_CLOSE());
  EXPECT_EQ(capture_.last(), stream_of("K KP 12/2026 -1 500.00|a30/a45|+--+|!x1!|NIP UE PL123|^"));
  fs::remove_all(dir);
}

// The three unreadable templates are a missing file, one holding a NUL byte and one a byte over
// kMaxTemplateBytes. Each one returns false and shows the message.
TEST_F(TemplatePrintTest, UnreadableTemplatesPrintNothing) {
  fs::path dir = fs::temp_directory_path() / ("tplbad" + std::to_string(::getpid()));
  fs::create_directories(dir);
  std::ofstream(dir / "nul.txt", std::ios::binary) << std::string("a\0b", 3);
  std::ofstream(dir / "big.txt", std::ios::binary)
      << std::string(print::kMaxTemplateBytes + 1, 'x');
  print::DEV_OPEN();
  for (const char* name : {"missing.txt", "nul.txt", "big.txt"}) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(print::DRUKUJ_HASHE((dir / name).string(), rt::Value(rt::Array{})));
    EXPECT_TRUE(screen_.vb().contains("Nie można odczytać wzorca:"));
  }
  // dev_ll still 0 shows that no template line reached the job.
  EXPECT_EQ(var_num("dev_ll"), 0);
  print::DEV_CLOSE();
  fs::remove_all(dir);
}

// Every one of the 86 values is "v", so any "#" followed by two digits left in a filled line is a
// field the filler did not replace. The two cash forms must also stay within 26 lines.
TEST(DefaultTemplatesTest, FilledLeaveNoFieldAndCashFormsFitHalfAPage) {
  std::vector<rt::Value> all;
  for (int i = 1; i <= 86; ++i) all.emplace_back("v");
  std::regex field("#[0-9][0-9]");
  for (const auto& t : print::default_templates()) {
    SCOPED_TRACE(t.name);
    std::vector<std::string> lines = print::fill_template(t.text, all);
    for (const auto& l : lines) EXPECT_FALSE(std::regex_search(l, field)) << l;
    if (t.name == "Wplata.txt" || t.name == "Wyplata.txt") {
      EXPECT_LE(lines.size(), 26u);
    }
  }
}

// An empty result is taken as success. The firm's own potwier.txt must survive byte for byte,
// while every missing default is written.
TEST(DefaultTemplatesTest, WrittenOnlyWhereMissing) {
  fs::path dir = fs::temp_directory_path() / ("tpldef" + std::to_string(::getpid()));
  fs::create_directories(dir);
  std::ofstream(dir / "potwier.txt", std::ios::binary) << "the firm's own";
  EXPECT_TRUE(print::write_default_templates(dir.string()).empty());
  std::ifstream in(dir / "potwier.txt", std::ios::binary);
  std::string kept((std::istreambuf_iterator<char>(in)), {});
  EXPECT_EQ(kept, "the firm's own");
  for (const auto& t : print::default_templates()) EXPECT_TRUE(fs::exists(dir / t.name)) << t.name;
  fs::remove_all(dir);
}

// Every label line of the installation's forms sets its value in the form's one column, counted
// in the printed bytes (one byte a letter in code page 852): a label with a Polish letter
// (written with its backtick in the source) does not pull its value one column left.
TEST_F(TemplatePrintTest, DefaultFormsSetEveryValueInTheFormsColumn) {
  // Values V01..V86 are all three characters; the zero padding keeps "V1" from matching inside
  // "V10".
  rt::Array v;
  for (int i = 1; i <= 86; ++i) v.emplace_back((i < 10 ? "V0" : "V") + std::to_string(i));
  fs::path dir = fs::temp_directory_path() / ("tplcol" + std::to_string(::getpid()));
  fs::create_directories(dir);
  ASSERT_TRUE(print::write_default_templates(dir.string()).empty());
  struct Case {
    const char* form;
    size_t column;
    std::vector<const char*> values;
  } cases[] = {
      {"przel4.txt",
       15,
       {"V01", "V02", "V03", "V04", "V05", "V06", "V07", "V08", "V09", "V11", "V18", "V14", "V15",
        "V16", "V17"}},
      {"potwier.txt", 18, {"V07", "V09", "V10", "V11"}},
      {"potwierp.txt", 18, {"V07", "V09", "V10", "V11"}},
      {"Wplata.txt", 10, {"V04", "V05", "V06", "V07", "V09", "V10", "V11"}},
      {"Wyplata.txt", 10, {"V04", "V05", "V06", "V07", "V09", "V10", "V11"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.form);
    print::DEV_OPEN();
    EXPECT_TRUE(print::DRUKUJ_HASHE((dir / c.form).string(), rt::Value(v)));
    ASSERT_TRUE(print::DEV_CLOSE());
    const std::string out = capture_.last();
    for (const char* value : c.values) {
      // The column is the byte distance from the start of the line holding the first match. A
      // two-byte UTF-8 letter left in a label would add one byte and make the check fail.
      const size_t at = out.find(value);
      ASSERT_NE(at, std::string::npos) << value;
      // Searching backwards from the match finds that line's '\n'. With none, the match lies on
      // the first line, counted from 0.
      const size_t line = out.rfind('\n', at);
      const size_t start = line == std::string::npos ? 0 : line + 1;
      EXPECT_EQ(at - start, c.column) << value << " in: " << out.substr(start, at - start + 3);
    }
  }
  fs::remove_all(dir);
}

}  // namespace

namespace {

// Without the fixture, the test clears variables itself on entry and exit. p_przds holds "01 "
// with a blank while the directory is "01". A true flag picks the enterprise copy only when it
// exists; otherwise it gives the bare name.
TEST(FormTemplatePathTest, EnterpriseDirectoryFirstWhereTheFormSaysSo) {
  rt::clear_all_vars();
  fs::path root = fs::temp_directory_path() / ("tplpath" + std::to_string(::getpid()));
  fs::create_directories(root / "01");
  db::set_install_dir(root.string());
  rt::declare_public("p_przds", rt::Value("01 "));
  std::ofstream(root / "01" / "potwier.txt") << "firm's own";
  EXPECT_EQ(print::form_template_path("potwier.txt", true), db::PRZEDS_PATH() + "potwier.txt");
  EXPECT_EQ(print::form_template_path("potwier.txt", false), "potwier.txt");
  EXPECT_EQ(print::form_template_path("przel2.txt", true), "przel2.txt");  // not in the firm's
  fs::remove_all(root);
  rt::clear_all_vars();
}

}  // namespace
