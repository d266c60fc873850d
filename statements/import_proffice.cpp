// statements/import_proffice.cpp: the operation part of PROFFICE and BNP PARIBAS statements
// and, with its few differences, of Pekao SA statements: a ":61:" line, then a ":86:"
// block continued on "^" lines whose "^NN" sub-fields give the texts; a split payment is
// taken out of the title (/VAT/ /IDC/ /INV/ /IDP/ /TXT/).
#include "platform/rt/text.h"
#include "statements/import_reader.h"

namespace statements::detail {

namespace {

// The raw texts gathered from one block's sub-fields, kept uncut until split_payment has taken its
// parts out of the title.
struct Texts {
  std::string opis, title, account, name;
};

// Only a title that begins with /VAT/ and holds /IDC/ is taken apart, and each later marker that
// is missing stops it with what was set so far. For /VAT/23,00/IDC/123/INV/FV1/TXT/zaplata the tax
// is 23.00 times sign, the name gains " NIP: 123", dok_nr is FV1 and the title becomes zaplata.
void split_payment(Reader& r, ImportedLine& l, int sign, Texts& t) {
  if (!starts(t.title, "/VAT/")) return;
  size_t idc = t.title.find("/IDC/");
  if (idc == std::string::npos) return;
  l.kw_podatku = r.amount(valprzec(t.title.substr(5, idc - 5)) * sign);
  std::string rest = t.title.substr(idc + 5);
  size_t inv = rest.find("/INV/");
  if (inv == std::string::npos) return;
  t.name += " NIP: " + rest.substr(0, inv);
  rest = rest.substr(inv + 5);
  size_t idp = rest.find("/IDP/");
  // Text between /INV/ and /IDP/ is dropped, so the document number is what follows /IDP/.
  if (idp != std::string::npos) rest = rest.substr(idp + 5);
  size_t txt = rest.find("/TXT/");
  if (txt == std::string::npos) return;
  l.dok_nr = r.own(rest.substr(0, txt), kDokNrLen);
  t.title = trim(rest.substr(txt + 5));
}

void parse_block(Reader& r, std::string block, int sign, bool pekao) {
  const std::string tag = pekao ? ":86:" : "86:";
  // Every copy of the tag is removed, including any carried in from continuation lines, and then
  // everything up to the first ^ goes.
  for (size_t at; (at = block.find(tag)) != std::string::npos;) block.erase(at, tag.size());
  size_t caret = block.find('^');
  if (caret != std::string::npos) block.erase(0, caret + 1);
  Texts t;
  while (!block.empty()) {
    size_t next = block.find('^');
    std::string field = block.substr(0, next);
    block = next == std::string::npos ? std::string() : block.substr(next + 1);
    // A field is two code characters, one separator, then the value. Code 20 starts the title and
    // 32 starts the name, and the later codes append to them.
    std::string code = field.substr(0, 2), value = sub(field, 3);
    if (code == "00")
      t.opis = value;
    else if (code == "38")
      t.account = value;
    else if (code == "20")
      t.title = value;
    else if (code >= "21" && code <= "28" && code.size() == 2 && code[0] == '2')
      t.title += value;
    else if (code == "32")
      t.name = value;
    else if (code == "33" || code == "62" || code == "63" || code == "64" || code == "65")
      t.name += value;
  }
  ImportedLine* l = r.last_line();
  if (!l) return;
  // Runs before the texts are cut to their widths, so the markers are found in the full title.
  split_payment(r, *l, sign, t);
  l->opis_oper = r.text(t.opis, kOpisOperLen);
  l->szczegoly = r.text(t.title, kSzczegolyLen);
  l->nr_rach = r.account(t.account, true);
  l->kontr_naz = r.text(t.name, kKontrNazLen);
}

}  // namespace

void read_proffice(Reader& r, bool pekao) {
  std::string pole86;
  bool bylo_61 = false;
  int sign = 1;
  bool more = true;
  while (!r.failed() && more) {
    more = r.next();
    // A pending block is parsed before the line that ended it, and that line then falls through to
    // be handled as usual. At the end of the file the last block is still parsed.
    if (!pole86.empty() && (!more || !starts(r.linia(), "^"))) {
      // The block ends at the first line that does not continue it, or at the file's end.
      std::string block;
      block.swap(pole86);
      parse_block(r, std::move(block), sign, pekao);
      if (r.failed() || !more) break;
    } else if (!pole86.empty()) {
      pole86 += r.linia();
      continue;
    }
    if (!more) break;
    const std::string& line = r.linia();
    if (r.further_statement_line(line)) continue;
    if (starts(line, ":61:")) {
      bylo_61 = true;
      // The first C or D in the line marks the direction; min picks the earlier one when both
      // appear.
      size_t c = line.find('C'), d = line.find('D');
      if (c == std::string::npos && d == std::string::npos) {
        r.refuse_format({"Brak wskax`nika winien/ma (D/C)."}, "Linia: ");
        break;
      }
      size_t mark = std::min(c, d);
      bool debit = mark == d;
      // A reversal turns the direction round: RC is a debit, RD a credit.
      bool reversal = pekao && mark > 0 && line[mark - 1] == 'R';
      if (reversal) debit = !debit;
      rt::Date date;
      if (pekao) {
        date = booking_date(sub(line, 5, 6), sub(line, 11, 4));
        if (date.empty()) {
          r.refuse_format({"Bl`a`d okres`lenia daty waluty lub ksie`gowania"}, "Linia: ");
          break;
        }
      } else {
        // The date is the text before the mark: 6 characters give the value date only, and 10 add
        // the entry date MMDD. Any other length leaves the date empty, and the file is refused.
        std::string part = line.substr(4, mark - 4);
        if (part.size() == 6 || part.size() == 10)
          date = booking_date(part.substr(0, 6), part.size() == 10 ? part.substr(6, 4) : "");
        if (date.empty()) {
          r.refuse_format({"Bl`a`d okres`lenia daty waluty lub ksie`gowania"}, "Linia: ");
          break;
        }
      }
      ImportedLine* l = r.add_line(date);
      if (!l) break;
      // Kept for the block that follows, whose split-payment tax takes the same sign.
      sign = debit ? -1 : 1;
      std::string rest = without_funds_code(line.substr(mark + 1));
      size_t n = rest.find('N');
      if (n == std::string::npos) {
        r.refuse_format({"Brak kodu ksie`gowania (znak \"N\")"});
        break;
      }
      // The amount ends at N, so "123,45" on a debit line becomes -123.45.
      l->kwota = r.amount(valprzec(rest.substr(0, n)) * sign);
      continue;
    }
    if (starts(line, ":86:")) {
      if (!bylo_61) {
        r.refuse_format({"Pro`ba odczytania bloku \":86:\" przed blokiem \":61:\""});
        break;
      }
      pole86 = sub(line, pekao ? 4 : 5);
      // Cleared so that a second :86: for the same operation is refused.
      bylo_61 = false;
      continue;
    }
    if (starts(line, ":62F:")) r.closing_balance(line);
  }
  // When jest_salk is still false at the end, the statement is refused without naming any
  // transaction.
  if (!r.failed() && !r.jest_salk) r.refuse_no_closing({}, false);
}

}  // namespace statements::detail
