// platform/suite/jpk/jpk_wb_xml.cpp: renders the JPK_WB(1) document and checks its values
// against the schema's rules (see the header for the structure and the invariants).
#include "platform/suite/jpk/jpk_wb_xml.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "platform/rt/codepage.h"
#include "platform/rt/text.h"

namespace suite::jpk {

namespace {

// The three namespace texts are written as attributes of the root element by render_jpk_wb; the
// etd prefix they declare is the one the subject's identity and address elements use.
constexpr const char* kNamespace = "http://jpk.mf.gov.pl/wzor/2016/03/09/03092/";
constexpr const char* kEtd =
    "http://crd.gov.pl/xml/schematy/dziedzinowe/mf/2016/01/25/eD/DefinicjeTypy/";
constexpr const char* kKck =
    "http://crd.gov.pl/xml/schematy/dziedzinowe/mf/2013/05/23/eD/KodyCECHKRAJOW/";

// Lengths of the schema's text types.
constexpr std::size_t kZnakowy = 256;  // NazwaPodmiotu, OpisOperacji
// Each limit goes to token_text when rendering, which cuts the normalized text to that many bytes;
// code page 852 has one byte per letter, so bytes and letters agree.
constexpr std::size_t kPelnaNazwa = 240;
constexpr std::size_t kJednostka = 36;  // Wojewodztwo, Powiat, Gmina
constexpr std::size_t kUlica = 65;
constexpr std::size_t kNrDomu = 9;
constexpr std::size_t kNrLokalu = 10;
constexpr std::size_t kMiejscowosc = 56;  // Miejscowosc, Poczta
constexpr std::size_t kKodPocztowy = 8;

// Amounts have at most 18 digits, two of them after the point.
const rt::Decimal kAmountLimit = rt::Decimal::from_units(rt::pow10_128(16), 0);

// The dates the schema's date type takes.
const rt::Date kFirstDate = rt::Date::from_ymd(1900, 1, 1);
// Both ends are inclusive in date_for_jpk.
const rt::Date kLastDate = rt::Date::from_ymd(2030, 12, 31);

// Line numbers and the line count are natural numbers of at most 14 digits.
constexpr long long kLastNumber = 99'999'999'999'999LL;

// Problems of many lines are reported up to this number, then summed up in one message.
constexpr int kLineProblemsShown = 50;

// The purposes the schema allows: 1, the file handed in for the first time.
constexpr std::array<int, 1> kCelZlozenia = {1};

// The bound is strict and applies to the magnitude: a value with 16 digits before the point
// passes, and one with 17 digits is refused whatever its sign.
bool amount_ok(const rt::Decimal& d) {
  return d.abs() < kAmountLimit;
}

// Rounds to two places before turning the value into text, so the written amount has no more
// decimals than the schema's amount type allows.
std::string amount(const rt::Decimal& d) {
  return d.round(2).to_string();
}

// DTOS gives the eight digits YYYYMMDD, which are cut at 4 and 6 into YYYY-MM-DD.
std::string iso_date(rt::Date d) {
  const std::string s = rt::DTOS(d);
  return s.substr(0, 4) + "-" + s.substr(4, 2) + "-" + s.substr(6, 2);
}

// An empty text passes, so each caller checks the length first.
bool all_digits(std::string_view s) {
  for (char c : s)
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  return true;
}

bool datetime_ok(std::string_view s) {
  // YYYY-MM-DDThh:mm:ss
  if (s.size() != 19) return false;
  for (std::size_t i = 0; i < s.size(); ++i) {
    // '0' marks a position that must hold a digit; positions 4 and 7 must hold '-', 10 must hold
    // 'T', and 13 and 16 must hold ':'.
    const char want = i == 4 || i == 7 ? '-' : i == 10 ? 'T' : i == 13 || i == 16 ? ':' : '0';
    if (want == '0' ? !std::isdigit(static_cast<unsigned char>(s[i])) : s[i] != want) return false;
  }
  return true;
}

// Appends a code page 852 text as escaped UTF-8.
void put_text(std::string& out, std::string_view cp852) {
  // The five XML special characters become entities, so a name or description can never break the
  // markup.
  for (char ch : cp852) {
    const auto b = static_cast<unsigned char>(ch);
    switch (ch) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&apos;";
        break;
      default:
        // ASCII bytes are copied as they are; each higher byte is read as a code page 852 letter
        // and written as that code point's UTF-8 bytes.
        if (b < 0x80)
          out += ch;
        else
          rt::append_utf8(out, rt::cp852_to_unicode(b));
    }
  }
}

// Only the value is escaped; the indent and the element name are written as given, so callers pass
// fixed names.
void element(std::string& out, std::string_view indent, std::string_view name,
             std::string_view cp852_value) {
  out += indent;
  out += '<';
  out += name;
  out += '>';
  put_text(out, cp852_value);
  out += "</";
  out += name;
  out += ">\n";
}

// A text element that the schema lets out when it has no value.
void optional_element(std::string& out, std::string_view indent, std::string_view name,
                      std::string_view cp852_value) {
  // An empty value leaves the whole element out rather than writing an empty element.
  if (!cp852_value.empty()) element(out, indent, name, cp852_value);
}

void add(std::vector<std::string>& p, std::string text) {
  p.push_back(std::move(text));
}

// Adds one message for each header rule the header breaks, leaving alone the messages already in
// p.
void check_naglowek(const Naglowek& n, std::vector<std::string>& p) {
  bool cel = false;
  for (int c : kCelZlozenia) cel = cel || c == n.cel_zlozenia;
  if (!cel)
    add(p, rt::_P("Niedozwolony cel zl`ox`enia JPK: ") + std::to_string(n.cel_zlozenia) + ".");
  if (!datetime_ok(n.data_wytworzenia)) add(p, rt::_P("Bl`e`dna data wytworzenia pliku JPK."));
  // The chain reports at most one period problem: a missing date first, then a date out of range,
  // and only when both are in range the order of the two dates.
  if (n.data_od.empty() || n.data_do.empty())
    add(p, rt::_P("Brak daty pocza`tkowej lub kon`cowej okresu."));
  else if (!date_for_jpk(n.data_od) || !date_for_jpk(n.data_do))
    add(p, rt::_P("Data okresu poza zakresem pliku JPK (1900-01-01 - 2030-12-31)."));
  else if (n.data_od > n.data_do)
    add(p, rt::_P("Data pocza`tkowa okresu jest po dacie kon`cowej."));
  if (!waluta_for_jpk(n.waluta)) add(p, rt::_P("Bl`e`dny kod waluty: \"") + n.waluta + "\".");
  if (!kod_urzedu_valid(n.kod_urzedu))
    add(p, rt::_P("Bl`e`dny kod urze`du skarbowego: \"") + n.kod_urzedu + rt::_P("\"."));
}

void check_podmiot(const Podmiot& s, std::vector<std::string>& p) {
  if (!nip_for_jpk(s.nip)) add(p, rt::_P("Bl`e`dny NIP podmiotu: \"") + s.nip + "\".");
  // Emptiness is judged after token_text, so a name made only of spaces or control characters
  // counts as missing.
  if (token_text(s.pelna_nazwa, kPelnaNazwa).empty()) add(p, rt::_P("Brak nazwy podmiotu."));
  // REGON may be left out; when given it must be 9 or 14 digits.
  if (!s.regon.empty() && !((s.regon.size() == 9 || s.regon.size() == 14) && all_digits(s.regon)))
    add(p, rt::_P("Bl`e`dny REGON podmiotu: \"") + s.regon + rt::_P("\"."));
  // The country code is compared exactly, so "pl" is refused.
  if (s.kod_kraju != "PL")
    add(p, rt::_P("Adres podmiotu musi byc` adresem w Polsce (kod kraju PL), jest: \"") +
               s.kod_kraju + rt::_P("\"."));
  const std::pair<const std::string*, std::string> parts[] = {
      {&s.wojewodztwo, rt::_P("Brak wojewo`dztwa w adresie podmiotu.")},
      {&s.powiat, rt::_P("Brak powiatu w adresie podmiotu.")},
      {&s.gmina, rt::_P("Brak gminy w adresie podmiotu.")},
      {&s.nr_domu, rt::_P("Brak numeru domu w adresie podmiotu.")},
      {&s.miejscowosc, rt::_P("Brak miejscowos`ci w adresie podmiotu.")},
      {&s.kod_pocztowy, rt::_P("Brak kodu pocztowego w adresie podmiotu.")},
      {&s.poczta, rt::_P("Brak poczty w adresie podmiotu.")}};
  // Only emptiness is tested here, and a text whose first kept character is not blank never
  // becomes empty by truncation, so the limit passed does not change the answer.
  for (const auto& [value, message] : parts)
    if (token_text(*value, kMiejscowosc).empty()) add(p, message);
}

void check_wiersze(const std::vector<Wiersz>& ws, std::vector<std::string>& p) {
  if (ws.empty()) {
    add(p,
        rt::_P(
            "Wycia`g nie ma x`adnej operacji, a plik JPK_WB wymaga co najmniej jednego wiersza."));
    // The per-line checks are skipped, since there are no lines to check.
    return;
  }
  // Each problem of each line counts separately; with 60 problems the first 50 are listed and one
  // summary adds "... i 10".
  int shown = 0, more = 0;
  auto line = [&](const Wiersz& w, const std::string& what) {
    if (shown < kLineProblemsShown) {
      add(p, rt::_P("Wiersz nr ") + std::to_string(w.numer) + rt::_P(": ") + what);
      ++shown;
    } else {
      ++more;
    }
  };
  for (const Wiersz& w : ws) {
    // Numbers must lie between 1 and the 14-digit maximum; duplicates or gaps between lines are
    // not checked.
    if (w.numer <= 0 || w.numer > kLastNumber) line(w, rt::_P("bl`e`dny numer wiersza."));
    if (w.data.empty())
      line(w, rt::_P("brak daty operacji."));
    else if (!date_for_jpk(w.data))
      line(w, rt::_P("data operacji poza zakresem pliku JPK (1900-01-01 - 2030-12-31)."));
    if (token_text(w.nazwa_podmiotu, kZnakowy).empty()) line(w, rt::_P("brak nazwy kontrahenta."));
    if (token_text(w.opis, kZnakowy).empty()) line(w, rt::_P("brak opisu operacji."));
    if (!amount_ok(w.kwota) || !amount_ok(w.saldo)) line(w, rt::_P("kwota poza zakresem."));
  }
  if (more > 0)
    add(p, rt::_P("... i ") + std::to_string(more) + rt::_P(" dalszych bl`e`do`w wierszy."));
}

}  // namespace

// Keeps only the characters 0-9; for example "12-345" gives "12345".
std::string digits_only(std::string_view text) {
  std::string d;
  for (char c : text)
    if (std::isdigit(static_cast<unsigned char>(c))) d += c;
  return d;
}

// Returns the text with its blanks normalized and its length capped, and it is used both to check
// and to render, so the value found non-empty is the value written.
std::string token_text(std::string_view cp852, std::size_t max_chars) {
  std::string out;
  out.reserve(cp852.size());
  bool blank = false;
  for (char ch : cp852) {
    const auto b = static_cast<unsigned char>(ch);
    // Spaces, control bytes and DEL all count as blank; a run of them becomes at most one space,
    // and only between two kept characters.
    if (b < 0x20 || b == 0x7F || ch == ' ') {
      blank = true;
      continue;
    }
    // The leading blanks are dropped because out is still empty, and the trailing blanks are
    // dropped because no character follows them; "  A\t\tB  " gives "A B".
    if (blank && !out.empty()) out += ' ';
    blank = false;
    out += ch;
  }
  // Cutting can end on the space between words, which is then removed; with a limit of 3, "AB CD"
  // is cut to "AB " and returned as "AB".
  if (out.size() > max_chars) {
    out.resize(max_chars);
    while (!out.empty() && out.back() == ' ') out.pop_back();
  }
  return out;
}

bool waluta_for_jpk(std::string_view code) {
  // The currency list of the schema's imported code tables, in alphabetical order.
  static constexpr std::string_view kCodes[] = {
      "AED", "AFN", "ALL", "AMD", "ANG", "AOA", "ARS", "AUD", "AWG", "AZN", "BAM", "BBD", "BDT",
      "BGN", "BHD", "BIF", "BMD", "BND", "BOB", "BOV", "BRL", "BSD", "BTN", "BWP", "BYR", "BZD",
      "CAD", "CDF", "CHF", "CLF", "CLP", "CNY", "COP", "COU", "CRC", "CUC", "CUP", "CVE", "CZK",
      "DJF", "DKK", "DOP", "DZD", "EEK", "EGP", "ERN", "ETB", "EUR", "FJD", "FKP", "GBP", "GEL",
      "GHS", "GIP", "GMD", "GNF", "GTQ", "GWP", "GYD", "HKD", "HNL", "HRK", "HTG", "HUF", "IDR",
      "ILS", "INR", "IQD", "IRR", "ISK", "JMD", "JOD", "JPY", "KES", "KGS", "KHR", "KMF", "KPW",
      "KRW", "KWD", "KYD", "KZT", "LAK", "LBP", "LKR", "LRD", "LSL", "LTL", "LVL", "LYD", "MAD",
      "MDL", "MGA", "MKD", "MMK", "MNT", "MOP", "MRO", "MUR", "MVR", "MWK", "MXN", "MXV", "MYR",
      "MZN", "NAD", "NGN", "NIO", "NOK", "NPR", "NZD", "OMR", "PAB", "PEN", "PGK", "PHP", "PKR",
      "PLN", "PYG", "QAR", "RON", "RSD", "RUB", "RWF", "SAR", "SBD", "SCR", "SDG", "SEK", "SGD",
      "SHP", "SLL", "SOS", "SRD", "STD", "SVC", "SYP", "SZL", "THB", "TJS", "TMT", "TND", "TOP",
      "TRY", "TTD", "TVD", "TWD", "TZS", "UAH", "UGX", "USD", "UYU", "UZS", "VEF", "VND", "VUV",
      "WST", "XAF", "XCD", "XOF", "XPD", "XPF", "YER", "ZAR", "ZMK", "ZWL",
  };
  // binary_search needs kCodes to stay in sorted order, so a new code must be put in its
  // alphabetical place; the match is exact and case-sensitive.
  return std::binary_search(std::begin(kCodes), std::end(kCodes), code);
}

bool date_for_jpk(rt::Date d) {
  return !(d < kFirstDate) && !(kLastDate < d);
}

bool nip_for_jpk(std::string_view d) {
  // Ten digits are required, with a first digit that is not 0 and not "00" in the second and third
  // places.
  if (d.size() != 10 || !all_digits(d) || d[0] == '0' || (d[1] == '0' && d[2] == '0')) return false;
  static constexpr int kWeights[9] = {6, 5, 7, 2, 3, 4, 5, 6, 7};
  int sum = 0;
  // Weighted sum of the first nine digits; for "1111111111" the sum is 45 and 45 % 11 = 1, which
  // equals the last digit, so the number is accepted.
  for (int i = 0; i < 9; ++i) sum += (d[static_cast<std::size_t>(i)] - '0') * kWeights[i];
  const int check = sum % 11;
  // A remainder of 10 can match no single digit, so any such number is refused.
  return check != 10 && check == d[9] - '0';
}

bool kod_urzedu_valid(std::string_view code) {
  if (code.size() != 4 || !all_digits(code)) return false;
  // The list by voivodeship: the first two digits, the range of ordinary offices (from 02),
  // and the voivodeship's own offices numbered from 71.
  struct Group {
    int prefix, last, own_last;
  };
  static constexpr Group kGroups[] = {{2, 34, 71},  {4, 23, 71},  {6, 22, 71},  {8, 14, 71},
                                      {10, 29, 71}, {12, 28, 71}, {14, 49, 73}, {16, 13, 71},
                                      {18, 23, 71}, {20, 15, 71}, {22, 21, 71}, {24, 36, 72},
                                      {26, 15, 71}, {28, 16, 71}, {30, 39, 72}, {32, 20, 71}};
  // Splits the code into two two-digit numbers: for "1471", prefix 14 and n 71.
  const int prefix = (code[0] - '0') * 10 + (code[1] - '0');
  const int n = (code[2] - '0') * 10 + (code[3] - '0');
  // Refused even though 24 lies within group 30's range from 02 to 39.
  if (prefix == 30 && n == 24) return false;  // a number the list leaves out
  // An unlisted prefix returns false; for group 14, "1471" passes through the range from 71 to 73,
  // while "1450" (past 49) and "1401" (below 02) are refused.
  for (const Group& g : kGroups)
    if (g.prefix == prefix) return (n >= 2 && n <= g.last) || (n >= 71 && n <= g.own_last);
  return false;
}

// Checks only the shape: 14 to 34 characters, two upper-case letters, two digits, then upper-case
// letters or digits; no check digits are computed.
bool rachunek_valid(std::string_view a) {
  if (a.size() < 14 || a.size() > 34) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const char c = a[i];
    const bool upper = c >= 'A' && c <= 'Z', digit = c >= '0' && c <= '9';
    if (i < 2 ? !upper : i < 4 ? !digit : !(upper || digit)) return false;
  }
  return true;
}

std::string kod_pocztowy(std::string_view text) {
  const std::string t = rt::ALLTRIM(text);
  // Five bare digits get a dash, so "12345" becomes "12-345"; any other trimmed text is returned
  // unchanged.
  if (t.size() == 5 && all_digits(t)) return t.substr(0, 2) + "-" + t.substr(2);
  return t;
}

Ctrl wyciag_ctrl(const std::vector<Wiersz>& wiersze) {
  Ctrl c;
  c.liczba_wierszy = wiersze.size();
  for (const Wiersz& w : wiersze) {
    // Negative amounts add their magnitude to the debits, while zero and positive amounts go to
    // the credits; amounts -10, 5 and 0 give 10, 5 and a count of 3.
    if (w.kwota.sign() < 0)
      c.suma_obciazen -= w.kwota;
    else
      c.suma_uznan += w.kwota;
  }
  return c;
}

// Collects every message in a fixed order (header, subject, account, balances, lines, totals), and
// an empty result means the document may be rendered.
std::vector<std::string> jpk_wb_problems(const Wyciag& w) {
  std::vector<std::string> p;
  check_naglowek(w.naglowek, p);
  check_podmiot(w.podmiot, p);
  if (!rachunek_valid(w.numer_rachunku))
    add(p, rt::_P("Bl`e`dny numer rachunku: \"") + w.numer_rachunku + rt::_P("\"."));
  if (!amount_ok(w.saldo_poczatkowe) || !amount_ok(w.saldo_koncowe))
    add(p, rt::_P("Saldo wycia`gu poza zakresem."));
  check_wiersze(w.wiersze, p);
  // The totals are checked as well, because many amounts that are each in range can add up past
  // the limit.
  const Ctrl c = wyciag_ctrl(w.wiersze);
  if (!amount_ok(c.suma_obciazen) || !amount_ok(c.suma_uznan))
    add(p, rt::_P("Suma obcia`x`en` lub uznan` poza zakresem."));
  return p;
}

Render render_jpk_wb(const Wyciag& w, std::string& out, const Progress& progress) {
  out.clear();
  // Rendering checks again, so no caller can get a document with a value the checks refuse; out
  // stays empty when it refuses.
  if (!jpk_wb_problems(w).empty()) return Render::Refused;
  const Naglowek& n = w.naglowek;
  const Podmiot& s = w.podmiot;
  // The reservation is only an estimate of about 400 bytes per line; a longer text simply grows
  // the string.
  out.reserve(2048 + w.wiersze.size() * 400);
  out += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  out += std::string("<JPK xmlns=\"") + kNamespace + "\" xmlns:etd=\"" + kEtd + "\" xmlns:kck=\"" +
         kKck + "\">\n";
  out += "  <Naglowek>\n";
  out +=
      "    <KodFormularza kodSystemowy=\"JPK_WB (1)\" "
      "wersjaSchemy=\"1-0\">JPK_WB</KodFormularza>\n";
  element(out, "    ", "WariantFormularza", "1");
  element(out, "    ", "CelZlozenia", std::to_string(n.cel_zlozenia));
  element(out, "    ", "DataWytworzeniaJPK", n.data_wytworzenia);
  element(out, "    ", "DataOd", iso_date(n.data_od));
  element(out, "    ", "DataDo", iso_date(n.data_do));
  element(out, "    ", "DomyslnyKodWaluty", n.waluta);
  element(out, "    ", "KodUrzedu", n.kod_urzedu);
  out += "  </Naglowek>\n";
  out += "  <Podmiot1>\n";
  out += "    <IdentyfikatorPodmiotu>\n";
  element(out, "      ", "etd:NIP", s.nip);
  element(out, "      ", "etd:PelnaNazwa", token_text(s.pelna_nazwa, kPelnaNazwa));
  optional_element(out, "      ", "etd:REGON", s.regon);
  out += "    </IdentyfikatorPodmiotu>\n";
  out += "    <AdresPodmiotu>\n";
  element(out, "      ", "etd:KodKraju", s.kod_kraju);
  element(out, "      ", "etd:Wojewodztwo", token_text(s.wojewodztwo, kJednostka));
  element(out, "      ", "etd:Powiat", token_text(s.powiat, kJednostka));
  element(out, "      ", "etd:Gmina", token_text(s.gmina, kJednostka));
  optional_element(out, "      ", "etd:Ulica", token_text(s.ulica, kUlica));
  element(out, "      ", "etd:NrDomu", token_text(s.nr_domu, kNrDomu));
  optional_element(out, "      ", "etd:NrLokalu", token_text(s.nr_lokalu, kNrLokalu));
  element(out, "      ", "etd:Miejscowosc", token_text(s.miejscowosc, kMiejscowosc));
  element(out, "      ", "etd:KodPocztowy", token_text(s.kod_pocztowy, kKodPocztowy));
  element(out, "      ", "etd:Poczta", token_text(s.poczta, kMiejscowosc));
  out += "    </AdresPodmiotu>\n";
  out += "  </Podmiot1>\n";
  element(out, "  ", "NumerRachunku", w.numer_rachunku);
  out += "  <Salda>\n";
  element(out, "    ", "SaldoPoczatkowe", amount(w.saldo_poczatkowe));
  element(out, "    ", "SaldoKoncowe", amount(w.saldo_koncowe));
  out += "  </Salda>\n";
  const std::size_t total = w.wiersze.size();
  std::size_t done = 0;
  for (const Wiersz& r : w.wiersze) {
    out += "  <WyciagWiersz typ=\"G\">\n";
    element(out, "    ", "NumerWiersza", std::to_string(r.numer));
    element(out, "    ", "DataOperacji", iso_date(r.data));
    element(out, "    ", "NazwaPodmiotu", token_text(r.nazwa_podmiotu, kZnakowy));
    element(out, "    ", "OpisOperacji", token_text(r.opis, kZnakowy));
    element(out, "    ", "KwotaOperacji", amount(r.kwota));
    element(out, "    ", "SaldoOperacji", amount(r.saldo));
    out += "  </WyciagWiersz>\n";
    // Progress is reported after each thousandth line and after the last one, so 2500 lines give
    // calls at 1000, 2000 and 2500; a false answer empties out and stops the render.
    if (progress && (++done % 1000 == 0 || done == total) && !progress(done, total)) {
      out.clear();
      return Render::Stopped;
    }
  }
  // The control totals are computed from the same lines that were written, so they match the body.
  const Ctrl c = wyciag_ctrl(w.wiersze);
  out += "  <WyciagCtrl>\n";
  element(out, "    ", "LiczbaWierszy", std::to_string(c.liczba_wierszy));
  element(out, "    ", "SumaObciazen", amount(c.suma_obciazen));
  element(out, "    ", "SumaUznan", amount(c.suma_uznan));
  out += "  </WyciagCtrl>\n";
  out += "</JPK>\n";
  return Render::Done;
}

}  // namespace suite::jpk
