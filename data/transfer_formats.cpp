// data/transfer_formats.cpp: the templates of the ten home-banking formats.
#include "data/transfer_formats.h"

#include <algorithm>
#include <array>

#include "platform/rt/numfmt.h"
#include "platform/rt/text.h"

namespace data {

namespace {

// The Elixir fields 1 to 11 and 13 to 15, with the account width and field 12 between.
#define ELIXIR_HEAD(ACC)                                           \
  "110,{1,N,8},{2,T,15},{8,T,8},0,\"{19,T," ACC "}\",\"{21,T," ACC \
  "}\","                                                           \
  "\"{12,T,35,0,1}|{12,T,35,0,2}|{16,T,35}|{15,T,6} {14,T,29}\","  \
  "\"{22,T,35,0,1}|{22,T,35,0,2}|{26,T,35}|{25,T,6} {24,T,29}\",0,{20,N,8},"
// The title of an ordinary Elixir record: four sub-fields of field 6, each 35 wide and joined by
// "|", then two empty quoted fields.
#define ELIXIR_TITLE "\"{6,T,35,0,1}|{6,T,35,0,2}|{6,T,35,0,3}|{6,T,35,0,4}\",\"\",\"\","
// The split message takes the title's place. Its widths must equal the kSplit*Width constants,
// which the static_assert below enforces. The IDC placeholder is passed in, so one format can
// write a numeric 10-wide field there instead.
#define ELIXIR_SPLIT(IDC) "\"/VAT/{54,T,13,2}/IDC/" IDC "/INV/{56,T,35}/TXT/{57,T,33}\",\"\",\"\","

#define VIDEOTEL_PAYEE "\"{22,T,34}???{26,T,34}???{25,T,6} {24,T,27}\""
// Shared by both VideoTel formats; format II appends further quoted fields after this base.
#define VIDEOTEL_BASE                                             \
  "\"{28,T,35}\" " VIDEOTEL_PAYEE                                 \
  " \"{21,T,35}\" 1 {3,T,20,2} \"{18,T,35}\" "                    \
  "\"{12,T,34}???{16,T,34}???{15,T,6} {14,T,27}\" \"{11,T,35}\" " \
  "\"{6,T,35,0,1}???{6,T,35,0,2}???{6,T,35,0,3}???{6,T,35,0,4}\" \"PLN\""

// The ordinary formats, where position plus one is the format number. The last entry, Alior Bank,
// is also what any out-of-range number falls back to.
constexpr std::array<TransferFormat, 7> kOrdinary = {{
    {"Bank S`la`ski(Elixir-0)", nullptr, ELIXIR_HEAD("34") ELIXIR_TITLE "\"51\"",
     TransferFamily::Elixir},
    {"BPH(ECIMP3)", "ECIMP3|{50,T,10}|{51,T,15,2}",
     "{11,T,40}|{21,T,70}|{3,T,15,2}|{5,T,3}|{1,T,8}|{6,T,150}|{22,T,245}|{24,T,30}|{25,T,6}|"
     "{26,T,30}",
     TransferFamily::Bph},
    {"BIG BG", nullptr,
     " {13,N,8,X,X,P} {4,N,8,X,X,P}{22,N,50,X,X,L}{24,N,40,X,X,L}{25,N,40,X,X,L}"
     "{26,N,30,0,1,L}{26,N,30,0,2,L}{28,N,20,X,X,L} {20,N,8,X,X,P}{27,N,25,X,X,L}  "
     "{3,N,15,2,X,P}{6,N,70,0,1,L}{6,N,70,0,2,L}{6,N,70,0,3,L}{6,N,70,0,4,L}{6,N,70,0,5,L}"
     "{6,N,70,0,6,L}",
     TransferFamily::FixedCol},
    {"Kredytbank (VideoTEL) format I", nullptr, VIDEOTEL_BASE, TransferFamily::VideoTel},
    {"Kredytbank (VideoTEL) format II", nullptr,
     VIDEOTEL_BASE " \"{12,T,35}\" " VIDEOTEL_PAYEE " \"T\" \"\"", TransferFamily::VideoTel},
    {"Raiffeisen Bank", nullptr, ELIXIR_HEAD("34") ELIXIR_TITLE "\"51\",\"\"",
     TransferFamily::Elixir},
    {"Alior Bank", nullptr, ELIXIR_HEAD("26") ELIXIR_TITLE "\"51\",\"0\"", TransferFamily::Elixir},
}};

// The split formats, each with vat_decimal_comma set. The Alior entry's IDC is numeric, so the
// width check below skips it.
constexpr std::array<TransferFormat, 3> kSplit = {{
    {"Bank S`la`ski(Elixir-0 split payment)", nullptr,
     ELIXIR_HEAD("34") ELIXIR_SPLIT("{55,T,14}") "\"53\"", TransferFamily::Elixir, true},
    {"Alior Bank (split payment)", nullptr,
     ELIXIR_HEAD("26") ELIXIR_SPLIT("{55,N,10}") "\"51\",\"1\"", TransferFamily::Elixir, true},
    {"Raifaisen, VideoTel (split payment)", nullptr,
     ELIXIR_HEAD("34") ELIXIR_SPLIT("{55,T,14}") "\"51\",\"\"", TransferFamily::Elixir, true},
}};

#undef ELIXIR_HEAD
#undef ELIXIR_TITLE
#undef ELIXIR_SPLIT
#undef VIDEOTEL_PAYEE
#undef VIDEOTEL_BASE

}  // namespace

std::span<const TransferFormat> ordinary_transfer_formats() {
  return kOrdinary;
}
std::span<const TransferFormat> split_transfer_formats() {
  return kSplit;
}

const TransferFormat& transfer_format(int number, bool split_pay) {
  // For example, transfer_format(3, true) falls outside 1 to 2 and gives kSplit[2], the third
  // format.
  if (split_pay) return kSplit[number >= 1 && number <= 2 ? number - 1 : 2];
  // Number 7 and also 0 or negative numbers all land on kOrdinary[6].
  return kOrdinary[number >= 1 && number <= 6 ? number - 1 : 6];
}

namespace {

// The width a split record gives the placeholder that begins with `poczatek` ("{54,T,").
constexpr size_t szerokosc(std::string_view rekord, std::string_view poczatek) {
  // Only the first occurrence of the prefix is read. An absent prefix gives width 0, which fails
  // the comparison in szerokosci_formatow.
  size_t i = rekord.find(poczatek);
  if (i == std::string_view::npos) return 0;
  size_t w = 0;
  // Reads the digits right after the prefix: "/VAT/{54,T,13,2}" gives 13, stopping at the comma.
  for (i += poczatek.size(); i < rekord.size() && rekord[i] >= '0' && rekord[i] <= '9'; ++i)
    w = w * 10 + static_cast<size_t>(rekord[i] - '0');
  return w;
}

// The message a printed split order carries is laid out as the split formats lay it out.
constexpr bool szerokosci_formatow() {
  for (const TransferFormat& f : kSplit) {
    const std::string_view r = f.record;
    if (szerokosc(r, "/VAT/{54,T,") != kSplitVatWidth ||
        szerokosc(r, "/INV/{56,T,") != kSplitInvWidth ||
        szerokosc(r, "/TXT/{57,T,") != kSplitTxtWidth)
      return false;
    // The IDC width is compared only when the record writes a text-type IDC; "{55,N,10}" does not
    // match this prefix.
    if (r.find("/IDC/{55,T,") != std::string_view::npos &&
        szerokosc(r, "/IDC/{55,T,") != kSplitIdcWidth)
      return false;
  }
  return true;
}
// Evaluated at compile time, so a template edited out of step with the width constants stops the
// build.
static_assert(szerokosci_formatow());

}  // namespace

std::string split_vat_text(const rt::Decimal& vat) {
  // Rounds to two decimals in a field 13 wide, so 1000 becomes "1000.00" padded with leading
  // blanks.
  std::string t = rt::STR(vat.round(2), static_cast<int>(kSplitVatWidth), 2);
  // The code treats any '*' in the formatted text as the value not fitting, and then returns an
  // empty string.
  if (t.find('*') != std::string::npos) return {};
  std::replace(t.begin(), t.end(), '.', ',');
  // Trims the padding, so the example yields "1000,00".
  return rt::ALLTRIM(t);
}

std::string split_tax_number(std::string nip) {
  // For example, "123-45 67/8" becomes "1234567"; letters and other characters are kept.
  std::erase_if(
      nip, [](char c) { return std::string_view("- /\\.,").find(c) != std::string_view::npos; });
  return nip;
}

std::vector<std::string> split_message_refusal(const rt::Decimal& vat, std::string_view idc,
                                               std::string_view inv, std::string_view txt) {
  std::vector<std::string> out;
  auto za_dlugi = [&out](const char* co, std::string_view t, size_t w) {
    // Length is measured with rt::display_len rather than the byte count of the string.
    const size_t n = static_cast<size_t>(rt::display_len(t));
    if (n > w)
      out.push_back(std::string(co) + ": dl`ugos`c` " + std::to_string(n) + ", dopuszczalna " +
                    std::to_string(w) + ".");
  };
  // The VAT part fails whenever split_vat_text returns empty, which is the '*' case above.
  if (split_vat_text(vat).empty())
    out.push_back("Kwota VAT: dopuszczalna dl`ugos`c` " + std::to_string(kSplitVatWidth) + ".");
  za_dlugi("NIP dostawcy", idc, kSplitIdcWidth);
  za_dlugi("Numer faktury (okres)", inv, kSplitInvWidth);
  za_dlugi("Tytul` (tekst wolny)", txt, kSplitTxtWidth);
  // The heading line goes first, and is added only when at least one part failed.
  if (!out.empty())
    out.insert(out.begin(), "Komunikat pl`atnos`ci podzielonej (split payment) nie mies`ci sie`:");
  return out;
}

std::string split_message(const rt::Decimal& vat, std::string_view idc, std::string_view inv,
                          std::string_view txt) {
  // Concatenates the parts as given, without checking any width; an overflowing VAT would leave an
  // empty VAT part here.
  return "/VAT/" + split_vat_text(vat) + "/IDC/" + std::string(idc) + "/INV/" + std::string(inv) +
         "/TXT/" + std::string(txt);
}

}  // namespace data
