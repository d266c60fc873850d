// offsets/checks.cpp: the field checks of the offset dialog: the offset symbol, its number,
// a counterparty and the payment form.
// Reads DOKUMENT and DELMOTA (order, scopes, filter and row put back); writes nothing.
// F2 is unbound while a list of these runs, so F2 inside it cannot start the field's F2
// action a second time; the caller's binding comes back on return.
#include <algorithm>
#include <cstdint>
#include <string>

#include "data/tables.h"
#include "offsets/dialogs.h"
#include "offsets/kompensata.h"
#include "platform/rt/text.h"
#include "platform/suite/counterparties/kontrah.h"
#include "platform/suite/dictionaries/slowniki.h"
#include "platform/suite/registry/procedures.h"
#include "platform/suite/tables/area_use.h"
#include "platform/term/keys.h"
#include "platform/term/terminal.h"
#include "platform/ui/messages.h"

namespace offsets {

namespace {

class BezF2 {
 public:
  BezF2() : poprzednie_(term::SETKEY(term::K_F2, nullptr)) {}
  ~BezF2() { term::SETKEY(term::K_F2, poprzednie_); }
  BezF2(const BezF2&) = delete;
  BezF2& operator=(const BezF2&) = delete;

 private:
  term::KeyAction poprzednie_;
};

}  // namespace

std::string ostatni_numer(const std::string& symbol) {
  const std::string jeden = rt::PADL("1", 50);
  suite::AreaUse a("DELMOTA");
  if (!a.ok()) return jeden;
  a.see_all();
  a->set_order(data::kDelmotaByDocDate);
  const rt::Value zakres(suite::cur_przeds() + suite::cur_zaklad() + "s");
  a->set_scope(0, zakres);
  a->set_scope(1, zakres);
  std::string numer = jeden;
  const std::string sym = suite::fit(symbol, suite::field_width(a.area(), "dokument"));
  if (a->key_count() > 0) {
    for (a->go_bottom(); !a->bof() && !a->eof(); a->skip(-1)) {
      if (a->get("dokument").text() == sym) {
        numer = a->get("nr_dowodu").text();
        break;
      }
    }
  }
  a->clear_scope(0);
  a->clear_scope(1);
  return numer;
}

bool numer_zajety(const std::string& symbol, const std::string& numer) {
  suite::AreaUse a("DELMOTA");
  if (!a.ok()) return false;
  a.see_all();
  a->set_order(data::kDelmotaByDocument);
  const std::string klucz = suite::cur_przeds() + suite::cur_zaklad() + "s" +
                            suite::fit(symbol, suite::field_width(a.area(), "dokument")) +
                            suite::fit(numer, suite::field_width(a.area(), "nr_dowodu"));
  return a->seek(rt::Value(klucz)) && !a->eof();
}

std::string nastepny_numer(const std::string& symbol) {
  suite::AreaUse a("DELMOTA");
  if (!a.ok()) return rt::PADL("1", 50);
  a.see_all();
  a->set_order(data::kDelmotaByDocument);
  const std::string prefiks = suite::cur_przeds() + suite::cur_zaklad() + "s" +
                              suite::fit(symbol, suite::field_width(a.area(), "dokument"));
  // Numbers are text: only those made of digits count, compared as numbers.
  uint64_t najwyzszy = 0;
  if (a->seek(rt::Value(prefiks)))
    for (;
         !a->eof() && rt::LEFT(a->key_value().text(), static_cast<int>(prefiks.size())) == prefiks;
         a->skip()) {
      const std::string nr = rt::ALLTRIM(a->get("nr_dowodu").text());
      if (nr.empty() || nr.size() > 18 || nr.find_first_not_of("0123456789") != std::string::npos)
        continue;
      najwyzszy = std::max<uint64_t>(najwyzszy, std::stoull(nr));
    }
  return rt::PADL(std::to_string(najwyzszy + 1), 50);
}

bool sprawdz_dokument(const std::string& oper_kier, std::string& symbol, bool czy_browse) {
  BezF2 bez_f2;
  suite::AreaUse a("DOKUMENT");
  if (!a.ok()) return true;
  a->set_order(data::kDokumentByDirectionSymbol);
  const bool jest = a->seek(rt::Value(suite::cur_przeds() + suite::cur_zaklad() +
                                      suite::fit(oper_kier, 1) + suite::fit(symbol, 3))) &&
                    !a->eof();
  if (czy_browse || !jest || rt::ALLTRIM(a->get("delmota").text()) != "3") {
    a->set_filter("przeds = p_przds .and. zaklad = p_zkld .and. oper_kier = \"" +
                  suite::fit(oper_kier, 1) + "\" .and. delmota = \"3\"");
    if (!jest) a->go_top();
    // Without the list the user is told so and the typed symbol stays.
    std::string wybrany = suite::proc::DAJ_DOKUM({}, {}, true, {}, symbol, oper_kier);
    if (suite::proc::DAJ_DOKUM.bound()) symbol = wybrany;
    a->clear_filter();
  }
  return true;
}

bool ost_nr_dok(const std::string& dokument, std::string& numer, bool czy_valid) {
  BezF2 bez_f2;
  if (!czy_valid) {
    numer = ostatni_numer(dokument);
    return true;
  }
  if (!numer_zajety(dokument, numer)) return true;
  // The number trimmed: stored right-aligned in 50 characters it would stand off the screen.
  ui::KOM3({"Dokument o symbolu \"" + dokument + "\" i numerze \"" + rt::ALLTRIM(numer) + "\"",
            "zostal` jux` wczes`niej wprowadzony"},
           0, 0, 3);
  return false;
}

bool sprawdz_kontrahenta(std::string& skrot, std::string& kontr, bool czy_valid) {
  BezF2 bez_f2;
  if (!czy_valid) suite::F1_KONTRAH();
  suite::KontrahArgs args;
  args.tylko_spr = false;
  args.grupa = "";
  args.czy_pusty = false;
  args.tryb = 2;
  return suite::F_KONTRAH(args, skrot, kontr);
}

bool spr_for_plat(std::string& tekst) {
  suite::SLOWNIKI(tekst, "FORMA_PL", "Formy pl`atnos`ci", ".fpl");
  return true;
}

}  // namespace offsets
