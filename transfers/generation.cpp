// transfers/generation.cpp: the start action of a batch run.
// Reads ZAKLAD and the transfer settings (dm_przel_p, dm_przel_s, dm_przel_k); empties the
// work table `tymczas`; writes the run's state.
#include "transfers/generation.h"

#include "data/accounts.h"
#include "data/tables.h"
#include "data/transfer_formats.h"
#include "platform/db/dblib.h"
#include "platform/db/workarea.h"
#include "platform/rt/text.h"
#include "platform/rt/vars.h"
#include "platform/suite/counterparties/banks.h"
#include "platform/suite/tables/area_use.h"
#include "platform/term/keys.h"
#include "platform/term/terminal.h"
#include "platform/ui/choosers.h"
#include "platform/ui/colours.h"
#include "platform/ui/get.h"
#include "platform/ui/guards.h"
#include "platform/ui/menu.h"
#include "platform/ui/messages.h"
#include "platform/ui/window.h"
#include "transfers/worktable.h"

namespace transfers {

namespace {

std::string centred(std::string_view stored, int width) {
  const int shown = rt::display_len(stored);
  if (shown >= width) return std::string(stored);
  const int left = (width - shown) / 2;
  return rt::SPACE(left) + std::string(stored) + rt::SPACE(width - shown - left);
}

std::vector<std::string> format_names(bool split_pay) {
  std::vector<std::string> v;
  const auto list = split_pay ? data::split_transfer_formats() : data::ordinary_transfer_formats();
  for (const auto& f : list) v.push_back(centred(f.name, 35));
  return v;
}

// The dialog of file name, date and (when the settings leave it open) format; false on Esc.
bool ask_run(BatchState& s, std::string& name, rt::Date& date, int& format) {
  const bool ask_format = rt::var_int(s.split_pay ? "dm_przel_s" : "dm_przel_p", 1) == 1;
  const int rows = ask_format ? 3 : 2;
  const std::vector<std::string> names = format_names(s.split_pay);
  ui::K_NORM();
  ui::Window w(ui::kStyleTitled, 10, 10, ask_format ? 15 : 14, 69, "Wprowadz` dane",
               ui::kSetDialog);
  ui::say(12, 12, "Nazwa pliku: ");
  ui::say(13, 12, "Data przelewu: ");
  // Both proposals show from the start, not only when the cursor reaches their fields.
  ui::put_text(12, 25, name, ui::set_attr(ui::kSetDialog, ui::kValue));
  ui::put_text(13, 27, rt::DTOC(date), ui::set_attr(ui::kSetDialog, ui::kValue));
  if (ask_format) {
    ui::say(14, 12, "Format pliku: ");
    ui::put_text(14, 26, rt::_P(names[static_cast<size_t>(format - 1)]),
                 ui::set_attr(ui::kSetDialog, ui::kBold));
  }
  const std::string dir = rt::var_text("dm_przel_k");
  int row = 1;
  for (;;) {
    switch (row) {
      case 1:
        ui::READ_PAR(12, 25, ui::ref(name), "@X", [&](const rt::Value& v) {
          return ui::SPRAWDZ_PLIK(v.is_char() ? v.text() : std::string(), dir);
        });
        break;
      case 2:
        // A file with a blank date would order nothing a bank accepts.
        ui::READ_PAR(13, 27, ui::ref(date), "@D", [](const rt::Value& v) {
          if (v.is_date() && !v.date().empty()) return true;
          ui::KOM3("Data przelewu nie mox`e byc` pusta.");
          return false;
        });
        break;
      default:
        ui::WYBOR_OP(14, 26, format, names);
        break;
    }
    if (ui::INC_OPCJE(row, rows, 3, nullptr, true)) break;
  }
  return term::LASTKEY() != term::K_ESC;
}

}  // namespace

bool przyg_baze(BatchState& s) {
  ui::ColourGuard colours(ui::kSetDialog);
  std::string name = rt::PADR(s.file_przel, 13);
  rt::Date date = s.data_przel;
  const int count = static_cast<int>(s.split_pay ? data::split_transfer_formats().size()
                                                 : data::ordinary_transfer_formats().size());
  int format = s.form_przel >= 1 && s.form_przel <= count ? s.form_przel : 1;
  s.suma_przel = s.suma_podat = rt::Decimal();
  s.ile_przel = 0;
  s.ok_dok = true;
  s.sumy_walut.clear();
  ui::RestoreStep back_to_list([] {
    if (db::WorkArea* t = db::find_area("DELM_TMP")) db::select_area(t->number());
  });
  if (db::WorkArea* t = db::find_area(kBatchAlias)) t->zap();

  if (!ui::DECYZJA(true, "Czy wygenerowac` przelewy ?")) return false;
  if (!ask_run(s, name, date, format)) return false;

  suite::AreaUse zaklad("ZAKLAD");
  if (!zaklad.ok()) {
    ui::KOM3("Brak danych w bazie zaklad");
    return false;
  }
  zaklad->set_order(data::kZakladByCode);
  if (!zaklad->seek(rt::Value(suite::cur_przeds() + suite::cur_zaklad()))) {
    ui::KOM3("Brak danych w bazie zaklad");
    return false;
  }
  std::string bank = s.bank_przel, konto = s.konto_przel;
  // WYB_BANK offers the accounts of the selected area's row: the branch's.
  db::select_area(zaklad->number());
  suite::WYB_BANK(bank, konto, "Wybierz bank dla zakladu");
  if (rt::ALLTRIM(bank).empty() || rt::ALLTRIM(konto).empty()) {
    ui::KOM3("Nie zostal` wybrany bank dla zakl`adu.");
    return false;
  }
  // No file is written from an own account the bank would not take.
  const std::string refusal =
      data::account_refusal(konto, "zakl`ad " + rt::TRIM(suite::cur_zaklad()));
  if (!refusal.empty()) {
    ui::KOM3(refusal);
    s.ok_dok = false;
    return false;
  }
  s.bank_przel = bank;
  s.konto_przel = konto;
  if (rt::ALLTRIM(name).empty()) return false;
  s.file_przel = name;
  s.form_przel = format;
  s.data_przel = date;
  return true;
}

}  // namespace transfers
