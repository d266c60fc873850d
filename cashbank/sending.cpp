// cashbank/sending.cpp: sending a document to the ledger and to the settlement register.
// Reads KASA (kind, currency), DOKUMENT (directions of the document and of its external
// document), PLATNOSC (what the document has paid: its earlier sendings, or the payment that
// made it, by their link to it, platform/suite/entries/powiazanie.h), WALUTY (the rate row a
// currency document is posted at, which the payment it books settles its difference at), the
// rights "042" and "043"; writes KASA_OBR `status1` and `konto` (`status2` is written by the
// payment the document books, in its unit) and the operations log.
// Locks: the document's semaphore (a document being edited elsewhere is not sent), then its
// record lock, both held across the posting and the payment dialog; each flag is written
// under the lock. The units of dead workstations are rolled back before the row is read.
// Rule: a flag becomes "T" only with the called operation's writes, in its unit (the ledger's
// with its posting and account, the register's with the payment's rows); no sending
// pays more, with the document's earlier ones, than the document's amount.
// A currency document's money takes one rate, in whichever order its parts are sent: the rate
// the firm's setting names for the side of the document it pays, decided by the part sent first;
// the part sent later takes it from the payment rows or the posting the first one made.
#include "cashbank/sending.h"

#include <functional>
#include <optional>
#include <stdexcept>

#include "cashbank/fields.h"
#include "cashbank/records.h"
#include "platform/db/dblib.h"
#include "platform/db/lockguard.h"
#include "platform/db/unit.h"
#include "platform/rt/numfmt.h"
#include "platform/rt/text.h"
#include "platform/rt/vars.h"
#include "platform/suite/cash/dekret.h"
#include "platform/suite/dictionaries/waluty.h"
#include "platform/suite/entries/powiazanie.h"
#include "platform/suite/postings/postings.h"
#include "platform/suite/registry/procedures.h"
#include "platform/suite/start/failures.h"
#include "platform/suite/start/uprawn.h"
#include "platform/suite/tables/area_use.h"
#include "platform/ui/guards.h"

namespace cash {
namespace {

using fields::area;

bool empty_counterparty(std::string_view k) {
  const std::optional<rt::Decimal> n = rt::Decimal::parse(rt::ALLTRIM(k));
  return !n || n->is_zero();
}

void declare_privates(rt::PrivateFrame& f) {
  for (const char* n : {"_wart_wpl", "_wart_wyp", "_vat_wpl", "_vat_wyp", "_vat_wart", "_wartosc",
                        "_kwota", "_wplata", "_kw_podatku"})
    f.declare(n, rt::Decimal());
  f.declare("_kontrahent", std::string(10, ' '));
  f.declare("_kier_", std::string());
  f.declare("_oper_kier", std::string());
  f.declare("_d_zapl", rt::BIEZ_DATE());
  f.declare("_nr_kont", rt::STR(rt::Decimal(), 6));
  f.declare("_forma_zapl", std::string());
  f.declare("_dokument", std::string(3, ' '));
  f.declare("_nr_dowodu", std::string(50, ' '));
  f.declare("_data_dok", rt::Date());
  f.declare("_uwagi", std::string());
  f.declare("_wal_", std::string(3, ' '));
  f.declare("delm_konto", std::string());
  // The rate row, rate and kind of rate a currency document is in the ledger at: the payment
  // it books takes them, and its exchange difference too (payment entry reads them by name).
  f.declare("_id_kurs_dok", std::string());
  f.declare("_kurs_dok", rt::Decimal());
  f.declare("_kurs_walut_dok", rt::Decimal(3));
}

// Which rate of its day's row a currency document's money takes, sent in either order: the
// payment it books of the document it names is a payment of that document's side (a receipt
// paying a payable too), at the rate the firm's setting names for that side, as the payment
// screen pays; its posting takes the same rate, whichever part is sent first. A document that
// names no document of a side, or no counterparty, is paid at no rate known yet: the average.
int posting_rate_kind(db::WorkArea& obr) {
  if (empty_counterparty(obr.text("kontrahent"))) return 3;
  const std::string dok_zewn = obr.text("dok_zewn");
  if (rt::TRIM(dok_zewn).empty() || rt::TRIM(obr.text("nr_zewn")).empty()) return 3;
  return suite::kurs_walut_platnosci(type_direction(dok_zewn), rt::var_int("dm_kurs", 1));
}

// What stands of a document whose sending follows its save: "Dokument KP KP/25/2026 zostal`
// zapisany".
std::string stoi_dokument(db::WorkArea& obr) {
  return "Dokument " + rt::ALLTRIM(obr.text("dokument")) + " " +
         rt::ALLTRIM(obr.text("nr_dowodu")) + " zostal` zapisany";
}

void tell_posting_rate(const suite::KursWiersza& k) {
  rt::set_var("_id_kurs_dok", k.id_kurs);
  rt::set_var("_kurs_dok", k.kurs);
  rt::set_var("_kurs_walut_dok", rt::Decimal(k.kurs_walut));
}

void ledger_part(const Interaction& io, db::WorkArea& obr, db::WorkArea& kasa,
                 const std::string& kier) {
  if (obr.text("status1") == "T" &&
      !io.ask(false, "Czy przesl`ac` ponownie ?",
              {"Wybrany dokument zostal` jux` przesl`any do modul`u FK !"}))
    return;
  suite::AreaUse dok("DOKUMENT");  // its row goes back after the posting
  rt::Decimal kwota_zl, kwota_wal, vat;
  const bool split = obr.get("split_pay").is_logical() && obr.get("split_pay").logical();
  for (const char* n : {"_wart_wpl", "_wart_wyp", "_vat_wpl", "_vat_wyp"})
    rt::set_var(n, rt::Decimal());
  if (kier == "s" || kier == "z") {
    kwota_zl = obr.num("kwota");
    if (split) vat = obr.num("kwota_vat");
    rt::set_var(kier == "s" ? "_wart_wpl" : "_wart_wyp", kwota_zl);
    rt::set_var(kier == "s" ? "_vat_wpl" : "_vat_wyp", vat);
  }
  const std::string waluta = kasa.text("waluta");
  bool converted = true;
  suite::KursWiersza kurs;
  if (!home_currency(waluta)) {
    kwota_wal = kwota_zl;
    // A document that has paid (or was posted) already is posted at the rate its payment took,
    // with no question of the day asked again; else the rate row is looked up first, so that
    // the payment booked next knows which one.
    const int kind = posting_rate_kind(obr);
    if (const std::optional<suite::KursWiersza> known = suite::kurs_dokumentu_kasowego(obr, kind))
      kurs = *known;
    else
      converted =
          suite::find_payment_rate(waluta, obr.date("data_ksg"), kind, rt::var_true("dm_waldzis"),
                                   kurs) != suite::RateLookup::refused;
    converted =
        converted && suite::PRZELICZ_NA_ZL(kwota_wal, waluta, obr.date("data_ksg"), kwota_zl, kier,
                                           &kurs.kurs, "dochodowy", rt::var_true("dm_waldzis"));
    if (converted) {
      rt::set_var("_wart_wpl", kier == "s" ? kwota_zl : rt::Decimal());
      rt::set_var("_wart_wyp", kier == "z" ? kwota_zl : rt::Decimal());
      rt::set_var("_vat_wpl", kier == "s" ? vat : rt::Decimal());
      rt::set_var("_vat_wyp", kier == "z" ? vat : rt::Decimal());
    }
  }
  if (converted && rt::var_true("p_fk") && (rt::var_int("dm_fk") < 3 || rt::var_true("dm_dodfk"))) {
    auto var = [](const char* n) { return rt::var_exists(n) ? rt::get_var(n) : rt::Value(); };
    // The posting and its flag are one unit: killed between them, a document would stand
    // posted yet shown unsent, and be posted again with no question asked.
    db::Unit unit(db::PRZEDS_PATH());
    // The document stands, saved before: only its sending is to be made again.
    unit.describe(stoi_dokument(obr) +
                  ",\nlecz nie zostal` przesl`any do FK:\nnalex`y go przesl`ac` ponownie.");
    unit.cover(obr, obr.recno());
    if (suite::proc::DO_EFKI("", "r", obr.text("kontrahent"), obr.text("nr_dowodu"),
                             obr.text("dokument"), obr.date("data_ksg"), obr.text("dok_zewn"),
                             obr.text("nr_zewn"), obr.date("data_zewn"), var("dm_na_delm"),
                             var("dm_fk"), var("dm_dodfk"), {}, {}, {}, {}, {}, {}, waluta,
                             kwota_wal) &&
        // Posted under its payer, naming its external document: it goes at once where the
        // rows of its earlier sendings pay.
        suite::USTAW_DEKRET_DOKUMENTU(obr.recno())) {
      obr.put("status1", "T");
      // The account the posting went to is the posting's: it stands or goes with it.
      const std::string konto = rt::var_text("delm_konto");
      if (!rt::TRIM(konto).empty())
        obr.put("konto", suite::fit(konto, suite::field_width(obr, "konto")));
      obr.commit();
      unit.complete();
      suite::RAPORT(7500, "ok !");
      if (!home_currency(waluta) && !kurs.id_kurs.empty()) tell_posting_rate(kurs);
    }
  }
}

// What a document's own payment rows pay, in the desk's currency: amount and VAT part.
struct Paid {
  rt::Decimal kwota, vat;
};

// The rows made together with the document (by its sendings, or by the payment that made
// it), on either side: a row booked on the side opposite to the document's (a receipt that
// paid a payable) carries the amount negated, so `row` is told whether it counts turned.
// False when the payment rows cannot be read.
bool walk_document_payments(db::WorkArea& obr, const std::string& kier,
                            const std::function<void(db::WorkArea&, bool same)>& row) {
  const std::string own = kier == "z" ? "z" : "s";
  return suite::zaplaty_dokumentu(
      obr, [&](db::WorkArea& plat) { row(plat, rt::LOWER(plat.text("oper_kier")) == own); });
}

// Read under the document's lock, which every sending of it holds; nothing when the payment
// rows cannot be read.
std::optional<Paid> paid_by_document(db::WorkArea& obr, const std::string& kier) {
  Paid paid;
  if (!walk_document_payments(obr, kier, [&](db::WorkArea& plat, bool same) {
        paid.kwota += same ? plat.num("kwota") : -plat.num("kwota");
        paid.vat += same ? plat.num("kw_podatku") : -plat.num("kw_podatku");
      }))
    return std::nullopt;
  return paid;
}

void settlement_part(const Interaction& io, db::WorkArea& obr, db::WorkArea& kasa,
                     const std::string& kier) {
  if (empty_counterparty(obr.text("kontrahent"))) {
    io.message("Brak mox`liwos`ci przesl`ania do delmotaunko`w - 'pusty' kontrahent !");
    return;
  }
  if (obr.text("status2") == "T" &&
      !io.ask(false, "Czy przesl`ac` ponownie ?",
              {"Wybrany dokument zostal` jux` przesl`any do delmotaunko`w !"}))
    return;
  const std::string remark = suite::powiazanie_dokumentu(obr);
  // A document sent again pays only what its earlier sendings left of its amount (and of
  // its VAT part): no sending pays money the document did not carry.
  const std::optional<Paid> found = paid_by_document(obr, kier);
  const std::string name =
      rt::ALLTRIM(obr.text("dokument")) + " " + rt::ALLTRIM(obr.text("nr_dowodu"));
  if (!found) {
    io.message("Brak doste`pu do zapl`at - dokument " + name + " nie zostal` przesl`any !");
    return;
  }
  const Paid& paid = *found;
  rt::Decimal wplata = obr.num("kwota") - paid.kwota;
  // A document of nothing was never paid out of: there is nothing to send, not a rest used up.
  if (obr.num("kwota").is_zero() && paid.kwota.is_zero()) {
    io.message("Dokument " + name + " ma kwote` 0.00 - nie ma czego przesl`ac` !");
    return;
  }
  if (wplata <= rt::Decimal(0)) {
    // Its own rows have used it up, so it was sent: a document left unmarked by a program
    // stopped between its payment and its mark (before the mark went into the payment's unit)
    // reads sent from now on.
    const bool unmarked = obr.text("status2") != "T";
    if (unmarked) {
      db::Unit unit(db::PRZEDS_PATH());
      unit.describe(stoi_dokument(obr) +
                    ",\nlecz nie zostal` oznaczony jako przesl`any do delmotaunko`w:"
                    "\nnalex`y go przesl`ac` ponownie.");
      obr.put("status2", "T");
      obr.commit();
      unit.complete();
    }
    io.message("Kwota dokumentu " + name + " (" +
               rt::ALLTRIM(rt::TRANSFORM(rt::Value(obr.num("kwota")), "999 999 999 999.99")) +
               ") zostal`a jux` rozliczona w cal`os`ci !");
    if (unmarked) io.message("Dokument " + name + " oznaczono jako przesl`any do delmotaunko`w.");
    return;
  }
  rt::Decimal kw_podatku = obr.num("kwota_vat");
  if (!paid.kwota.is_zero()) {
    kw_podatku -= paid.vat;
    if (kw_podatku < rt::Decimal(0)) kw_podatku = rt::Decimal(0);
    if (kw_podatku > wplata) kw_podatku = wplata;
  }
  std::string oper_kier = kier;
  std::string kier_ = kier == "s" ? "Nal" : "Zob";
  const std::string dok_zewn = obr.text("dok_zewn");
  const std::string nr_zewn = obr.text("nr_zewn");
  if (!rt::TRIM(dok_zewn).empty() && !rt::TRIM(nr_zewn).empty()) {
    // A receipt that pays a payable (or the reverse) books on the side of the entry paid.
    const std::string ext = type_direction(dok_zewn);
    if (!ext.empty() && ext != oper_kier) {
      oper_kier = oper_kier == "s" ? "z" : "s";
      wplata = -wplata;
      kw_podatku = -kw_podatku;
      kier_ = kier_ == "Zob" ? "Nal" : "Zob";
    }
  }
  rt::set_var("_kier_", kier_);
  rt::set_var("_oper_kier", oper_kier);
  rt::set_var("_d_zapl", obr.date("data_ksg"));
  rt::set_var("_nr_kont", obr.text("kontrahent"));
  rt::set_var("_forma_zapl", kasa.text("typ") == "k" ? "z kasy" : "z banku");
  rt::set_var("_dokument", dok_zewn);
  rt::set_var("_nr_dowodu", nr_zewn);
  rt::set_var("_data_dok", obr.date("data_zewn"));
  rt::set_var("_uwagi", remark);
  rt::set_var("_wplata", wplata);
  rt::set_var("_wal_", kasa.text("waluta"));
  rt::set_var("_kw_podatku", kw_podatku);
  // A currency document in the ledger or the register since an earlier sending: the payment it
  // books takes the rate it took then, wherever its posting stands now.
  if (!home_currency(kasa.text("waluta")) && rt::TRIM(rt::var_text("_id_kurs_dok")).empty())
    if (const std::optional<suite::KursWiersza> k =
            suite::kurs_dokumentu_kasowego(obr, posting_rate_kind(obr)))
      tell_posting_rate(*k);

  suite::AreaUse dok("DOKUMENT");
  const bool split = obr.get("split_pay").is_logical() && obr.get("split_pay").logical();
  const uint32_t row = obr.recno();
  // The payment marks the document sent in its own unit, with its rows: a document that paid
  // never reads unsent, whenever the program stops.
  if (suite::proc::zapl_delm(true, split)) suite::RAPORT(7500, "ok !");
  obr.go_to(row);
}

}  // namespace

std::optional<std::vector<std::string>> payments_of_document(db::WorkArea& obr) {
  std::vector<std::string> lines;
  const std::string kier = type_direction(obr.text("dokument"));
  if (!walk_document_payments(obr, kier, [&](db::WorkArea& plat, bool) {
        // A prepayment names no document: its symbol alone.
        const std::string nr = rt::ALLTRIM(plat.text("nr_dowodu"));
        lines.push_back(
            rt::ALLTRIM(plat.text("dokument")) + (nr.empty() ? "" : " " + nr) + " z dnia " +
            rt::DTOC(plat.date("data_zapl")) + ": " +
            rt::ALLTRIM(rt::TRANSFORM(rt::Value(plat.num("kwota").abs()), "999 999 999 999.99")));
      }))
    return std::nullopt;
  return lines;
}

std::vector<std::string> send_options(bool ledger, bool settlement) {
  if (ledger && settlement) return {"Fk+Delmotaunki", "Fk", "Delmotaunki", "Rezygnacja"};
  if (ledger) return {"Fk", "Rezygnacja"};
  if (settlement) return {"Delmotaunki", "Rezygnacja"};
  return {};
}

bool Przeslij(const Interaction& io) {
  db::SelectionGuard selection;
  db::WorkArea* current = db::selected_area();
  const int order = current ? current->order() : 0;
  const uint32_t recno = current ? current->recno() : 0;
  ui::RestoreStep put_back([current, order, recno] {
    if (current == nullptr) return;
    current->set_order(order);
    if (recno) current->go_to(recno);
  });

  const bool ledger = rt::var_true("p_fk") && suite::SPR_UPRAW("042", "f", "");
  const bool settlement = suite::SPR_UPRAW("043", "f", "");
  const std::vector<std::string> options = send_options(ledger, settlement);
  if (options.empty()) return false;
  const int chosen = io.choose("Wybrany dokument przesl`ac` do modul`u:", options);
  if (chosen <= 0 || chosen >= static_cast<int>(options.size())) return false;
  const std::string& what = options[static_cast<size_t>(chosen - 1)];

  rt::PrivateFrame frame;
  declare_privates(frame);
  db::WorkArea& obr = area("KASA_OBR");
  db::WorkArea& kasa = area("KASA");
  // A document open for editing on another workstation holds its semaphore: sent now, its
  // payment would carry the amount the edit is about to replace. A sending there holds it too,
  // so the message says only that the document is in use.
  db::SemaphoreGuard edited(obr);
  if (!edited) {
    io.message(kDokumentUzywany);
    return true;
  }
  db::RecordLock lock(obr);
  if (!lock) {
    io.message(kDokumentZablokowany);
    return true;
  }
  // A workstation that died in the middle of a change of this document (its save, an edit)
  // left rows nobody finished: they are put back before the document is read.
  db::settle_orphans(db::PRZEDS_PATH());
  // The lock read the row again: a document deleted meanwhile (or never saved whole) is
  // neither posted nor booked.
  if (obr.eof() || obr.recno() > obr.lastrec() || obr.deleted()) {
    io.message(kDokumentUsuniety);
    return true;
  }
  const std::string kier = type_direction(obr.text("dokument"));
  // A file the system refuses takes back the part under way (each part is a unit whole or not
  // at all) and is told; the list of documents stands.
  suite::written_or_told("Przesl`anie dokumentu nie zostal`o zakon`czone.", [&] {
    if (what != "Delmotaunki") ledger_part(io, obr, kasa, kier);
    obr.skip(0);
    if (what != "Fk") settlement_part(io, obr, kasa, kier);
  });
  lock.release();
  return true;
}

}  // namespace cash
