// register/browses.cpp: the register's three browses: geometry, key prefixes, columns and
// the colour rules of entry and counterparty rows.
#include <algorithm>

#include "data/tables.h"
#include "platform/rt/numfmt.h"
#include "platform/rt/text.h"
#include "platform/rt/vars.h"
#include "platform/suite/counterparties/kontrah.h"
#include "platform/term/terminal.h"
#include "platform/ui/colours.h"
#include "platform/ui/window.h"
#include "register/filters.h"
#include "register/screen.h"

namespace reg {
namespace {

const char* const kAmountPicture = "999 999 999 999.99";

int heading_width(const std::string& display) {
  int w = 0;
  size_t from = 0;
  for (;;) {
    size_t semi = display.find(';', from);
    size_t end = semi == std::string::npos ? display.size() : semi;
    w = std::max(w, static_cast<int>(end - from));
    if (semi == std::string::npos) return w;
    from = semi + 1;
  }
}

ui::Column column(const char* stored_heading, int value_width, std::function<std::string()> value,
                  std::function<ui::ColourPair()> colour) {
  ui::Column c = ui::_TBCOLUMNNEW(rt::_P(stored_heading), std::move(value), std::move(colour));
  c.width = std::max(heading_width(c.heading), value_width);
  return c;
}

}  // namespace

void RegisterScreen::make_browses() {
  const int rows = term::DefRows(), cols = term::DefCols();
  dsrc_ = std::make_unique<ui::WorkAreaSource>(*delm_);
  ksrc_ = std::make_unique<ui::WorkAreaSource>(*kontr_);
  b1_ = std::make_unique<ui::Browse>(3, 2, rows - 5, cols - 3);
  b2_ = std::make_unique<ui::Browse>(rows - 12, 2, rows - 5, cols - 3);
  b3_ = std::make_unique<ui::Browse>(3, 2, rows - 15, cols - 3);
  // Laid out from the screen's size, so a resized terminal lays them out again.
  b1_->screenPlace = [](int r, int c) { return ui::Place{3, 2, r - 5, c - 3}; };
  b2_->screenPlace = [](int r, int c) { return ui::Place{r - 12, 2, r - 5, c - 3}; };
  b3_->screenPlace = [](int r, int c) { return ui::Place{3, 2, r - 15, c - 3}; };
  b1_->freeze = 2;
  b2_->freeze = 2;
  b3_->freeze = 1;
  ui::bind_prefix(*b1_, *dsrc_, [this] { return prefix(Which::Documents); });
  ui::bind_prefix(*b2_, *dsrc_, [this] { return prefix(Which::Lower); });
  ui::bind_prefix(*b3_, *ksrc_, [this] { return prefix(Which::Counterparties); });
  add_counterparty_columns();
  add_entry_columns(*b1_, false);
  add_entry_columns(*b2_, true);
}

std::string RegisterScreen::counterparty_part(Which w) {
  const int order = delm_->order();
  if (order != 2 && order != 5) return "";
  if (w == Which::Documents) return numer_kontr_;
  return kontr_->eof() ? std::string() : kontr_->get("kontrahent").text();
}

std::string RegisterScreen::prefix(Which w) {
  if (w == Which::Counterparties) return rt::_PL(text_var_przeds() + roz_war_[0]);
  // No counterparty under the upper list: a prefix that no key begins with.
  if (w == Which::Lower && kontr_->eof()) return pz() + std::string(6, '\xFF');
  const std::string& sel_text = roz_war_[w == Which::Lower ? 1 : 0];
  const std::string d = sel_text.empty() ? ckier_op_ : oper_kier();
  return pz() + counterparty_part(w) + d + sel_text;
}

std::string RegisterScreen::text_var_przeds() const {
  return rt::var_text("p_przds");
}

int RegisterScreen::ustaw_kolor() {
  if (delm_->eof()) return 1;
  const rt::Decimal amount = delm_->get("do_zaplaty").num();
  std::optional<std::string> kind;
  if (dm_kolory_ == 1 && amount < rt::Decimal()) {
    const int order = dok_->order();
    const uint32_t rec = dok_->recno();
    dok_->set_order(data::kDokumentByDirectionSymbol);
    const std::string key = pz() + delm_->get("oper_kier").text() + delm_->get("dokument").text();
    if (dok_->seek(rt::Value(key))) kind = dok_->get("delmota").text();
    dok_->set_order(order);
    dok_->go_to(rec);
  }
  return entry_colour(dm_kolory_ == 1, amount, delm_->date("data_plat"), rt::DATE(), kind);
}

int RegisterScreen::kustaw_kolor() {
  if (kontr_->eof()) return 1;
  const rt::Value* cfg = rt::find_var("qelconfig");
  const rt::Value* qv = rt::find_var("qv_kolory");
  return counterparty_colour(cfg && cfg->is_text() ? rt::TRIM(cfg->text()) : "", dm_kolory_,
                             qv && qv->is_number() ? static_cast<int>(qv->num().to_int64()) : 0,
                             static_cast<int>(kontr_->num("blokada").to_int64()));
}

int RegisterScreen::row_colour(Which w) {
  return w == Which::Counterparties ? kustaw_kolor() : ustaw_kolor();
}

void RegisterScreen::add_entry_columns(ui::Browse& b, bool lower) {
  db::WorkArea& d = *delm_;
  auto entry_rule = [this] { return ui::ColourPair{ustaw_kolor(), 2}; };
  if (demand()) {
    b.addColumn(column(
        heading::kDemand, 3, [this] { return demand_mark(delm_->recno(), zazn_wezw_); }, nullptr));
  } else if (!lower) {
    b.addColumn(column(
        " * ", 3,
        [this] {
          return overdue_star(delm_->num("do_zaplaty"), delm_->date("data_plat"), rt::DATE());
        },
        entry_rule));
  } else {
    b.addColumn(column(
        " * N ", 5,
        [this] {
          std::string s =
              overdue_star(delm_->num("do_zaplaty"), delm_->date("data_plat"), rt::DATE());
          return s + (listed_for_note(entry_description()) ? "N " : "  ");
        },
        entry_rule));
  }
  if (!lower && !one_kontr()) {
    auto mixed = [this] {
      return ui::ColourPair{entry_active() ? ustaw_kolor() : kustaw_kolor(), 2};
    };
    b.addColumn(column(
        heading::kSkrot, 10,
        [this] { return kontr_->eof() ? std::string(10, ' ') : kontr_->get("skrot").text(); },
        mixed));
    b.addColumn(column(
        heading::kNazwa, 30,
        [this] {
          return kontr_->eof() ? std::string(30, ' ') : rt::LEFT(kontr_->get("nazwa").text(), 30);
        },
        mixed));
  }
  const int width = std::clamp(dm_szer_nr_, 1, 50);
  b.addColumn(column(
      heading::kSymbol, 4 + width,
      [this, width] {
        // An offset's number is stored right-aligned: shown as stored its first characters
        // are blanks, so the number is shown from its first character.
        return delm_->text("dokument") + " " + rt::PADR(rt::LTRIM(delm_->text("nr_dowodu")), width);
      },
      entry_rule));
  auto date_col = [&](const char* h, const char* field) {
    b.addColumn(column(
        h, 10, [this, field] { return rt::DTOC(delm_->date(field)); }, entry_rule));
  };
  auto amount_col = [&](const char* h, const char* field) {
    b.addColumn(column(
        h, 18,
        [this, field] { return rt::E_TRANSFOR(rt::Value(delm_->num(field)), kAmountPicture); },
        entry_rule));
  };
  auto text_col = [&](const char* h, const char* field, int w) {
    b.addColumn(column(
        h, w, [this, field] { return delm_->text(field); }, entry_rule));
  };
  auto pair_col = [&](const char* h, const char* f1, const char* f2) {
    const int w = d.fields()[d.field_index(f1)].width + 1 + d.fields()[d.field_index(f2)].width;
    b.addColumn(column(
        h, w, [this, f1, f2] { return delm_->text(f1) + " " + delm_->text(f2); }, entry_rule));
  };
  date_col(heading::kDataDok, "data_dok");
  amount_col(heading::kWartosc, "wartosc");
  amount_col(heading::kDoZaplaty, "do_zaplaty");
  date_col(heading::kDataPlat, "data_plat");
  date_col(heading::kDataWpl, "data_wpl");
  text_col(heading::kWaluta, "waluta", 3);
  text_col(heading::kForma, "forma_plat", d.fields()[d.field_index("forma_plat")].width);
  text_col(heading::kUwagi, "uwagi", d.fields()[d.field_index("uwagi")].width);
  pair_col(heading::kNota, "dok_noty", "nr_noty");
  pair_col(lower ? heading::kKasaLower : heading::kKasa, "dok_zewn", "nr_zewn");
}

void RegisterScreen::add_counterparty_columns() {
  db::WorkArea& k = *kontr_;
  auto rule = [this] { return ui::ColourPair{kustaw_kolor(), 2}; };
  auto width = [&k](const char* field) { return k.fields()[k.field_index(field)].width; };
  const int nip_w = width("nip");
  const int addr_w = width("miasto") + 5 + width("ulica");
  b3_->addColumn(column(
      heading::kSkrot, width("skrot"), [this] { return kontr_->text("skrot"); }, rule));
  b3_->addColumn(column(
      heading::kNazwa, 60, [this] { return rt::LEFT(kontr_->text("nazwa"), 60); }, rule));
  b3_->addColumn(column(
      heading::kAdres, addr_w,
      [this] {
        const std::string ulica = kontr_->text("ulica");
        return kontr_->text("miasto") + (rt::ALLTRIM(ulica).empty() ? "     " : " ul. ") + ulica;
      },
      rule));
  b3_->addColumn(column(
      heading::kNip, nip_w,
      [this, nip_w] { return rt::PADR(suite::DAJ_NIP(kontr_->text("nip")), nip_w); }, rule));
  b3_->addColumn(column(
      heading::kNumer, width("numer"), [this] { return kontr_->text("numer"); }, rule));
}

int RegisterScreen::column_of(ui::Browse& b, const std::string& stored_heading) {
  if (stored_heading.empty()) return b.colCount();
  const std::string display = rt::_P(stored_heading);
  for (int n = 1; n <= b.colCount(); ++n)
    if (b.getColumn(n).heading == display) return n;
  return 1;
}

void RegisterScreen::move_to_column(ui::Browse& b, int target, bool refresh_each) {
  b.setColPos(1);
  while (b.colPos() < target) {
    const int before = b.colPos();
    b.right();
    if (refresh_each) {
      b.refreshAll();
      b.stabilize();
    }
    if (b.colPos() == before) break;
  }
}

// After a filter change the entry under the cursor may be one the filter now hides; the
// browse moves to the nearest row it shows, or to the end when it shows none, so that no
// key acts on an entry the user cannot see and an emptied list counts as empty.
void RegisterScreen::settle_on_visible(ui::Browse& b) {
  if (delm_->eof() || !b.skipBlock || !b.goTopBlock) return;
  if (b.skipBlock(1) == 1) {
    b.skipBlock(-1);
    return;
  }
  if (b.skipBlock(-1) == -1) {
    b.skipBlock(1);
    return;
  }
  b.goTopBlock();
}

int RegisterScreen::frame(ui::Browse& b) {
  int h = ui::_ROZWIN(ui::kStyleFrame, b.top() - 1, 1, b.bottom() + 1, term::DefCols() - 2, "",
                      ui::kSetBrowse);
  ui::place_frame_around(h, b);
  windows_.push_back(h);
  b.refreshAll();
  return h;
}

}  // namespace reg
