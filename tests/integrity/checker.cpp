// tests/integrity/checker.cpp: the checks of checker.h.
#include "checker.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <tuple>

#include "data/tables.h"
#include "platform/db/cdx.h"
#include "platform/db/workarea.h"
#include "platform/rt/date.h"
#include "platform/rt/expr.h"
#include "platform/rt/text.h"
#include "platform/suite/entries/delmota.h"
#include "platform/suite/entries/powiazanie.h"
#include "platform/suite/tables/table_files.h"
#include "tests/support/command.h"

namespace integrity {

namespace {

namespace fs = std::filesystem;

using testing_support::command_output;
using testing_support::hex;
using Entry = std::pair<std::string, uint32_t>;

// The same interpreter is used to test for the dbf module and to run the rows script.
constexpr const char* kPython = "/usr/bin/python3";

// The deleted rule off for a check's length: the checks see every row as it lies on disk.
class AllRows {
 public:
  // Saves the rule that set_deleted_rule returns and restores it on destruction, so the rule is
  // back as it was even when a check throws.
  AllRows() : was_(db::set_deleted_rule(false)) {}
  ~AllRows() { db::set_deleted_rule(was_); }

 private:
  bool was_;
};

// An area already open under the name is reused with its current order and position. That is why
// each check sets order 0 before walking records.
db::WorkArea& open_table(const std::string& firm_dir, const std::string& name) {
  if (db::WorkArea* a = db::find_area(name)) return *a;
  return db::open_area(firm_dir + name, name);
}

// If s is nothing but c, find_last_not_of returns npos, npos + 1 wraps to 0, and the whole string
// is erased.
std::string rtrim(std::string s, char c) {
  s.erase(s.find_last_not_of(c) + 1);
  return s;
}

// The first line where two texts differ, with its number, for a violation's message.
std::string first_difference(const std::string& ours, const std::string& theirs) {
  std::istringstream a(ours), b(theirs);
  std::string la, lb;
  // Lines are counted from 1, and a text that runs out shows "(end)". Texts that differ only by a
  // final newline give "no difference".
  for (int n = 1;; ++n) {
    const bool more_a = static_cast<bool>(std::getline(a, la));
    const bool more_b = static_cast<bool>(std::getline(b, lb));
    if (!more_a && !more_b) return "no difference";
    if (!more_a) la = "(end)";
    if (!more_b) lb = "(end)";
    if (la != lb) return "line " + std::to_string(n) + ": ours " + la + ", theirs " + lb;
  }
}

std::string encode(const db::TagDef& def, const rt::Value& v) {
  // A key is encoded as its tag's type requires: numbers and dates by their own encoders,
  // characters to the tag's key length.
  switch (def.type) {
    case db::KeyType::Numeric:
      return db::numeric_key(v.num());
    case db::KeyType::Date:
      return db::date_key(v.date());
    case db::KeyType::Character:
      break;
  }
  return db::char_key(v.text(), def.key_length);
}

std::vector<Entry> scan(db::CdxFile& f, int tag) {
  std::vector<Entry> out;
  // Entries come in the index's own order, from the first cursor until it is no longer valid.
  for (db::Cursor c = f.first(tag); c.valid(); f.next(c)) out.emplace_back(c.key(), c.recno());
  return out;
}

std::string index_path(const std::string& firm_dir, const std::string& table) {
  return firm_dir + table + ".cdx";
}

// The tag's entries as the rows compute them: one per row its FOR admits.
std::vector<Entry> keys_of_rows(db::WorkArea& a, const db::TagDef& def) {
  // Compiled against the area, so field names in the key and FOR expressions read the row the area
  // is on.
  rt::Expr key = rt::Expr::compile(def.key_text, &a);
  std::optional<rt::Expr> cond;
  if (!def.for_text.empty()) cond = rt::Expr::compile(def.for_text, &a);
  std::vector<Entry> want;
  // Every record is evaluated, deleted ones too, since the caller holds AllRows.
  for (uint32_t r = 1; r <= a.lastrec(); ++r) {
    a.go_to(r);
    if (cond && !cond->test()) continue;
    want.emplace_back(encode(def, key.eval()), r);
  }
  // Sorted by key then record number, the same order scan's result gets before the two are
  // compared.
  std::sort(want.begin(), want.end());
  return want;
}

void check_index(db::WorkArea& a, const std::string& path, Report& r) {
  std::unique_ptr<db::CdxFile> f;
  // An index that will not open gives one violation, and none of its tags are checked.
  try {
    f = db::CdxFile::open(path, true);
  } catch (const std::exception& e) {
    r.add(path + ": the index does not open: " + e.what());
    return;
  }
  for (int t = 0; t < f->tag_count(); ++t) {
    const db::TagDef def = f->tag(t);
    if (def.is_placeholder()) continue;
    const std::string where = a.alias() + " tag " + def.name + ": ";
    std::vector<Entry> got = scan(*f, t);
    // Order is checked before sorting, since the sort would hide a misplaced entry.
    if (!std::is_sorted(got.begin(), got.end())) r.add(where + "entries out of key order");
    std::sort(got.begin(), got.end());
    const std::vector<Entry> want = keys_of_rows(a, def);
    if (got == want) continue;
    // missing holds computed entries the index lacks, and extra holds index entries no row
    // computes. For example, if row 3 sits under a wrong key, both name row 3.
    std::vector<Entry> missing, extra;
    std::set_difference(want.begin(), want.end(), got.begin(), got.end(),
                        std::back_inserter(missing));
    std::set_difference(got.begin(), got.end(), want.begin(), want.end(),
                        std::back_inserter(extra));
    std::string v = where + std::to_string(got.size()) + " entries for " +
                    std::to_string(want.size()) + " rows";
    if (!missing.empty()) v += "; row " + std::to_string(missing.front().second) + " not found";
    if (!extra.empty())
      v += "; an entry of row " + std::to_string(extra.front().second) +
           " under a key it does not have";
    r.add(v);
  }
}

// Rows as "D|field|field..." lines in the form both sides print: a text in hex without its
// trailing blanks, a number with the field's decimals, a date as DTOS or nothing, a logical
// as T or F, a memo's text in hex.
constexpr const char* kReadRows = R"(
import sys, dbf
for line in open(sys.argv[1]):
    path, spec = line.rstrip('\n').split('\t')
    fields = [f.split(':') for f in spec.split(',')]
    print('=' + path)
    t = dbf.Table(path)
    t.open(dbf.READ_ONLY)
    for r in t:
        out = ['*' if dbf.is_deleted(r) else ' ']
        for name, typ, dec in fields:
            v = r[name.lower()]
            if typ == 'C':
                out.append((v or '').rstrip().encode('cp852').hex())
            elif typ == 'N':
                out.append('%.*f' % (int(dec), v or 0))
            elif typ == 'D':
                out.append(v.strftime('%Y%m%d') if v else '')
            elif typ == 'L':
                out.append('T' if v is True else 'F')
            else:
                out.append((v or '').encode('cp852').hex())
        print('|'.join(out))
    t.close()
)";

// Prints the rows in the same line form as kReadRows, one line for each record in record order,
// deleted ones included.
std::string our_rows(db::WorkArea& a) {
  std::string out;
  for (uint32_t r = 1; r <= a.lastrec(); ++r) {
    a.go_to(r);
    out += a.deleted() ? "*" : " ";
    for (size_t i = 0; i < a.fields().size(); ++i) {
      const db::Field& f = a.fields()[i];
      const rt::Value v = a.get(static_cast<int>(i));
      out += '|';
      switch (f.type) {
        case 'C':
          out += hex(rtrim(v.text(), ' '));
          break;
        case 'N':
          // Numbers are rescaled to the field's decimals, so 5 in a two-decimal field prints as
          // 5.00, like the script's '%.*f'.
          out += v.num().rescale(f.decimals).to_string();
          break;
        case 'D':
          out += v.date().empty() ? std::string() : rt::DTOS(v.date());
          break;
        case 'L':
          // Only a logical value that is true prints T. Anything else, including a non-logical
          // value, prints F.
          out += v.is_logical() && v.logical() ? 'T' : 'F';
          break;
        default:
          out += hex(v.is_text() ? v.text() : std::string());
      }
    }
    out += '\n';
  }
  return out;
}

// Every tag's entries as "hex of the key|record number": a character key without its
// trailing blanks, a number or a date without the trailing zero bytes the pages leave out.
constexpr const char* kReadTags = R"(use XBase::Index;
open(my $list, '<', $ARGV[0]) or die;
while (my $line = <$list>) {
  chomp $line;
  my ($file, $tag, $type) = split /\t/, $line;
  print "=$file $tag\n";
  my $i = XBase::Index->new($file, tag => $tag, type => $type) or die XBase::Index->errstr;
  $i->prepare_select;
  while (my ($k, $r) = $i->fetch) {
    $k =~ s/ +$// if $type eq 'char';
    print unpack('H*', $k), "|$r\n";
  }
})";

// Prints the tag in the kReadTags form. Character keys lose trailing blanks, and other keys lose
// trailing zero bytes.
std::string our_tag(db::CdxFile& f, int t) {
  const db::TagDef def = f.tag(t);
  std::string out;
  for (const auto& [key, recno] : scan(f, t)) {
    const std::string k = def.type == db::KeyType::Character ? rtrim(key, ' ') : rtrim(key, '\0');
    out += hex(k) + "|" + std::to_string(recno) + "\n";
  }
  return out;
}

bool has(const std::string& check) {
  // Runs the check through the shell with all output discarded. Exit status 0 means the tool is
  // there.
  return std::system((check + " >/dev/null 2>&1").c_str()) == 0;
}

void write_file(const std::string& path, const std::string& text) {
  // Written in binary, so the scripts and lists reach the tools byte for byte.
  std::ofstream(path, std::ios::binary) << text;
}

}  // namespace

// One violation per line, each ending in a newline; an empty report gives an empty string.
std::string Report::text() const {
  std::string out;
  for (const auto& v : violations) out += v + "\n";
  return out;
}

namespace {

// The enterprise's tables, and the names moved entries left in notes when a move made them.
std::vector<data::TableSpec> tables_of(const std::string& firm_dir) {
  std::vector<data::TableSpec> out = data::enterprise_tables();
  const data::TableSpec& n = data::noty_daw_table();
  // The notes table's index is registered whether or not its file exists in this firm.
  suite::register_table_index(n);
  // The table is checked only if its file exists, looked up without regard to case.
  if (std::filesystem::exists(db::find_file_nocase(firm_dir + n.name + ".dbf"))) out.push_back(n);
  return out;
}

}  // namespace

// A table that does not open is reported and skipped. Only tables with orders have their index
// checked.
void check_tables(const std::string& firm_dir, Report& r) {
  AllRows all;
  for (const auto& t : tables_of(firm_dir)) {
    db::WorkArea* a = nullptr;
    try {
      a = &open_table(firm_dir, t.name);
    } catch (const std::exception& e) {
      r.add(std::string(t.name) + ": does not open: " + e.what());
      continue;
    }
    if (!t.orders.empty()) check_index(*a, index_path(firm_dir, t.name), r);
  }
}

// Compares this code's reading of rows and tag keys with python3-dbf and Perl XBase::Index. A
// missing tool adds a note, not a violation.
void check_readers(const std::string& firm_dir, const std::string& scratch, Report& r) {
  AllRows all;
  if (has(std::string(kPython) + " -c 'import dbf'")) {
    std::string list, ours;
    for (const auto& t : tables_of(firm_dir)) {
      db::WorkArea& a = open_table(firm_dir, t.name);
      std::string spec;
      // Fields are listed as name:type:decimals, separated by commas, the form the rows script
      // splits.
      for (const auto& f : a.fields())
        spec +=
            (spec.empty() ? "" : ",") + f.name + ":" + f.type + ":" + std::to_string(f.decimals);
      list += a.path() + "\t" + spec + "\n";
      ours += "=" + a.path() + "\n" + our_rows(a);
    }
    write_file(scratch + "/rows.txt", list);
    write_file(scratch + "/rows.py", kReadRows);
    const std::string theirs = command_output(std::string(kPython) + " " + scratch + "/rows.py " +
                                              scratch + "/rows.txt 2>&1");
    // A Python traceback means the script failed, not that the rows differ; up to 2000 characters
    // from the traceback are kept.
    if (const size_t tb = theirs.find("Traceback"); tb != std::string::npos)
      r.add("python3-dbf failed: " + theirs.substr(tb, 2000));
    else if (theirs != ours)
      r.add("python3-dbf reads other rows: " + first_difference(ours, theirs));
  } else {
    r.notes.push_back("python3-dbf is not installed: rows not read independently");
  }
  if (has("perl -MXBase::Index -e 1")) {
    std::string list, ours;
    for (const auto& t : tables_of(firm_dir)) {
      if (t.orders.empty()) continue;
      const std::string path = index_path(firm_dir, t.name);
      auto f = db::CdxFile::open(path, true);
      for (int i = 0; i < f->tag_count(); ++i) {
        const db::TagDef def = f->tag(i);
        if (def.is_placeholder()) continue;
        // Every key that is not a character key is passed to the script as "num".
        const char* type = def.type == db::KeyType::Character ? "char" : "num";
        list += path + "\t" + def.name + "\t" + type + "\n";
        ours += "=" + path + " " + def.name + "\n" + our_tag(*f, i);
      }
    }
    write_file(scratch + "/tags.txt", list);
    write_file(scratch + "/tags.pl", kReadTags);
    const std::string theirs =
        command_output("perl " + scratch + "/tags.pl " + scratch + "/tags.txt 2>&1");
    // Perl's die messages contain " at " and " line ", so such output is taken as the tool
    // failing.
    if (theirs.find(" at ") != std::string::npos && theirs.find(" line ") != std::string::npos)
      r.add("XBase::Index failed: " + theirs.substr(0, 2000));
    else if (theirs != ours)
      r.add("XBase::Index reads other keys: " + first_difference(ours, theirs));
  } else {
    r.notes.push_back("Perl XBase::Index is not installed: keys not read independently");
  }
}

namespace {

// One KASA_OBR document, deleted or not, as the payment checks need it.
struct Doc {
  uint32_t recno;
  bool deleted;
  rt::Decimal kwota;
  bool payment;      // made for a payment (made automatically)
  std::string link;  // what the rows of its payment carry as their remark
};

}  // namespace

void check_settlements(const std::string& firm_dir, const RunRecord& run, Report& r) {
  AllRows all;
  db::WorkArea& delm = open_table(firm_dir, "DELMOTA");
  db::WorkArea& plat = open_table(firm_dir, "PLATNOSC");
  db::WorkArea& kasa = open_table(firm_dir, "KASA");
  db::WorkArea& obr = open_table(firm_dir, "KASA_OBR");
  db::WorkArea& dok = open_table(firm_dir, "DOKUMENT");
  // Order 0 puts every table in record order for the walks by record number below.
  for (db::WorkArea* a : {&delm, &plat, &kasa, &obr, &dok}) a->set_order(0);

  // Payment rows by entry and by payment (its date).
  std::map<std::string, rt::Decimal> paid_by_entry;
  std::map<std::string, rt::Decimal> paid_by_date;
  std::map<std::string, std::vector<std::pair<uint32_t, std::string>>> remarks_by_date;
  for (uint32_t n = 1; n <= plat.lastrec(); ++n) {
    plat.go_to(n);
    if (plat.deleted()) continue;
    paid_by_entry[plat.text("delm_odn")] += plat.num("kwota");
    paid_by_date[rt::DTOS(plat.date("data_zapl"))] += plat.num("kwota");
    remarks_by_date[rt::DTOS(plat.date("data_zapl"))].push_back({n, plat.text("uwagi")});
  }
  for (uint32_t n = 1; n <= delm.lastrec(); ++n) {
    delm.go_to(n);
    if (delm.deleted()) continue;
    const rt::Decimal owed = delm.num("do_zaplaty");
    // What is owed must be the value less its standing payments. For example, 100.00 less 59.50
    // paid must leave 40.50.
    const rt::Decimal want = delm.num("wartosc") - paid_by_entry[delm.text("delm_odn")];
    const std::string entry = "entry " + std::to_string(n) + ": ";
    if (owed != want)
      r.add(entry + "do_zaplaty " + owed.to_string() + ", value less payments " + want.to_string());
    if (owed < rt::Decimal(0)) r.add(entry + "owes " + owed.to_string());
    // A split payment of the rest must be able to carry the VAT owed.
    const rt::Decimal vat = delm.num("kw_pod_doz");
    // The VAT owed is reported whenever vat_within gives back a different amount.
    if (vat != suite::vat_within(vat, owed))
      r.add(entry + "kw_pod_doz " + vat.to_string() + " beyond do_zaplaty " + owed.to_string());
  }

  std::map<std::string, int> sign;  // by document type symbol
  for (uint32_t n = 1; n <= dok.lastrec(); ++n) {
    dok.go_to(n);
    const std::string kier = dok.text("oper_kier");
    // Symbol "s" adds to a desk and "z" takes from it. Any other direction moves nothing. A symbol
    // listed twice keeps its last row's sign.
    sign[dok.text("dokument")] = kier == "s" ? 1 : kier == "z" ? -1 : 0;
  }
  std::map<std::string, std::vector<Doc>> docs_by_date;
  std::map<std::string, rt::Decimal> moved;  // by desk: typ + numer_ks
  std::map<std::string, uint32_t> numbers;   // desk + type + number text -> a document
  for (uint32_t n = 1; n <= obr.lastrec(); ++n) {
    obr.go_to(n);
    const std::string date = rt::DTOS(obr.date("data_ksg"));
    const bool payment = obr.text("status3") == "T";
    // Every document is kept by date, deleted ones too, because a deletion the run meant still
    // counts as the payment's document.
    docs_by_date[date].push_back(
        {n, obr.deleted(), obr.num("kwota"), payment, suite::powiazanie_dokumentu(obr)});
    if (obr.deleted()) continue;
    const std::string desk = obr.text("typ") + obr.text("numer_ks");
    moved[desk] += obr.num("kwota") * rt::Decimal(sign[obr.text("dokument")]);
    const std::string number = desk + obr.text("dokument") + rt::TRIM(obr.text("nr_dowodu"));
    // The first document with a number is kept, so a repeat names both record numbers.
    auto [it, fresh] = numbers.emplace(number, n);
    if (!fresh)
      r.add("documents " + std::to_string(it->second) + " and " + std::to_string(n) +
            " carry one number: " + number);
  }
  for (const auto& [date, sum] : paid_by_date) {
    std::vector<const Doc*> standing;
    for (const Doc& d : docs_by_date[date])
      if (d.payment && (!d.deleted || run.deletions_meant.count({d.recno, date})))
        standing.push_back(&d);
    const std::string payment = "payment of " + date + ": ";
    // The checks go in order: exactly one standing document, then its amount equal to the
    // payment's rows, then every row's remark naming it.
    if (standing.size() != 1)
      r.add(payment + std::to_string(standing.size()) + " cash documents");
    else if (standing.front()->kwota != sum)
      r.add(payment + "rows " + sum.to_string() + ", document " +
            standing.front()->kwota.to_string());
    else
      // Its rows name the document made with them, by which sending it again finds them.
      for (const auto& [row, remark] : remarks_by_date[date])
        if (remark != standing.front()->link)
          r.add(payment + "row " + std::to_string(row) + " does not name document " +
                std::to_string(standing.front()->recno));
  }
  // The other way round: a standing payment document must have payment rows on its date.
  for (const auto& [date, docs] : docs_by_date)
    for (const Doc& d : docs)
      if (d.payment && !d.deleted && !paid_by_date.count(date))
        r.add("document " + std::to_string(d.recno) + " of " + date + " without its payment");

  for (uint32_t n = 1; n <= kasa.lastrec(); ++n) {
    kasa.go_to(n);
    if (kasa.deleted()) continue;
    auto open = run.opening.find(n);
    const rt::Decimal start = open == run.opening.end() ? rt::Decimal(0) : open->second;
    // The expected balance is the opening balance the run recorded (0 if none) plus the signed
    // documents. For example, 10.00 opening, +5.00 "s" and -3.00 "z" gives 12.00.
    const rt::Decimal want = start + moved[kasa.text("typ") + kasa.text("numer_ks")];
    if (kasa.num("stan") != want)
      r.add("desk " + std::to_string(n) + ": stan " + kasa.num("stan").rescale(2).to_string() +
            ", opening plus documents " + want.rescale(2).to_string());
  }
}

void check_book(const std::string& firm_dir, Report& r) {
  AllRows all;
  db::WorkArea& ks = open_table(firm_dir, "KSIEGA");
  // Without both link fields the rows cannot be tied to entries, so only a note is left.
  if (ks.field_index("delm_odn") < 0 || ks.field_index("platnosc") < 0) {
    r.notes.push_back("KSIEGA of the former layout ties no row: the book is not checked");
    return;
  }
  db::WorkArea& delm = open_table(firm_dir, "DELMOTA");
  db::WorkArea& plat = open_table(firm_dir, "PLATNOSC");
  for (db::WorkArea* a : {&ks, &delm, &plat}) a->set_order(0);
  std::set<std::string> entries;  // the links of the standing entries
  for (uint32_t n = 1; n <= delm.lastrec(); ++n) {
    delm.go_to(n);
    if (!delm.deleted()) entries.insert(delm.text("delm_odn"));
  }
  std::map<uint32_t, std::string> payments;  // standing payment rows and their entries' links
  for (uint32_t n = 1; n <= plat.lastrec(); ++n) {
    plat.go_to(n);
    if (!plat.deleted()) payments[n] = plat.text("delm_odn");
  }
  // Net sums by the entry's link, the payment row (0: the entry's own value) and the column.
  std::map<std::tuple<std::string, uint32_t, int64_t>, rt::Decimal> held;
  for (uint32_t n = 1; n <= ks.lastrec(); ++n) {
    ks.go_to(n);
    if (ks.deleted()) continue;
    const std::string link = ks.text("delm_odn");
    // platnosc holds a PLATNOSC record number, and 0 means the entry's own value.
    const auto payment = static_cast<uint32_t>(ks.num("platnosc").to_int64());
    if (rt::TRIM(link).empty()) {
      // Untied rows were booked before rows were tied, or by the book's own program.
      if (payment != 0)
        r.add("book row " + std::to_string(n) + ": payment row " + std::to_string(payment) +
              " without its entry");
      continue;
    }
    // Sums are grouped by link, payment row and column so that rows booked and reversed cancel
    // out.
    held[{link, payment, ks.num("kolumna").to_int64()}] += ks.num("kwota");
  }
  for (const auto& [key, sum] : held) {
    const auto& [link, payment, column] = key;
    // A group that nets to zero is fine even if its entry or payment is gone.
    if (sum.is_zero()) continue;
    const auto row = payments.find(payment);
    // A group stands only if its entry does, and for a payment row, only if that row stands and
    // belongs to the same entry.
    const bool stands =
        entries.count(link) && (payment == 0 || (row != payments.end() && row->second == link));
    if (!stands)
      r.add("book: " +
            (payment == 0
                 ? "entry " + rt::TRIM(link)
                 : "payment row " + std::to_string(payment) + " of entry " + rt::TRIM(link)) +
            " no longer stands, column " + std::to_string(column) + " holds " +
            sum.rescale(2).to_string());
  }
}

// Payments are counted as distinct dates of standing payment rows. Every KASA_OBR row counts as
// either a document or a deleted one.
Figures count(const std::string& firm_dir) {
  AllRows all;
  Figures f;
  db::WorkArea& plat = open_table(firm_dir, "PLATNOSC");
  db::WorkArea& obr = open_table(firm_dir, "KASA_OBR");
  std::set<std::string> dates;
  for (uint32_t n = 1; n <= plat.lastrec(); ++n) {
    plat.go_to(n);
    if (!plat.deleted()) dates.insert(rt::DTOS(plat.date("data_zapl")));
  }
  f.payments = dates.size();
  for (uint32_t n = 1; n <= obr.lastrec(); ++n) {
    obr.go_to(n);
    // The conditional picks which counter to increment: deleted rows add to deleted, the rest to
    // documents.
    ++(obr.deleted() ? f.deleted : f.documents);
  }
  return f;
}

}  // namespace integrity
