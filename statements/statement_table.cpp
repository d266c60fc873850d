// statements/statement_table.cpp: numbering, checks and balances of the statement register.
// Reads WYCIAG (orders 1, 2, 5), KASA_OBR (order 2), DOKUMENT (order 1); writes WYCIAG.
// Locks: a new row is numbered and appended under the table lock of WYCIAG.
// Rule: an internal number is one more than the account's highest, and never given twice.
#include "statements/statement_table.h"

#include <stdexcept>
#include <unordered_map>

#include "data/tables.h"
#include "platform/db/keep_place.h"
#include "platform/db/lockguard.h"
#include "platform/db/workarea.h"
#include "platform/rt/text.h"

namespace statements {

namespace {

using db::KeepPlace;

// Returns the named work area, or throws std::logic_error when no area has that alias, so every
// function below can assume its tables are open.
db::WorkArea& area(const char* alias) {
  db::WorkArea* a = db::find_area(alias);
  if (!a) throw std::logic_error(std::string(alias) + " is not open");
  return *a;
}

// Declared length of a table's field; keys built below pad their parts to these widths so that
// seeks match stored keys exactly.
int width(const char* table, const char* field) {
  return data::find_table(table)->field(field)->len;
}

// Index orders of WYCIAG and KASA_OBR selected by the functions below; each function sets its
// order under a KeepPlace before seeking.
constexpr int kWyciagByNumber = 1;
constexpr int kWyciagByName = 2;
constexpr int kWyciagByDate = 5;
constexpr int kKasaObrByDate = 2;

}  // namespace

// Key prefix of the account's documents in KASA_OBR's order 2: przeds, zaklad, a one-character typ
// and numer_ks, each padded to its width. DajObr appends DTOS dates to it to set the scopes.
std::string BankAccount::documents_prefix() const {
  return rt::PADR(key.przeds, data::kPrzedsLen) + rt::PADR(key.zaklad, data::kZakladLen) +
         rt::PADR(typ, 1) + rt::PADR(key.numer_ks, width("KASA", "numer_ks"));
}

BankAccount current_bank_account() {
  db::WorkArea& kasa = area("KASA");
  BankAccount acc;
  acc.key =
      AccountKey{kasa.get("przeds").text(), kasa.get("zaklad").text(), kasa.get("numer_ks").text()};
  acc.typ = kasa.get("typ").text();
  return acc;
}

// When KASA_OBR has no kDocumentStatement field this returns an empty name, so belongs() accepts
// every document.
std::string document_statement(db::WorkArea& kasa_obr) {
  const int f = kasa_obr.field_index(kDocumentStatement);
  return f < 0 ? std::string() : rt::ALLTRIM(kasa_obr.get(f).text());
}

// Built from the current WYCIAG row. On eof both own_ and others_ stay empty and every document
// belongs. The row itself is passed as self so gather() leaves it out.
StatementDocuments::StatementDocuments(db::WorkArea& wyciag) {
  if (wyciag.eof()) return;
  own_ = rt::ALLTRIM(wyciag.get("nazwa").text());
  gather(wyciag,
         AccountKey{wyciag.get("przeds").text(), wyciag.get("zaklad").text(),
                    wyciag.get("numer_ks").text()}
             .prefix(),
         wyciag.recno());
}

// For a statement not yet stored: own_ stays empty, so every named statement of the account goes
// into others_.
StatementDocuments StatementDocuments::beside(db::WorkArea& wyciag, const AccountKey& key) {
  StatementDocuments s;
  s.gather(wyciag, key.prefix(), 0);
  return s;
}

// Walks the account's statements in number order from the first key with the prefix for as long as
// keys keep it. Blank names and the own name are skipped, and repeated names end up once in the
// set.
void StatementDocuments::gather(db::WorkArea& wyciag, const std::string& prefix, uint32_t self) {
  KeepPlace keep(wyciag);
  wyciag.set_order(kWyciagByNumber);
  for (wyciag.seek(rt::Value(prefix), true);
       !wyciag.eof() && wyciag.key_value().text().compare(0, prefix.size(), prefix) == 0;
       wyciag.skip()) {
    if (wyciag.recno() == self) continue;
    const std::string nazwa = rt::ALLTRIM(wyciag.get("nazwa").text());
    if (!nazwa.empty() && nazwa != own_) others_.insert(nazwa);
  }
}

// Example: own_ "A", others_ {"B"}. A document made from "B" does not belong; one made from "A",
// from "C" or from no statement does.
bool StatementDocuments::belongs(db::WorkArea& kasa_obr) const {
  if (others_.empty()) return true;
  const std::string made_from = document_statement(kasa_obr);
  return made_from.empty() || made_from == own_ || !others_.contains(made_from);
}

std::string statement_number_text(long number) {
  return rt::PADL(std::to_string(number), width("WYCIAG", "wyciag"));
}

// The last key with the prefix in number order holds the account's highest number. The leading "0"
// makes a blank number parse as 0, so " 12" gives 13 and a blank gives 1. With no statement at all
// the result is 1.
long next_statement_number(const AccountKey& key) {
  db::WorkArea& wyciag = area("WYCIAG");
  KeepPlace keep(wyciag);
  wyciag.set_order(kWyciagByNumber);
  if (!wyciag.seek_last(rt::Value(key.prefix()))) return 1;
  return std::stol("0" + rt::ALLTRIM(wyciag.get("wyciag").text())) + 1;
}

// Everything happens under the WYCIAG table lock, which is why no two workstations get the same
// number. The order is: name check, numbering, append, fill, commit, then release of the row lock
// and then the table lock. Locked is returned when the table lock cannot be had.
AppendResult append_statement(const AccountKey& key, const StatementFields& f) {
  db::WorkArea& wyciag = area("WYCIAG");
  db::TableLock lock(wyciag);
  if (!lock) return AppendResult::Locked;
  // Checked again under the lock: the form's check ran before another workstation may have
  // stored the same name.
  {
    KeepPlace keep(wyciag);
    wyciag.set_order(kWyciagByName);
    if (wyciag.seek(rt::Value(rt::_PL(key.prefix() + rt::PADR(f.nazwa, width("WYCIAG", "nazwa"))))))
      return AppendResult::NameTaken;
  }
  // Numbered after the name check, so a refused name uses up no number.
  const long number = next_statement_number(key);
  if (!wyciag.append_blank()) throw std::runtime_error("WYCIAG: a row cannot be appended");
  db::RecordLock row = db::RecordLock::appended(wyciag);
  wyciag.put("przeds", rt::Value(key.przeds));
  wyciag.put("zaklad", rt::Value(key.zaklad));
  wyciag.put("numer_ks", rt::Value(key.numer_ks));
  wyciag.put("wyciag", rt::Value(statement_number_text(number)));
  wyciag.put("nazwa", rt::Value(f.nazwa));
  wyciag.put("numer", rt::Value(f.numer));
  wyciag.put("data_p", rt::Value(f.data_p));
  wyciag.put("data_k", rt::Value(f.data_k));
  wyciag.put("saldo_p", rt::Value(f.saldo_p));
  wyciag.put("saldo_k", rt::Value(f.saldo_k));
  wyciag.put("typ", rt::Value(f.typ));
  wyciag.commit();
  row.release();
  lock.release();
  return AppendResult::Appended;
}

// An empty result means the name is accepted. The current record number is read before KeepPlace,
// so in an edit a match on the edited row itself is not a clash, while for a new statement any
// match is.
Lines naz_wyc_refusal(const AccountKey& key, const std::string& nazwa, bool nowy) {
  if (rt::ALLTRIM(nazwa).empty()) return {rt::_P("Nazwa wycia`gu musi byc` podana!")};
  db::WorkArea& wyciag = area("WYCIAG");
  const uint32_t edited = wyciag.recno();
  KeepPlace keep(wyciag);
  wyciag.set_order(kWyciagByName);
  if (wyciag.seek(rt::Value(rt::_PL(key.prefix() + rt::PADR(nazwa, width("WYCIAG", "nazwa")))))) {
    if (nowy || wyciag.recno() != edited)
      return {rt::_P("Istnieje jux` w bazie wycia`g o nazwie:"), rt::ALLTRIM(nazwa)};
  }
  return {};
}

Lines data_p_refusal(rt::Date data_p) {
  if (data_p.empty()) return {rt::_P("Data pocza`tkowa wycia`gu nie mox`e byc` pusta!")};
  return {};
}

// An end date equal to the start date is accepted. When the start date is empty, the order of the
// two dates is not checked.
Lines daty_wyc_refusal(rt::Date data_p, rt::Date data_k) {
  if (data_k.empty()) return {rt::_P("Data kon`cowa nie mox`e byc` pusta!")};
  if (!data_p.empty() && data_k < data_p)
    return {rt::_P("Data kon`cowa nie mox`e byc` mniejsza od daty pocza`tkowej!")};
  return {};
}

// Signed sum of the account's KASA_OBR amounts within scopes from od to do_: a type whose
// oper_kier is "s" adds, "z" subtracts, and any other or unknown type adds nothing. A reversed
// range gives zero. Progress is reported every tenth row, and a false answer stops the sweep with
// the partial sum and sets *stopped.
rt::Decimal DajObr(const BankAccount& acc, rt::Date od, rt::Date do_, const SweepProgress& progress,
                   bool* stopped, const DocumentFilter& counts) {
  if (stopped) *stopped = false;
  if (!od.empty() && !do_.empty() && do_ < od) return {};
  db::WorkArea& obr = area("KASA_OBR");
  db::WorkArea& dokument = area("DOKUMENT");
  KeepPlace keep_obr(obr);
  KeepPlace keep_dok(dokument);
  obr.set_order(kKasaObrByDate);
  dokument.set_order(data::kDokumentBySymbol);
  const std::string prefix = acc.documents_prefix();
  // The order's scopes are the browse's too; they are put back whatever happens below.
  struct Scopes {
    db::WorkArea& a;
    rt::Value top, bottom;
    // The destructor swallows errors because it may run while an exception is already unwinding.
    ~Scopes() {
      try {
        if (top.is_nil())
          a.clear_scope(0);
        else
          a.set_scope(0, top);
        if (bottom.is_nil())
          a.clear_scope(1);
        else
          a.set_scope(1, bottom);
      } catch (...) {
      }
    }
  } scopes{obr, obr.scope(0), obr.scope(1)};
  obr.set_scope(0, rt::Value(prefix + rt::DTOS(od)));
  obr.set_scope(1, rt::Value(prefix + rt::DTOS(do_)));
  obr.go_top();
  // Counting the keys may move the area, so the sweep starts again from the top.
  const uint64_t total = progress ? obr.key_count() : 0;
  if (progress) obr.go_top();

  const int f_dokument = obr.field_index("dokument");
  const int f_kwota = obr.field_index("kwota");
  const int f_kier = dokument.field_index("oper_kier");
  // DOKUMENT is searched by przeds, zaklad and the document symbol.
  const std::string dok_prefix =
      rt::PADR(acc.key.przeds, data::kPrzedsLen) + rt::PADR(acc.key.zaklad, data::kZakladLen);
  // The side of each type, read once per sweep: the types do not change under it.
  std::unordered_map<std::string, int> side;
  rt::Decimal sum;
  uint64_t count = 0;
  for (; !obr.eof(); obr.skip()) {
    const std::string symbol = obr.get(f_dokument).text();
    auto it = side.find(symbol);
    if (it == side.end()) {
      int s = 0;
      if (dokument.seek(rt::Value(dok_prefix + symbol))) {
        const std::string kier = dokument.get(f_kier).text();
        s = kier == "s" ? 1 : kier == "z" ? -1 : 0;
      }
      it = side.emplace(symbol, s).first;
    }
    if (!counts || counts(obr)) {
      if (it->second > 0) sum = sum + obr.get(f_kwota).num();
      if (it->second < 0) sum = sum - obr.get(f_kwota).num();
    }
    ++count;
    if (progress && count % 10 == 0 && !progress(count, total)) {
      if (stopped) *stopped = true;
      break;
    }
  }
  return sum;
}

// Soft-seeks to the account and data_p in date order. If that lands past the account, it goes to
// the account's last row. It then walks back to the first statement ending before data_p. With
// none found it returns an empty date and a zero balance.
rt::Date DajPopWyc(const AccountKey& key, rt::Date data_p, rt::Decimal& saldo_k) {
  saldo_k = rt::Decimal();
  db::WorkArea& wyciag = area("WYCIAG");
  KeepPlace keep(wyciag);
  wyciag.set_order(kWyciagByDate);
  const std::string prefix = key.prefix();
  const auto of_account = [&] {
    return !wyciag.eof() && wyciag.get("przeds").text() + wyciag.get("zaklad").text() +
                                    wyciag.get("numer_ks").text() ==
                                prefix;
  };
  wyciag.seek(rt::Value(prefix + rt::DTOS(data_p)), true);
  if (!of_account() && !wyciag.seek_last(rt::Value(prefix))) return {};
  for (; !wyciag.bof() && of_account(); wyciag.skip(-1)) {
    const rt::Date data_k = wyciag.get("data_k").date();
    if (data_k < data_p) {
      saldo_k = wyciag.get("saldo_k").num();
      return data_k;
    }
  }
  return {};
}

// Opening balance as the previous closing balance plus the turnover from the day after that
// statement's end to the day before data_p. Example: a statement closing on the 31st at 100 and 20
// of turnover from the 1st to data_p-1 give 120.
rt::Decimal daj_sald_pocz(const BankAccount& acc, rt::Date data_p, const SweepProgress& progress,
                          bool* stopped) {
  rt::Decimal saldo;
  const rt::Date poprzedni = DajPopWyc(acc.key, data_p, saldo);
  const rt::Date od = poprzedni.empty() ? rt::Date() : poprzedni + 1;
  return saldo + DajObr(acc, od, data_p - 1, progress, stopped);
}

// Scans every statement of the account except self. A candidate must have an end date, must not
// end after data_p, and if it ends on data_p it must have started before it. The latest end wins,
// and on a tie the first met stays. Example: with data_p the 10th, a statement from the 1st to the
// 10th qualifies, and one from the 10th to the 10th does not.
rt::Date previous_statement(const AccountKey& key, const StatementPeriod& s, rt::Decimal& saldo_k) {
  const rt::Date data_p = s.data_p;
  saldo_k = rt::Decimal();
  db::WorkArea& wyciag = area("WYCIAG");
  KeepPlace keep(wyciag);
  wyciag.set_order(kWyciagByNumber);
  const std::string prefix = key.prefix();
  rt::Date found;
  for (wyciag.seek(rt::Value(prefix), true);
       !wyciag.eof() && wyciag.key_value().text().compare(0, prefix.size(), prefix) == 0;
       wyciag.skip()) {
    if (wyciag.recno() == s.self) continue;
    const rt::Date p = wyciag.get("data_p").date(), k = wyciag.get("data_k").date();
    if (k.empty() || data_p < k || (k == data_p && !(p < data_p))) continue;
    if (found.empty() || found < k) {
      found = k;
      saldo_k = wyciag.get("saldo_k").num();
    }
  }
  return found;
}

rt::Decimal statement_opening_carried(const BankAccount& acc, const StatementPeriod& s,
                                      const SweepProgress& progress) {
  rt::Decimal saldo;
  const rt::Date poprzedni = previous_statement(acc.key, s, saldo);
  const rt::Date od = poprzedni.empty() ? rt::Date() : poprzedni + 1;
  return saldo + DajObr(acc, od, s.data_p - 1, progress);
}

// Opening balance plus all documents up to data_p. A document is counted when its data_ksg is
// before data_p, or on any date when it is not one of this statement's own.
rt::Decimal statement_opening_from_start(const BankAccount& acc, const StatementPeriod& s,
                                         const rt::Decimal& otwarcie,
                                         const SweepProgress& progress) {
  return otwarcie + DajObr(acc, {}, s.data_p, progress, nullptr, [&s](db::WorkArea& obr) {
           return obr.get("data_ksg").date() < s.data_p || !s.own.belongs(obr);
         });
}

// Only the statement's own documents within its dates are summed; F2 and F3 add this to the
// opening balance for the closing one.
rt::Decimal statement_own_turnover(const BankAccount& acc, const StatementPeriod& s,
                                   const SweepProgress& progress) {
  return DajObr(acc, s.data_p, s.data_k, progress, nullptr,
                [&s](db::WorkArea& obr) { return s.own.belongs(obr); });
}

}  // namespace statements
