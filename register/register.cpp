// register/register.cpp: the register's public procedures and their registration by name.
#include "register/register.h"

#include <functional>

#include "platform/db/workarea.h"
#include "platform/rt/text.h"
#include "platform/ui/menu.h"
#include "platform/ui/messages.h"
#include "register/filters.h"
#include "register/screen.h"

namespace reg {
namespace {

// One row of the menu of one counterparty: its text and what it runs for the counterparty
// (none: a separator). `needs` is the procedure the row calls by name, null for the register's
// own rows.
struct KMenuRow {
  const char* text;
  const char* needs;
  std::function<void(const std::string&)> run;
};

const KMenuRow kSeparator{" ", nullptr, nullptr};

KMenuRow register_row(const char* text, const char* kier) {
  return {text, nullptr, [kier](const std::string& k) { Delm_ind(kier, k); }};
}
KMenuRow payments_row(const char* text, const char* letter) {
  return {text, proc::Plat_przej.name,
          [letter](const std::string& k) { proc::Plat_przej(letter, k); }};
}
KMenuRow transfers_row(const char* text, const char* kind, const char* kier) {
  return {text, proc::View_przel.name,
          [kind, kier](const std::string& k) { proc::View_przel(kind, kier, k); }};
}

const std::vector<KMenuRow>& kmenu_rows() {
  static const std::vector<KMenuRow> rows = {
      register_row(" Delmotaunki - Nalex`nos`ci ", "Nal"),
      register_row(" Delmotaunki - Zobowia`zania ", "Zob"),
      kSeparator,
      payments_row(" Zapl`aty - Nalex`nos`ci ", "s"),
      payments_row(" Zapl`aty - Zobowia`zania ", "z"),
      kSeparator,
      payments_row(" Przedpl`aty - Nalex`nos`ci ", "S"),
      payments_row(" Przedpl`aty - Zobowia`zania ", "Z"),
      kSeparator,
      transfers_row(" Przelewy ", "1", "z"),
      kSeparator,
      transfers_row(" Faktury wezwania - Nalex`nos`ci ", "2", "s"),
      transfers_row(" Faktury wezwania - Zobowia`zania ", "2", "z"),
      kSeparator,
      transfers_row(" Odsetki wezwania - Nalex`nos`ci ", "3", "s"),
      transfers_row(" Odsetki wezwania - Zobowia`zania ", "3", "z"),
      kSeparator,
      transfers_row(" Noty wezwania - Nalex`nos`ci ", "4", "s"),
      transfers_row(" Noty wezwania - Zobowia`zania ", "4", "z"),
  };
  return rows;
}

// The counterparty's short name when its KONTRAHE record is current, else its number.
std::string counterparty_caption(const std::string& kontrahent) {
  db::WorkArea* k = db::find_area("KONTRAHE");
  if (k && !k->eof() && k->text("kontrahent") == kontrahent) return rt::ALLTRIM(k->text("skrot"));
  return rt::ALLTRIM(kontrahent);
}

}  // namespace

rt::Value Delm_ind(const rt::Value& ckier_op, const rt::Value& numer_kontr, const rt::Value& data) {
  std::string dir;
  if (ckier_op.is_char() && ckier_op.text() == "Nal") dir = "s";
  if (ckier_op.is_char() && ckier_op.text() == "Zob") dir = "z";
  RegisterScreen screen(dir, numer_kontr.is_char() ? numer_kontr.text() : std::string(),
                        data.is_date() ? data.date() : rt::Date());
  screen.run();
  return {};
}

void K_delmota(const std::string& kontrahent) {
  db::WorkArea* a = db::selected_area();
  const int area = a ? a->number() : 0;
  const int order = a ? a->order() : 0;
  const uint32_t rec = a ? a->recno() : 0;
  ui::MenuArgs m;
  // The menu names whose data it opens and says its keys, as every screen of the program.
  m.title = "Kontrahent: " + counterparty_caption(kontrahent);
  m.help = "Enter-Wybo`r,Esc-Powro`t";
  for (const KMenuRow& row : kmenu_rows()) {
    m.items.push_back(row.text);
    m.available.push_back(row.run && (!row.needs || bound(row.needs)));
  }
  int wybor1 = 1;
  for (;;) {
    if (db::WorkArea* w = db::area_at(area)) {
      db::select_area(area);
      w->set_order(order);
      w->go_to(rec);
    }
    m.first = wybor1;
    const int r = ui::MENU(m);
    if (r == 0) return;
    wybor1 = r;
    kmenu_rows()[static_cast<size_t>(r - 1)].run(kontrahent);
  }
}

bool Czy_w_nocie(const rt::Array& list, std::string_view text, bool show_message) {
  std::vector<std::string> texts;
  texts.reserve(list.size());
  for (const rt::Value& v : list)
    if (v.is_text()) texts.push_back(v.text());
  if (!begins_any(texts, text)) return false;
  if (show_message)
    ui::KOM3({"Dokument jest zaznaczony do sporza`dzenia noty.", "Operacja nie jest mox`liwa !"}, 0,
             0, 3);
  return true;
}

void register_procedures() {
  proc::Delm_ind.provide([](std::string kier, std::string kontrahent, rt::Date data) {
    Delm_ind(kier, kontrahent, data.empty() ? rt::Value() : rt::Value(data));
  });
  proc::K_delmota.provide([](std::string kontrahent) { K_delmota(kontrahent); });
  // A description that did not come (a mistyped argument) marks nothing.
  proc::Czy_w_nocie.provide([](rt::Array list, std::string text, bool show) {
    return !text.empty() && Czy_w_nocie(list, text, show);
  });
}

}  // namespace reg
