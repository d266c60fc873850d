// settlement/raty.cpp: instalment counts, due dates and amounts (exact decimal arithmetic).
#include "settlement/raty.h"

#include <algorithm>

#include "platform/rt/numfmt.h"
#include "platform/rt/text.h"
#include "platform/rt/vars.h"
#include "platform/ui/messages.h"
#include "settlement/record.h"

namespace settlement {

int jednostka_rat(int dm_rzaok) {
  return dm_rzaok == 1 ? 1 : 100;
}

int max_rat(const rt::Decimal& wartosc, int dm_rzaok) {
  const int64_t m = rt::E_INT(wartosc * rt::Decimal(jednostka_rat(dm_rzaok))).to_int64();
  return m <= 0 ? 1 : static_cast<int>(std::min<int64_t>(m, 1000));
}

std::vector<std::string> tekst_r_dozw(int min_rat, int max_rat) {
  return {"Dopuszczalna ilos`c` rat powinna zawierac` sie` w przedziale",
          "od " + rt::STR(rt::Decimal(min_rat), 2) + " do " +
              rt::STR(rt::Decimal(std::min(max_rat, 99)), 2) + " !"};
}

bool r_dozw(int min_rat, int max_rat, int ile_rat) {
  max_rat = std::min(max_rat, 99);
  if (ile_rat >= min_rat && ile_rat <= max_rat) return true;
  ui::KOM3(tekst_r_dozw(min_rat, max_rat));
  return false;
}

rt::Date rata_mc(rt::Date data_plat, int ktora) {
  if (data_plat.empty() || ktora < 2) return data_plat;
  int y = data_plat.year(), m = data_plat.month();
  for (int i = 1; i < ktora; ++i) {
    if (++m > 12) {
      m = 1;
      ++y;
    }
  }
  return rt::Date::from_ymd(y, m, std::min(data_plat.day(), rt::days_in_month(y, m)));
}

std::vector<rt::Decimal> podziel_na_raty(const rt::Decimal& kwota, int n, int dm_rzaok) {
  if (n < 1) n = 1;
  const rt::Decimal k(jednostka_rat(dm_rzaok));
  const rt::Decimal rata = (rt::E_INT(kwota / rt::Decimal(n) * k) / k).round(2);
  std::vector<rt::Decimal> out(static_cast<size_t>(n), rata);
  out[0] = (kwota - rata * rt::Decimal(n - 1)).round(2);
  return out;
}

std::string numer_raty(std::string_view nr_dowodu, int i) {
  // The number may have been typed after the symbol check cut it, so it is cut here too:
  // the ordinal must survive in the stored number, or the instalments would share one.
  return pad(rt::LEFT(rt::ALLTRIM(nr_dowodu), kNumerRatyLen) + ":" + rt::STRZERO(rt::Decimal(i), 2),
             kNumerLen);
}

}  // namespace settlement

#include "platform/term/keys.h"
#include "platform/term/terminal.h"
#include "platform/ui/colours.h"
#include "platform/ui/get.h"
#include "platform/ui/statline.h"
#include "platform/ui/window.h"

namespace settlement {

namespace {
int dm_rzaok() {
  const rt::Value* v = rt::find_var("dm_rzaok");
  return v && v->is_number() ? static_cast<int>(v->num().to_int64()) : 2;
}
}  // namespace

int pytaj_o_raty(const rt::Decimal& wartosc) {
  ui::ColourGuard kolory(38);
  ui::StatLineGuard status("Enter/Ctrl_W-Zatwierdzenie,Esc-Rezygnacja");
  ui::Window okno(ui::kStyleTitled, 10, 20, 13, 59, "Wprowadz`", 38);
  const int najwiecej = max_rat(wartosc, dm_rzaok());
  rt::Value ile(12);
  ui::say(12, 22, "Wprowadz` ilos`c` rat: ");
  bool ok = false;
  int klawisz = 0;
  // The one row is left only by confirming or by Esc; the arrows and pages stay on it.
  do {
    ok = ui::READ_PAR(
        12, 42, ui::ref(ile), "99",
        [&](const rt::Value& v) {
          return r_dozw(1, najwiecej, static_cast<int>(v.num().to_int64()));
        },
        true);
    klawisz = term::LASTKEY();
  } while (ok && (klawisz == term::K_UP || klawisz == term::K_DOWN || klawisz == term::K_PGUP ||
                  klawisz == term::K_PGDN));
  const int n = static_cast<int>(ile.num().to_int64());
  if (!ok || klawisz == term::K_ESC || n <= 1) return 0;
  return n;
}

}  // namespace settlement
