// transfers/przel_zus.cpp: the window of transfers to chosen counterparties.
// Reads KONTRAHE, ZAKLAD, KASA, KASA_OBR and the settings dm_przel_f, p_10_cali, p_query;
// writes transfer files and PRZELWEZ rows through pisz_przel.
// Rule: a package file is closed and kept with the transfers already written (they are
// registered), whatever ends the package; it is never deleted.
#include "transfers/przel_zus.h"

#include <optional>

#include "data/tables.h"
#include "platform/db/dblib.h"
#include "platform/db/workarea.h"
#include "platform/rt/files.h"
#include "platform/rt/numfmt.h"
#include "platform/rt/text.h"
#include "platform/rt/vars.h"
#include "platform/suite/cash/dr_przel.h"
#include "platform/suite/counterparties/kontrah.h"
#include "platform/suite/counterparties/whitelist.h"
#include "platform/suite/registry/order_bounds.h"
#include "platform/suite/registry/procedures.h"
#include "platform/suite/start/failures.h"
#include "platform/term/keys.h"
#include "platform/term/terminal.h"
#include "platform/ui/colours.h"
#include "platform/ui/get.h"
#include "platform/ui/messages.h"
#include "platform/ui/statline.h"
#include "platform/ui/window.h"
#include "transfers/pisz_przel.h"
#include "transfers/verification.h"
#include "transfers/writer.h"

namespace transfers {

namespace {

constexpr const char* kTables =
    "DOKUMENT | DELMOTA | WALUTY | PLATNOSC | ODSETKI | KSIEGA | ZAKLAD_S | KONTRAHE | OPIS | "
    "ZAKLAD | KASA | KASA_OBR | PRZELWEZ";

std::string form_template() {
  return rt::var_true("p_10_cali") ? "przel2.txt" : "przel4.txt";
}

// A field that the table lacks (an older layout) reads as empty.
std::string field_text(db::WorkArea& a, const char* f) {
  return a.field_index(f) < 0 ? std::string() : a.text(f);
}

// F2, F3 and F4 open the counterparty lists while the field is edited, and are given back.
class ListKeys {
 public:
  ListKeys() {
    if (!suite::proc::f_k_kont.bound()) return;
    const std::pair<int, const char*> keys[] = {
        {term::K_F2, ""}, {term::K_F3, "1"}, {term::K_F4, "2"}};
    for (auto [k, group] : keys)
      saved_.push_back(
          {k, term::SETKEY(k, [g = std::string(group)] { suite::proc::f_k_kont(g, false); })});
  }
  ~ListKeys() {
    for (auto& [k, a] : saved_) term::SETKEY(k, a);
  }
  ListKeys(const ListKeys&) = delete;
  ListKeys& operator=(const ListKeys&) = delete;

 private:
  std::vector<std::pair<int, term::KeyAction>> saved_;
};

class TableSet {
 public:
  TableSet() : open_(db::_OPEN_SET(kTables, "SSSSSSSSSSSSS")) {}
  ~TableSet() {
    if (open_) db::_CLOSE_SET("DOKUMENT");
  }
  TableSet(const TableSet&) = delete;
  TableSet& operator=(const TableSet&) = delete;
  bool open() const { return open_; }

 private:
  bool open_;
};

class ChosenTransfers {
 public:
  int run() {
    ui::ColourGuard colours(ui::kSetDialog);
    const int rows = term::screen().rows(), cols = term::screen().cols();
    // As large as the program's frame behind it, whose bottom line would show below a
    // smaller one: nothing of this window is written under its frame.
    ui::Window frame(ui::kStyleTitled, 0, 0, rows - 2, cols - 1, "Wystawianie przelewu", 32);
    ui::Window choose(ui::kStyleTitled, 2, 2, 5, cols - 5, "Wybierz kontrahenta", ui::kSetDialog);
    ui::K_NORM();
    // The name is written from column 35, one blank after its label.
    ui::say(4, 4, "Kontrahent:             Nazwa:");
    for (;;) {
      if (!one_counterparty()) break;
    }
    return 0;
  }

 private:
  // One pass of the cycle; false when the window is to be left.
  bool one_counterparty() {
    rt::set_var("_wplata", rt::Value(rt::Decimal(0)));
    std::string skrot = rt::PADR(rt::var_text("_kontrahent"), 10);
    std::string nr = rt::var_text("_nr_kont");
    int key;
    {
      ui::StatLineGuard help("F2/F3/F4-Kontrahenci,Enter-Potwierdzenie,Esc/Ctrl_W-Rezygnacja");
      ListKeys lists;
      ui::READ_PAR(4, 17, ui::ref(skrot), "XXXXXXXXXX", nullptr, true);
      key = term::LASTKEY();
      if (key != term::K_ESC && key != term::K_CTRL_W) {
        suite::KontrahArgs args;
        args.row = 4;
        args.col = 35;
        if (!suite::F1_KONTRAH() || !suite::F_KONTRAH(args, skrot, nr)) return true;
        // The field shows whom the order is for, not the letters the search began from.
        ui::put_text(4, 17, rt::PADR(skrot, 10), ui::set_attr(0, ui::kValue));
      }
    }
    if (key == term::K_ESC || key == term::K_CTRL_W) return !leave();
    rt::set_var("_kontrahent", rt::Value(rt::PADR(skrot, 10)));
    rt::set_var("_nr_kont", rt::Value(nr));
    if (!sa_konta(nr)) return true;

    const int form = rt::var_int("dm_przel_f", 1);
    if (paczka_ == 0 &&
        (form == 1 || (form == 3 && ui::DECYZJA(true, "Dokument przelewu w formie wydruku ?")))) {
      suite::DR_PRZEL(form_template(), true, "PLN", rt::BIEZ_DATE(), true);
      return true;
    }
    if (paczka_ == 0 && ui::DECYZJA(true, "Chcesz umies`cic` wie`cej przelewo`w w jednym pliku?"))
      paczka_ = 1;

    PiszPrzel a;
    a.opis = std::vector<std::string>(4, rt::SPACE(50));
    a.przel_data = rt::BIEZ_DATE();
    a.waluta = "PLN";
    a.czy_kasabank = true;
    a.paczka = paczka_;
    a.plik = plik_;
    a.format = format_;
    a.uchwyt = we_;
    const bool written = pisz_przel(a);
    paczka_ = a.paczka;
    plik_ = a.plik;
    format_ = a.format;
    we_ = a.uchwyt;
    if (written) ++records_;
    if (!rt::ALLTRIM(plik_).empty()) file_name_ = rt::ALLTRIM(plik_);
    const std::string name = file_name_;

    if (paczka_ > 0 && !written) {
      // The transfers written before are registered: their file stays.
      close_file(name);
      return false;
    }
    if (paczka_ == 0) close_file(name);
    if (!written) return true;

    db::WorkArea* k = db::find_area("KONTRAHE");
    const std::string nip = k ? suite::WYCZYSCNIP(field_text(*k, "nip")) : std::string();
    if (verification_.add(nr, nip, a.konto_kontr, rt::TRIM(skrot))) {
      if (ui::DECYZJA(
              true, "Chcesz zweryfkowac` kontrahento`w na bial`ej lis`cie?", 0, 0,
              {"Liczba kontrahento`w, kto`rym wystawiono przelewy",
               "osia`gne`l`a liczbe` 30. Jest to maksymalna liczba",
               "kontrahento`w, kto`rych mox`na zweryfikowac` jednoczes`nie",
               "w jednej paczce, na bial`ej lis`cie podatniko`w MF.",
               "Liczba sprawdzanych paczek jest ograniczona i wynosi", "10 paczk na dobe`."}))
        verify();
      verification_.clear();
    }
    return true;
  }

  // Esc or Ctrl+W at the counterparty: true when the window is left.
  bool leave() {
    if (rt::var_int("p_query", 1) > 1 && ui::DECYZJA(false, "Czy kontynuowac` ?")) return false;
    close_file(file_name_);
    if (!verification_.empty()) {
      const std::string count = std::to_string(verification_.entries().size());
      if (ui::DECYZJA(true, "Przeprowadzic` weryfikacje`?", 0, 0,
                      {"Liczba kontrahento`w, kto`rym wystawiono przelewy wynosi: " + count,
                       "W zwia`zku z faktem, x`e w cia`gu doby mox`na wysl`ac` maksymalnie",
                       "do 10-ciu zapytan` (paczek), zaleca sie` umieszczanie, mox`liwie",
                       "jak najwie`kszej liczby kontrahento`w w jednej paczce.",
                       "Maksymalna liczba kontrahento`w w paczce wynosi 30."}))
        verify();
      verification_.clear();
    }
    return true;
  }

  // Closes the file of the transfers written (the writer has closed it already after a
  // failed write) and names it when it holds any.
  void close_file(const std::string& name) {
    if (we_ >= 0) rt::FCLOSE(we_);
    we_ = kCreateAndKeepOpen;
    if (records_ > 0) ui::KOM3("Plik przelewu " + name + " zostal` utworzony !");
    records_ = 0;
    file_name_.clear();
  }

  void verify() {
    std::vector<suite::WlPair> pairs;
    for (const auto& e : verification_.entries())
      for (const auto& acc : e.accounts) {
        suite::WlPair p;
        p.kontrahent = e.kontrahent;
        p.skrot = e.skrot;
        p.nip = e.nip;
        p.konto = acc;
        pairs.push_back(std::move(p));
      }
    suite::BLWERYFIKACJA(std::move(pairs));
  }

  int paczka_ = 0;
  std::string plik_;
  int format_ = 0;
  int we_ = kCreateAndKeepOpen;
  int records_ = 0;        // transfers in the file now open
  std::string file_name_;  // its name, kept when a dialog left with Esc empties plik
  VerificationList verification_;
};

std::string kwota_txt(const rt::Decimal& d) {
  return rt::ALLTRIM(rt::STR(d, 15, 2));
}

suite::OrderBounds do_kwoty_dokumentu(const rt::Decimal& kwota, const rt::Decimal& vat,
                                      const std::string& numer) {
  suite::OrderBounds g;
  g.odmowa = [kwota, vat, numer](const rt::Decimal& k, const rt::Decimal& v) {
    if (k > kwota)
      return std::vector<std::string>{
          "Kwota przelewu (" + kwota_txt(k) + ")",
          "jest wie`ksza od kwoty dokumentu " + numer + " (" + kwota_txt(kwota) + ") !"};
    if (v > vat)
      return std::vector<std::string>{
          "Kwota VAT przelewu (" + kwota_txt(v) + ")",
          "jest wie`ksza od podatku dokumentu " + numer + " (" + kwota_txt(vat) + ") !"};
    return std::vector<std::string>{};
  };
  return g;
}

}  // namespace

bool sa_konta(const std::string& nr_kont) {
  db::WorkArea* k = db::find_area("KONTRAHE");
  if (k == nullptr) return false;
  db::AreaState saved;
  db::ZAP_OBSZAR(saved, "KONTRAHE", data::kKontraheByCode);
  bool found = k->seek(rt::Value(rt::var_text("p_przds") + nr_kont));
  bool has_account = false;
  std::string skrot;
  if (found) {
    skrot = rt::ALLTRIM(field_text(*k, "skrot"));
    for (const char* f : {"konto", "konto1", "konto2", "konto3", "konto4", "konto5"})
      if (!rt::ALLTRIM(field_text(*k, f)).empty()) has_account = true;
  }
  db::ODTW_OBSZAR(saved);
  if (!found) {
    ui::KOM3("Nie znaleziono kontrahenta w bazie!");
    return false;
  }
  if (!has_account) {
    ui::KOM3("Kontrahent: " + skrot + " nie posiada x`adnego konta bankowego!");
    return false;
  }
  return true;
}

void przel_zus(bool z_kasy) {
  rt::PrivateFrame frame;
  frame.declare("wybor", rt::Value(3));
  frame.declare("_nr_kont", rt::Value(rt::PADL("0", 6)));
  frame.declare("_kontrahent", rt::Value(rt::SPACE(10)));
  frame.declare("_wplata", rt::Value(rt::Decimal(0)));
  if (z_kasy) {
    db::WorkArea* kasa = db::find_area("KASA");
    db::WorkArea* dok = db::find_area("KASA_OBR");
    db::WorkArea* k = db::find_area("KONTRAHE");
    if (kasa == nullptr || dok == nullptr || k == nullptr) return;
    rt::set_var("wybor", rt::Value(field_text(*kasa, "typ") == "k" ? -1 : -2));
    rt::set_var("_nr_kont", rt::Value(field_text(*k, "kontrahent")));
    rt::set_var("_kontrahent", rt::Value(field_text(*k, "skrot")));
    const rt::Decimal kwota = dok->field_index("kwota") >= 0 ? dok->get("kwota").num() : 0;
    rt::set_var("_wplata", rt::Value(kwota));
    const rt::Date data = dok->field_index("data_ksg") >= 0 ? dok->date("data_ksg") : rt::Date();
    // A split payment's document is ordered as one: its VAT part and the invoice it paid.
    const bool split = dok->field_index("split_pay") >= 0 && dok->get("split_pay").is_logical() &&
                       dok->get("split_pay").logical();
    const rt::Decimal vat =
        split && dok->field_index("kwota_vat") >= 0 ? dok->get("kwota_vat").num() : rt::Decimal(0);
    frame.declare("_split_pay", rt::Value(split));
    frame.declare("_kw_podatku", rt::Value(vat));
    // The order is titled by what the document paid, as the payment's own order was: the
    // document paid, or a prepayment's title for the money of a prepayment.
    frame.declare("_dokument", rt::Value(field_text(*dok, "dok_zewn")));
    frame.declare("_nr_dowodu", rt::Value(field_text(*dok, "nr_zewn")));
    // An order made from a document pays at most the money that document moved.
    const suite::OrderBoundsScope granice(
        do_kwoty_dokumentu(kwota, vat, rt::ALLTRIM(field_text(*dok, "nr_dowodu"))));
    suite::DR_PRZEL(form_template(), true, field_text(*kasa, "waluta"), data, false);
    return;
  }
  db::SelectionGuard area;
  std::optional<TableSet> tables;
  {
    const int wait = ui::KOM4("przygotowanie danych ...");
    tables.emplace();
    ui::ZWIN(wait);
  }
  if (!tables->open()) {
    suite::report_set_not_opened();
    return;
  }
  ChosenTransfers().run();
}

}  // namespace transfers
