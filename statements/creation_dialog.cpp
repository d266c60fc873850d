// statements/creation_dialog.cpp: the document dialog over the current imported statement:
// the receipt and payout types and their start numbers, then the creation (creation.h) and
// its messages.
// Reads KASA (dok_przyj, dok_wyd), DOKUMENT through the suite's type check; writes through
// kop_wyciag only.
#include "platform/db/workarea.h"
#include "platform/rt/text.h"
#include "platform/rt/vars.h"
#include "platform/suite/cash/kasa_dok.h"
#include "platform/suite/registry/procedures.h"
#include "platform/suite/start/uprawn.h"
#include "platform/term/keys.h"
#include "platform/term/terminal.h"
#include "platform/ui/colours.h"
#include "platform/ui/get.h"
#include "platform/ui/guards.h"
#include "platform/ui/messages.h"
#include "platform/ui/progress.h"
#include "platform/ui/window.h"
#include "statements/creation.h"
#include "statements/statements.h"

namespace statements {

namespace {

// One type field of the dialog: its symbol, and the number and template the suite gave
// when it accepted the symbol.
struct TypeField {
  std::string symbol = "B  ";
  rt::Decimal numer;
  int64_t proposed = 0;
  std::string szablon;
  bool accepted = false;
  const std::vector<std::string>* lista = nullptr;
  ui::Get* number_get = nullptr;

  // The suite's check of a typed type, or with `choose` its list of the allowed ones.
  bool check(std::string& typed, bool choose = false) {
    if (!choose && rt::ALLTRIM(typed).empty()) {
      ui::KOM3("Symbol dokumentu musi byc` wypel`niony !", 0, 0, 3);
      return false;
    }
    std::string side;
    int64_t n = 0;
    std::string sz;
    if (!suite::KAS_SPR_DOK(choose, typed, side, n, sz, *lista)) return false;
    numer = rt::Decimal(static_cast<long long>(n));
    proposed = n;
    szablon = sz;
    accepted = true;
    if (number_get) number_get->update_buffer();
    return true;
  }
};

}  // namespace

bool tworz_doki() {
  // Documents of a bank with statement import come only from statements; adding one takes
  // the same right as a document entered by hand.
  if (!suite::SPR_UPRAW("041", "f")) return false;
  ui::ColourGuard colours(ui::kSetDialog);
  TypeField przyj, wyd;
  if (db::WorkArea* kasa = db::find_area("KASA"); kasa && !kasa->eof()) {
    if (!rt::ALLTRIM(kasa->get("dok_przyj").text()).empty())
      przyj.symbol = kasa->get("dok_przyj").text();
    if (!rt::ALLTRIM(kasa->get("dok_wyd").text()).empty()) wyd.symbol = kasa->get("dok_wyd").text();
  }
  std::vector<std::string> aDokiZaplS, aDokiZaplZ;
  {
    ui::WaitBox wait("wyszukiwanie dokumento`w ...");
    daj_d_zapl(aDokiZaplZ, aDokiZaplS);
  }
  przyj.lista = &aDokiZaplS;
  wyd.lista = &aDokiZaplZ;

  ui::Window window(ui::kStyleTitled, 10, 5, 14, 77, "Wprowawdx` dokumenty", ui::kSetDialog);
  const term::Attr a = ui::current_attr();
  const auto label = [&](int row, int col, const char* text) {
    const std::string shown = rt::_P(text);
    ui::put_text(row, col, shown, a);
    return col + static_cast<int>(shown.size()) + 1;
  };
  const int c1 = label(12, 8, "Bankowy dokument przyje`cia:");
  const int c2 = label(12, 41, "Numer pocza`tkowy dokumentu:");
  const int c3 = label(13, 8, "Bankowy dokument wydania:");
  const int c4 = label(13, 41, "Numer pocza`tkowy dokumentu:");

  const auto type_get = [](TypeField& t) {
    return [&t](ui::Get& g) {
      std::string typed = g.var_get().text();
      if (!t.check(typed)) return false;
      g.var_put(rt::Value(typed));
      return true;
    };
  };
  // F2 in a type field lists the allowed types, whatever the field holds; in a number field
  // nothing.
  const auto f2 = [&] {
    ui::Get* g = ui::GETACTIVE();
    if (!g) return;
    TypeField* t = g->name() == "CDOKPRZYJ" ? &przyj : g->name() == "CDOKWYD" ? &wyd : nullptr;
    if (!t) return;
    const std::optional<rt::Value> v = g->buffer().value();
    std::string typed = v ? v->text() : g->var_get().text();
    if (t->check(typed, true)) {
      g->var_put(rt::Value(typed));
      g->update_buffer();
    }
  };
  const int p_query = rt::var_int("p_query", 2);
  for (;;) {
    ui::GetList form;
    form.add(12, c1, ui::ref(przyj.symbol), "@!", "cDokPrzyj")
        .valid(type_get(przyj))
        .hot_key(term::K_F2, f2);
    przyj.number_get = &form.add(12, c2, ui::ref(przyj.numer), "999999", "NrS");
    form.add(13, c3, ui::ref(wyd.symbol), "@!", "cDokWyd")
        .valid(type_get(wyd))
        .hot_key(term::K_F2, f2);
    wyd.number_get = &form.add(13, c4, ui::ref(wyd.numer), "999999", "NrZ");
    ui::READMODAL(form);
    przyj.number_get = wyd.number_get = nullptr;
    if (term::LASTKEY() == term::K_ESC) return false;
    // A form confirmed from another field has not passed through a type not yet accepted.
    bool ready = true;
    for (TypeField* t : {&przyj, &wyd})
      if (!t->accepted && !t->check(t->symbol)) ready = false;
    if (!ready) continue;
    if (p_query >= 2 && !ui::DECYZJA(true, "Chcesz utworzyc` dokumenty?")) return false;
    break;
  }

  DocumentChoice c;
  c.cDokPrzyj = rt::PADR(przyj.symbol, 3);
  c.NrS = przyj.numer.to_int64();
  c.SzablonS = przyj.szablon;
  c.cDokWyd = rt::PADR(wyd.symbol, 3);
  c.NrZ = wyd.numer.to_int64();
  c.SzablonZ = wyd.szablon;
  c.ProponowanyS = przyj.proposed;
  c.ProponowanyZ = wyd.proposed;
  CreationOutcome out;
  {
    std::unique_ptr<ui::WaitBox> wait;
    ui::RestoreStep bar;
    CreationPhase shown = CreationPhase::Undo;
    bool started = false;
    out = kop_wyciag(c, [&](CreationPhase phase, uint64_t done, uint64_t total) {
      if (!started || phase != shown) {
        bar.run();
        wait.reset();
        wait = std::make_unique<ui::WaitBox>(
            phase == CreationPhase::Check      ? "tworzenie dokumento`w bankowych..."
            : phase == CreationPhase::Create   ? "wl`as`ciwe tworzenie dokumento`w bankowych..."
            : phase == CreationPhase::Register ? "usuwanie wycia`gu bankowego..."
                                               : "usuwanie dodanych wczes`niej dokumento`w...");
        bar = [p = ui::INITPROGRES()] { ui::ZWIN(p); };
        shown = phase;
        started = true;
      }
      ui::GOPROGRES(static_cast<long long>(done), static_cast<long long>(total));
    });
  }
  for (const Lines& m : out.messages) ui::KOM3(m, 0, 0, m.size() > 2 ? 10 : 5);
  return out.result;
}

}  // namespace statements
