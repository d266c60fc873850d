// platform/suite/transfers/single_demand.cpp: the single demand form.
// Reads DELMOTA (the caller's current entry and its corrections), DOKUMENT, KONTRAHE, ZAKLAD and
// PRZEDS, each borrowed with its order and row put back; writes only the caller's private variables
// and the print job.
#include "platform/suite/transfers/single_demand.h"

#include "data/tables.h"
#include "platform/print/print.h"
#include "platform/print/templates.h"
#include "platform/rt/date.h"
#include "platform/rt/numfmt.h"
#include "platform/rt/text.h"
#include "platform/rt/vars.h"
#include "platform/suite/counterparties/nadawca.h"
#include "platform/suite/entries/korekty.h"
#include "platform/suite/tables/area_use.h"

namespace suite {

namespace {

// Field text with spaces cut from both ends, so a blank field gives an empty string that the
// callers test for.
std::string trimmed(db::WorkArea& a, const char* f) {
  return rt::ALLTRIM(a.get(f).text());
}

// Postal code (formatted by kod_pocztowy), town, then street, house and flat, each added only when
// not blank; a blank postal code leaves no leading space. Example: kod blank, miasto "Opole",
// ulica "Polna", nr_d "3", nr_m blank gives "Opole ul. Polna nr domu 3".
std::string address(db::WorkArea& a) {
  std::string s = kod_pocztowy(a.get("kod").text());
  if (!s.empty()) s += " ";
  s += trimmed(a, "miasto");
  if (!trimmed(a, "ulica").empty()) s += " ul. " + trimmed(a, "ulica");
  if (!trimmed(a, "nr_d").empty()) s += " nr domu " + trimmed(a, "nr_d");
  if (!trimmed(a, "nr_m").empty()) s += " m. " + trimmed(a, "nr_m");
  return s;
}

// Street and house number joined by a space, with the flat after a backslash; the final trim drops
// the space when one part is blank. Example: "Polna", "3", "7" gives "Polna 3\7", and "", "5", ""
// gives "5".
std::string street(db::WorkArea& a) {
  std::string s = trimmed(a, "ulica") + " " + trimmed(a, "nr_d");
  if (!trimmed(a, "nr_m").empty()) s += "\\" + trimmed(a, "nr_m");
  return rt::ALLTRIM(s);
}

// The sender's address on one line: the street with its numbers, the postal code and town.
std::string sender_address(const Nadawca& n) {
  // With either part blank the other stands alone, with no stray comma.
  if (n.ulica.empty() || n.kod_miasto.empty()) return n.ulica + n.kod_miasto;
  return n.ulica + ", " + n.kod_miasto;
}

// The trim keeps a blank bank name from leaving a leading space before the account number.
std::string account(const Nadawca& n) {
  return rt::ALLTRIM(n.bank + " " + n.konto);
}

}  // namespace

// Lists exactly the fifteen names that _PRZYG sets. _dat_ods and _d_zapl, which DRUK_W also reads,
// belong to the caller and are not among them.
const char* const kDemandVariables[15] = {
    "_zaklad",  "_adres_z",  "_nip_z",   "_konto_z", "_miasto", "_dok",     "_nr_dok", "_dat_dok",
    "_dat_pla", "_zaklad_k", "_adres_k", "_adres",   "_waluta", "_dok_ods", "_nr_ods"};

std::string demand_template_name(const rt::Value& n) {
  // A value that is not a number counts as 0 and so gets the default template. Example: 3 gives
  // "wezwani2.txt", while 1 or 11 give "wezwanie.txt".
  const int k = n.is_number() ? static_cast<int>(n.num().to_int64()) : 0;
  if (k >= 2 && k <= 10) return "wezwani" + std::to_string(k - 1) + ".txt";
  return "wezwanie.txt";
}

// Every lookup is made before any variable is set, so a false answer leaves the caller's variables
// as they were.
bool _PRZYG(bool) {
  db::WorkArea* delm = db::find_area("DELMOTA");
  if (!delm || delm->eof()) return false;
  AreaUse kontr("KONTRAHE"), zakl("ZAKLAD");
  if (!kontr.ok() || !zakl.ok()) return false;
  kontr->set_order(data::kKontraheByCode);
  zakl->set_order(data::kZakladByCode);
  // Keys are the enterprise code followed by the counterparty code (or the branch code), looked up
  // in the by-code orders set just above.
  if (!kontr->seek(rt::Value(cur_przeds() + delm->get("kontrahent").text()))) return false;
  if (!zakl->seek(rt::Value(cur_przeds() + cur_zaklad()))) return false;
  const Nadawca firma = nadawca();
  rt::set_var("_zaklad", firma.nazwa);
  rt::set_var("_adres_z", sender_address(firma));
  rt::set_var("_nip_z", firma.nip);
  rt::set_var("_konto_z", account(firma));
  rt::set_var("_miasto", trimmed(zakl.area(), "miasto"));
  rt::set_var("_dok", trimmed(*delm, "dokument"));
  rt::set_var("_nr_dok", trimmed(*delm, "nr_dowodu"));
  rt::set_var("_dat_dok", delm->get("data_dok"));
  rt::set_var("_dat_pla", delm->get("data_plat"));
  rt::set_var("_zaklad_k", trimmed(kontr.area(), "nazwa"));
  rt::set_var("_adres_k", address(kontr.area()));
  rt::set_var("_adres", street(kontr.area()));
  rt::set_var("_waluta", trimmed(*delm, "waluta"));
  rt::set_var("_dok_ods", trimmed(*delm, "dok_noty"));
  rt::set_var("_nr_ods", trimmed(*delm, "nr_noty"));
  return true;
}

// The nineteen values fill the template's fields #01 to #19 in array order. A variable the caller
// has not declared prints as an empty value instead of failing.
bool DRUK_W(bool, rt::Value& n) {
  db::WorkArea* delm = db::find_area("DELMOTA");
  // A demand asks for the debt: corrections still standing on their own come off.
  const rt::Decimal kwota = delm && !delm->eof() ? kwota_z_korektami(*delm) : rt::Decimal();
  auto var = [](const char* name) {
    return rt::var_exists(name) ? rt::get_var(name) : rt::Value();
  };
  rt::Array values = {var("_zaklad"),
                      var("_adres_z"),
                      var("_dok"),
                      var("_nr_dok"),
                      var("_dat_dok"),
                      var("_dat_pla"),
                      var("_miasto"),
                      var("_adres"),
                      var("_zaklad_k"),
                      var("_adres_k"),
                      var("_waluta"),
                      var("_dok_ods"),
                      var("_nr_ods"),
                      var("_dat_ods"),
                      var("_d_zapl"),
                      rt::Value(kwota),
                      rt::Value(rt::SLOWNIE(kwota, 0, rt::var_true("p_grosze"))),
                      var("_nip_z"),
                      var("_konto_z")};
  // The menu item n chooses the template, and n does not change which values are sent.
  return print::DRUKUJ_HASHE(demand_template_name(n), rt::Value(values));
}

// Any of the twelve slots whose row is not found stays empty, and the form is still printed.
void WEZWANIE() {
  auto var = [](const char* name) {
    return rt::var_exists(name) ? rt::get_var(name) : rt::Value();
  };
  const rt::Value kont = var("_nr_kont");
  AreaUse kontr("KONTRAHE"), zakl("ZAKLAD");
  rt::Array values(12);
  if (kontr.ok() && zakl.ok()) {
    kontr->set_order(data::kKontraheByCode);
    zakl->set_order(data::kZakladByCode);
    if (zakl->seek(rt::Value(cur_przeds() + cur_zaklad()))) {
      const Nadawca firma = nadawca();
      values[0] = rt::Value(firma.nazwa);
      values[1] = rt::Value(sender_address(firma));
      // The branch's town followed by today's date.
      values[2] = rt::Value(trimmed(zakl.area(), "miasto") + ", " + rt::DTOC(rt::DATE()));
      values[10] = rt::Value(firma.nip);
      values[11] = rt::Value(account(firma));
    }
    // The counterparty is looked up only when _nr_kont holds text.
    if (kont.is_text() && kontr->seek(rt::Value(cur_przeds() + kont.text()))) {
      values[3] = rt::Value(trimmed(kontr.area(), "nazwa"));
      values[4] = rt::Value(address(kontr.area()));
    }
  }
  const rt::Value dok = var("_dokument"), nr = var("_nr_dowodu"), kwota = var("_wartosc");
  // Document name and number are joined by a space; the outer trim removes that space when either
  // part is blank.
  values[5] = rt::Value(rt::ALLTRIM(rt::ALLTRIM(dok.is_text() ? dok.text() : "") + " " +
                                    rt::ALLTRIM(nr.is_text() ? nr.text() : "")));
  values[6] = var("_d_zapl");
  // A non-numeric _wartosc prints as zero, so slot 8 always gets a number to put into words.
  values[7] = kwota.is_number() ? kwota : rt::Value(rt::Decimal());
  values[8] = rt::Value(rt::SLOWNIE(values[7].num(), 0, rt::var_true("p_grosze")));
  // Days are a whole number; the form engine would print a number as an amount.
  const rt::Value dni = var("ile_dni");
  // Example: 14 days late gives "14", trimmed of the padding that STR adds to the width of 10.
  values[9] = rt::Value(dni.is_number() ? rt::ALLTRIM(rt::STR(dni.num(), 10, 0)) : std::string());
  print::PrintJobVars job;
  print::guarded([&] {
    print::WYB_URZ();
    print::DEV_OPEN();
    print::DRUKUJ_HASHE("wezw_ods.txt", rt::Value(values));
  });
  // This call sits outside the guarded block and is reached once guarded returns.
  print::DEV_CLOSE();
}

}  // namespace suite
