// platform/suite/entries/zapis_delm.cpp: the settlement entry writer ZAPIS_DELM.
// Reads and writes DELMOTA; reads the VAT an edited entry's PLATNOSC rows paid (entries.cpp);
// re-keys the PLATNOSC rows, the corrections and interest documents of an entry that an edit
// moved, records the names its notes keep of it in NOTY_DAW (their texts stay as sent),
// renames a moved note in its documents' marks, and renames in KASA_OBR the cash documents that
// name a renamed entry (under its counterparty, or made with its payment rows, whatever their
// payer).
// Locks, held by lock objects so that every way out gives them back: an edited or removed
// entry under its record lock; a key given to a new or moved entry is looked up and taken
// under DELMOTA's key lock (a new entry's link and row too), so two workstations never
// share a key or a link, while entries held elsewhere (a payment's dialog) never stop a new
// one; the payment rows and corrections of a moved entry are all locked before any of them
// changes, and change with it as one unit.
// Rules: wartosc - do_zaplaty (what payments settled) survives every edit and move; an entry
// is rewritten only by an edit of itself, never by a save that brings another entry's key.
#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

#include "data/tables.h"
#include "platform/db/dbf.h"
#include "platform/db/dblib.h"
#include "platform/db/lockguard.h"
#include "platform/db/unit.h"
#include "platform/rt/date.h"
#include "platform/rt/text.h"
#include "platform/suite/entries/dawne_nazwy.h"
#include "platform/suite/entries/delmota.h"
#include "platform/suite/entries/korekty.h"
#include "platform/suite/entries/noty.h"
#include "platform/suite/entries/powiazanie.h"
#include "platform/suite/tables/area_use.h"

namespace suite {

namespace {

// The entry that the last call removed; the next save may take it over (see delmota.h).
// The removal call of an edit carries the edit's new payment form, due date, remarks,
// receipt date and VAT (only the key, value and sale date are the former ones), so those
// tell the save of the same edit from an unrelated later save.
struct Removed {
  uint32_t recno = 0;
  std::string przeds, zaklad, oper_kier, forma_plat, uwagi;
  rt::Date data_plat, data_wpl;
  rt::Decimal kw_podatku;
  bool same_edit(const DelmArgs& x) const {
    return oper_kier == x.oper_kier && forma_plat == x.forma_plat && uwagi == x.uwagi &&
           data_plat == x.data_plat && data_wpl == x.data_wpl && kw_podatku == x.kw_podatku;
  }
};
std::optional<Removed> g_removed;

// Why the last call wrote nothing (see delmota.h).
OdmowaDelm g_odmowa = OdmowaDelm::Brak;
bool refused(OdmowaDelm why) {
  g_odmowa = why;
  return false;
}

bool is_home(std::string_view waluta) {
  std::string w = rt::UPPER(rt::ALLTRIM(waluta));
  return w.empty() || w == "PLN" || w == "PLZ";
}

std::string entry_key(db::WorkArea& a, const DelmArgs& x) {
  return cur_przeds() + cur_zaklad() + fit(x.oper_kier, field_width(a, "oper_kier")) +
         fit(x.dokument, field_width(a, "dokument")) +
         fit(x.nr_dowodu, field_width(a, "nr_dowodu")) +
         fit(x.kontrahent, field_width(a, "kontrahent"));
}

// Finds the visible entry at the key (exact, all widths full).
bool seek_entry(db::WorkArea& a, const std::string& key) {
  a.set_order(data::kDelmotaByDocument);
  return a.seek(rt::Value(key)) && !a.eof();
}

// An amount that the numeric field can hold as the table writes it, its sign included.
bool amount_fits(db::WorkArea& a, const char* field, const rt::Decimal& d) {
  int i = a.field_index(field);
  if (i < 0) return true;
  const auto& f = a.fields()[static_cast<size_t>(i)];
  return static_cast<int>(d.round(f.decimals).to_string().size()) <= f.width;
}

rt::Decimal stored_value(const DelmArgs& x) {
  if (is_home(x.waluta)) return x.wartosc_pln.round(2);
  return (x.wartosc_wal.is_zero() ? x.wartosc_pln : x.wartosc_wal).round(2);
}

// The fields the writer sets from its arguments, by name, fitted to their widths.
std::vector<std::pair<const char*, rt::Value>> entry_fields(db::WorkArea& a, const DelmArgs& x) {
  auto c = [&](const char* f, const std::string& v) {
    return std::pair<const char*, rt::Value>(f, rt::Value(fit(v, field_width(a, f))));
  };
  std::string waluta = is_home(x.waluta) && rt::ALLTRIM(x.waluta).empty() ? "PLN" : x.waluta;
  return {{"przeds", rt::Value(cur_przeds())},
          {"zaklad", rt::Value(cur_zaklad())},
          c("oper_kier", x.oper_kier),
          c("dokument", x.dokument),
          c("nr_dowodu", x.nr_dowodu),
          c("kontrahent", x.kontrahent),
          c("waluta", waluta),
          {"wartosc", rt::Value(stored_value(x))},
          c("forma_plat", x.forma_plat),
          {"data_dok", rt::Value(x.data_dok)},
          {"data_plat", rt::Value(x.data_plat)},
          c("dokument_r", x.dokument_r),
          c("nr_dow_r", x.nr_dow_r),
          c("uwagi", x.uwagi),
          {"data_wpl", rt::Value(x.data_wpl)},
          {"data_sp", rt::Value(x.data_sp)},
          {"kw_podatku", rt::Value(x.kw_podatku.round(2))}};
}

// Rewrites the current (locked) entry from the arguments; the outstanding amounts move by
// the change of value and of VAT. Every value is checked before the first field changes, so
// a refusal leaves the row as it was. False when an amount would not fit.
bool rewrite_entry(db::WorkArea& a, const DelmArgs& x) {
  const rt::Decimal owed = a.num("do_zaplaty"), vat_owed = a.num("kw_pod_doz");
  rt::Decimal to_pay = owed + stored_value(x) - a.num("wartosc");
  rt::Decimal vat = vat_owed + x.kw_podatku.round(2) - a.num("kw_podatku");
  // A rest paid off, or one that held the VAT owed down, gives that VAT back as it grows: what
  // the entry's payment rows have not paid of its VAT, as a deleted payment gives it back.
  if ((owed.sign() <= 0 || (vat_owed.sign() > 0 && vat_owed >= owed)) && to_pay > owed) {
    if (auto paid = vat_paid_by_rows(a)) vat = x.kw_podatku.round(2) - *paid;
  }
  // A value lowered below the VAT still owed lowers that VAT with it.
  rt::Decimal vat_to_pay = vat_within(vat, to_pay);
  if (!amount_fits(a, "do_zaplaty", to_pay) || !amount_fits(a, "kw_pod_doz", vat_to_pay))
    return refused(OdmowaDelm::Inna);
  for (auto& [f, v] : entry_fields(a, x)) a.put(f, v);
  if (x.opis) a.put("opis", rt::Value(*x.opis));
  a.put("do_zaplaty", rt::Value(to_pay));
  a.put("kw_pod_doz", rt::Value(vat_to_pay));
  return true;
}

bool edit_entry(db::WorkArea& a, const DelmArgs& x) {
  uint32_t rec = a.recno();
  db::RecordLock lock(a, rec);
  if (!lock) return refused(OdmowaDelm::Zajety);
  // The lock read the row again: an entry deleted meanwhile on another workstation is not
  // written back to life.
  if (a.deleted()) return refused(OdmowaDelm::Inna);
  bool ok = rewrite_entry(a, x);
  lock.release();
  a.go_to(rec);
  return ok;
}

// The payment rows of a link.
std::vector<uint32_t> payment_rows(db::WorkArea& p, const std::string& link) {
  std::vector<uint32_t> rows;
  p.set_order(data::kPlatnoscByLink);
  std::string prefix = cur_przeds() + cur_zaklad() + link;
  for (p.seek(rt::Value(prefix)); !p.eof(); p.skip(1)) {
    if (p.key_value().text().compare(0, prefix.size(), prefix) != 0) break;
    rows.push_back(p.recno());
  }
  return rows;
}

// The cash and bank documents that name an entry as the document they paid: by its counterparty,
// date, symbol and number as they stand (the key of KASA_OBR order 8 that cash_document_key
// gives for the entry `a` stands on).
std::string cash_document_key(db::WorkArea& a) {
  return cur_przeds() + cur_zaklad() + a.get("kontrahent").text() + rt::DTOS(a.date("data_dok")) +
         a.get("dokument").text() + a.get("nr_dowodu").text();
}
std::vector<uint32_t> cash_documents_naming(db::WorkArea& obr, const std::string& key) {
  std::vector<uint32_t> out;
  obr.set_order(data::kKasaObrByPaidEntry);
  for (obr.seek(rt::Value(key)); !obr.eof(); obr.skip(1)) {
    if (obr.key_value().text().compare(0, key.size(), key) != 0) break;
    if (!obr.deleted()) out.push_back(obr.recno());
  }
  return out;
}

// Looked at under the move's locks: no offset paid the entry at `rec` or what follows it, since
// an offset stands between the two parties it names and cannot follow a document to a third.
bool bez_kompensat(db::WorkArea& a, uint32_t rec) {
  a.go_to(rec);
  return !kompensata_przenoszonego(a);
}

// The names the notes give the entry `a` stands on by the key it is about to leave, for
// NOTY_DAW: a note keeps its text as it was sent, and finds the entry by its link after the
// move. A name it left there before is recorded already; an entry or a note without a link
// cannot be found again and records nothing. `a` stands where it stood.
std::vector<DawnaNazwa> names_left_in_notes(db::WorkArea& a) {
  std::vector<DawnaNazwa> out;
  const uint32_t rec = a.recno();
  const std::string link = a.get("delm_odn").text();
  const std::string symbol = a.get("dokument").text(), number = a.get("nr_dowodu").text();
  if (rt::ALLTRIM(link).empty()) return out;
  for (const NazwaWNocie& n : nazwy_wpisu_w_notach(a)) {
    if (n.symbol != symbol || n.numer != number) continue;
    a.go_to(n.nota);
    const std::string note = a.get("delm_odn").text();
    if (!rt::ALLTRIM(note).empty()) out.push_back({note, symbol, number, link});
  }
  a.go_to(rec);
  return out;
}

// NOTY_DAW made when the firm has none yet, and opened.
bool open_former_names(std::optional<AreaUse>& t) {
  if (!przygotuj_dawne_nazwy()) return false;
  t.emplace(data::noty_daw_table().name);
  return t->ok();
}

// Takes over the removed entry under the new key: the row comes back with the new key and
// values; its payment rows follow it to the new key, its corrections and interest documents
// name it by that key (one moved to another counterparty takes its own payment rows along),
// and the names its notes keep of it are recorded, all as one unit. Not
// applicable (nullopt) when the removed row is gone; false when the new key is held by another
// entry, when a correction's key is held at the new counterparty, when a correction is in a dialog
// elsewhere (its semaphore) or when a row cannot be locked: the old entry is then put back as it
// was, so the payments and corrections never lose their entry.
std::optional<bool> adopt_removed(db::WorkArea& a, const Removed& r, const DelmArgs& x,
                                  const std::string& key) {
  if (r.przeds != cur_przeds() || r.zaklad != cur_zaklad() || !r.same_edit(x)) return std::nullopt;
  a.go_to(r.recno);
  if (a.eof() || !a.deleted()) return std::nullopt;
  db::KeyLock keys(a);
  if (!keys) return refused(OdmowaDelm::Zajety);
  if (seek_entry(a, key)) return refused(OdmowaDelm::KluczZajety);
  a.go_to(r.recno);
  db::RecordLock entry(a, r.recno);
  if (!entry) return refused(OdmowaDelm::Zajety);
  if (!a.deleted()) return refused(OdmowaDelm::Inna);
  const std::string link = a.get("delm_odn").text();
  const std::string kontrahent = fit(x.kontrahent, field_width(a, "kontrahent"));
  const bool new_counterparty = a.get("kontrahent").text() != kontrahent;
  // Its interest documents name it as its corrections do, and follow it the same way.
  std::vector<uint32_t> corrections = korekty_wpisu(a);
  for (uint32_t o : odsetkowe_wpisu(a)) corrections.push_back(o);
  // Its notes keep their text, which names it by its former key: recorded, they still charge
  // it while it stays with their counterparty; moved to another, it leaves them the days they
  // charged that one.
  const std::string old_symbol = a.get("dokument").text(), old_number = a.get("nr_dowodu").text();
  const std::string old_counterparty = a.get("kontrahent").text();
  const std::string direction = a.get("oper_kier").text();
  const bool renamed = old_symbol != fit(x.dokument, field_width(a, "dokument")) ||
                       old_number != fit(x.nr_dowodu, field_width(a, "nr_dowodu"));
  const std::vector<DawnaNazwa> names =
      renamed || new_counterparty ? names_left_in_notes(a) : std::vector<DawnaNazwa>{};
  // A note renamed: the documents whose marks name it name it by its new number.
  const std::vector<uint32_t> marked =
      renamed && !new_counterparty ? oznaczone_nota(a) : std::vector<uint32_t>{};
  AreaUse plat("PLATNOSC");
  plat.see_all();
  std::vector<uint32_t> rows, correction_rows;
  if (!rt::ALLTRIM(link).empty() && plat.ok()) rows = payment_rows(plat.area(), link);
  // The cash documents that paid it name it as it is now: renamed or redated with it. Those
  // under its counterparty are found by the key they name it by; those its payment rows were
  // made with keep their payer when it moved to another counterparty, and are found by the
  // rows' link to them.
  AreaUse kasa_obr("KASA_OBR");
  std::vector<uint32_t> cash;
  a.go_to(r.recno);
  const std::string cash_key = cash_document_key(a);
  const rt::Date old_date = a.date("data_dok");
  const auto names_entry = [&](db::WorkArea& obr) {
    return !obr.deleted() &&
           obr.text("dok_zewn") == fit(old_symbol, field_width(obr, "dok_zewn")) &&
           obr.text("nr_zewn") == fit(old_number, field_width(obr, "nr_zewn")) &&
           obr.date("data_zewn") == old_date;
  };
  if (kasa_obr.ok() && (renamed || old_date != x.data_dok)) {
    kasa_obr.see_all();
    cash = cash_documents_naming(kasa_obr.area(), cash_key);
    for (uint32_t row : rows) {
      plat->go_to(row);
      const std::optional<uint32_t> d = dokument_zaplaty(plat.area());
      if (!d || std::find(cash.begin(), cash.end(), *d) != cash.end()) continue;
      kasa_obr->go_to(*d);
      if (names_entry(kasa_obr.area())) cash.push_back(*d);
    }
  }
  for (uint32_t c : corrections) {
    if (!new_counterparty) break;
    a.go_to(c);
    const std::string own_link = a.get("delm_odn").text();
    const std::string moved = cur_przeds() + cur_zaklad() + a.get("oper_kier").text() +
                              a.get("dokument").text() + a.get("nr_dowodu").text() + kontrahent;
    if (seek_entry(a, moved)) return refused(OdmowaDelm::Inna);
    if (!rt::ALLTRIM(own_link).empty() && plat.ok())
      for (uint32_t p : payment_rows(plat.area(), own_link)) correction_rows.push_back(p);
  }
  // A correction open in a dialog elsewhere would be saved back naming the old key.
  std::vector<db::SemaphoreGuard> semaphores;
  for (uint32_t c : corrections) {
    db::SemaphoreGuard s(a, c, true);
    if (!s) return refused(OdmowaDelm::Zajety);
    semaphores.push_back(std::move(s));
  }
  std::vector<uint32_t> plat_rows = rows;
  plat_rows.insert(plat_rows.end(), correction_rows.begin(), correction_rows.end());
  db::RecordLockSet locks;
  if (!plat_rows.empty() && !locks.add(plat.area(), plat_rows)) return refused(OdmowaDelm::Zajety);
  if (!corrections.empty() && !locks.add(a, corrections)) return refused(OdmowaDelm::Zajety);
  if (!marked.empty() && !locks.add(a, marked)) return refused(OdmowaDelm::Zajety);
  // A cash document open in its editor elsewhere would be saved back naming the former key.
  for (uint32_t c : cash) {
    db::SemaphoreGuard s(kasa_obr.area(), c, true);
    if (!s) return refused(OdmowaDelm::Zajety);
    semaphores.push_back(std::move(s));
  }
  if (!cash.empty() && !locks.add(kasa_obr.area(), cash)) return refused(OdmowaDelm::Zajety);
  // Read again under the locks: only those that still name the former key are renamed.
  std::erase_if(cash, [&](uint32_t c) {
    kasa_obr->go_to(c);
    return !names_entry(kasa_obr.area());
  });
  if (new_counterparty && !bez_kompensat(a, r.recno)) return refused(OdmowaDelm::Inna);
  // Open for the length of the unit, which appends to it.
  std::optional<AreaUse> former_names;
  if (!names.empty() && !open_former_names(former_names)) return refused(OdmowaDelm::Inna);
  db::Unit unit(db::PRZEDS_PATH());
  unit.cover(a, r.recno);
  if (!corrections.empty()) unit.cover(a, corrections);
  if (!marked.empty()) unit.cover(a, marked);
  if (!plat_rows.empty()) unit.cover(plat.area(), plat_rows);
  if (!cash.empty()) unit.cover(kasa_obr.area(), cash);
  a.go_to(r.recno);
  // Rewritten first and recalled with that write: the row never stands back under its old
  // values between the two.
  if (!rewrite_entry(a, x)) return false;  // nothing changed; the caller puts the row back
  a.recall();
  const std::vector<std::pair<const char*, rt::Value>> base{{"oper_kier", a.get("oper_kier")},
                                                            {"kontrahent", a.get("kontrahent")},
                                                            {"dokument", a.get("dokument")},
                                                            {"nr_dowodu", a.get("nr_dowodu")},
                                                            {"waluta", a.get("waluta")}};
  for (uint32_t rec : rows) {
    plat->go_to(rec);
    for (const auto& [f, v] : base) plat->put(f, v);
  }
  for (uint32_t c : corrections) {
    a.go_to(c);
    a.put("dokument_r", rt::Value(fit(x.dokument, field_width(a, "dokument_r"))));
    a.put("nr_dow_r", rt::Value(fit(x.nr_dowodu, field_width(a, "nr_dow_r"))));
    if (new_counterparty) a.put("kontrahent", rt::Value(kontrahent));
  }
  for (uint32_t rec : correction_rows) {
    plat->go_to(rec);
    plat->put("kontrahent", rt::Value(kontrahent));
  }
  if (!zapisz_dawne_nazwy(old_counterparty, direction, names)) return refused(OdmowaDelm::Inna);
  for (uint32_t c : cash) {
    kasa_obr->go_to(c);
    kasa_obr->put("dok_zewn", rt::Value(fit(x.dokument, field_width(kasa_obr.area(), "dok_zewn"))));
    kasa_obr->put("nr_zewn", rt::Value(fit(x.nr_dowodu, field_width(kasa_obr.area(), "nr_zewn"))));
    kasa_obr->put("data_zewn", rt::Value(x.data_dok));
  }
  for (uint32_t m : marked) {
    a.go_to(m);
    a.put("dok_noty", rt::Value(fit(x.dokument, field_width(a, "dok_noty"))));
    a.put("nr_noty", rt::Value(fit(x.nr_dowodu, field_width(a, "nr_noty"))));
  }
  // Its marks are those of the latest note that names it under its new key.
  a.go_to(r.recno);
  const ZnakNoty znak = znak_noty(a).value_or(ZnakNoty{std::string(3, ' '), std::string(50, ' ')});
  a.put("dok_noty", rt::Value(znak.symbol));
  a.put("nr_noty", rt::Value(znak.numer));
  unit.complete();
  locks.release();
  entry.release();
  a.go_to(r.recno);
  return true;
}

// Puts back the entry that the edit's removal deleted, when the save under the new key did
// not take it over: an edit that fails half-way never loses the old entry.
void restore_removed(db::WorkArea& a, const Removed& r, const DelmArgs& x) {
  if (r.przeds != cur_przeds() || r.zaklad != cur_zaklad() || !r.same_edit(x)) return;
  a.go_to(r.recno);
  if (a.eof() || !a.deleted()) return;
  db::RecordLock entry(a, r.recno);
  if (!entry) return;
  a.recall();
  entry.release();
}

bool append_entry(db::WorkArea& a, const DelmArgs& x, const std::string& key) {
  // The key and the link are taken under the key lock alone: an entry another workstation
  // holds (paid in a dialog standing on a question) has nothing to do with a new one.
  db::KeyLock keys(a);
  if (!keys) return refused(OdmowaDelm::Zajety);
  // Looked up again under the lock: the caller's look may be older than another
  // workstation's entry saved under the same key meanwhile.
  if (seek_entry(a, key)) return refused(OdmowaDelm::KluczZajety);
  std::string link = SZUKAJ_ODN("DELMOTA", data::kDelmotaByLink, "DELM_ODN");
  rt::Array rec(a.fields().size());
  auto set = [&](const char* f, rt::Value v) {
    int i = a.field_index(f);
    if (i >= 0) rec[static_cast<size_t>(i)] = std::move(v);
  };
  for (auto& [f, v] : entry_fields(a, x)) set(f, v);
  set("do_zaplaty", rt::Value(stored_value(x)));
  set("kw_pod_doz", rt::Value(x.kw_podatku.round(2)));
  set("delm_odn", rt::Value(link));
  if (x.opis) set("opis", rt::Value(*x.opis));
  if (link.empty()) return refused(OdmowaDelm::Inna);
  // The append lock and the new row's lock, had by nobody for long, or the table held whole
  // by another workstation.
  if (!a.append_record(rec)) return refused(OdmowaDelm::Zajety);
  a.unlock_record(a.recno());  // the new row is written whole
  return true;
}

bool remove_entry(db::WorkArea& a, const std::string& key, const DelmArgs& x) {
  if (!seek_entry(a, key)) return refused(OdmowaDelm::Inna);
  uint32_t rec = a.recno();
  db::RecordLock lock(a, rec);
  if (!lock) return refused(OdmowaDelm::Zajety);
  if (a.deleted()) return refused(OdmowaDelm::Inna);
  // Within the caller's unit when it has one: the save that follows takes the removed entry
  // over, and the two stand or fall together.
  db::Unit unit(db::PRZEDS_PATH());
  unit.cover(a, rec);
  a.delete_record();
  unit.complete();
  lock.release();
  g_removed = Removed{rec,     cur_przeds(), cur_zaklad(), x.oper_kier, x.forma_plat,
                      x.uwagi, x.data_plat,  x.data_wpl,   x.kw_podatku};
  return true;
}

}  // namespace

std::optional<uint32_t> entry_at_key(const DelmArgs& x) {
  AreaUse delm("DELMOTA");
  if (!delm.ok()) return std::nullopt;
  delm.see_all();
  if (!seek_entry(delm.area(), entry_key(delm.area(), x))) return std::nullopt;
  return delm->recno();
}

OdmowaDelm odmowa_delm() {
  return g_odmowa;
}

std::vector<std::string> powod_odmowy_delm() {
  if (g_odmowa != OdmowaDelm::Zajety) return {};
  return {"Rejestr rozrachunko`w jest teraz ux`ywany na innym stanowisku:",
          "spro`buj ponownie za chwile`."};
}

bool ZAPIS_DELM(const DelmArgs& x) {
  g_odmowa = OdmowaDelm::Brak;
  std::optional<Removed> removed = std::exchange(g_removed, std::nullopt);
  AreaUse delm("DELMOTA");
  if (!delm.ok()) return refused(OdmowaDelm::Inna);
  delm.see_all();
  db::WorkArea& a = delm.area();
  std::string key = entry_key(a, x);
  if (!x.zapis) return remove_entry(a, key, x);
  if (!amount_fits(a, "wartosc", stored_value(x)) ||
      !amount_fits(a, "kw_podatku", x.kw_podatku.round(2)))
    return refused(OdmowaDelm::Inna);
  bool ok = false;
  if (x.edycja)
    // An entry gone from its key was deleted meanwhile on another workstation: it is not
    // written back as a new entry.
    ok = seek_entry(a, key) ? edit_entry(a, x) : refused(OdmowaDelm::Inna);
  else if (auto adopted = removed ? adopt_removed(a, *removed, x, key) : std::nullopt)
    ok = *adopted;
  else
    ok = append_entry(a, x, key);
  if (ok)
    delm.keep_row();
  else if (removed)
    restore_removed(a, *removed, x);
  return ok;
}

}  // namespace suite
