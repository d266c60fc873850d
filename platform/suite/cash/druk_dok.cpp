// platform/suite/cash/druk_dok.cpp: filling and printing the cash form of one document.
// Reads KASA_OBR and KASA (the caller's rows), KONTRAHE and DOKUMENT; writes nothing.
#include "platform/suite/cash/druk_dok.h"

#include "data/tables.h"
#include "platform/db/dblib.h"
#include "platform/db/unit.h"
#include "platform/db/workarea.h"
#include "platform/print/print.h"
#include "platform/print/templates.h"
#include "platform/rt/numfmt.h"
#include "platform/rt/text.h"
#include "platform/rt/vars.h"
#include "platform/suite/counterparties/nadawca.h"
#include "platform/suite/tables/area_use.h"
#include "platform/ui/messages.h"

namespace suite {
namespace {

// The caller's KASA_OBR or KASA may be missing or past its end: then an empty text.
std::string text_of(db::WorkArea* a, std::string_view f) {
  return a == nullptr || a->eof() ? std::string() : a->text(f);
}

std::string direction(std::string_view dokument) {
  AreaUse dok("DOKUMENT");
  if (!dok.ok()) return {};
  dok->set_order(data::kDokumentBySymbol);
  if (!dok->seek(rt::Value(cur_przeds() + cur_zaklad() + fit(dokument, 3)))) return {};
  return dok->get("oper_kier").text();
}

}  // namespace

rt::Array cash_form_values(std::string_view waluta) {
  db::WorkArea* obr = db::find_area("KASA_OBR");
  db::WorkArea* kasa = db::find_area("KASA");
  std::string nazwa, adres;
  const std::string kontrahent = text_of(obr, "kontrahent");
  if (!rt::ALLTRIM(kontrahent).empty()) {
    AreaUse k("KONTRAHE");
    if (k.ok()) {
      k->set_order(data::kKontraheByCode);
      if (k->seek(rt::Value(cur_przeds() + kontrahent))) {
        nazwa = rt::ALLTRIM(k->text("nazwa"));
        // Written as every form writes an address: the street with its numbers, then the
        // postal code (99-999) and the town.
        const std::string ulica =
            ulica_z_numerem(k->text("ulica"), k->text("nr_d"), k->text("nr_m"));
        const std::string miasto = kod_i_miasto(k->text("kod"), k->text("miasto"));
        adres = ulica.empty() ? miasto : miasto.empty() ? ulica : ulica + ", " + miasto;
      }
    }
  }
  const rt::Value kwota = obr && !obr->eof() ? obr->get("kwota") : rt::Value(rt::Decimal());
  std::string zewn =
      rt::ALLTRIM(text_of(obr, "dok_zewn") + " " + rt::TRIM(text_of(obr, "nr_zewn")));
  const rt::Date data_zewn = obr && !obr->eof() ? obr->date("data_zewn") : rt::Date();
  if (!data_zewn.empty()) zewn += " " + rt::DTOC(data_zewn);
  rt::Array v;
  v.emplace_back(rt::ALLTRIM(text_of(kasa, "nazwa")));
  v.emplace_back(rt::TRIM(text_of(obr, "nr_dowodu")));
  v.push_back(obr && !obr->eof() ? obr->get("data_ksg") : rt::Value(rt::Date()));
  v.emplace_back(nazwa);
  v.emplace_back(adres);
  v.emplace_back(rt::TRIM(text_of(obr, "tresc")));
  v.push_back(kwota);
  v.emplace_back(std::string(waluta));
  v.emplace_back(kwota.is_number() ? rt::SLOWNIE_WAL(kwota.num(), waluta, rt::var_true("p_grosze"))
                                   : std::string());
  v.emplace_back(rt::TRIM(text_of(obr, "uwagi")));
  v.emplace_back(zewn);
  v.emplace_back(rt::TRIM(text_of(obr, "operator")));
  v.emplace_back(rt::TRIM(rt::var_text("p_nazwa_p")));
  v.emplace_back(rt::TRIM(rt::var_text("p_nazwa_z")));
  // A bank's document says it is one: the form's symbol, its heading's word and the label of
  // the register follow the kind of the desk.
  const bool bank = text_of(kasa, "typ") == "b";
  const std::string kier = direction(text_of(obr, "dokument"));
  v.emplace_back(std::string(bank ? "B" : "K") + (kier == "z" ? "W" : "P"));
  v.emplace_back(std::string(bank ? "BANK" : "KASA"));
  v.emplace_back(std::string(bank ? "Bank" : "Kasa"));
  return v;
}

bool DRUK_DOK(std::string_view waluta) {
  db::WorkArea* obr = db::find_area("KASA_OBR");
  // A document whose save died half way is rolled back before it is printed as saved.
  db::settle_orphans(db::PRZEDS_PATH());
  if (obr != nullptr && (obr->eof() || obr->recno() > obr->lastrec() || obr->deleted())) {
    ui::KOM3("Dokument zostal` jux` usunie`ty na innym stanowisku.", 0, 0, 3);
    return false;
  }
  const std::string kier = direction(text_of(obr, "dokument"));
  if (kier != "s" && kier != "z") {
    ui::KOM3("Dokument nie jest wpl`ata` ani wypl`ata` - brak wzoru wydruku !", 0, 0, 3);
    return false;
  }
  const rt::Array values = cash_form_values(waluta);
  const char* name = kier == "s" ? "Wplata.txt" : "Wyplata.txt";
  const std::string path = print::form_template_path(name, true);
  // A template that cannot be read is told before the device is asked for, so that no
  // empty job reaches it.
  std::string text;
  if (!print::read_template(path, text)) {
    ui::KOM3(std::string("Nie mox`na odczytac` wzorca: ") + name, 0, 0, 3);
    return false;
  }
  bool printed = false;
  print::PrintJobVars job;
  print::guarded([&] {
    print::WYB_URZ();
    print::DEV_OPEN();
    print::DRUKUJ_HASHE(path, rt::Value(values));
    printed = print::DEV_CLOSE();
  });
  if (print::job_open()) print::DEV_CLOSE();
  return printed;
}

bool K_DRUKUJ(std::string_view szablon, int, std::string_view, std::string_view waluta) {
  return print::DRUKUJ_HASHE(szablon, rt::Value(cash_form_values(waluta)));
}

}  // namespace suite
