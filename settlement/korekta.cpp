// settlement/korekta.cpp: which document a correction corrects (Jaka_korekta).
// Reads DELMOTA (order 1) and DOKUMENT; chooses through payment entry's document chooser
// (Dokum_kontr, by name); writes nothing.
#include "data/tables.h"
#include "platform/db/dblib.h"
#include "platform/db/keep_place.h"
#include "platform/rt/text.h"
#include "platform/rt/vars.h"
#include "platform/suite/registry/procedures.h"
#include "platform/term/keys.h"
#include "platform/term/terminal.h"
#include "platform/ui/colours.h"
#include "platform/ui/get.h"
#include "platform/ui/messages.h"
#include "platform/ui/statline.h"
#include "platform/ui/window.h"
#include "settlement/record.h"
#include "settlement/wpis.h"

namespace settlement {

namespace {

// The chooser's condition: an entry that is no correction, in the dialog's currency, and no
// interest document.
rt::Value warunek(const std::string& waluta) {
  return rt::Value::block([waluta](std::span<rt::Value>) {
    db::WorkArea* d = db::find_area("DELMOTA");
    db::WorkArea* dok = db::find_area("DOKUMENT");
    if (!d || d->eof() || !dok) return rt::Value(false);
    const std::string sym = d->get("dokument").text();
    if (dokument_odsetkowy(sym) || d->get("waluta").text() != waluta) return rt::Value(false);
    db::KeepPlace pk(*dok);
    return rt::Value(!(znajdz_typ(*dok, sym) && rodzaj_typu(*dok) == kRodzajKorekta));
  });
}

}  // namespace

int Jaka_korekta(Wpis& w) {
  db::WorkArea* d = db::find_area("DELMOTA");
  if (!d) return 0;
  db::SelectionGuard wybrany;
  db::KeepPlace pd(*d);
  ui::ColourGuard kolory(38);
  rt::PrivateFrame ramka;
  // The chooser reads these by name; the form's own values must stay out of its way.
  ramka.declare("_data_dok", rt::Date());
  ramka.declare("_wplata", rt::Value());
  ramka.declare("_wal_", std::string());
  std::string sym = w.nowy_lub_kopia() ? std::string("   ") : pad(w.d_r, kSymbolLen);
  std::string nr = w.nowy_lub_kopia() ? std::string(kNumerLen, ' ') : pad(w.nr_d_r, kNumerLen);
  const std::string kontr = w.nr_kont;
  // The currency of the corrected documents: the form's own for a new entry or a copy, the
  // stored one for an edit.
  const std::string waluta = w.tryb == Wpis::Tryb::Edycja ? w.stary.waluta : w.waluta;
  ui::Window okno(ui::kStyleTitled, 14, 3, 17, 72, "Symbol i nr dok., kto`rego dotyczy korekta",
                  38);
  ui::say(16, 5, "Dokument:");
  ui::say(16, 29, "Numer dokumentu:");
  auto wybierz = [&](bool sprawdz) {
    rt::Array kwoty, vat;
    return suite::proc::Dokum_kontr(sprawdz, kontr, sym, nr, true, 16, 0, 15, 46, warunek(waluta),
                                    rt::Value(sym), true, kwoty, false, false, false, false, vat);
  };
  for (;;) {
    ui::GetList l;
    // The chooser fills both fields.
    const auto pokaz = [&l] {
      for (size_t i = 0; i < l.size(); ++i) l[i].update_buffer();
    };
    const auto z_listy = [&] {
      wybierz(false);
      pokaz();
    };
    // The symbol leads to the number: the number typed is the one looked for, and a document
    // is taken from the list only when no document has that key.
    l.add(16, 15, ui::ref(sym), "NXX", "_DOK_R").hot_key(term::K_F2, z_listy);
    l.add(16, 46, ui::ref(nr), "@S25", "_NR_DOW_R")
        .valid([&](ui::Get&) {
          const bool jest = wybierz(true);
          pokaz();
          return jest;
        })
        .hot_key(term::K_F2, z_listy);
    {
      ui::StatLineGuard status("F2-Dokumenty,Enter/Ctrl_W-Potwierdzenie,Esc-Rezygnacja");
      ui::READMODAL(l);
    }
    if (term::LASTKEY() == term::K_ESC) {
      const int odp = ui::_ALERT("Czy zrezygnowac` z zapisu nr dok., kto`rego dotyczy korekta ?",
                                 {"Tak", "Nie", "Pomina`c` dokument podstawowy"});
      if (odp == 2) continue;
      if (odp == 3) {
        w.d_r = "   ";
        w.nr_d_r = std::string(kNumerLen, ' ');
        w.data_zewn = rt::Date();
        return 1;
      }
      return 0;
    }
    if (rt::ALLTRIM(sym).empty()) {
      ui::KOM3("Brak symbolu dok., kto`rego dotyczy korekta !");
      continue;
    }
    if (rt::ALLTRIM(nr).empty()) {
      ui::KOM3("Brak nr dok., kto`rego dotyczy korekta !");
      continue;
    }
    d->set_order(data::kDelmotaByDocument);
    if (!d->seek(rt::Value(klucz_delm1(w.oper_kier, sym, nr, kontr))) || d->eof()) {
      ui::KOM3("Brak dokumentu, kto`rego dotyczy korekta !");
      return 0;
    }
    const rt::Date data = d->get("data_dok").date();
    if (w.data_dok < data) {
      ui::KOM3("Data korekty nie mox`e byc` wczes`niejsza nix` data dokumentu !");
      return 0;
    }
    w.d_r = pad(sym, kSymbolLen);
    w.nr_d_r = pad(nr, kNumerLen);
    w.data_zewn = data;
    return 1;
  }
}

}  // namespace settlement
