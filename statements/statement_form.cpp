// statements/statement_form.cpp: the panel of the current statement and the form in which a
// statement is added or edited, with the balances computed on F2 and F3.
// Reads KASA (current row), KASA_OBR, DOKUMENT; writes WYCIAG.
// Locks: an edit holds the row's semaphore from the form's opening to its end and writes
// under the record lock; a new row is numbered and appended under the table lock.
// Rule: a form that cannot hold its statement does not open, so no edit is lost to another.
#include <functional>

#include "platform/db/lockguard.h"
#include "platform/db/workarea.h"
#include "platform/rt/codepage.h"
#include "platform/rt/numfmt.h"
#include "platform/rt/text.h"
#include "platform/rt/vars.h"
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
#include "statements/statement_table.h"
#include "statements/statements.h"

namespace statements {

namespace {

const char* const kMoney = "999 999 999 999.99";

db::WorkArea& wyciag_area() {
  db::WorkArea* a = db::find_area("WYCIAG");
  if (!a) throw std::logic_error("WYCIAG is not open");
  return *a;
}

// A sum over the account's documents behind its progress bar and wait window, which names
// the days counted; Esc stops it with the sum so far.
rt::Decimal turnover_shown(rt::Date od, rt::Date do_,
                           const std::function<rt::Decimal(const SweepProgress&)>& sum) {
  // F2 and F3 are not live while the sum is computed.
  term::KeyAction f2 = term::SETKEY(term::K_F2, nullptr);
  term::KeyAction f3 = term::SETKEY(term::K_F3, nullptr);
  ui::RestoreStep keys_back([&] {
    term::SETKEY(term::K_F2, f2);
    term::SETKEY(term::K_F3, f3);
  });
  ui::StatLineGuard help("Esc-Przerwanie");
  ui::RestoreStep bar([p = ui::INITPROGRES()] { ui::ZWIN(p); });
  ui::WaitBox wait(std::string("obliczanie obroto`w od ") +
                   (od.empty() ? std::string("pocza`tku") : rt::DTOC(od)) + " do " + rt::DTOC(do_) +
                   "...");
  return sum([](uint64_t done, uint64_t total) {
    ui::GOPROGRES(static_cast<long long>(done), static_cast<long long>(total));
    return !ui::PRZERWANIE();
  });
}

void put_active(const rt::Decimal& v) {
  if (ui::Get* g = ui::GETACTIVE()) {
    g->var_put(rt::Value(v));
    g->update_buffer();
  }
}

}  // namespace

bool ShowWyciag(int x) {
  ui::ColourGuard colours(ui::kSetDialog);
  const term::Attr a = ui::set_attr(ui::kSetDialog, 1);
  const int bottom = term::DefRows() - 4, right = term::DefCols() - 2;
  ui::draw_frame(x, 1, bottom, right, false, a);
  for (int row = x + 1; row < bottom; ++row)
    ui::put_text(row, 2, std::string(static_cast<size_t>(right - 2), ' '), a);
  // The labels stand also without a statement: the form of an account's first statement
  // fills its values in beside them.
  ui::put_text(x + 1, 2, rt::_P("Nazwa: "), a);
  ui::put_text(x + 1, 51, rt::_P("Numer: "), a);
  ui::put_text(x + 2, 2, rt::_P("Data pocza`tkowa: "), a);
  ui::put_text(x + 2, 32, rt::_P("Data kon`cowa: "), a);
  ui::put_text(x + 3, 2, rt::_P("Saldo pocza`tkowe: "), a);
  ui::put_text(x + 3, 41, rt::_P("Saldo kon`cowe: "), a);
  db::WorkArea* w = db::find_area("WYCIAG");
  if (!w || w->eof()) return true;
  const auto field = [&](const char* f) { return rt::sanitize_text(w->get(f).text()); };
  ui::put_text(x + 1, 9, field("nazwa"), a);
  ui::put_text(x + 1, 58, field("numer"), a);
  ui::put_text(x + 2, 19, rt::DTOC(w->get("data_p").date()), a);
  ui::put_text(x + 2, 46, rt::DTOC(w->get("data_k").date()), a);
  ui::put_text(x + 3, 20, rt::TRANSFORM(w->get("saldo_p"), kMoney), a);
  ui::put_text(x + 3, 56, rt::TRANSFORM(w->get("saldo_k"), kMoney), a);
  return true;
}

bool DaneWyciag(int wiersz, bool dodaj) {
  db::WorkArea& w = wyciag_area();
  ui::ColourGuard colours(ui::kSetDialog);
  ui::RestoreStep area_back([caller = db::selected_number()] { db::select_area(caller); });
  const int p_query = rt::var_int("p_query", 2);
  const BankAccount acc = current_bank_account();
  db::WorkArea* kasa = db::find_area("KASA");
  const rt::Decimal otwarcie = kasa ? kasa->get("otwarcie").num() : rt::Decimal();

  // An edit holds its statement for the whole form and starts from the row as it is now.
  db::SemaphoreGuard held;
  const uint32_t recno = w.recno();
  if (!dodaj) {
    if (w.eof()) return false;
    held = db::SemaphoreGuard(w);
    if (!held) {
      ui::KOM3({"Wycia`g jest ux`ywany na innym stanowisku!"});
      return false;
    }
    w.go_to(recno);
  }
  StatementFields f;
  f.nazwa = std::string(40, ' ');
  f.numer = std::string(15, ' ');
  if (!dodaj) {
    f.nazwa = w.get("nazwa").text();
    f.numer = w.get("numer").text();
    f.data_p = w.get("data_p").date();
    f.data_k = w.get("data_k").date();
    f.saldo_p = w.get("saldo_p").num();
    f.saldo_k = w.get("saldo_k").num();
  }

  ui::StatLineGuard help(ui::UNICHR(24) + ui::UNICHR(25) +
                         "-Wybo`r pozycji,F2-Saldo pocza`tkowe/kon`cowe (liczone od poprzedniego "
                         "okresu),F3-Saldo pocza`tkowe/kon`cowe (liczone od pocza`tku),Ctrl_W/"
                         "Ctrl+Enter-Wyjs`cie z zapisem,Esc-Wyjs`cie bez zapisu");
  const auto dates_missing = [] { ui::KOM3({rt::_P("Podaj daty wycia`gu.")}); };
  // The statement's own documents: those of the statement edited, or for a new one all but
  // the documents made from the statements of the register.
  StatementPeriod period;
  period.self = dodaj ? 0 : recno;
  period.own = dodaj ? StatementDocuments::beside(w, acc.key) : StatementDocuments(w);
  if (!dodaj) w.go_to(recno);
  // F2/F3 in the balance fields; the value is put into the field being edited.
  const auto balance_keys = [&](int field) {
    term::SETKEY(term::K_F2, [&, field] {
      if (f.data_p.empty() || (field != 5 && f.data_k.empty())) return dates_missing();
      period.data_p = f.data_p;
      period.data_k = f.data_k;
      if (field == 5) {
        // The count starts the day after the previous statement, and the wait box says so.
        rt::Date od;
        rt::Decimal saldo;
        if (const rt::Date poprzedni = previous_statement(acc.key, period, saldo);
            !poprzedni.empty())
          od = poprzedni + 1;
        put_active(turnover_shown(od, f.data_p - 1, [&](const SweepProgress& p) {
          return statement_opening_carried(acc, period, p);
        }));
      } else {
        put_active(f.saldo_p + turnover_shown(f.data_p, f.data_k, [&](const SweepProgress& p) {
                     return statement_own_turnover(acc, period, p);
                   }));
      }
    });
    term::SETKEY(term::K_F3, [&, field] {
      if (f.data_p.empty() || (field != 5 && f.data_k.empty())) return dates_missing();
      period.data_p = f.data_p;
      period.data_k = f.data_k;
      put_active(
          turnover_shown({}, field == 5 ? f.data_p - 1 : f.data_k, [&](const SweepProgress& p) {
            rt::Decimal saldo = statement_opening_from_start(acc, period, otwarcie, p);
            if (field != 5) saldo = saldo + statement_own_turnover(acc, period, p);
            return saldo;
          }));
    });
  };

  const AccountKey& key = acc.key;
  const auto refuse = [](const Lines& lines) {
    if (lines.empty()) return true;
    ui::KOM3(lines);
    return false;
  };
  // The form's values replace the panel's at once, not only as each field is reached.
  {
    const term::Attr a = ui::set_attr(ui::kSetDialog, 1);
    ui::put_text(wiersz + 1, 9, rt::sanitize_text(rt::PADR(f.nazwa, 40)), a);
    ui::put_text(wiersz + 1, 58, rt::sanitize_text(rt::PADR(f.numer, 15)), a);
    ui::put_text(wiersz + 2, 19, rt::DTOC(f.data_p), a);
    ui::put_text(wiersz + 2, 46, rt::DTOC(f.data_k), a);
    ui::put_text(wiersz + 3, 20, rt::TRANSFORM(rt::Value(f.saldo_p), kMoney), a);
    ui::put_text(wiersz + 3, 56, rt::TRANSFORM(rt::Value(f.saldo_k), kMoney), a);
  }
  int pole = 1;
  for (;;) {
    {
      // The edited row is current for the name check, whatever moved the area.
      if (!dodaj) w.go_to(recno);
      term::KeyAction f2 = term::GETKEY_ACTION(term::K_F2), f3 = term::GETKEY_ACTION(term::K_F3);
      ui::RestoreStep keys_back([&] {
        term::SETKEY(term::K_F2, f2);
        term::SETKEY(term::K_F3, f3);
      });
      switch (pole) {
        case 1:
          ui::READ_PAR(
              wiersz + 1, 9, ui::ref(f.nazwa), std::string(40, 'X'),
              [&](const rt::Value& v) { return refuse(naz_wyc_refusal(key, v.text(), dodaj)); });
          break;
        case 2:
          ui::READ_PAR(wiersz + 1, 58, ui::ref(f.numer), std::string(15, 'X'));
          break;
        case 3:
          ui::READ_PAR(wiersz + 2, 19, ui::ref(f.data_p), "@D",
                       [&](const rt::Value& v) { return refuse(data_p_refusal(v.date())); });
          break;
        case 4:
          ui::READ_PAR(wiersz + 2, 46, ui::ref(f.data_k), "@D", [&](const rt::Value& v) {
            return refuse(daty_wyc_refusal(f.data_p, v.date()));
          });
          break;
        case 5:
          balance_keys(5);
          ui::READ_PAR(wiersz + 3, 20, ui::ref(f.saldo_p), kMoney);
          break;
        default:
          balance_keys(6);
          ui::READ_PAR(wiersz + 3, 56, ui::ref(f.saldo_k), kMoney);
          break;
      }
    }
    if (!ui::INC_OPCJE(pole, 6, 3)) continue;
    if (term::LASTKEY() == term::K_ESC) {
      if (p_query > 1 && !ui::DECYZJA(true, "Chcesz wyjs`c` bez zapisania danych?")) continue;
      return false;
    }
    if (p_query > 1 && !ui::DECYZJA(true, "Chcesz wyjs`c` i zapisac` dane?")) continue;
    bool written = false;
    if (dodaj) {
      const AppendResult r = append_statement(key, f);
      if (r == AppendResult::NameTaken)
        ui::KOM3({rt::_P("Istnieje jux` w bazie wycia`g o nazwie:"), rt::ALLTRIM(f.nazwa)});
      written = r == AppendResult::Appended;
    } else {
      w.go_to(recno);
      db::RecordLock lock(w);
      if (lock && w.deleted()) {
        ui::KOM3({"Wycia`g zostal` jux` usunie`ty na innym stanowisku!"});
        return false;
      }
      if (lock) {
        w.put("nazwa", rt::Value(f.nazwa));
        w.put("numer", rt::Value(f.numer));
        w.put("data_p", rt::Value(f.data_p));
        w.put("data_k", rt::Value(f.data_k));
        w.put("saldo_p", rt::Value(f.saldo_p));
        w.put("saldo_k", rt::Value(f.saldo_k));
        lock.release();
        written = true;
      }
    }
    if (!written) continue;
    if (p_query <= 1)
      ui::KOM3({rt::_P("Wycia`g: ") + rt::sanitize_text(rt::ALLTRIM(f.nazwa)) +
                rt::_P(dodaj ? " zostal` utworzony!" : " zostal` zaktualizowany!")});
    ShowWyciag(wiersz);
    return true;
  }
}

}  // namespace statements
