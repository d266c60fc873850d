// Statement files are outside input: bad bytes, over-long texts and accounts, amounts too
// wide, long lines, broken UTF-8, files cut anywhere, and files holding several
// statements are refused whole or read without harm.
#include <gtest/gtest.h>

#include "import_support.h"

namespace statements {
namespace {

using namespace statements::testing;
using rt::_P;

// Ends every line, including the last, with CR LF; an empty vector gives an empty string.
std::string crlf(const std::vector<std::string>& lines) {
  std::string out;
  for (const auto& l : lines) out += l + "\r\n";
  return out;
}

const std::string kHead =
    ":20:MT940\r\n:25:" + std::string(kKonto) + "\r\n:28C:1\r\n:60F:C230101PLN1,00\r\n";

// The body holds one operation of 1.00 (or is refused before its end).
ReadResult ing(const std::vector<std::string>& body) {
  // The closing balance is fixed at 2,00, so the file balances only when the body adds a single
  // credit of 1,00 to the opening 1,00.
  return read_statement(kHead + crlf(body) + ":62F:C230101PLN2,00\r\n", context(kIng));
}

// Rejects control bytes below 32 and DEL. Bytes of 128 and up pass, so multibyte UTF-8 counts as
// clean, and an empty text is clean.
bool clean(const std::string& t) {
  for (unsigned char c : t)
    if (c < 32 || c == 127) return false;
  return true;
}

// Feeds a control byte, an ESC sequence, a trailing DEL and a title and name longer than their
// fields. The texts must come out cut to kSzczegolyLen and kKontrNazLen and free of control bytes.
TEST(Safety, TextsAreCleanAndCut) {
  ReadResult r = ing({":61:2301020102C1,00S034R", ":86:1", std::string(":86:~00VE02A\x01\x1b[2J"),
                      "~20" + std::string(300, 't'), "~32" + std::string(200, 'n') + "\x7f"});
  ASSERT_TRUE(r.ok()) << joined(r.refusal);
  const auto& l = r.statement->lines.at(0);
  // The two control bytes after "A" each become one space; the rest of the escape sequence stays
  // as plain text.
  EXPECT_EQ(l.opis_oper, "A  [2J");
  EXPECT_EQ(l.szczegoly.size(), static_cast<size_t>(kSzczegolyLen));
  EXPECT_EQ(l.kontr_naz.size(), static_cast<size_t>(kKontrNazLen));
  for (const auto* t : {&l.opis_oper, &l.szczegoly, &l.kontr_naz}) EXPECT_TRUE(clean(*t));
}

TEST(Safety, BadValuesAreRefused) {
  // Common first part of every format refusal; the test joins refusal parts with " / ".
  const std::string bad = _P("Bl`e`dny format pliku wycia`gu.");
  struct Case {
    const char* name;
    std::vector<std::string> body;
    std::string message;
  };
  // Each case puts one value just past its field. The account has 35 digits against a limit of 34,
  // and the fee has 30 digits after its padding.
  const std::vector<Case> cases = {
      {"account too long",
       {":61:2301020102C1,00S034R", ":86:1", ":86:~00", "~38" + std::string(35, '1')},
       bad + " / Linia nr: 8. / " + _P("Numer rachunku jest dl`ux`szy nix` 34 znaki.")},
      {"amount too wide",
       {":61:2301020102C1000000000000,00S034R"},
       bad + " / Linia nr: 5. / " + _P("Kwota nie mies`ci sie` w polu kwoty.")},
      {"fee too wide",
       {":61:2301020102C1,00S034R", ":86:1", ":86:~00",
        "~60" + std::string(18, ' ') + std::string(30, '9')},
       bad + " / Linia nr: 8. / " + _P("Kwota nie mies`ci sie` w polu kwoty.")},
  };
  for (const auto& c : cases) EXPECT_EQ(joined(ing(c.body).refusal), c.message) << c.name;

  // An account of exactly the field's width is kept.
  ReadResult ok =
      ing({":61:2301020102C1,00S034R", ":86:1", ":86:~00", "~38" + std::string(34, '1')});
  // Boundary case: 34 digits, exactly the limit, is accepted unchanged.
  ASSERT_TRUE(ok.ok());
  EXPECT_EQ(ok.statement->lines[0].nr_rach, std::string(34, '1'));
}

// A title of 3 × 4096 = 12288 bytes is read in several pieces.
TEST(Safety, ALineOfSeveralChunksIsReadInPieces) {
  // The pieces after the first are no tags, so the operation keeps the start of its title.
  ReadResult r = ing({":61:2301020102C1,00S034R", ":86:1", ":86:~00",
                      "~20" + std::string(3 * 4096, 'x'), "~32NAME"});
  ASSERT_TRUE(r.ok()) << joined(r.refusal);
  // A single operation shows that the later pieces did not open new operations or end the current
  // one.
  EXPECT_EQ(r.statement->lines.size(), 1u);
  EXPECT_EQ(r.statement->lines[0].kontr_naz, "NAME");
  EXPECT_EQ(r.statement->lines[0].szczegoly.size(), static_cast<size_t>(kSzczegolyLen));
}

// An mBank file that balances, 0,00 + 1,00 = 1,00, with a lone lead byte, two invalid bytes and a
// truncated three-byte sequence.
TEST(Safety, InvalidUtf8BecomesQuestionMarks) {
  std::string f = crlf({":20:X", ":25:" + std::string(kKonto), ":28C:1", ":60F:C230101PLN0,00",
                        ":61:2301020102C1,00S123", ":86:123", ":86:123~00B123a\xc3", "~20\xff\xfe",
                        "~63\xe2\x82", ":62F:C230101PLN1,00"});
  ReadResult r = read_statement(f, context(kMbank));
  ASSERT_TRUE(r.ok()) << joined(r.refusal);
  const auto& l = r.statement->lines[0];
  // The lone \xc3 at the end of the description becomes one question mark.
  EXPECT_EQ(l.opis_oper, "a?");
  // Each of the two invalid bytes becomes its own question mark, not a single one for the pair.
  EXPECT_EQ(l.szczegoly, "??");
  EXPECT_TRUE(clean(l.kontr_naz));
}

// Every prefix of each fixture must either be refused with at least one message or yield exactly
// the rows of the whole file. A partly read statement is never accepted.
TEST(Safety, ACutFileIsRefusedOrWhole) {
  for (auto [name, typ] : std::vector<std::pair<const char*, int>>{{"ing.sta", kIng},
                                                                   {"pkobp.sta", kPkoBp},
                                                                   {"bs.sta", kBs},
                                                                   {"mbank.sta", kMbank},
                                                                   {"proffice.sta", kProffice},
                                                                   {"paribas.sta", kParibas},
                                                                   {"pekao.sta", kPekao}}) {
    std::string whole = fixture(name);
    ReadResult full = read_statement(whole, context(typ));
    ASSERT_TRUE(full.ok()) << name;
    // n starts at 0, so empty input is covered. Every shorter length is tried, so the work grows
    // with the square of the fixture size.
    for (size_t n = 0; n < whole.size(); ++n) {
      ReadResult r = read_statement(std::string_view(whole).substr(0, n), context(typ));
      if (r.ok())
        EXPECT_EQ(rows(*r.statement), rows(*full.statement)) << name << " cut at " << n;
      else
        EXPECT_FALSE(r.refusal.empty()) << name << " cut at " << n;
    }
  }
}

TEST(Safety, SeveralStatementsInOneFile) {
  const std::string op = ":61:2301020102C1,00S034R\r\n:86:1\r\n:86:~00\r\n";
  const std::string tail = ":62F:C230101PLN2,00\r\n";
  // The second statement opens where the first closed.
  const std::string second =
      ":20:MT940\r\n:25:" + std::string(kKonto) + "\r\n:28C:2\r\n:60F:C230101PLN2,00\r\n";
  std::vector<std::string> asked;
  auto ctx = context(kIng);
  // Records each statement number checked; empty Lines means the number is not yet taken.
  ctx.number_taken = [&](const std::string& n) {
    asked.push_back(n);
    return Lines{};
  };
  // Two statements of the account: each number checked, each statement with its own
  // operations and balances.
  ReadResult two = read_statement(kHead + op + tail + second + op + ":62F:C230101PLN3,00\r\n", ctx);
  ASSERT_TRUE(two.ok()) << joined(two.refusal);
  // Numbers are checked in file order, once each.
  EXPECT_EQ(asked, (std::vector<std::string>{"1", "2"}));
  ASSERT_EQ(two.further.size(), 1u);
  // Statements after the first go into further. Each numbers its operations from 1 and shares the
  // first statement's account.
  for (const ImportedStatement* s : {&*two.statement, &two.further[0]}) {
    SCOPED_TRACE(s->numer);
    ASSERT_EQ(s->lines.size(), 1u);
    EXPECT_EQ(s->lines[0].lp, 1);
    EXPECT_EQ(s->nr_rach, two.statement->nr_rach);
  }
  EXPECT_EQ(two.statement->numer, "1");
  EXPECT_EQ(money(two.statement->saldo_p), "1.00");
  EXPECT_EQ(money(two.statement->saldo_k), "2.00");
  EXPECT_EQ(two.further[0].numer, "2");
  EXPECT_EQ(two.further[0].nazwa, "2");
  EXPECT_EQ(money(two.further[0].saldo_p), "2.00");
  EXPECT_EQ(money(two.further[0].saldo_k), "3.00");
  // The second statement does not balance by itself, though the file does from its first
  // opening to its last closing: refused, naming the statement.
  std::string off = second;
  // The second statement now opens at 1,00, and 1,00 + 1,00 ≠ 3,00. The file as a whole, 1,00 + 2
  // × 1,00 = 3,00, still balances.
  off.replace(off.find("PLN2,00"), 7, "PLN1,00");
  ReadResult unbalanced =
      read_statement(kHead + op + tail + off + op + ":62F:C230101PLN3,00\r\n", ctx);
  ASSERT_FALSE(unbalanced.ok());
  EXPECT_EQ(unbalanced.refusal.at(0), _P("Wycia`g o numerze 2:"));
  // A statement without balances of its own between two others takes them from its
  // neighbours.
  const std::string bare = ":20:MT940\r\n:25:" + std::string(kKonto) + "\r\n:28C:3\r\n";
  const std::string third =
      ":20:MT940\r\n:25:" + std::string(kKonto) + "\r\n:28C:4\r\n:60F:C230101PLN3,00\r\n";
  ReadResult chained = read_statement(
      kHead + op + tail + bare + op + third + op + ":62F:C230101PLN4,00\r\n", context(kIng));
  ASSERT_TRUE(chained.ok()) << joined(chained.refusal);
  ASSERT_EQ(chained.further.size(), 2u);
  EXPECT_EQ(money(chained.further[0].saldo_p), "2.00");
  EXPECT_EQ(money(chained.further[0].saldo_k), "3.00");

  // The same statement twice.
  ReadResult twice = read_statement(kHead + op + tail + kHead + op + tail, context(kIng));
  EXPECT_EQ(joined(twice.refusal), _P("Bl`e`dny format pliku wycia`gu. / Linia nr: 11. / Plik "
                                      "zawiera dwa razy wycia`g o numerze: / 1"));
  // Another account's statement after this one.
  std::string other = second;
  other.replace(other.find(kKonto), std::string(kKonto).size(), "PL99 9999");
  ReadResult foreign = read_statement(kHead + op + tail + other + op + tail, context(kIng));
  ASSERT_FALSE(foreign.ok());
  EXPECT_EQ(foreign.refusal.at(1), "Linia nr: 10.");
  EXPECT_EQ(foreign.refusal.at(3), "PL99 9999");
  // A further number already imported.
  auto taken = context(kIng);
  taken.number_taken = [](const std::string& n) { return n == "2" ? Lines{"taken"} : Lines{}; };
  ReadResult t = read_statement(kHead + op + tail + second + op + tail, taken);
  EXPECT_EQ(joined(t.refusal), _P("Bl`e`dny format pliku wycia`gu. / Linia nr: 11. / taken"));
}

TEST(Safety, EscStopsTheReading) {
  std::string body;
  // 3000 operations make a file large enough to be read with progress calls.
  for (int i = 0; i < 3000; ++i) body += ":61:2301020102C1,00S034R\r\n:86:1\r\n:86:~00\r\n";
  auto ctx = context(kIng);
  size_t seen_total = 0;
  ctx.progress = [&](size_t, size_t total) {
    seen_total = total;
    // Returning false from the first call stops the read. The total reported is the file size in
    // bytes.
    return false;
  };
  std::string f = kHead + body + ":62F:C230101PLN1,00\r\n";
  ReadResult r = read_statement(f, ctx);
  EXPECT_FALSE(r.ok());
  EXPECT_EQ(seen_total, f.size());
  EXPECT_EQ(r.refusal.at(0), _P("Odczyt wycia`gu przerwano."));
}

}  // namespace
}  // namespace statements
