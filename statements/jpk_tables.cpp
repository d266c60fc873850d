// statements/jpk_tables.cpp: the JPK_WB work tables of one run: WBRACH (the bank account and
// the statement's balances) and WBWIERSZ (one row per document of the statement's period
// that is the statement's own).
// Reads KASA and WYCIAG (current rows; WYCIAG's other statements of the account), KASA_OBR
// order 2 over the period, KONTRAHE order 1, DOKUMENT order 1; writes only the two work
// tables, opened exclusively in the JPK work directory for the length of their step.
// Rule: every datum the audit file needs is checked on every line, each gap is one log entry
// (a closing balance the lines do not reach too), and rows are written only while no gap has
// been found.
#include <filesystem>
#include <stdexcept>
#include <unordered_map>

#include "platform/db/dblib.h"
#include "platform/db/keep_place.h"
#include "platform/db/workarea.h"
#include "platform/rt/codepage.h"
#include "platform/rt/numfmt.h"
#include "platform/rt/text.h"
#include "platform/rt/vars.h"
#include "platform/suite/jpk/jpk.h"
#include "platform/suite/start/failures.h"
#include "platform/suite/tables/table_files.h"
#include "platform/ui/guards.h"
#include "platform/ui/messages.h"
#include "platform/ui/progress.h"
#include "platform/ui/window.h"
#include "statements/jpk_wb.h"
#include "statements/statement_table.h"

namespace statements {

namespace {

namespace fs = std::filesystem;

db::WorkArea& area(const char* alias) {
  db::WorkArea* a = db::find_area(alias);
  if (!a) throw std::logic_error(std::string(alias) + " is not open");
  return *a;
}

// Removes a file or a link (never what it points to); true when nothing of the name is left.
bool remove_entry(const std::string& path) {
  std::error_code ec;
  fs::remove(fs::path(path), ec);
  return !ec && !fs::exists(fs::symlink_status(fs::path(path), ec));
}

// The scopes of an order, put back when the pass ends however it ends.
class KeepScopes {
 public:
  explicit KeepScopes(db::WorkArea& a) : a_(a), top_(a.scope(0)), bottom_(a.scope(1)) {}
  ~KeepScopes() {
    try {
      put(0, top_);
      put(1, bottom_);
    } catch (...) {
    }
  }
  KeepScopes(const KeepScopes&) = delete;
  KeepScopes& operator=(const KeepScopes&) = delete;

 private:
  void put(int which, const rt::Value& v) {
    if (v.is_nil())
      a_.clear_scope(which);
    else
      a_.set_scope(which, v);
  }
  db::WorkArea& a_;
  rt::Value top_, bottom_;
};

// A made work table, closed when its step ends.
class OpenWorkTable {
 public:
  explicit OpenWorkTable(const char* alias) : alias_(alias) {}
  ~OpenWorkTable() {
    try {
      db::close_area(alias_);
    } catch (...) {
    }
  }
  OpenWorkTable(const OpenWorkTable&) = delete;
  OpenWorkTable& operator=(const OpenWorkTable&) = delete;
  db::WorkArea& area() { return statements::area(alias_); }

 private:
  const char* alias_;
};

bool zr_table(const data::TableSpec& t) {
  const std::string dir = suite::jpk_work_dir();
  const WorkTable r = make_work_table(t, dir);
  if (r == WorkTable::Made) return true;
  suite::JPKERRZAP(work_table_failure(r, t.name, jpk_path_text(ui::shown_path(dir + "/"))));
  return false;
}

// The line of a document that heads each of its log entries.
std::string document_line(db::WorkArea& obr) {
  return rt::_P("Dokument: ") + rt::ALLTRIM(obr.get("dokument").text()) + rt::_P(" nr: ") +
         rt::ALLTRIM(obr.get("nr_dowodu").text()) + rt::_P(" z dnia: ") +
         rt::DTOC(obr.get("data_ksg").date());
}

}  // namespace

std::string jpk_path_text(const std::string& path) {
  const std::string t = rt::ALLTRIM(path);
  return t.size() > 70 ? "..." + t.substr(t.size() - 67) : t;
}

std::string jpk_period_label(rt::Date first_day) {
  const int m = rt::MONTH(first_day);
  return std::to_string(rt::YEAR(first_day)) + "_" + (m < 10 ? "0" : "") + std::to_string(m);
}

std::string jpk_file_part(const std::string& numer_ks, const std::string& nazwa,
                          const std::string& wyciag) {
  // A Polish letter stands as its base letter, anything else a file name should not hold as
  // "-", so "5/2026" of account 0002 gives "0002_5-2026".
  const auto clean = [](const std::string& text) {
    std::string out;
    for (char c : rt::_RT(rt::ALLTRIM(text), rt::DAJ_POL(2), rt::DAJ_POL(4))) {
      if ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))
        out += c;
      else if (!out.empty() && out.back() != '-')
        out += '-';
    }
    while (!out.empty() && out.back() == '-') out.pop_back();
    return out;
  };
  constexpr size_t kNameMax = 40;
  std::string name = clean(nazwa).substr(0, kNameMax);
  while (!name.empty() && name.back() == '-') name.pop_back();
  if (name.empty()) name = clean(wyciag);
  std::string account = clean(numer_ks);
  if (account.empty()) account = "-";
  return account + "_" + (name.empty() ? "-" : name);
}

std::string jpk_account_number(const std::string& konto) {
  std::string n;
  for (char c : konto)
    if (c != ' ' && c != '-' && c != '/' && c != '\\') n += c;
  if (!n.empty() && n[0] >= '0' && n[0] <= '9') n = "PL" + n;
  return n;
}

WorkTable make_work_table(const data::TableSpec& t, const std::string& dir) {
  ui::RestoreStep caller([n = db::selected_number()] { db::select_area(n); });
  const std::string base = dir + "/" + t.name;
  const std::string dbf = base + ".dbf";
  const std::string cdx = base + db::GIVE_EXT();
  // A table of the name left open by this process belongs to an earlier step of ours.
  if (db::find_area(t.name)) db::close_area(t.name);
  // Removed first and then created exclusively, so that a link planted under the name can
  // never make the table be written elsewhere.
  if (!remove_entry(dbf)) return WorkTable::NotCreated;
  try {
    db::Dbf::create(dbf, suite::table_fields(t), db::CreateMode::New);
  } catch (const std::exception& e) {
    suite::log_failure(e);
    return WorkTable::NotCreated;
  }
  const auto erase = [&] {
    remove_entry(dbf);
    remove_entry(cdx);
  };
  // An old index that cannot be removed would be opened with the table as its own.
  if (!remove_entry(cdx)) {
    erase();
    return WorkTable::NotIndexed;
  }
  db::WorkArea* a = nullptr;
  try {
    a = &db::open_area(dbf, t.name, db::OpenMode::Exclusive);
  } catch (const std::exception& e) {
    suite::log_failure(e);
    erase();
    return WorkTable::NotOpened;
  }
  try {
    a->zap();
    a->create_index(suite::table_tags(t));
    if (!a->set_order(1)) throw std::runtime_error(std::string(t.name) + ": no index tag");
  } catch (const std::exception& e) {
    suite::log_failure(e);
    db::close_area(*a);
    erase();
    return WorkTable::NotIndexed;
  }
  a->go_top();
  caller.dismiss();
  db::select_area(a->number());
  return WorkTable::Made;
}

std::vector<std::string> work_table_failure(WorkTable r, const std::string& name,
                                            const std::string& dir_text) {
  const char* step = r == WorkTable::NotCreated  ? "Bl`a`d tworzenia bazy "
                     : r == WorkTable::NotOpened ? "Bl`a`d otwarcia bazy "
                                                 : "Bl`a`d tworzenia indeksu bazy ";
  return {rt::_P(step) + name + "w katalogu", dir_text,
          rt::_P("Biex`a`ca operacja nie jest mox`liwa!")};
}

bool zr_wbrach() {
  return zr_table(data::wbrach_table());
}

bool zr_wbwiersz() {
  return zr_table(data::wbwiersz_table());
}

bool b_wbrach(rt::Date /*dod*/, rt::Date /*ddo*/, bool ok_dok) {
  db::SelectionGuard caller;
  db::WorkArea& kasa = area("KASA");
  db::WorkArea& wyciag = area("WYCIAG");
  const std::string nrrach = jpk_account_number(kasa.get("konto").text());
  if (nrrach.empty()) {
    suite::JPKERRZAP({rt::_P("Bank: ") + rt::ALLTRIM(kasa.get("skrot").text()) + ", " +
                          rt::ALLTRIM(kasa.get("nazwa").text()),
                      rt::_P("Brak numeru konta banku")});
    return false;
  }
  if (!zr_wbrach()) return false;
  OpenWorkTable table("WBRACH");
  if (ok_dok) {
    db::WorkArea& w = table.area();
    rt::Array row{rt::Value(nrrach), wyciag.get("saldo_p"), wyciag.get("saldo_k")};
    if (!w.append_record(row)) throw std::runtime_error("WBRACH: the row could not be appended");
  }
  return true;
}

bool b_wbwiersz(rt::Date dod, rt::Date ddo, bool& ok_dok) {
  db::SelectionGuard caller;
  db::WorkArea& kasa = area("KASA");
  db::WorkArea& obr = area("KASA_OBR");
  db::WorkArea& kontrahe = area("KONTRAHE");
  db::WorkArea& dokument = area("DOKUMENT");
  db::WorkArea& wyciag = area("WYCIAG");
  rt::Decimal saldo = wyciag.get("saldo_p").num();
  if (!zr_wbwiersz()) {
    ok_dok = false;
    return false;
  }
  OpenWorkTable table("WBWIERSZ");
  db::WorkArea& w = table.area();

  ui::WaitBox wait("przetwarzanie danych...");
  ui::WaitBox progress(ui::INITPROGRES(), [](int h) { ui::ZWIN(h); });
  db::KeepPlace keep_obr(obr), keep_kontrahe(kontrahe), keep_dokument(dokument);
  obr.set_order(data::kKasaObrByDate);
  // The scopes of order 2 are the documents browse's when the run starts from there.
  KeepScopes keep_scopes(obr);
  kontrahe.set_order(data::kKontraheByCode);
  dokument.set_order(data::kDokumentBySymbol);

  const std::string przeds = rt::var_text("p_przds");
  const BankAccount account{AccountKey{przeds, rt::var_text("p_zkld"), kasa.get("numer_ks").text()},
                            kasa.get("typ").text()};
  const std::string prefix = account.documents_prefix();
  const std::string kontr_prefix = rt::PADR(przeds, data::kPrzedsLen);
  const std::string dok_prefix = kasa.get("przeds").text() + kasa.get("zaklad").text();
  obr.set_scope(0, rt::Value(prefix + rt::DTOS(dod)));
  obr.set_scope(1, rt::Value(prefix + rt::DTOS(ddo)));
  const long long total = static_cast<long long>(obr.key_count());
  obr.go_top();

  const int f_dokument = obr.field_index("dokument");
  const int f_kontrahent = obr.field_index("kontrahent");
  const int f_tresc = obr.field_index("tresc");
  const int f_kwota = obr.field_index("kwota");
  const int f_data = obr.field_index("data_ksg");
  const int f_kier = dokument.field_index("oper_kier");
  // The side of each type, read once per pass: the types do not change under it.
  struct Side {
    bool found;
    bool receipt;
  };
  std::unordered_map<std::string, Side> sides;
  // The name of each counterparty, likewise read once per pass.
  struct Name {
    bool found;
    std::string nazwa;
  };
  std::unordered_map<std::string, Name> names;
  const auto gap = [&](const std::string& message) {
    suite::JPKERRZAP({document_line(obr), rt::_P(message)}, 0, 0, 6);
    ok_dok = false;
  };

  // The statement's own documents only: another statement's of a day they share are its.
  const StatementDocuments own(wyciag);
  bool result = true;
  long long seen = 0;
  long long counter = 0;
  rt::Decimal credits, debits;
  bool all_signed = true;
  for (; !obr.eof(); obr.skip()) {
    ++seen;
    ui::GOPROGRES(seen, total);
    if (ui::PRZERWA_Z_INTERWALEM(seen, 5)) {
      result = false;
      break;
    }
    if (!own.belongs(obr)) continue;
    ++counter;
    const bool write = ok_dok;
    rt::Array row(w.fields().size());
    row[0] = rt::Value(rt::Decimal(counter));
    row[1] = obr.get(f_data);

    const std::string code = obr.get(f_kontrahent).text();
    auto name = names.find(code);
    if (name == names.end()) {
      Name n{kontrahe.seek(rt::Value(kontr_prefix + code)), {}};
      if (n.found) n.nazwa = suite::JPK_KNTNAZWA();
      name = names.emplace(code, std::move(n)).first;
    }
    if (!name->second.found)
      gap("Brak kontrahenta w bazie kontrahento`w!");
    else if (name->second.nazwa.empty())
      gap("Brak nazwy kontrahenta!");
    else if (ok_dok)
      row[2] = rt::Value(name->second.nazwa);

    const rt::Value tresc = obr.get(f_tresc);
    if (rt::TRIM(tresc.text()).empty())
      gap("Brak opisu operacji!");
    else if (ok_dok)
      row[3] = tresc;

    const std::string symbol = obr.get(f_dokument).text();
    auto side = sides.find(symbol);
    if (side == sides.end()) {
      Side s{dokument.seek(rt::Value(dok_prefix + symbol)), false};
      if (s.found) s.receipt = dokument.get(f_kier).text() == "s";
      side = sides.emplace(symbol, s).first;
    }
    if (!side->second.found) {
      gap("Brak dokumentu w bazie dokumento`w!");
      all_signed = false;
    } else {
      const rt::Decimal kwota = obr.get(f_kwota).num();
      const rt::Decimal signed_kwota = side->second.receipt ? kwota : -kwota;
      saldo = saldo + signed_kwota;
      (side->second.receipt ? credits : debits) += kwota;
      if (ok_dok) {
        row[4] = rt::Value(signed_kwota);
        row[5] = rt::Value(saldo);
      }
    }

    if (write && !w.append_record(row))
      throw std::runtime_error("WBWIERSZ: a row could not be appended");
  }
  // The statement's balances must follow from its lines: a document booked in the period
  // that the bank's statement does not hold (or one missing) would give a file whose closing
  // balance the lines do not reach.
  if (result && all_signed) {
    const rt::Decimal saldo_k = wyciag.get("saldo_k").num();
    if (saldo != saldo_k) {
      suite::JPKERRZAP(balance_gap(wyciag.get("nazwa").text(), dod, ddo,
                                   wyciag.get("saldo_p").num(), credits, debits, saldo_k));
      ok_dok = false;
    }
  }
  return result;
}

std::vector<std::string> balance_gap(const std::string& nazwa, rt::Date dod, rt::Date ddo,
                                     const rt::Decimal& saldo_p, const rt::Decimal& credits,
                                     const rt::Decimal& debits, const rt::Decimal& saldo_k) {
  const auto shown = [](const rt::Decimal& v) {
    return rt::ALLTRIM(rt::TRANSFORM(rt::Value(v), "999 999 999 999.99"));
  };
  const rt::Decimal computed = saldo_p + credits - debits;
  return {rt::_P("Wycia`g: ") + rt::ALLTRIM(nazwa) + rt::_P(" okres: ") + rt::DTOC(dod) + " - " +
              rt::DTOC(ddo),
          rt::_P("Saldo pocza`tkowe ") + shown(saldo_p) + rt::_P(" + wpl`ywy ") + shown(credits) +
              rt::_P(" - wydatki ") + shown(debits) + " = " + shown(computed),
          rt::_P("Saldo kon`cowe wycia`gu: ") + shown(saldo_k) + rt::_P(", ro`x`nica: ") +
              shown(saldo_k - computed),
          rt::_P("Saldo kon`cowe nie wynika z operacji okresu!")};
}

}  // namespace statements
