// platform/suite/cash/kasa_forms.cpp: the register forms.
// Reads the current KASA row (an edit); writes KASA through kasa_rows (a new row under the
// table lock, an edit under the row's lock).
#include "platform/suite/cash/kasa_forms.h"

#include <algorithm>
#include <string>
#include <vector>

#include "platform/db/workarea.h"
#include "platform/rt/text.h"
#include "platform/suite/cash/kasa_rows.h"
#include "platform/suite/dictionaries/waluty.h"
#include "platform/suite/tables/area_use.h"
#include "platform/term/keys.h"
#include "platform/term/terminal.h"
#include "platform/ui/colours.h"
#include "platform/ui/get.h"
#include "platform/ui/guards.h"
#include "platform/ui/messages.h"
#include "platform/ui/statline.h"
#include "platform/ui/window.h"

namespace suite {
namespace {

enum class Kind { Cash, Bank, Bank1 };

// The form reads and writes these texts by their position in this list: add_fields takes kod as 1,
// poczta as 2 and miasto as 0, and the contact rows start at 6. Reordering the list changes which
// column each field edits.
constexpr const char* kTextFields[] = {"miasto",  "kod",  "poczta", "ulica", "nr_d",
                                       "skrytka", "tel1", "tel2",   "tel3",  "tlx1",
                                       "tlx2",    "tlx3", "fax1",   "fax2",  "fax3"};

// The form's working copy. `texts` runs parallel to kTextFields and is copied into `f.texts` only
// after the form is left. `typwycbank` is held as a Decimal for its numeric field and turned into
// an int before the check.
struct FormValues {
  RegisterFields f;
  std::vector<std::string> texts = std::vector<std::string>(std::size(kTextFields));
  rt::Decimal typwycbank;
};

// For a new row every text is blank, padded to its column's width, the currency is PLN and both
// document symbols are three spaces. For an edit every value comes from the current KASA row.
// `typ` follows the kind in both cases.
FormValues start_values(Kind kind, bool dodaj, db::WorkArea& k) {
  FormValues v;
  v.f.typ = kind == Kind::Cash ? "k" : "b";
  for (size_t i = 0; i < std::size(kTextFields); ++i)
    v.texts[i] = dodaj ? fit("", field_width(k, kTextFields[i])) : k.text(kTextFields[i]);
  if (dodaj) {
    v.f.skrot = fit("", field_width(k, "skrot"));
    v.f.nazwa = fit("", field_width(k, "nazwa"));
    v.f.waluta = "PLN";
    v.f.konto = fit("", field_width(k, "konto"));
    v.f.dok_przyj = v.f.dok_wyd = "   ";
    return v;
  }
  v.f.skrot = k.text("skrot");
  v.f.nazwa = k.text("nazwa");
  v.f.waluta = k.text("waluta");
  v.f.konto = k.text("konto");
  v.f.otwarcie = k.num("otwarcie");
  v.f.limit = k.num("limit");
  v.f.vat_otwar = k.num("vat_otwar");
  v.typwycbank = k.num("typwycbank");
  v.f.dok_przyj = k.text("dok_przyj");
  v.f.dok_wyd = k.text("dok_wyd");
  return v;
}

// Shows a stored label text, converted by rt::_P, in the current attribute.
void label(int row, int col, const char* stored) {
  ui::put_text(row, col, rt::_P(stored), ui::current_attr());
}

// Lays the fields out from row r (the window's first inner row).
void add_fields(ui::GetList& g, FormValues& v, Kind kind, int r) {
  label(r, 3, "Skro`t:");
  g.add(r, 11, ui::ref(v.f.skrot), "@!", "skrot");
  label(r, 23, "Nazwa:");
  g.add(r, 30, ui::ref(v.f.nazwa), "@S40", "nazwa");
  label(r + 1, 3, "Waluta:");
  g.add(r + 1, 11, ui::ref(v.f.waluta), "@!", "waluta")
      .valid([](ui::Get& get) { return OK_SLO_WAL(get.var_get().text()); })
      .hot_key(term::K_F2, [&v] {
        std::string code = v.f.waluta;
        if (ED_WALUT(code)) v.f.waluta = fit(code, 3);
        if (ui::Get* a = ui::GETACTIVE()) a->update_buffer();
      });
  // Adds a get for the i-th text field, named by its column so that check messages can point at
  // it.
  auto text = [&](int row, int col, size_t i, const char* pic = "") -> ui::Get& {
    return g.add(row, col, ui::ref(v.texts[i]), pic, kTextFields[i]);
  };
  label(r + 2, 3, "Kod:");
  text(r + 2, 8, 1, "99-999");
  label(r + 2, 16, "Poczta:");
  text(r + 2, 24, 2, "@S20");
  label(r + 2, 46, "Miasto:");
  text(r + 2, 54, 0, "@S20");
  label(r + 3, 3, "Ulica:");
  text(r + 3, 10, 3, "@S36");
  label(r + 3, 48, "Nr:");
  text(r + 3, 52, 4);
  label(r + 3, 61, "Skr.:");
  text(r + 3, 67, 5);
  const char* rows[] = {"Telefony:", "Teleksy:", "Faksy:"};
  for (int line = 0; line < 3; ++line) {
    label(r + 4 + line, 3, rows[line]);
    for (int n = 0; n < 3; ++n)
      text(r + 4 + line, 13 + 17 * n, 6 + static_cast<size_t>(line * 3 + n));
  }
  label(r + 7, 3, "Bilans otwarcia:");
  g.add(r + 7, 20, ui::ref(v.f.otwarcie), "999 999 999 999.99", "otwarcie");
  label(r + 7, 42, "Stan minimalny:");
  g.add(r + 7, 58, ui::ref(v.f.limit), "999 999 999 999.99", "limit");
  // A cash desk has no account number or VAT balance, so its form ends at the limit.
  if (kind == Kind::Cash) return;
  label(r + 8, 3, "Nr konta:");
  g.add(r + 8, 13, ui::ref(v.f.konto), "@S32", "konto");
  label(r + 8, 48, "Bilans VAT:");
  g.add(r + 8, 60, ui::ref(v.f.vat_otwar), "999 999 999.99", "vat_otwar");
  if (kind != Kind::Bank1) return;
  label(r + 9, 3, "Wycia`gi (0-7):");
  g.add(r + 9, 19, ui::ref(v.typwycbank), "9", "typwycbank");
  label(r + 9, 24, "Dok. przyje`cia:");
  g.add(r + 9, 41, ui::ref(v.f.dok_przyj), "@!", "dok_przyj");
  label(r + 9, 47, "Dok. wydania:");
  g.add(r + 9, 61, ui::ref(v.f.dok_wyd), "@!", "dok_wyd");
}

bool form(Kind kind, int row, bool dodaj) {
  db::WorkArea* k = db::find_area("KASA");
  if (k == nullptr || (!dodaj && k->eof())) return false;
  FormValues v = start_values(kind, dodaj, *k);
  // The inner lines are 8, 9 or 10 by kind. The window's bottom is kept three rows above the
  // screen's last row, and its top is at least row 1. For example, on a 25-row screen with row 5
  // and a bank: bottom = min(22, 15) = 15 and top = 5.
  const int lines = kind == Kind::Cash ? 8 : kind == Kind::Bank ? 9 : 10;
  const int bottom = std::min(term::DefRows() - 3, row + lines + 1);
  const int top = std::max(1, bottom - lines - 1);
  // The key set, the status line and the caller's gets are put back by the RestoreStep guards on
  // every return, including Esc.
  const int old_set = ui::K_SET_ZESTAW(ui::kSetDialog);
  ui::RestoreStep put_set_back([old_set] { ui::K_SET_ZESTAW(old_set); });
  ui::STATLINE("Enter/Ctrl_W-Potwierdzenie,Esc-Rezygnacja");
  ui::RestoreStep put_help_back([] { ui::STATLINE(-1); });
  ui::Window w(ui::kStyleTitled, top, 1, bottom, term::DefCols() - 2,
               dodaj ? "Nowa pozycja" : "Edycja", ui::kSetDialog);
  ui::SavedGets caller = ui::SAVEGETS();
  ui::RestoreStep put_gets_back([&caller] { ui::RESTGETS(std::move(caller)); });
  // The form reopens with the values typed so far after a check fault or a refused save. It ends
  // only on Esc, on a save, or on a lock not gained.
  for (;;) {
    ui::GetList g;
    add_fields(g, v, kind, top + 1);
    ui::READMODAL(g);
    if (term::LASTKEY() == term::K_ESC) return false;
    // Cleared first, so that a retry does not append a second set of name/value pairs.
    v.f.texts.clear();
    for (size_t i = 0; i < std::size(kTextFields); ++i)
      v.f.texts.emplace_back(kTextFields[i], v.texts[i]);
    v.f.typwycbank = static_cast<int>(v.typwycbank.to_int64());
    if (std::optional<std::string> fault = check_register(v.f, !dodaj)) {
      ui::KOM3(*fault, 0, 0, 3);
      continue;
    }
    const RegisterSave saved = dodaj ? add_register(v.f) : edit_register(v.f);
    if (saved == RegisterSave::Saved) return true;
    if (saved == RegisterSave::OutOfRange)
      ui::KOM3(std::string("Przekroczenie zakresu stanu ") +
                   (kind == Kind::Cash ? "kasy" : "banku") + " !",
               0, 0, 3);
    // Held ends the form without saving. Any result other than Saved or Held reopens the form.
    if (saved == RegisterSave::Held) return false;
  }
}

}  // namespace

// True only when the KASA row was saved. It is false on Esc, when the KASA area is not open, or
// when an edit finds no current row.
bool DANE_KASA(int row, bool dodaj) {
  return form(Kind::Cash, row, dodaj);
}
bool DANE_BANK(int row, bool dodaj) {
  return form(Kind::Bank, row, dodaj);
}
bool DANE_BANK1(int row, bool dodaj) {
  return form(Kind::Bank1, row, dodaj);
}

}  // namespace suite
