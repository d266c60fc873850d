// statements/import_frame.cpp: the reading frame of a statement file: the dialect's
// opening lines, the account and number checks, the opening balance, then the dialect's
// reader; and the helpers every reader shares (letters, amounts, dates, accounts).
// Reads only the bytes handed in; writes nothing.
#include <algorithm>

#include "data/accounts.h"
#include "platform/rt/codepage.h"
#include "platform/rt/numfmt.h"
#include "platform/rt/text.h"
#include "statements/import_reader.h"

namespace statements {

namespace detail {

// Works like SUBSTR, counting from 1. A from below 1 counts as 1, a start past the end gives an
// empty text, and a negative count takes the rest of the text. For example, sub(":61:2403", 5, 6)
// gives "2403", cut short at the end.
std::string sub(std::string_view s, int from, int count) {
  if (from < 1) from = 1;
  size_t start = static_cast<size_t>(from - 1);
  if (start >= s.size()) return {};
  std::string_view rest = s.substr(start);
  if (count >= 0 && static_cast<size_t>(count) < rest.size()) rest = rest.substr(0, count);
  return std::string(rest);
}

bool starts(std::string_view s, std::string_view prefix) {
  return s.starts_with(prefix);
}

std::string trim(std::string_view s) {
  return rt::ALLTRIM(s);
}

std::string n_text(int n) {
  return std::to_string(n);
}

// Drops at most one leading non-digit, so "R123,45N" becomes "123,45N". An empty text stays empty.
std::string without_funds_code(std::string rest) {
  if (!rest.empty() && (rest[0] < '0' || rest[0] > '9')) rest.erase(0, 1);
  return rest;
}

// from_ is the dialect's table of letters and to_ is the one for p_pol. text() and account()
// convert between the two.
Reader::Reader(std::string_view bytes, const ImportContext& c)
    : ctx(c), in_(bytes), total_(bytes.size()) {
  from_ = st_polski(c.typ);
  to_ = rt::DAJ_POL(c.p_pol);
  st.typ = c.typ;
}

// Empty lines are not counted in line_no_, except a first empty line when pierwsza_pusta is set,
// which the PROFFICE, Pekao and PARIBAS openings use. Every 2000 reads the progress callback is
// asked; a false answer refuses the import and stops reading.
bool Reader::next(bool pierwsza_pusta) {
  if (done_ || failed()) return false;
  linia_ = in_.next();
  koniec_ = in_.state() == rt::kLineDone && rt::line_blank(in_.buffer());
  if (koniec_) done_ = true;
  if (!linia_.empty() || (pierwsza_pusta && line_no_ == 0)) ++line_no_;
  if (ctx.progress && ++since_progress_ >= 2000) {
    since_progress_ = 0;
    if (!ctx.progress(in_.consumed(), total_)) {
      refuse({rt::_P("Odczyt wycia`gu przerwano."), rt::_P("Wycia`g nie zostal` zaimportowany.")});
      return false;
    }
  }
  // The call that meets the end hands out an empty text; it is no line of the file.
  if (koniec_ && linia_.empty() && rt::line_blank(linia_)) return line_no_ == 0 && pierwsza_pusta;
  return true;
}

// The first refusal wins, and later ones are dropped, so the message names the first cause found.
void Reader::refuse(Lines lines) {
  if (refusal_.empty()) refusal_ = std::move(lines);
}

// The message is the format heading, then the label with the current line number, and then each
// reason passed through _P.
void Reader::refuse_format(std::initializer_list<std::string_view> reason, std::string_view label) {
  Lines l{rt::_P("Bl`e`dny format pliku wycia`gu."), std::string(label) + n_text(line_no_) + "."};
  for (auto r : reason) l.push_back(rt::_P(r));
  refuse(std::move(l));
}

void Reader::refuse_no_closing(const std::string& transaction, bool with_transaction) {
  Lines l{rt::_P("Bl`e`dny format pliku wycia`gu!")};
  if (with_transaction) l.push_back("Transakcja nr: " + transaction);
  l.push_back(rt::_P("Brak salda kon`cowego. Sekcja :62F:"));
  refuse(std::move(l));
}

// Converts the text from the dialect's letters to those of p_pol, sanitizes it, and cuts it to
// width bytes.
std::string Reader::text(std::string_view raw, int width) const {
  std::string t = rt::sanitize_text(rt::_RT(raw, from_, to_));
  if (t.size() > static_cast<size_t>(width)) t.resize(static_cast<size_t>(width));
  return t;
}

std::string Reader::text_utf8(std::string_view raw, int width) const {
  std::string t = rt::sanitize_text(rt::_RT(rt::UTF82STD(raw), rt::DAJ_POL(2), to_));
  if (t.size() > static_cast<size_t>(width)) t.resize(static_cast<size_t>(width));
  return t;
}

// For text that is already in the program's letters: it is only sanitized and cut to width.
std::string Reader::own(std::string_view raw, int width) const {
  std::string t = rt::sanitize_text(raw);
  if (t.size() > static_cast<size_t>(width)) t.resize(static_cast<size_t>(width));
  return t;
}

// An account longer than kNrRachLen after trimming is refused and comes back empty.
std::string Reader::account(std::string_view raw, bool convert) {
  std::string t = trim(rt::sanitize_text(convert ? rt::_RT(raw, from_, to_) : std::string(raw)));
  t = trim(t);
  if (t.size() > static_cast<size_t>(kNrRachLen)) {
    refuse_format({"Numer rachunku jest dl`ux`szy nix` 34 znaki."});
    return {};
  }
  return t;
}

// An amount too wide for the 15-character field is refused and comes back as an empty Decimal. Any
// other amount is rounded to two places.
rt::Decimal Reader::amount(const rt::Decimal& value) {
  if (!amount_fits(value)) {
    refuse_format({"Kwota nie mies`ci sie` w polu kwoty."});
    return {};
  }
  return value.round(2);
}

// Numbers the lines from 1 in file order, up to kLpMax. The pointer returned lasts only until the
// next push_back into st.lines, so callers fill the line before adding another.
ImportedLine* Reader::add_line(const rt::Date& data_ksg) {
  if (failed()) return nullptr;
  if (st.lines.size() >= static_cast<size_t>(kLpMax)) {
    refuse_format({"Wycia`g ma wie`cej operacji, nix` mox`na zapisac`."});
    return nullptr;
  }
  ImportedLine l;
  l.lp = static_cast<int>(st.lines.size()) + 1;
  l.data_ksg = data_ksg;
  st.lines.push_back(std::move(l));
  return &st.lines.back();
}

namespace {

// The date of a balance line (":60F:", ":62F:").
rt::Date balance_date(std::string_view line) {
  // In ":60F:C240315PLN1000,00", columns 7 to 12 hold "240315", which gives 2024-03-15.
  return rt::STOD("20" + sub(line, 7, 6));
}

// The amount of a balance line, signed by its debit or credit mark.
rt::Decimal balance_value(std::string_view line) {
  const rt::Decimal v = valprzec(trim(sub(line, 16)));
  // Column 6 holds the mark. With "D", a balance of "1000,00" becomes -1000.00.
  return sub(line, 6, 1) == "D" ? -v : v;
}

}  // namespace

void Reader::opening_balance(std::string_view line) {
  const rt::Date d = balance_date(line);
  const rt::Decimal v = amount(balance_value(line));
  // Only the file's first statement sets st's opening date, currency and balance. Every statement
  // with a part of its own also keeps its opening balance in that part.
  if (parts.size() <= 1) {
    st.data_p = d;
    st.waluta = trim(text(trim(sub(line, 13, 3)), 3));
    st.saldo_p = v;
  }
  if (!parts.empty()) {
    parts.back().has_open = true;
    parts.back().data_p = d;
    parts.back().saldo_p = v;
  }
}

void Reader::closing_balance(std::string_view line) {
  // Each ":62F:" overwrites st, so st ends up with the file's last closing balance, which
  // statements_of gives to the last part.
  st.data_k = balance_date(line);
  st.saldo_k = amount(balance_value(line));
  jest_salk = true;
  if (!parts.empty()) {
    parts.back().has_close = true;
    parts.back().data_k = st.data_k;
    parts.back().saldo_k = st.saldo_k;
  }
}

void Reader::skip_operation(const rt::Decimal& kwota) {
  // Records the line number and the rounded amount, which the balance checks of statements_of add
  // up.
  skipped.push_back({line_no_, kwota.round(2)});
}

bool Reader::take_account(std::string_view line, bool first) {
  // The account follows ":25:", after a "/" when column 5 holds one. Any account that does not
  // match ctx.konto refuses the file. An account met after the first also gets the format heading
  // and the line number in its message.
  std::string raw = sub(line, sub(line, 5, 1) == "/" ? 6 : 5);
  std::string nr = account(raw, true);
  if (failed()) return false;
  if (!SprNrKonta(nr, ctx.konto)) {
    Lines l = konto_mismatch_lines(nr, ctx.konto);
    if (!first) {
      l.insert(l.begin(),
               {rt::_P("Bl`e`dny format pliku wycia`gu."), "Linia nr: " + n_text(line_no_) + "."});
    }
    refuse(std::move(l));
    return false;
  }
  if (first) st.nr_rach = nr;
  return true;
}

bool Reader::take_number(std::string_view raw, bool first) {
  std::string numer = text(trim(raw), kNumerLen);
  numer = trim(numer);
  // A number already seen in this file, or one that ctx.number_taken reports, is refused.
  if (std::find(numbers_.begin(), numbers_.end(), numer) != numbers_.end()) {
    refuse_format({"Plik zawiera dwa razy wycia`g o numerze:", numer});
    return false;
  }
  if (ctx.number_taken) {
    Lines taken = ctx.number_taken(numer);
    if (!taken.empty()) {
      if (!first) {
        taken.insert(taken.begin(), {rt::_P("Bl`e`dny format pliku wycia`gu."),
                                     "Linia nr: " + n_text(line_no_) + "."});
      }
      refuse(std::move(taken));
      return false;
    }
  }
  numbers_.push_back(numer);
  // Each accepted number opens a part at the current counts of lines and skipped operations, so
  // the operations read after it belong to that statement.
  Part part;
  part.numer = numer;
  part.first_line = st.lines.size();
  part.first_skipped = skipped.size();
  parts.push_back(std::move(part));
  if (first) {
    st.numer = numer;
    st.nazwa = numer;
  }
  return true;
}

// The dialect readers call this for every line. A ":25:" or a number tag starts the checks of a
// further statement, and a ":60F:" is taken only for a second or later part that has no opening
// balance yet. A true result means the line is used up. A refusal made here stops the reader's
// loop through failed().
bool Reader::further_statement_line(std::string_view line) {
  if (starts(line, ":25:")) {
    take_account(line, false);
    return true;
  }
  if (const int tag = number_tag(line); tag > 0) {
    take_number(sub(line, tag + 1), false);
    return true;
  }
  if (parts.size() > 1 && !parts.back().has_open && starts(line, ":60F:")) {
    opening_balance(line);
    return true;
  }
  return false;
}

// Returns the tag's length, so the number starts at tag + 1: ":28C:00012/001" gives "00012/001".
int Reader::number_tag(std::string_view line) const {
  if (starts(line, ":28C:")) return 5;
  // Pekao SA's own files carry ":28:"; its statements in the standard form ":28C:".
  if (ctx.typ == kPekao && starts(line, ":28:")) return 4;
  return 0;
}

namespace {

// A line of the SWIFT envelope: only the start byte 0x01 or the end byte 0x03.
bool envelope_line(std::string_view line) {
  return !line.empty() &&
         std::all_of(line.begin(), line.end(), [](char c) { return c == '\x01' || c == '\x03'; });
}

// Calls f(line, had_end) for every line of the bytes; a line ends at CR LF, LF or CR.
template <class F>
void each_line(std::string_view bytes, F f) {
  // A CR LF pair ends a line as one end, and a lone CR or LF ends one too. Text after the last end
  // is passed with had_end false. Bytes that finish with an end give no empty last call.
  size_t at = 0;
  while (at < bytes.size()) {
    const size_t end = bytes.find_first_of("\r\n", at);
    if (end == std::string_view::npos) {
      f(bytes.substr(at), false);
      return;
    }
    f(bytes.substr(at, end - at), true);
    at = end + (bytes[end] == '\r' && end + 1 < bytes.size() && bytes[end + 1] == '\n' ? 2 : 1);
  }
}

}  // namespace

std::string_view crlf_lines(std::string_view bytes, std::string& storage) {
  // The first pass only checks the bytes. When every end is CR LF and there are no envelope lines,
  // the bytes come back as they are.
  bool plain = true;
  each_line(bytes, [&](std::string_view line, bool had_end) {
    const size_t end = static_cast<size_t>(line.data() - bytes.data()) + line.size();
    // A last line with no end does not by itself force a rewrite.
    const bool crlf = !had_end || bytes.substr(end, 2) == "\r\n";
    if (!crlf || envelope_line(line)) plain = false;
  });
  if (plain) return bytes;
  // The rewrite puts CR LF after every line that had an end and leaves out the envelope lines. The
  // view returned points into storage, which must outlive its use.
  storage.clear();
  storage.reserve(bytes.size() + bytes.size() / 32);
  each_line(bytes, [&](std::string_view line, bool had_end) {
    if (envelope_line(line)) return;
    storage.append(line);
    if (had_end) storage.append("\r\n");
  });
  return storage;
}

namespace {

const char* const kHeaderProffice = "MT940 PROFFICE (Pekao SA)!";

// Step 3 of the frame: the dialect's opening lines. False after a refusal.
bool opening_lines(Reader& r) {
  const int typ = r.ctx.typ;
  auto header_refusal = [&](std::string_view second, std::string_view detail) {
    r.refuse({rt::_P("Plik nie jest wycia`giem bankowym w formacie"), std::string(second),
              rt::_P(detail)});
    return false;
  };
  // For PROFFICE and Pekao, the first line must be empty and the second must be ":20:1". A file
  // that ends after the empty line passes this step and is left to the later checks.
  if (typ == kProffice || typ == kPekao) {
    if (!r.next(true)) return header_refusal(kHeaderProffice, "Bl`a`d odczytu pierwszej linii.");
    if (!r.linia().empty())
      return header_refusal(kHeaderProffice, "Pierwsza linia musi byc` pusta!");
    if (!r.next()) return true;
    if (!r.koniec() && r.linia() != ":20:1")
      return header_refusal(kHeaderProffice, "Brak sekwencji \":20:1\" w drugiej linii.");
    return true;
  }
  if (typ == kParibas) {
    if (!r.next(true))
      return header_refusal("MT940 BNP PARIBAS!", "Bl`a`d odczytu pierwszej linii.");
    if (!r.koniec() && r.linia() != ":20:1")
      return header_refusal("MT940 BNP PARIBAS!", "Brak sekwencji \":20:1\" w pierwszej linii.");
    return true;
  }
  if (typ == kPkoBp) {
    bool got = false;
    // For PKO BP, leading empty lines are skipped, and the first line with text must be
    // ":20:MT940".
    while ((got = r.next()) && r.linia().empty() && !r.koniec()) {
    }
    if (!got) return !r.failed();
    if (!r.koniec() && r.linia() != ":20:MT940")
      return header_refusal("MT940 Pekao BP!",
                            "Plik nie jest wycia`giem bankowym w formacie MT940!");
    return true;
  }
  // The other dialects read one line, and only ING checks it.
  if (!r.next()) return !r.failed();
  if (typ == kIng && !r.koniec() && r.linia() != ":20:MT940") {
    r.refuse({rt::_P("Plik nie jest wycia`giem bankowym w formacie MT940!")});
    return false;
  }
  return true;
}

}  // namespace

namespace {

std::string kwota_text(const rt::Decimal& v) {
  // For example, 1234567.5 becomes "1 234 567.50".
  return rt::ALLTRIM(rt::TRANSFORM(rt::Value(v), "999 999 999 999.99"));
}

// The skipped operations by line and amount: a message box has room for a few of them; the
// first ones show where to look.
void skipped_lines(Lines& l, const std::vector<Reader::Skipped>& pominiete) {
  constexpr size_t kShown = 5;
  // With 7 skipped operations, the message lists the first 5 and then one line saying 2 more.
  for (size_t i = 0; i < pominiete.size() && i < kShown; ++i)
    l.push_back(rt::_P("Pominie`ta operacja: linia nr ") + n_text(pominiete[i].line_no) +
                rt::_P(", kwota ") + kwota_text(pominiete[i].kwota));
  if (pominiete.size() > kShown)
    l.push_back(rt::_P("Dalsze pominie`te operacje: ") +
                n_text(static_cast<int>(pominiete.size() - kShown)));
}

// A statement whose operations do not lead from its opening balance to its closing one has
// lost or misread a line (an amount read as 0.00 books nothing and says nothing): importing it
// would make the bank's documents disagree with the bank. An operation the dialect passes
// over may still have moved the bank's balance, so the statement also balances with all of
// them counted. Empty when it balances.
Lines balance_refusal(const ImportedStatement& s, const std::vector<Reader::Skipped>& pominiete) {
  // With an opening balance of 1000.00 and operations of +200.00 and -50.00, the computed closing
  // balance is 1150.00. If the file says 1150.00, this returns empty. If the file says 1100.00 and
  // a skipped operation of -50.00 exists, it also returns empty, and skipped_note then reports it.
  rt::Decimal suma, suma_pominietych;
  for (const ImportedLine& l : s.lines) suma = suma + l.kwota;
  for (const Reader::Skipped& p : pominiete) suma_pominietych = suma_pominietych + p.kwota;
  const rt::Decimal wyliczone = s.saldo_p + suma;
  if (wyliczone == s.saldo_k) return {};
  if (!pominiete.empty() && wyliczone + suma_pominietych == s.saldo_k) return {};
  Lines l{rt::_P("Operacje wycia`gu nie prowadza` od salda pocza`tkowego do kon`cowego."),
          rt::_P("Saldo pocza`tkowe: ") + kwota_text(s.saldo_p) + rt::_P(", suma operacji: ") +
              kwota_text(suma),
          rt::_P("Saldo kon`cowe wyliczone: ") + kwota_text(wyliczone) + rt::_P(", w pliku: ") +
              kwota_text(s.saldo_k),
          rt::_P("Ro`x`nica: ") + kwota_text(s.saldo_k - wyliczone)};
  if (pominiete.empty()) return l;
  l.push_back(rt::_P("Pominie`te operacje NONREF: suma ") + kwota_text(suma_pominietych) +
              rt::_P(", saldo z nimi: ") + kwota_text(wyliczone + suma_pominietych));
  skipped_lines(l, pominiete);
  return l;
}

// A statement that balances only with the operations the dialect passed over: the bank
// counted them, and the documents made from the statement will not, so the user is told at
// the import which ones they are. Empty when the statement balances without them.
Lines skipped_note(const ImportedStatement& s, const std::vector<Reader::Skipped>& pominiete) {
  rt::Decimal suma, suma_pominietych;
  for (const ImportedLine& l : s.lines) suma = suma + l.kwota;
  for (const Reader::Skipped& p : pominiete) suma_pominietych = suma_pominietych + p.kwota;
  const rt::Decimal wyliczone = s.saldo_p + suma;
  // No note is made when the skipped operations sum to zero. A statement that does not balance
  // either way has already been refused by balance_refusal.
  if (pominiete.empty() || wyliczone == s.saldo_k || suma_pominietych.is_zero()) return {};
  Lines l{rt::_P("Saldo kon`cowe wycia`gu obejmuje pominie`te operacje NONREF: suma ") +
              kwota_text(suma_pominietych) + ".",
          rt::_P("Saldo z zaimportowanych operacji: ") + kwota_text(wyliczone) +
              rt::_P(", w pliku: ") + kwota_text(s.saldo_k) + ".",
          rt::_P("Dokumenty z wycia`gu nie obejma` tych operacji.")};
  skipped_lines(l, pominiete);
  return l;
}

}  // namespace

std::vector<ImportedStatement> statements_of(Reader& r) {
  // Works on a copy of the parts. A file that opened no part at all becomes one part holding every
  // line.
  std::vector<Reader::Part> parts = r.parts;
  if (parts.empty()) {
    Reader::Part whole;
    whole.numer = r.st.numer;
    parts.push_back(whole);
  }
  // The whole file's balances stand for its first opening and its last closing; a statement
  // between without a balance of its own takes its neighbour's, or, with no neighbour's
  // either, the balance its operations lead to.
  parts.front().has_open = true;
  parts.front().data_p = r.st.data_p;
  parts.front().saldo_p = r.st.saldo_p;
  parts.back().has_close = true;
  parts.back().data_k = r.st.data_k;
  parts.back().saldo_k = r.st.saldo_k;
  std::vector<ImportedStatement> out;
  // Each part takes the lines and skipped operations from its own first index up to the next
  // part's. Its lines are renumbered from 1.
  for (size_t i = 0; i < parts.size(); ++i) {
    Reader::Part& p = parts[i];
    const bool last = i + 1 == parts.size();
    const size_t lines_end = last ? r.st.lines.size() : parts[i + 1].first_line;
    const size_t skipped_end = last ? r.skipped.size() : parts[i + 1].first_skipped;
    ImportedStatement s;
    s.numer = s.nazwa = p.numer;
    s.nr_rach = r.st.nr_rach;
    s.waluta = r.st.waluta;
    s.typ = r.st.typ;
    s.lines.assign(r.st.lines.begin() + static_cast<long>(p.first_line),
                   r.st.lines.begin() + static_cast<long>(lines_end));
    for (size_t k = 0; k < s.lines.size(); ++k) s.lines[k].lp = static_cast<int>(k) + 1;
    // The front part always has an opening balance, so i - 1 is valid here. This part takes the
    // previous part's closing balance.
    if (!p.has_open) {
      p.data_p = parts[i - 1].data_k;
      p.saldo_p = parts[i - 1].saldo_k;
    }
    s.data_p = p.data_p;
    s.saldo_p = p.saldo_p;
    // The back part always has a closing balance, so i + 1 is valid here.
    if (!p.has_close) {
      if (parts[i + 1].has_open) {
        p.data_k = parts[i + 1].data_p;
        p.saldo_k = parts[i + 1].saldo_p;
      } else {
        // For example, an opening of 500.00 with lines of +100.00 and -30.00 gives 570.00, dated
        // on the last line's booking date.
        p.data_k = s.lines.empty() ? s.data_p : s.lines.back().data_ksg;
        p.saldo_k = s.saldo_p;
        for (const ImportedLine& l : s.lines) p.saldo_k = p.saldo_k + l.kwota;
      }
    }
    s.data_k = p.data_k;
    s.saldo_k = p.saldo_k;
    const std::vector<Reader::Skipped> pominiete(
        r.skipped.begin() + static_cast<long>(p.first_skipped),
        r.skipped.begin() + static_cast<long>(skipped_end));
    // A single statement that does not balance refuses the whole file, and no statement of it is
    // returned.
    Lines refusal = balance_refusal(s, pominiete);
    if (!refusal.empty()) {
      if (parts.size() > 1)
        refusal.insert(refusal.begin(), rt::_P("Wycia`g o numerze ") + s.numer + ":");
      r.refuse(std::move(refusal));
      return {};
    }
    Lines note = skipped_note(s, pominiete);
    if (!note.empty()) {
      if (parts.size() > 1) note.insert(note.begin(), rt::_P("Wycia`g o numerze ") + s.numer + ":");
      r.notes.push_back(std::move(note));
    }
    out.push_back(std::move(s));
  }
  return out;
}

}  // namespace detail

using detail::Reader;
using detail::starts;
using detail::sub;
using detail::trim;

// Skips leading spaces and takes an optional minus, then digits with one separator, either a comma
// or a point. Reading stops at a second separator or at any other character. For example, "123,45"
// gives 12345 units at scale 2, which is 123.45.
rt::Decimal valprzec(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  bool negative = false;
  if (i < text.size() && text[i] == '-') {
    negative = true;
    ++i;
  }
  // Beyond 20 digits nothing fits a field; the value is then kept too wide to fit.
  rt::int128 units = 0;
  int scale = 0, digits = 0;
  bool point = false, too_wide = false;
  for (; i < text.size(); ++i) {
    char c = text[i];
    if (c == ',' || c == '.') {
      if (point) break;
      point = true;
      continue;
    }
    if (c < '0' || c > '9') break;
    // Digits past the 20th are dropped. In the integer part they also mark the value as too wide,
    // and 2 to the power of 100 then makes amount_fits refuse it.
    if (digits >= 20) {
      if (!point) too_wide = true;
      continue;
    }
    units = units * 10 + (c - '0');
    ++digits;
    if (point) ++scale;
  }
  if (too_wide) units = static_cast<rt::int128>(1) << 100, scale = 0;
  rt::Decimal v = rt::Decimal::from_units(units, scale);
  return negative ? -v : v;
}

bool amount_fits(const rt::Decimal& kwota) {
  rt::Decimal r = kwota.round(2);
  // 15 characters with the point and two decimals; a minus sign takes one more.
  rt::Decimal limit = rt::Decimal::from_units(r.sign() < 0 ? 10000000000000 : 100000000000000, 2);
  return r.abs() < limit;
}

bool SprNrKonta(std::string_view nr_konta, std::string_view konto) {
  // Two numbers match when data::account_key gives both of them the same key.
  return data::account_key(nr_konta) == data::account_key(konto);
}

Lines konto_mismatch_lines(std::string_view nr_konta, std::string_view konto) {
  return {rt::_P("Numer konta na wycia`gu:"),
          std::string(nr_konta),
          rt::_P("i numer konta przypisany do banku w systemie:"),
          rt::ALLTRIM(konto),
          rt::_P("nie sa` zgodne!"),
          rt::_P("Sprawdx` poprawnos`c` numero`w kont lub sprawdx` czy"),
          rt::_P("importowany wycia`g bankowy jest poprawny!")};
}

std::string st_polski(int typ) {
  static const char kCp1250[] =
      "\xA5\xC6\xCA\xA3\xD1\xD3\x8C\x8F\xAF\xB9\xE6\xEA\xB3\xF1\xF3\x9C\x9F\xBF";
  static const char kCp852[] =
      "\xA4\x8F\xA8\x9D\xE3\xE0\x97\x8D\xBD\xA5\x86\xA9\x88\xE4\xA2\x98\xAB\xBE";
  // Picks one of two 18-byte tables: the first for BS, PROFFICE and PARIBAS, and the second for
  // every other dialect. Reader hands the one picked to _RT as the source of text conversion.
  bool cp1250 = typ == kBs || typ == kProffice || typ == kParibas;
  return std::string(cp1250 ? kCp1250 : kCp852, 18);
}

rt::Date booking_date(std::string_view value_yymmdd, std::string_view entry_mmdd) {
  auto all_digits = [](std::string_view s, size_t n) {
    return s.size() == n &&
           std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
  };
  if (!all_digits(value_yymmdd, 6)) return {};
  // The value date is always read in the 2000s.
  rt::Date value = rt::STOD("20" + std::string(value_yymmdd));
  if (value.empty() || !all_digits(entry_mmdd, 4)) return value;
  int m = std::stoi(std::string(entry_mmdd.substr(0, 2)));
  int d = std::stoi(std::string(entry_mmdd.substr(2, 2)));
  rt::Date best;
  // The entry date takes the year of the value date, the year before or the year after, whichever
  // lies nearest. With a value date of 231231 and an entry of 0102, the result is 2024-01-02 (two
  // days away) and not 2023-01-02. An entry date that is invalid in all three years leaves the
  // value date.
  for (int y : {value.year(), value.year() - 1, value.year() + 1}) {
    rt::Date c = rt::Date::from_ymd(y, m, d);
    if (c.empty()) continue;
    if (best.empty() || std::abs(c - value) < std::abs(best - value)) best = c;
  }
  return best.empty() ? value : best;
}

std::string dialect_text(int typ) {
  static const char* const kTexts[] = {
      "                  ", " MT940 - ING      ", " MT940 - BS       ", " MT940 - mBank    ",
      " MT940 - PROFFICE ", " MT940 - Pekao SA ", " MT940 - PARIBAS  ", " MT940 - PKO BP   "};
  // A typ outside 1 to 7 gives the blank entry.
  return kTexts[typ >= 1 && typ <= 7 ? typ : 0];
}

ReadResult read_statement(std::string_view bytes, const ImportContext& ctx) {
  ReadResult result;
  if (bytes.size() > kMaxFileBytes) {
    result.refusal = {rt::_P("Bl`e`dny format pliku wycia`gu."),
                      rt::_P("Plik jest wie`kszy nix` 256 MB.")};
    return result;
  }
  std::string rewritten;
  // rewritten lives until this function returns, because the reader's view may point into it.
  Reader r(detail::crlf_lines(bytes, rewritten), ctx);
  const bool pekao = ctx.typ == kPekao;
  if (detail::opening_lines(r) && !r.koniec()) {
    // The account.
    if (r.next() && !r.koniec()) {
      if (!starts(r.linia(), ":25:"))
        r.refuse({rt::_P("Brak numeru konta banku zakl`adu w pliku!")});
      else
        r.take_account(r.linia(), true);
    }
    // The statement number.
    if (!r.failed() && !r.koniec() && r.next() && !r.koniec()) {
      // Pekao may put a ":27:" line before the number, and that line is skipped.
      if (pekao && starts(r.linia(), ":27:")) r.next();
      if (!r.failed() && !r.koniec()) {
        const int tag = r.number_tag(r.linia());
        if (tag == 0)
          r.refuse({rt::_P("Brak kolejnego numeru wycia`gu!")});
        else
          r.take_number(sub(r.linia(), tag + 1), true);
      }
    }
    // The opening balance.
    bool found = false;
    // Lines between the number and the first ":60F:" are passed over.
    while (!r.failed() && !r.koniec() && r.next()) {
      const std::string& l = r.linia();
      if (!starts(l, ":60F:")) continue;
      r.opening_balance(l);
      found = true;
      break;
    }
    // A file that ends right at its opening balance is refused as well, since nothing after it can
    // hold a closing balance.
    if (!r.failed() && (r.koniec() || !found))
      r.refuse({rt::_P("Brak salda pocza`tkowego dla wycia`gu!")});
  } else if (!r.failed()) {
    r.refuse({rt::_P("Brak salda pocza`tkowego dla wycia`gu!")});
  }
  if (!r.failed()) {
    switch (ctx.typ) {
      case kBs:
        detail::read_bs(r);
        break;
      case kMbank:
        detail::read_mbank(r);
        break;
      case kProffice:
      case kParibas:
        detail::read_proffice(r, false);
        break;
      case kPekao:
        detail::read_proffice(r, true);
        break;
      case kPkoBp:
        detail::read_pkobp(r);
        break;
      // ING, and any typ not listed above, use the ING reader.
      default:
        detail::read_ing(r);
        break;
    }
  }
  std::vector<ImportedStatement> statements;
  // statements_of may refuse too, which is why failed() is asked again after it.
  if (!r.failed()) statements = detail::statements_of(r);
  if (r.failed()) {
    result.refusal = r.refusal();
    return result;
  }
  // When nothing was refused, statements_of returns one statement for each part, and there is
  // always at least one part, so front() exists.
  result.statement = std::move(statements.front());
  result.notes = std::move(r.notes);
  for (size_t i = 1; i < statements.size(); ++i) result.further.push_back(std::move(statements[i]));
  return result;
}

}  // namespace statements
