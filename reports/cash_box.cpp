// reports/cash_box.cpp: the totals box.
#include "reports/cash_box.h"

#include "platform/print/print.h"
#include "platform/rt/numfmt.h"
#include "platform/rt/text.h"
#include "platform/rt/vars.h"

namespace reports {
namespace {

// The one picture used for every amount in the box, so the amounts on different lines take the
// same width and line up.
const char* const kPict = "99 999 999 999 999.99";

std::string amount(const rt::Decimal& d) {
  return rt::E_TRANSFOR(rt::Value(d), kPict);
}

std::string repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

}  // namespace

// The braced list is matched to CashFrame's fields in their declared order (poz1, pion, rlz, rpz1,
// rlz2, rpz, dz1, dz2, lzg, lzd, l1). Reordering the fields silently swaps characters. With graf
// false, for example, poz1 is '-', pion is '|' and l1 is '+'.
CashFrame CashFrame::of(bool graf) {
  auto c = [graf](unsigned char g, char plain) {
    return std::string(1, graf ? static_cast<char>(g) : plain);
  };
  return {c(0xC4, '-'), c(0xB3, '|'), c(0xDA, '/'), c(0xBF, '\\'), c(0xC0, '\\'), c(0xD9, '/'),
          c(0xB4, '|'), c(0xC3, '|'), c(0xC2, '-'), c(0xC1, '-'),  c(0xC5, '+')};
}

// Each line is 70 characters between two single-character borders, so the box is 72 wide when the
// frame characters are one byte each. The returned list has twenty lines: the top edge, the two
// names, the title rule, the desk, and then the figures separated by rules.
std::vector<std::string> totals_box_lines(const TotalsBox& b, const CashFrame& f) {
  auto text = [&f](std::string_view s) { return f.pion + rt::PADR(s, 70) + f.pion; };
  const std::string rule = f.dz2 + repeat(f.poz1, 70) + f.dz1;
  const std::string title = b.kasa ? "[ KASA ]" : "[ BANK ]";
  // Centres the title in the 70 columns. "[ KASA ]" has 8 characters, so left = (70 - 8) / 2 = 31
  // and right = 70 - 31 - 8 = 31. An odd remainder goes to the right.
  const int left = (70 - static_cast<int>(title.size())) / 2;
  const int right = 70 - left - static_cast<int>(title.size());
  const std::string count_label = "  Liczba dokumento`w: ";
  const std::string in = b.kasa ? "Kasa przyje`l`a : " : "Bank przyja`l`  : ";
  const std::string out = b.kasa ? "Kasa wydal`a   : " : "Bank wydal`    : ";
  return {
      f.rlz + repeat(f.poz1, 70) + f.rpz1,
      text("P: " + b.nazwa_p),
      text("Z: " + b.nazwa_z),
      f.dz2 + repeat(f.poz1, left) + title + repeat(f.poz1, right) + f.dz1,
      text(b.skrot + b.nazwa),
      rule,
      text("Kontrahent: " + (b.kontr_skrot.empty() ? std::string("Wszyscy") : b.kontr_skrot) +
           "     Okres od: " + rt::DTOC(b.od) + "      do: " + rt::DTOC(b.do_)),
      rule,
      text("Otwarcie      : " + amount(b.otwarcie)),
      rule,
      text("Poprzedni stan: " + amount(b.kwota_pocz)),
      rule,
      text(rt::_P(in + amount(b.t.kasa_ma) + count_label + rt::STR(rt::Decimal(b.t.il_ma), 10))),
      rule,
      text(rt::_P(out + amount(b.t.kasa_wn) + count_label + rt::STR(rt::Decimal(b.t.il_wn), 10))),
      rule,
      text("Stan z dok.   : " + amount(b.t.kasa_ma - b.t.kasa_wn)),
      rule,
      text(std::string("Stan ") + (b.kasa ? "kasy     : " : "banku    : ") +
           amount(b.kwota_pocz + b.t.kasa_ma - b.t.kasa_wn)),
      f.rlz2 + repeat(f.poz1, 70) + f.rpz,
  };
}

// The job variables are set before the device is opened, so DEV_OPEN sees this job's title, footer
// and device 1.
void print_totals_box(const TotalsBox& b, const CashFrame& f) {
  print::PrintJobVars vars;
  vars.set("dac_stronke", rt::Value(true));
  vars.set("dev_tytul", rt::Value("Str. "));
  vars.set("dev_stopka", rt::Value(""));
  vars.set("urzadzenie", rt::Value(1));
  const std::vector<std::string> lines = totals_box_lines(b, f);
  // Closer is declared after vars, so it is destroyed first. DEV_CLOSE therefore runs while the
  // job variables still exist, whether the guarded block returns or leaves early.
  struct Closer {
    ~Closer() { print::DEV_CLOSE(); }
  };
  Closer closer;
  print::guarded([&lines] {
    print::DEV_OPEN();
    // Set after DEV_OPEN, so the footer of the opened job becomes TXT_REKLAMA's text in place of
    // the empty footer given to the job variables.
    rt::set_var("dev_stopka", rt::Value(print::TXT_REKLAMA()));
    for (const auto& l : lines) print::DEV_LINIA(l);
  });
}

}  // namespace reports
