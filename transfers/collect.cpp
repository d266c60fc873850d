// transfers/collect.cpp: the per-row action of a batch run and its look-ups.
// Reads DELMOTA (by the candidate's record number), KONTRAHE, WALUTY; writes the work table.
// Locks: the entry's semaphore, then its record lock, both kept in the run's state until
// the end action gives them back.
// Rule: the counters grow only for an entry that is held and written into the work table.
#include "transfers/collect.h"

#include <optional>

#include "data/accounts.h"
#include "data/tables.h"
#include "platform/db/dblib.h"
#include "platform/db/keep_place.h"
#include "platform/db/workarea.h"
#include "platform/rt/text.h"
#include "platform/suite/counterparties/banks.h"
#include "platform/suite/entries/delm_tmp.h"
#include "platform/suite/tables/area_use.h"
#include "platform/ui/messages.h"
#include "transfers/single_data.h"
#include "transfers/worktable.h"
#include "transfers/writer.h"

namespace transfers {

rt::Date data_kursu(const std::string& waluta, rt::Date dzien) {
  const std::string w = rt::ALLTRIM(waluta);
  if (w == "PLN" || w == "PLZ" || !db::find_area("WALUTY")) return dzien;
  suite::AreaUse wal("WALUTY");
  if (!wal.ok()) return dzien;
  wal->set_order(data::kWalutyByCurrencyDate);
  const std::string code = suite::fit(waluta, suite::field_width(wal.area(), "waluta"));
  wal->seek(rt::Value(code + rt::DTOS(dzien)), true);
  // The seek stands on the first rate after the day (or past the end): the one before it
  // is the latest by then, when it is of this currency.
  if (wal->eof() || wal->get("waluta").text() != code || wal->get("data_akt").date() > dzien)
    wal->skip(-1);
  if (wal->bof() || wal->eof() || wal->get("waluta").text() != code ||
      wal->get("data_akt").date() > dzien)
    return dzien;
  return wal->get("data_akt").date();
}

std::string collected_street(const std::string& ulica, const std::string& nr_d,
                             const std::string& nr_m) {
  std::string s = rt::TRIM(ulica) + " " + rt::ALLTRIM(nr_d);
  if (!rt::ALLTRIM(nr_m).empty()) s += "\\" + rt::ALLTRIM(nr_m);
  return s;
}

std::string clean_nip(const std::string& nip) {
  std::string s = nip;
  std::erase_if(s, [](char c) { return c == ' ' || c == '-' || c == '/' || c == '\\'; });
  return s;
}

namespace {

// "Dokument: FZ 12/2026 z dnia: 02.03.2026", the first line of a document's message.
std::string document_line(db::WorkArea& delm) {
  return "Dokument: " + rt::TRIM(delm.text("dokument")) + " " + rt::TRIM(delm.text("nr_dowodu")) +
         " z dnia: " + rt::DTOC(delm.get("data_dok").date());
}

bool still_candidate(db::WorkArea& delm, bool split_pay) {
  return delm.text("przeds") == suite::cur_przeds() && delm.text("zaklad") == suite::cur_zaklad() &&
         delm.text("oper_kier") == "z" && !delm.get("do_zaplaty").num().is_zero() &&
         (!split_pay || !delm.get("kw_pod_doz").num().is_zero());
}

// The payee's account for this run: the one already settled for the counterparty, or the
// one chosen now from its KONTRAHE row (current); nullopt when the user left the choice.
std::optional<std::string> payee_account(db::WorkArea& kontr, const std::string& numerek) {
  std::string konto;
  if (czy_byl(numerek, konto)) return rt::ALLTRIM(konto);
  db::SelectionGuard keep;
  db::select_area(kontr.number());
  std::string bank;
  if (!suite::WYB_BANK(bank, konto,
                       "Wybierz bank dla kontrahenta \"" + kontr.text("skrot") + "\".") &&
      !suite::accounts_of_row(kontr).empty())
    return std::nullopt;
  return rt::ALLTRIM(konto);
}

}  // namespace

Collected tym_base(BatchState& s) {
  db::WorkArea* tmp = db::find_area(suite::kDelmTmpAlias);
  db::WorkArea* delm = db::find_area("DELMOTA");
  db::WorkArea* kontr = db::find_area("KONTRAHE");
  if (tmp == nullptr || delm == nullptr || kontr == nullptr || tmp->eof()) {
    s.ok_dok = false;
    return Collected::Failed;
  }
  db::SelectionGuard keep_selection;
  db::KeepPlace keep_d(*delm), keep_k(*kontr);
  const auto rekord = static_cast<uint32_t>(tmp->get("rekord").num().to_int64());
  delm->go_to(rekord);
  // Paid or changed on another workstation since the list was built: not this run's.
  if (delm->eof() || !still_candidate(*delm, s.split_pay)) return Collected::PassedOver;

  auto fail = [&s](const ui::Lines& message) {
    ui::KOM3(message, 0, 0, 4);
    s.ok_dok = false;
    return Collected::Failed;
  };
  // A format without a currency field orders złoty only: a document in another currency is
  // told before anything is summed or asked. A format that carries the currency takes each
  // document in its own, and the run keeps a total per currency.
  const std::string waluta = transfer_currency(delm->text("waluta"));
  const std::string format_cur = format_currency(s.form_przel, s.split_pay);
  if (!format_cur.empty() && waluta != format_cur)
    return fail({document_line(*delm), "Format pliku przyjmuje tylko przelewy w " + format_cur +
                                           ", a dokument jest w " + waluta + "."});

  // A split payment pays the VAT the entry owes in a transfer of what it owes in all: VAT
  // above that amount is no order a bank takes (an overpaid entry is refused as planned).
  if (s.split_pay && delm->get("do_zaplaty").num().sign() > 0) {
    const rt::Decimal vat = delm->get("kw_pod_doz").num(), kwota = delm->get("do_zaplaty").num();
    std::vector<std::string> why = split_refusal(vat, kwota, kwota, vat);
    if (!why.empty()) {
      why.insert(why.begin(), document_line(*delm));
      return fail(ui::Lines(why));
    }
  }

  const std::string numerek = delm->text("kontrahent");
  kontr->set_order(data::kKontraheByCode);
  if (!kontr->seek(rt::Value(suite::cur_przeds() + numerek)))
    return fail({document_line(*delm), "Nie znaleziono kontrahenta w bazie."});
  const std::string skrot = rt::TRIM(kontr->text("skrot"));
  const std::optional<std::string> wybrane = payee_account(*kontr, numerek);
  if (!wybrane)
    return fail(
        {"Kontrahent: " + skrot + ". Zrezygnowano z wyboru numeru konta.", document_line(*delm)});
  const std::string konto = *wybrane;
  if (konto.empty()) return fail("Kontrahent: " + skrot + ". Brak zdefiniowanego numeru konta.");
  // A file is never written to an account the bank would refuse or misroute.
  const std::string refusal = data::account_refusal(konto, "kontrahent " + skrot);
  if (!refusal.empty()) return fail({refusal, document_line(*delm)});

  db::SemaphoreGuard semaphore(*delm, rekord, false);
  db::RecordLock lock;
  if (semaphore) lock = db::RecordLock(*delm, rekord);
  if (!semaphore || !lock) {
    if (semaphore) s.semaphores.push_back(std::move(semaphore));
    return fail({document_line(*delm), "Dokument jest ux`ywany na innym stanowisku."});
  }
  delm->go_to(rekord);

  WorkRow row;
  row.rekord = static_cast<long>(rekord);
  row.dokument = delm->text("dokument");
  row.nr_dowodu = delm->text("nr_dowodu");
  row.kwota = delm->get("do_zaplaty").num();
  row.d_plat = delm->get("data_plat").date();
  row.waluta = delm->text("waluta");
  row.d_wal = data_kursu(row.waluta, rt::BIEZ_DATE());
  row.kontrahent = numerek;
  row.nazwa = kontr->text("nazwa");
  row.konto = konto;
  row.miasto = kontr->text("miasto");
  row.kod = kontr->text("kod");
  row.ulica = rt::LEFT(
      collected_street(kontr->text("ulica"), kontr->text("nr_d"), kontr->text("nr_m")), 43);
  row.kontr_skr = kontr->text("skrot");
  row.delm_odn = delm->text("delm_odn");
  row.kw_podatku = delm->get("kw_pod_doz").num();
  row.nip = clean_nip(kontr->text("nip"));
  if (!append_batch_row(row)) return fail("Brak mox`liwos`ci otwarcia bazy tymczasowej");

  s.sumy_walut[waluta] += row.kwota;
  ++s.ile_przel;
  s.suma_przel += row.kwota;
  s.suma_podat += row.kw_podatku;
  s.semaphores.push_back(std::move(semaphore));
  s.locks.push_back(std::move(lock));
  return Collected::Taken;
}

}  // namespace transfers
