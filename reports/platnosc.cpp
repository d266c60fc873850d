// reports/platnosc.cpp: g_platnosc, its shapes and the generator descriptions.
// Reads NAGLOWEK, DOKUMENT, DELMOTA, PLATNOSC, KONTRAHE, KASA_OBR; writes only tymczas.
#include "reports/platnosc.h"

#include <functional>
#include <utility>
#include <vector>

#include "data/tables.h"
#include "platform/db/dblib.h"
#include "platform/db/workarea.h"
#include "platform/rt/numfmt.h"
#include "platform/rt/text.h"
#include "platform/rt/vars.h"
#include "platform/suite/counterparties/kontrah.h"
#include "platform/suite/documents/dokumenty.h"
#include "platform/suite/start/failures.h"
#include "platform/suite/tables/area_use.h"
#include "platform/ui/guards.h"
#include "reports/blocks.h"
#include "reports/dialogs.h"
#include "reports/payment_sums.h"
#include "reports/temp_orders.h"

namespace reports {

namespace {

using blocks::answer;
using blocks::block;
using blocks::field;
using blocks::ftext;
using blocks::kAmountPicture;

// The key prefix of one direction of PLATNOSC: enterprise code, branch code, direction letter.
std::string prefix(const std::string& oper_kier) {
  return suite::cur_przeds() + suite::cur_zaklad() + oper_kier;
}

// The record lists: payments (with the document), prepayments, counterparties.
void payment_list(report::ReportDesc& d, bool with_document) {
  // Titles are added in the same order as blocks, so column n keeps title n; the document column
  // comes first only when asked for.
  if (with_document) {
    d.list_blocks.push_back(block([] {
      return rt::Value(ftext("PLATNOSC", "dokument") + " " + ftext("PLATNOSC", "nr_dowodu"));
    }));
    d.list_titles.push_back("Symbol dok. i nr");
  }
  d.list_blocks.push_back(
      block([] { return rt::Value(rt::E_TRANSFOR(field("PLATNOSC", "kwota"), kAmountPicture)); }));
  d.list_blocks.push_back(block([] { return field("PLATNOSC", "data_zapl"); }));
  d.list_blocks.push_back(block([] {
    return rt::Value(ftext("KONTRAHE", "skrot") + " " + ftext("KONTRAHE", "nazwa").substr(0, 30));
  }));
  d.list_titles.insert(d.list_titles.end(),
                       {"Wartos`c`", "D. zapl`.", "Skro`t i nazwa kontrahenta"});
}

// The two generators' descriptions name the walk's parts alike.
template <class Desc>
void walk_group(Desc& d, const std::string& grupa) {
  // For a group Daj_war does not know, only the order names are set and no orders, key or while
  // block.
  if (const std::optional<GroupWar> war = Daj_war(grupa)) {
    for (int o : war->ordery) d.order_blocks.push_back(answer(rt::Value(o)));
    d.key_block = answer(rt::Value(rt::_PL(war->wwar1)));
    auto test = war->wwar2;
    // The walk ends at the end of KONTRAHE or at the first row outside the group; the group's test
    // is copied into the block.
    d.while_block = block([test] {
      db::WorkArea* k = db::find_area("KONTRAHE");
      return rt::Value(k != nullptr && !k->eof() && test(*k));
    });
  }
  // Five names, in the same order as the orders GroupWar gives.
  d.order_names = {"Skro`tu kontrahenta", "Nazwy  kontrahenta", "Adresu kontrahenta",
                   "NIP-u  kontrahenta", "Numeru kontrahenta"};
}

}  // namespace

void counterparty_walk(report::ReportDesc& d, const std::string& grupa) {
  walk_group(d, grupa);
}
void counterparty_walk(report::BatchDesc& d, const std::string& grupa) {
  walk_group(d, grupa);
}

void counterparty_list(report::ReportDesc& d, const char* numer_title) {
  // The name is cut to 30 characters and the address to 24, each followed by ".."; the formatted
  // tax number is padded to the field's own width.
  d.list_blocks = {
      block([] { return field("KONTRAHE", "skrot"); }),
      block([] { return rt::Value(ftext("KONTRAHE", "nazwa").substr(0, 30) + ".."); }),
      block([] {
        const std::string adres =
            rt::ALLTRIM(ftext("KONTRAHE", "miasto")) + ", " + ftext("KONTRAHE", "ulica");
        return rt::Value(adres.substr(0, 24) + "..");
      }),
      block([] {
        const std::string nip = ftext("KONTRAHE", "nip");
        return rt::Value(rt::PADR(suite::DAJ_NIP(nip), static_cast<int>(nip.size())));
      }),
      block([] { return field("KONTRAHE", "numer"); }),
  };
  d.list_titles = {"Skro`t kontrahenta", "Nazwa (nazwisko) kontrahenta", "Adres kontrahenta",
                   "NIP kontrahenta", numer_title};
}

rt::Value title_lines(const std::string& first) {
  // Three lines: the given first line, then the P and Z names from the run variables.
  return rt::Value(std::make_shared<rt::Array>(
      rt::Array{rt::Value(first), rt::Value("P: " + rt::var_text("p_nazwa_p")),
                rt::Value("Z: " + rt::var_text("p_nazwa_z"))}));
}

rt::Value kntstgen_dictionaries() {
  rt::Array labels;
  for (const std::string& s : suite::KNTSTGEN()) labels.emplace_back(s);
  // An array holding one element, the array of KNTSTGEN labels.
  return rt::Value(std::make_shared<rt::Array>(
      rt::Array{rt::Value(std::make_shared<rt::Array>(std::move(labels)))}));
}

PlatShape platnosc_shape(bool co, const std::string& grupa, int typ_plat, int wybor1) {
  PlatShape s;
  // typ_plat 1 means prepayments, which use the upper-case direction letters.
  const bool przedpl = typ_plat == 1;
  // wybor1 1 gives "S" or "s", 2 gives "Z" or "z"; any other wybor1 leaves the direction empty.
  if (wybor1 == 1) s.oper_kier = przedpl ? "S" : "s";
  if (wybor1 == 2) s.oper_kier = przedpl ? "Z" : "z";
  const std::string strona = wybor1 == 1 ? "Nalex`nos`ci-" : "Zobowia`zania-";
  // Without co: shape 1 for prepayments, 2 for payments; e.g. prepayments with wybor1 1 give
  // ".D02", payments with wybor1 2 give ".P03".
  if (!co) {
    s.shape = przedpl ? 1 : 2;
    s.kind = przedpl ? 'D' : 'P';
    s.extension = std::string(przedpl ? ".D0" : ".P0") + (wybor1 == 1 ? "2" : "3");
    s.tytul = strona + (przedpl ? "przedpl`aty" : "zapl`aty");
    s.layout = "  2  3  4  1  0  0  6  5";
    return s;
  }
  // With co: typ_plat 2 gives shape 4 and kind 'B', anything else shape 3 with kind 'D' or 'P'.
  // When war_extension gives nothing, the extension stays empty and g_platnosc keeps its own.
  s.shape = typ_plat == 2 ? 4 : 3;
  s.kind = typ_plat == 2 ? 'B' : przedpl ? 'D' : 'P';
  if (auto ext = war_extension(grupa, s.kind, wybor1)) s.extension = *ext;
  if (auto war = Daj_war(grupa)) s.tytul = war->tytul;
  // typ_plat 0 gets the longer layout string with one more column.
  s.layout = typ_plat == 0 ? "  1  0  2  3  4  0  5" : "  1  0  2  3  4";
  return s;
}

report::ReportDesc platnosc_description(const PlatShape& s, const std::string& grupa,
                                        const std::shared_ptr<RunVars>& run, rt::Date data_od,
                                        rt::Date data_do, int jaki_porz, int ile_indeksow) {
  report::ReportDesc d;
  report::Catalogue cat(d.values, d.types, d.titles);
  // The catalogue is filled before any blocks are set; its flag is true for the by-counterparty
  // shapes 3 and 4.
  Przyg_1(s.kind, cat, s.shape >= 3, s.oper_kier, run);
  d.layout = s.layout;
  const std::string kier = s.oper_kier;
  const std::string okres = " od " + rt::DTOC(data_od) + " do " + rt::DTOC(data_do);

  if (s.shape <= 2) {
    d.title = title_lines(s.tytul);
    // Shapes 1 and 2 walk PLATNOSC from the direction's prefix while rows keep the same
    // enterprise, branch and direction.
    d.key_block = answer(rt::Value(prefix(kier)));
    d.while_block = block([kier] {
      return rt::Value(ftext("PLATNOSC", "przeds") + ftext("PLATNOSC", "zaklad") +
                           ftext("PLATNOSC", "oper_kier") ==
                       prefix(kier));
    });
    if (s.shape == 1) {
      d.order_blocks = {answer(rt::Value(3)), answer(rt::Value(2))};
      d.order_names = {"Daty przedpl`aty", "Waluty i kwoty przedpl`aty"};
      payment_list(d, false);
      d.master_block = block([run] { return rt::Value(dane_kontr(run->kontr)); });
      d.caption = block(
          [] { return rt::Value("Data: " + rt::DTOC(blocks::fdate("PLATNOSC", "data_zapl"))); });
    } else {
      d.order_blocks = {answer(rt::Value(2)), answer(rt::Value(3))};
      // Beyond the two fixed orders, three more come from rob_ind, numbered after the table's own
      // indexes; e.g. with 4 indexes, 5, 6 and 7.
      for (int k = 1; k <= 3; ++k)
        d.order_blocks.push_back(block([k, kier, ile_indeksow] {
          return rt::Value(rob_ind(ile_indeksow + k, kier, ile_indeksow));
        }));
      d.order_names = {"Symbolu i numeru dokumentu", "Daty zapl`aty, symbolu i numeru dokumentu",
                       "Skro`tu kontrahenta", "Nazwy kontrahenta", "Uwag o zapl`acie"};
      payment_list(d, true);
      // Puts DELMOTA on the payment's document by the full key; the block answers true whether or
      // not the seek found it.
      d.master_block = block([run] {
        dane_kontr(run->kontr);
        if (db::WorkArea* delm = db::find_area("DELMOTA"))
          delm->seek(rt::Value(ftext("PLATNOSC", "przeds") + ftext("PLATNOSC", "zaklad") +
                               ftext("PLATNOSC", "kontrahent") + ftext("PLATNOSC", "oper_kier") +
                               ftext("PLATNOSC", "dokument") + ftext("PLATNOSC", "nr_dowodu") +
                               ftext("PLATNOSC", "waluta")));
        return rt::Value(true);
      });
      d.caption = block([] {
        return rt::Value("Dokument: " + ftext("PLATNOSC", "dokument") + " " +
                         ftext("PLATNOSC", "nr_dowodu"));
      });
    }
    return d;
  }

  // By counterparty: KONTRAHE is walked by the group's orders.
  counterparty_walk(d, grupa);
  counterparty_list(d, "Numeru kontrahenta");
  d.caption = block([] { return rt::Value("Kontrahent: " + ftext("KONTRAHE", "skrot")); });
  // Shape 4: for each counterparty the master fills tymczas and the detail walks all of it; the
  // always-true keys rely on Zlicz_wpl leaving tymczas at its first row.
  if (s.shape == 4) {
    d.title = title_lines("Kontrahenci " + s.tytul + ", suma wpl`at i wypl`at" + okres);
    d.master_block = block([run, data_od, data_do] {
      dane_kontr(run->kontr);
      Zlicz_wpl(data_od, data_do);
      return rt::Value(true);
    });
    d.detail_block = answer(rt::Value(true));
    d.detail_alias = "tymczas";
    d.detail_key = answer(rt::Value(true));
    d.master_key = answer(rt::Value(true));
    return d;
  }
  const bool przedpl = s.kind == 'D';
  // The first direction word is used for "s" and "S", the second for the others.
  d.title = title_lines("Kontrahenci " + s.tytul + ", " +
                        (kier == "s" || kier == "S" ? "nalex`nos`ci-" : "zobowia`zania-") +
                        (przedpl ? "przedpl`aty" : "zapl`aty") + okres);
  // Puts PLATNOSC on the counterparty's first row of the direction; under order 1 (payment date)
  // it seeks again with data_od added, but only when the first seek found a row.
  d.master_block = block([run, kier, jaki_porz, data_od] {
    dane_kontr(run->kontr);
    db::WorkArea* p = db::find_area("PLATNOSC");
    if (p != nullptr) {
      const std::string key = prefix(kier) + ftext("KONTRAHE", "kontrahent");
      if (p->seek(rt::Value(key)) && jaki_porz == 1)
        p->seek(rt::Value(key + rt::DTOS(data_od)), true);
    }
    return rt::Value(true);
  });
  d.detail_block = block(
      [run, data_od, data_do] { return rt::Value(daj_plat_knt(run->kas, data_od, data_do)); });
  d.detail_alias = "platnosc";
  d.detail_key = answer(rt::Value(true));
  // A row belongs while enterprise, branch, direction and counterparty all match; under order 1
  // its payment date must also lie from data_od to data_do, both ends included.
  d.master_key = block([kier, jaki_porz, data_od, data_do] {
    db::WorkArea* p = db::find_area("PLATNOSC");
    if (p == nullptr || p->eof()) return rt::Value(false);
    bool in = ftext("PLATNOSC", "przeds") == suite::cur_przeds() &&
              ftext("PLATNOSC", "zaklad") == suite::cur_zaklad() &&
              ftext("PLATNOSC", "oper_kier") == kier &&
              ftext("PLATNOSC", "kontrahent") == ftext("KONTRAHE", "kontrahent");
    if (in && jaki_porz == 1) {
      const rt::Date dz = p->date("data_zapl");
      in = !(dz < data_od) && !(data_do < dz);
    }
    return rt::Value(in);
  });
  return d;
}

void g_platnosc(bool co, const std::string& grupa, int typ_plat, int wybor1) {
  db::SelectionGuard area;
  const PlatShape s = platnosc_shape(co, grupa, typ_plat, wybor1);
  // The private variables exist only while this call runs.
  rt::PrivateFrame frame;
  frame.declare("_oper_kier", rt::Value(s.oper_kier));
  frame.declare("extension", rt::Value(".   "));
  frame.declare("kod", rt::Value(1));
  frame.declare("T_glob", kntstgen_dictionaries());
  bool opened = false;
  {
    ui::WaitBox wait("przygotowanie danych ...");
    // All six tables are opened in one call; on failure it is reported and nothing else has been
    // changed.
    opened =
        db::_OPEN_SET("NAGLOWEK | DOKUMENT | DELMOTA | PLATNOSC | KONTRAHE | KASA_OBR", "SSSSSS");
  }
  if (!opened) {
    suite::report_set_not_opened();
    return;
  }
  // Closes the set; it is run explicitly as the last step.
  ui::RestoreStep set_back([] { db::_CLOSE_SET("NAGLOWEK"); });
  // The shape's extension replaces the declared one only when the shape gave one.
  if (!s.extension.empty()) rt::set_var("extension", rt::Value(s.extension));

  const rt::Date dzis = rt::BIEZ_DATE();
  // The period starts as the whole current year, 1 January to 31 December.
  rt::Date data_od = rt::Date::from_ymd(rt::YEAR(dzis), 1, 1);
  rt::Date data_do = rt::Date::from_ymd(rt::YEAR(dzis), 12, 31);
  const int ile_indeksow = db::_INDEX_COUNT("PLATNOSC");
  db::WorkArea& delm = *db::find_area("DELMOTA");
  db::WorkArea& plat = *db::find_area("PLATNOSC");
  db::WorkArea& kontr = *db::find_area("KONTRAHE");
  auto run = std::make_shared<RunVars>();
  delm.set_order(data::kDelmotaByCounterpartyDocument);

  if (!co) {
    // Without co, each payment row is joined to its counterparty by the enterprise code and the
    // counterparty code; the restore step removes the relation.
    kontr.set_order(data::kKontraheByCode);
    db::select_area(plat.number());
    plat.set_relation(kontr, "p_przds + platnosc->kontrahent");
    ui::RestoreStep relation_back([&plat] { plat.clear_relations(); });
    TempOrders temp("PLATNOSC");
    // Shape 1 walks by payment date, shape 2 by counterparty and document.
    plat.set_order(s.shape == 1 ? data::kPlatnoscByPaymentDate
                                : data::kPlatnoscByCounterpartyDocument);
    // jaki_porz 0 switches off the date check of the by-counterparty blocks.
    report::GENERUJ(platnosc_description(s, grupa, run, data_od, data_do, 0, ile_indeksow));
    db::select_area(plat.number());
  } else {
    plat.set_order(data::kPlatnoscByCounterpartyPaymentDate);
    db::select_area(kontr.number());
    // Only shape 3 passes a number, so only there Daj_okres also asks for the order; porz is 0
    // when no number comes back.
    rt::Value jaki_porz = s.shape == 3 ? rt::Value(1) : rt::Value();
    if (Daj_okres(data_od, data_do, jaki_porz)) {
      const int porz = jaki_porz.is_number() ? static_cast<int>(jaki_porz.num().to_int64()) : 0;
      if (s.shape == 3) {
        // Order 2 walks by document, and master_key then checks no dates.
        if (porz == 2) plat.set_order(data::kPlatnoscByCounterpartyDocument);
        db::find_area("KASA_OBR")->set_order(data::kKasaObrByPaidEntry);
        report::GENERUJ(platnosc_description(s, grupa, run, data_od, data_do, porz, ile_indeksow));
      } else {
        // tymczas must outlive GENERUJ, which reads it for every counterparty; when it cannot be
        // created the failure is reported and no report runs.
        std::unique_ptr<db::TempTable> tymczas;
        try {
          tymczas = create_tymczas();
        } catch (const std::exception& e) {
          suite::report_failure({"Nie mox`na utworzyc` tabeli roboczej sum wpl`at i wypl`at."}, e);
        }
        if (tymczas) {
          db::select_area(kontr.number());
          report::GENERUJ(platnosc_description(s, grupa, run, data_od, data_do, 0, ile_indeksow));
        }
      }
    }
  }
  set_back.run();
}

}  // namespace reports
