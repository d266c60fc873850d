// reports/delmota_report.cpp: g_delmota, its shapes and the generator descriptions.
// Reads the suite's and the settlement tables; writes only the per-process order files.
#include "reports/delmota_report.h"

#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "data/tables.h"
#include "platform/db/dblib.h"
#include "platform/db/workarea.h"
#include "platform/print/print.h"
#include "platform/rt/numfmt.h"
#include "platform/rt/text.h"
#include "platform/rt/vars.h"
#include "platform/suite/start/failures.h"
#include "platform/suite/tables/area_use.h"
#include "platform/ui/guards.h"
#include "reports/blocks.h"
#include "reports/dialogs.h"
#include "reports/payment_sums.h"
#include "reports/platnosc.h"
#include "reports/temp_orders.h"
#include "reports/walk.h"

namespace reports {

namespace {

using blocks::answer;
using blocks::block;
using blocks::fdate;
using blocks::field;
using blocks::ftext;
using blocks::kAmountPicture;

// Fills the flat list's five columns. Each block in list_blocks is paired by position with a
// heading in list_titles, so both vectors must keep the same length and order.
void entry_list(report::ReportDesc& d) {
  d.list_blocks = {
      block([] {
        // The first column joins the document symbol and the document number with a single space.
        return rt::Value(ftext("DELMOTA", "dokument") + " " + ftext("DELMOTA", "nr_dowodu"));
      }),
      block([] { return rt::Value(rt::E_TRANSFOR(field("DELMOTA", "wartosc"), kAmountPicture)); }),
      block([] { return field("DELMOTA", "data_dok"); }),
      block([] { return field("DELMOTA", "data_plat"); }),
      block([] {
        // Only the first 30 characters of the counterparty name are kept; a shorter name is kept
        // whole.
        return rt::Value(ftext("KONTRAHE", "skrot") + " " +
                         ftext("KONTRAHE", "nazwa").substr(0, 30));
      }),
  };
  d.list_titles = {"Symbol dok. i nr", "Wartos`c`", "D. dok.", "D. pl`at.",
                   "Skro`t i nazwa kontrahenta"};
}

// The link of an entry and its payment rows, taken on every payment row: the fields are
// found once per opening of the table.
rt::Value link_key(const char* alias) {
  return rt::Value::block(
      [przeds = blocks::FieldOf(alias, "przeds"), zaklad = blocks::FieldOf(alias, "zaklad"),
       delm_odn = blocks::FieldOf(alias, "delm_odn")](std::span<rt::Value>) mutable {
        // The key is przeds, zaklad and delm_odn in that order. detail_key and master_key are both
        // built here, from PLATNOSC and DELMOTA, so their keys are equal exactly when all three
        // fields match.
        std::string key;
        przeds.append_to(key);
        zaklad.append_to(key);
        delm_odn.append_to(key);
        return rt::Value(std::move(key));
      });
}

}  // namespace

// Only wybor1 == 1 gives "s"; any other value, 0 included, gives "z". With co false the shape is
// 1, with a fixed extension and title, and grupa and salda are ignored. With co true the shape is
// 3 when salda and 2 otherwise. For example, co true, salda false and wybor1 2 give shape 2, "z",
// and the extension war_extension(grupa, 'R', 2).
DelmShape delmota_shape(bool co, const std::string& grupa, bool salda, int wybor1) {
  DelmShape s;
  const bool nal = wybor1 == 1;
  s.oper_kier = nal ? "s" : "z";
  if (!co) {
    s.shape = 1;
    s.extension = nal ? ".Z02" : ".Z03";
    s.tytul = nal ? "Nalex`nos`ci-delmotaunki" : "Zobowia`zania-delmotaunki";
    return s;
  }
  s.shape = salda ? 3 : 2;
  // Extension and title stay empty when war_extension or Daj_war gives nothing; g_delmota then
  // leaves the extension variable alone.
  if (auto ext = war_extension(grupa, salda ? 'U' : 'R', wybor1)) s.extension = *ext;
  if (auto war = Daj_war(grupa)) s.tytul = war->tytul;
  return s;
}

// Shape 1 builds the flat description and returns early. Every other shape falls through to the
// by-counterparty description. jaki_porz is only read on that second path.
report::ReportDesc delmota_description(const DelmShape& s, const std::string& grupa,
                                       const std::shared_ptr<RunVars>& run, rt::Date data_od,
                                       rt::Date data_do, int jaki_porz, int ile_indeksow) {
  report::ReportDesc d;
  report::Catalogue cat(d.values, d.types, d.titles);
  Przyg_1('R', cat, s.shape != 1, s.oper_kier, run);
  // The direction is copied so the blocks capture their own string and do not depend on the
  // lifetime of s.
  const std::string kier = s.oper_kier;
  // The block reads run->stan_data when it is evaluated, not when the description is built. A date
  // changed later in the shared RunVars is therefore the one shown.
  d.start_block = block([run] { return rt::Value(Daj_date(run->stan_data, true)); });

  if (s.shape == 1) {
    // The prefix is the current enterprise, branch and direction. It is the seek key (key_block)
    // and the bound that while_block tests.
    const std::string prefix = suite::cur_przeds() + suite::cur_zaklad() + kier;
    d.title = title_lines(s.tytul);
    // Three fixed orders come first. Three more are added from rob_ind, numbered after DELMOTA's
    // own indexes: with ile_indeksow 5 they are 6, 7 and 8. This makes six orders for the six
    // order_names.
    d.order_blocks = {answer(rt::Value(data::kDelmotaByDocument)),
                      answer(rt::Value(data::kDelmotaByDocDate)),
                      answer(rt::Value(data::kDelmotaByDueDate))};
    for (int k = 1; k <= 3; ++k)
      d.order_blocks.push_back(block([k, kier, ile_indeksow] {
        return rt::Value(rob_ind(ile_indeksow + k, kier, ile_indeksow));
      }));
    d.order_names = {"Symbolu i numeru dowodu", "Daty dokumentu",    "Daty pl`atnos`ci",
                     "Skro`tu kontrahenta",     "Nazwy kontrahenta", "Uwag o delmotaunku"};
    entry_list(d);
    d.key_block = answer(rt::Value(prefix));
    d.while_block = rt::Value::block(
        [prefix, przeds = blocks::FieldOf("DELMOTA", "przeds"),
         zaklad = blocks::FieldOf("DELMOTA", "zaklad"),
         oper_kier = blocks::FieldOf("DELMOTA", "oper_kier")](std::span<rt::Value>) mutable {
          // When all three fields give views, the prefix is compared slice by slice without
          // building a string. For example, p "AB", z "C" and o "s" against "ABCs" match slices
          // [0,2), [2,3) and [3,4), and the lengths sum to 4. If any view fails, the key is built
          // and compared whole.
          std::string_view p, z, o;
          if (przeds.view(p) && zaklad.view(z) && oper_kier.view(o))
            return rt::Value(p.size() + z.size() + o.size() == prefix.size() &&
                             prefix.compare(0, p.size(), p) == 0 &&
                             prefix.compare(p.size(), z.size(), z) == 0 &&
                             prefix.compare(p.size() + z.size(), o.size(), o) == 0);
          std::string key;
          przeds.append_to(key);
          zaklad.append_to(key);
          oper_kier.append_to(key);
          return rt::Value(key == prefix);
        });
    d.layout = "  2  3  4  1  0  0  0  5  6";
    d.master_block = block([run] { return rt::Value(daj_matke(run->kontr)); });
    d.detail_alias = "platnosc";
    // Both keys come from link_key, so a payment row is attached when its przeds, zaklad and
    // delm_odn equal the entry's.
    d.detail_key = link_key("PLATNOSC");
    d.master_key = link_key("DELMOTA");
    d.caption = block([] {
      return rt::Value("Dokument: " + ftext("DELMOTA", "dokument") + " " +
                       ftext("DELMOTA", "nr_dowodu"));
    });
    return d;
  }

  // Shape 2 (and any shape other than 1): the counterparties of the group are walked, with their
  // DELMOTA rows as details.
  counterparty_walk(d, grupa);
  counterparty_list(d, "Numer kontrahenta");
  d.title = title_lines("Kontrahenci " + s.tytul + ", " +
                        (kier == "s" ? "nalex`nos`ci" : "zobowia`zania") + " od " +
                        rt::DTOC(data_od) + " do " + rt::DTOC(data_do));
  d.layout = "  1  0  2  3  4  5  0  6  7";
  d.master_block = block([run, kier, jaki_porz, data_od] {
    return rt::Value(fun_matka(run->kontr, kier, jaki_porz, data_od));
  });
  d.detail_block = block([data_od, data_do] { return rt::Value(fun_dziecko(data_od, data_do)); });
  d.detail_alias = "delmota";
  // The detail key is the constant true. Whether a DELMOTA row belongs to the current counterparty
  // is decided by master_key below.
  d.detail_key = answer(rt::Value(true));
  d.master_key = block([kier, jaki_porz, data_od, data_do] {
    // A missing or exhausted DELMOTA area answers false, so no row is taken past the end.
    db::WorkArea* e = db::find_area("DELMOTA");
    if (e == nullptr || e->eof()) return rt::Value(false);
    // A row belongs when enterprise, branch, counterparty number and direction all match.
    bool in = ftext("DELMOTA", "przeds") == suite::cur_przeds() &&
              ftext("DELMOTA", "zaklad") == suite::cur_zaklad() &&
              ftext("DELMOTA", "kontrahent") == ftext("KONTRAHE", "kontrahent") &&
              ftext("DELMOTA", "oper_kier") == kier;
    // Only with ordering 1 is data_dok also tested, inclusively at both ends: a document dated
    // exactly data_do passes, because !(data_do < dd) holds. Ordering 2 has no date test here.
    if (in && jaki_porz == 1) {
      const rt::Date dd = fdate("DELMOTA", "data_dok");
      in = !(dd < data_od) && !(data_do < dd);
    }
    return rt::Value(in);
  });
  d.caption = block([] { return rt::Value("Kontrahent: " + ftext("KONTRAHE", "skrot")); });
  return d;
}

report::BatchDesc letters_description(const DelmShape& s, const std::string& grupa,
                                      const std::shared_ptr<RunVars>& run,
                                      const std::shared_ptr<LetterOptions>& opcje) {
  // The balance letters' batch. The counterparty list columns are filled into a temporary
  // ReportDesc and copied over, because counterparty_list fills a ReportDesc.
  report::BatchDesc d;
  d.title = "Uzgodnienie sald.";
  report::Catalogue cat(d.values, d.types, d.titles);
  Przyg_1('U', cat, true, s.oper_kier, run);
  counterparty_walk(d, grupa);
  report::ReportDesc list;
  counterparty_list(list, "Numer kontrahenta");
  d.list_blocks = list.list_blocks;
  d.list_titles = list.list_titles;
  const std::string kier = s.oper_kier;
  // positioning, action and start_block all hold the same opcje pointer. Options written into
  // *opcje are therefore seen by every later block.
  d.positioning = block([run, opcje, kier] {
    return rt::Value(letters::f_przed1(opcje->jaki_porz, opcje->data_od, kier, run->kontr));
  });
  // Every letter gets the options as they stand when it is printed.
  d.action = block([run, opcje, kier] {
    // Uzg_salda gets its own copy of the options taken at this moment.
    const LetterOptions o = *opcje;
    return rt::Value(letters::Uzg_salda(kier, o, run->kontr));
  });
  // stan_data is copied into the run after Open_urz, whether or not it succeeded.
  d.start_block = block([run, opcje] {
    const bool ok = letters::Open_urz(*opcje);
    run->stan_data = opcje->stan_data;
    return rt::Value(ok);
  });
  d.end_block = block([] { return rt::Value(letters::Close_urz()); });
  d.caption =
      block([] { return rt::Value(rt::_P("Skro`t kontrahenta: ") + ftext("KONTRAHE", "skrot")); });
  d.flag19 = true;
  return d;
}

LetterOptions first_letter_options() {
  LetterOptions o;
  const rt::Date dzis = rt::BIEZ_DATE();
  // The chained assignments give the period and the intake period the same bounds; stan_data
  // equals data_do.
  o.data_od = o.d_wpl_od = rt::Date::from_ymd(rt::YEAR(dzis), 1, 1);
  o.data_do = o.d_wpl_do = o.stan_data = rt::Date::from_ymd(rt::YEAR(dzis), 12, 31);
  o.data_wydr = rt::DATE();
  return o;
}

bool g_delmota(bool co, const std::string& grupa, bool salda, int wybor1) {
  // Locals are destroyed in reverse order. On every exit, order_back resets DELMOTA's order first,
  // then set_back closes the set, then release_title drops mk_dod_tyt, then the frame and the area
  // guard follow.
  db::SelectionGuard area;
  const DelmShape s = delmota_shape(co, grupa, salda, wybor1);
  rt::PrivateFrame frame;
  frame.declare("_oper_kier", rt::Value(s.oper_kier));
  frame.declare("pierwsza_str", rt::Value(true));
  frame.declare("extension");
  frame.declare("kod", rt::Value(1));
  frame.declare("T_glob", kntstgen_dictionaries());
  // The state date titles the report it was asked for only, however the run ends.
  struct ReleaseExtraTitle {
    // mk_dod_tyt is set by Daj_date when it runs inside the generator. This destructor removes it
    // on every return, including the early false.
    ~ReleaseExtraTitle() {
      if (rt::var_exists("mk_dod_tyt")) rt::release_var("mk_dod_tyt");
    }
  } release_title;
  bool opened = false;
  {
    // The wait box exists only while the tables open and is gone before the result is checked.
    ui::WaitBox wait("przygotowanie danych ...");
    opened = db::_OPEN_SET(
        "NAGLOWEK | DOKUMENT | DELMOTA | PLATNOSC | KONTRAHE | ZAKLAD | KASA | KASA_OBR",
        "SSSSSSSS");
  }
  // Returning here, before set_back exists, means _CLOSE_SET is never called for a set that failed
  // to open.
  if (!opened) {
    suite::report_set_not_opened();
    return false;
  }
  ui::RestoreStep set_back([] { db::_CLOSE_SET("NAGLOWEK"); });
  if (!s.extension.empty()) rt::set_var("extension", rt::Value(s.extension));

  // The period defaults to the whole year of the working date; in shape 2 the user can change it
  // in Daj_okres.
  const rt::Date dzis = rt::BIEZ_DATE();
  rt::Date data_od = rt::Date::from_ymd(rt::YEAR(dzis), 1, 1);
  rt::Date data_do = rt::Date::from_ymd(rt::YEAR(dzis), 12, 31);
  // The index count is read after the set is open. delmota_description uses it to number the three
  // extra orders.
  const int ile_indeksow = db::_INDEX_COUNT("DELMOTA");
  db::WorkArea& delm = *db::find_area("DELMOTA");
  db::WorkArea& plat = *db::find_area("PLATNOSC");
  db::WorkArea& kontr = *db::find_area("KONTRAHE");
  auto run = std::make_shared<RunVars>();
  run->stan_data = data_do;
  // Each branch may leave DELMOTA in another order; this guard resets it to kDelmotaByDocument on
  // every exit.
  struct OrderOneBack {
    db::WorkArea& a;
    ~OrderOneBack() { a.set_order(data::kDelmotaByDocument); }
  } order_back{delm};

  if (s.shape == 1) {
    db::select_area(delm.number());
    // Existing relations are cleared first, so the KONTRAHE relation is the only one during the
    // flat list. relation_back clears it again when the branch ends.
    delm.clear_relations();
    // The relation seeks by enterprise and counterparty number, the key of KONTRAHE's order 1.
    kontr.set_order(data::kKontraheByCode);
    delm.set_relation(kontr, "p_przds + delmota->kontrahent");
    ui::RestoreStep relation_back([&delm] { delm.clear_relations(); });
    TempOrders temp("DELMOTA");
    plat.set_order(data::kPlatnoscByLink);
    // jaki_porz 0 is passed because the flat list has no ordering question.
    report::GENERUJ(delmota_description(s, grupa, run, data_od, data_do, 0, ile_indeksow));
    db::select_area(delm.number());
  } else if (s.shape == 3) {
    // Letters need DELMOTA in counterparty and document-date order, because Uzg_salda stops at the
    // first row whose composite key differs.
    delm.set_order(data::kDelmotaByCounterpartyDocDate);
    db::select_area(kontr.number());
    auto opcje = std::make_shared<LetterOptions>(first_letter_options());
    // The run gets the letter options' state date before GEN starts; the batch's start block
    // overwrites it again from *opcje.
    run->stan_data = opcje->stan_data;
    print::PrintJobVars job;
    report::GEN(letters_description(s, grupa, run, opcje));
  } else if (s.shape == 2) {
    delm.set_order(data::kDelmotaByCounterpartyDocDate);
    db::select_area(kontr.number());
    // A number is passed on purpose: a numeric jaki_porz makes Daj_okres show the ordering field.
    rt::Value jaki_porz(1);
    if (Daj_okres(data_od, data_do, jaki_porz)) {
      // A non-numeric answer falls back to 1. Ordering 2 switches DELMOTA to counterparty and
      // document order; any other number keeps document-date order.
      const int porz = jaki_porz.is_number() ? static_cast<int>(jaki_porz.num().to_int64()) : 1;
      if (porz == 2) delm.set_order(data::kDelmotaByCounterpartyDocument);
      db::select_area(kontr.number());
      report::GENERUJ(delmota_description(s, grupa, run, data_od, data_do, porz, ile_indeksow));
    }
  }
  // True is also returned when the period dialog was left without generating.
  return true;
}

}  // namespace reports
