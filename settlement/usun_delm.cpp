// settlement/usun_delm.cpp: removal of settled entries with their payment rows.
// Reads DELMOTA (order 3 or 5 for the walk; orders 1, 2 and 11 for what an entry is bound to),
// PLATNOSC (order 7 by link, order 1 by key for an entry without a link, order 5 by offset);
// marks rows deleted in both, and those NOTY_DAW keeps for a note it removes; writes the
// operations log (7000, 7001).
// Locks: the record locks of every entry of a group, then every payment row of the group
// together (and a removed note's NOTY_DAW rows), before the first row is deleted; all given back as
// the group ends. No semaphores. The group is found and chosen again under its locks: one of its
// entries deleted, owing, paid later since, or a new one bound to it, and the group stays. A
// group's payment rows, entries and log rows are written as one unit. Rule: an entry goes only
// together with everything bound to it (the entry it corrects or names, its corrections and
// interest documents, its note or the entries of its note, the offset that paid it with both its
// sides and every entry that offset paid), each of them settled to 0 and within the run's dates and
// counterparty, or all of them stay; an entry goes with all its payment rows; the payments of
// another entry that shares its symbol and number are never touched.
#include "settlement/usun_delm.h"

#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <utility>
#include <vector>

#include "data/tables.h"
#include "platform/db/dblib.h"
#include "platform/db/lockguard.h"
#include "platform/db/unit.h"
#include "platform/rt/text.h"
#include "platform/suite/entries/dawne_nazwy.h"
#include "platform/suite/entries/noty.h"
#include "platform/suite/start/failures.h"
#include "platform/suite/start/uprawn.h"
#include "platform/suite/tables/area_use.h"
#include "settlement/record.h"

namespace settlement {

namespace {

bool pusty(const std::string& s) {
  return s.find_first_not_of(' ') == std::string::npos;
}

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

// The entries of DELMOTA whose key in `order` begins with `key` and that `pasuje` takes. The
// index alone answers for the many keys that are nowhere.
template <class F>
void wpisy_klucza(db::WorkArea& delm, int order, const std::string& key, F&& pasuje,
                  std::vector<uint32_t>& out) {
  if (!delm.order_has_key(order, rt::Value(key))) return;
  delm.set_order(order);
  for (delm.seek(rt::Value(key), true); !delm.eof(); delm.skip(1)) {
    if (delm.key_value().text().compare(0, key.size(), key) != 0) break;
    if (pasuje()) out.push_back(delm.recno());
  }
}

// The standing notes of a counterparty and direction with the documents each names in its
// memo, and the names moved entries left in them, read once for the run's first look at its
// groups: the look under the group's locks reads them again (suite::noty_wpisu), so a note
// written meanwhile keeps its group back.
class NotyKontrahentow {
 public:
  // As suite::noty_wpisu: the notes naming the entry DELMOTA stands on, in record order.
  std::vector<uint32_t> noty_wpisu(db::WorkArea& delm) {
    const std::string sym = delm.get("dokument").text(), nr = delm.get("nr_dowodu").text();
    if (suite::symbol_noty(sym)) return {};
    const std::string kontr = delm.get("kontrahent").text(), kier = delm.get("oper_kier").text();
    const std::string key = delm.get("przeds").text() + delm.get("zaklad").text() + kontr + kier;
    auto it = noty_.find(key);
    if (it == noty_.end())
      it =
          noty_.emplace(key, Kontrahent{wczytaj(delm, key), suite::dawne_nazwy(kontr, kier)}).first;
    const std::string odn = delm.get("delm_odn").text();
    const suite::DokumentNoty dok{suite::fit(sym, 3), suite::fit(nr, 50)};
    const auto& dawne = it->second.dawne;
    std::vector<uint32_t> out;
    for (const Nota& n : it->second.noty) {
      const auto nazywa = [&](const suite::DokumentNoty& d) {
        return std::find(n.dokumenty.begin(), n.dokumenty.end(), d) != n.dokumenty.end();
      };
      // By its key, unless the name is recorded as another entry's; or by a name it left.
      const bool cudza = std::any_of(dawne.begin(), dawne.end(), [&](const suite::DawnaNazwa& d) {
        return d.odn_noty == n.odn && d.dokument == dok.symbol && d.nr_dowodu == dok.numer &&
               d.delm_odn != odn;
      });
      const bool dawna =
          !pusty(odn) && !pusty(n.odn) &&
          std::any_of(dawne.begin(), dawne.end(), [&](const suite::DawnaNazwa& d) {
            return d.odn_noty == n.odn && d.delm_odn == odn && nazywa({d.dokument, d.nr_dowodu});
          });
      if (!(dawna || (!cudza && nazywa(dok)))) continue;
      // A note gone with an earlier group of the run binds nothing.
      delm.go_to(n.rec);
      if (!delm.deleted()) out.push_back(n.rec);
    }
    return out;
  }

 private:
  struct Nota {
    uint32_t rec;
    std::string odn;
    std::vector<suite::DokumentNoty> dokumenty;
  };
  struct Kontrahent {
    std::vector<Nota> noty;
    std::vector<suite::DawnaNazwa> dawne;
  };
  static std::vector<Nota> wczytaj(db::WorkArea& delm, const std::string& key) {
    std::vector<Nota> out;
    delm.set_order(data::kDelmotaByCounterpartyDocument);
    for (delm.seek(rt::Value(key), true); !delm.eof(); delm.skip(1)) {
      if (delm.key_value().text().compare(0, key.size(), key) != 0) break;
      if (delm.deleted() || !suite::symbol_noty(delm.get("dokument").text())) continue;
      const rt::Value memo = delm.get("opis");
      out.push_back({delm.recno(), delm.get("delm_odn").text(),
                     suite::dokumenty_noty(memo.is_text() ? memo.text() : std::string())});
    }
    std::sort(out.begin(), out.end(), [](const Nota& a, const Nota& b) { return a.rec < b.rec; });
    return out;
  }

  std::map<std::string, Kontrahent> noty_;
};

// What goes together: the entries, their payment rows, and whether one of those rows is dated
// after the run's last payment date.
struct Grupa {
  std::vector<uint32_t> wpisy;  // in record-number order
  std::vector<uint32_t> wiersze;
  bool pozniejsza = false;
};

// The entries the entry `rec` is bound to directly: the entry it names as its base, those
// that name it (corrections, interest documents), its note or the entries its note covers,
// and for an offset its two sides and the entries it paid. Its payment rows go to `g`.
std::vector<uint32_t> powiazane(db::WorkArea& delm, db::WorkArea& plat, uint32_t rec,
                                rt::Date ost_data, Grupa& g, NotyKontrahentow* noty) {
  std::vector<uint32_t> out;
  delm.go_to(rec);
  const std::string pz = firma();
  const std::string kier = delm.get("oper_kier").text(), kontr = delm.get("kontrahent").text();
  const std::string sym = delm.get("dokument").text(), nr = delm.get("nr_dowodu").text();
  const std::string dok_r = delm.get("dokument_r").text(), nr_r = delm.get("nr_dow_r").text();
  const std::string dok_noty = delm.get("dok_noty").text(), nr_noty = delm.get("nr_noty").text();
  const auto kazdy = [] { return true; };
  // The notes that name it in their text, and the documents a note names there, whatever the
  // marks say: a later note takes the marks over, not the days an earlier one charged.
  for (uint32_t n : noty ? noty->noty_wpisu(delm) : suite::noty_wpisu(delm)) out.push_back(n);
  delm.go_to(rec);
  if (nota_odsetkowa(sym))
    for (uint32_t w : suite::wpisy_noty(delm)) out.push_back(w);

  // The offsets: those named by this entry's payment rows, and this entry's own symbol and
  // number when payment rows name it as their offset.
  std::set<std::pair<std::string, std::string>> kompensaty;
  for (uint32_t r : wiersze_platnosci(delm, plat, &g.pozniejsza, ost_data)) {
    g.wiersze.push_back(r);
    plat.go_to(r);
    const std::string k = plat.get("dok_komp").text(), n = plat.get("nr_komp").text();
    if (!pusty(k) || !pusty(n)) kompensaty.emplace(k, n);
  }
  if (plat.order_has_key(data::kPlatnoscByOffsetDocument, rt::Value(pz + sym + nr)))
    kompensaty.emplace(sym, nr);

  if (!pusty(dok_r) || !pusty(nr_r))
    wpisy_klucza(delm, data::kDelmotaByDocument, pz + kier + dok_r + nr_r + kontr, kazdy, out);
  wpisy_klucza(delm, data::kDelmotaByCounterpartyRelated, klucz_delm11(kontr, kier, sym, nr), kazdy,
               out);
  if (!pusty(dok_noty) && !pusty(nr_noty))
    wpisy_klucza(delm, data::kDelmotaByDocument, pz + kier + dok_noty + nr_noty + kontr, kazdy,
                 out);
  if (nota_odsetkowa(sym))
    wpisy_klucza(
        delm, data::kDelmotaByCounterpartyDocument, pz + kontr + kier,
        [&] { return delm.get("dok_noty").text() == sym && delm.get("nr_noty").text() == nr; },
        out);
  for (const auto& [k, n] : kompensaty) {
    for (const char* strona : {"s", "z"})
      wpisy_klucza(delm, data::kDelmotaByDocument, pz + strona + k + n, kazdy, out);
    const std::string key = pz + k + n;
    std::vector<uint32_t> wiersze;
    plat.set_order(data::kPlatnoscByOffsetDocument);
    for (plat.seek(rt::Value(key), true); !plat.eof(); plat.skip(1)) {
      if (plat.key_value().text().compare(0, key.size(), key) != 0) break;
      wiersze.push_back(plat.recno());
    }
    for (uint32_t r : wiersze) {
      plat.go_to(r);
      const std::string odn = plat.get("delm_odn").text();
      wpisy_klucza(
          delm, data::kDelmotaByDocument,
          pz + plat.get("oper_kier").text() + plat.get("dokument").text() +
              plat.get("nr_dowodu").text() + plat.get("kontrahent").text(),
          [&] { return pusty(odn) || delm.get("delm_odn").text() == odn; }, out);
    }
  }
  return out;
}

// The entry `rec` and everything bound to it, however far: the entries that go together or
// not at all, with their payment rows.
Grupa grupa_wpisu(db::WorkArea& delm, db::WorkArea& plat, uint32_t rec, rt::Date ost_data,
                  NotyKontrahentow* noty = nullptr) {
  Grupa g;
  std::set<uint32_t> wpisy{rec};
  std::vector<uint32_t> do_zbadania{rec};
  while (!do_zbadania.empty()) {
    const uint32_t r = do_zbadania.back();
    do_zbadania.pop_back();
    for (uint32_t p : powiazane(delm, plat, r, ost_data, g, noty))
      if (wpisy.insert(p).second) do_zbadania.push_back(p);
  }
  g.wpisy.assign(wpisy.begin(), wpisy.end());
  std::sort(g.wiersze.begin(), g.wiersze.end());
  g.wiersze.erase(std::unique(g.wiersze.begin(), g.wiersze.end()), g.wiersze.end());
  return g;
}

// Whether the group may go: none of its payments after the last payment date, and each entry
// there, settled to exactly 0, dated within the run and of its counterparty.
bool do_usuniecia(db::WorkArea& delm, const Grupa& g, const UsuwanieZakres& z) {
  if (g.pozniejsza) return false;
  const std::string nr_kont = pad(z.nr_kont, kKontrahentLen);
  return std::all_of(g.wpisy.begin(), g.wpisy.end(), [&](uint32_t rec) {
    delm.go_to(rec);
    if (delm.eof() || delm.deleted()) return false;
    const rt::Value dd = delm.get("data_dok");
    return dd.is_date() && dd.date() <= z.jaka_data && delm.get("do_zaplaty").num().is_zero() &&
           (z.wszyscy || delm.get("kontrahent").text() == nr_kont);
  });
}

std::string opis_wpisu(db::WorkArea& delm, uint32_t rec) {
  delm.go_to(rec);
  return delm.get("dokument").text() + "-" + rt::ALLTRIM(delm.get("nr_dowodu").text());
}

}  // namespace

UsuwanieWynik usun_zbilansowane(const UsuwanieZakres& z, const UsuwanieDialog& d) {
  UsuwanieWynik w;
  db::WorkArea* delm = db::find_area("DELMOTA");
  db::WorkArea* plat = db::find_area("PLATNOSC");
  if (!delm || !plat) return w;
  const suite::DawneNazwyNaCzas dawne_nazwy;
  bool pytac = z.pytac;
  const std::string kier = pad(z.oper_kier, 1);
  const std::string prefix = firma() + (z.wszyscy ? kier : pad(z.nr_kont, kKontrahentLen) + kier);
  const int porzadek = z.wszyscy ? data::kDelmotaByDocDate : data::kDelmotaByCounterpartyDocDate;
  delm->set_order(porzadek);
  long long total = 0;
  {
    delm->set_scope(0, rt::Value(prefix));
    delm->set_scope(1, rt::Value(prefix + rt::DTOS(z.jaka_data)));
    total = static_cast<long long>(delm->key_count());
    delm->clear_scope(0);
    delm->clear_scope(1);
  }
  if (!pytac) suite::RAPORT(7001, "okres do: " + rt::DTOC(z.jaka_data));
  // The range is read first: a group takes entries from anywhere in it, and the walk must not
  // stand on a row the group removed.
  std::vector<uint32_t> zakres;
  for (delm->seek(rt::Value(prefix), true); !delm->eof(); delm->skip(1)) {
    if (delm->key_value().text().compare(0, prefix.size(), prefix) != 0) break;
    const rt::Value dd = delm->get("data_dok");
    if (!dd.is_date() || dd.date() > z.jaka_data) break;
    zakres.push_back(delm->recno());
  }
  NotyKontrahentow noty;
  // The entries of every group already looked at: a group is asked about and judged once.
  std::set<uint32_t> rozpatrzone;
  long long pozycja = 1;
  for (const uint32_t rec : zakres) {
    if (d.przerwanie && d.przerwanie()) {
      w.przerwano = true;
      break;
    }
    delm->go_to(rec);
    const bool kandydat = !rozpatrzone.count(rec) && !delm->deleted() &&
                          delm->get("oper_kier").text() == kier &&
                          delm->get("do_zaplaty").num().is_zero();
    Grupa grupa;
    bool usuwac = false;
    if (kandydat) {
      grupa = grupa_wpisu(*delm, *plat, rec, z.ost_data, &noty);
      rozpatrzone.insert(grupa.wpisy.begin(), grupa.wpisy.end());
      usuwac = do_usuniecia(*delm, grupa, z);
    }
    if (usuwac && pytac) {
      delm->go_to(rec);
      const std::string sym = delm->get("dokument").text(), nr = delm->get("nr_dowodu").text();
      std::vector<std::string> razem;
      for (uint32_t r : grupa.wpisy) {
        if (r == rec) continue;
        std::string opis = opis_wpisu(*delm, r);
        // An offset's other side bears the same symbol and number.
        if (delm->get("oper_kier").text() != kier)
          opis += kier == "s" ? " (zobowia`zanie)" : " (nalex`nos`c`)";
        razem.push_back(std::move(opis));
      }
      const int odp = d.pytanie ? d.pytanie(sym, nr, razem) : 1;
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
      db::RecordLockSet wpisy;
      // Chosen from what was read before the locks: an entry deleted meanwhile, owing again
      // after a payment of it was deleted, paid later since, or a new entry bound to the group,
      // and it stays. Under the entries' locks no payment of them is added or taken away.
      Grupa teraz;
      if (wpisy.take(*delm, grupa.wpisy)) {
        teraz = grupa_wpisu(*delm, *plat, rec, z.ost_data);
        if (teraz.wpisy != grupa.wpisy || !do_usuniecia(*delm, teraz, z)) wpisy = {};
      }
      if (wpisy) {
        db::RecordLockSet wiersze;
        while (!wiersze.take(*plat, teraz.wiersze)) {
          if (!d.przerwac_zablokowana || d.przerwac_zablokowana()) {
            w.przerwano = true;
            break;
          }
        }
        // The group's notes take along the names they keep of entries moved since they
        // charged them; a table that stands but cannot be opened keeps the group.
        std::optional<suite::AreaUse> dawne;
        bool nazwy_wziete = !w.przerwano && suite::otworz_dawne_nazwy(dawne);
        const auto nazwy_grupy = [&] {
          std::vector<uint32_t> out;
          for (uint32_t r : teraz.wpisy) {
            delm->go_to(r);
            const std::string odn = delm->get("delm_odn").text();
            if (!dawne || !suite::symbol_noty(delm->get("dokument").text()) || pusty(odn)) continue;
            for (uint32_t n : suite::wiersze_noty(dawne->area(), odn)) out.push_back(n);
          }
          return out;
        };
        const std::vector<uint32_t> nazwy = nazwy_wziete ? nazwy_grupy() : std::vector<uint32_t>{};
        db::RecordLockSet wiersze_nazw;
        if (nazwy_wziete && !nazwy.empty())
          nazwy_wziete = wiersze_nazw.take(dawne->area(), nazwy) && nazwy_grupy() == nazwy;
        if (nazwy_wziete) {
          const std::vector<uint32_t>& rows = teraz.wiersze;
          std::vector<std::string> opisy;
          for (uint32_t r : teraz.wpisy) opisy.push_back("Dok.: " + opis_wpisu(*delm, r));
          // A kill between the payment rows and the entries would leave entries settled to 0
          // with no payments, which every state as of a date reads as unpaid, or one half of
          // what belongs together.
          try {
            db::Unit unit(db::PRZEDS_PATH());
            if (!rows.empty()) unit.cover(*plat, rows);
            unit.cover(*delm, teraz.wpisy);
            for (uint32_t r : rows) {
              plat->go_to(r);
              plat->delete_record();
            }
            for (uint32_t r : teraz.wpisy) {
              delm->go_to(r);
              delm->delete_record();
            }
            if (!nazwy.empty()) unit.cover(dawne->area(), nazwy);
            for (uint32_t n : nazwy) {
              dawne->area().go_to(n);
              dawne->area().delete_record();
            }
            if (pytac && z.pytac)
              for (const std::string& o : opisy) suite::RAPORT(7000, o);
            unit.complete();
            w.usunieto += static_cast<long>(teraz.wpisy.size());
          } catch (const rt::FileFault&) {
            // The group's unit has taken back what it wrote; the groups before it stay gone.
            w.odmowa = std::current_exception();
            w.przerwano = true;
          }
        }
      }
    }
    if (w.przerwano) break;
    if (d.postep) d.postep(pozycja++, total);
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

// The entries that go with the one asked about, named so that nobody removes them unknowingly:
// "Razem z nim:" and the documents, as many to a line as fit the question.
std::vector<std::string> razem_z(const std::vector<std::string>& razem) {
  std::vector<std::string> out;
  if (razem.empty()) return out;
  std::string linia = " Razem z nim:";
  for (size_t i = 0; i < razem.size(); ++i) {
    const std::string cz = " " + razem[i] + (i + 1 < razem.size() ? "," : "");
    if (linia.size() + cz.size() > 60) {
      out.push_back(linia);
      linia.clear();
    }
    linia += cz;
  }
  out.push_back(linia);
  return out;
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
    d.pytanie = [&](const std::string& sym, const std::string& nr,
                    const std::vector<std::string>& razem) {
      std::vector<std::string> pytanie{" Czy usunac` dokument " + sym + "-" + rt::ALLTRIM(nr) +
                                       " z ewidencji " + slowo + " ?"};
      for (std::string& l : razem_z(razem)) pytanie.push_back(std::move(l));
      return ui::_ALERT(pytanie, {"Tak", "Nie", "Wszystkie", "Rezygnacja"});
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
  if (w.odmowa)
    suite::report_failure(ui::Lines({"Proces usuwania zostal` przerwany.", ile}), w.odmowa);
  else if (w.przerwano)
    ui::KOM3({"Proces usuwania zostal` przerwany.", ile});
  else
    ui::KOM3(ile);
}

}  // namespace settlement
