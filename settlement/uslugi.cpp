// settlement/uslugi.cpp: the suite's interest and posting services registered under their
// names, for the callers that reach them through the runtime's registry (payment entry,
// interest notes): DO_EFKI, KSIEGUJ, JAKI_OPIS, DAJ_SZCZ, ODSETKI, DAJ_ODSETKI, SPRAWDZ_DATE,
// KNTSTGEN and DAJ_DOKUM, each with the calling convention its callers use.
#include <algorithm>
#include <span>

#include "platform/rt/expr.h"
#include "platform/suite/documents/dokumenty.h"
#include "platform/suite/interest/odsetki.h"
#include "platform/suite/interest/odsetki_dok.h"
#include "platform/suite/postings/postings.h"
#include "settlement/settlement.h"

namespace settlement {

namespace {

// Positions are 1-based, as the callers number their arguments. Position 0 or one past the end
// yields the one shared default value, so a caller passing fewer arguments reads the rest as
// missing.
const rt::Value& arg(std::span<rt::Value> a, size_t pos) {
  static const rt::Value nil;
  return pos >= 1 && pos <= a.size() ? a[pos - 1] : nil;
}
// Each reader gives its type's default-constructed value when the argument is missing or of
// another type, so a mistyped argument never throws here.
std::string text(std::span<rt::Value> a, size_t pos) {
  return arg(a, pos).is_text() ? arg(a, pos).text() : std::string();
}
rt::Date date(std::span<rt::Value> a, size_t pos) {
  return arg(a, pos).is_date() ? arg(a, pos).date() : rt::Date();
}
rt::Decimal num(std::span<rt::Value> a, size_t pos) {
  return arg(a, pos).is_number() ? arg(a, pos).num() : rt::Decimal();
}
// Numbers go through to_int64 and then int; anything else gives `def`, so each caller picks its
// own meaning for an absent number.
int whole(std::span<rt::Value> a, size_t pos, int def) {
  return arg(a, pos).is_number() ? static_cast<int>(arg(a, pos).num().to_int64()) : def;
}
// A non-array argument gives an empty payment list rather than an error.
std::vector<suite::ZdarzenieZapl> list(std::span<rt::Value> a, size_t pos) {
  return arg(a, pos).is_array() ? suite::lista_z_tablicy(*arg(a, pos).array())
                                : std::vector<suite::ZdarzenieZapl>();
}

}  // namespace

// Each name is bound to a lambda that gets the caller's whole argument span; the result always
// comes back as one rt::Value.
void register_suite_services() {
  rt::register_procedure("DO_EFKI",
                         [](std::span<rt::Value> a) { return rt::Value(suite::DO_EFKI(a)); });
  rt::register_procedure("KSIEGUJ", [](std::span<rt::Value> a) {
    suite::KsiegaArgs k;
    k.data = date(a, 1);
    k.dokument = text(a, 2);
    k.nr_dowodu = text(a, 3);
    k.kontrahent = text(a, 4);
    k.opis = text(a, 5);
    k.szczegoly = text(a, 6);
    k.kolumna_wew = whole(a, 7, 0);
    k.kwota = num(a, 8);
    k.bad_odl = num(a, 9);
    k.bad_opis = text(a, 16);
    // A negative or missing argument 12 is clamped to 0 by std::max before the cast, so -5 becomes
    // 0 rather than a huge unsigned number.
    k.wiazanie = {text(a, 11), static_cast<uint32_t>(std::max(0, whole(a, 12, 0)))};
    return rt::Value(static_cast<long long>(suite::KSIEGUJ(k)));
  });
  rt::register_procedure(
      "JAKI_OPIS", [](std::span<rt::Value> a) { return rt::Value(suite::JAKI_OPIS(text(a, 1))); });
  rt::register_procedure("DAJ_SZCZ",
                         [](std::span<rt::Value>) { return rt::Value(suite::DAJ_SZCZ()); });
  rt::register_procedure("ODSETKI", [](std::span<rt::Value> a) {
    return rt::Value(suite::ODSETKI(date(a, 1), list(a, 2)));
  });
  rt::register_procedure("SPRAWDZ_DATE", [](std::span<rt::Value> a) {
    return rt::Value(suite::SPRAWDZ_DATE(date(a, 1), date(a, 2)));
  });
  // DAJ_ODSETKI(0, 0, document, interest date, due date, amount, @interest, @days, payments,
  // rounding, kind, @parts): the three by-reference results come back in their places.
  rt::register_procedure("DAJ_ODSETKI", [](std::span<rt::Value> a) {
    suite::WynikOdsetek w;
    // The rounding argument defaults to 1 when argument 10 is not a number.
    if (!suite::DAJ_ODSETKI(text(a, 3), date(a, 4), date(a, 5), num(a, 6), list(a, 9),
                            whole(a, 10, 1), text(a, 11), w))
      return rt::Value(false);
    // Slots are written only when the caller passed them: a call with 8 arguments gets interest
    // and days, but not the parts.
    if (a.size() >= 7) a[6] = rt::Value(w.odsetki);
    if (a.size() >= 8) a[7] = rt::Value(w.ile_dni);
    if (a.size() >= 12) a[11] = rt::Value(suite::czastki_do_tablicy(w.czastki));
    return rt::Value(true);
  });
  rt::register_procedure("KNTSTGEN", [](std::span<rt::Value>) {
    rt::Array out;
    for (const auto& s : suite::KNTSTGEN()) out.push_back(rt::Value(s));
    return rt::Value(out);
  });
  rt::register_procedure("DAJ_DOKUM", [](std::span<rt::Value> a) {
    // Missing or non-numeric first and second arguments become -1 rather than 0.
    return rt::Value(suite::DAJ_DOKUM(whole(a, 1, -1), whole(a, 2, -1), text(a, 5), text(a, 6)));
  });
}

}  // namespace settlement
