// cashbank/counterparty_layout.cpp: the counterparty layout of the document browse: the
// enterprise's counterparties above and, below, the desk's documents of the period that
// belong to the counterparty under the cursor; the switches into and out of it, between its
// two windows, and what the counterparty window does with its columns, search and memo.
// Reads KONTRAHE and KASA_OBR; writes nothing itself (the document keys of the lower window
// are the single window's). Holds a counterparty's semaphore while its memo is editable.
#include <algorithm>
#include <functional>
#include <optional>
#include <utility>

#include "cashbank/document_browse.h"
#include "cashbank/fields.h"
#include "cashbank/views.h"
#include "platform/db/dblib.h"
#include "platform/db/lockguard.h"
#include "platform/rt/numfmt.h"
#include "platform/rt/text.h"
#include "platform/suite/counterparties/kontrah.h"
#include "platform/suite/entries/delmota.h"
#include "platform/suite/tables/area_use.h"
#include "platform/term/terminal.h"
#include "platform/ui/colours.h"
#include "platform/ui/memoedit.h"
#include "platform/ui/statline.h"
#include "platform/ui/window.h"

namespace cash {

namespace {

struct CounterpartyColumn {
  const char* heading;
  int order;
  const char* caption;
};
// The address column sorts by the address order, which this table set numbers 4.
constexpr std::array<CounterpartyColumn, 6> kCounterpartyColumns = {{
    {"Skro`t", data::kKontraheByShortName, "Skro`t"},
    {"Nazwa kontrahenta", data::kKontraheByName, "Nazwa"},
    {"Adres", data::kKontraheByAddress, "Adres"},
    {"NIP", data::kKontraheByNip, "NIP"},
    {"NIP UE", data::kKontraheByCountryNip, "NIP UE"},
    {"Numer", data::kKontraheByNumber, "Numer"},
}};

std::string layout_colours() {
  return ui::K_SET_KOLOR(0, ui::kSetBrowse, 1) + "," + ui::K_SET_KOLOR(0, ui::kSetBrowse, 3) + "," +
         ui::K_BOLD(0, ui::kSetBrowse);
}

}  // namespace

std::string DocumentBrowse::counterparty_caption() const {
  return kCounterpartyColumns[static_cast<size_t>(std::clamp(b3_->colPos(), 1, 6) - 1)].caption;
}

void DocumentBrowse::add_lower_columns() {
  ui::Browse& b = *b2_;
  b.headSep = "\xC4\xC2\xC4";
  b.colSep = " \xB3 ";
  b.freeze = 2;
  b.setColorSpec(layout_colours());
  db::WorkArea* obr = obr_;
  ui::Column c = ui::_TBCOLUMNNEW(
      "Symbol i nr", [obr] { return obr->text("dokument") + "-" + obr->text("nr_dowodu"); });
  c.width = 4 + szer_nr_;
  b.addColumn(std::move(c));
  c = ui::_TBCOLUMNNEW("Data", [obr] {
    rt::Value d = obr->get("data_ksg");
    return d.is_date() ? rt::DTOC(d.date()) : std::string(10, ' ');
  });
  c.width = 10;
  b.addColumn(std::move(c));
  c = ui::_TBCOLUMNNEW("Kwota",
                       [obr] { return rt::E_TRANSFOR(obr->get("kwota"), "@R999999999999.99"); });
  c.width = 15;
  b.addColumn(std::move(c));
  c = ui::_TBCOLUMNNEW("Dokum. zewn.", [obr] {
    return obr->text("dok_zewn") + "-" + suite::DAJ_NR_15(rt::TRIM(obr->text("nr_zewn")), 9, true);
  });
  c.width = 13;
  b.addColumn(std::move(c));
  ui::bind_prefix(b, *obr_src_, [this] { return prefix(kLower); });
}

void DocumentBrowse::add_counterparty_columns() {
  ui::Browse& b = *b3_;
  b.headSep = "\xC4\xC2\xC4";
  b.colSep = " \xB3 ";
  b.freeze = 1;
  b.setColorSpec(layout_colours());
  db::WorkArea* k = kontr_;
  auto width = [k](const char* f) {
    return k->fields()[static_cast<size_t>(k->field_index(f))].width;
  };
  const std::array<std::pair<std::function<std::string()>, int>, 6> values = {{
      {[k] { return k->text("skrot"); }, width("skrot")},
      {[k] { return rt::LEFT(k->text("nazwa"), 60); }, 60},
      {[k] {
         const std::string ulica = k->text("ulica");
         return k->text("miasto") + (rt::ALLTRIM(ulica).empty() ? "     " : " ul. ") + ulica;
       },
       width("miasto") + 5 + width("ulica")},
      {[k] { return rt::PADR(suite::DAJ_NIP(k->text("nip")), 13); }, 13},
      {[k] { return rt::PADR(suite::DAJ_NIP(k->text("nip"), false, true), 15); }, 15},
      {[k] { return k->text("numer"); }, width("numer")},
  }};
  for (size_t i = 0; i < values.size(); ++i) {
    ui::Column c = ui::_TBCOLUMNNEW(rt::_P(kCounterpartyColumns[i].heading), values[i].first);
    c.width = std::max(values[i].second, rt::display_len(kCounterpartyColumns[i].heading));
    b.addColumn(std::move(c));
  }
  ui::bind_prefix(b, *kontr_src_, [this] { return prefix(kCounterparties); });
}

void DocumentBrowse::to_counterparties() {
  obr_->set_order(data::kKasaObrByCounterparty);
  kontr_->set_order(data::kKontraheByShortName);
  db::select_area(kontr_->number());
  active_ = b3_.get();
  fk_war_[kCounterparties].clear();
  kontr_war_ = {};
  q_ = ui::QuickSearch{};
  nWhichRecno_ = 0;
  b3_->panHome();
  clear_body();
  frame(*b3_);
  // The counterparty of the document under the cursor stays current when it has one.
  ui::AFTER(*b3_);
  help();
}

void DocumentBrowse::to_single() {
  kontr_->set_order(data::kKontraheByCode);
  obr_->set_order(column_order(1, kas_okr_));
  db::select_area(obr_->number());
  active_ = b1_.get();
  fk_war_[kSingle].clear();
  for (size_t i = 0; i < 3; ++i) single_war_[i].clear();
  q_ = ui::QuickSearch{};
  nWhichRecno_ = 0;
  b1_->panHome();
  clear_body();
  frame(*b1_);
  ui::AFTER(*b1_);
  help();
}

void DocumentBrowse::tab() {
  // Without a counterparty there are no documents of one to go to.
  if (pane() == kCounterparties && kontr_->eof()) return;
  ui::HILITE(*active_, 1, false);
  ui::HILITE(*active_, 3, true);
  if (pane() == kLower) {
    enter_counterparties();
  } else {
    db::select_area(obr_->number());
    active_ = b2_.get();
    b2_->setColPos(1);
    b2_->right();
    fk_war_[kLower] = lower_war_;
    q_ = ui::QuickSearch{lower_war_, lower_war_};
  }
  ui::HILITE(*active_, 1, true);
  ui::HILITE(*active_, 2, false);
  help();
}

void DocumentBrowse::enter_counterparties() {
  db::select_area(kontr_->number());
  active_ = b3_.get();
  fk_war_[kCounterparties] = remembered();
  q_ = ui::QuickSearch{fk_war_[kCounterparties], fk_war_[kCounterparties]};
  help();
}

// The lower window shows the documents of the counterparty under the upper cursor; it is
// sought and drawn only when that counterparty changed.
void DocumentBrowse::follow_counterparty() {
  const uint32_t rec = kontr_->recno();
  if (rec == nWhichRecno_) return;
  nWhichRecno_ = rec;
  obr_->set_order(data::kKasaObrByCounterparty);
  obr_->seek(rt::Value(lower_base()));
  // A selection of the lower window holds for every counterparty: its first row is found
  // through the window's own scope.
  b2_->goTop();
  frame(*b2_);
  b2_->panHome();
  b2_->refreshAll();
  b2_->stabilize();
  ui::HILITE(*b2_, 3, true);
}

void DocumentBrowse::lower_details() {
  ui::STATLINE("Nacis`nij dowolny klawisz ...");
  const int w = Show_dok(3);
  term::E_INKEY();
  ui::ZWIN(w);
  ui::STATLINE(-1);
}

void DocumentBrowse::counterparty_memo() {
  const std::string heading = "Skro`t kontrahenta: " + rt::ALLTRIM(kontr_->text("skrot"));
  db::SemaphoreGuard sem(*kontr_);
  ui::EDYT_OPIS_FIELD("kontrahe->opis", heading, !sem);
}

// Right is taken on every column (on the last one it stays there), Left from the second on.
void DocumentBrowse::counterparty_column(bool to_right) {
  const int col = b3_->colPos();
  if (!to_right && col <= 1) return;
  const std::optional<std::string> key =
      kontr_->eof() ? std::nullopt : std::optional<std::string>(kontr_src_->key());
  const int next = std::min(col + (to_right ? 1 : -1), b3_->colCount());
  b3_->setColPos(next);
  fk_war_[kCounterparties] = remembered();
  q_ = ui::QuickSearch{fk_war_[kCounterparties], fk_war_[kCounterparties]};
  kontr_->set_order(kCounterpartyColumns[static_cast<size_t>(next - 1)].order);
  if (fk_war_[kCounterparties].empty()) {
    ui::AFTER(*b3_, key);
  } else {
    nWhichRecno_ = 0;
    b3_->goTop();
  }
  b3_->refreshAll();
}

void DocumentBrowse::counterparty_search() {
  db::WorkArea* k = kontr_;
  auto field = [k](const char* f) { return [k, f] { return k->text(f); }; };
  std::vector<std::function<std::string()>> values;
  std::vector<std::string> titles;
  auto offer = [&](std::function<std::string()> value, const char* title) {
    values.push_back(std::move(value));
    titles.emplace_back(title);
  };
  offer(field("skrot"), " Skro`t ");
  offer(field("nazwa"), " Nazwa ");
  offer(field("miasto"), " Miejscowos`c` ");
  offer(field("ulica"), " Ulica ");
  offer(field("kod"), " Kod pocztowy ");
  offer(field("poczta"), " Poczta ");
  offer(field("tel"), " Telefon ");
  offer(field("telex"), " Teleks ");
  offer([k] { return suite::DAJ_NIP(k->text("nip")); }, " NIP ");
  offer([k] { return suite::DAJ_NIP(k->text("nip"), false, true); }, " NIP UE ");
  offer(field("regon"), " REGON ");
  offer(field("bank"), " Bank ");
  offer(field("konto"), " Konto bankowe ");
  offer(field("uwagi"), " Uwagi ");
  offer(field("osoba"), " Osoba uprawniona ");
  offer(field("numer"), " Numer ");
  if (ui::SZUK_LIN(*kontr_src_, values, titles, ui::KeyRange::prefix(prefix(kCounterparties)))) {
    nWhichRecno_ = 0;
    b3_->refreshAll();
  }
}

}  // namespace cash
