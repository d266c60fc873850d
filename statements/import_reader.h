// statements/import_reader.h: the reading state shared by the frame and the dialect readers
// (private to the import). Positions in comments are 1-based, as the formats count them.
//
// Invariants of what a reader hands back, kept by the helpers here so no reader can break
// them: (1) lp runs 1..n in the order lines are added; (2) every text is cut at its field
// width and holds no control byte; (3) every amount fits its field, else the file is
// refused; (4) an account longer than its field refuses the file, since a cut account
// would be matched to the wrong counterparty.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/rt/readline.h"
#include "statements/import_mt940.h"

namespace statements::detail {

class Reader {
 public:
  Reader(std::string_view bytes, const ImportContext& ctx);

  // czyt_linie: the next line into `linia`; false when nothing is left to read. `koniec`
  // tells that this line was the file's last.
  bool next(bool pierwsza_pusta = false);
  const std::string& linia() const { return linia_; }
  bool koniec() const { return koniec_; }
  int line_no() const { return line_no_; }
  bool failed() const { return !refusal_.empty(); }
  const Lines& refusal() const { return refusal_; }

  // Refusals. The first one counts; later calls change nothing.
  void refuse(Lines lines);
  // "Bl`e`dny format pliku wycia`gu." / "Linia nr: n." / reason lines (stored forms).
  void refuse_format(std::initializer_list<std::string_view> reason,
                     std::string_view label = "Linia nr: ");
  void refuse_no_closing(const std::string& transaction, bool with_transaction);

  // Text from the file in the program's letters: converted with the dialect's table (or
  // from UTF-8), control bytes blanked, cut at `width`.
  std::string text(std::string_view raw, int width) const;
  std::string text_utf8(std::string_view raw, int width) const;
  // A text already in the program's letters (the branch name): only blanked and cut.
  std::string own(std::string_view raw, int width) const;
  // An account: trimmed, control bytes blanked; refuses the file when it is too long.
  std::string account(std::string_view raw, bool convert);
  // A signed amount; refuses the file when it does not fit its field.
  rt::Decimal amount(const rt::Decimal& value);

  // Adds an operation line with the next lp; nullptr after a refusal.
  ImportedLine* add_line(const rt::Date& data_ksg);
  ImportedLine* last_line() { return st.lines.empty() ? nullptr : &st.lines.back(); }
  // The opening balance of a ":60F:" line, signed by its mark.
  void opening_balance(std::string_view line);
  // The closing balance of a ":62F:" line, signed by its mark.
  void closing_balance(std::string_view line);
  // An operation the dialect passes over (ING's NONREF): it books nothing, but the bank may
  // have counted it in the closing balance.
  void skip_operation(const rt::Decimal& kwota);
  // Checks a further statement's ":25:" and ":28C:" lines in the operation part, and takes
  // its ":60F:"; true when the line was one of them (the readers then pass it over).
  bool further_statement_line(std::string_view line);
  // The header's account and number checks, shared with further_statement_line.
  bool take_account(std::string_view line, bool first);
  bool take_number(std::string_view numer, bool first);
  // The length of the statement-number tag that begins the line; 0 when none does.
  int number_tag(std::string_view line) const;

  struct Skipped {
    int line_no;
    rt::Decimal kwota;
  };
  // One statement of the file: its number, where its lines and skipped operations begin in
  // st and skipped, and the balances its own lines gave (has_* false when it had none).
  struct Part {
    std::string numer;
    size_t first_line = 0, first_skipped = 0;
    bool has_open = false, has_close = false;
    rt::Date data_p, data_k;
    rt::Decimal saldo_p, saldo_k;
  };

  const ImportContext& ctx;
  // Every operation of the file, in order; the file's statements are cut from it by parts.
  ImportedStatement st;
  std::vector<Skipped> skipped;
  std::vector<Part> parts;
  // The notes of the statements read (ReadResult::notes).
  std::vector<Lines> notes;
  bool jest_salk = false;

 private:
  rt::MemoryLines in_;
  size_t total_;
  std::string linia_;
  bool koniec_ = false;
  bool done_ = false;
  int line_no_ = 0;
  Lines refusal_;
  std::string from_, to_;
  std::vector<std::string> numbers_;
  int since_progress_ = 0;
};

// Statement files reach the program through mail and archive tools that turn CR LF into LF
// (or CR), and some banks wrap each statement in the SWIFT envelope (a line of byte 0x01
// before ":20:", one of 0x03 after the closing "-"). The lines are cut at CR LF, so a file
// whose lines end otherwise, or that holds envelope lines, is rewritten into `storage` with
// every line ended by CR LF and without its envelope lines; any other file is handed back.
std::string_view crlf_lines(std::string_view bytes, std::string& storage);

// Helpers over lines, 1-based as the formats count.
std::string sub(std::string_view s, int from, int count = -1);
bool starts(std::string_view s, std::string_view prefix);
std::string trim(std::string_view s);
std::string n_text(int n);  // a number written without blanks
// The amount part of a ":61:" line after its debit/credit mark, without the funds code: one
// letter (the third of the currency code) that some banks write before the amount. Read as
// the amount it would stop at once and give 0.00.
std::string without_funds_code(std::string rest);

// The file's statements, each with its own lines (lp from 1) and balances; a balance a
// statement lacks is taken from its neighbour (or its operations). Refuses a statement whose
// operations do not lead from its opening to its closing balance, either without or with
// the operations the dialect passed over.
std::vector<ImportedStatement> statements_of(Reader& r);

void read_ing(Reader& r);
void read_pkobp(Reader& r);
void read_bs(Reader& r);
void read_mbank(Reader& r);
void read_proffice(Reader& r, bool pekao);

}  // namespace statements::detail
