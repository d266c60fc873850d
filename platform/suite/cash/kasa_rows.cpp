// platform/suite/cash/kasa_rows.cpp: storing the rows of the register forms.
// Reads KASA, KASA_OBR (whether a register has documents, the codes its rows use), WYCIAG (the
// codes of banks' statements), DOKUMENT (the bank's own types);
// writes KASA.
// Locks: KASA's key lock while a new code is taken and its row appended (a desk's row held by
// another workstation's payment never stops it); the row's record lock for an edit.
#include "platform/suite/cash/kasa_rows.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

#include "data/tables.h"
#include "platform/db/lockguard.h"
#include "platform/rt/numfmt.h"
#include "platform/rt/text.h"
#include "platform/suite/dictionaries/waluty.h"
#include "platform/suite/tables/area_use.h"

namespace suite {
namespace {

db::WorkArea& kasa_area() {
  db::WorkArea* a = db::find_area("KASA");
  if (a == nullptr) throw std::logic_error("KASA is not open");
  return *a;
}

bool fits_balance(const rt::Decimal& v) {
  const rt::Decimal r = v.round(2);
  return r <= *rt::Decimal::parse("999999999999.99") && r >= *rt::Decimal::parse("-99999999999.99");
}

// A payment type of the branch with the direction: the bank's own receipt or payout type.
bool payment_type(const std::string& symbol, const char* kier) {
  AreaUse dok("DOKUMENT");
  if (!dok.ok()) return false;
  dok->set_order(data::kDokumentBySymbol);
  if (!dok->seek(rt::Value(cur_przeds() + cur_zaklad() + fit(symbol, 3)))) return false;
  return dok->get("delmota").text() == "3" && dok->get("oper_kier").text() == kier;
}

bool has_documents(db::WorkArea& kasa) {
  AreaUse obr("KASA_OBR");
  if (!obr.ok()) return true;  // unknown: keep the currency
  obr.see_all();
  obr->set_order(data::kKasaObrByYear);
  return obr->seek(rt::Value(cur_przeds() + cur_zaklad() + kasa.get("typ").text() +
                             kasa.get("numer_ks").text()));
}

void write_fields(db::WorkArea& a, const RegisterFields& f) {
  a.put("skrot", fit(f.skrot, field_width(a, "skrot")));
  a.put("nazwa", fit(f.nazwa, field_width(a, "nazwa")));
  a.put("waluta", fit(f.waluta, 3));
  for (const auto& [name, value] : f.texts)
    if (a.field_index(name) >= 0) a.put(name, fit(value, field_width(a, name)));
  a.put("otwarcie", f.otwarcie.round(2));
  a.put("limit", f.limit.round(2));
  if (f.typ == "b") {
    a.put("konto", fit(f.konto, field_width(a, "konto")));
    a.put("vat_otwar", f.vat_otwar.round(2));
    a.put("typwycbank", f.typwycbank);
    a.put("dok_przyj", fit(f.dok_przyj, 3));
    a.put("dok_wyd", fit(f.dok_wyd, 3));
  }
}

}  // namespace

const std::vector<std::string>& statement_dialects() {
  static const std::vector<std::string> d = {"",
                                             "MT940 - ING",
                                             "MT940 - BS",
                                             "MT940 - mBank",
                                             "MT940 - PROFFICE",
                                             "MT940 - Pekao SA",
                                             "MT940 - PARIBAS",
                                             "MT940 - PKO BP"};
  return d;
}

std::string next_register_code() {
  const std::string prefix = cur_przeds() + cur_zaklad();
  long long highest = 0;
  auto take = [&](const std::string& code) {
    if (auto n = rt::Decimal::parse(rt::ALLTRIM(code)))
      highest = std::max<long long>(highest, n->to_int64());
  };
  {
    AreaUse kasa("KASA");
    if (!kasa.ok()) return "0001";
    kasa.see_all();
    kasa->set_order(data::kKasaByCode);
    kasa->seek(rt::Value(prefix), true);
    for (; !kasa->eof(); kasa->skip(1)) {
      if (kasa->get("przeds").text() + kasa->get("zaklad").text() != prefix) break;
      take(kasa->get("numer_ks").text());
    }
  }
  // A register deleted on one workstation while another saved into it, or a bank whose
  // statements outlive it, leaves rows under its code: a new register given that code would
  // show them as its own.
  for (const auto& [alias, typed] : {std::pair{"KASA_OBR", true}, std::pair{"WYCIAG", false}}) {
    AreaUse t(alias);
    if (!t.ok()) continue;
    t.see_all();
    t->set_order(1);
    // One seek per code: each jumps past every row of the code just read.
    for (t->seek(rt::Value(prefix), true); !t->eof();) {
      if (t->get("przeds").text() + t->get("zaklad").text() != prefix) break;
      const std::string code = t->get("numer_ks").text();
      take(code);
      const std::string group = prefix + (typed ? t->get("typ").text() : std::string()) + code;
      t->seek(rt::Value(group + "\xFF"), true);
    }
  }
  return rt::STRZERO(rt::Decimal(highest + 1), 4);
}

std::optional<std::string> check_register(const RegisterFields& f, bool editing) {
  if (rt::TRIM(f.skrot).empty()) return "Skro`t nazwy musi byc` wypel`niony !";
  if (!OK_SLO_WAL(fit(f.waluta, 3), false, false)) return "Nieprawidl`owy kod waluty !";
  for (const auto& [name, value] : f.texts) {
    if (name != "kod" || rt::TRIM(value).empty()) continue;
    bool digits = value.size() >= 5;
    for (size_t i = 0; i < 5 && digits; ++i) digits = value[i] >= '0' && value[i] <= '9';
    if (!digits) return "Nieprawidl`owy kod pocztowy !";
  }
  if (f.typ == "b") {
    if (f.typwycbank < 0 || f.typwycbank > 7) return "Nieprawidl`owy rodzaj wycia`go`w bankowych !";
    if (!rt::TRIM(f.dok_przyj).empty() && !payment_type(f.dok_przyj, "s"))
      return "Dokument przyje`cia musi byc` dokumentem zapl`aty sprzedax`y !";
    if (!rt::TRIM(f.dok_wyd).empty() && !payment_type(f.dok_wyd, "z"))
      return "Dokument wydania musi byc` dokumentem zapl`aty zakupu !";
  }
  if (editing) {
    db::WorkArea& kasa = kasa_area();
    if (kasa.get("waluta").text() != fit(f.waluta, 3) && has_documents(kasa))
      return "Nie mox`na zmienic` waluty: rejestr ma jux` dokumenty !";
  }
  return std::nullopt;
}

RegisterSave add_register(const RegisterFields& f) {
  if (!fits_balance(f.otwarcie) || !fits_balance(f.vat_otwar)) return RegisterSave::OutOfRange;
  db::WorkArea& kasa = kasa_area();
  db::KeyLock lock(kasa);
  if (!lock) return RegisterSave::Held;
  const std::string code = next_register_code();
  if (!kasa.append_blank()) return RegisterSave::Held;
  const uint32_t row = kasa.recno();
  db::RecordLock row_lock = db::RecordLock::appended(kasa);
  kasa.put("przeds", cur_przeds());
  kasa.put("zaklad", cur_zaklad());
  kasa.put("typ", fit(f.typ, 1));
  kasa.put("numer_ks", fit(code, field_width(kasa, "numer_ks")));
  write_fields(kasa, f);
  kasa.put("stan", f.otwarcie.round(2));
  kasa.put("vat_stan", f.typ == "b" ? f.vat_otwar.round(2) : rt::Decimal());
  kasa.put("data_ksg", rt::BIEZ_DATE());
  row_lock.release();
  lock.release();
  kasa.go_to(row);
  return RegisterSave::Saved;
}

RegisterSave edit_register(const RegisterFields& f) {
  db::WorkArea& kasa = kasa_area();
  db::RecordLock lock(kasa);
  if (!lock) return RegisterSave::Held;
  const rt::Decimal stan =
      kasa.get("stan").num() + f.otwarcie.round(2) - kasa.get("otwarcie").num();
  const rt::Decimal vat_stan =
      f.typ == "b" ? kasa.get("vat_stan").num() + f.vat_otwar.round(2) - kasa.get("vat_otwar").num()
                   : kasa.get("vat_stan").num();
  if (!fits_balance(f.otwarcie) || !fits_balance(f.vat_otwar) || !fits_balance(stan) ||
      !fits_balance(vat_stan))
    return RegisterSave::OutOfRange;
  write_fields(kasa, f);
  kasa.put("stan", stan);
  kasa.put("vat_stan", vat_stan);
  lock.release();
  return RegisterSave::Saved;
}

}  // namespace suite
