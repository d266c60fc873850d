// transfers/transfers.cpp: the bank transfers' procedures registered by name.
#include "transfers/transfers.h"

#include <algorithm>
#include <span>

#include "platform/rt/expr.h"
#include "platform/rt/text.h"
#include "platform/rt/vars.h"
#include "platform/suite/registry/procedures.h"
#include "platform/suite/transfers/przelwez.h"
#include "transfers/ack_print.h"
#include "transfers/g__przel.h"
#include "transfers/pisz_przel.h"
#include "transfers/przel_zus.h"
#include "transfers/register_view.h"

namespace transfers {

namespace {

// Payment entry's call: what it leaves out is taken from the payment in progress, whose
// private variables (_d_zapl, _wal_, _dokument, _nr_dowodu, _split_pay) it declares.
rt::Value pisz_przel_by_name(rt::Value kto, rt::Value komu, const rt::Array& title, rt::Date date,
                             std::string waluta, rt::Value extra, bool from_cash, bool split,
                             bool collective) {
  PiszPrzel a;
  if (kto.is_number()) a.kto = static_cast<Payer>(std::clamp<int64_t>(kto.num().to_int64(), 0, 2));
  if (komu.is_number())
    a.komu = static_cast<Payee>(std::clamp<int64_t>(komu.num().to_int64(), 0, 1));
  // The title texts as given (the fourth lists the paid documents), at least four of them.
  for (const rt::Value& t : title) a.opis.push_back(t.is_char() ? t.text() : std::string());
  if (a.opis.size() < 4) a.opis.resize(4);
  const rt::Value* d = rt::find_var("_d_zapl");
  a.przel_data = !date.empty() ? date : (d && d->is_date() ? d->date() : rt::BIEZ_DATE());
  a.waluta = !waluta.empty() ? waluta : rt::var_text("_wal_");
  if (extra.is_array() && extra.array()->size() >= 2 && (*extra.array())[0].is_char() &&
      (*extra.array())[1].is_char()) {
    a.dokument = (*extra.array())[0].text();
    a.nr_dowodu = (*extra.array())[1].text();
  } else {
    a.dokument = rt::var_text("_dokument");
    a.nr_dowodu = rt::var_text("_nr_dowodu");
  }
  a.czy_kasabank = from_cash;
  a.split_pay = split || rt::var_true("_split_pay");
  a.spl_pay_zb = collective;
  return rt::Value(pisz_przel(a));
}

}  // namespace

void register_procedures() {
  suite::proc::View_przel.provide([](std::string co, std::string kier, std::string kontrahent) {
    View_przel(co, kier, kontrahent);
  });
  // Anything but a logical .T. is an ordinary run.
  rt::register_procedure("g__przel", [](std::span<rt::Value> a) {
    return rt::Value(g__przel(!a.empty() && a[0].is_logical() && a[0].logical()));
  });
  suite::proc::przel_zus.provide([](bool z_kasy) { przel_zus(z_kasy); });
  suite::proc::druk_potw.provide([] { druk_potw(); });
  // The register's writer for the demands and notes printed elsewhere.
  suite::proc::ADD_PRZEL.provide([](std::string co, std::string kier, std::string kontrahent,
                                    rt::Date data, rt::Decimal wartosc, std::string waluta,
                                    std::string tytulem, std::string opis, bool) {
    suite::PrzelArgs a;
    a.co = co;
    a.oper_kier = kier;
    a.kontrahent = kontrahent;
    a.data = data;
    a.wartosc = wartosc;
    a.waluta = waluta;
    a.tytulem = tytulem;
    a.opis = opis;
    return suite::ADD_PRZEL(a);
  });
  suite::proc::pisz_przel.provide([](rt::Value kto, rt::Value komu, rt::Array title, rt::Date date,
                                     std::string waluta, rt::Value extra, bool from_cash, rt::Value,
                                     rt::Value, rt::Value, rt::Value, bool split, bool collective,
                                     std::string) {
    return pisz_przel_by_name(kto, komu, title, date, waluta, extra, from_cash, split, collective);
  });
}

}  // namespace transfers
