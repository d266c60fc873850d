// platform/suite/entries/entries.cpp: deleting one entry with its payment rows and its
// corrections (and withdrawing the offsets that paid it), the offset test, the next free link
// value and the short number form. KASUJ_REKORD locks every row it changes before the first
// change and makes its changes as one unit: all or nothing, also across a kill.
#include <algorithm>
#include <map>
#include <optional>

#include "data/tables.h"
#include "platform/db/dbf.h"
#include "platform/db/dblib.h"
#include "platform/db/keep_place.h"
#include "platform/db/lockguard.h"
#include "platform/db/unit.h"
#include "platform/db/workarea.h"
#include "platform/rt/numfmt.h"
#include "platform/rt/text.h"
#include "platform/suite/entries/dawne_nazwy.h"
#include "platform/suite/entries/delmota.h"
#include "platform/suite/entries/korekty.h"
#include "platform/suite/entries/noty.h"
#include "platform/suite/tables/area_use.h"

namespace suite {

namespace {

// The visible payment rows of a link.
std::vector<uint32_t> payment_rows(db::WorkArea& p, const std::string& prefix) {
  std::vector<uint32_t> rows;
  p.set_order(data::kPlatnoscByLink);
  for (p.seek(rt::Value(prefix)); !p.eof(); p.skip(1)) {
    if (p.key_value().text().compare(0, prefix.size(), prefix) != 0) break;
    rows.push_back(p.recno());
  }
  return rows;
}

// The symbol is an offset document's: its type has side "i" and settlement kind "3".
bool offset_type(const std::string& przeds_zaklad, const std::string& symbol) {
  AreaUse dok("DOKUMENT");
  if (!dok.ok()) return false;
  dok.see_all();
  dok->set_order(data::kDokumentBySymbol);
  if (!dok->seek(rt::Value(przeds_zaklad + symbol)) || dok->eof()) return false;
  return dok->get("oper_kier").text() == "i" && dok->get("delmota").text() == "3";
}

// The offsets among the symbols and numbers of payment rows, each once.
std::vector<KompensataWpisu> offsets_of_rows(db::WorkArea& p, const std::vector<uint32_t>& rows,
                                             const std::string& przeds_zaklad) {
  std::vector<KompensataWpisu> out;
  for (uint32_t r : rows) {
    p.go_to(r);
    const KompensataWpisu k{p.get("dok_komp").text(), p.get("nr_komp").text()};
    if (rt::ALLTRIM(k.symbol).empty() || rt::ALLTRIM(k.numer).empty()) continue;
    if (std::find(out.begin(), out.end(), k) != out.end()) continue;
    if (offset_type(przeds_zaklad, k.symbol)) out.push_back(k);
  }
  return out;
}

// The entry a payment row paid: by its link, else by its document and counterparty.
std::optional<uint32_t> entry_of_row(db::WorkArea& d, db::WorkArea& p) {
  const std::string pz = p.get("przeds").text() + p.get("zaklad").text();
  const std::string odn = p.get("delm_odn").text();
  if (!rt::ALLTRIM(odn).empty()) {
    d.set_order(data::kDelmotaByLink);
    for (d.seek(rt::Value(odn)); !d.eof() && d.get("delm_odn").text() == odn; d.skip(1))
      if (d.get("przeds").text() + d.get("zaklad").text() == pz) return d.recno();
    return std::nullopt;
  }
  d.set_order(data::kDelmotaByDocument);
  const std::string key = pz + p.get("oper_kier").text() + p.get("dokument").text() +
                          p.get("nr_dowodu").text() + p.get("kontrahent").text();
  if (d.seek(rt::Value(key)) && !d.eof()) return d.recno();
  return std::nullopt;
}

// What withdrawing the offsets of a deleted entry changes: the offsets' payment rows on other
// entries, what each of those entries gets back, and the offsets' own entries.
struct Withdrawal {
  std::vector<uint32_t> rows;
  std::map<uint32_t, rt::Decimal> back;
  // Per entry given back: its VAT less what its remaining payment rows paid of it, the VAT it
  // owes again when the offset had paid it off (paying off clears an entry's VAT) or had held
  // it down to the rest.
  std::map<uint32_t, rt::Decimal> vat;
  std::vector<uint32_t> entries;
  bool operator==(const Withdrawal&) const = default;
};

// The offsets a deletion of the entry at `rec` withdraws: the entry's own offset when it is
// an offset document (Del on either of its entries takes the whole offset), else those that
// paid it through its rows.
std::vector<KompensataWpisu> offsets_withdrawn(db::WorkArea& d, db::WorkArea& p, uint32_t rec,
                                               const std::vector<uint32_t>& own_rows,
                                               const std::string& pz) {
  d.go_to(rec);
  const std::string symbol = d.get("dokument").text();
  if (offset_type(pz, symbol)) return {KompensataWpisu{symbol, d.get("nr_dowodu").text()}};
  return offsets_of_rows(p, own_rows, pz);
}

Withdrawal withdrawal(db::WorkArea& d, db::WorkArea& p, uint32_t rec,
                      const std::vector<uint32_t>& own_rows, const std::string& pz) {
  Withdrawal w;
  for (const KompensataWpisu& k : offsets_withdrawn(d, p, rec, own_rows, pz)) {
    const std::string key = pz + k.symbol + k.numer;
    std::vector<uint32_t> rows;
    p.set_order(data::kPlatnoscByOffsetDocument);
    for (p.seek(rt::Value(key)); !p.eof(); p.skip(1)) {
      if (p.key_value().text().compare(0, key.size(), key) != 0) break;
      if (std::find(own_rows.begin(), own_rows.end(), p.recno()) == own_rows.end())
        rows.push_back(p.recno());
    }
    for (uint32_t r : rows) {
      p.go_to(r);
      w.rows.push_back(r);
      const std::optional<uint32_t> e = entry_of_row(d, p);
      if (e && *e != rec) w.back[*e] += p.get("kwota").num();
    }
    d.set_order(data::kDelmotaByDocument);
    for (const char* kier : {"s", "z"}) {
      const std::string doc = pz + kier + k.symbol + k.numer;
      for (d.seek(rt::Value(doc)); !d.eof(); d.skip(1)) {
        if (d.key_value().text().compare(0, doc.size(), doc) != 0) break;
        if (d.recno() != rec) w.entries.push_back(d.recno());
      }
    }
  }
  for (const auto& [e, kwota] : w.back) {
    d.go_to(e);
    rt::Decimal vat = d.get("kw_podatku").num();
    const std::string odn = d.get("delm_odn").text();
    if (!rt::ALLTRIM(odn).empty())
      for (uint32_t r : payment_rows(p, pz + odn)) {
        if (std::find(w.rows.begin(), w.rows.end(), r) != w.rows.end()) continue;
        p.go_to(r);
        vat -= p.get("kw_podatku").num();
      }
    w.vat[e] = vat;
  }
  return w;
}

// The corrections of the entry at `rec`, and the payment rows of their links. The entry is
// gone to first: a search of its offsets before this leaves the area on other rows.
struct Corrections {
  std::vector<uint32_t> rows;
  std::vector<std::vector<uint32_t>> payments;  // per correction
  bool operator==(const Corrections&) const = default;
};
Corrections corrections_of(db::WorkArea& d, uint32_t rec, db::WorkArea* p, const std::string& pz) {
  Corrections k;
  d.go_to(rec);
  k.rows = korekty_wpisu(d);
  for (uint32_t c : k.rows) {
    d.go_to(c);
    const std::string odn = d.get("delm_odn").text();
    k.payments.push_back(p && !rt::ALLTRIM(odn).empty() ? payment_rows(*p, pz + odn)
                                                        : std::vector<uint32_t>{});
  }
  d.go_to(rec);
  return k;
}

// What deleting the note at `rec` gives back to the entries whose marks name it: the marks
// of the latest other note that names each, or blank ones. No other entry's marks change.
std::vector<std::pair<uint32_t, ZnakNoty>> marks_back(db::WorkArea& d, uint32_t rec) {
  std::vector<std::pair<uint32_t, ZnakNoty>> out;
  d.go_to(rec);
  for (uint32_t e : oznaczone_nota(d)) {
    d.go_to(e);
    out.emplace_back(
        e, znak_noty(d, rec).value_or(ZnakNoty{std::string(3, ' '), std::string(50, ' ')}));
  }
  d.go_to(rec);
  return out;
}

}  // namespace

rt::Decimal vat_within(const rt::Decimal& vat, const rt::Decimal& kwota) {
  if (vat.sign() * kwota.sign() <= 0) return rt::Decimal(0);
  return vat.abs() > kwota.abs() ? kwota : vat;
}

std::vector<std::string> split_vat_refusal(const rt::Decimal& vat, const rt::Decimal& amount,
                                           const rt::Decimal& do_zaplaty,
                                           const rt::Decimal& kw_pod_doz, bool one_document) {
  const auto v = [](const rt::Decimal& d) { return rt::ALLTRIM(rt::STR(d, 13, 2)); };
  const auto a = [](const rt::Decimal& d) { return rt::ALLTRIM(rt::STR(d, 15, 2)); };
  if (vat.sign() > 0 && kw_pod_doz.is_zero())
    return {"Kwota do zapl`aty za podatek wynosi " + v(vat) + "PLN.",
            "Natowiast do zapl`aty za dokument zostal`o ZERO PLN.",
            "Transakcja niemox`liwa do wykonania."};
  if (vat > amount)
    return {"Kwota do zapl`aty za podatek (" + v(vat) + ")",
            "jest wie`ksza od kwoty zapl`ay (" + a(amount) + ")"};
  // The VAT account takes at most the VAT the invoice still owes; the entry's figure says
  // nothing of several documents paid together.
  if (one_document && vat > kw_pod_doz)
    return {"Kwota do zapl`aty za podatek (" + v(vat) + ")",
            "jest wie`ksza od podatku pozostal`ego do zapl`aty (" + v(kw_pod_doz) + ").",
            "Transakcja niemox`liwa do wykonania."};
  if (vat < kw_pod_doz && amount >= do_zaplaty)
    return {"Kwota do zapl`aty za podatek wynosi " + v(vat),
            "Kwota pozostal`a do zapl`aty za podatek wynosi " + v(kw_pod_doz),
            "Cal`kowita kwota do zapl`aty wynosi " + a(amount),
            "Cal`kowita kwota pozostal`a do zapl`aty wynosi " + a(do_zaplaty),
            "",
            "Wpl`acenie tych kwot, spowoduje, x`e pozostanie do zapl`aty",
            "kwota za podatek, natomiast nie pozostanie x`adba kwota do zapl`aty",
            "za cal`y dokument. Zapl`acenie za podatek w naste`pnej operacji",
            "byl`oby nie do zrealizowania.",
            "Transakcja niemox`liwa do wykonania!"};
  return {};
}

bool forma_przelewu(const std::string& forma_zapl) {
  const std::string f = rt::LOWER(rt::_PL(rt::ALLTRIM(forma_zapl)));
  return f.rfind("przelew", 0) == 0 || f == "z banku";
}

std::vector<std::string> split_form_refusal(bool split_pay, const std::string& forma_zapl) {
  if (!split_pay || forma_przelewu(forma_zapl)) return {};
  const std::string forma = rt::ALLTRIM(forma_zapl);
  const std::string f = rt::LOWER(rt::_PL(forma));
  return {"Rozdzielona pl`atnos`c` (split payment) jest dokonywana tylko przelewem,",
          forma.empty()               ? "a forma zapl`aty nie zostal`a podana."
          : f.rfind("gotowk", 0) == 0 ? "a forma zapl`aty \"" + forma + "\" oznacza goto`wke`."
                                      : "a forma zapl`aty \"" + forma + "\" nie jest przelewem.",
          "Zmien` forme` zapl`aty na przelew albo zrezygnuj z rozdzielonej pl`atnos`ci."};
}

std::optional<rt::Decimal> vat_paid_by_rows(db::WorkArea& delm) {
  const std::string link = delm.get("delm_odn").text();
  if (rt::ALLTRIM(link).empty()) return rt::Decimal(0);
  AreaUse plat("PLATNOSC");
  if (!plat.ok()) return std::nullopt;
  plat.see_all();
  plat->set_order(data::kPlatnoscByLink);
  const std::string prefix = delm.get("przeds").text() + delm.get("zaklad").text() + link;
  rt::Decimal paid;
  for (plat->seek(rt::Value(prefix)); !plat->eof(); plat->skip(1)) {
    if (plat->key_value().text().compare(0, prefix.size(), prefix) != 0) break;
    if (!plat->deleted()) paid += plat->get("kw_podatku").num();
  }
  return paid;
}

bool KASUJ_REKORD(std::string_view /*oper_kier*/) {
  db::WorkArea* d = db::find_area("DELMOTA");
  if (d == nullptr || d->eof() || d->deleted()) return false;
  uint32_t rec = d->recno();
  std::string link = d->get("delm_odn").text();
  const std::string pz = d->get("przeds").text() + d->get("zaklad").text();
  std::string prefix = pz + link;
  AreaUse delm("DELMOTA");
  delm.see_all();
  AreaUse plat("PLATNOSC");
  plat.see_all();
  std::vector<uint32_t> rows;
  Withdrawal w;
  const bool offset = offset_type(pz, d->get("dokument").text());
  if (!rt::ALLTRIM(link).empty() || offset) {
    if (!plat.ok()) return false;  // the payment rows could not be reached: keep the entry
    if (!rt::ALLTRIM(link).empty()) rows = payment_rows(plat.area(), prefix);
    w = withdrawal(*d, plat.area(), rec, rows, pz);
  }
  // A correction paid in part is not deleted behind its payments' back.
  const Corrections k = corrections_of(*d, rec, plat.ok() ? &plat.area() : nullptr, pz);
  for (const auto& paid : k.payments)
    if (!paid.empty()) return false;
  // The other documents of a withdrawn offset, and the corrections, may be in a dialog
  // elsewhere.
  // A note's charged entries take back the marks of the note before it.
  const std::vector<std::pair<uint32_t, ZnakNoty>> marks = marks_back(*d, rec);
  // A note takes along the names it keeps of the entries moved since it charged them.
  std::optional<AreaUse> dawne;
  std::vector<uint32_t> nazwy;
  const bool nota = symbol_noty(d->get("dokument").text()) && !rt::ALLTRIM(link).empty();
  if (nota && !otworz_dawne_nazwy(dawne)) return false;
  if (dawne) nazwy = wiersze_noty(dawne->area(), link);
  std::vector<db::SemaphoreGuard> semaphores;
  std::vector<uint32_t> held;
  for (const auto& [e, kwota] : w.back) held.push_back(e);
  held.insert(held.end(), k.rows.begin(), k.rows.end());
  for (const auto& [e, z] : marks) held.push_back(e);
  for (uint32_t e : held) {
    db::SemaphoreGuard s(*d, e, true);
    if (!s) return false;
    semaphores.push_back(std::move(s));
  }
  std::vector<uint32_t> plat_rows = rows, delm_rows = w.entries;
  plat_rows.insert(plat_rows.end(), w.rows.begin(), w.rows.end());
  for (const auto& [e, kwota] : w.back) delm_rows.push_back(e);
  delm_rows.insert(delm_rows.end(), k.rows.begin(), k.rows.end());
  for (const auto& [e, z] : marks) delm_rows.push_back(e);
  delm_rows.push_back(rec);
  db::RecordLockSet locks;
  if (!plat_rows.empty() && !locks.add(plat.area(), plat_rows)) return false;
  if (!locks.add(*d, delm_rows)) return false;
  if (!nazwy.empty() && !locks.add(dawne->area(), nazwy)) return false;
  // Read again under the lock: an entry another workstation deleted meanwhile stays as it is,
  // and an offset that changed meanwhile is not withdrawn from what was read before.
  d->go_to(rec);
  if (d->deleted()) return false;
  if (!rt::ALLTRIM(link).empty() && payment_rows(plat.area(), prefix) != rows) return false;
  if ((!rows.empty() || offset) && !(withdrawal(*d, plat.area(), rec, rows, pz) == w)) return false;
  if (!(corrections_of(*d, rec, plat.ok() ? &plat.area() : nullptr, pz) == k)) return false;
  if (marks_back(*d, rec) != marks) return false;
  if (dawne && wiersze_noty(dawne->area(), link) != nazwy) return false;
  // The payment rows, the withdrawn offsets and the entry are one unit: a kill between them
  // would leave an entry lowered by payments that are gone.
  db::Unit unit(db::PRZEDS_PATH());
  if (!plat_rows.empty()) unit.cover(plat.area(), plat_rows);
  unit.cover(*d, delm_rows);
  if (!nazwy.empty()) unit.cover(dawne->area(), nazwy);
  for (uint32_t r : plat_rows) {
    plat->go_to(r);
    plat->delete_record();
  }
  for (const auto& [e, kwota] : w.back) {
    d->go_to(e);
    const rt::Decimal przed = d->get("do_zaplaty").num(), po = przed + kwota;
    const rt::Decimal vat_przed = d->get("kw_pod_doz").num();
    d->put("do_zaplaty", po);
    // What was paid off owes its VAT again, and a rest that held the VAT owed down gives it
    // back as it grows.
    if ((przed.is_zero() && !po.is_zero()) ||
        (vat_przed.sign() > 0 && vat_przed >= przed && po > przed))
      d->put("kw_pod_doz", vat_within(w.vat[e], po));
  }
  for (uint32_t e : w.entries) {
    d->go_to(e);
    d->delete_record();
  }
  for (uint32_t e : k.rows) {
    d->go_to(e);
    d->delete_record();
  }
  for (const auto& [e, z] : marks) {
    d->go_to(e);
    d->put("dok_noty", rt::Value(z.symbol));
    d->put("nr_noty", rt::Value(z.numer));
  }
  for (uint32_t r : nazwy) {
    dawne->area().go_to(r);
    dawne->area().delete_record();
  }
  d->go_to(rec);
  d->delete_record();
  unit.complete();
  locks.release();
  return true;
}

std::vector<KompensataWpisu> KOMPENSATY_WPISU() {
  db::WorkArea* d = db::find_area("DELMOTA");
  if (d == nullptr || d->eof() || d->deleted()) return {};
  const std::string link = d->get("delm_odn").text();
  if (rt::ALLTRIM(link).empty()) return {};
  const std::string pz = d->get("przeds").text() + d->get("zaklad").text();
  AreaUse plat("PLATNOSC");
  if (!plat.ok()) return {};
  plat.see_all();
  return offsets_of_rows(plat.area(), payment_rows(plat.area(), pz + link), pz);
}

std::optional<KompensataPrzeniesienia> kompensata_przenoszonego(db::WorkArea& delm) {
  if (delm.eof()) return std::nullopt;
  db::KeepPlace miejsce(delm);
  const std::string pz = delm.get("przeds").text() + delm.get("zaklad").text();
  AreaUse plat("PLATNOSC");
  if (!plat.ok()) return std::nullopt;
  plat.see_all();
  if (offset_type(pz, delm.get("dokument").text()))
    return KompensataPrzeniesienia{delm.get("dokument").text(),
                                   delm.get("nr_dowodu").text(),
                                   {delm.get("dokument").text(), delm.get("nr_dowodu").text()}};
  std::vector<uint32_t> wpisy{delm.recno()};
  for (uint32_t k : korekty_wpisu(delm)) wpisy.push_back(k);
  for (uint32_t o : odsetkowe_wpisu(delm)) wpisy.push_back(o);
  for (uint32_t w : wpisy) {
    delm.go_to(w);
    const std::string link = delm.get("delm_odn").text();
    if (rt::ALLTRIM(link).empty()) continue;
    const std::vector<KompensataWpisu> k =
        offsets_of_rows(plat.area(), payment_rows(plat.area(), pz + link), pz);
    if (!k.empty())
      return KompensataPrzeniesienia{delm.get("dokument").text(), delm.get("nr_dowodu").text(),
                                     k.front()};
  }
  return std::nullopt;
}

std::vector<KorektaWpisu> KOREKTY_WPISU() {
  db::WorkArea* d = db::find_area("DELMOTA");
  if (d == nullptr || d->eof() || d->deleted()) return {};
  const std::string pz = d->get("przeds").text() + d->get("zaklad").text();
  AreaUse delm("DELMOTA");
  delm.see_all();
  AreaUse plat("PLATNOSC");
  if (plat.ok()) plat.see_all();
  const uint32_t rec = d->recno();
  const Corrections k = corrections_of(*d, rec, plat.ok() ? &plat.area() : nullptr, pz);
  std::vector<KorektaWpisu> out;
  for (size_t i = 0; i < k.rows.size(); ++i) {
    d->go_to(k.rows[i]);
    out.push_back({d->get("dokument").text(), d->get("nr_dowodu").text(), !k.payments[i].empty(),
                   d->get("data_dok").date(), d->get("waluta").text(), d->get("delm_odn").text()});
  }
  d->go_to(rec);
  return out;
}

bool CZY_KOMPENSATA() {
  db::WorkArea* d = db::find_area("DELMOTA");
  if (d == nullptr || d->eof()) return false;
  return offset_type(d->get("przeds").text() + d->get("zaklad").text(), d->get("dokument").text());
}

std::string SZUKAJ_ODN(std::string_view table, int order, std::string_view field) {
  AreaUse t(table);
  t.see_all();
  if (!t.ok() || !t->set_order(order)) return {};
  int width = field_width(t.area(), field);
  if (width <= 0) return {};
  // Keys are right-aligned digits, so the highest value is the last key; a row of other
  // text is passed over on the way back.
  long long top = 0;
  // Deleted rows count too: their links may still name payment rows.
  const db::DeletedRowsSeen all_rows;
  t->go_bottom();
  for (int looked = 0; !t->eof() && looked < 1000; ++looked) {
    std::string v = rt::ALLTRIM(t->get(field).text());
    bool digits = !v.empty() && v.find_first_not_of("0123456789") == std::string::npos;
    if (digits) {
      top = std::stoll(v);
      break;
    }
    if (v.empty()) break;  // blanks sort first: nothing numeric below
    t->skip(-1);
    if (t->bof()) break;
  }
  // A value that no longer fits the field would be cut into one already in use.
  std::string next = std::to_string(top + 1);
  if (static_cast<int>(next.size()) > width) return {};
  return rt::PADL(next, width);
}

std::string DAJ_NR_15(std::string_view nr, int width, bool short_form) {
  if (width <= 0) return {};
  std::string t = rt::ALLTRIM(nr);
  if (static_cast<int>(t.size()) <= width) return rt::PADR(t, width);
  if (!short_form || width < 2) return t.substr(0, static_cast<size_t>(width));
  return "<" + t.substr(t.size() - static_cast<size_t>(width - 1));
}

}  // namespace suite
