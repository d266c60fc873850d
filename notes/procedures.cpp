// notes/procedures.cpp: the names under which interest notes serve the rest of the program.
#include "platform/suite/registry/procedures.h"

#include "notes/druk.h"
#include "notes/notes.h"
#include "notes/podglad.h"
#include "notes/raport.h"
#include "notes/timeline.h"
#include "notes/tworz.h"
#include "platform/rt/expr.h"

namespace notes {

namespace {

// The parts list as the language's arrays: {symbol, number, counterparty, parts} per document.
rt::Value do_tablicy(const std::vector<suite::CzastkiDokumentu>& c) {
  if (c.empty()) return {};
  rt::Array out;
  for (const auto& d : c)
    out.push_back(rt::Value(rt::Array{d.symbol, d.numer, d.kontrahent,
                                      rt::Value(suite::czastki_do_tablicy(d.czastki))}));
  return rt::Value(out);
}

std::vector<suite::CzastkiDokumentu> z_tablicy(const rt::Value& v) {
  std::vector<suite::CzastkiDokumentu> out;
  if (!v.is_array()) return out;
  for (const auto& e : *v.array()) {
    if (!e.is_array() || e.array()->size() < 4) continue;
    const rt::Array& a = *e.array();
    auto txt = [](const rt::Value& x) { return x.is_text() ? x.text() : std::string(); };
    out.push_back({txt(a[0]), txt(a[1]), txt(a[2]),
                   a[3].is_array() ? suite::czastki_z_tablicy(*a[3].array())
                                   : std::vector<suite::Czastka>{}});
  }
  return out;
}

}  // namespace

void register_procedures() {
  suite::proc::View_note.provide([] { View_note(); });
  suite::proc::Druk_note.provide([](rt::Value czastki, std::string kier, bool zapis) {
    return Druk_note(z_tablicy(czastki), kier, zapis);
  });
  suite::proc::Tworz_noty.provide(
      [](std::string kontr, std::string kier, rt::Array& noty, rt::Array& wart, rt::Array& zapl,
         std::string& wal,
         bool& tryb) { return Tworz_noty(kontr, kier, noty, wart, zapl, wal, tryb); });
  suite::proc::daj_czastki.provide([] { return do_tablicy(daj_czastki()); });
  // Only texts compiled at run time call it, so it goes to the runtime's registry by name.
  rt::register_procedure("ascan_last", [](std::span<rt::Value> a) -> rt::Value {
    if (a.empty() || !a[0].is_array()) return rt::Value(0);
    const rt::Value none;
    return rt::Value(ascan_last(*a[0].array(), a.size() > 1 ? a[1] : none,
                                a.size() > 2 ? a[2] : none, a.size() > 3 ? a[3] : none));
  });
}

}  // namespace notes
