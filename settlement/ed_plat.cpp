// settlement/ed_plat.cpp: editing the form of payment and the remarks of one payment row.
// Writes PLATNOSC forma_zapl and uwagi of the current row under its record lock, in a unit;
// the caller holds the row's semaphore. Reads KASA and KASA_OBR: whether the row was made
// together with a cash or bank document, whose link its remark is.
#include "platform/db/dblib.h"
#include "platform/db/lockguard.h"
#include "platform/db/unit.h"
#include "platform/rt/text.h"
#include "platform/rt/vars.h"
#include "platform/suite/dictionaries/slowniki.h"
#include "platform/suite/entries/delmota.h"
#include "platform/suite/entries/powiazanie.h"
#include "platform/suite/start/failures.h"
#include "platform/term/keys.h"
#include "platform/term/terminal.h"
#include "platform/ui/colours.h"
#include "platform/ui/get.h"
#include "platform/ui/messages.h"
#include "platform/ui/statline.h"
#include "platform/ui/window.h"
#include "settlement/platnosci.h"

namespace settlement {

namespace {

// The refusal of a split payment row's form that names cash, told; none for another form.
std::vector<std::string> odmowa_formy(db::WorkArea& p, const std::string& forma) {
  const rt::Value sp = p.get("split_pay");
  std::vector<std::string> odmowa =
      suite::split_form_refusal(sp.is_logical() && sp.logical(), forma);
  if (!odmowa.empty()) ui::KOM3(ui::Lines(odmowa));
  return odmowa;
}

}  // namespace

bool Ed_plat_u() {
  db::WorkArea* p = db::find_area("PLATNOSC");
  if (!p || p->eof()) return false;
  const uint32_t rec = p->recno();
  std::string forma = p->get("forma_zapl").text(), uwagi = p->get("uwagi").text();
  ui::ColourGuard kolory(38);
  ui::Window okno(ui::kStyleTitled, 10, 10, 14, 70, "Edycja", 38);
  // Each input stands one column after its label as shown, where a letter written with its
  // backtick takes one column.
  const char* const kForma = "Forma pl`atnos`ci:";
  const char* const kUwagi = "Uwagi:";
  ui::say(12, 12, kForma);
  ui::say(13, 12, kUwagi);
  rt::PrivateFrame ramka;
  ramka.declare("_forma_plat", forma);
  // A row a cash or bank document wrote, or one made together with such a document, names
  // that document in its remark, by which a later sending of the document finds what it has
  // paid: the remark stays as it is.
  const std::string z = rt::ALLTRIM(forma);
  const bool z_dokumentu = z == "z kasy" || z == "z banku";
  const bool powiazana = z_dokumentu || suite::zaplata_z_dokumentem(*p);
  // Such a row shows what was typed for the payment, which went on the document; the link
  // itself is written back as it stands.
  const std::string pokazane = suite::uwagi_zaplaty(*p);
  for (;;) {
    ui::GetList l;
    // Its form of payment is what marks it so: it stays too.
    l.add(12, 12 + rt::display_len(kForma) + 1, ui::ref(forma), "@S30", "_FORMA_PLAT")
        .valid([&](ui::Get& g) {
          if (!z_dokumentu || rt::ALLTRIM(forma) == z) return odmowa_formy(*p, forma).empty();
          ui::KOM3({"Zapl`ata z dokumentu kasowego lub bankowego:",
                    "jej formy pl`atnos`ci nie mox`na zmienic`."});
          forma = rt::PADR(z, 30);
          g.update_buffer();
          return false;
        });
    if (powiazana)
      ui::put_text(13, 12 + rt::display_len(kUwagi) + 1, pokazane, ui::set_attr(38, 6));
    else
      l.add(13, 12 + rt::display_len(kUwagi) + 1, ui::ref(uwagi), "@S40", "_UWAGI");
    term::KeyAction f8 = term::SETKEY(term::K_F8, [&] {
      rt::set_var("_forma_plat", forma);
      if (suite::_FORMA_PL()) {
        const rt::Value* v = rt::find_var("_forma_plat");
        if (v && v->is_text()) forma = rt::PADR(rt::LEFT(v->text(), 30), 30);
        if (ui::Get* g = ui::GETACTIVE()) g->update_buffer();
      }
    });
    {
      ui::StatLineGuard status("F8-Formy pl`atnos`ci,Enter/Ctrl_W-Potwierdzenie,Esc-Rezygnacja");
      ui::MYREAD(l, {term::K_F8});
    }
    term::SETKEY(term::K_F8, f8);
    if (term::LASTKEY() == term::K_ESC) {
      const rt::Value* q = rt::find_var("p_query");
      if (q && q->is_number() && q->num() > rt::Decimal(1) &&
          ui::DECYZJA(false, "Czy kontynuowac` ?"))
        continue;
      return false;
    }
    p->go_to(rec);
    db::RecordLock lock(*p, rec);
    if (!lock) {
      ui::KOM3("Aktualna pozycja jest zablokowana przez innego ux`ytkownika w sieci !");
      continue;
    }
    if (p->deleted()) {
      ui::KOM3("Pl`atnos`c` zostal`a jux` usunie`ta na innym stanowisku.");
      return false;
    }
    // The split mark read again under the lock decides, as the recording of a payment does.
    if (!odmowa_formy(*p, forma).empty()) continue;
    // The row and its keys as one unit: a write the system refuses (a full disk) takes it back,
    // is told, and the form stands again with what was typed.
    if (!suite::written_or_told("Pl`atnos`c` nie zostal`a zapisana.", [&] {
          db::Unit unit(db::PRZEDS_PATH());
          unit.cover(*p, rec);
          p->go_to(rec);
          p->put("forma_zapl", rt::Value(rt::PADR(rt::LEFT(forma, 30), 30)));
          p->put("uwagi", rt::Value(rt::PADR(rt::LEFT(uwagi, 40), 40)));
          p->commit();
          unit.complete();
        }))
      continue;
    lock.release();
    return true;
  }
}

}  // namespace settlement
