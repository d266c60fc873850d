// transfers/pisz_przel.cpp: a single transfer for a payment or a chosen counterparty.
// Reads the settings dm_przel_*, dm_kasa, pro_tyt, p_graf, the caller's _wplata and
// _kw_podatku, and the current rows of the payer's and payee's tables; writes the transfer
// file, a PRZELWEZ row (ADD_PRZEL) and, when asked, a cash or bank document.
// Rules: nothing is written or registered for a transfer whose accounts are not valid NRBs;
// the record, its register row and its document are one change, whole or not at all (a
// refused registration cuts the record back out of the file), with every question asked
// before it and the acknowledgement printed after it.
#include "transfers/pisz_przel.h"

#include <exception>
#include <optional>

#include "data/accounts.h"
#include "data/tables.h"
#include "platform/db/dblib.h"
#include "platform/db/unit.h"
#include "platform/db/workarea.h"
#include "platform/print/print.h"
#include "platform/rt/files.h"
#include "platform/rt/numfmt.h"
#include "platform/rt/text.h"
#include "platform/rt/vars.h"
#include "platform/suite/cash/kasa_dok.h"
#include "platform/suite/counterparties/banks.h"
#include "platform/suite/registry/procedures.h"
#include "platform/suite/start/failures.h"
#include "platform/suite/transfers/przelwez.h"
#include "platform/ui/choosers.h"
#include "platform/ui/messages.h"
#include "transfers/acknowledgement.h"
#include "transfers/announced_ops.h"
#include "transfers/dialogs.h"
#include "transfers/writer.h"

namespace transfers {

namespace {

// A party is read from KONTRAHE, ZAKLAD, PRZEDS or PODATNIK: a field its table lacks (the
// taxpayer's imie1 and nazwisko elsewhere) reads as empty.
std::string text_of(db::WorkArea& a, const char* field) {
  return a.field_index(field) < 0 ? std::string() : a.text(field);
}

PartyRow party_of(db::WorkArea& a) {
  PartyRow r;
  for (auto [field, to] : {std::pair{"nazwa", &r.nazwa},
                           {"imie1", &r.imie1},
                           {"nazwisko", &r.nazwisko},
                           {"ulica", &r.ulica},
                           {"nr_d", &r.nr_d},
                           {"nr_m", &r.nr_m},
                           {"miasto", &r.miasto},
                           {"kod", &r.kod},
                           {"poczta", &r.poczta},
                           {"skrot", &r.skrot},
                           {"nip", &r.nip}})
    *to = rt::TRIM(text_of(a, field));
  return r;
}

// The account chosen for the entity whose row is current in `a`; nullopt when the user left
// the choice of its accounts (an entity without one gives an empty account).
std::optional<std::string> choose_account(db::WorkArea& a, const char* prompt) {
  db::SelectionGuard keep;
  db::select_area(a.number());
  std::string bank, konto;
  if (!suite::WYB_BANK(bank, konto, prompt) && !suite::accounts_of_row(a).empty())
    return std::nullopt;
  return rt::ALLTRIM(konto);
}

// The payer's row: the branch sought, or the enterprise's or taxpayer's current row.
db::WorkArea* payer_area(Payer kto) {
  if (kto == Payer::Enterprise) return db::find_area("PRZEDS");
  if (kto == Payer::Taxpayer) return db::find_area("PODATNIK");
  db::WorkArea* z = db::find_area("ZAKLAD");
  if (z == nullptr) return nullptr;
  z->set_order(data::kZakladByCode);
  if (!z->seek(rt::Value(rt::var_text("p_przds") + rt::var_text("p_zkld")))) return nullptr;
  return z;
}

void print_acknowledgement() {
  db::WorkArea* p = db::find_area("PRZELWEZ");
  db::WorkArea* k = db::find_area("KONTRAHE");
  if (p == nullptr || k == nullptr || p->eof()) return;
  AcknowledgementData a;
  a.data = p->get("data").date();
  a.wartosc = p->get("wartosc").num();
  a.tytulem = text_of(*p, "tytulem");
  const PartyRow r = party_of(*k);
  a.nazwa = r.nazwa;
  a.kod = r.kod;
  a.miasto = r.miasto;
  a.ulica = r.ulica;
  a.nr_d = r.nr_d;
  a.nr_m = r.nr_m;
  print::guarded([&] {
    print::DEV();
    print::WYB_URZ();
    print::DEV_OPEN();
    const auto lines =
        rob_potw(a, rt::var_true("p_graf"), rt::var_text("dev_u_on"), rt::var_text("dev_u_off"));
    print::DEV_LINIA(rt::Value(rt::Array(lines.begin(), lines.end())));
    print::DEV_CLOSE();
  });
}

// What a dialog confirmed goes back to the call's arguments.
template <class Form>
void take_back(PiszPrzel& a, const Form& f, rt::Decimal& wplata) {
  a.plik = f.plik;
  a.opis = f.opis;
  wplata = f.kwota;
  a.paczka = f.paczka;
  a.format = f.format;
}

// The order's record cut back out of its file after a refusal; a file that held it alone is
// removed. True when the file no longer holds it.
bool cut_back(TransferFileOps& ops, int& handle, int64_t start, const std::string& path) {
  if (handle < 0 || start < 0 || !ops.truncate(handle, start)) return false;
  if (start == 0) {
    ops.close(handle);
    handle = -1;
    rt::FERASE(path);
  }
  return true;
}

// The record in the transfer file, its register row and, when planned, its cash or bank
// document, as one unit: a process killed on the way leaves the next one to take back the
// rows and the record, and a refusal takes them back at once. Messages are shown once the
// unit has ended. A file the caller keeps no handle of is closed here.
bool write_order(const TransferData& d, PiszPrzel& a, const suite::PrzelArgs& reg,
                 const std::string& label, const suite::InkasujArgs* kasa_args,
                 const suite::PlanInkasa* kasa) {
  TransferFileOps file_ops;
  const std::string dir = rt::var_text("dm_przel_k");
  std::string path = rt::join_path(rt::ALLTRIM(dir), rt::ALLTRIM(a.plik));
  AnnouncedOps announced(file_ops, path);
  // A transfer on its own keeps its file open until it is registered, so that a refused
  // registration can cut the record back out.
  const bool own_file = a.uchwyt < 0 && a.uchwyt != kCreateAndKeepOpen;
  int handle = own_file ? kCreateAndKeepOpen : a.uchwyt;
  const int64_t start = handle >= 0 ? file_ops.end(handle) : 0;
  auto finish = [&](bool ok) {
    if (own_file && handle >= 0) file_ops.close(handle);
    a.uchwyt = own_file ? -1 : handle;
    return ok;
  };
  db::Unit unit(db::PRZEDS_PATH());
  announced.set(&unit, label);
  const WriteOutcome w = write_transfer(d, dir, a.plik, a.format, handle, false, a.split_pay,
                                        WriterSettings::from_settings(), announced);
  if (!w.ok) {
    std::vector<std::string> lines;
    for (const std::string& m : {w.message1, w.message2})
      if (!m.empty()) lines.push_back(m);
    if (const auto why = announced.refusal_text()) lines.push_back(*why);
    if (!lines.empty()) ui::KOM3_after_unit(ui::Lines(lines));
    return finish(false);
  }
  announced.set(nullptr, {});
  // ADD_PRZEL tells its own refusal; a failure to write is told here.
  std::vector<std::string> refusal;
  std::string why;
  try {
    if (!suite::ADD_PRZEL(reg)) why = "Brak mox`liwos`ci dolox`enia rekordu do bazy przelwez";
  } catch (const std::exception& e) {
    // A register that cannot be written (a full disk) refuses the order as a refused row does.
    suite::log_failure(e);
    why = ui::failure_text(e);
    refusal.push_back(why);
  }
  if (!why.empty()) {
    const bool cut = cut_back(file_ops, handle, start, path);
    unit.refuse(why);
    refusal.push_back(cut ? "Przelew nie zostal` zapisany w pliku ani w rejestrze przelewo`w."
                          : "Przelew jest w pliku " + path + ", lecz nie zostal` zarejestrowany !");
    ui::KOM3_after_unit(ui::Lines(refusal));
    return finish(false);
  }
  if (own_file) {
    const int was = handle;
    handle = -1;
    if (!file_ops.close(was)) {
      unit.refuse("Wysta`pil`y problemy podczas zapisu pliku na dysk.");
      ui::KOM3_after_unit({"Wysta`pil`y problemy podczas zapisu pliku na dysk.",
                           "Plik przelewu mox`e byc` niekompletny.",
                           "Przelew nie zostal` zarejestrowany."});
      return finish(false);
    }
  }
  if (kasa_args != nullptr && kasa != nullptr) {
    // A document the desk refuses leaves the order standing (its refusal says so).
    if (suite::inkasuj(*kasa_args, *kasa) == suite::Inkaso::zablokowany)
      ui::KOM3_after_unit({"Dokumenty kasy sa` zablokowane przez innego ux`ytkownika w sieci !",
                           "Dokument kasowy nie zostal` utworzony.", kasa_args->skutek_odmowy});
  }
  unit.complete();
  return finish(true);
}

}  // namespace

bool pisz_przel(PiszPrzel& a) {
  if (a.paczka < 2) {
    a.plik = rt::SPACE(77);
    a.format = 0;
  }
  a.konto_kontr.clear();
  std::optional<rt::PrivateFrame> own_vat;
  if (const rt::Value* v = rt::find_var("_kw_podatku"); v == nullptr || !v->is_number()) {
    own_vat.emplace();
    own_vat->declare("_kw_podatku", rt::Value(rt::Decimal(0)));
  }
  const std::string dir = rt::ALLTRIM(rt::var_text("dm_przel_k"));
  if (!ui::JEST_KATALOG(dir)) {
    ui::KOM3({"Katalog pliko`w przelewo`w nie istnieje:", dir.empty() ? "(nie ustawiony)" : dir});
    return false;
  }
  const std::string nr_dok =
      prepare_title_texts(a.opis, a.dokument, a.nr_dowodu, rt::var_true("pro_tyt"));

  // The dialog.
  rt::Decimal wplata = rt::var_number("_wplata");
  rt::Decimal vat;
  if (a.split_pay) {
    SplitTransferForm f{a.plik,   a.opis,   wplata,       rt::var_number("_kw_podatku"),
                        a.paczka, a.format, a.spl_pay_zb, {},
                        {}};
    if (db::WorkArea* d = db::find_area("DELMOTA"); d && !d->eof()) {
      f.do_zaplaty = d->get("do_zaplaty").num();
      f.kw_pod_doz = d->get("kw_pod_doz").num();
    }
    daj_n_pl_s(f);
    take_back(a, f, wplata);
    vat = f.kw_podatku;
  } else {
    SingleTransferForm f{a.plik, a.opis, wplata, a.paczka, a.format};
    daj_n_plik(f);
    take_back(a, f, wplata);
  }
  if (a.format == 0) return false;
  rt::set_var("_wplata", rt::Value(wplata));
  rt::set_var("_kw_podatku", rt::Value(vat));

  // The transfer data.
  db::WorkArea* payer = payer_area(a.kto);
  if (payer == nullptr || payer->eof()) {
    ui::KOM3("Nie moge` znalez`c` zakl`adu !", 0, 0, 3);
    return false;
  }
  db::WorkArea* payee = db::find_area(a.komu == Payee::TaxOffice ? "SKARBOWY" : "KONTRAHE");
  db::WorkArea* kontrahe = db::find_area("KONTRAHE");
  if (payee == nullptr || payee->eof() || kontrahe == nullptr || kontrahe->eof()) {
    ui::KOM3("Brak danych odbiorcy przelewu.");
    return false;
  }
  static const char* const kPayerPrompt[] = {"Wybierz bank dla zakl`adu",
                                             "Wybierz bank dla przedsie`biorstwa",
                                             "Wybierz bank dla podatnika"};
  SingleTransfer t;
  t.przel_data = a.przel_data;
  t.wplata = wplata;
  t.waluta = a.waluta;
  t.lines = a.opis;
  t.kw_podatku = vat;
  t.nr_dok = nr_dok;
  t.dm_przel_d = rt::ALLTRIM(rt::var_text("dm_przel_d"));
  t.kto = a.kto;
  t.komu = a.komu;
  t.payer = party_of(*payer);
  t.payee = party_of(*payee);
  const std::string payee_name =
      a.komu == Payee::TaxOffice ? std::string("urza`d skarbowy") : "kontrahent " + t.payee.skrot;
  const std::optional<std::string> own =
      choose_account(*payer, kPayerPrompt[static_cast<int>(a.kto)]);
  const std::optional<std::string> theirs =
      own ? choose_account(*payee, a.komu == Payee::TaxOffice
                                       ? "Wybierz bank dla urze`du skarbowego"
                                       : "Wybierz bank dla kontrahenta")
          : std::nullopt;
  if (!own || !theirs) {
    ui::KOM3({"Zrezygnowano z wyboru rachunku: " + (own ? payee_name : "konto zleceniodawcy"),
              "Przelew nie zostal` zapisany."});
    return false;
  }
  t.own_account = *own;
  t.payee_account = *theirs;
  for (const std::string& why : {data::account_refusal(t.own_account, "konto zleceniodawcy"),
                                 data::account_refusal(t.payee_account, payee_name)}) {
    if (why.empty()) continue;
    ui::KOM3({why, "Przelew nie zostal` zapisany."});
    return false;
  }
  TransferData d;
  fill_single(d, t);
  a.konto_kontr = d[21].text();
  duzemale(d, rt::var_int("dm_przel_m", 1));

  suite::PrzelArgs reg;
  reg.co = "1";
  reg.oper_kier = "z";
  reg.kontrahent = text_of(*kontrahe, "kontrahent");
  reg.data = a.przel_data;
  reg.wartosc = wplata;
  reg.waluta = a.waluta;
  reg.tytulem = d[6].text();
  reg.split_pay = a.split_pay;
  reg.kw_podatku = vat;

  // Every question is answered before the order is written: its register row and its cash
  // document are written as one change, and no other workstation waits on them while the
  // user answers. The acknowledgement itself is printed once the change is whole.
  const int ack = rt::var_int("dm_przel_o", 2);
  const bool acknowledge =
      ack == 1 || (ack == 3 && ui::DECYZJA(true, "Czy drukowac` potwierdzenie przelewu ?"));
  std::optional<suite::InkasujArgs> kasa_args;
  std::optional<suite::PlanInkasa> kasa;
  if (a.czy_kasabank && rt::var_int("dm_kasa", 2) == 1) {
    // The money leaves by transfer: the bank is offered first.
    const int where = ui::_ALERT("Kwoty przesyl`ac` do: ", {"Kasy", "Banku", "Nie przesyl`ac`"}, 2);
    if (where == 1 || where == 2) {
      suite::InkasujArgs& k = kasa_args.emplace();
      k.rodzaj = where == 1 ? "k" : "b";
      k.dm_kasa = 1;
      k.waluta = a.waluta;
      k.kier = "z";
      k.data = a.przel_data;
      k.kontrahent = reg.kontrahent;
      k.kwota = wplata;
      k.tytul = rt::var_true("pro_tyt") ? rt::_P("Zapl`ata za dokument: ") : "";
      for (size_t i = 0; i < a.opis.size() && i < 4; ++i) k.tytul += rt::ALLTRIM(a.opis[i]);
      // The order is in the file and the register already: a document the desk refuses
      // leaves it standing, and the user is told so.
      k.skutek_odmowy = "Przelew zostal` zapisany w pliku i w rejestrze przelewo`w.";
      kasa = suite::plan_inkasa(k);
    }
  }

  std::string label = "Przelew dla " + (t.payee.nazwa.empty() ? t.payee.skrot : t.payee.nazwa);
  const std::string paid = !rt::ALLTRIM(a.dokument).empty() && !rt::ALLTRIM(a.nr_dowodu).empty()
                               ? rt::ALLTRIM(a.dokument) + " " + rt::ALLTRIM(a.nr_dowodu)
                               : nr_dok;
  if (!paid.empty()) label += " za " + paid;
  label += ": " + rt::ALLTRIM(rt::TRANSFORM(rt::Value(wplata), "999 999 999 999.99")) + " " +
           transfer_currency(a.waluta);
  if (!write_order(d, a, reg, label, kasa_args ? &*kasa_args : nullptr, kasa ? &*kasa : nullptr))
    return false;
  if (acknowledge) print_acknowledgement();
  return true;
}

}  // namespace transfers
