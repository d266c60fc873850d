// statements/import_bs_mbank.cpp: the operation part of BS statements (one ":86:" line of
// "<NN value<" sub-fields per operation, bank charges marked "CHG") and of mBank
// statements (two ":86:" blocks per operation, texts in UTF-8, written at "~63").
#include "platform/rt/text.h"
#include "statements/import_reader.h"

namespace statements::detail {

namespace {

// Reads the value date from columns 5 to 10 (YYMMDD) and the entry date from columns 11 to 14
// (MMDD) of a ":61:" line, so ":61:2403150316C..." gives 2024-03-16. On an unreadable date it
// records the refusal but still returns the empty date; the caller's add_line then returns null,
// because add_line gives nothing once the reader has failed.
rt::Date op_date(Reader& r, std::string_view line) {
  rt::Date d = booking_date(sub(line, 5, 6), sub(line, 11, 4));
  if (d.empty()) r.refuse_format({"Bl`a`d okres`lenia daty waluty lub ksie`gowania"});
  return d;
}

// One "<NN" sub-field of a BS ":86:" line: its value up to the next "<". False when the
// code is present but not closed.
bool bs_field(std::string_view line, std::string_view code, std::string& value, bool& present) {
  // Only the first occurrence of the code counts. An absent code leaves value untouched and still
  // returns true, so the caller must look at present. For example, ":86:<00PRZELEW<20FV 12<" gives
  // "FV 12" for "<20".
  size_t at = line.find(code);
  present = at != std::string_view::npos;
  if (!present) return true;
  size_t start = at + code.size();
  size_t end = line.find('<', start);
  if (end == std::string_view::npos) return false;
  value = std::string(line.substr(start, end - start));
  return true;
}

// Joins the pieces with "|" and puts none before the first, so "A" and then "B" give "A|B".
void add_piece(std::string& title, const std::string& piece) {
  if (!title.empty()) title += "|";
  title += piece;
}

}  // namespace

// A ":61:" line adds the operation with its amount, and the ":86:" line after it fills that last
// line's texts. byla_pierwsza marks a ":61:" still waiting for its ":86:". prowizja carries the
// "CHG" mark from the amount line over to the text line.
void read_bs(Reader& r) {
  bool byla_pierwsza = false, prowizja = false;
  while (!r.failed() && r.next()) {
    const std::string& line = r.linia();
    if (r.further_statement_line(line)) continue;
    if (starts(line, ":61:")) {
      byla_pierwsza = true;
      prowizja = false;
      rt::Date d = op_date(r, line);
      ImportedLine* l = r.add_line(d);
      if (!l) break;
      std::string mark = sub(line, 15);
      int sign = 0, start = 0;
      // C and RD give a positive amount, and D and RC a negative one. start is where the amount
      // begins, after the one or two mark letters. For example, "D123,45NTRF" gives -123.45.
      if (starts(mark, "C"))
        sign = 1, start = 16;
      else if (starts(mark, "D"))
        sign = -1, start = 16;
      else if (starts(mark, "RC"))
        sign = -1, start = 17;
      else if (starts(mark, "RD"))
        sign = 1, start = 17;
      if (sign == 0) {
        r.refuse_format({"Brak okres`lenia rodzaju kwoty: \"C\", \"D\", \"RC\" lub \"RD\""});
        break;
      }
      std::string after = without_funds_code(sub(line, start));
      size_t n = after.find('N');
      if (n == std::string::npos) {
        r.refuse_format({"Brak okres`lenia znacznika kon`ca kwoty \"N\""});
        break;
      }
      // The three letters after the amount's closing "N" mark a bank charge, as in "NCHG". Its
      // ":86:" carries no counterparty fields.
      prowizja = after.compare(n + 1, 3, "CHG") == 0;
      l->kwota = r.amount(valprzec(after.substr(0, n)) * sign);
      continue;
    }
    if (starts(line, ":86:")) {
      // Clearing byla_pierwsza below means that a second ":86:" for the same operation is refused
      // as well.
      if (!byla_pierwsza) {
        r.refuse_format({"Pro`ba odczytania bloku \":86:\" przed blokiem \":61:\""});
        break;
      }
      byla_pierwsza = false;
      std::string opis, title, name, street, town, account, v;
      bool present = false;
      struct Field {
        const char* code;
        const char* message;
      };
      auto fail = [&](const char* message) {
        r.refuse_format({message, "Brak znaku kon`cowego \"<\"."});
      };
      // A missing "<00" is allowed and leaves the operation type empty. Only a "<00" without its
      // closing "<" is refused.
      if (!bs_field(line, "<00", opis, present)) {
        fail("Bl`e`dnie okkres`lony typ operacji \"<00\".");
        break;
      }
      const Field titles[] = {{"<20", "Bl`e`dnie okkres`lony tytul` operacji 1: \"<20\"."},
                              {"<21", "Bl`e`dnie okkres`lony tytul` operacji 2: \"<21\"."},
                              {"<22", "Bl`e`dnie okkres`lony tytul` operacji 3: \"<22\"."},
                              {"<23", "Bl`e`dnie okkres`lony tytul` operacji 4: \"<23\"."}};
      // The break leaves only this loop. The refusal it records is caught by the r.failed() check
      // after the loop.
      for (const auto& f : titles) {
        if (!bs_field(line, f.code, v, present)) {
          fail(f.message);
          break;
        }
        if (present) add_piece(title, v);
      }
      if (r.failed()) break;
      ImportedLine* l = r.last_line();
      // A charge is booked against the statement's own account and the firm's name in
      // ctx.p_nazwa_z. Both are taken as they stand, with no conversion of letters.
      if (prowizja) {
        account = r.st.nr_rach;
        name = r.ctx.p_nazwa_z;
      } else {
        const Field others[] = {
            {"<27", "Bl`e`dnie okkres`lona pierwsza linia nawy kontrahenta \"<27\"."},
            {"<28", "Bl`e`dnie okkres`lona druga linia nawy kontrahenta \"<28\"."},
            {"<29", "Bl`e`dnie okkres`lona ulica adresu kontrahenta \"<29\"."},
            {"<38", "Bl`e`dnie okkres`lonz rachunek kontrahenta \"<38\"."},
            {"<60", "Bl`e`dnie okkres`lone miasto adresu kontrahenta \"<60\"."}};
        for (const auto& f : others) {
          v.clear();
          if (!bs_field(line, f.code, v, present)) {
            fail(f.message);
            break;
          }
          if (!present) continue;
          std::string_view c = f.code;
          // The name is built from "<27", a space, "<28", and then town and street, so "<27" ABC,
          // "<28" SP Z O O, "<60" KRAKOW and "<29" POLNA 1 give "ABC SP Z O O KRAKOW POLNA 1".
          if (c == "<27")
            name += v;
          else if (c == "<28")
            name += " " + v;
          else if (c == "<29")
            street = v;
          else if (c == "<38")
            account = v;
          else
            town = v;
        }
        if (r.failed()) break;
        name += " " + town + " " + street;
      }
      // The texts are converted from the dialect's letters and cut to their field widths. The
      // counterparty's account goes through r.account, which refuses one longer than kNrRachLen.
      l->opis_oper = r.text(opis, kOpisOperLen);
      l->szczegoly = r.text(title, kSzczegolyLen);
      l->nr_rach = prowizja ? account : r.account(account, true);
      l->kontr_naz = prowizja ? r.own(name, kKontrNazLen) : r.text(name, kKontrNazLen);
      continue;
    }
    // These lines are passed over.
    if (starts(line, "NS:19:")) continue;
    if (starts(line, ":62F:")) r.closing_balance(line);
  }
  // A ":62F:" sets jest_salk. A file with no ":62F:" is refused as a whole.
  if (!r.failed() && !r.jest_salk) r.refuse_no_closing({}, false);
}

void read_mbank(Reader& r) {
  // After each ":61:", mozna86_1 expects the first ":86:", then mozna86_2 expects the second one,
  // and then mozna_szcz accepts the "~NN" detail lines until "~63" closes the operation.
  bool byla_pierwsza = false, mozna86_1 = false, mozna86_2 = false, mozna_szcz = false;
  std::string kod, opis, title, account, name;
  auto format = [&](const char* reason) { r.refuse_format({reason}); };
  while (!r.failed() && r.next()) {
    const std::string& line = r.linia();
    if (r.further_statement_line(line)) continue;
    if (starts(line, ":61:")) {
      byla_pierwsza = true;
      mozna86_1 = mozna86_2 = mozna_szcz = false;
      rt::Date d = op_date(r, line);
      ImportedLine* l = r.add_line(d);
      if (!l) break;
      std::string m = sub(line, 15, 1);
      // Only C and D are taken. This dialect has no reversal marks.
      int sign = m == "C" ? 1 : (m == "D" ? -1 : 0);
      if (sign == 0) {
        format("Brak okres`lenia rodzaju kwoty: \"C\" lub \"D\"");
        break;
      }
      std::string rest = without_funds_code(sub(line, 16));
      // "S" comes before the three-character operation code, so "1500,00S034..." gives the amount
      // 1500.00 and kod "034".
      size_t s = rest.find('S');
      if (s == std::string::npos) {
        format("Blok: \":61:\" - brak znaku \"S\" poprzedzaja`cego kod operacji");
        break;
      }
      kod = rest.substr(s + 1, 3);
      mozna86_1 = true;
      l->kwota = r.amount(valprzec(rest.substr(0, s)) * sign);
      continue;
    }
    if (mozna86_1) {
      // The first ":86:" must repeat the operation code. The rest of that line is not read.
      if (!starts(line, ":86:" + kod)) {
        format("Brak pierwszego bloku \":86:\"");
        break;
      }
      mozna86_1 = false;
      mozna86_2 = true;
      mozna_szcz = false;
      opis.clear(), title.clear(), account.clear(), name.clear();
      continue;
    }
    // This is reached only while no first ":86:" is due, so it catches a ":86:" that no ":61:"
    // opened.
    if (starts(line, ":86:") && !byla_pierwsza) {
      format("Pro`ba odczytania bloku \":86:\" przed blokiem \":61:\"");
      break;
    }
    if (mozna86_2) {
      if (!starts(line, ":86:")) {
        format("Brak drugiego bloku \":86:\"");
        break;
      }
      // With kod "034", the second block must start with ":86:034~00B034". Whatever follows that
      // prefix is the operation's description.
      std::string prefix = ":86:" + kod + "~00B" + kod;
      if (!starts(line, prefix)) {
        format("Bl`e`dny format drugiego bloku \":86:\"");
        break;
      }
      mozna86_2 = false;
      mozna_szcz = true;
      opis = line.substr(prefix.size());
      continue;
    }
    // The first three characters select the detail: "~20" to "~28" are title pieces, "~29" is the
    // account, and "~32", "~33" and "~62" are name parts joined with no space between them.
    std::string code = sub(line, 1, 3);
    if (mozna_szcz && code.size() == 3 && code[0] == '~' && code >= "~20" && code <= "~28") {
      add_piece(title, trim(sub(line, 4)));
    } else if (mozna_szcz && code == "~29") {
      account = trim(sub(line, 4));
    } else if (mozna_szcz && (code == "~32" || code == "~33" || code == "~62")) {
      name += trim(sub(line, 4));
    } else if (mozna_szcz && code == "~63") {
      // "~63" adds the last part of the name and writes the texts, converting them from UTF-8. An
      // operation whose "~63" never comes keeps empty texts. The account is converted before
      // r.account, which is why r.account is told not to convert it again; the width of 200 leaves
      // the length check to r.account.
      name += trim(sub(line, 4));
      ImportedLine* l = r.last_line();
      l->opis_oper = r.text_utf8(opis, kOpisOperLen);
      l->szczegoly = r.text_utf8(title, kSzczegolyLen);
      l->nr_rach = r.account(r.text_utf8(account, 200), false);
      l->kontr_naz = r.text_utf8(name, kKontrNazLen);
      // Once the operation is closed, detail lines are ignored until the next ":61:", and a
      // further ":86:" is refused.
      byla_pierwsza = false;
      mozna_szcz = false;
    } else if (starts(line, ":62F:")) {
      r.closing_balance(line);
    }
  }
  if (!r.failed() && !r.jest_salk) r.refuse_no_closing({}, false);
}

}  // namespace statements::detail
