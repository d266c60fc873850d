// settlement/usun_delm.cpp: removal of settled entries with their payment rows.
// Reads DELMOTA (order 3 or 5), PLATNOSC (order 7 by link, order 1 by key for an entry without
// a link); marks rows deleted in both; writes the operations log (7000, 7001).
// Locks: the entry's record lock, then every payment row of the entry together, before the
// first row is deleted; all given back as the entry ends. No semaphores. The entry is chosen
// again under its lock: deleted, owing, or paid later since, it stays. One entry's payment
// rows, the entry and its log row are written as one unit.
// Rule: an entry goes with all its payment rows or stays whole; the payments of another entry
// that shares its symbol and number are never touched.
#include "settlement/usun_delm.h"

#include <memory>
#include <utility>
#include <vector>

#include "data/tables.h"
#include "platform/db/dblib.h"
#include "platform/db/lockguard.h"
#include "platform/db/unit.h"
#include "platform/rt/text.h"
#include "platform/suite/start/failures.h"
#include "platform/suite/start/uprawn.h"
#include "settlement/record.h"

namespace settlement {

namespace {

// The payment rows of the entry DELMOTA stands on: by its link, or by its key when it has none.
std::vector<uint32_t> wiersze_platnosci(db::WorkArea& delm, db::WorkArea& plat, bool* pozniejsza,
                                        rt::Date ost_data) {
  std::vector<uint32_t> out;
  const std::string odn = delm.get("delm_odn").text();
  std::string key;
  if (!rt::ALLTRIM(odn).empty()) {
    plat.set_order(data::kPlatnoscByLink);
    key = klucz_plat7(odn);
  } else {
    plat.set_order(data::kPlatnoscByCounterpartyDocument);
    key = klucz_plat1(delm.get("oper_kier").text(), delm.get("kontrahent").text(),
                      delm.get("dokument").text(), delm.get("nr_dowodu").text(),
                      delm.get("waluta").text());
  }
  for (plat.seek(rt::Value(key), true); !plat.eof(); plat.skip(1)) {
    if (plat.key_value().text().compare(0, key.size(), key) != 0) break;
    out.push_back(plat.recno());
    const rt::Value dz = plat.get("data_zapl");
    if (pozniejsza && dz.is_date() && dz.date() > ost_data) *pozniejsza = true;
  }
  return out;
}

}  // namespace

UsuwanieWynik usun_zbilansowane(const UsuwanieZakres& z, const UsuwanieDialog& d) {
  UsuwanieWynik w;
  db::WorkArea* delm = db::find_area("DELMOTA");
  db::WorkArea* plat = db::find_area("PLATNOSC");
  if (!delm || !plat) return w;
  bool pytac = z.pytac;
  const std::string kier = pad(z.oper_kier, 1);
  const std::string prefix = firma() + (z.wszyscy ? kier : pad(z.nr_kont, kKontrahentLen) + kier);
  delm->set_order(z.wszyscy ? data::kDelmotaByDocDate : data::kDelmotaByCounterpartyDocDate);
  long long total = 0;
  {
    delm->set_scope(0, rt::Value(prefix));
    delm->set_scope(1, rt::Value(prefix + rt::DTOS(z.jaka_data)));
    total = static_cast<long long>(delm->key_count());
    delm->clear_scope(0);
    delm->clear_scope(1);
  }
  if (!pytac) suite::RAPORT(7001, "okres do: " + rt::DTOC(z.jaka_data));
  long long pozycja = 1;
  delm->seek(rt::Value(prefix), true);
  while (!delm->eof()) {
    if (delm->key_value().text().compare(0, prefix.size(), prefix) != 0) break;
    const rt::Value dd = delm->get("data_dok");
    if (!dd.is_date() || dd.date() > z.jaka_data) break;
    const uint32_t rec = delm->recno();
    delm->skip(1);
    const uint32_t nastepny = delm->eof() ? 0 : delm->recno();
    delm->go_to(rec);
    if (d.przerwanie && d.przerwanie()) {
      w.przerwano = true;
      break;
    }
    const bool kandydat =
        delm->get("oper_kier").text() == kier && delm->get("do_zaplaty").num().is_zero() &&
        (z.wszyscy || delm->get("kontrahent").text() == pad(z.nr_kont, kKontrahentLen));
    bool usuwac = false;
    if (kandydat) {
      bool pozniejsza = false;
      wiersze_platnosci(*delm, *plat, &pozniejsza, z.ost_data);
      delm->go_to(rec);
      usuwac = !pozniejsza;
    }
    if (usuwac && pytac) {
      const std::string sym = delm->get("dokument").text(), nr = delm->get("nr_dowodu").text();
      const int odp = d.pytanie ? d.pytanie(sym, nr) : 1;
      if (odp == 2)
        usuwac = false;
      else if (odp == 3)
        pytac = false;
      else if (odp != 1) {
        w.przerwano = true;
        break;
      }
    }
    if (usuwac) {
      db::RecordLock lock(*delm, rec);
      // Chosen from what was read before the lock: an entry deleted meanwhile, or owing
      // again after a payment of it was deleted, is left as it is.
      delm->go_to(rec);
      if (lock && (delm->deleted() || !delm->get("do_zaplaty").num().is_zero())) lock = {};
      if (lock) {
        db::RecordLockSet wiersze;
        std::vector<uint32_t> rows;
        bool pozniejsza = false;
        for (;;) {
          pozniejsza = false;
          rows = wiersze_platnosci(*delm, *plat, &pozniejsza, z.ost_data);
          delm->go_to(rec);
          if (wiersze.take(*plat, rows)) break;
          if (!d.przerwac_zablokowana || d.przerwac_zablokowana()) {
            w.przerwano = true;
            break;
          }
        }
        if (!w.przerwano && !pozniejsza) {
          const std::string opis = "Dok.: " + delm->get("dokument").text() + "-" +
                                   rt::ALLTRIM(delm->get("nr_dowodu").text());
          // A kill between the payment rows and the entry would leave an entry settled to 0
          // with no payments, which every state as of a date reads as unpaid.
          db::Unit unit(db::PRZEDS_PATH());
          if (!rows.empty()) unit.cover(*plat, rows);
          unit.cover(*delm, rec);
          for (uint32_t r : rows) {
            plat->go_to(r);
            plat->delete_record();
          }
          delm->go_to(rec);
          delm->delete_record();
          if (pytac && z.pytac) suite::RAPORT(7000, opis);
          unit.complete();
          ++w.usunieto;
        }
      }
    }
    if (w.przerwano) break;
    if (d.postep) d.postep(pozycja++, total);
    if (nastepny == 0) break;
    delm->go_to(nastepny);
  }
  return w;
}

}  // namespace settlement

#include "platform/rt/vars.h"
#include "platform/suite/counterparties/kontrah.h"
#include "platform/term/keys.h"
#include "platform/term/terminal.h"
#include "platform/ui/colours.h"
#include "platform/ui/get.h"
#include "platform/ui/guards.h"
#include "platform/ui/menu.h"
#include "platform/ui/messages.h"
#include "platform/ui/progress.h"
#include "platform/ui/statline.h"
#include "platform/ui/window.h"

namespace settlement {

bool Zamaluj(int wiersz, int kolumna) {
  ui::put_text(wiersz, kolumna, std::string(40, ' '), ui::current_attr());
  return true;
}

namespace {

// The table set of the run, closed on every way out.
class ZestawUsuwania {
 public:
  ZestawUsuwania() : ok_(db::_OPEN_SET("DELMOTA | PLATNOSC | KONTRAHE", "SSS")) {}
  ~ZestawUsuwania() {
    if (ok_) db::_CLOSE_SET("DELMOTA");
  }
  ZestawUsuwania(const ZestawUsuwania&) = delete;
  ZestawUsuwania& operator=(const ZestawUsuwania&) = delete;
  bool ok() const { return ok_; }

 private:
  bool ok_;
};

int p_query() {
  const rt::Value* v = rt::find_var("p_query");
  return v && v->is_number() ? static_cast<int>(v->num().to_int64()) : 1;
}

// The counterparty lists of F2/F3/F4 while the form's counterparty field is active.
void lista_kontrahentow(const std::string& grupa, std::string& skrot, std::string& nr) {
  ui::Get* g = ui::GETACTIVE();
  if (!g || g->name() != "_KONTRAHENT" || !suite::F1_KONTRAH()) return;
  suite::KontrahArgs a;
  a.grupa = grupa;
  a.row = 17;
  a.col = 35;
  a.lista = true;
  if (suite::F_KONTRAH(a, skrot, nr)) g->update_buffer();
}

// The Tak/Nie choice read after the form: answers the key that left it, which is Enter or
// Ctrl+W (the run), Up (back to the form) or Esc. The run cannot be undone, so no other
// cursor or page key may start it.
int potwierdzenie(ui::GetList& wybor) {
  ui::StatLineGuard status("T/N/SPACE-Zmiana," + ui::UNICHR(24) +
                           "-Powro`t,Enter/Ctrl_W-Potwierdzenie,Esc-Rezygnacja");
  for (;;) {
    ui::READMODAL(wybor, ui::ReadOptions{.exit_at_edges = true});
    switch (const int k = term::LASTKEY()) {
      case term::K_CTRL_ENTER:
        return term::K_CTRL_W;
      case term::K_ENTER:
      case term::K_CTRL_W:
      case term::K_ESC:
      case term::K_UP:
      case term::K_SH_TAB:
        return k;
      default:
        break;
    }
  }
}

}  // namespace

void Usun_delm(const std::string& oper_kier) {
  const std::string slowo = oper_kier == "s" ? "nalex`nos`ci" : "zobowia`zan`";
  db::SelectionGuard wybrany;
  ZestawUsuwania* zestaw_ptr = nullptr;
  std::unique_ptr<ZestawUsuwania> zestaw;
  {
    ui::WaitBox czekaj("przygotowanie danych ...");
    zestaw = std::make_unique<ZestawUsuwania>();
  }
  zestaw_ptr = zestaw.get();
  if (!zestaw_ptr->ok()) {
    suite::report_set_not_opened();
    return;
  }
  db::WorkArea* delm = db::find_area("DELMOTA");
  delm->set_order(data::kDelmotaByDocDate);
  if (!delm->seek(rt::Value(firma() + pad(oper_kier, 1))) || delm->eof()) {
    zestaw.reset();
    ui::KOM3("W ewidencji " + slowo + " brak danych !");
    return;
  }
  ui::ColourGuard kolory(38);
  UsuwanieZakres z;
  z.oper_kier = oper_kier;
  z.jaka_data = rt::BIEZ_DATE() - 150;
  z.ost_data = z.jaka_data;
  std::string skrot(10, ' '), nr_kont = rt::PADL("0", 6);
  bool pytac = true;
  {
    ui::Window okno(ui::kStyleTitled, 4, 3, 20, 75, "Usuwanie zapiso`w", 38);
    ui::say(6, 5, "Zostana` usunie`te zbilansowane delmotaunki z ewidencji " + slowo);
    ui::say(7, 5, "dla dokumento`w o dacie powstania mniejszej lub ro`wnej:");
    ui::say(9, 5, "Data:");
    ui::say(11, 5, "oraz o dacie ostatniej zapl`aty mniejszej lub ro`wnej:");
    ui::say(13, 5, "Data:");
    ui::say(15, 5, "Aby wybrac` wszystkich kontrahento`w nalex`y wpisac` znak: * ");
    ui::say(17, 5, "Kontrahent:            Nazwa:");
    // Read after the form, but shown with it from the start.
    ui::GetList wybor;
    ui::TAKNIE(wybor, 19, 5, "Czy delmotaunki usuwac` po zapytaniu:", ui::ref(pytac));
    constexpr int kPoleKontrahenta = 2;
    int od_pola = 0;
    for (;;) {
      int klawisz = 0;
      {
        ui::StatLineGuard status(
            "F2/F3/F4-Lista kontrahento`w,Enter/Ctrl_W-Potwierdzenie,Esc-Rezygnacja");
        ui::GetList l;
        l.add(9, 11, ui::ref(z.jaka_data), "", "JAKA_DATA").valid(ui::NotEmptyDate());
        l.add(13, 11, ui::ref(z.ost_data), "", "OST_DATA")
            .on_enter([&](ui::Get& g) {
              z.ost_data = z.jaka_data;
              g.update_buffer();
            })
            .valid([&](ui::Get& g) {
              if (g.var_get().date() >= z.jaka_data) return true;
              ui::KOM3("Data ostatniej zapl`aty nie mox`e byc` wczes`niejsza od daty dokumento`w !",
                       0, 0, 3);
              return false;
            });
        auto& k = l.add(17, 17, ui::ref(skrot), "XXXXXXXXXX", "_KONTRAHENT").valid([&](ui::Get&) {
          if (rt::ALLTRIM(skrot) == "*") return Zamaluj(17, 35);
          suite::KontrahArgs a;
          a.row = 17;
          a.col = 35;
          return suite::F_KONTRAH(a, skrot, nr_kont);
        });
        for (auto [key, grupa] :
             {std::pair{term::K_F2, ""}, std::pair{term::K_F3, "1"}, std::pair{term::K_F4, "2"}})
          k.hot_key(key, [&, g = std::string(grupa)] { lista_kontrahentow(g, skrot, nr_kont); });
        ui::READMODAL(l, ui::ReadOptions{.start = od_pola});
        klawisz = term::LASTKEY();
      }
      od_pola = 0;
      if (klawisz != term::K_ESC) klawisz = potwierdzenie(wybor);
      if (klawisz == term::K_UP || klawisz == term::K_SH_TAB) {
        od_pola = kPoleKontrahenta;
        continue;
      }
      if (klawisz == term::K_ESC) {
        if (p_query() > 1 && ui::DECYZJA(false, "Czy kontynuowac` ?")) continue;
        return;
      }
      if (z.jaka_data.empty() || z.ost_data < z.jaka_data) {
        ui::KOM3("Niepoprawnie wypel`nione dane !");
        continue;
      }
      break;
    }
  }
  z.wszyscy = rt::ALLTRIM(skrot) == "*";
  z.nr_kont = nr_kont;
  z.pytac = pytac;

  std::unique_ptr<ui::WaitBox> czekaj;
  if (!z.pytac) czekaj = std::make_unique<ui::WaitBox>("usuwanie zbilansowanych delmotaunko`w ...");
  UsuwanieWynik w;
  {
    ui::StatLineGuard status("Esc-Przerwanie");
    ui::RestoreStep postep([h = ui::INITPROGRES()] { ui::ZWIN(h); });
    UsuwanieDialog d;
    d.pytanie = [&](const std::string& sym, const std::string& nr) {
      return ui::_ALERT(
          " Czy usunac` dokument " + sym + "-" + rt::ALLTRIM(nr) + " z ewidencji " + slowo + " ?",
          {"Tak", "Nie", "Wszystkie", "Rezygnacja"});
    };
    d.przerwac_zablokowana = [] {
      return ui::DECYZJA(false, "Czy przerwac` proces usuwania ?", 0, 0,
                         {"Aktualna pozycja jest zablokowana przez innego ux`ytkownika w sieci !"});
    };
    d.przerwanie = [] { return ui::PRZERWANIE(); };
    d.postep = [](long long a, long long b) { ui::GOPROGRES(a, b); };
    w = usun_zbilansowane(z, d);
    postep.run();
  }
  czekaj.reset();
  zestaw.reset();
  const std::string ile =
      "Liczba usunie`tych delmotaunko`w z ewidencji: " + std::to_string(w.usunieto) + " !";
  if (w.przerwano)
    ui::KOM3({"Proces usuwania zostal` przerwany.", ile});
  else
    ui::KOM3(ile);
}

}  // namespace settlement
