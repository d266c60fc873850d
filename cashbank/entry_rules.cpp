// cashbank/entry_rules.cpp: the entry form's rules and its two saves.
// Reads DOKUMENT (direction, last number), DELMOTA (the external entry), KONTRAHE, PLATNOSC
// (what an edited document's sendings paid); writes
// KASA_OBR (the new or edited row), KASA (balances, through Obr_zamien), DOKUMENT
// `nr_dow_os`, the operations log.
// Locks: a new document is saved through the suite's numbered save (KASA_OBR's table lock,
// the desk's row, then the type's row); an edit takes the document's row, then the desk's
// row, and rolls back the units of dead workstations before it reads either. All are given
// back together.
// Rule: a number is used up only by a document that exists: the type's last number is raised
// after the row is appended, under the same locks, and nothing is written before the append.
#include "cashbank/entry_rules.h"

#include <stdexcept>

#include "cashbank/fields.h"
#include "cashbank/records.h"
#include "cashbank/sending.h"
#include "data/tables.h"
#include "platform/db/dblib.h"
#include "platform/db/lockguard.h"
#include "platform/db/unit.h"
#include "platform/rt/numfmt.h"
#include "platform/rt/text.h"
#include "platform/rt/vars.h"
#include "platform/suite/cash/kasa_dok.h"
#include "platform/suite/start/uprawn.h"
#include "platform/suite/tables/area_use.h"
#include "platform/ui/messages.h"

namespace cash {
namespace {

using fields::area;

int digits(std::string_view s, size_t from, size_t n) {
  int v = 0;
  for (size_t i = from; i < from + n && i < s.size(); ++i) {
    if (s[i] < '0' || s[i] > '9') return 0;
    v = v * 10 + (s[i] - '0');
  }
  return v;
}

std::string month_name(int month) {
  const rt::Value* t = rt::find_var("tab_mies");
  if (t == nullptr || !t->is_array()) return {};
  const rt::Array& a = *t->array();
  if (month < 1 || static_cast<size_t>(month) > a.size() || !a[month - 1].is_char()) return {};
  return a[month - 1].text();
}

DocumentValues document_values(const EntryValues& v) {
  DocumentValues d;
  d.data_ksg = v.data_ksg;
  d.kontrahent = v.kontrahent;
  d.kwota = v.kwota;
  d.pln = v.pln;
  d.dok_zewn = v.dok_zewn;
  d.nr_zewn = v.nr_zewn;
  d.data_zewn = v.data_zewn;
  d.uwagi = v.uwagi;
  d.tresc = v.tresc;
  d.split_pay = v.split_pay;
  d.kw_podat = v.kw_podat;
  return d;
}

}  // namespace

EntryValues start_values(bool dodaj, bool jest_kontrahent, std::string_view mies,
                         uint32_t rec_popdane, std::string& nazwa) {
  db::WorkArea& obr = area("KASA_OBR");
  db::WorkArea& kasa = area("KASA");
  const uint32_t kept_rec = obr.recno();
  const bool kept_eof = obr.eof();
  EntryValues v;
  const std::string blank_text = rt::PADR("", suite::field_width(obr, "nr_dowodu"));
  const int text_width = suite::field_width(obr, "tresc");
  const std::string zaplata = rt::PADR(rt::_P("zapl`ata za"), text_width);
  if (dodaj) {
    bool source = false;
    if (rt::var_true("kas_popdan")) {
      if (rec_popdane > 0 && rec_popdane <= obr.lastrec()) {
        obr.go_to(rec_popdane);
        source = !obr.deleted();
      }
      if (!source) {
        const int kept_order = obr.order();
        obr.set_order(rt::var_int("kas_okr") == 1 ? data::kKasaObrByMonth : data::kKasaObrByYear);
        source = obr.seek_last(rt::Value(desk_prefix(kasa) + std::string(mies)));
        obr.set_order(kept_order);
      }
    }
    // Without a source row every value starts empty, as the row past the end gives them.
    const std::string symbol = source ? obr.text("dokument") : std::string();
    rt::Date date = source ? obr.get("data_ksg").date() : rt::Date();
    v.kontrahent = source ? obr.text("kontrahent") : std::string();
    v.dokument = default_symbol(symbol, kasa.text("typ"), rt::TRIM(kasa.text("waluta")));
    if (date.empty()) date = rt::BIEZ_DATE();
    if (rt::DTOS(date).substr(0, mies.size()) != mies) date = move_into_period(date, mies);
    v.data_ksg = date;
    v.text_dowodu = blank_text;
    v.tresc = zaplata;
    v.uwagi = rt::PADR("", suite::field_width(obr, "uwagi"));
  } else {
    v.dokument = obr.text("dokument");
    v.data_ksg = obr.get("data_ksg").date();
    v.text_dowodu = obr.text("nr_dowodu");
    v.nr_dowodu = rt::VAL(obr.text("numer")).to_int64();
    v.kwota = obr.get("kwota").num();
    if (has_pln(obr)) v.pln = obr.get("pln").num();
    v.dok_zewn = obr.text("dok_zewn");
    v.nr_zewn = obr.text("nr_zewn");
    v.data_zewn = obr.get("data_zewn").date();
    v.uwagi = obr.text("uwagi");
    v.kw_podat = obr.get("kwota_vat").num();
    v.split_pay = obr.get("split_pay").is_logical() && obr.get("split_pay").logical();
    v.tresc = rt::TRIM(obr.text("tresc")).empty() ? zaplata : obr.text("tresc");
    v.kontrahent = obr.text("kontrahent");
    if (!rt::TRIM(v.dok_zewn).empty()) {
      suite::AreaUse dok("DOKUMENT");
      if (dok.ok()) {
        dok->set_order(data::kDokumentBySymbol);
        if (dok->seek(
                rt::Value(suite::cur_przeds() + suite::cur_zaklad() + suite::fit(v.dok_zewn, 3))))
          v.delmota = dok.area().text("delmota");
      }
    }
  }
  v.oper_kier = type_direction(v.dokument);
  db::WorkArea* k = db::find_area("KONTRAHE");
  bool found = false;
  if (k != nullptr && jest_kontrahent) {
    found = !k->eof();
  } else if (k != nullptr) {
    k->set_order(data::kKontraheByCode);
    found = !rt::TRIM(v.kontrahent).empty() &&
            k->seek(rt::Value(suite::cur_przeds() + suite::fit(v.kontrahent, 6)));
  }
  v.kontrahent = found ? k->text("kontrahent") : std::string();
  v.skrot = found ? k->text("skrot") : std::string();
  nazwa = found ? rt::LEFT(k->text("nazwa"), 40) : std::string();
  if (kept_eof) {
    obr.go_bottom();
    obr.skip(1);
  } else {
    obr.go_to(kept_rec);
  }
  return v;
}

rt::Date move_into_period(rt::Date d, std::string_view mies) {
  if (d.empty()) return d;
  const int year = digits(mies, 0, 4);
  if (mies.size() >= 6) return rt::Date::from_ymd(year, digits(mies, 4, 2), d.day());
  return rt::Date::from_ymd(year, d.month(), d.day());
}

PeriodCheck Spr_ksg(rt::Date d, std::string_view mies) {
  PeriodCheck c;
  c.date = d;
  if (d.empty()) {
    c.ok = false;
    c.message = {"Data dokumentu nie mox`e byc` pusta !"};
    return c;
  }
  const std::string s = rt::DTOS(d);
  if (rt::var_int("kas_okr") == 1) {
    if (s.substr(0, 6) == mies) return c;
    c.message = {"Nieprawidl`owo wprowadzona data dokumentu.",
                 "Rok i miesia`c wybrany " + month_name(digits(mies, 4, 2)) + " " +
                     std::string(mies.substr(0, 4)) + " !"};
  } else {
    if (s.substr(0, 4) == mies) return c;
    c.message = {"Nieprawidl`owo wprowadzona data dokumentu.",
                 "Rok wybrany " + std::string(mies) + " !"};
  }
  c.ok = false;
  c.date = move_into_period(d, mies);
  return c;
}

std::vector<std::string> K_spr_daty(rt::Date data_ksg, rt::Date data_zewn, std::string_view typ) {
  if (rt::var_true("p_wcz_zap") || data_zewn.empty() || !(data_ksg < data_zewn)) return {};
  return {std::string("Data zapl`aty dokumentu ") + (typ == "k" ? "kasowego" : "bankowego"),
          "jest wczes`niejsza nix` data dokumentu zewne`trznego !"};
}

std::optional<std::string> check_values(const EntryValues& v) {
  if (rt::TRIM(v.dokument).empty()) return "Wprowadz` symbol dokumentu !";
  if (rt::TRIM(v.text_dowodu).empty()) return "Wprowadz` numer dokumentu !";
  if (v.data_ksg.empty()) return "Wprowadz` date` dokumentu !";
  if (rt::TRIM(v.tresc).empty()) return "Wprowadz` tres`c` dokumentu !";
  if (v.kwota.sign() <= 0) return "Kwota musi byc` wie`ksza od zera !";
  if (v.pln.sign() < 0) return "Kwota w PLN musi byc` wie`ksza lub ro`wna zero !";
  return std::nullopt;
}

std::string default_symbol(std::string_view source, std::string_view typ, std::string_view waluta) {
  if (!rt::TRIM(source).empty()) return rt::PADR(source, 3);
  if (waluta == "PLN") return rt::PADR(rt::UPPER(typ), 3);
  return "   ";
}

void enter_text_field(EntryValues& v, bool dodaj, int width) {
  if (dodaj && v.delmota == "4" && !v.bylo) {
    v.tresc = rt::PADR(rt::_P("przedpl`ata"), width);
  } else if (dodaj && !v.bylo) {
    std::string t = rt::TRIM(v.tresc) + " " + rt::TRIM(v.dok_zewn) + " " + rt::TRIM(v.nr_zewn);
    if (!v.data_zewn.empty()) t += " (" + rt::DTOC(v.data_zewn) + ")";
    v.tresc = rt::PADR(rt::LEFT(t, width), width);
  }
  v.bylo = v.delmota == "4" || !rt::TRIM(v.dok_zewn).empty() || !rt::TRIM(v.nr_zewn).empty() ||
           !v.data_zewn.empty();
}

std::optional<rt::Date> find_external(const EntryValues& v) {
  suite::AreaUse delm("DELMOTA");
  if (!delm.ok()) return std::nullopt;
  delm->set_order(data::kDelmotaByDocument);
  const std::string opposite = v.oper_kier == "s" ? "z" : "s";
  for (const std::string& kier : {v.oper_kier, opposite}) {
    const std::string key = suite::cur_przeds() + suite::cur_zaklad() + suite::fit(kier, 1) +
                            suite::fit(v.dok_zewn, 3) +
                            suite::fit(v.nr_zewn, suite::field_width(delm.area(), "nr_dowodu")) +
                            suite::fit(v.kontrahent, 6);
    if (delm->seek(rt::Value(key))) return delm->get("data_dok").date();
  }
  return std::nullopt;
}

std::vector<std::string> external_missing_text(std::string_view skrot, std::string_view nazwa) {
  return {"Dla kontrahenta o skro`cie: " + std::string(skrot) + "  i nazwie:",
          rt::LEFT(rt::ALLTRIM(nazwa), 70), "brak w delmotaunkach dokumentu zewne`trznego !"};
}

std::string save_outcome_text(SaveOutcome o) {
  switch (o) {
    case SaveOutcome::AppendFailed:
      return "Nie udal`o sie` dopisac` dokumentu !";
    case SaveOutcome::OutOfRange:
      return balance_overflow_text(area("KASA"));
    case SaveOutcome::NumberTooLarge:
      return "Numer dokumentu nie mies`ci sie` w szes`ciu cyfrach !";
    case SaveOutcome::Gone:
      return kDokumentUsuniety;
    case SaveOutcome::DeskGone:
      return suite::kasa_usunieta_tekst(area("KASA").text("typ"), area("KASA").text("skrot"));
    case SaveOutcome::Held:
      return kDokumentZablokowany;
    case SaveOutcome::DeskHeld:
      return kDokumentyKasyZablokowane;
    case SaveOutcome::Saved:
    case SaveOutcome::Refused:
      break;
  }
  return {};
}

SaveOutcome save_new(const EntryValues& v, uint32_t& rec_popdane) {
  if (v.nr_dowodu > 999999 || v.nr_dowodu < 0) return SaveOutcome::NumberTooLarge;
  db::SelectionGuard selection;
  db::WorkArea& obr = area("KASA_OBR");
  db::WorkArea& kasa = area("KASA");
  // A workstation that died saving a document left a number nobody finished: it is put back
  // before the number is checked, so the series goes on from the last document saved whole.
  db::settle_orphans(db::PRZEDS_PATH());
  // Asked before the lock as well, so a number taken meanwhile is told at once.
  if (!suite::SPR_KASA(v.dokument, v.text_dowodu, v.data_ksg)) return SaveOutcome::Refused;
  suite::NowyDokKasowy d;
  d.kasa_rec = kasa.recno();
  d.dokument = suite::fit(v.dokument, 3);
  d.numer = v.nr_dowodu;
  d.nr_dowodu = v.text_dowodu;
  d.data_ksg = v.data_ksg;
  d.kontrahent = v.kontrahent;
  d.kwota = v.kwota;
  if (has_pln(obr) && !home_currency(kasa.text("waluta"))) d.pln = v.pln;
  d.dok_zewn = v.dok_zewn;
  d.nr_zewn = v.nr_zewn;
  d.data_zewn = v.data_zewn;
  d.tresc = v.tresc;
  d.uwagi = v.uwagi;
  d.split_pay = v.split_pay;
  // The VAT part is kept in grosze, as the balance it moves.
  d.kwota_vat = v.kw_podat.round(2);
  const suite::ZapisanyDok r = suite::zapisz_nowy_dok(d);
  switch (r.wynik) {
    case suite::WynikDok::zapisany:
      break;
    case suite::WynikDok::za_duza_kwota:
      return SaveOutcome::OutOfRange;
    case suite::WynikDok::blad_numeru:
      return SaveOutcome::NumberTooLarge;
    case suite::WynikDok::blad_zapisu:
      return SaveOutcome::AppendFailed;
    case suite::WynikDok::kasa_usunieta:
      return SaveOutcome::DeskGone;
    case suite::WynikDok::numer_zajety:
      // Taken by another workstation after the check above; told once the locks are gone.
      suite::SPR_KASA(v.dokument, v.text_dowodu, v.data_ksg);
      return SaveOutcome::Refused;
    case suite::WynikDok::brak_srodkow:
      ui::KOM3(r.odmowa);
      return SaveOutcome::Refused;
    case suite::WynikDok::brak_blokady:
      return SaveOutcome::DeskHeld;
    case suite::WynikDok::split_w_kasie:
      ui::KOM3(suite::odmowa_split_w_kasie());
      return SaveOutcome::Refused;
  }
  rec_popdane = r.recno;
  suite::RAPORT(7500, "ok !");
  obr.go_to(r.recno);
  trace_receipt(obr);
  return SaveOutcome::Saved;
}

SaveOutcome save_edit(const EntryValues& v) {
  db::SelectionGuard selection;
  db::WorkArea& obr = area("KASA_OBR");
  db::WorkArea& kasa = area("KASA");
  db::select_area("KASA_OBR");
  db::RecordLock row_lock(obr);
  if (!row_lock) return SaveOutcome::Held;
  db::RecordLock desk_lock(kasa);
  if (!desk_lock) return SaveOutcome::DeskHeld;
  // A workstation that died in the middle of a change of this document or desk left rows
  // nobody finished: they are put back before anything below is read.
  db::settle_orphans(db::PRZEDS_PATH());
  // Read again: a document deleted meanwhile (or never saved whole) keeps its balance
  // untouched.
  if (obr.eof() || obr.recno() > obr.lastrec() || obr.deleted()) return SaveOutcome::Gone;
  if (kasa.recno() > kasa.lastrec() || kasa.deleted()) return SaveOutcome::DeskGone;
  // What the document's sendings paid stays as they paid it: its amount and VAT part are not
  // changed while their payment rows stand, nor its date and counterparty, by which (with its
  // number) a later sending finds those rows.
  if (v.kwota != obr.num("kwota") || v.kw_podat != obr.num("kwota_vat") ||
      v.data_ksg != obr.date("data_ksg") ||
      rt::ALLTRIM(v.kontrahent) != rt::ALLTRIM(obr.text("kontrahent"))) {
    const std::optional<std::vector<std::string>> zaplaty = payments_of_document(obr);
    if (!zaplaty || !zaplaty->empty()) {
      std::vector<std::string> lines = {
          "Kwoty, daty ani kontrahenta dokumentu " + rt::ALLTRIM(obr.text("dokument")) + " " +
              rt::ALLTRIM(obr.text("nr_dowodu")) + " nie mox`na zmienic`:",
          zaplaty ? "dokument przesl`ano do delmotaunko`w, jego zapl`aty:"
                  : "brak doste`pu do zapl`at dokumentu !"};
      if (zaplaty) lines.insert(lines.end(), zaplaty->begin(), zaplaty->end());
      desk_lock.release();
      row_lock.release();
      ui::KOM3(lines);
      return SaveOutcome::Refused;
    }
  }
  if (const auto odmowa = suite::odmowa_srodkow(false, v.kwota, obr.text("dokument"), v.data_ksg);
      !odmowa.empty()) {
    // Told once the locks are gone: other workstations' saves of the desk do not wait on it.
    desk_lock.release();
    row_lock.release();
    ui::KOM3(odmowa);
    return SaveOutcome::Refused;
  }
  switch (Obr_zamien(false, document_values(v))) {
    case ReplaceResult::Saved:
      break;
    case ReplaceResult::OutOfRange:
      return SaveOutcome::OutOfRange;
    case ReplaceResult::SplitInCashDesk:
      desk_lock.release();
      row_lock.release();
      ui::KOM3(suite::odmowa_split_w_kasie());
      return SaveOutcome::Refused;
  }
  desk_lock.release();
  row_lock.release();
  return SaveOutcome::Saved;
}

bool external_needs_list(bool found, std::string_view delmota) {
  return !found || delmota == "3";
}

std::vector<std::string> external_type_fault(std::string_view delmota, std::string_view dewizy,
                                             std::string_view waluta) {
  if (delmota == "3") return {"Dokumentem zewne`trznym nie mox`e byc` dokument zapl`aty !"};
  const bool home_type = rt::TRIM(dewizy).empty() || dewizy == "0";
  // Only "PLN" is home here: a "PLZ" desk takes currency types.
  const bool suits = waluta == "PLN" ? home_type : dewizy == "1";
  if (suits) return {};
  return {"Dokument zewne`trzny ma nieprawidl`owy status", "\"Czy dok. dewizowy:\" !"};
}

std::string unpaid_direction(bool f4, std::string_view oper_kier) {
  if (!f4) return std::string(oper_kier);
  return oper_kier == "s" ? "z" : "s";
}

bool unpaid_offered(const rt::Decimal& do_zaplaty, rt::Date data_dok, std::string_view waluta,
                    rt::Date data_ksg, std::string_view desk_waluta) {
  return !do_zaplaty.is_zero() && !(data_ksg < data_dok) && waluta == desk_waluta;
}

}  // namespace cash
