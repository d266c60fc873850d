// payments/zaplata.cpp: the payment header (zaplata): the transaction variables, the table
// set of payment entry, the header of counterparty, date, form and split payment, and one
// payment per confirmed header until Esc.
// Reads DOKUMENT (whether the branch has document types); takes no lock.
#include <memory>

#include "data/tables.h"
#include "payments/wybor.h"
#include "payments/zapl_delm.h"
#include "platform/db/dblib.h"
#include "platform/rt/text.h"
#include "platform/rt/vars.h"
#include "platform/suite/counterparties/kontrah.h"
#include "platform/suite/registry/procedures.h"
#include "platform/suite/start/failures.h"
#include "platform/suite/tables/area_use.h"
#include "platform/term/keys.h"
#include "platform/term/terminal.h"
#include "platform/ui/colours.h"
#include "platform/ui/get.h"
#include "platform/ui/menu.h"
#include "platform/ui/messages.h"
#include "platform/ui/statline.h"
#include "platform/ui/window.h"

namespace payments {

namespace {

const char* const kTabele =
    "NAGLOWEK | DOKUMENT | DELMOTA | WALUTY | PLATNOSC | ODSETKI | KSIEGA | BAD_OPIS | ZAKLAD_S | "
    "KONTRAHE | OPIS | ZAKLAD | KASA | KASA_OBR | PRZELWEZ ";

// The table set of payment entry, closed when the run ends.
class ZestawTabel {
 public:
  ZestawTabel() : otwarty_(db::_OPEN_SET(kTabele, "SSSSSSSSSSSSSSS")) {}
  ~ZestawTabel() {
    if (otwarty_) db::_CLOSE_SET("NAGLOWEK");
  }
  ZestawTabel(const ZestawTabel&) = delete;
  ZestawTabel& operator=(const ZestawTabel&) = delete;
  bool otwarty() const { return otwarty_; }

 private:
  bool otwarty_;
};

int szerokosc(const char* tabela, const char* pole) {
  db::WorkArea* a = db::find_area(tabela);
  return a == nullptr ? 0 : suite::field_width(*a, pole);
}

std::string txt(const char* n) {
  const rt::Value* v = rt::find_var(n);
  return v != nullptr && v->is_char() ? v->text() : std::string();
}

bool sa_typy_dokumentow() {
  db::WorkArea* d = db::find_area("DOKUMENT");
  if (d != nullptr) d->set_order(data::kDokumentBySymbol);
  return d != nullptr && d->seek(rt::Value(suite::cur_przeds() + suite::cur_zaklad())) && !d->eof();
}

// One row of the header; the field's own keys only while it is edited.
void edytuj_wiersz(int opcja, bool& split_pay) {
  switch (opcja) {
    case 1: {
      ui::GetList lista;
      auto& g = lista.add(4, 17, ui::ref_var("_kontrahent"), "XXXXXXXXXX");
      for (auto [k, grupa] : {std::pair{term::K_F2, ""}, {term::K_F3, "1"}, {term::K_F4, "2"}})
        g.hot_key(k, [grupa = std::string(grupa)] {
          std::string skrot = txt("_kontrahent"), nr = txt("_nr_kont");
          slow_kontr(grupa, skrot, nr);
          rt::set_var("_kontrahent", rt::PADR(skrot, 10));
          rt::set_var("_nr_kont", nr);
          if (ui::GETACTIVE() != nullptr) ui::GETACTIVE()->update_buffer();
        });
      g.valid([](ui::Get&) {
        std::string skrot = txt("_kontrahent"), nr = txt("_nr_kont");
        suite::KontrahArgs a;
        a.row = 4;
        a.col = 35;
        a.tryb = 2;
        const bool ok = suite::F_KONTRAH(a, skrot, nr);
        if (ok) {
          rt::set_var("_kontrahent", rt::PADR(skrot, 10));
          rt::set_var("_nr_kont", nr);
        }
        return ok;
      });
      ui::READMODAL(lista, {true});
      break;
    }
    case 2:
      ui::READ_PAR(5, 19, ui::ref_var("_d_zapl"), "@D",
                   ui::NotEmptyDate("Data zapl`aty nie mox`e byc` pusta !"));
      break;
    case 3: {
      ui::GetList lista;
      lista.add(5, 37, ui::ref_var("_forma_zapl")).hot_key(term::K_F8, [] {
        std::string f = txt("_forma_zapl");
        slow_plat(f);
        rt::set_var("_forma_zapl", rt::PADR(f, static_cast<int>(txt("_forma_zapl").size())));
        if (ui::GETACTIVE() != nullptr) ui::GETACTIVE()->update_buffer();
      });
      ui::READMODAL(lista, {true});
      break;
    }
    default:
      // F2 belongs to the counterparty row: here it does nothing.
      ui::WYBOR_OP(6, 44, split_pay, {}, false);
  }
}

}  // namespace

void zaplata(const std::string& kier) {
  db::SelectionGuard wybrany;
  rt::PrivateFrame ramka;
  ramka.declare("_kier_", kier);
  ramka.declare("_d_zapl", rt::Date());
  ramka.declare("_forma_zapl", "");
  ramka.declare("_dokument", "   ");
  ramka.declare("_nr_dowodu", std::string(50, ' '));
  ramka.declare("_data_dok", rt::Date());
  ramka.declare("_nr_kont", "     0");
  ramka.declare("_kontrahent", std::string(10, ' '));
  ramka.declare("_uwagi", "");
  ramka.declare("_wartosc", rt::Decimal(0));
  ramka.declare("_wplata", rt::Decimal(0));
  ramka.declare("_kwota", rt::Decimal(0));
  ramka.declare("_wal_", "   ");
  ramka.declare("_oper_kier", kier.rfind("Nal", 0) == 0 ? "s" : "z");
  ramka.declare("_kw_podatku", rt::Decimal(0));
  std::unique_ptr<ZestawTabel> tabele;
  {
    const int czekaj = ui::KOM4("przygotowanie danych ...");
    tabele = std::make_unique<ZestawTabel>();
    ui::ZWIN(czekaj);
  }
  if (!tabele->otwarty()) {
    suite::report_set_not_opened();
    return;
  }
  if (!sa_typy_dokumentow()) {
    tabele.reset();
    ui::KOM3({"Baza dokumento`w dla wybranego przeds. i zakl`adu jest pusta.",
              "Nalex`y ja` uzupel`nic` w module WARDENKA (opcja \"Dokumenty\") !"});
    return;
  }
  db::select_area("DELMOTA");
  ui::Window ramka_ekranu(-2, 0, 0, term::DefRows() - 3, term::DefCols() - 1,
                          txt("_oper_kier") == "s" ? "Nalex`nos`ci" : "Zobowia`zania", 32);
  ui::ColourGuard kolory(38);
  rt::set_var("_d_zapl", rt::BIEZ_DATE());
  rt::set_var("_forma_zapl",
              std::string(static_cast<size_t>(szerokosc("PLATNOSC", "forma_zapl")), ' '));
  rt::set_var("_uwagi", std::string(static_cast<size_t>(szerokosc("PLATNOSC", "uwagi")), ' '));
  bool split_pay = false;
  ui::Window naglowek(-2, 2, 3, 7, 75, "Realizacja zapl`aty", 38);
  ui::say(4, 5, "Kontrahent:            Nazwa:");
  ui::say(5, 5, "Data zapl`aty:");
  ui::say(5, 30, "Forma:");
  ui::say(6, 5, "Rozdzielona pl`atnos`c` (split payment)?:");
  ui::StatLineGuard pomoc(
      "F2/F3/F4-Kontrahenci,F8-Formy pl`at.,Enter/Ctrl_W-Potwierdzenie,Esc-Rezygnacja");
  // The header's values stand on the screen from the start, not only once edited.
  ui::put_text(4, 17, txt("_kontrahent"), ui::set_attr(38, 5));
  ui::put_text(5, 19, rt::DTOC(rt::get_var("_d_zapl").date()), ui::set_attr(38, 5));
  ui::put_text(5, 37, txt("_forma_zapl"), ui::set_attr(38, 5));
  ui::put_text(6, 44, rt::_P(split_pay ? "Tak" : "Nie"), ui::set_attr(38, 5));
  int opcja = 1;
  for (;;) {
    rt::set_var("_dokument", "   ");
    edytuj_wiersz(opcja, split_pay);
    // Enter past the last row confirms the header, as the key help says.
    const bool ostatni = opcja == 4;
    if (!ui::INC_OPCJE(opcja, 4, 3) && !(ostatni && term::LASTKEY() == term::K_ENTER)) continue;
    if (term::LASTKEY() == term::K_ESC) {
      if (rt::var_int("p_query", 1) > 1 && czy_kontynuowac()) continue;
      break;
    }
    const rt::Value* d = rt::find_var("_d_zapl");
    if (d == nullptr || !d->is_date() || d->date().empty()) {
      ui::KOM3("Data zapl`aty nie mox`e byc` pusta !", 0, 0, 3);
      continue;
    }
    // Each payment starts empty: what a form left with Esc, a remainder given up or a
    // prepayment left in these would be spread over documents not paid with it, and the
    // previous payment's remark would be stored on this one's rows.
    rt::set_var("_wplata", rt::Decimal(0));
    rt::set_var("_kw_podatku", rt::Decimal(0));
    rt::set_var("_kwota", rt::Decimal(0));
    rt::set_var("_wartosc", rt::Decimal(0));
    rt::set_var("_nr_dowodu", std::string(50, ' '));
    rt::set_var("_data_dok", rt::Date());
    rt::set_var("_wal_", "   ");
    rt::set_var("_uwagi", std::string(static_cast<size_t>(szerokosc("PLATNOSC", "uwagi")), ' '));
    zapl_delm(false, split_pay);
  }
}

}  // namespace payments
