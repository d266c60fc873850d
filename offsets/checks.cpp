// offsets/checks.cpp: the field checks of the offset dialog: the offset symbol, its number,
// a counterparty and the payment form.
// Reads DOKUMENT and DELMOTA (order, scopes, filter and row put back); writes nothing.
// F2 is unbound while a list of these runs, so F2 inside it cannot start the field's F2
// action a second time; the caller's binding comes back on return.
#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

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
  // The payable side too: one left alone (its receivable side removed) still holds the key
  // the new offset's payable entry would take.
  for (const char* kier : {"s", "z"}) {
    const std::string klucz = suite::cur_przeds() + suite::cur_zaklad() + kier +
                              suite::fit(symbol, suite::field_width(a.area(), "dokument")) +
                              suite::fit(numer, suite::field_width(a.area(), "nr_dowodu"));
    if (a->seek(rt::Value(klucz)) && !a->eof()) return true;
  }
  return false;
}

namespace {

// A number as runs of digits and of other characters: "KOM/12/2026" is KOM, /, 12, /, 2026.
struct Czesc {
  bool cyfry;
  std::string tekst;
};
std::vector<Czesc> czesci(const std::string& numer) {
  std::vector<Czesc> v;
  for (char c : numer) {
    const bool cyfra = c >= '0' && c <= '9';
    if (v.empty() || v.back().cyfry != cyfra) v.push_back({cyfra, {}});
    v.back().tekst += c;
  }
  return v;
}

// The value of `numer` at run `i` when it belongs to the series of `wzor` counted at that
// run (every other run the same); nullopt when it does not.
std::optional<uint64_t> w_serii(const std::vector<Czesc>& wzor, size_t i,
                                const std::string& numer) {
  const std::vector<Czesc> c = czesci(numer);
  if (c.size() != wzor.size() || !c[i].cyfry || c[i].tekst.size() > 18) return std::nullopt;
  for (size_t j = 0; j < c.size(); ++j)
    if (j != i && c[j].tekst != wzor[j].tekst) return std::nullopt;
  return std::stoull(c[i].tekst);
}

// A run that reads as a year ("2026" in KOM/1/2026) names the series, it does not count in it.
bool jak_rok(const Czesc& c) {
  if (c.tekst.size() != 4) return false;
  const int r = std::stoi(c.tekst);
  return r >= 1990 && r <= 2099;
}

// The receivables-side numbers of an offset symbol, trimmed.
std::vector<std::string> numery_symbolu(const std::string& symbol) {
  std::vector<std::string> v;
  suite::AreaUse a("DELMOTA");
  if (!a.ok()) return v;
  a.see_all();
  a->set_order(data::kDelmotaByDocument);
  const std::string prefiks = suite::cur_przeds() + suite::cur_zaklad() + "s" +
                              suite::fit(symbol, suite::field_width(a.area(), "dokument"));
  if (a->seek(rt::Value(prefiks)))
    for (;
         !a->eof() && rt::LEFT(a->key_value().text(), static_cast<int>(prefiks.size())) == prefiks;
         a->skip())
      v.push_back(rt::ALLTRIM(a->get("nr_dowodu").text()));
  return v;
}

}  // namespace

std::string nastepny_numer(const std::string& symbol, const std::string& numer) {
  std::string wzor_tekst = rt::ALLTRIM(numer);
  const bool do_prawej = !numer.empty() && numer.front() == ' ' && !wzor_tekst.empty();
  std::vector<Czesc> wzor = czesci(wzor_tekst);
  // A number without digits has no series of its own: the numbers of digits alone go on.
  if (std::none_of(wzor.begin(), wzor.end(), [](const Czesc& c) { return c.cyfry; })) {
    wzor_tekst = "1";
    wzor = czesci(wzor_tekst);
  }
  const std::vector<std::string> zajete = numery_symbolu(symbol);
  // The run that counts: not a year where another run can count, then the one most numbers
  // of the symbol share the rest with, then the first.
  size_t licznik = 0;
  std::tuple<bool, size_t, uint64_t> najlepszy{false, 0, 0};
  bool jest = false;
  for (size_t i = 0; i < wzor.size(); ++i) {
    if (!wzor[i].cyfry || wzor[i].tekst.size() > 18) continue;
    size_t ile = 0;
    uint64_t najwyzszy = std::stoull(wzor[i].tekst);
    for (const std::string& z : zajete)
      if (auto n = w_serii(wzor, i, z)) {
        ++ile;
        najwyzszy = std::max(najwyzszy, *n);
      }
    const std::tuple<bool, size_t, uint64_t> ocena{!jak_rok(wzor[i]), ile, najwyzszy};
    if (!jest || std::get<0>(ocena) > std::get<0>(najlepszy) ||
        (std::get<0>(ocena) == std::get<0>(najlepszy) &&
         std::get<1>(ocena) > std::get<1>(najlepszy))) {
      najlepszy = ocena;
      licznik = i;
      jest = true;
    }
  }
  if (!jest) return numer;
  // Leading zeros of the series are kept: KOM/009 is followed by KOM/010.
  const std::string& stary = wzor[licznik].tekst;
  const size_t szerokosc = stary.size() > 1 && stary.front() == '0' ? stary.size() : 0;
  auto numer_z = [&](uint64_t n) {
    std::string cyfry = std::to_string(n);
    if (cyfry.size() < szerokosc) cyfry.insert(0, szerokosc - cyfry.size(), '0');
    std::string t;
    for (size_t j = 0; j < wzor.size(); ++j) t += j == licznik ? cyfry : wzor[j].tekst;
    return do_prawej ? rt::PADL(t, 50) : rt::PADR(t, 50);
  };
  uint64_t n = std::get<2>(najlepszy) + 1;
  // A number of the series written in another alignment is taken too.
  while (numer_zajety(symbol, numer_z(n)) ||
         std::find(zajete.begin(), zajete.end(), rt::ALLTRIM(numer_z(n))) != zajete.end())
    ++n;
  return numer_z(n);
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
