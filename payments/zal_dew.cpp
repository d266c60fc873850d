// payments/zal_dew.cpp: the currency-difference annex printed: for the entry just settled,
// or from the menu through the dialog that chooses a counterparty's currency document.
// Reads DOKUMENT, DELMOTA, WALUTY, PLATNOSC, KONTRAHE; writes nothing.
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "data/tables.h"
#include "payments/annex.h"
#include "payments/wybor.h"
#include "platform/db/dblib.h"
#include "platform/print/print.h"
#include "platform/rt/text.h"
#include "platform/rt/vars.h"
#include "platform/suite/counterparties/kontrah.h"
#include "platform/suite/entries/delmota.h"
#include "platform/suite/registry/procedures.h"
#include "platform/suite/start/failures.h"
#include "platform/suite/tables/area_use.h"
#include "platform/term/keys.h"
#include "platform/term/terminal.h"
#include "platform/ui/colours.h"
#include "platform/ui/get.h"
#include "platform/ui/messages.h"
#include "platform/ui/statline.h"
#include "platform/ui/window.h"

namespace payments {

namespace {

const char* const kTabele = "DOKUMENT | DELMOTA | WALUTY | PLATNOSC | KONTRAHE";

std::string txt(const char* n) {
  const rt::Value* v = rt::find_var(n);
  return v != nullptr && v->is_char() ? v->text() : std::string();
}

void drukuj(const std::optional<DaneZalacznika>& dane) {
  print::PrintJobVars zmienne;
  print::guarded([&] {
    print::WYB_URZ();
    print::DEV_OPEN();
    rt::set_var("dev_stopka", print::TXT_REKLAMA());
    // A paid document without payment rows of its direction: the tables disagree. The
    // annex still prints, with an empty payment table.
    if (dane && dane->do_zaplaty.is_zero() && dane->platnosci.empty())
      ui::KOM3("Wystapil` bl`a`d. Nalex`y uporza`dkowac` bazy !");
    for (const auto& l : linie_zalacznika(dane)) print::DEV_LINIA(l);
  });
  print::DEV_CLOSE();
}

// F2, F3 and F4 open the counterparty lists (all, group "1", group "2") for the counterparty
// field while the dialog reads, and are given back after.
class KlawiszeKontrahenta {
 public:
  KlawiszeKontrahenta() {
    if (!suite::proc::f_k_kont.bound()) return;
    const std::pair<int, const char*> klawisze[] = {
        {term::K_F2, ""}, {term::K_F3, "1"}, {term::K_F4, "2"}};
    for (auto [k, grupa] : klawisze)
      poprzednie_.push_back(
          {k, term::SETKEY(k, [g = std::string(grupa)] { suite::proc::f_k_kont(g, false); })});
  }
  ~KlawiszeKontrahenta() {
    for (auto& [k, a] : poprzednie_) term::SETKEY(k, a);
  }
  KlawiszeKontrahenta(const KlawiszeKontrahenta&) = delete;
  KlawiszeKontrahenta& operator=(const KlawiszeKontrahenta&) = delete;

 private:
  std::vector<std::pair<int, term::KeyAction>> poprzednie_;
};

// A currency document: its type's currency flag is "1".
bool dokument_dewizowy() {
  db::WorkArea* d = db::find_area("DELMOTA");
  db::WorkArea* dok = db::find_area("DOKUMENT");
  if (d == nullptr || dok == nullptr || d->eof()) return false;
  const uint32_t rec = dok->recno();
  const int order = dok->order();
  dok->set_order(data::kDokumentBySymbol);
  bool ok =
      dok->seek(rt::Value(suite::cur_przeds() + suite::cur_zaklad() + d->get("dokument").text())) &&
      !dok->eof() && dok->get("dewizy").text() == "1";
  dok->set_order(order);
  dok->go_to(rec);
  return ok;
}

// The dialog of counterparty and document; true with the chosen entry current. Its window is
// the caller's: it stays on the screen while the annex prints.
bool gotuj(std::optional<ui::Window>& okno) {
  ui::ColourGuard kolory(38);
  okno.reset();
  okno.emplace(-2, 5, 3, 12, 75, "Emisja zal`a`cznika dewizowego", 38);
  ui::say(7, 5, "Kontrahent:            Nazwa:");
  ui::say(9, 5, "Dokument:     Numer dokumentu:                   Data:            ");
  ui::say(11, 5, "Waluta:    ");
  rt::set_var("_dokument", "   ");
  rt::set_var("_nr_dowodu", std::string(50, ' '));
  rt::set_var("_data_dok", rt::Date());
  rt::set_var("_wal_", "   ");
  const term::Attr wyrozniony = ui::set_attr(38, 6);
  for (;;) {
    ui::GetList lista;
    lista.add(7, 17, ui::ref_var("_kontrahent"), "XXXXXXXXXX", "_kontrahent").valid([](ui::Get&) {
      std::string skrot = txt("_kontrahent"), nr = txt("_nr_kont");
      suite::KontrahArgs a;
      a.row = 7;
      a.col = 35;
      const bool ok = suite::F_KONTRAH(a, skrot, nr);
      if (ok) {
        rt::set_var("_kontrahent", rt::PADR(skrot, 10));
        rt::set_var("_nr_kont", nr);
      }
      return ok;
    });
    lista.add(9, 15, ui::ref_var("_dokument"), "XXX").valid([](ui::Get&) {
      DokumKontrArgs a;
      a.czy_valid = true;
      a.nr_kont = txt("_nr_kont");
      a.czy_0_do_zaplaty = true;
      // The settlement part is printed only for a paid document: the list must reach it.
      a.zaplacone = true;
      a.y = 9;
      a.x2 = 60;
      a.x3 = 15;
      a.x4 = 36;
      a.dod_war = dokument_dewizowy;
      std::string dok = txt("_dokument"), nr = txt("_nr_dowodu");
      const bool ok = Dokum_kontr(a, dok, nr, nullptr, nullptr);
      rt::set_var("_dokument", rt::PADR(dok, 3));
      rt::set_var("_nr_dowodu", rt::PADR(nr, 50));
      return ok && pisz(11, 13, 0);
    });
    // The chosen document as it stands: blank after a printout, kept after PgUp.
    ui::put_text(9, 36, suite::DAJ_NR_15(txt("_nr_dowodu"), 15, true), wyrozniony);
    const rt::Value* data_dok = rt::find_var("_data_dok");
    ui::put_text(9, 60,
                 rt::PADR(data_dok && data_dok->is_date() ? rt::DTOC(data_dok->date()) : "", 10),
                 wyrozniony);
    ui::put_text(11, 13, rt::PADR(txt("_wal_"), 3), wyrozniony);
    {
      KlawiszeKontrahenta klawisze;
      ui::StatLineGuard pomoc(
          std::string(suite::proc::f_k_kont.bound() ? "F2/F3/F4-Kontrahenci," : "") +
          "Enter/Ctrl_W-Potwierdzenie,Esc-Rezygnacja");
      ui::READMODAL(lista);
    }
    const int k = term::LASTKEY();
    if (k == term::K_PGUP) continue;
    if (k == term::K_ESC) {
      if (rt::var_int("p_query", 1) > 1 && czy_kontynuowac()) continue;
      return false;
    }
    db::WorkArea* d = db::find_area("DELMOTA");
    if (d == nullptr || d->eof() || d->get("kontrahent").text() != suite::fit(txt("_nr_kont"), 6) ||
        d->get("dokument").text() != suite::fit(txt("_dokument"), 3) ||
        d->get("nr_dowodu").text() != suite::fit(txt("_nr_dowodu"), 50)) {
      ui::KOM3("Przy zmianie kontrahenta nalex`y poprawic` dane !");
      continue;
    }
    return true;
  }
}

std::string skrot_kontrahenta(const std::string& nr) {
  suite::AreaUse k("KONTRAHE");
  if (!k.ok()) return {};
  k->set_order(data::kKontraheByCode);
  if (k->seek(rt::Value(suite::cur_przeds() + suite::fit(nr, 6))) && !k->eof())
    return rt::ALLTRIM(k->get("skrot").text());
  return {};
}

}  // namespace

void zal_dew(const std::string& kier, bool sa_dane) {
  db::SelectionGuard wybrany;
  if (sa_dane) {
    db::WorkArea* d = db::find_area("DELMOTA");
    if (d == nullptr || d->eof()) return;
    drukuj(dane_zalacznika(skrot_kontrahenta(d->get("kontrahent").text())));
    return;
  }
  struct Zestaw {
    bool ok = db::_OPEN_SET(kTabele, "SSSSS");
    ~Zestaw() {
      if (ok) db::_CLOSE_SET("DOKUMENT");
    }
  };
  std::unique_ptr<Zestaw> tabele;
  {
    const int czekaj = ui::KOM4("przygotowanie danych ...");
    tabele = std::make_unique<Zestaw>();
    ui::ZWIN(czekaj);
  }
  if (!tabele->ok) {
    suite::report_set_not_opened();
    return;
  }
  rt::PrivateFrame ramka;
  ramka.declare("_oper_kier", kier.rfind("Nal", 0) == 0 ? "s" : "z");
  ramka.declare("_dokument", "   ");
  ramka.declare("_nr_dowodu", std::string(50, ' '));
  ramka.declare("_data_dok", rt::Date());
  ramka.declare("_wal_", "   ");
  ramka.declare("_nr_kont", "     0");
  ramka.declare("_kontrahent", std::string(10, ' '));
  db::WorkArea* d = db::find_area("DELMOTA");
  const int order = d->order();
  std::optional<ui::Window> okno;
  while (gotuj(okno)) drukuj(dane_zalacznika(rt::ALLTRIM(txt("_kontrahent"))));
  d->set_order(order);
}

}  // namespace payments
