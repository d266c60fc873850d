// platform/suite/cash/dr_przel.cpp: DR_PRZEL, the transfer order form and the acknowledgements.
// Reads PRZEDS and ZAKLAD (the firm), KONTRAHE, KASA (a bank desk's account), DELMOTA (marked
// documents); writes nothing but the printout. The payee's account is checked as a transfer
// file's is (data::account_refusal) before anything prints.
#include "platform/suite/cash/dr_przel.h"

#include <optional>

#include "data/accounts.h"
#include "data/tables.h"
#include "data/transfer_formats.h"
#include "platform/print/print.h"
#include "platform/print/templates.h"
#include "platform/rt/numfmt.h"
#include "platform/rt/text.h"
#include "platform/rt/vars.h"
#include "platform/suite/cash/kasa_dok.h"
#include "platform/suite/counterparties/nadawca.h"
#include "platform/suite/registry/order_bounds.h"
#include "platform/suite/tables/area_use.h"
#include "platform/term/keys.h"
#include "platform/term/terminal.h"
#include "platform/ui/colours.h"
#include "platform/ui/get.h"
#include "platform/ui/menu.h"
#include "platform/ui/messages.h"
#include "platform/ui/statline.h"
#include "platform/ui/window.h"

namespace suite {

namespace {

const char* const kPicKwota = "999 999 999 999.99";

std::string txt(const char* n) {
  const rt::Value* v = rt::find_var(n);
  return v != nullptr && v->is_char() ? v->text() : std::string();
}

std::string t(db::WorkArea& a, const char* f) {
  return a.field_index(f) >= 0 ? rt::ALLTRIM(a.get(f).text()) : std::string();
}

Strona strona_z(db::WorkArea& a) {
  Strona s;
  s.nazwa = t(a, "nazwa");
  s.ulica = ulica_z_numerem(t(a, "ulica"), t(a, "nr_d"), t(a, "nr_m"));
  s.miasto = kod_i_miasto(t(a, "kod"), t(a, "miasto"));
  s.konto = t(a, "konto");
  s.miejscowosc = t(a, "miasto");
  return s;
}

// The firm: the enterprise with its address and tax number, paying from its branch's account
// (a bank desk's own account when paying from it).
Strona firma() {
  const Nadawca n = nadawca();
  Strona s;
  s.nazwa = n.nazwa;
  s.ulica = n.ulica;
  s.miasto = n.kod_miasto;
  s.nip = n.nip;
  s.konto = n.konto;
  AreaUse z("ZAKLAD");
  if (z.ok()) z->set_order(data::kZakladByCode);
  if (z.ok() && z->seek(rt::Value(cur_przeds() + cur_zaklad())) && !z->eof()) {
    s.konto = t(z.area(), "konto");
    s.miejscowosc = t(z.area(), "miasto");
  }
  const rt::Value* w = rt::find_var("wybor");
  if (w != nullptr && w->is_number() && w->num() == rt::Decimal(-2))
    if (db::WorkArea* k = db::find_area("KASA"); k != nullptr && !k->eof())
      s.konto = t(*k, "konto");
  return s;
}

// The counterparty of the payment and its filled accounts.
Strona kontrahent(std::vector<std::string>& konta) {
  Strona s;
  AreaUse k("KONTRAHE");
  if (!k.ok()) return s;
  k->set_order(data::kKontraheByCode);
  if (!k->seek(rt::Value(cur_przeds() + fit(txt("_nr_kont"), 6))) || k->eof()) return s;
  s = strona_z(k.area());
  s.nip = data::split_tax_number(t(k.area(), "nip"));
  for (const char* f : {"konto", "konto1", "konto2", "konto3", "konto4", "konto5"})
    if (!t(k.area(), f).empty()) konta.push_back(t(k.area(), f));
  s.konto = konta.empty() ? std::string() : konta.front();
  return s;
}

std::vector<uint32_t> zaznaczone() {
  std::vector<uint32_t> out;
  const rt::Value* v = rt::find_var("_Zaplaty_");
  if (v != nullptr && v->is_array() && v->array())
    for (const auto& x : *v->array())
      if (x.is_number()) out.push_back(static_cast<uint32_t>(x.num().to_int64()));
  return out;
}

std::string tytul(bool jeden) {
  if (jeden || zaznaczone().empty()) {
    // A prepayment names no document: its order is titled as every prepayment's.
    if (rt::ALLTRIM(txt("_nr_dowodu")).empty() && symbol_przedplaty(txt("_dokument")))
      return tytul_przedplaty();
    return rt::ALLTRIM(rt::ALLTRIM(txt("_dokument")) + " " + rt::ALLTRIM(txt("_nr_dowodu")));
  }
  return GETZACO_tekst(zaznaczone());
}

// The acknowledgement's own words introduce the documents paid: marked ones are listed bare.
std::string dokumenty(bool jeden) {
  if (jeden || zaznaczone().empty()) return tytul(true);
  return GETZACO(zaznaczone()).back();
}

rt::Decimal liczba(const char* n) {
  const rt::Value* v = rt::find_var(n);
  return v != nullptr && v->is_number() ? v->num() : rt::Decimal(0);
}

bool kwota_przyjeta(const rt::Decimal& kwota) {
  if (kwota > rt::Decimal(0)) return true;
  ui::KOM3("Kwota przelewu musi byc` wie`ksza od zera !");
  return false;
}

// The form of a transfer order; false after Esc.
bool formularz(DanePrzelewu& d, const std::vector<std::string>& konta, rt::Decimal& vat,
               bool split) {
  const OrderBounds* granice = current_order_bounds();
  const bool stale = granice != nullptr && granice->fixed;
  ui::ColourGuard kolory(38);
  ui::Window okno(-2, 6, 3, 17, 76, "Polecenie przelewu", 38);
  ui::say(8, 5, "Zleceniodawca: ");
  ui::put_text(8, 21, rt::LEFT(d.zleceniodawca.nazwa, 50), ui::set_attr(38, 6));
  ui::say(9, 5, "Z rachunku:    ");
  ui::put_text(9, 21, d.zleceniodawca.konto, ui::set_attr(38, 6));
  ui::say(10, 5, "Odbiorca:      ");
  ui::put_text(10, 21, rt::LEFT(d.odbiorca.nazwa, 50), ui::set_attr(38, 6));
  ui::say(11, 5, "Na rachunek:   ");
  ui::say(12, 5, "Kwota:         ");
  if (split) ui::say(13, 5, "Kwota VAT:     ");
  ui::say(14, 5, "Tytul`em:      ");
  std::string konto = rt::PADR(d.odbiorca.konto, 34);
  std::string tyt = rt::PADR(d.tytul, 150);
  for (;;) {
    ui::GetList lista;
    lista.add(11, 21, ui::ref(konto), "@S34").hot_key(term::K_F2, [&] {
      if (konta.empty()) return;
      int n = ui::MENU(konta);
      if (n > 0) konto = rt::PADR(konta[static_cast<size_t>(n - 1)], 34);
      if (ui::GETACTIVE() != nullptr) ui::GETACTIVE()->update_buffer();
    });
    // Documents marked together are paid with their list's amounts: the order shows them.
    if (stale) {
      ui::put_text(12, 21, rt::TRANSFORM(rt::Value(d.kwota), kPicKwota), ui::set_attr(38, 6));
      if (split)
        ui::put_text(13, 21, rt::TRANSFORM(rt::Value(vat), kPicKwota), ui::set_attr(38, 6));
    } else {
      // An amount refused is told, or the cursor would stay in its field without a word.
      lista.add(12, 21, ui::ref(d.kwota), kPicKwota).valid([&](ui::Get&) {
        return kwota_przyjeta(d.kwota);
      });
      if (split)
        lista.add(13, 21, ui::ref(vat), kPicKwota).valid([&](ui::Get&) {
          if (vat >= rt::Decimal(0) && vat <= d.kwota) return true;
          ui::KOM3("Kwota VAT nie mox`e byc` ujemna ani wie`ksza od kwoty przelewu !");
          return false;
        });
    }
    lista.add(14, 21, ui::ref(tyt), "@S50");
    ui::StatLineGuard pomoc("F2-Rachunki,Enter/Ctrl_W-Potwierdzenie,Esc-Rezygnacja");
    ui::READMODAL(lista);
    if (term::LASTKEY() == term::K_ESC) return false;
    if (!kwota_przyjeta(d.kwota)) continue;
    // The payment is booked with what the order carries: an amount or VAT part it could not
    // book is refused here, before anything is printed.
    if (const std::vector<std::string> odmowa =
            order_refusal(d.kwota, split ? vat : rt::Decimal(0));
        !odmowa.empty()) {
      ui::KOM3(ui::Lines(odmowa));
      continue;
    }
    // A split payment's message goes to the bank whole, or the order is not made: a part
    // longer than its place is told, never cut.
    if (split) {
      const std::vector<std::string> odmowa = data::split_message_refusal(
          vat, d.nip, d.faktura.empty() ? d.okres : d.faktura, rt::ALLTRIM(tyt));
      if (!odmowa.empty()) {
        ui::KOM3(ui::Lines(odmowa));
        continue;
      }
    }
    // The bank refuses, or misroutes, an order to an account that is not one: the form
    // checks it as a transfer file does, and stays open for another.
    const std::string odmowa =
        data::account_refusal(konto, "odbiorca " + rt::ALLTRIM(rt::LEFT(d.odbiorca.nazwa, 30)));
    if (odmowa.empty()) break;
    ui::KOM3(odmowa, 0, 0, 3);
  }
  d.odbiorca.konto = rt::ALLTRIM(konto);
  d.tytul = rt::ALLTRIM(tyt);
  return true;
}

// Two parts of one line joined by ", ", either left out when empty.
std::string razem(const std::string& a, const std::string& b) {
  return a.empty() ? b : b.empty() ? a : a + ", " + b;
}

std::string adres(const Strona& s) {
  return razem(s.ulica, s.miasto);
}

// The amount in words naming its currency, the grosze in words as the suite's setting says.
std::string slownie(const rt::Decimal& kwota, const std::string& waluta) {
  return rt::SLOWNIE_WAL(kwota, waluta, rt::var_true("p_grosze"));
}

bool drukuj(const std::string& szablon, const rt::Array& wartosci) {
  print::PrintJobVars zmienne;
  const bool ok = print::guarded([&] {
    print::WYB_URZ();
    print::DEV_OPEN();
    print::DRUKUJ_HASHE(print::form_template_path(szablon, true), rt::Value(wartosci));
  });
  const bool oddany = print::DEV_CLOSE();
  return ok && oddany;
}

}  // namespace

namespace {

// What a split payment's order names besides its amounts: the invoice of the one document
// paid, or the period the dates of documents paid together span.
void dokumenty_split(DanePrzelewu& d, bool jeden) {
  const std::vector<uint32_t> z = jeden ? std::vector<uint32_t>{} : zaznaczone();
  if (z.empty()) {
    d.faktura = rt::ALLTRIM(txt("_nr_dowodu"));
    return;
  }
  AreaUse delm("DELMOTA");
  if (!delm.ok()) return;
  delm.see_all();
  rt::Date od, do_;
  for (uint32_t rec : z) {
    delm->go_to(rec);
    if (delm->eof()) continue;
    if (z.size() == 1) {
      d.faktura = rt::ALLTRIM(delm->get("nr_dowodu").text());
      return;
    }
    const rt::Date data = delm->get("data_dok").date();
    if (data.empty()) continue;
    if (od.empty() || data < od) od = data;
    if (do_.empty() || data > do_) do_ = data;
  }
  if (!od.empty()) d.okres = rt::DTOC(od) + "-" + rt::DTOC(do_);
}

}  // namespace

rt::Array wartosci_przelewu(const DanePrzelewu& d) {
  const rt::Value brak;
  return {d.zleceniodawca.nazwa,
          d.zleceniodawca.ulica,
          d.zleceniodawca.miasto,
          d.zleceniodawca.konto,
          d.odbiorca.nazwa,
          d.odbiorca.ulica,
          d.odbiorca.miasto,
          d.odbiorca.konto,
          d.kwota.round(2),
          d.waluta,
          slownie(d.kwota, d.waluta),
          d.split
              ? data::split_message(d.vat, d.nip, d.faktura.empty() ? d.okres : d.faktura, d.tytul)
              : d.tytul,
          d.data,
          d.split ? rt::Value(d.vat.round(2)) : brak,
          d.split ? rt::Value(d.nip) : brak,
          d.split ? rt::Value(d.faktura) : brak,
          d.split ? rt::Value(d.okres) : brak,
          d.tytul};
}

rt::Array wartosci_potwierdzenia(const DanePotwierdzenia& d) {
  return {d.firma.nazwa,
          adres(d.firma),
          razem(d.firma.miejscowosc, rt::DTOC(d.data)),
          d.kontrahent.nazwa,
          adres(d.kontrahent),
          d.dokumenty,
          d.kwota.round(2),
          d.waluta,
          slownie(d.kwota, d.waluta),
          d.data,
          d.forma,
          d.wystawil,
          d.firma.nip};
}

bool DR_PRZEL(const std::string& szablon, bool przelew, const std::string& waluta, rt::Date data,
              bool jeden) {
  std::vector<std::string> konta;
  const std::string wal = rt::ALLTRIM(waluta).empty() ? "PLN" : rt::ALLTRIM(waluta);
  if (przelew) {
    DanePrzelewu d;
    d.zleceniodawca = firma();
    d.odbiorca = kontrahent(konta);
    d.kwota = liczba("_wplata");
    d.waluta = wal;
    d.data = data;
    d.tytul = tytul(jeden);
    rt::Decimal vat = liczba("_kw_podatku");
    const rt::Value* sp = rt::find_var("_split_pay");
    const bool split = sp != nullptr && sp->is_logical() && sp->logical();
    if (split) {
      d.nip = d.odbiorca.nip;
      dokumenty_split(d, jeden);
    }
    if (!formularz(d, konta, vat, split)) return false;
    rt::set_var("_wplata", d.kwota);
    rt::set_var("_kw_podatku", split ? vat : rt::Decimal(0));
    d.split = split;
    d.vat = split ? vat : rt::Decimal(0);
    return drukuj(szablon, wartosci_przelewu(d));
  }
  DanePotwierdzenia p;
  p.firma = firma();
  p.kontrahent = kontrahent(konta);
  p.dokumenty = dokumenty(jeden);
  p.kwota = liczba("_wplata");
  p.waluta = wal;
  p.data = data;
  p.forma = rt::ALLTRIM(txt("_forma_zapl"));
  p.wystawil = cur_operator();
  return drukuj(szablon, wartosci_potwierdzenia(p));
}

}  // namespace suite
