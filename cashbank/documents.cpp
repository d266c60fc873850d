// cashbank/documents.cpp: the document browse of a cash desk or bank account (Dokumenty):
// the desk's documents of one working period with the details of the current one, and what
// is done with a document from there: deleting, printing, the transfer form, sending,
// its memo, its settlement entries.
// Reads KASA (the caller's row), KASA_OBR, KONTRAHE, DOKUMENT; writes KASA_OBR and KASA
// through the single delete and the sending, and the operations log.
// Holds a document's semaphore for a delete and for an editable memo. Gives back the
// caller's area, screen, key help and colours.
#include "cashbank/documents.h"

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cashbank/cashbank.h"
#include "cashbank/catalogue.h"
#include "cashbank/entry_form.h"
#include "cashbank/fields.h"
#include "cashbank/interaction.h"
#include "cashbank/records.h"
#include "cashbank/sending.h"
#include "cashbank/views.h"
#include "data/tables.h"
#include "platform/db/dblib.h"
#include "platform/db/lockguard.h"
#include "platform/rt/numfmt.h"
#include "platform/rt/text.h"
#include "platform/rt/vars.h"
#include "platform/suite/area_use.h"
#include "platform/suite/delmota.h"
#include "platform/suite/druk_dok.h"
#include "platform/suite/kasa_panels.h"
#include "platform/suite/kontrah.h"
#include "platform/suite/procedures.h"
#include "platform/suite/uprawn.h"
#include "platform/term/keys.h"
#include "platform/term/terminal.h"
#include "platform/ui/browsesup.h"
#include "platform/ui/choosers.h"
#include "platform/ui/colours.h"
#include "platform/ui/get.h"
#include "platform/ui/guards.h"
#include "platform/ui/keytable.h"
#include "platform/ui/memoedit.h"
#include "platform/ui/messages.h"
#include "platform/ui/statline.h"
#include "platform/ui/window.h"
#include "platform/ui/workarea_source.h"

namespace cash {
namespace {

using fields::text;

class DocumentBrowse {
 public:
  DocumentBrowse(rt::Array types, std::string mies)
      : types_(std::move(types)), mies_(std::move(mies)) {
    kas_okr_ = rt::var_int("kas_okr");
    p_query_ = rt::var_int("p_query", 2);
    szer_nr_ = rt::var_int("dm_szer_nr", 20);
  }
  void run();

 private:
  // The period is left out of the key in the external-document order: that order has no
  // date, so the period would stand in front of a key that never holds it.
  bool all_periods() const { return obr_->order() == data::kKasaObrByExternal; }
  std::string base() const { return desk_prefix(*kasa_) + (all_periods() ? std::string() : mies_); }
  std::string prefix() const { return base() + fk_war_; }
  std::string caption() const;
  std::string period_label() const;
  void build();
  void loop();
  void make_keys();
  void help() { ui::STATLINE(rt::SUBSTR(keys_.help_line(0), 2)); }
  void show_details();
  bool in_period() const;

  void selection();
  void remove();
  void add(bool empty);
  void edit();
  bool statement_import() const;
  std::vector<std::string> type_lines() const;
  void print();
  void transfer();
  void send();
  void balance();
  void memo();
  void column(bool right);
  void search(int key);
  void column_search();
  void leave();

  rt::Array types_;
  std::string mies_;
  int kas_okr_ = 1;
  int p_query_ = 2;
  int szer_nr_ = 20;
  bool quit_ = false;
  uint32_t rec_popdane_ = 0;  // the document added last while the browse is open
  std::array<std::string, 5> a_fk_war_;
  std::string fk_war_;
  ui::QuickSearch q_;
  ui::KeyTable keys_;

  db::WorkArea* kasa_ = nullptr;
  db::WorkArea* obr_ = nullptr;
  db::WorkArea* kontr_ = nullptr;
  std::unique_ptr<ui::WorkAreaSource> src_;
  std::unique_ptr<ui::Browse> b_;
  std::vector<int> windows_;
  int details_ = 0;
  term::Region saved_screen_;

  ui::RestoreStep caller_area_back_;
  ui::RestoreStep colour_set_back_;
  ui::RestoreStep screen_back_;
  ui::RestoreStep statline_back_;
};

int column_order(int col, int kas_okr) {
  if (col == 1) return kas_okr == 2 ? data::kKasaObrByYear : data::kKasaObrByMonth;
  if (col == 2) return data::kKasaObrByDate;
  return data::kKasaObrByExternal;
}

std::string DocumentBrowse::caption() const {
  switch (b_->colPos()) {
    case 1:
      return "Symbol i nr";
    case 2:
      return kas_okr_ == 2 ? "Mies., dzien`, symbol i nr" : "Dzien`, symbol i nr";
    default:
      return "Symbol i nr dok. zewn.";
  }
}

std::string DocumentBrowse::period_label() const {
  if (mies_.size() < 6) return mies_;
  const int month = std::stoi(mies_.substr(4, 2));
  std::string name;
  if (const rt::Value* t = rt::find_var("tab_mies"); t && t->is_array()) {
    const rt::Array& a = *t->array();
    if (month >= 1 && static_cast<size_t>(month) <= a.size() && a[month - 1].is_char())
      name = a[month - 1].text();
  }
  return name + " " + mies_.substr(0, 4);
}

void DocumentBrowse::run() {
  caller_area_back_ = [area = db::selected_number()] { db::select_area(area); };
  colour_set_back_ = [old = ui::K_SET_ZESTAW(ui::kSetBrowse)] { ui::K_SET_ZESTAW(old); };
  build();
  loop();
  screen_back_.run();
  statline_back_.run();
  caller_area_back_.run();
  colour_set_back_.run();
}

void DocumentBrowse::build() {
  const int rows = term::DefRows();
  const int cols = term::DefCols();
  kasa_ = db::find_area("KASA");
  obr_ = db::find_area("KASA_OBR");
  kontr_ = db::find_area("KONTRAHE");
  statline_back_ = [saved = ui::SAVESTATLINE()] { ui::RESTSTATLINE(saved); };
  saved_screen_ = term::screen().save(0, 0, rows - 2, cols - 1);
  screen_back_ = [this] {
    if (details_) ui::ZWIN(details_);
    for (auto it = windows_.rbegin(); it != windows_.rend(); ++it) ui::ZWIN(*it);
    term::screen().restore(saved_screen_);
  };
  ui::K_NORM();
  const std::string skrot = rt::ALLTRIM(text(*kasa_, "skrot"));
  const std::string waluta = text(*kasa_, "waluta");
  const std::string heading = std::string("Dokumenty. ") +
                              (text(*kasa_, "typ") == "k" ? "Kasa " : "Bank ") + skrot + " " +
                              waluta + " " + period_label();
  windows_.push_back(
      ui::_ROZWIN(ui::kStyleTitled, 0, 0, rows - 3, cols - 1, heading, ui::kSetFrame));
  make_keys();
  help();
  kontr_->set_order(data::kKontraheByCode);
  db::select_area("KASA_OBR");
  obr_->set_order(column_order(1, kas_okr_));
  src_ = std::make_unique<ui::WorkAreaSource>(*obr_);
  b_ = std::make_unique<ui::Browse>(3, 2, rows - 12, cols - 3);
  b_->headSep = "\xC4\xC2\xC4";
  b_->colSep = " \xB3 ";
  b_->freeze = 2;
  auto obr = [this] { return obr_; };
  b_->addColumn(ui::_TBCOLUMNNEW("Symbol i nr", [this, obr] {
    return text(*obr(), "dokument") + "-" +
           rt::PADR(rt::LEFT(text(*obr(), "nr_dowodu"), szer_nr_), szer_nr_);
  }));
  b_->addColumn(ui::_TBCOLUMNNEW("Data", [obr] {
    rt::Value d = obr()->get("data_ksg");
    return d.is_date() ? rt::DTOC(d.date()) : std::string(10, ' ');
  }));
  b_->addColumn(ui::_TBCOLUMNNEW("Dokum. zewn.", [obr] {
    return text(*obr(), "dok_zewn") + "-" +
           suite::DAJ_NR_15(rt::TRIM(text(*obr(), "nr_zewn")), 9, true);
  }));
  b_->addColumn(ui::_TBCOLUMNNEW(
      "Kwota", [obr] { return rt::E_TRANSFOR(obr()->get("kwota"), "999999999999.99"); }));
  b_->addColumn(ui::_TBCOLUMNNEW("VAT (Split payment)", [obr] {
    return rt::E_TRANSFOR(obr()->get("kwota_vat"), "@R999999999999.99");
  }));
  ui::bind_prefix(*b_, *src_, [this] { return prefix(); });
  obr_->seek(rt::Value(prefix()));
  windows_.push_back(ui::_ROZWIN(ui::kStyleFrame, b_->top() - 1, 1, b_->bottom() + 1, cols - 2, {},
                                 ui::kSetBrowse));
}

void DocumentBrowse::make_keys() {
  using K = ui::KeyRow;
  const ui::KeyModes all = ui::kAllModes;
  auto on = [this](void (DocumentBrowse::*fn)()) { return [this, fn](int) { (this->*fn)(); }; };
  auto doc = [this](auto fn) {
    return [this, fn](int) {
      if (!obr_->eof()) fn();
    };
  };
  keys_.add(K{{term::K_F2}, {}, all, {}, {}, ",F2-Dane", doc([this] {
                if (!kontr_->eof()) suite::SHOW_KONTRAH(term::DefRows() - 13, true);
              })});
  keys_.add(
      K{{term::K_ENTER, term::K_F4}, {}, all, {}, {}, ",Enter/F4-Edycja", doc([this] { edit(); })});
  keys_.add(K{{term::K_F3}, {}, all, {}, {}, ",F3-Sel", on(&DocumentBrowse::selection)});
  keys_.add(K{{term::K_F6}, {}, all, {}, {}, ",F6-Druk", doc([this] { print(); })});
  keys_.add(K{{term::K_F8}, {}, all, {}, {}, ",F8-Przesyl`", doc([this] { send(); })});
  // A bank whose documents come from imported statements takes no new ones here.
  keys_.add(K{{term::K_INS}, {}, all, {}, {}, ",Ins-Dod", [this](int) {
                if (!statement_import()) add(false);
              }});
  keys_.add(K{{term::K_DEL}, {}, all, {}, {}, ",Del-Kasuj", doc([this] { remove(); })});
  keys_.add(K{
      {term::K_ESC, term::K_CTRL_W}, {}, all, {}, {}, ",Esc-Wyjs`cie", on(&DocumentBrowse::leave)});
  keys_.add(K{{term::K_F7}, {}, all, {"przel_zus"}, {}, {}, doc([this] { transfer(); })});
  keys_.add(K{{term::K_ALT_F2}, {}, all, {}, {}, {}, doc([] { show_delmota(); })});
  keys_.add(K{{term::K_SH_F6}, {}, all, {}, {}, {}, on(&DocumentBrowse::balance)});
  keys_.add(K{{term::K_CTRL_F5}, {}, all, {}, {}, {}, doc([this] { memo(); })});
  keys_.add(K{{term::K_RIGHT}, {}, all, {}, {}, {}, [this](int) { column(true); }});
  keys_.add(K{{term::K_LEFT}, {}, all, {}, {}, {}, [this](int) { column(false); }});
  keys_.add(K{{term::K_CTRL_F3}, {}, all, {}, {}, {}, on(&DocumentBrowse::column_search)});
  keys_.add(K{{term::K_BS, term::K_F10},
              [](int key) { return key >= 32 && key <= 255; },
              all,
              {},
              {},
              {},
              [this](int key) { search(key); }});
}

void DocumentBrowse::show_details() {
  kontr_->set_order(data::kKontraheByCode);
  kontr_->seek(rt::Value(suite::cur_przeds() + text(*obr_, "kontrahent")));
  if (details_) ui::ZWIN(details_);
  details_ = Show_dok(b_->bottom() + 3);
}

void DocumentBrowse::loop() {
  while (!quit_) {
    const bool stable = ui::DBSTABILIZE(*b_);
    if (stable) {
      if (!obr_->eof()) show_details();
      ui::DAJ_WZORZEC(q_.text, rt::_P(caption()));
      if (b_->atEnd && b_->atEnd()) {
        if (statement_import()) {
          ui::KOM3({"Przypisano do banku wycia`g bankowy.", "Dokumenty moga` byc` dodawane tylko",
                    "poprzez import wycia`gu!"});
          return;
        }
        if (!suite::SPR_UPRAW("041", "f", "")) {
          ui::KOM3({"Brak dokumento`w.", "Nie posiadasz uprawnien` do ich dodania !"});
          return;
        }
        // An empty period offers the add at once, without reading a key.
        add(true);
        continue;
      }
    }
    const int key = term::E_INKEY();
    if (ui::IFDELFRESH(*b_)) continue;
    if (ui::OBS_OBIEKT(key, *b_)) continue;
    keys_.dispatch(key, 0);
  }
}

bool DocumentBrowse::in_period() const {
  rt::Value d = obr_->get("data_ksg");
  if (!d.is_date()) return false;
  return period_text(d.date(), kas_okr_) == mies_;
}

void DocumentBrowse::selection() {
  const int cols = term::DefCols();
  std::string warunek = rt::PADR(fk_war_, 50);
  {
    ui::Window w(ui::kStyleTitled, 8, 7, 11, cols - 7, "Selekcja", ui::kSetDialog);
    ui::say(10, 9, "Selekcja:");
    ui::STATLINE("Enter/Ctrl_W-Potwierdzenie,Esc-Rezygnacja");
    ui::READ_PAR(10, 19, ui::ref(warunek), std::string(50, 'X'));
    ui::STATLINE(-1);
  }
  if (term::LASTKEY() == term::K_ESC) return;
  const uint32_t at = obr_->recno();
  const std::string typed = rt::ALLTRIM(warunek);
  if (obr_->seek(rt::Value(base() + typed))) {
    fk_war_ = typed;
    q_ = ui::QuickSearch{typed, typed};
    a_fk_war_[static_cast<size_t>(b_->colPos() - 1)] = typed;
    b_->goTop();
  } else {
    ui::KOM3("Brak danych spel`niaja`cych podany warunek selekcji !", 0, 0, 3);
    obr_->go_to(at);
  }
  b_->refreshAll();
}

bool DocumentBrowse::statement_import() const {
  const rt::Value t = kasa_->get("typwycbank");
  return t.is_number() && t.num().sign() != 0;
}

std::vector<std::string> DocumentBrowse::type_lines() const {
  std::vector<std::string> lines;
  for (const rt::Value& v : types_)
    if (v.is_char()) lines.push_back(v.text());
  return lines;
}

void DocumentBrowse::add(bool empty) {
  if (!suite::SPR_UPRAW("041", "f")) {
    if (empty) quit_ = true;  // nothing else would end an empty browse
    return;
  }
  std::vector<std::string> lines;
  if (empty)
    lines.push_back(std::string("   Brak dokumento`w ") +
                    (text(*kasa_, "typ") == "k" ? "kasowych" : "bankowych") + " w " +
                    period_label() + "r. !   ");
  if ((p_query_ > 1 || empty) && !ui::DECYZJA(true, "Czy dodac` nowy dokument ?", 0, 0, lines)) {
    if (empty) quit_ = true;
    return;
  }
  if (Dane_dok(true, false, type_lines(), mies_, rec_popdane_) &&
      (suite::SPR_UPRAW("042", "f", "") || suite::SPR_UPRAW("043", "f", "")))
    Przeslij(screen_interaction());
  ui::AFTER(*b_);
  help();
}

void DocumentBrowse::edit() {
  if (!suite::SPR_UPRAW("0411", "f")) return;
  if (p_query_ > 1 && !ui::DECYZJA(true, "Czy dokonac` edycji dokumentu ?")) return;
  const std::string old_key = src_->key();
  {
    db::SemaphoreGuard sem(*obr_);
    if (!sem) return;
    uint32_t none = 0;
    Dane_dok(false, false, type_lines(), mies_, none);
  }
  help();
  ui::AFTER(*b_, old_key);
}

void DocumentBrowse::remove() {
  if (!suite::SPR_UPRAW("0412", "f")) return;
  db::SemaphoreGuard sem(*obr_);
  if (!sem) return;
  if (ui::DECYZJA(false, "Czy usuna`c` dokument ?") && Dok_Usun()) {
    sem.release();
    obr_->skip(1);
    suite::RAPORT(7500, "ok !");
    if (p_query_ > 2) ui::KOM3("Dokument zostal` usunie`ty !", 0, 0, 3);
  }
  help();
  b_->refreshAll();
}

void DocumentBrowse::print() {
  suite::DRUK_DOK(text(*kasa_, "waluta"));
  help();
  b_->refreshCurrent();
}

void DocumentBrowse::transfer() {
  if (text(*kasa_, "waluta") != "PLN") {
    ui::KOM3("Wydruk przelewu mox`liwy tylko dla polskiej waluty !", 0, 0, 3);
    return;
  }
  const std::optional<rt::Decimal> nr = rt::Decimal::parse(rt::ALLTRIM(text(*obr_, "kontrahent")));
  if (!nr || nr->is_zero()) {
    ui::KOM3("Wydruk przelewu mox`liwy tylko dla kontrahenta nie 'pustego' !", 0, 0, 3);
    return;
  }
  // The direction of the document's own type: a drawn amount column may have left DOKUMENT
  // on another row.
  if (type_direction(text(*obr_, "dokument")) == "s") {
    ui::KOM3("Wydruk przelewu mox`liwy tylko dla dokumento`w wypl`at !", 0, 0, 3);
    return;
  }
  suite::proc::przel_zus(true);
  help();
  b_->refreshCurrent();
}

void DocumentBrowse::send() {
  if (!suite::SPR_UPRAW("042", "f", "") && !suite::SPR_UPRAW("043", "f", "")) {
    ui::KOM3("Operator nie posiada uprawnien` do przesyl`u");
    return;
  }
  Przeslij(screen_interaction());
  help();
  b_->refreshCurrent();
}

void DocumentBrowse::balance() {
  if (!suite::SPR_UPRAW("044", "f")) return;
  term::CLEAR_KEYBOARD();
  suite::STAN_KASY();
}

void DocumentBrowse::memo() {
  const std::string heading = "Dokument: " + rt::ALLTRIM(text(*obr_, "dokument")) + " " +
                              rt::ALLTRIM(text(*obr_, "nr_dowodu"));
  db::SemaphoreGuard sem(*obr_);
  // Without the document's edit right the memo is shown as for a row held elsewhere.
  const bool editable = sem && suite::SPR_UPRAW("0411", "f", "");
  ui::EDYT_OPIS_FIELD("kasa_obr->opis", heading, !editable);
}

void DocumentBrowse::column(bool to_right) {
  const int col = b_->colPos();
  if (to_right ? col >= b_->colCount() : col <= 1) return;
  const std::optional<std::string> key =
      obr_->eof() ? std::nullopt : std::optional<std::string>(src_->key());
  const bool pop_kolumna = !all_periods() || in_period();
  const int next = col + (to_right ? 1 : -1);
  b_->setColPos(next);
  fk_war_ = a_fk_war_[static_cast<size_t>(next - 1)];
  q_ = ui::QuickSearch{fk_war_, fk_war_};
  if (next <= 3) obr_->set_order(column_order(next, kas_okr_));
  if (fk_war_.empty() && pop_kolumna)
    ui::AFTER(*b_, key);
  else
    b_->goTop();
  b_->refreshAll();
}

void DocumentBrowse::search(int key) {
  if (key == term::K_F10) {
    q_.text = q_.floor;
    obr_->seek(rt::Value(prefix()));
    b_->goTop();
    b_->refreshAll();
    return;
  }
  ui::quick_search(key, *b_, *src_, q_, base(), false, true);
}

void DocumentBrowse::column_search() {
  auto field = [this](const char* f) {
    return [this, f]() -> std::string {
      rt::Value v = obr_->get(f);
      if (v.is_date()) return rt::DTOS(v.date());
      if (v.is_number()) return rt::ALLTRIM(rt::STR(v.num(), 15, 2));
      return v.is_char() ? v.text() : std::string();
    };
  };
  std::vector<std::function<std::string()>> values;
  for (const char* f : {"dokument", "nr_dowodu", "data_ksg", "dok_zewn", "nr_zewn", "data_zewn",
                        "kwota", "operator", "tresc", "uwagi"})
    values.push_back(field(f));
  const std::vector<std::string> titles = {" Symbol dok. ",   " Nr dok. ",
                                           " Data wpr. ",     " Symbol dok. zewn. ",
                                           " Nr dok. zewn. ", " Data dok. zewn. ",
                                           " Kwota ",         " Operator ",
                                           " Opis ",          " Uwagi "};
  if (ui::SZUK_LIN(*src_, values, titles, ui::KeyRange::prefix(prefix()))) b_->refreshAll();
}

void DocumentBrowse::leave() {
  if (p_query_ > 1 && ui::DECYZJA(false, "Czy kontynuowac` przegla`d ?")) return;
  quit_ = true;
}

}  // namespace

std::vector<std::string> unusable_types_message(std::string_view waluta) {
  return {"Brak dokumento`w o statusie \"zapl`ata\"",
          std::string("i statusie \"Czy dok. dewizowy:\" ustawionym na") +
              (waluta == "PLN" ? "\"Nie\"." : "\"Tak\"."),
          "Utwo`rz odpowiedni dokument w \"RIDOVUZE\"", "w opcji \"Zbiory/Dokumenty\" !"};
}

rt::Value Dokumenty(const Catalogue& catalogue) {
  db::WorkArea* kasa = db::find_area("KASA");
  if (kasa == nullptr || kasa->eof()) return rt::Value(false);
  rt::Array types;
  {
    ui::WaitBox wait("przygotowanie danych ...");
    types = desk_types(catalogue, text(*kasa, "waluta"), text(*kasa, "dok_przyj"),
                       text(*kasa, "dok_wyd"));
  }
  if (types.empty()) {
    ui::KOM3(unusable_types_message(text(*kasa, "waluta")), 0, 0, 3);
    return rt::Value(false);
  }
  const int kas_okr = rt::var_int("kas_okr");
  std::string mies;
  if (kas_okr == 1) {
    int mc = 0;
    if (!ui::WYB_OKRESU(0, 0, mc, true)) return rt::Value();
    mies =
        rt::STRZERO(rt::Decimal(ui::_ROK(mc)), 4) + rt::STRZERO(rt::Decimal(ui::_MIESIAC(mc)), 2);
  } else {
    const rt::Value d = rt::var_exists("qel_data") ? rt::get_var("qel_data") : rt::Value();
    const rt::Date day = d.is_date() && !d.date().empty() ? d.date() : rt::BIEZ_DATE();
    mies = rt::STRZERO(rt::Decimal(day.year()), 4);
  }
  DocumentBrowse browse(std::move(types), mies);
  browse.run();
  return rt::Value(true);
}

}  // namespace cash
