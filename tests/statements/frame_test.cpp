// The reading frame and the pieces every reader shares: amounts, accounts, letters, dates,
// the opening lines of each dialect, the header fields and the refusals of each dialect.
#include <gtest/gtest.h>

#include "import_support.h"
#include "statements/import_reader.h"

namespace statements {
namespace {

using namespace statements::testing;
using rt::_P;

// Joins the lines, each ending in CR LF, the last one included, so an empty vector gives an empty
// string and a file with no lines.
std::string crlf(const std::vector<std::string>& lines) {
  std::string out;
  for (const auto& l : lines) out += l + "\r\n";
  return out;
}

// A whole file of the dialect: its opening lines, the header, `body`, the closing balance.
std::string file_of(int typ, const std::vector<std::string>& body,
                    const std::string& closing = ":62F:C230131PLN1,00") {
  std::vector<std::string> l;
  if (typ == kProffice || typ == kPekao)
    l = {"", ":20:1"};
  else if (typ == kParibas)
    l = {":20:1"};
  else
    l = {":20:MT940"};
  l.push_back(":25:" + std::string(kKonto));
  // kPekao gets its own ":28:" tag for the statement number. Every other dialect gets the standard
  // ":28C:".
  l.push_back(typ == kPekao ? ":28:0001" : ":28C:0001");
  l.push_back(":60F:C230101PLN1,00");
  l.insert(l.end(), body.begin(), body.end());
  // An empty `closing` leaves the file without a closing balance. DialectRefusals uses this to
  // draw out the refusal for a missing :62F:.
  if (!closing.empty()) l.push_back(closing);
  return crlf(l);
}

// Gives "accepted" when the read succeeds, and otherwise the refusal lines joined by " / ". This
// lets one string comparison cover both outcomes.
std::string refusal_of(int typ, const std::string& bytes) {
  ReadResult r = read_statement(bytes, context(typ));
  return r.ok() ? "accepted" : joined(r.refusal);
}

// Commas are decimal separators and leading blanks are skipped. Reading stops at the first
// character that cannot continue the number, so "100,00NTRF" gives 100.00 and "1,2,3" gives 1.20.
// Text with no number, and empty text, give zero.
TEST(Frame, Valprzec) {
  struct Case {
    const char* text;
    const char* value;
  };
  for (const auto& c : std::vector<Case>{{"1234,56", "1234.56"},
                                         {"-0,50", "-0.50"},
                                         {"100,00NTRF", "100.00"},
                                         {"  7", "7.00"},
                                         {"abc", "0.00"},
                                         {"", "0.00"},
                                         {"1,2,3", "1.20"}})
    EXPECT_EQ(money(valprzec(c.text)), c.value) << c.text;
  // The bounds are not symmetric. 999999999999,99 fits and 10^12 does not, while on the negative
  // side -99999999999,99 fits and -10^11 does not.
  EXPECT_TRUE(amount_fits(valprzec("999999999999,99")));
  EXPECT_FALSE(amount_fits(valprzec("1000000000000,00")));
  EXPECT_TRUE(amount_fits(valprzec("-99999999999,99")));
  EXPECT_FALSE(amount_fits(valprzec("-100000000000,00")));
  // Forty nines must also be refused, which checks that a very long digit run fails the range
  // test.
  EXPECT_FALSE(amount_fits(valprzec(std::string(40, '9'))));
}

// Per the cases, SprNrKonta ignores blanks, dashes, a leading "PL" and the case of those letters.
// A different country prefix, a missing digit or a leading slash make the numbers differ.
TEST(Frame, AccountCheck) {
  struct Case {
    const char* file;
    const char* konto;
    bool same;
  };
  const std::vector<Case> cases = {
      {"PL12 1050 0000 1111", "1210500000 1111", true},
      {"pl1210500000", "1210500000", true},
      {"Pl1210500000", "PL 12 1050 0000", true},
      {"12-1050-0000", "12 1050 0000", true},  // dashes as blanks
      {"121050000", "1210500000", false},
      {"DE1210500000", "1210500000", false},
      {"/PL1210500000", "1210500000", false},  // the frame drops the slash, not the check
  };
  // The message names the file's account so that a failing case can be found in the output.
  for (const auto& c : cases) EXPECT_EQ(SprNrKonta(c.file, c.konto), c.same) << c.file;

  // The slash after the tag is skipped and the whole message names both accounts.
  std::string f = file_of(kIng, {});
  // The default context carries kKonto, which is the account file_of writes, so the file passes
  // the account check.
  EXPECT_EQ(refusal_of(kIng, f), "accepted");
  auto other = context(kIng);
  // Any other account in the context must refuse the same file.
  other.konto = "99 9999";
  ReadResult r = read_statement(f, other);
  ASSERT_FALSE(r.ok());
  // The refusal has seven lines. Index 1 holds the file's account, index 3 the context's account,
  // and index 4 the closing message.
  ASSERT_EQ(r.refusal.size(), 7u);
  EXPECT_EQ(r.refusal[1], kKonto);
  EXPECT_EQ(r.refusal[3], "99 9999");
  EXPECT_EQ(r.refusal[4], _P("nie sa` zgodne!"));
}

// st_polski returns an 18-byte table for each dialect. kBs, kProffice and kParibas share one
// table; kIng, kMbank, kPekao and kPkoBp share the other.
TEST(Frame, LetterTables) {
  // Each table's letters become the program's, in order; other bytes stay.
  const std::string cp1250 = st_polski(kBs), cp852 = st_polski(kIng);
  ASSERT_EQ(cp1250.size(), 18u);
  EXPECT_EQ(cp1250, st_polski(kProffice));
  EXPECT_EQ(cp1250, st_polski(kParibas));
  for (int typ : {kIng, kMbank, kPekao, kPkoBp}) EXPECT_EQ(st_polski(typ), cp852);
  // rt::_RT replaces each byte found in the second argument with the byte at the same position in
  // the third. Bytes found in neither table, such as "az", pass through unchanged.
  EXPECT_EQ(rt::_RT(cp1250 + "az", cp1250, rt::DAJ_POL(2)), rt::DAJ_POL(2) + "az");
  // Mapping to DAJ_POL(4) gives nine capitals followed by their nine small letters. This shows the
  // order the tables keep.
  EXPECT_EQ(rt::_RT(cp852, cp852, rt::DAJ_POL(4)), "ACELNOSZZacelnoszz");
}

// booking_date takes the value date as YYMMDD and the entry date as MMDD, and takes the year for
// the entry from the value date. For example, 231231 with 0102 becomes 20240102, and 240102 with
// 1231 becomes 20231231.
TEST(Frame, BookingDates) {
  struct Case {
    const char* value;
    const char* entry;
    const char* date;
  };
  const std::vector<Case> cases = {
      {"231231", "0102", "20240102"}, {"240102", "1231", "20231231"},
      {"230615", "0616", "20230616"}, {"230131", "", "20230131"},
      {"230131", "C2,0", "20230131"}, {"230131", "1301", "20230131"},
      {"231399", "0102", "        "}, {"2312", "0102", "        "},
      {"240301", "0229", "20240229"},
  };
  // An entry that is empty, not numeric or has month 13 falls back to the value date. A bad value
  // date gives a blank date, which DTOS shows as eight spaces. The entry 0229 is accepted in the
  // leap year 2024.
  for (const auto& c : cases)
    EXPECT_EQ(rt::DTOS(booking_date(c.value, c.entry)), c.date) << c.value << " " << c.entry;
}

TEST(Frame, OpeningLines) {
  // The shared middle of each case. The `first` lines under test go in front of it, and only the
  // opening lines change from case to case.
  const std::string head = ":25:" + std::string(kKonto) + "\r\n:28C:1\r\n:60F:C230101PLN1,00\r\n";
  const std::string tail = ":62F:C230101PLN1,00\r\n";
  const std::string pf = _P("Plik nie jest wycia`giem bankowym w formacie");
  struct Case {
    int typ;
    std::string first;
    std::string outcome;
  };
  const std::vector<Case> cases = {
      {kIng, ":20:MT940\r\n", "accepted"},
      {kIng, ":20:MT940 \r\n", _P("Plik nie jest wycia`giem bankowym w formacie MT940!")},
      {kBs, "anything\r\n", "accepted"},
      {kMbank, ":20:X\r\n", "accepted"},
      {kPkoBp, "\r\n\r\n\r\n:20:MT940\r\n", "accepted"},
      {kPkoBp, ":20:1\r\n",
       pf + " / MT940 Pekao BP! / " + _P("Plik nie jest wycia`giem bankowym w formacie MT940!")},
      {kParibas, ":20:1\r\n", "accepted"},
      {kParibas, "\r\n:20:1\r\n",
       pf + " / MT940 BNP PARIBAS! / Brak sekwencji \":20:1\" w pierwszej linii."},
      {kProffice, "\r\n:20:1\r\n", "accepted"},
      {kProffice, ":20:1\r\n",
       pf + " / MT940 PROFFICE (Pekao SA)! / Pierwsza linia musi byc` pusta!"},
      {kPekao, "\r\n:20:2\r\n",
       pf + " / MT940 PROFFICE (Pekao SA)! / Brak sekwencji \":20:1\" w drugiej linii."},
  };
  for (const auto& c : cases) {
    std::string h = head;
    // kPekao numbers its statements with ":28:", so its header is rewritten to match before the
    // file is read.
    if (c.typ == kPekao) h.replace(h.find(":28C:"), 5, ":28:");
    // The message carries the dialect and the first lines, so each failing row can be found in the
    // output.
    EXPECT_EQ(refusal_of(c.typ, c.first + h + tail), _P(c.outcome)) << c.typ << " " << c.first;
  }
}

// The ":28C:" number "  42 " is stored trimmed as "42". The unknown ":NS:" line and the untagged
// line are skipped, and the D mark makes the opening balance negative.
TEST(Frame, HeaderFields) {
  // The opening balance keeps its sign; lines between the number and the balance are passed.
  std::string f = crlf({":20:MT940", ":25:" + std::string(kKonto), ":28C:  42 ", ":NS:xx", "other",
                        ":60F:D230131EUR1234,56", ":62F:D230131EUR1234,56"});
  ReadResult r = read_statement(f, context(kIng));
  ASSERT_TRUE(r.ok()) << joined(r.refusal);
  EXPECT_EQ(r.statement->numer, "42");
  EXPECT_EQ(money(r.statement->saldo_p), "-1234.56");
  EXPECT_EQ(rt::DTOS(r.statement->data_p), "20230131");
  EXPECT_EQ(r.statement->waluta, "EUR");

  // Pekao SA: an optional ":27:" line, and the number is the whole text of its own ":28:" or
  // of the standard ":28C:".
  for (std::string extra : {"", ":27:1/1"}) {
    // For kPekao the number keeps its slash and its leading zeros, whether it comes from ":28:" or
    // from ":28C:".
    for (auto [tag, numer] : std::vector<std::pair<std::string, std::string>>{
             {":28:0012/2023", "0012/2023"}, {":28C:00152", "00152"}}) {
      std::vector<std::string> l = {"", ":20:1", ":25:" + std::string(kKonto)};
      if (!extra.empty()) l.push_back(extra);
      l.insert(l.end(), {tag, ":60F:C230101PLN1,00", ":62F:C230101PLN1,00"});
      ReadResult p = read_statement(crlf(l), context(kPekao));
      ASSERT_TRUE(p.ok()) << tag << ": " << joined(p.refusal);
      EXPECT_EQ(p.statement->numer, numer);
    }
  }
  // A further statement of the file numbered in the other form is checked all the same.
  ReadResult twice = read_statement(
      file_of(kPekao, {":20:1", ":25:" + std::string(kKonto), ":28C:0001", ":60F:C230101PLN1,00"}),
      context(kPekao));
  EXPECT_EQ(joined(twice.refusal), _P("Bl`e`dny format pliku wycia`gu. / Linia nr: 8. / Plik "
                                      "zawiera dwa razy wycia`g o numerze: / 0001"));
}

TEST(Frame, LineEndsAndTheEnvelope) {
  // Every dialect's file reads the same with its lines ended by LF or CR alone, and wrapped
  // in the SWIFT envelope (0x01 before ":20:", 0x03 after the closing "-").
  auto replaced = [](std::string s, const std::string& end) {
    std::string out;
    // Each step jumps past the two bytes of CR LF to the start of the next line.
    for (size_t at = 0, next; at < s.size(); at = next + 2) {
      next = s.find("\r\n", at);
      // Text after the last CR LF is kept unchanged and gets no new line ending.
      if (next == std::string::npos) return out + s.substr(at);
      out += s.substr(at, next - at) + end;
    }
    // This return is reached only when the input ends exactly in CR LF, or is empty.
    return out;
  };
  auto enveloped = [](std::string s) {
    // The statement must end with its own CR LF and a "-" line before the 0x03 line closes the
    // envelope.
    if (!s.ends_with("\r\n")) s += "\r\n";
    if (!s.ends_with("-\r\n")) s += "-\r\n";
    return "\x01\r\n" + s + "\x03\r\n";
  };
  for (auto [name, typ] : std::vector<std::pair<const char*, int>>{{"ing.sta", kIng},
                                                                   {"pkobp.sta", kPkoBp},
                                                                   {"bs.sta", kBs},
                                                                   {"mbank.sta", kMbank},
                                                                   {"proffice.sta", kProffice},
                                                                   {"paribas.sta", kParibas},
                                                                   {"pekao.sta", kPekao}}) {
    const std::string plain = fixture(name);
    // Reading the plain fixture gives the reference, and every other form must match it.
    const ReadResult want = read_statement(plain, context(typ));
    ASSERT_TRUE(want.ok()) << name;
    for (auto [form, bytes] : std::vector<std::pair<const char*, std::string>>{
             {"LF", replaced(plain, "\n")},
             {"CR", replaced(plain, "\r")},
             {"envelope", enveloped(plain)},
             {"envelope LF", replaced(enveloped(plain), "\n")},
             {"two in envelopes", enveloped(plain) + enveloped(plain)}}) {
      ReadResult got = read_statement(bytes, context(typ));
      // Both envelopes hold the same statement number, so the second one is refused as a
      // duplicate.
      if (std::string(form) == "two in envelopes") {
        // The second envelope holds the same statement: refused as in a plain file.
        EXPECT_NE(joined(got.refusal).find(_P("dwa razy wycia`g")), std::string::npos)
            << name << " " << form << ": " << joined(got.refusal);
        continue;
      }
      ASSERT_TRUE(got.ok()) << name << " " << form << ": " << joined(got.refusal);
      EXPECT_EQ(rows(*got.statement), rows(*want.statement)) << name << " " << form;
      EXPECT_EQ(got.statement->numer, want.statement->numer) << name << " " << form;
      EXPECT_EQ(got.statement->nr_rach, want.statement->nr_rach) << name << " " << form;
      EXPECT_EQ(money(got.statement->saldo_p), money(want.statement->saldo_p)) << name;
      EXPECT_EQ(money(got.statement->saldo_k), money(want.statement->saldo_k)) << name;
    }
  }
  // A file holding CR LF lines only and no envelope is read as it stands.
  std::string storage;
  const std::string plain = fixture("ing.sta");
  // When nothing needs converting, the result points into the input itself and `storage` is not
  // used.
  EXPECT_EQ(detail::crlf_lines(plain, storage).data(), plain.data());
  // LF and CR alone both become CR LF, and the 0x01 envelope line is dropped. The last line "d"
  // gains no line ending.
  EXPECT_EQ(detail::crlf_lines("a\nb\rc\r\n\x01\r\nd", storage), "a\r\nb\r\nc\r\nd");
}

TEST(Frame, HeaderRefusals) {
  const std::string acc = ":25:" + std::string(kKonto);
  struct Case {
    std::vector<std::string> lines;
    const char* message;
  };
  const std::vector<Case> cases = {
      {{":20:MT940", ":28C:1", ":60F:C230101PLN1,00"}, "Brak numeru konta banku zakl`adu w pliku!"},
      {{":20:MT940", acc, ":60F:C230101PLN1,00", ":62F:C1"}, "Brak kolejnego numeru wycia`gu!"},
      {{":20:MT940", acc, ":28C:1", ":60F:C230101PLN1,00"},
       "Brak salda pocza`tkowego dla wycia`gu!"},
      {{":20:MT940", acc, ":28C:1", ":61:x"}, "Brak salda pocza`tkowego dla wycia`gu!"},
      {{}, "Brak salda pocza`tkowego dla wycia`gu!"},
  };
  // Each case leaves out one header line. The last three cases expect the same refusal: a file
  // ending after ":60F:", one with ":61:" where ":60F:" should be, and an empty file.
  for (const auto& c : cases) EXPECT_EQ(refusal_of(kIng, crlf(c.lines)), _P(c.message));

  // The number check of the context comes after the account and before the balance.
  auto ctx = context(kIng);
  std::string asked;
  // The context's hook receives the statement number. Any lines it returns become the refusal
  // exactly as given.
  ctx.number_taken = [&](const std::string& n) {
    asked = n;
    return Lines{"taken"};
  };
  ReadResult r = read_statement(file_of(kIng, {}), ctx);
  // The number reaches the hook with its leading zeros as written in ":28C:".
  EXPECT_EQ(asked, "0001");
  EXPECT_EQ(joined(r.refusal), "taken");
}

TEST(Frame, DialectRefusals) {
  // The shared prefix of most dialects' refusals. They differ from kIng's form, which ends in "!"
  // instead of ".".
  const std::string bad = _P("Bl`e`dny format pliku wycia`gu.");
  struct Case {
    int typ;
    std::vector<std::string> body;
    std::string message;
  };
  const std::vector<Case> cases = {
      {kIng,
       {":61:2301020102C1,00S03412345//R", ":86:034", ":61:2301020102C1,00S034X"},
       _P("Bl`e`dny format pliku wycia`gu! / Transakcja nr: 12345 / Brak drugiej sekcji: :86:")},
      {kIng,
       {":61:2301020102C1,00S034777"},
       _P("Bl`e`dny format pliku wycia`gu! / Transakcja nr: 777 / Brak pierwszej sekcji: :86:")},
      {kPkoBp,
       {":61:2301020102C1,00N//A", ":86:030~00X"},
       _P("Wycia`g nie jest poprawnym plikiem w formacie MT940 PKO BP. / W polu :86: brak sekcji "
          "020~00")},
      {kPkoBp,
       {":61:2301020102C1,00N//A", ":86:020~00X", "~20/VAT/1,00", "~25x"},
       _P("Brak w okres`leniu pola split payment sekcji /IDC/. / Odczyt wycia`gu zostanie "
          "przerwany!")},
      {kBs,
       {":61:2301020102X1,00N"},
       bad + " / Linia nr: 5. / " +
           _P("Brak okres`lenia rodzaju kwoty: \"C\", \"D\", \"RC\" lub \"RD\"")},
      {kBs,
       {":61:2301020102CN1,00", ":86:<00A<"},
       bad + " / Linia nr: 5. / " + _P("Brak okres`lenia znacznika kon`ca kwoty \"N\"")},
      {kBs,
       {":86:<00A<"},
       bad + " / Linia nr: 5. / " + _P("Pro`ba odczytania bloku \":86:\" przed blokiem \":61:\"")},
      {kBs,
       {":61:2301020102CN1,00NTRF", ":86:<00A<20tytul"},
       bad + " / Linia nr: 6. / " +
           _P("Bl`e`dnie okkres`lony tytul` operacji 1: \"<20\". / Brak znaku kon`cowego \"<\".")},
      {kMbank,
       {":61:2301020102RC1,00S123"},
       bad + " / Linia nr: 5. / " + _P("Brak okres`lenia rodzaju kwoty: \"C\" lub \"D\"")},
      {kMbank,
       {":61:2301020102C1,00S123", ":62F:C230101PLN1,00"},
       bad + " / Linia nr: 6. / " + _P("Brak pierwszego bloku \":86:\"")},
      {kMbank,
       {":61:2301020102C1,00S123", ":86:123", ":86:123~00B124x"},
       bad + " / Linia nr: 7. / " + _P("Bl`e`dny format drugiego bloku \":86:\"")},
      {kProffice,
       {":61:2301020RC1,00N"},
       bad + " / Linia: 6. / " + _P("Bl`a`d okres`lenia daty waluty lub ksie`gowania")},
      {kProffice,
       {":61:230102X1,00N"},
       bad + " / Linia: 6. / " + _P("Brak wskax`nika winien/ma (D/C).")},
      {kProffice,
       {":61:230102C1,00", ":86:x"},
       bad + " / Linia nr: 6. / " + _P("Brak kodu ksie`gowania (znak \"N\")")},
      {kPekao,
       {":61:231301C1,00N"},
       bad + " / Linia: 6. / " + _P("Bl`a`d okres`lenia daty waluty lub ksie`gowania")},
      {kIng,
       {":61:2313010102C1,00S034R", ":86:1", ":86:~00"},
       bad + " / Linia nr: 5. / " + _P("Bl`a`d okres`lenia daty waluty lub ksie`gowania")},
  };
  // Line numbers in the messages count from the opening lines of file_of. Body lines start at 5
  // for kIng, kBs and kMbank, and at 6 for kProffice and kPekao, whose files open with an empty
  // line.
  for (const auto& c : cases)
    EXPECT_EQ(refusal_of(c.typ, file_of(c.typ, c.body)), c.message) << c.typ;
  // kIng and kPkoBp include an empty transaction number line in this refusal, while the other
  // dialects leave it out.
  for (int typ : {kIng, kPkoBp})
    EXPECT_EQ(refusal_of(typ, file_of(typ, {":64:C230101PLN1,00"}, "")),
              _P("Bl`e`dny format pliku wycia`gu! / Transakcja nr:  / Brak salda kon`cowego. "
                 "Sekcja :62F:"));
  for (int typ : {kBs, kMbank, kProffice, kParibas, kPekao})
    EXPECT_EQ(refusal_of(typ, file_of(typ, {":64:C230101PLN1,00"}, "")),
              _P("Bl`e`dny format pliku wycia`gu! / Brak salda kon`cowego. Sekcja :62F:"));
}

}  // namespace
}  // namespace statements
