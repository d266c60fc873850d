// reports/letter_print.cpp: one balance agreement letter: the sender and addressee box, the
// table of the counterparty's entries with their remaining amounts, the sums per currency
// ("PLN" first) and the footer.
// Reads DELMOTA (from where f_przed1 left it), KONTRAHE, ZAKLAD, PRZEDS, and through the
// remaining amounts DOKUMENT and PLATNOSC; writes only the printout, pierwsza_str and, on Esc,
// the public ___przerwanie. No lock is taken.
// Rule: a letter stopped with Esc gets the interruption line and neither sums nor footer.
#include <string>
#include <vector>

#include "platform/db/workarea.h"
#include "platform/print/print.h"
#include "platform/rt/decimal.h"
#include "platform/rt/numfmt.h"
#include "platform/rt/text.h"
#include "platform/rt/vars.h"
#include "platform/suite/counterparties/kontrah.h"
#include "platform/suite/counterparties/nadawca.h"
#include "platform/suite/entries/delmota.h"
#include "platform/suite/tables/area_use.h"
#include "platform/ui/progress.h"
#include "reports/blocks.h"
#include "reports/letters.h"
#include "reports/remaining.h"

namespace reports {

namespace {

using blocks::kAmountPicture;

// ZAKLAD and KONTRAHE are looked up by alias: not open or past the end, an empty text.
std::string text_of(db::WorkArea* a, std::string_view f) {
  return a == nullptr || a->eof() ? std::string() : a->text(f);
}
// Inclusive at both ends: a date equal to either bound is in range.
bool in_range(rt::Date d, rt::Date od, rt::Date do_) {
  return !(d < od) && !(do_ < d);
}
std::string amount(const rt::Decimal& d) {
  return rt::E_TRANSFOR(rt::Value(d), kAmountPicture);
}

// The sums of one currency; slot 0 is "PLN" from the start.
struct CurrencySlot {
  std::string waluta;
  rt::Decimal wartosc, pozostalo, do_zaplaty;
};

// Linear search by currency code; an unknown code is appended. Slots therefore keep "PLN" first
// and then the order of first appearance. The returned reference can be invalidated by a later
// append, so it must not be kept across calls.
CurrencySlot& slot_of(std::vector<CurrencySlot>& slots, const std::string& waluta) {
  for (CurrencySlot& s : slots)
    if (s.waluta == waluta) return s;
  slots.push_back({waluta, {}, {}, {}});
  return slots.back();
}

// The text of every cell of a row, in the table's columns.
struct RowCells {
  std::string poz, symbol, numer, data_dok, waluta, wartosc, pozostalo, do_zaplaty, data_plat;
};

// Each column gives one cell: a vertical bar, a space, the text padded to the column width, and a
// space. A closing bar follows the last cell. Columns absent from cols print nothing, so a row's
// cells always follow letter_columns.
std::string table_line(const std::vector<LetterColumn>& cols, const LetterChars& z,
                       const RowCells& r) {
  std::string s;
  for (const LetterColumn& c : cols) {
    const std::string* t = nullptr;
    switch (c.kind) {
      case LetterColumn::Position:
        t = &r.poz;
        break;
      case LetterColumn::Symbol:
        t = &r.symbol;
        break;
      case LetterColumn::Number:
        t = &r.numer;
        break;
      case LetterColumn::DocDate:
        t = &r.data_dok;
        break;
      case LetterColumn::Currency:
        t = &r.waluta;
        break;
      case LetterColumn::Value:
        t = &r.wartosc;
        break;
      case LetterColumn::Remaining:
        t = &r.pozostalo;
        break;
      case LetterColumn::RemainingNow:
        t = &r.do_zaplaty;
        break;
      case LetterColumn::Due:
        t = &r.data_plat;
        break;
    }
    s += z.pion + " " + rt::PADR(*t, c.width) + " ";
  }
  return s + z.pion;
}

// A line of the box: the text after _P left-aligned in W - 4 characters.
std::string box_line(const LetterChars& z, int w, const std::string& stored) {
  // The line is w - 2 characters plus the two bars. With w 80, the text is padded to 76.
  return z.pion + " " + rt::PADR(rt::_P(stored), w - 4) + " " + z.pion;
}

// The post office falls back to the city when empty. With city "X", code "12345" and an empty
// office, the line ends with the city twice around the formatted code.
std::string address(const std::string& miasto, const std::string& kod, const std::string& poczta) {
  const std::string city = rt::TRIM(miasto);
  const std::string post = rt::TRIM(poczta);
  return "Adres: " + city + " " + rt::TRANSFORM(rt::Value(kod), "@R 99-999") + " " +
         (post.empty() ? city : post);
}
std::string street(const std::string& ulica, const std::string& nr_d, const std::string& nr_m) {
  return "       ul. " + suite::ulica_z_numerem(ulica, nr_d, nr_m);
}

void print_header(const std::string& oper_kier, const LetterOptions& o, const KontrVars& k,
                  const LetterChars& z, int w) {
  // The page is ejected before every letter except the first one of the run; the flag is then
  // cleared.
  if (!rt::var_true("pierwsza_str")) print::DEV_EJECT();
  rt::set_var("pierwsza_str", rt::Value(false));
  db::WorkArea* zak = db::find_area("ZAKLAD");
  auto zf = [zak](std::string_view f) { return text_of(zak, f); };
  const std::string gdzie_data = rt::ALLTRIM(zf("miasto")) + ", " + rt::DTOC(o.data_wydr);
  const std::string tytul = "Uzgodnienie sald delmotaunko`w " +
                            std::string(oper_kier == "s" ? "(nalex`nos`ci)" : "(zobowia`zania)") +
                            " na dzien` " + rt::DTOC(o.stan_data) + "  za okres od " +
                            rt::DTOC(o.data_od) + " do " + rt::DTOC(o.data_do) + " dla: ";

  std::vector<std::string> lines;
  lines.push_back(z.rlz + rt::REPLICATE(z.poz1, w - 2) + z.rpz1);
  // The left part is padded so the place and date end at the box's right edge.
  const int skrot_width = w - 4 - static_cast<int>(gdzie_data.size());
  lines.push_back(
      z.pion + " " +
      rt::PADR(rt::PADR(rt::_P("Skro`t: " + zf("skrot")), skrot_width) + gdzie_data, w - 4) + " " +
      z.pion);
  // The letter comes from the enterprise: its name stands before the branch's.
  suite::Nadawca nadawca = suite::nadawca();
  nadawca.zaklad = rt::ALLTRIM(zf("nazwa"));
  lines.push_back(box_line(z, w, "Nazwa: " + nadawca.nazwa_z_zakladem()));
  lines.push_back(box_line(z, w, address(zf("miasto"), zf("kod"), zf("poczta"))));
  lines.push_back(box_line(z, w, street(zf("ulica"), zf("nr_d"), zf("nr_m"))));
  lines.push_back(box_line(
      z, w, "Tel. : " + zf("tel") + " Fax: " + zf("fax") + " Nip: " + suite::DAJ_NIP(zf("nip"))));
  lines.push_back(z.pion + " " + rt::var_text("dev_b_on") + rt::PADC(rt::_P(tytul), w - 4) +
                  rt::var_text("dev_b_off") + " " + z.pion);
  lines.push_back(box_line(z, w, "Skro`t: " + k.skrot));
  lines.push_back(box_line(z, w, "Nazwa: " + k.nazwa));
  lines.push_back(box_line(z, w, address(k.miasto, k.kod, k.poczta)));
  lines.push_back(box_line(z, w, street(k.ulica, k.nr_d, k.nr_m)));
  lines.push_back(box_line(
      z, w, "Tel. : " + k.tel + " Fax: " + k.fax + " Nip: " + k.nip + " Regon: " + k.regon));
  // Text variant 1 prints two legal lines and variant 2 one confirmation line; any other value
  // prints no text.
  if (o.jaki_tekst == 1) {
    lines.push_back(box_line(z, w,
                             "Na podst. art. 26 Ustawy z dnia 29 wrzes`nia 1994 r. o "
                             "rachunkowos`ci (Dz.U. Nr 121, poz. 591)"));
    lines.push_back(box_line(
        z, w, "wzywamy Was do potwierdzenia zgodnos`ci sald figuruja`cych w naszych ksie`gach."));
  } else if (o.jaki_tekst == 2) {
    lines.push_back(box_line(z, w, "Potwierdzamy zgodnos`c` nix`ej wyszczego`lnionych sald."));
  }
  lines.push_back(z.rlz2 + rt::REPLICATE(z.poz1, w - 2) + z.rpz);
  for (const std::string& l : lines) print::DEV_PISZ(l);
  print::DEV_TYTUL();
}

// The table width is the length of the first footer line, or 0 when dev_stopka is missing, empty
// or not text.
int table_width() {
  const rt::Value* foot = rt::find_var("dev_stopka");
  if (foot == nullptr || !foot->is_array() || foot->array()->empty()) return 0;
  const rt::Value& first = (*foot->array())[0];
  return first.is_text() ? static_cast<int>(first.text().size()) : 0;
}

bool stopped_by_operator() {
  const rt::Value* v = rt::find_var("___przerwanie");
  return v != nullptr && v->is_logical() && v->logical();
}

}  // namespace

namespace letters {

// fun_matka's result is ignored, so positioning always reports success.
bool f_przed1(int jaki_porz, rt::Date data_od, const std::string& oper_kier, KontrVars& kontr) {
  fun_matka(kontr, oper_kier, jaki_porz, data_od);
  return true;
}

std::string Uzg_salda(const std::string& oper_kier, const LetterOptions& o, KontrVars& kontr) {
  db::SelectionGuard area;
  std::vector<CurrencySlot> slots{{"PLN", {}, {}, {}}};
  const LetterChars z = letter_chars();
  dane_kontr(kontr);
  const std::vector<LetterColumn> cols = letter_columns(o);
  const int w = table_width();

  // Rows, header, sums and footer are all printed inside print::guarded.
  print::guarded([&] {
    const std::string rozdziel = letter_frame(o, z).tytul[3];
    db::WorkArea* d = db::find_area("DELMOTA");
    if (d == nullptr) return;
    // The key is enterprise, branch, counterparty and direction. The loop ends at the first
    // DELMOTA row whose concatenated fields differ, so DELMOTA must already be in counterparty
    // order and positioned at the counterparty's first row.
    const std::string key = suite::cur_przeds() + suite::cur_zaklad() +
                            text_of(db::find_area("KONTRAHE"), "kontrahent") + oper_kier;
    bool wydrukowano = false, sa_dane = false;
    int lp = 1;
    rt::Array tab_plat;
    db::select_area(d->number());
    for (; !d->eof(); d->skip()) {
      if (d->text("przeds") + d->text("zaklad") + d->text("kontrahent") + d->text("oper_kier") !=
          key)
        break;
      const rt::Date data_dok = d->date("data_dok");
      const bool in_period = in_range(data_dok, o.data_od, o.data_do);
      // With ordering 1, the first row outside the period ends the counterparty. With other
      // orderings, out-of-period rows are only skipped below.
      if (o.jaki_porz == 1 && !in_period) break;
      // Esc is checked before any filter, so it is noticed even on rows that would be skipped. The
      // public flag is declared before it is set, so stopped_by_operator finds it afterwards.
      if (ui::PRZERWANIE()) {
        print::DEV_PISZ(print::kInterruptedLine);
        rt::declare_public("___przerwanie", rt::Value(true), true);
        rt::set_var("___przerwanie", rt::Value(true));
        print::BREAK();
      }
      if (!in_period) continue;
      if (!in_range(d->date("data_wpl"), o.d_wpl_od, o.d_wpl_do)) continue;
      const std::string waluta = d->text("waluta");
      // only_wal 2 keeps only PLN, 3 keeps only other currencies, and any other value keeps all.
      if ((o.only_wal == 2 && waluta != "PLN") || (o.only_wal == 3 && waluta == "PLN")) continue;
      const rt::Decimal pozostalo = Daj_st_z_kor(o.stan_data, tab_plat, false);
      // With niezaplacone, an entry with nothing remaining on the state date is left out of both
      // the rows and the sums.
      if (o.niezaplacone && pozostalo.is_zero()) continue;
      const rt::Decimal do_zaplaty = poz_do_zap();
      const rt::Decimal wartosc = d->num("wartosc");
      CurrencySlot& s = slot_of(slots, waluta);
      s.wartosc += wartosc;
      s.pozostalo += pozostalo;
      s.do_zaplaty += do_zaplaty;

      RowCells r;
      r.poz = rt::PADL(std::to_string(lp++), 6);
      r.symbol = d->text("dokument");
      if (o.szer_nr_dok > 0) r.numer = suite::DAJ_NR_15(d->text("nr_dowodu"), o.szer_nr_dok);
      r.data_dok = rt::DTOC(data_dok);
      r.waluta = waluta;
      r.wartosc = amount(wartosc);
      r.pozostalo = amount(pozostalo);
      r.do_zaplaty = amount(do_zaplaty);
      r.data_plat = rt::DTOC(d->date("data_plat"));
      const std::string linia = table_line(cols, z, r);
      // The header is printed only before the first row that passes every filter. A counterparty
      // without such rows prints nothing unless zersalda.
      if (!wydrukowano) {
        print_header(oper_kier, o, kontr, z, w);
        wydrukowano = true;
      }
      sa_dane = true;
      // With tak_rozdziel each row is followed by the separator rule, sent together as one
      // two-line item.
      if (o.tak_rozdziel)
        print::DEV_LINIA(rt::Value(
            std::make_shared<rt::Array>(rt::Array{rt::Value(linia), rt::Value(rozdziel)})));
      else
        print::DEV_LINIA(linia);
      // DELMOTA is selected again before skip, after the remaining-amount calls.
      db::select_area(d->number());
    }
    // zersalda prints an empty letter, which still gets the sums and footer, all of them zero.
    if (!wydrukowano && !sa_dane && o.zersalda) {
      print_header(oper_kier, o, kontr, z, w);
      wydrukowano = true;
    }
    if (!wydrukowano) return;
    // The sums start with the separator and then give one line per currency. PLN is always
    // present, even when zero.
    rt::Array sumy{rt::Value(rozdziel)};
    for (const CurrencySlot& s : slots) {
      RowCells r;
      r.poz = rt::PADC("Suma:", 6);
      r.waluta = s.waluta;
      r.wartosc = amount(s.wartosc);
      r.pozostalo = amount(s.pozostalo);
      r.do_zaplaty = amount(s.do_zaplaty);
      sumy.emplace_back(table_line(cols, z, r));
    }
    const long lines_now = rt::var_int("dev_ll");
    // The sums block needs four lines plus its own lines plus one. With dev_ll 60 and two
    // currencies, 60 + 4 + 3 + 1 = 68, which ejects when p_licz_wie is 66.
    if (lines_now + 4 + static_cast<long>(sumy.size()) + 1 > rt::var_int("p_licz_wie"))
      print::DEV_EJECT();
    print::DEV_LINIA(rt::Value(std::make_shared<rt::Array>(std::move(sumy))));
    print::DEV_LINIA(rt::get_var("dev_stopka"));
  });
  // "T" reports that the operator stopped the letter; an empty string means it ran to the end.
  return stopped_by_operator() ? "T" : "";
}

}  // namespace letters

}  // namespace reports
