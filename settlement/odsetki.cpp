// settlement/odsetki.cpp: the interest of one document: the dialog that sets the amount and
// the date (tworz_odsetki), the interest-date check (czy_nal) and the days of an interest
// document read from its remark (ustaldni).
// Reads the current DELMOTA entry (and, through Daj_stan, its payments and corrections);
// writes nothing itself: the interest document is the suite's ODSETKI.
#include "settlement/odsetki.h"

#include <optional>

#include "platform/rt/numfmt.h"
#include "platform/rt/text.h"
#include "platform/rt/vars.h"
#include "platform/suite/interest/odsetki_dok.h"
#include "platform/term/keys.h"
#include "platform/term/terminal.h"
#include "platform/ui/colours.h"
#include "platform/ui/get.h"
#include "platform/ui/guards.h"
#include "platform/ui/messages.h"
#include "platform/ui/statline.h"
#include "platform/ui/window.h"
#include "settlement/settlement.h"

namespace settlement {

// The limit itself is refused as well: with a limit of the 10th, only the 11th or a later date
// gives true. The dialog below calls this both as the date field's check and once more after the
// read.
bool czy_nal(rt::Date d_zapl, rt::Date granica) {
  if (d_zapl > granica) return true;
  ui::KOM3("Data naliczania odsetek powina byc` po`z`niejsza nix` data " + rt::DTOC(granica) +
           " !");
  return false;
}

// Worked example: in "Dok. odsetek dla 30 dni" the marker starts at 0, so the number starts at 17
// and " dni" is found at 19, which leaves "30". Text without the marker, or without " dni" after
// the number, gives 0.
int ustaldni(std::string_view tresc) {
  static constexpr std::string_view kZnacznik = "Dok. odsetek dla ";
  const size_t od = tresc.find(kZnacznik);
  if (od == std::string_view::npos) return 0;
  const size_t dni = tresc.find(" dni");
  if (dni == std::string_view::npos) return 0;
  const size_t start = od + kZnacznik.size();
  if (dni <= start) return 0;
  return static_cast<int>(rt::VAL(rt::ALLTRIM(tresc.substr(start, dni - start))).to_int64());
}

// The lowered-amount check comes first, so its message is shown whatever dm_ods_dat says. Any
// setting other than 2 or 3 keeps the list, and so does 3 when `pytaj` is false.
std::vector<suite::ZdarzenieZapl> lista_do_odsetek(const rt::Decimal& kwota,
                                                   const rt::Decimal& odniesienie,
                                                   std::vector<suite::ZdarzenieZapl> lista,
                                                   int dm_ods_dat, bool pytaj) {
  if (kwota < odniesienie) {
    ui::KOM3({"Ze wzgledu na zmniejszenie kwoty, od kto`rej naliczane be`da` odsetki,",
              "podczas naliczania nie be`da` uwzgle`dniane zapl`aty za dokument."});
    return {};
  }
  if (dm_ods_dat == 2) return {};
  if (dm_ods_dat == 3 && pytaj &&
      !ui::DECYZJA(true, "Podczas naliczania odsetek uwzgle`dniac` zapl`aty ?"))
    return {};
  return lista;
}

namespace {

// Reads a numeric program variable, falling back to `def` when it is absent or holds no number.
int liczba(std::string_view name, int def) {
  const rt::Value* v = rt::find_var(name);
  return v && v->is_number() ? static_cast<int>(v->num().to_int64()) : def;
}

}  // namespace

bool tworz_odsetki() {
  db::WorkArea* delm = db::find_area("DELMOTA");
  if (!delm || delm->eof()) return false;
  // The due date and the outstanding amount are read once, from the entry current at the call,
  // before anything else moves.
  const rt::Date termin = delm->get("data_plat").date();
  const rt::Decimal do_zaplaty = delm->get("do_zaplaty").num();
  ui::ColourGuard kolory(38);
  rt::PrivateFrame ramka;
  const rt::Value* ok = rt::find_var("_oper_kier");
  // A text-valued _oper_kier variable sets the direction; otherwise the entry's own direction is
  // used.
  const std::string kier = ok && ok->is_text() ? ok->text() : delm->get("oper_kier").text();
  ramka.declare("_kwota", rt::Decimal(0));
  ramka.declare("_d_zapl", rt::BIEZ_DATE());
  ramka.declare("_kier_", kierunek_slowem(kier));
  ramka.declare("_nr_kont", delm->get("kontrahent"));
  ramka.declare("_nr_dowodu", delm->get("nr_dowodu"));
  ramka.declare("_dokument", delm->get("dokument"));

  std::vector<suite::ZdarzenieZapl> lista;
  rt::Decimal odniesienie;
  {
    ui::WaitBox czekaj("przygotowanie danych ...");
    // Daj_stan fills `lista` with the payment events and returns the amount owed at the due date,
    // which becomes the proposed base amount. The wait box closes when this block ends.
    odniesienie = Daj_stan(termin, &lista, true);
  }
  rt::Decimal kwota = odniesienie;
  rt::Date d_zapl = rt::BIEZ_DATE();
  // The proposed date is today, moved to the day after the due date when needed so that czy_nal
  // accepts it: due on the 10th and today the 5th gives the 11th.
  if (d_zapl <= termin) d_zapl = termin + 1;

  // Read once per dialog: a value above 1 makes Esc ask before leaving.
  const int p_query = liczba("p_query", 1);
  {
    ui::StatLineGuard status("F2-Kwota do zapl`aty,Enter/Ctrl_W-Potwierdzenie,Esc-Rezygnacja");
    ui::Window okno(ui::kStyleTitled, 6, 10, 13, 70, "Naliczanie odsetek", 38);
    ui::say(8, 12, "                       Do zapl`aty:");
    ui::put_text(8, 47, rt::TRANSFORM(rt::Value(do_zaplaty), "999 999 999 999.99"),
                 ui::parse_colour(ui::K_BOLD()));
    ui::say(9, 12, "Data pl`atnos`ci dokumentu podst.  :");
    ui::put_text(9, 47, rt::DTOC(termin), ui::parse_colour(ui::K_BOLD()));
    ui::say(10, 12, "Kwota, od kto`rej naliczac` odsetki:");
    ui::say(11, 12, "          Data naliczania odsetek:");
    // The field list is built anew on each pass, but `kwota` and `d_zapl` are bound by reference,
    // so after "continue" the fields show what was typed.
    for (;;) {
      ui::GetList lista_pol;
      lista_pol.add(10, 47, ui::ref(kwota), "999 999 999 999.99", "_KWOTA")
          .valid([](ui::Get& g) {
            if (!g.var_get().num().is_zero()) return true;
            ui::KOM3("Kwota, od kto`rej naliczac` odsetki, nie mox`e byc` ro`wna zero !", 0, 0, 3);
            return false;
          })
          .hot_key(term::K_F2, [&] {
            if (ui::Get* g = ui::GETACTIVE(); g && g->name() == "_KWOTA") {
              kwota = do_zaplaty;
              g->update_buffer();
            }
          });
      lista_pol.add(11, 47, ui::ref(d_zapl), "", "_D_ZAPL").valid([&](ui::Get& g) {
        return czy_nal(g.var_get().date(), termin);
      });
      ui::READMODAL(lista_pol);
      if (term::LASTKEY() == term::K_ESC) {
        if (p_query > 1 && ui::DECYZJA(false, "Czy kontynuowac` ?")) continue;
        return false;
      }
      // The date is checked again after the read, so the dialog can only be left with a date after
      // the due date, or by Esc.
      if (czy_nal(d_zapl, termin)) break;
    }
  }
  rt::set_var("_kwota", kwota);
  rt::set_var("_d_zapl", d_zapl);
  // dm_ods_dat defaults to 1, which passes the payment list on. Example: an amount of 800 against
  // a state of 1000 gives a message and an empty list.
  lista = lista_do_odsetek(kwota, odniesienie, std::move(lista), liczba("dm_ods_dat", 1), true);
  return suite::ODSETKI(termin, lista);
}

}  // namespace settlement
