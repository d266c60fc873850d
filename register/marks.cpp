// register/marks.cpp: the two marking modes: documents collected for an interest note
// ("+", the note window, F7) and documents marked for payment demands ("+", Ctrl+Plus,
// Ctrl+Minus, F6/F7), with their shared running sum on the top line.
// Reads DELMOTA; takes a row semaphore only around the interest dialog of F7.
// Rule: the running sum is the total of the amounts recorded at marking for the marks held,
// so taking every mark away always brings it back to 0.
#include <algorithm>

#include "platform/db/dblib.h"
#include "platform/db/lockguard.h"
#include "platform/rt/text.h"
#include "platform/suite/interest/naliczone.h"
#include "platform/ui/colours.h"
#include "platform/ui/menu.h"
#include "platform/ui/messages.h"
#include "platform/ui/window.h"
#include "register/filters.h"
#include "register/screen.h"

namespace reg {
namespace {

const char* const kCannotAdd = "Brak mox`liwos`ci dodania wskazanego dokumentu.";
const char* const kFullyPaid = "Dokument jest w cal`os`ci zapl`acony !";

bool is_note_symbol(const std::string& d) {
  return d == "No " || d == "Nw " || d == "Do " || d == "Dw ";
}
bool is_interest_symbol(const std::string& d) {
  return d == "Oo " || d == "Ow ";
}

}  // namespace

void RegisterScreen::down() {
  active_->down();
}

void RegisterScreen::show_sum() {
  const term::Attr attr = ui::set_attr(ui::kSetFrame, ui::kTopLabel);
  const std::string text = running_sum_text(suma_zazn_);
  if (!rt::ALLTRIM(text).empty()) {
    ui::put_text(0, 62, text, attr);
    return;
  }
  // A blanked sum gives the top line back: the title's end and the frame under it, and the
  // search-direction label the columns it shares with it.
  ui::draw_top_line(title_window_, 62, 62 + static_cast<int>(text.size()) - 1);
  if (both_dirs()) top_label(50, direction_label(oper_kier()));
}

void RegisterScreen::add_to_sum(const rt::Decimal& amount) {
  suma_zazn_ += amount;
  show_sum();
}

void RegisterScreen::note_reset() {
  // The direction is set with the first mark and kept until this reset, so it still tells
  // that the list held documents after the note window or an unmarking emptied it.
  const bool had = !kier_noty_.empty();
  const bool was_on = tryb_noty_;
  noty_->clear();
  wart_noty_->clear();
  wart_zaplat_->clear();
  wal_noty_ = "   ";
  tryb_noty_ = false;
  if (had) {
    kier_noty_.clear();
    kw_zaplat_.clear();
    suma_zazn_ = rt::Decimal();
    show_sum();
  }
  if (was_on) write_help();
}

// Steps 1 to 7 of "+" in the note list; false when the key ends there.
bool RegisterScreen::note_mark_checks() {
  if (!proc::SA_ODSETKI()) return false;
  const std::string waluta = delm_->get("waluta").text();
  rt::Value numer, szablon;
  if (noty_->empty() && !proc::Ost_dok_noty(true, oper_kier(), waluta, numer, szablon))
    return false;
  if (noty_->size() >= kMaxNotes) {
    ui::KOM3({"Brak mox`liwos`ci dodania kolejnego dokumentu.",
              "Maksymalna liczba dokumento`w wynosi 100 !"},
             0, 0, 3);
    return false;
  }
  const std::string symbol = delm_->get("dokument").text();
  if (is_interest_symbol(symbol) || is_note_symbol(symbol)) {
    ui::KOM3({kCannotAdd, is_interest_symbol(symbol) ? "Pozycja jest dokumentem odsetek !"
                                                     : "Pozycja jest dokumentem noty odsetkowej !"},
             0, 0, 3);
    down();
    return false;
  }
  const std::string dir = delm_->get("oper_kier").text();
  if (!kier_noty_.empty() && dir != kier_noty_) {
    ui::KOM3({kCannotAdd, std::string("Pozycja nie jest dokumentem ") +
                              (kier_noty_ == "s" ? "nalex`nos`ci" : "zapl`aty")});
    return false;
  }
  if (!rt::ALLTRIM(wal_noty_).empty() && waluta != wal_noty_) {
    ui::KOM3({kCannotAdd, "Niezgodnos`c` walut.", "Wybrana waluta to: " + wal_noty_ + " !"}, 0, 0,
             3);
    down();
    return false;
  }
  const std::string nr_noty = delm_->get("nr_noty").text();
  if (!rt::ALLTRIM(delm_->get("dok_noty").text()).empty() && !rt::ALLTRIM(nr_noty).empty() &&
      !ui::DECYZJA(false, "Czy zaznaczyc` dokument ?", 0, 0,
                   {"Dla wybranego dok. byl`a jux` sporza`dzona nota odsetkowa",
                    "o numerze " + rt::ALLTRIM(nr_noty) + " !"}))
    return false;
  // The note leaves out the days an interest document of the entry charged: the user is told
  // which document and which days before the entry is marked.
  std::vector<std::string> dokumenty;
  for (const auto& n : suite::naliczenia_wpisu(*delm_))
    if (!is_note_symbol(n.symbol)) dokumenty.push_back(suite::opis_naliczenia(n));
  if (!dokumenty.empty()) {
    std::vector<std::string> linie{"Dla wybranego dok. naliczono jux` odsetki dokumentem"};
    linie.insert(linie.end(), dokumenty.begin(), dokumenty.end());
    linie.back() += " !";
    if (!ui::DECYZJA(false, "Czy zaznaczyc` dokument ?", 0, 0, linie)) return false;
  }
  return true;
}

void RegisterScreen::note_mark() {
  if (delm_->eof() || !note_mark_checks()) return;
  const rt::Value plat = delm_->get("data_plat");
  rt::Array payments;
  rt::Decimal amount;
  {
    WaitBox wait("obliczanie ...");
    amount = proc::Daj_stan(plat.is_date() ? plat.date() : rt::Date(), payments, true, false);
  }
  if (amount == rt::Decimal()) {
    ui::KOM3({kCannotAdd, "Pozycja jest cal`kowicie zapl`acona !"}, 0, 0, 3);
  } else {
    const std::string desc = entry_description();
    auto it = std::find_if(noty_->begin(), noty_->end(),
                           [&](const rt::Value& v) { return v.is_text() && v.text() == desc; });
    if (it != noty_->end()) {
      if (ui::DECYZJA(false, "Czy odznaczyc` pozycje` ?", 0, 0,
                      {kCannotAdd, "Pozycja zostal`a jux` zaznaczona !"})) {
        const auto pos = it - noty_->begin();
        noty_->erase(it);
        wart_noty_->erase(wart_noty_->begin() + pos);
        wart_zaplat_->erase(wart_zaplat_->begin() + pos);
        add_to_sum(-kw_zaplat_[desc]);
        kw_zaplat_.erase(desc);
        if (noty_->empty()) note_reset();
      }
    } else {
      kier_noty_ = delm_->get("oper_kier").text();
      noty_->push_back(desc);
      wart_noty_->push_back(amount);
      wart_zaplat_->push_back(rt::Value(payments));
      wal_noty_ = delm_->get("waluta").text();
      const rt::Decimal outstanding = delm_->num("do_zaplaty");
      kw_zaplat_[desc] = outstanding;
      add_to_sum(outstanding);
      if (p_query_ > 2) ui::KOM3("Pozycja zostal`a zaznaczona !");
    }
  }
  active_->refreshCurrent();
  down();
}

void RegisterScreen::note_window() {
  const bool had = !noty_->empty();
  const std::string kontr = kontr_->eof() ? std::string() : kontr_->get("kontrahent").text();
  const bool issued = proc::Tworz_noty(kontr, oper_kier(), *noty_, *wart_noty_, *wart_zaplat_,
                                       wal_noty_, tryb_noty_);
  if (issued)
    ui::AFTER(*active_);
  else
    active_->refreshCurrent();
  if (had && noty_->empty()) {
    note_reset();
  } else {
    // The window may have removed documents without saying which: the sum follows the
    // documents still listed.
    std::map<std::string, rt::Decimal> kept;
    rt::Decimal sum;
    for (const rt::Value& v : *noty_) {
      if (!v.is_text()) continue;
      auto it = kw_zaplat_.find(v.text());
      if (it == kw_zaplat_.end()) continue;
      kept.insert(*it);
      sum += it->second;
    }
    kw_zaplat_ = std::move(kept);
    if (sum != suma_zazn_) {
      suma_zazn_ = sum;
      show_sum();
    }
  }
  write_help();
}

void RegisterScreen::interest_menu() {
  if (delm_->eof()) return;
  const std::string symbol = delm_->get("dokument").text();
  if (is_note_symbol(symbol)) {
    if (bound(proc::kDrukNote)) {
      const rt::Value parts = proc::daj_czastki.bound() ? proc::daj_czastki() : rt::Value();
      proc::Druk_note(parts, delm_->get("oper_kier").text(), false);
    }
  } else if (is_interest_symbol(symbol)) {
    if (bound(proc::kWezwanie)) {
      rt::set_var("_dokument", delm_->get("dokument_r"));
      rt::set_var("_nr_dowodu", delm_->get("nr_dow_r"));
      rt::set_var("_nr_kont", delm_->get("kontrahent"));
      rt::set_var("_wartosc", delm_->get("wartosc"));
      rt::set_var("_d_zapl", delm_->get("data_dok"));
      const uint32_t rec = delm_->recno();
      {
        rt::PrivateFrame frame;
        frame.declare("ile_dni", 0);
        if (proc::ustaldni.bound())
          rt::set_var("ile_dni", proc::ustaldni(delm_->get("uwagi").text()));
        proc::WEZWANIE();
      }
      delm_->go_to(rec);
    }
  } else {
    ui::MenuArgs m;
    m.items = {"     Naliczanie odsetek      ", " Wystawienie noty odsetkowej "};
    m.available = {
        bound(proc::kTworzOdsetki) && bound(proc::kSaOdsetki) && bound(proc::kOstDokNoty),
        bound(proc::kTworzNoty)};
    const int r = ui::MENU(m);
    rt::Value numer, szablon;
    if (r == 1 && proc::SA_ODSETKI() &&
        proc::Ost_dok_noty(false, oper_kier(), delm_->get("waluta").text(), numer, szablon)) {
      db::SemaphoreGuard semaphore(*delm_, 0, true);
      if (!semaphore.held())
        ui::row_held_elsewhere();
      else if (proc::tworz_odsetki())
        active_->refreshAll();
    } else if (r == 2) {
      note_window();
    }
  }
  write_help();
}

void RegisterScreen::demand_toggle() {
  if (delm_->eof()) return;
  const uint32_t rec = delm_->recno();
  auto it = std::find(zazn_wezw_.begin(), zazn_wezw_.end(), rec);
  if (it != zazn_wezw_.end()) {
    zazn_wezw_.erase(it);
    down();
    add_to_sum(-demand_amounts_[rec]);
    demand_amounts_.erase(rec);
  } else if (zazn_wezw_.size() < kMaxDemandMarks) {
    const rt::Decimal amount = delm_->num("do_zaplaty");
    if (amount != rt::Decimal()) {
      zazn_wezw_.push_back(rec);
      demand_amounts_[rec] = amount;
      down();
      add_to_sum(amount);
    } else {
      ui::KOM3(kFullyPaid, 0, 0, 3);
    }
  } else {
    ui::KOM3({"Brak mox`liwos`ci zaznaczenia kolejnego dokumentu!",
              "Ilos`c zaznaczonych dokumento`w nie mox`e byc` wie`ksza", "nix` 250."});
  }
  active_->refreshCurrent();
}

// Ctrl+Plus: marks from the current entry on, only among the rows of the entry browse the
// user sees (its key prefix, filter and scope), never beyond them.
void RegisterScreen::demand_mark_all() {
  if (delm_->eof()) return;
  const uint32_t rec = delm_->recno();
  const std::string p = prefix(active_ == b1_.get() ? Which::Documents : Which::Lower);
  while (!delm_->eof() && zazn_wezw_.size() < kMaxDemandMarks) {
    if (dsrc_->key().compare(0, p.size(), p) != 0) break;
    const uint32_t r = delm_->recno();
    const rt::Decimal amount = delm_->num("do_zaplaty");
    if (amount != rt::Decimal() &&
        std::find(zazn_wezw_.begin(), zazn_wezw_.end(), r) == zazn_wezw_.end()) {
      zazn_wezw_.push_back(r);
      demand_amounts_[r] = amount;
      suma_zazn_ += amount;
    }
    delm_->skip(1);
  }
  delm_->go_to(rec);
  show_sum();
  active_->refreshAll();
}

void RegisterScreen::demand_clear() {
  zazn_wezw_.clear();
  demand_amounts_.clear();
  suma_zazn_ = rt::Decimal();
  show_sum();
  active_->refreshAll();
}

void RegisterScreen::print_demands() {
  if (zazn_wezw_.empty() && (delm_->eof() || delm_->num("do_zaplaty") == rt::Decimal())) {
    ui::KOM3(kFullyPaid, 0, 0, 3);
    return;
  }
  rt::Array marks;
  for (uint32_t r : zazn_wezw_) marks.push_back(rt::Value(static_cast<long long>(r)));
  proc::druk_przel(false, std::move(marks));
  write_help();
  active_->refreshAll();
}

}  // namespace reg
