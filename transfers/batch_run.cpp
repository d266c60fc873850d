// transfers/batch_run.cpp: the end action of a batch run (rob_przel) and the booking of one
// transfer (dopisz_przel).
// Reads the work table, ZAKLAD, the settings dm_ewid_p, dm_przel_o, dm_kasa, dm_przel_m,
// pro_tyt; writes the transfer file, PLATNOSC, DELMOTA.do_zaplaty and kw_pod_doz, PRZELWEZ,
// the acknowledgement file, DELM_TMP.
// Locks: the entries stay held by the run (semaphore and record lock) until its end; before
// the file is written and again as each booking locks them, they are read as collected;
// each booking then holds PRZELWEZ's key lock from taking the reference until
// the register row is appended.
// Rule: a record is in the file before its documents are booked, and a transfer is booked
// whole or not at all; one not booked (a desk refusing its cash document too) is cut back out
// of the file, and its documents stay in the candidate list.
#include "transfers/batch_run.h"

#include <algorithm>
#include <exception>
#include <map>
#include <optional>

#include "data/tables.h"
#include "data/transfer_formats.h"
#include "platform/db/dblib.h"
#include "platform/db/keep_place.h"
#include "platform/db/lockguard.h"
#include "platform/db/unit.h"
#include "platform/db/workarea.h"
#include "platform/rt/files.h"
#include "platform/rt/numfmt.h"
#include "platform/rt/text.h"
#include "platform/rt/vars.h"
#include "platform/suite/cash/kasa_dok.h"
#include "platform/suite/entries/delm_tmp.h"
#include "platform/suite/entries/delmota.h"
#include "platform/suite/entries/powiazanie.h"
#include "platform/suite/start/failures.h"
#include "platform/suite/tables/area_use.h"
#include "platform/suite/tables/new_rows.h"
#include "platform/ui/guards.h"
#include "platform/ui/messages.h"
#include "platform/ui/progress.h"
#include "platform/ui/window.h"
#include "transfers/ack_print.h"
#include "transfers/announced_ops.h"
#include "transfers/candidates.h"
#include "transfers/worktable.h"

namespace transfers {

namespace {

// Marks of a run's transfers before they get references: unique within the run, never
// blank, never read outside the work table.
std::string run_mark(int n) {
  return rt::PADL(std::to_string(n), 6);
}

// The six lines of a transfer of 0 or below.
std::vector<std::string> not_positive(const PlannedTransfer& t) {
  const std::string title = t.dane[6].is_char() ? t.dane[6].text() : std::string();
  const size_t colon = title.find(':');
  return {"Kwota przelewu jest mniejsza od zera !",
          "Przelew dla:",
          rt::ALLTRIM(t.nazwa),
          "Za dokumenty: ",
          colon == std::string::npos ? title : title.substr(colon),
          "nie zostanie zrealizowany"};
}

rt::Array record_of(db::WorkArea& a, const std::vector<std::pair<const char*, rt::Value>>& f) {
  rt::Array rec(a.fields().size());
  for (const auto& [name, v] : f) {
    const int i = a.field_index(name);
    if (i < 0) continue;
    rec[static_cast<size_t>(i)] =
        v.is_char() ? rt::Value(suite::fit(v.text(), a.fields()[static_cast<size_t>(i)].width)) : v;
  }
  return rec;
}

long long ref_number(const std::string& ref) {
  const std::string t = rt::ALLTRIM(ref);
  if (t.empty() || t.find_first_not_of("0123456789") != std::string::npos) return 0;
  return std::stoll(t);
}

// The lines telling that the entry of a collected row was deleted, or owes another amount
// than when it was collected; empty when it is as collected. Read under its record lock.
std::vector<std::string> zmieniony_wpis(db::WorkArea& delm, const WorkRow& r) {
  const std::string dok = rt::ALLTRIM(r.dokument) + " " + rt::ALLTRIM(r.nr_dowodu);
  delm.go_to(static_cast<uint32_t>(r.rekord));
  if (delm.eof() || delm.deleted())
    return {"Dokument " + dok, "zostal` jux` usunie`ty na innym stanowisku."};
  const rt::Decimal teraz = delm.get("do_zaplaty").num();
  if (teraz == r.kwota) return {};
  return {"Dokument " + dok, "zostal` w mie`dzyczasie zmieniony na innym stanowisku.",
          "Do zapl`aty pozostal`o: " +
              rt::ALLTRIM(rt::TRANSFORM(rt::Value(teraz), "999 999 999 999.99"))};
}

// The transfer's documents as the user knows them: "FZ 55/2026, FZ 56/2026".
std::string named_documents(const std::vector<WorkRow>& rows, const PlannedTransfer& t) {
  std::string out;
  for (size_t j : t.rows)
    out += (out.empty() ? "" : ", ") + rt::ALLTRIM(rows[j].dokument) + " " +
           rt::ALLTRIM(rows[j].nr_dowodu);
  return out;
}

}  // namespace

std::vector<std::string> zmienione_wpisy(const std::vector<WorkRow>& rows) {
  db::WorkArea* delm = db::find_area("DELMOTA");
  if (delm == nullptr) return {};
  db::KeepPlace keep(*delm);
  for (const WorkRow& r : rows) {
    db::RecordLock lock(*delm, static_cast<uint32_t>(r.rekord));
    if (!lock) continue;  // held: the booking tells it
    if (auto m = zmieniony_wpis(*delm, r); !m.empty()) return m;
  }
  return {};
}

std::vector<PlannedTransfer> plan_transfers(std::vector<WorkRow>& rows, BatchRun& run,
                                            const WriterSettings& ws, int dm_przel_m) {
  std::vector<PlannedTransfer> plan;
  int ilosc = 0, marks = 0;
  std::optional<rt::Value> count;  // element 50 of combined mode, kept from the first
  for (size_t i = 0; i < rows.size(); ++i) {
    if (!rows[i].znacznik.empty()) continue;
    PlannedTransfer t;
    const std::string mark = run_mark(++marks);
    if (count) t.dane[50] = *count;
    daj_dane(t.dane, ilosc, rows, i, mark, run);
    if (!count && run.combine) count = t.dane[50];
    for (size_t j = i; j < rows.size(); ++j)
      if (rows[j].znacznik == mark) t.rows.push_back(j);
    const WorkRow& first = rows[i];
    t.kontrahent = first.kontrahent;
    t.waluta = first.waluta;
    t.nazwa = first.nazwa;
    t.amount = t.dane[3].num();
    for (size_t j : t.rows) {
      t.vat += rows[j].kw_podatku;
      t.documents += (t.documents.empty() ? "" : ", ") + document_text(rows[j]);
    }
    t.title = run.pro_tyt ? rt::_P(t.rows.size() == 1 ? "Zapl`ata za dokument: "
                                                      : "Zapl`ata za dokumenty: ") +
                                t.documents
                          : t.documents;
    duzemale(t.dane, dm_przel_m);
    if (!(t.amount > rt::Decimal())) {
      t.refusal = not_positive(t);
    } else {
      const Rendered r = render_transfer(t.dane, run.format, run.split_pay, false, ws);
      if (!r.ok)
        t.refusal = {r.message, "Przelew dla: " + rt::ALLTRIM(t.nazwa),
                     "Za dokumenty: " + t.documents, "nie zostanie zrealizowany"};
    }
    plan.push_back(std::move(t));
  }
  // The control record of a header must agree with the records that follow it.
  int written = 0;
  rt::Decimal total;
  for (const auto& t : plan) {
    if (!t.written()) continue;
    ++written;
    total += t.amount;
  }
  for (auto& t : plan) {
    t.dane[50] = rt::Value(written);
    t.dane[51] = rt::Value(total);
  }
  return plan;
}

suite::InkasujArgs dokument_przelewu(const std::vector<WorkRow>& rows, const PlannedTransfer& t,
                                     const BatchRun& run, const RunChoices& c) {
  suite::InkasujArgs k;
  k.rodzaj = c.cash == 1 ? "k" : "b";
  k.dm_kasa = 1;
  k.waluta = t.waluta;
  k.kier = "z";
  k.data = run.data_przel;
  k.kontrahent = t.kontrahent;
  k.kwota = t.amount;
  k.tytul = t.title;
  // A split transfer's document carries its mark and VAT part, as a split payment's does.
  k.split_pay = run.split_pay;
  k.kw_podatku = run.split_pay ? t.vat : rt::Decimal();
  // As a payment's document names the document it pays, so does a transfer's of one.
  if (t.rows.size() == 1) {
    const WorkRow& r = rows[t.rows.front()];
    k.dokument = r.dokument;
    k.nr_dowodu = r.nr_dowodu;
    if (db::WorkArea* delm = db::find_area("DELMOTA")) {
      db::KeepPlace keep_delm(*delm);
      delm->go_to(static_cast<uint32_t>(r.rekord));
      if (!delm->eof()) k.data_zewn = delm->get("data_dok").date();
    }
  }
  return k;
}

Booking dopisz_przel(std::vector<WorkRow>& rows, PlannedTransfer& t, const BatchRun& run,
                     const RunChoices& c, std::string& last_ref, const suite::PlanInkasa* kasa) {
  Booking b;
  // The desk, the type and the rate of the cash document are asked before the booking holds
  // anything: none is asked with the desk's or the type's row held.
  std::optional<suite::PlanInkasa> zapytany;
  if ((c.cash == 1 || c.cash == 2) && kasa == nullptr) {
    zapytany = suite::plan_inkasa(dokument_przelewu(rows, t, run, c));
    kasa = &*zapytany;
  }
  db::WorkArea* delm = db::find_area("DELMOTA");
  db::WorkArea* plat = db::find_area("PLATNOSC");
  db::WorkArea* przel = db::find_area("PRZELWEZ");
  if (delm == nullptr || plat == nullptr || (c.registered && przel == nullptr)) {
    b.message = {"Brak mox`liwos`ci dolox`enia rekordu do bazy platnosc"};
    return b;
  }
  db::SelectionGuard keep_selection;
  db::KeepPlace keep_delm(*delm);

  // Every entry confirmed held before anything of the transfer is written.
  std::vector<db::RecordLock> held;
  for (size_t j : t.rows) {
    db::RecordLock l(*delm, static_cast<uint32_t>(rows[j].rekord));
    if (!l) {
      b.message = {
          "Brak mox`liwos`ci dolox`enia rekordu do bazy delmota",
          "Dokument: " + rt::ALLTRIM(rows[j].dokument) + " " + rt::ALLTRIM(rows[j].nr_dowodu)};
      return b;
    }
    held.push_back(std::move(l));
    if (auto m = zmieniony_wpis(*delm, rows[j]); !m.empty()) {
      b.message = m;
      return b;
    }
  }
  // The payment rows, the lowered entries and the register row are one unit.
  db::Unit unit(db::PRZEDS_PATH());
  for (size_t j : t.rows) unit.cover(*delm, static_cast<uint32_t>(rows[j].rekord));

  std::optional<db::KeyLock> register_lock;
  std::string ref;
  if (c.registered) {
    register_lock.emplace(*przel);
    if (!register_lock->held()) {
      b.message = {"Brak mox`liwos`ci dolox`enia rekordu do bazy przelwez"};
      return b;
    }
    // Under the lock the next free reference stays free until the row is appended; one
    // above the run's last keeps it apart from transfers of this run not registered.
    const std::string free = suite::SZUKAJ_ODN("PRZELWEZ", data::kPrzelwezByLink, "ODNOSNIK");
    const std::string n = std::to_string(std::max(ref_number(free), ref_number(last_ref) + 1));
    if (free.empty() || n.size() > 6) {
      b.message = {"Brak mox`liwos`ci dolox`enia rekordu do bazy przelwez"};
      return b;
    }
    ref = rt::PADL(n, 6);
    for (size_t j : t.rows) {
      rows[j].znacznik = ref;
      write_batch_mark(j, ref);
    }
    last_ref = ref;
  }

  // Payment rows appended for one transfer are deleted again unless it is booked whole.
  suite::NewRows payments(*plat);
  std::vector<uint32_t> payment_rows;
  for (size_t j : t.rows) {
    const WorkRow& r = rows[j];
    const rt::Array rec =
        record_of(*plat, {{"przeds", rt::Value(suite::cur_przeds())},
                          {"zaklad", rt::Value(suite::cur_zaklad())},
                          {"kontrahent", rt::Value(r.kontrahent)},
                          {"data_zapl", rt::Value(run.data_przel)},
                          {"kwota", rt::Value(r.kwota)},
                          {"waluta", rt::Value(r.waluta)},
                          {"dokument", rt::Value(r.dokument)},
                          {"nr_dowodu", rt::Value(r.nr_dowodu)},
                          {"oper_kier", rt::Value("z")},
                          {"odnosnik", rt::Value(ref)},
                          {"delm_odn", rt::Value(r.delm_odn)},
                          {"split_pay", rt::Value(run.split_pay)},
                          {"kw_podatku", rt::Value(run.split_pay ? r.kw_podatku : rt::Decimal())}});
    if (!payments.append(rec)) {
      b.message = {"Brak mox`liwos`ci dolox`enia rekordu do bazy platnosc"};
      return b;
    }
    payment_rows.push_back(plat->recno());
  }
  for (size_t j : t.rows) {
    delm->go_to(static_cast<uint32_t>(rows[j].rekord));
    // The document is paid whole, its VAT part too (by a split payment or within the
    // whole amount): none of it is left to pay.
    delm->put("do_zaplaty", rt::Value(rt::Decimal()));
    delm->put("kw_pod_doz", rt::Value(rt::Decimal()));
    delm->commit();
  }
  payments.keep();

  uint32_t registered_row = 0;
  ui::RestoreStep unlock_registered([&] {
    if (registered_row != 0) przel->unlock_record(registered_row);
  });
  if (c.registered) {
    const rt::Value* op = rt::find_var("qeloperator");
    const rt::Array rec = record_of(
        *przel, {{"przeds", rt::Value(suite::cur_przeds())},
                 {"zaklad", rt::Value(suite::cur_zaklad())},
                 {"co", rt::Value("1")},
                 {"oper_kier", rt::Value("z")},
                 {"kontrahent", rt::Value(t.kontrahent)},
                 {"data", rt::Value(run.data_przel)},
                 {"wartosc", rt::Value(t.amount)},
                 {"waluta", rt::Value(t.waluta)},
                 {"tytulem", rt::Value(t.title)},
                 {"operator", rt::Value(op && op->is_char() ? op->text() : std::string())},
                 {"odnosnik", rt::Value(ref)},
                 {"split_pay", rt::Value(run.split_pay)},
                 {"kw_podatku", rt::Value(run.split_pay ? t.vat : rt::Decimal())}});
    if (!przel->append_record(rec)) {
      b.message = {"Brak mox`liwos`ci dolox`enia rekordu do bazy przelwez"};
      return b;
    }
    registered_row = przel->recno();
  }
  register_lock.reset();

  if (kasa != nullptr) {
    suite::InkasujArgs k = dokument_przelewu(rows, t, run, c);
    const std::string unbooked = "Przelew dla " + rt::ALLTRIM(t.nazwa) + " za " +
                                 named_documents(rows, t) + " nie zostal` zaksie`gowany.";
    k.skutek_odmowy = unbooked;
    // The refused document refuses the booking: taken back before it is told, and logged as
    // the refusal it is.
    k.przed_odmowa = [&unit](const std::vector<std::string>& linie) {
      unit.refuse(linie.empty() ? std::string() : linie.front());
    };
    // A booking never stands without the cash document it asked for, whether other
    // workstations kept the desk's documents or the desk refused it: the unit takes the
    // booking back. Neither is a fault of writing.
    uint32_t document = 0;
    const suite::Inkaso inkaso = suite::inkasuj(k, *kasa, &document);
    if (inkaso == suite::Inkaso::zablokowany) {
      b.message = {"Dokumenty kasy sa` zablokowane przez innego ux`ytkownika w sieci !",
                   "Dokument kasowy nie zostal` utworzony.", unbooked};
      unit.refuse(b.message.front());
      b.write_fault = false;
      return b;
    }
    if (inkaso == suite::Inkaso::odmowa) {
      b.write_fault = false;  // the desk's refusal was shown, naming the transfer
      return b;
    }
    // The payment rows name the document, so that sending it finds them paid.
    if (document != 0 && !suite::zwiaz_z_dokumentem(*plat, payment_rows, document)) {
      b.message = {"Brak mox`liwos`ci dolox`enia rekordu do bazy platnosc", unbooked};
      return b;
    }
  }
  // Only a transfer booked whole leaves the candidate list and has its acknowledgement.
  if (registered_row != 0 && c.ack_handle > 0) {
    if (db::WorkArea* kontr = db::find_area("KONTRAHE")) {
      db::KeepPlace keep_k(*kontr);
      kontr->set_order(data::kKontraheByCode);
      przel->go_to(registered_row);
      if (kontr->seek(rt::Value(suite::cur_przeds() + t.kontrahent))) rob_potw(c.ack_handle);
    }
  }
  unit.complete();
  for (size_t j : t.rows) usun_z_tmp(static_cast<uint32_t>(rows[j].rekord));
  b.ok = true;
  return b;
}

namespace {

BatchRun run_of(const BatchState& s) {
  BatchRun run;
  run.data_przel = s.data_przel;
  run.combine = !s.split_pay && rt::var_int("r_p_lacz", 1) == 1;
  run.konto_przel = s.konto_przel;
  run.ile_przel = s.ile_przel;
  run.suma_przel = s.suma_przel;
  run.dm_przel_d = rt::ALLTRIM(rt::var_text("dm_przel_d"));
  run.pro_tyt = rt::var_true("pro_tyt");
  run.format = s.form_przel;
  run.split_pay = s.split_pay;
  if (db::WorkArea* z = db::find_area("ZAKLAD")) {
    db::KeepPlace keep(*z);
    z->set_order(data::kZakladByCode);
    if (z->seek(rt::Value(suite::cur_przeds() + suite::cur_zaklad()))) {
      run.own.nazwa = z->text("nazwa");
      run.own.miasto = z->text("miasto");
      run.own.kod = z->text("kod");
      run.own.ulica = z->text("ulica");
      run.own.nr_d = z->text("nr_d");
      run.own.nr_m = z->text("nr_m");
    }
  }
  return run;
}

std::string amount_text(const rt::Decimal& d) {
  return rt::ALLTRIM(rt::STR(d, 20, 2));
}

using Totals = std::map<std::string, rt::Decimal>;

bool in_zloty(const Totals& sumy) {
  for (const auto& [waluta, suma] : sumy)
    if (waluta != "PLN") return false;
  return true;
}
bool in_zloty(const BatchState& s) {
  return in_zloty(s.sumy_walut);
}

// A total, or the total in each currency, named, when any is not the złoty.
std::string total_text(const Totals& sumy) {
  if (in_zloty(sumy)) {
    rt::Decimal all;
    for (const auto& [waluta, suma] : sumy) all += suma;
    return amount_text(all);
  }
  std::string out;
  for (const auto& [waluta, suma] : sumy)
    out += (out.empty() ? "" : ", ") + amount_text(suma) + " " + waluta;
  return out;
}
std::string total_text(const BatchState& s) {
  return total_text(s.sumy_walut);
}

// What the file will order: the transfers the plan writes, per currency, and their VAT.
struct PlannedTotals {
  Totals sumy;
  rt::Decimal podatek;
};
PlannedTotals planned_totals(const std::vector<PlannedTransfer>& plan) {
  PlannedTotals p;
  for (const auto& t : plan) {
    if (!t.written()) continue;
    p.sumy[transfer_currency(t.waluta)] += t.amount;
    p.podatek += t.vat;
  }
  return p;
}

// The run's end on every way out: the entries given back, the candidate list packed.
class RunClose {
 public:
  explicit RunClose(BatchState& s) : s_(s) {}
  ~RunClose() {
    try {
      s_.release_entries();
      if (db::WorkArea* t = db::find_area(suite::kDelmTmpAlias)) {
        db::select_area(t->number());
        t->pack();
      }
    } catch (...) {
    }
  }
  RunClose(const RunClose&) = delete;
  RunClose& operator=(const RunClose&) = delete;

 private:
  BatchState& s_;
};

// The questions of a run before its loop; nullopt when the user declines the file. The
// fee named is what the file will order: a transfer the plan refuses is not in it.
std::optional<RunChoices> ask_choices(const BatchState& s, const PlannedTotals& w_pliku,
                                      AckFile& ack) {
  std::vector<std::string> details = {"Wielkos`c` opl`aty za wybrane dokumenty wynosi:",
                                      total_text(w_pliku.sumy)};
  if (s.split_pay) {
    details.push_back("Wielkos`c` opl`aty za podatek wynosi:");
    details.push_back(amount_text(w_pliku.podatek));
  }
  if (!ui::DECYZJA(true, "Czy wygenerowac` plik przelewu ?", 0, 0, ui::Lines(details)))
    return std::nullopt;
  RunChoices c;
  const int ewid = rt::var_int("dm_ewid_p", 1);
  c.registered = ewid == 3 || (ewid == 2 && ui::DECYZJA(true, "Czy zaewidencjonowac` przelewy ?"));
  if (c.registered) {
    const int potw = rt::var_int("dm_przel_o", 2);
    if (potw == 1 || (potw == 3 && ui::DECYZJA(true, "Czy drukowac potwierdzenia przelewo`w ?"))) {
      if (!ack.create())
        ui::KOM3({"Brak mox`liwos`ci utworzenia pliku potwierdzen` przelewo`w.",
                  "Przelewy zostana` wygenerowane bez potwierdzen`."});
      c.ack_handle = ack.handle();
    }
  }
  if (rt::var_int("dm_kasa", 2) == 1) {
    if (s.split_pay) {
      // A split payment leaves a bank's VAT account only: no cash desk is offered.
      const int where = ui::_ALERT("Kwoty przesyl`ac` do: ", {"Banku", "Nie przesyl`ac`"}, 1);
      c.cash = where == 1 ? 2 : 0;
    } else {
      // The money leaves by transfer: the bank is offered first.
      const int where =
          ui::_ALERT("Kwoty przesyl`ac` do: ", {"Kasy", "Banku", "Nie przesyl`ac`"}, 2);
      c.cash = where == 1 || where == 2 ? where : 0;
    }
  }
  return c;
}

}  // namespace

bool rob_przel(BatchState& s, TransferFileOps* ops) {
  TransferFileOps own_ops;
  if (ops == nullptr) ops = &own_ops;
  const WriterSettings ws = WriterSettings::from_settings();
  RunClose end(s);
  // Esc between the marked rows leaves documents uncollected, as a refused one does.
  if (!s.ok_dok || rt::var_true("___przerwanie")) {
    ui::KOM3({"Plik przelewu nie zostal` utworzony:",
              "nie wszystkie zaznaczone dokumenty zostal`y pobrane."});
    return false;
  }
  if (!(s.suma_przel > rt::Decimal()) && !(s.split_pay && s.suma_podat > rt::Decimal())) {
    // The true value, and why it gives no transfer: below zero the documents are overpaid.
    std::vector<std::string> lines = {"Wygenerowanie pliku przelewu jest niemox`liwe.",
                                      "Wartos`c` zapl`at za wszystkie dokumenty wynosi " +
                                          total_text(s) + (in_zloty(s) ? " zl`." : ".")};
    if (s.suma_przel < rt::Decimal())
      lines.push_back("Dokumenty sa` nadpl`acone, a przelew musi miec` kwote` wie`ksza` od zera.");
    ui::KOM3(ui::Lines(lines));
    return true;
  }
  // The head office number stands in every Elixir record: one message, not one a transfer.
  const std::string centrala = rt::ALLTRIM(rt::var_text("dm_przel_d"));
  if (data::transfer_format(s.form_przel, s.split_pay).family == data::TransferFamily::Elixir &&
      (centrala.size() != 8 || centrala.find_first_not_of("0123456789") != std::string::npos)) {
    ui::KOM3(
        {"Numer centrali banku musi miec` osiem cyfr.", "Plik przelewu nie zostal` utworzony."});
    return false;
  }
  std::vector<WorkRow> rows = read_batch_rows();
  BatchRun run = run_of(s);
  std::vector<PlannedTransfer> plan = plan_transfers(rows, run, ws, rt::var_int("dm_przel_m", 1));
  AckFile ack;
  const std::optional<RunChoices> choices = ask_choices(s, planned_totals(plan), ack);
  if (!choices) return true;

  // The file is written from the amounts collected: an entry changed since is told before
  // the first record, while nothing is in the file yet.
  if (auto m = zmienione_wpisy(rows); !m.empty()) {
    m.push_back("Plik przelewu nie zostal` utworzony.");
    ui::KOM3(ui::Lines(m));
    return false;
  }
  for (size_t j = 0; j < rows.size(); ++j) write_batch_mark(j, rows[j].znacznik);

  bool result = true, stopped = false;
  int written = 0;
  int handle = kCreateAndKeepOpen;
  std::string last_ref, file_path;
  AnnouncedOps announced(*ops, file_path);
  {
    ui::WaitBox wait("generowanie pliku");
    const int bar = ui::INITPROGRES();
    ui::RestoreStep close_bar([bar] { ui::ZWIN(bar); });
    size_t done = 0;
    for (size_t i = 0; i < plan.size(); ++i) {
      PlannedTransfer& t = plan[i];
      ui::GOPROGRES(static_cast<long long>(done), static_cast<long long>(rows.size()));
      done += t.rows.size();
      if (ui::PRZERWANIE("")) {
        stopped = true;
        break;
      }
      if (!t.written()) {
        ui::KOM3(ui::Lines(t.refusal));
        continue;
      }
      // Its cash document's questions are answered before the record and its booking are
      // written, so that no question waits while the desk's rows are held.
      std::optional<suite::PlanInkasa> kasa;
      if (choices->cash == 1 || choices->cash == 2)
        kasa = suite::plan_inkasa(dokument_przelewu(rows, t, run, *choices));
      // The file stays open to the end of the run, so that a record whose booking fails can
      // be cut back out of it.
      const int64_t record_start = handle >= 0 ? ops->end(handle) : 0;
      // The record and its booking are one unit: a process killed before the booking is whole
      // leaves the next one to take both back.
      db::Unit unit(db::PRZEDS_PATH());
      announced.set(
          &unit, "Przelew dla " + rt::ALLTRIM(t.nazwa) + " za " + named_documents(rows, t) + ": " +
                     rt::ALLTRIM(rt::TRANSFORM(rt::Value(t.amount), "999 999 999 999.99")) + " " +
                     transfer_currency(t.waluta));
      ui::RestoreStep unannounced([&announced] { announced.set(nullptr, {}); });
      const WriteOutcome w =
          write_transfer(t.dane, rt::var_text("dm_przel_k"), s.file_przel, s.form_przel, handle,
                         false, s.split_pay, ws, announced);
      if (!w.ok) {
        // A record not whole in the file is never booked: the writer cut it back.
        std::vector<std::string> lines;
        for (const std::string& m : {w.message1, w.message2})
          if (!m.empty()) lines.push_back(m);
        lines.push_back("Wysta`pil` bl`a`d podczas zapisu na dysk.");
        if (const auto why = announced.refusal_text()) lines.push_back(*why);
        lines.push_back("Generowanie pliku zostal`o przerwane.");
        // Told once the unit has taken back what it wrote, so that it says what stands.
        ui::KOM3_after_unit(ui::Lines(lines));
        result = false;
        break;
      }
      Booking b;
      try {
        b = dopisz_przel(rows, t, run, *choices, last_ref, kasa ? &*kasa : nullptr);
      } catch (const std::exception& e) {
        // A table that could not be written (a full disk) fails the booking as a refused
        // write does: the unit takes the tables back, and its record leaves the file below.
        suite::log_failure(e);
        b = Booking{};
        b.message = {ui::failure_text(e)};
      }
      if (!b.ok) {
        // A transfer not booked is not ordered either: its record is cut back out.
        const bool cut = handle >= 0 && record_start >= 0 && ops->truncate(handle, record_start);
        if (cut && record_start == 0) {
          ops->close(handle);
          handle = -1;
          rt::FERASE(
              rt::join_path(rt::ALLTRIM(rt::var_text("dm_przel_k")), rt::ALLTRIM(s.file_przel)));
        }
        std::vector<std::string> lines = b.message;
        if (b.write_fault) lines.push_back("Wysta`pil` bl`a`d podczas zapisu danych");
        lines.push_back(cut ? "Przelew nie zostal` zapisany w pliku ani zaksie`gowany:"
                            : "Przelew jest w pliku, lecz nie zostal` zaksie`gowany:");
        lines.push_back(rt::ALLTRIM(t.nazwa) + ": " + t.documents);
        lines.push_back("Generowanie pliku zostal`o przerwane.");
        ui::KOM3_after_unit(ui::Lines(lines));
        result = false;
        break;
      }
      unit.complete();
      ++written;
    }
    if (handle >= 0 && !ops->close(handle) && result) {
      ui::KOM3({"Wysta`pil`y problemy podczas zapisu pliku na dysk.",
                "Plik przelewu mox`e byc` niekompletny."});
      result = false;
    }
  }
  // Acknowledgements are of transfers written: a run that wrote none offers none.
  if (choices->ack_handle > 0 && written > 0) {
    const std::string path = ack.path();
    ack.close();
    wyk_potw(path);
  }
  if (stopped) {
    ui::KOM3({"Generowanie pliku zostal`o przerwane.",
              "Przelewy zapisane w pliku zostal`y zaksie`gowane."});
    return false;
  }
  if (result && written == 0) {
    ui::KOM3({"Plik przelewu nie zostal` utworzony:", "x`aden przelew nie zostal` zapisany."});
    return false;
  }
  if (result) ui::KOM3("Generowanie pliku zostal`o zakon`czone.");
  return result;
}

}  // namespace transfers
