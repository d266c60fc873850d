// statements/creation.cpp: bank documents from an imported statement.
// Reads WYC_BANK (the current header), WYC_B_PO (orders 1 and 2), KONTRAHE (order 1),
// DOKUMENT (order 1), KASA_OBR (orders 1 and 2); writes WYC_B_PO dok_nr/dok_bank, the learned
// KONTRAHE accounts, DOKUMENT nr_dow_os, KASA_OBR rows, the bank's KASA stan / vat_stan /
// data_ksg, one WYCIAG row; deletes the import.
// Locks: KONTRAHE, WYC_B_PO, KASA_OBR (with its key lock), DOKUMENT as whole tables, in that
// order, then the bank's KASA row, all or none, to the end; the rows of these tables are written
// under them. The register phase adds the header's record lock and the table lock of WYCIAG. Rule:
// the documents of a statement exist all or none, and once only, and the bank's stored balances
// move with them in their unit, as every other writer of a desk's documents moves them.
#include "statements/creation.h"

#include <algorithm>
#include <stdexcept>

#include "data/accounts.h"
#include "data/tables.h"
#include "platform/db/dblib.h"
#include "platform/db/lockguard.h"
#include "platform/db/unit.h"
#include "platform/db/workarea.h"
#include "platform/rt/text.h"
#include "platform/rt/vars.h"
#include "platform/suite/cash/kasa_dok.h"
#include "platform/suite/documents/szablon.h"
#include "platform/suite/start/failures.h"
#include "platform/suite/tables/area_use.h"
#include "platform/ui/guards.h"
#include "platform/ui/messages.h"
#include "statements/import_write.h"
#include "statements/statement_table.h"

namespace statements {

namespace {

db::WorkArea& area(const char* alias) {
  db::WorkArea* a = db::find_area(alias);
  if (!a) throw std::logic_error(std::string(alias) + " is not open");
  return *a;
}

// The order and row of each area the step moves in, put back at its end.
class KeepPlaces {
 public:
  explicit KeepPlaces(std::initializer_list<db::WorkArea*> areas) {
    for (db::WorkArea* a : areas) saved_.push_back({a, a->order(), a->recno()});
  }
  ~KeepPlaces() {
    for (const Saved& s : saved_) {
      try {
        s.a->set_order(s.order);
        s.a->go_to(s.recno);
      } catch (...) {
        // A row the step deleted or a table that cannot be read shows on the next read.
      }
    }
  }
  KeepPlaces(const KeepPlaces&) = delete;
  KeepPlaces& operator=(const KeepPlaces&) = delete;

 private:
  struct Saved {
    db::WorkArea* a;
    int order;
    uint32_t recno;
  };
  std::vector<Saved> saved_;
};

const char* const kAccountFields[] = {"konto", "konto1", "konto2", "konto3", "konto4", "konto5"};

constexpr int kWycBPoByNumber = 1;
constexpr int kWycBPoByCounterparty = 2;
constexpr int kKasaObrByYearDocument = 1;
constexpr int kKasaObrByDate = 2;

std::string year_text(rt::Date d) {
  return rt::PADL(std::to_string(d.year()), 4);
}

// A document type gone from DOKUMENT between the checks and the creation.
struct TypeMissing {
  std::string symbol;
};

// One operation of the statement, as the walks see it.
struct Operation {
  uint32_t recno;
  rt::Date data_ksg;
  std::string dok_bank;
};

class Creation {
 public:
  Creation(DocumentChoice c, const CreationProgress& progress)
      : c_(std::move(c)),
        progress_(progress),
        wyc_bank_(area("WYC_BANK")),
        wyc_b_po_(area("WYC_B_PO")),
        kontrahe_(area("KONTRAHE")),
        kasa_obr_(area("KASA_OBR")),
        dokument_(area("DOKUMENT")) {
    key_ =
        AccountKey{wyc_bank_.text("przeds"), wyc_bank_.text("zaklad"), wyc_bank_.text("numer_ks")};
    statement_key_ = key_.prefix() + wyc_bank_.text("numer");
    numer_ = rt::ALLTRIM(wyc_bank_.text("numer"));
    dok_prefix_ = key_.prefix().substr(0, data::kPrzedsLen + data::kZakladLen);
    own_account_ = rt::ALLTRIM(wyc_bank_.text("nr_rach"));
  }

  CreationOutcome run();

 private:
  Lines failure(const Operation& op, Lines rest) const {
    rest.insert(rest.begin(), rt::_P("Operacja: ") + numer_ + " z dnia: " + rt::DTOC(op.data_ksg));
    return rest;
  }
  std::vector<Operation> operations();
  std::string obr_key(const std::string& dok_bank, rt::Date d) const {
    return dok_prefix_ + "b" + key_.prefix().substr(dok_prefix_.size()) + year_text(d) +
           dok_bank.substr(0, 3) +
           rt::PADR(dok_bank.size() > 4 ? dok_bank.substr(4) : "",
                    data::find_table("KASA_OBR")->field("nr_dowodu")->len);
  }
  bool document_exists(const Operation& op) {
    kasa_obr_.set_order(kKasaObrByYearDocument);
    return kasa_obr_.seek(rt::Value(obr_key(op.dok_bank, op.data_ksg)));
  }
  void follow_last_number(const std::string& symbol, int64_t proposed, int64_t& running);
  bool learn_account(const Operation& op, Lines& refusal);
  bool check(Operation& op);
  uint32_t bank_row(db::WorkArea& kasa);
  bool bank_moves(const std::vector<Operation>& ops, db::WorkArea& kasa, rt::Decimal& stan,
                  rt::Decimal& vat_stan, rt::Date& last);
  void create(const Operation& op);
  void undo(size_t made);
  size_t documents_of_statement(const std::vector<Operation>& ops);
  bool register_statement(const std::vector<Operation>& ops);
  void tell(CreationPhase phase, uint64_t done, uint64_t total) {
    if (progress_) progress_(phase, done, total);
  }

  DocumentChoice c_;
  const CreationProgress& progress_;
  db::WorkArea& wyc_bank_;
  db::WorkArea& wyc_b_po_;
  db::WorkArea& kontrahe_;
  db::WorkArea& kasa_obr_;
  db::WorkArea& dokument_;
  AccountKey key_;
  std::string statement_key_, numer_, dok_prefix_, own_account_;
  std::vector<uint32_t> appended_;
  CreationOutcome out_;
};

std::vector<Operation> Creation::operations() {
  std::vector<Operation> ops;
  wyc_b_po_.set_order(kWycBPoByNumber);
  for (wyc_b_po_.seek(rt::Value(statement_key_));
       !wyc_b_po_.eof() && wyc_b_po_.get("przeds").text() + wyc_b_po_.get("zaklad").text() +
                                   wyc_b_po_.get("numer_ks").text() +
                                   wyc_b_po_.get("numer").text() ==
                               statement_key_;
       wyc_b_po_.skip())
    ops.push_back(
        {wyc_b_po_.recno(), wyc_b_po_.get("data_ksg").date(), wyc_b_po_.get("dok_bank").text()});
  return ops;
}

// Under DOKUMENT's table lock: a start number the dialog proposed that documents numbered
// elsewhere have passed since moves on past the type's last number (`running` is one below
// the first number of the run).
void Creation::follow_last_number(const std::string& symbol, int64_t proposed, int64_t& running) {
  if (proposed == 0 || running + 1 != proposed) return;
  dokument_.set_order(data::kDokumentBySymbol);
  if (!dokument_.seek(rt::Value(dok_prefix_ + rt::PADR(symbol, 3)))) return;
  const int64_t last = dokument_.get("nr_dow_os").num().to_int64();
  if (running < last) running = last;
}

bool Creation::learn_account(const Operation& op, Lines& refusal) {
  const std::string nr_rach = rt::ALLTRIM(wyc_b_po_.text("nr_rach"));
  if (nr_rach.empty()) return true;
  // A bank's fee line carries the statement's own account: the firm's account is no
  // counterparty's, and learned it would match the bank's every line to that counterparty.
  if (data::same_account(nr_rach, own_account_)) return true;
  const char* empty_field = nullptr;
  for (const char* f : kAccountFields) {
    const std::string held = rt::ALLTRIM(kontrahe_.text(f));
    if (data::same_account(held, nr_rach)) return true;
    if (held.empty() && !empty_field) empty_field = f;
  }
  if (static_cast<int>(nr_rach.size()) > kontrahe_.fields()[kontrahe_.field_index("konto")].width) {
    refusal = failure(
        op, {rt::_P("Konto ") + nr_rach, rt::_P("jest dl`ux`sze nix` pole konta kontrahenta!")});
    return false;
  }
  if (!empty_field) {
    refusal = failure(op, {rt::_P("Kontrahent: ") + rt::ALLTRIM(kontrahe_.text("skrot")) +
                               rt::_P(" wszystkie konta wypel`nione."),
                           rt::_P("Brak mox`liwos`ci wprowadzenia nowego konta!")});
    return false;
  }
  kontrahe_.put(empty_field, rt::Value(nr_rach));
  kontrahe_.commit();
  return true;
}

// One operation of the check phase; true when it passed and carries its number.
bool Creation::check(Operation& op) {
  wyc_b_po_.go_to(op.recno);
  const std::string kontrahent = wyc_b_po_.text("kontrahent");
  if (rt::ALLTRIM(kontrahent).empty()) {
    out_.messages.push_back(failure(op, {rt::_P("Brak przypisania do kontrahenta!")}));
    return false;
  }
  kontrahe_.set_order(data::kKontraheByCode);
  if (!kontrahe_.seek(rt::Value(rt::PADR(key_.przeds, data::kPrzedsLen) + kontrahent))) {
    out_.messages.push_back(failure(op, {rt::_P("Brak kontrahenta w bazie!")}));
    return false;
  }
  Lines refusal;
  if (!learn_account(op, refusal)) {
    out_.messages.push_back(refusal);
    return false;
  }
  const bool payout = wyc_b_po_.get("kwota").num().sign() < 0;
  const std::string symbol = payout ? c_.cDokWyd : c_.cDokPrzyj;
  int64_t& running = payout ? c_.NrZ : c_.NrS;
  const suite::Numeracja typ(symbol, payout ? c_.SzablonZ : c_.SzablonS);
  ++running;
  suite::RESET_SZABL();
  suite::_SZABL_NUM(running);
  const std::string tekst = suite::SZABL_READ(typ, op.data_ksg);
  const int64_t numer = suite::SZABL_NUM(typ, tekst, op.data_ksg);
  const int numer_width = data::find_table("KASA_OBR")->field("numer")->len;
  if (tekst.empty() || std::to_string(numer).size() > static_cast<size_t>(numer_width)) {
    out_.messages.push_back(failure(
        op, {rt::_P("Brak mox`liwos`ci nadania numeru dokumentu ") + rt::ALLTRIM(symbol) + "!"}));
    return false;
  }
  dokument_.set_order(data::kDokumentBySymbol);
  if (!dokument_.seek(rt::Value(dok_prefix_ + rt::PADR(symbol, 3)))) {
    out_.messages.push_back(
        failure(op, {rt::_P("Nie znaleziono w bazie dokumento`w dokumentu: ") + rt::ALLTRIM(symbol),
                     rt::_P("Brak mox`liwos`ci wprowadzenia nowego dokumentu!")}));
    return false;
  }
  const std::string dok_bank = rt::PADR(symbol, 3) + " " + tekst;
  // A number that a document of the account, or of any desk of the firm, already carries is
  // never given a second time.
  if (document_exists({op.recno, op.data_ksg, dok_bank}) ||
      !suite::SPR_KASA(symbol, tekst, op.data_ksg, false)) {
    out_.messages.push_back(failure(
        op, {rt::_P("Dokument ") + rt::ALLTRIM(symbol) + " " + tekst + rt::_P(" jux` istnieje!"),
             rt::_P("Brak mox`liwos`ci wprowadzenia nowego dokumentu!")}));
    return false;
  }
  wyc_b_po_.go_to(op.recno);
  wyc_b_po_.put("dok_nr", rt::Value(rt::PADL(std::to_string(numer), numer_width)));
  wyc_b_po_.put("dok_bank", rt::Value(dok_bank));
  wyc_b_po_.commit();
  op.dok_bank = rt::PADR(dok_bank, wyc_b_po_.fields()[wyc_b_po_.field_index("dok_bank")].width);
  return true;
}

// The account's row of KASA, 0 when there is none; a row deleted on another workstation is
// found too, so that its documents are refused under its lock.
uint32_t Creation::bank_row(db::WorkArea& kasa) {
  kasa.set_order(data::kKasaByCode);
  const rt::Value code(dok_prefix_ + "b" + key_.prefix().substr(dok_prefix_.size()));
  if (kasa.seek(code)) return kasa.recno();
  const ui::RestoreStep rule([on = db::set_deleted_rule(false)] { db::set_deleted_rule(on); });
  return kasa.seek(code) ? kasa.recno() : 0;
}

// The bank's balances once the statement's documents stand (their numbers checked), as every
// writer of a bank's documents moves them: `stan` by each document's amount and `vat_stan` by
// its VAT part, added for a type of direction "s", taken off for "z"; the last document's
// date. False when a balance would leave its field.
bool Creation::bank_moves(const std::vector<Operation>& ops, db::WorkArea& kasa, rt::Decimal& stan,
                          rt::Decimal& vat_stan, rt::Date& last) {
  stan = kasa.get("stan").num();
  vat_stan = kasa.get("vat_stan").num();
  dokument_.set_order(data::kDokumentBySymbol);
  for (const Operation& op : ops) {
    wyc_b_po_.go_to(op.recno);
    const std::string kier = dokument_.seek(rt::Value(dok_prefix_ + op.dok_bank.substr(0, 3)))
                                 ? dokument_.text("oper_kier")
                                 : std::string();
    stan += suite::ruch_dokumentu(kier, wyc_b_po_.get("kwota").num().abs());
    vat_stan += suite::ruch_dokumentu(kier, wyc_b_po_.get("kw_podatku").num().abs().round(2));
    if (last.empty() || last < op.data_ksg) last = op.data_ksg;
  }
  return kasa.fits("stan", stan) && kasa.fits("vat_stan", vat_stan);
}

// A line without a title (a bank's fee line) is described by its operation text, so that
// every document made from a statement says what it was.
std::string operation_title_of(db::WorkArea& a) {
  const std::string from_details = operation_title(a.text("szczegoly"));
  return from_details.empty() ? rt::ALLTRIM(a.text("opis_oper")) : from_details;
}

void Creation::create(const Operation& op) {
  wyc_b_po_.go_to(op.recno);
  const std::string symbol = op.dok_bank.substr(0, 3);
  dokument_.set_order(data::kDokumentBySymbol);
  if (!dokument_.seek(rt::Value(dok_prefix_ + symbol))) throw TypeMissing{symbol};
  const int64_t numer = std::stoll("0" + rt::ALLTRIM(wyc_b_po_.text("dok_nr")));
  // Raised only: a lower last number would give numbers in use again.
  if (dokument_.get("nr_dow_os").num() < rt::Decimal(static_cast<long long>(numer))) {
    dokument_.put("nr_dow_os", rt::Value(static_cast<long long>(numer)));
    dokument_.commit();
  }
  const rt::Decimal kwota = wyc_b_po_.get("kwota").num();
  const rt::Decimal vat = wyc_b_po_.get("kw_podatku").num();
  const std::string title = operation_title_of(wyc_b_po_);
  if (!kasa_obr_.append_blank())
    throw std::runtime_error("KASA_OBR: a document cannot be appended");
  appended_.push_back(kasa_obr_.recno());
  kasa_obr_.put("przeds", rt::Value(key_.przeds));
  kasa_obr_.put("zaklad", rt::Value(key_.zaklad));
  kasa_obr_.put("typ", rt::Value("b"));
  kasa_obr_.put("numer_ks", wyc_b_po_.get("numer_ks"));
  kasa_obr_.put("kontrahent", wyc_b_po_.get("kontrahent"));
  kasa_obr_.put("dokument", rt::Value(symbol));
  kasa_obr_.put("nr_dowodu", rt::Value(op.dok_bank.substr(4)));
  kasa_obr_.put("numer", rt::Value(rt::PADL(rt::ALLTRIM(wyc_b_po_.text("dok_nr")), 6)));
  kasa_obr_.put("data_ksg", rt::Value(op.data_ksg));
  kasa_obr_.put("operator", rt::Value(rt::var_text("qeloperator")));
  kasa_obr_.put("kwota", rt::Value(kwota.sign() < 0 ? rt::Decimal() - kwota : kwota));
  kasa_obr_.put("tresc", rt::Value(rt::LEFT(title, 60)));
  kasa_obr_.put("uwagi", rt::Value(title.size() > 60 ? title.substr(60) : std::string()));
  kasa_obr_.put("kwota_vat", rt::Value(vat.sign() < 0 ? rt::Decimal() - vat : vat));
  kasa_obr_.put("split_pay", rt::Value(!vat.is_zero()));
  kasa_obr_.put("status1", rt::Value("N"));
  kasa_obr_.put("status2", rt::Value("N"));
  if (kasa_obr_.field_index(kDocumentStatement) >= 0)
    kasa_obr_.put(kDocumentStatement, rt::Value(numer_));
  kasa_obr_.commit();
}

// The documents the statement's number gave the account already, in any run, also one whose
// register row was deleted since: sought over the days of its operations and of its period.
size_t Creation::documents_of_statement(const std::vector<Operation>& ops) {
  if (kasa_obr_.field_index(kDocumentStatement) < 0) return 0;
  rt::Date from = wyc_bank_.get("data_p").date(), to = wyc_bank_.get("data_k").date();
  for (const Operation& op : ops) {
    if (from.empty() || op.data_ksg < from) from = op.data_ksg;
    if (to.empty() || to < op.data_ksg) to = op.data_ksg;
  }
  const std::string prefix = dok_prefix_ + "b" + key_.prefix().substr(dok_prefix_.size());
  kasa_obr_.set_order(kKasaObrByDate);
  size_t n = 0;
  for (kasa_obr_.seek(rt::Value(prefix + rt::DTOS(from)), true);
       !kasa_obr_.eof() && kasa_obr_.key_value().text().compare(0, prefix.size(), prefix) == 0 &&
       kasa_obr_.key_value().text().substr(prefix.size(), 8) <= rt::DTOS(to);
       kasa_obr_.skip())
    if (document_statement(kasa_obr_) == numer_) ++n;
  return n;
}

void Creation::undo(size_t made) {
  for (size_t i = 0; i < appended_.size(); ++i) {
    kasa_obr_.go_to(appended_[i]);
    if (!kasa_obr_.deleted()) kasa_obr_.delete_record();
    tell(CreationPhase::Undo, i + 1, made);
  }
  kasa_obr_.commit();
  appended_.clear();
}

bool Creation::register_statement(const std::vector<Operation>& ops) {
  db::RecordLock header(wyc_bank_);
  if (!header || wyc_bank_.deleted()) return false;
  StatementFields f;
  f.nazwa = wyc_bank_.text("nazwa");
  f.data_p = wyc_bank_.get("data_p").date();
  f.data_k = wyc_bank_.get("data_k").date();
  f.saldo_p = wyc_bank_.get("saldo_p").num();
  f.saldo_k = wyc_bank_.get("saldo_k").num();
  f.typ = static_cast<int>(wyc_bank_.get("typ").num().to_int64());
  const AppendResult r = append_statement(key_, f);
  if (r == AppendResult::NameTaken)
    out_.messages.push_back(
        {rt::_P("Istnieje jux` w bazie wycia`g o nazwie:"), rt::ALLTRIM(f.nazwa)});
  if (r != AppendResult::Appended) return false;
  // The lines read under the table lock are the statement's lines: deleted by their rows,
  // not found again one search each.
  for (size_t i = 0; i < ops.size(); ++i) {
    wyc_b_po_.go_to(ops[i].recno);
    if (!wyc_b_po_.deleted()) wyc_b_po_.delete_record();
    tell(CreationPhase::Register, i + 1, ops.size());
  }
  wyc_b_po_.commit();
  wyc_bank_.delete_record();
  wyc_bank_.commit();
  return true;
}

CreationOutcome Creation::run() {
  KeepPlaces keep{&wyc_b_po_, &kontrahe_, &kasa_obr_, &dokument_, &area("WYCIAG")};
  // An operation without counterparty, before any lock.
  wyc_b_po_.set_order(kWycBPoByCounterparty);
  if (wyc_b_po_.seek(rt::Value(statement_key_ + std::string(6, ' ')))) {
    out_.messages.push_back({rt::_P("Istnieja` nieskojarzone operacje z kontrahentami!"),
                             rt::_P("Tworzenie dokumeto`w nie mox`e byc przeprowazdone!")});
    return out_;
  }
  std::vector<Operation> ops = operations();
  out_.operations = static_cast<long>(ops.size());
  if (ops.empty()) {
    out_.messages.push_back({rt::_P("Brak operacji bankowych! Tworzenie dokumeto`w"),
                             rt::_P("nie mox`e byc` przeprowazdone!")});
    return out_;
  }
  // All four or none, in this order; a table held elsewhere is told, and nothing changes.
  const auto busy = [this] {
    out_.messages.push_back(tables_held_elsewhere());
    return out_;
  };
  db::TableLock l_kontrahe(kontrahe_);
  if (!l_kontrahe) return busy();
  db::TableLock l_wyc_b_po(wyc_b_po_);
  if (!l_wyc_b_po) return busy();
  db::TableLock l_kasa_obr(kasa_obr_);
  if (!l_kasa_obr) return busy();
  // The documents' numbers, taken under the key lock as every cash document's are.
  db::KeyLock k_kasa_obr(kasa_obr_);
  if (!k_kasa_obr) return busy();
  db::TableLock l_dokument(dokument_);
  if (!l_dokument) return busy();
  // The bank's balances move with its documents, in their unit, under its row's lock.
  suite::AreaUse kasa("KASA");
  if (kasa.ok()) kasa.see_all();
  const uint32_t kasa_rec = kasa.ok() ? bank_row(kasa.area()) : 0;
  db::RecordLock l_kasa;
  if (kasa_rec != 0) {
    l_kasa = db::RecordLock(kasa.area(), kasa_rec);
    if (!l_kasa) return busy();
  }
  // What the run writes is one unit against a kill; what it decides to keep or undo itself
  // stays its own decision.
  db::Unit unit(db::PRZEDS_PATH());
  // The header read again too: a statement deleted meanwhile, or whose import died and was
  // rolled back, gets no documents.
  wyc_bank_.go_to(wyc_bank_.recno());
  if (wyc_bank_.eof() || wyc_bank_.deleted()) {
    out_.messages.push_back(
        {rt::_P("Wycia`g bankowy nr: ") + numer_ + rt::_P(" jux` nie istnieje."),
         rt::_P("Tworzenie dokumento`w nie mox`e byc` przeprowadzone!")});
    return out_;
  }
  // A bank deleted meanwhile takes no documents, as no desk deleted takes one.
  if (kasa_rec != 0) {
    kasa->go_to(kasa_rec);
    if (kasa->deleted()) {
      out_.messages.push_back({rt::_P(suite::kasa_usunieta_tekst("b", kasa.area().text("skrot"))),
                               rt::_P("Tworzenie dokumento`w nie mox`e byc` przeprowadzone!")});
      return out_;
    }
  }
  ops = operations();  // read again under the lock
  out_.operations = static_cast<long>(ops.size());
  follow_last_number(c_.cDokPrzyj, c_.ProponowanyS, c_.NrS);
  follow_last_number(c_.cDokWyd, c_.ProponowanyZ, c_.NrZ);

  // Documents made by an earlier run whose register phase could not take its locks, and the
  // documents of the same number of the account, made before its register row was deleted
  // and the statement imported again: a statement gets its documents once.
  size_t by_lines = 0;
  for (const Operation& op : ops)
    if (!rt::ALLTRIM(op.dok_bank).empty() && document_exists(op)) ++by_lines;
  const size_t existing = std::max(by_lines, documents_of_statement(ops));
  // More documents of its number than lines (a statement imported again shorter): none is
  // made either, whatever the lines say.
  const bool all_made = existing >= ops.size();
  if (existing > 0 && !all_made) {
    out_.messages.push_back(
        {rt::_P("Wycia`g bankowy nr: ") + numer_ + rt::_P(" ma jux` cze`s`c` dokumento`w."),
         rt::_P("Tworzenie dokumento`w nie mox`e byc` przeprowadzone!")});
    return out_;
  }

  if (all_made) {
    out_.result = true;
    out_.documents = out_.operations;
    if (by_lines < ops.size()) {
      out_.documents = 0;
      out_.messages.push_back(
          {rt::_P("Dokumenty wycia`gu bankowego nr: ") + numer_ + rt::_P(" jux` istnieja`."),
           rt::_P("Nie utworzono ich ponownie; wycia`g wraca do rejestru.")});
    }
  } else {
    long passed = 0;
    for (size_t i = 0; i < ops.size(); ++i) {
      if (check(ops[i])) ++passed;
      tell(CreationPhase::Check, i + 1, ops.size());
    }
    out_.result = passed > 0;
    out_.documents = passed;
    rt::Decimal stan, vat_stan;
    rt::Date last;
    if (passed == out_.operations && kasa_rec != 0) {
      kasa->go_to(kasa_rec);
      if (!bank_moves(ops, kasa.area(), stan, vat_stan, last)) {
        out_.messages.push_back({rt::_P("Przekroczenie zakresu stanu banku !"),
                                 rt::_P("Brak mox`liwos`ci wprowadzenia dokumento`w!")});
        out_.result = false;
        out_.documents = 0;
        passed = 0;
      }
    }
    if (passed == out_.operations) {
      out_.documents = 0;
      size_t i = 0;
      try {
        for (; i < ops.size(); ++i) {
          create(ops[i]);
          ++out_.documents;
          tell(CreationPhase::Create, i + 1, ops.size());
        }
      } catch (const TypeMissing& t) {
        out_.messages.push_back(failure(
            ops[i], {rt::_P("Nie znaleziono w bazie dokumentu o szmbolu: ") + rt::ALLTRIM(t.symbol),
                     rt::_P("Brak mox`liwos`ci wprowadzenia dokumento`w!")}));
        undo(out_.documents);
      } catch (const std::exception& e) {
        // A document that could not be written takes the run's documents with it.
        kasa_obr_.discard_change();
        suite::log_failure(e);
        out_.messages.push_back(
            failure(ops[i], {rt::_P("Bl`a`d zapisu dokumentu bankowego:"), ui::failure_text(e)}));
        undo(out_.documents);
      }
      if (kasa_rec != 0 && appended_.size() == ops.size()) {
        unit.cover(kasa.area(), kasa_rec);
        kasa->go_to(kasa_rec);
        kasa->put("stan", rt::Value(stan));
        kasa->put("vat_stan", rt::Value(vat_stan));
        kasa->put("data_ksg", rt::Value(last));
        kasa->commit();
      }
    }
  }
  if ((all_made || appended_.size() == ops.size()) &&
      (out_.documents == out_.operations || appended_.empty()))
    out_.created = register_statement(ops);
  unit.complete();

  out_.messages.push_back(
      {rt::_P("Wycia`g bankowy nr: ") + numer_,
       rt::_P(out_.created ? "zostal` utworzony!" : "nie zostal` utworzony!"),
       rt::_P("Liczba operacji wycia`gu: ") + std::to_string(out_.operations),
       rt::_P("Liczba utworzonych dokumento`w: ") + std::to_string(out_.documents)});
  return out_;
}

}  // namespace

CreationOutcome kop_wyciag(DocumentChoice choice, const CreationProgress& progress) {
  choice.NrS -= 1;
  choice.NrZ -= 1;
  Creation c(std::move(choice), progress);
  return c.run();
}

std::string operation_title(const std::string& szczegoly) {
  std::string out;
  for (char ch : szczegoly)
    if (ch != '|') out += ch;
  return rt::ALLTRIM(out);
}

void daj_d_zapl(std::vector<std::string>& aDokiZaplZ, std::vector<std::string>& aDokiZaplS) {
  aDokiZaplZ.clear();
  aDokiZaplS.clear();
  db::WorkArea& dokument = area("DOKUMENT");
  KeepPlaces keep{&dokument};
  dokument.set_order(data::kDokumentByDirectionSymbol);
  const std::string prefix = rt::PADR(rt::var_text("p_przds"), data::kPrzedsLen) +
                             rt::PADR(rt::var_text("p_zkld"), data::kZakladLen);
  const int name_width = dokument.fields()[dokument.field_index("nazwa_dok")].width;
  const std::string bar = "\xB3";
  for (dokument.seek(rt::Value(prefix), true);
       !dokument.eof() && dokument.text("przeds") + dokument.text("zaklad") == prefix;
       dokument.skip()) {
    const std::string kier = dokument.text("oper_kier");
    const std::string dewizy = rt::ALLTRIM(dokument.text("dewizy"));
    if (dokument.text("delmota") != "3" || !(dewizy.empty() || dewizy == "0")) continue;
    if (kier != "s" && kier != "z") continue;
    const std::string side = kier == "s" ? rt::_P("Sprzedax`") : std::string("Zakup   ");
    std::string line = " " + dokument.text("dokument") + " " + bar +
                       rt::PADR(rt::_P(dokument.text("nazwa_dok")), name_width) + " " + bar +
                       rt::_P("Zapl`ata   ") + " " + bar + side + " ";
    (kier == "z" ? aDokiZaplZ : aDokiZaplS).push_back(line);
  }
}

}  // namespace statements
