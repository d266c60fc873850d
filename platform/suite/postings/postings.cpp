// platform/suite/postings/postings.cpp: the ledger journal (DO_EFKI) and the book (KSIEGUJ).
// Writes FK_DZIEN (appended rows only) and KSIEGA (appended under its key lock).
// Rule: a posting is one row written whole, or nothing.
#include "platform/suite/postings/postings.h"

#include <algorithm>
#include <cctype>
#include <ctime>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <vector>

#include "data/tables.h"
#include "platform/db/dbf.h"
#include "platform/rt/numfmt.h"
#include "platform/rt/text.h"
#include "platform/rt/vars.h"
#include "platform/suite/dictionaries/waluty.h"
#include "platform/suite/postings/roznice_ksiegi.h"
#include "platform/suite/tables/area_use.h"
#include "platform/ui/messages.h"

namespace suite {

namespace {

const rt::Value& arg(std::span<const rt::Value> a, size_t pos) {
  static const rt::Value nil;
  return pos >= 1 && pos <= a.size() ? a[pos - 1] : nil;
}

std::string as_text(const rt::Value& v) {
  if (v.is_text()) return v.text();
  if (v.is_number()) return v.num().to_string();
  if (v.is_date()) return rt::DTOC(v.date());
  if (v.is_logical()) return v.logical() ? "T" : "F";
  return std::string();
}
rt::Value as_date(const rt::Value& v) {
  return v.is_date() ? v : rt::Value(rt::Date());
}
rt::Value as_number(const rt::Value& v) {
  if (v.is_number()) return v;
  if (v.is_logical()) return rt::Value(v.logical() ? 1 : 0);
  return rt::Value(0);
}
rt::Value private_amount(std::string_view name) {
  const rt::Value* v = rt::find_var(name);
  return v && v->is_number() ? rt::Value(v->num().round(2)) : rt::Value(rt::Decimal(0).round(2));
}

// A new row of a table, filled by field name: a text is fitted to its field's width, and a
// field that this table's layout lacks is passed over.
class NewRow {
 public:
  explicit NewRow(const db::WorkArea& a) : area_(a), values_(a.fields().size()) {}
  void set(const char* field, rt::Value v) {
    const int i = area_.field_index(field);
    if (i < 0) return;
    if (v.is_char()) v = rt::Value(fit(v.text(), area_.fields()[static_cast<size_t>(i)].width));
    values_[static_cast<size_t>(i)] = std::move(v);
  }
  const rt::Array& values() const { return values_; }

 private:
  const db::WorkArea& area_;
  rt::Array values_;
};

std::string now_text() {
  std::time_t t = std::time(nullptr);
  std::tm tm{};
  localtime_r(&t, &tm);
  char buf[9];
  std::strftime(buf, sizeof buf, "%H:%M:%S", &tm);
  return buf;
}

}  // namespace

bool DO_EFKI(std::span<const rt::Value> args) {
  AreaUse fk("FK_DZIEN");
  if (!fk.ok()) {
    // Posted inside its change: told once the change has given back what it holds.
    ui::KOM3_after_unit("Nie mox`na otworzyc` dziennika ksie`gowan` FK !");
    return false;
  }
  db::WorkArea& a = fk.area();
  NewRow row(a);
  row.set("przeds", cur_przeds());
  row.set("zaklad", cur_zaklad());
  row.set("data", rt::DATE());
  row.set("czas", now_text());
  row.set("operator", cur_operator());
  row.set("ile_arg", static_cast<int>(args.size()));
  row.set("typ", as_text(arg(args, 1)));
  row.set("rodzaj", as_text(arg(args, 2)));
  row.set("kontrahent", as_text(arg(args, 3)));
  row.set("nr_dowodu", as_text(arg(args, 4)));
  row.set("dokument", as_text(arg(args, 5)));
  row.set("data_dok", as_date(arg(args, 6)));
  row.set("dok_r", as_text(arg(args, 7)));
  row.set("nr_dow_r", as_text(arg(args, 8)));
  row.set("data_r", as_date(arg(args, 9)));
  row.set("na_delm", as_number(arg(args, 10)));
  row.set("fk", as_number(arg(args, 11)));
  row.set("dodfk", arg(args, 12).is_logical() ? arg(args, 12) : rt::Value(false));
  row.set("zaklad_a", as_text(arg(args, 13)));
  row.set("arg14", as_text(arg(args, 14)));
  row.set("kier", as_text(arg(args, 15)));
  row.set("dok_old", as_text(arg(args, 16)));
  row.set("nr_old", as_text(arg(args, 17)));
  row.set("data_old", as_date(arg(args, 18)));
  row.set("waluta", as_text(arg(args, 19)));
  row.set("wartosc", rt::Value(as_number(arg(args, 20)).num().round(2)));
  row.set("wart_pln", private_amount("_wartosc"));
  row.set("wart_wpl", private_amount("_wart_wpl"));
  row.set("wart_wyp", private_amount("_wart_wyp"));
  row.set("vat_wart", private_amount("_vat_wart"));
  row.set("vat_wyp", private_amount("_vat_wyp"));
  row.set("vat_wpl", private_amount("_vat_wpl"));
  if (const rt::Value* w = rt::find_var("_platnosc"); w && w->is_number())
    row.set("platnosc", rt::Value(w->num()));
  // Its refusals, met inside the change it posts, are told once that change has ended.
  try {
    if (!a.append_record(row.values())) {
      ui::KOM3_after_unit("Zapis do dziennika ksie`gowan` FK jest chwilowo niemox`liwy !");
      return false;
    }
  } catch (const db::DbfError& e) {
    // A value too wide for its field; a write the system refused (a full disk) is told as
    // such by the caller.
    if (e.kind() != rt::Fault::Damaged) throw;
    ui::KOM3_after_unit("Wartos`c` nie mies`ci sie` w dzienniku ksie`gowan` FK !");
    return false;
  }
  a.unlock_record(a.recno());
  return true;
}

namespace {

// A text field of the journal read in place, and texts fitted to its width once, so that a
// pass over the whole journal compares bytes and allocates nothing per row.
class PoleFk {
 public:
  PoleFk(db::WorkArea& a, const char* name)
      : area_(a), slot_(a.field_index(name) < 0 ? -1 : a.find_field("", name)) {
    if (slot_ >= 0) width_ = a.fields()[static_cast<size_t>(a.field_index(name))].width;
  }
  std::string fitted(std::string_view v) const {
    return slot_ < 0 ? std::string() : rt::PADR(rt::TRIM(fit(v, width_)), width_);
  }
  std::string_view value() const {
    std::string_view v;
    return slot_ >= 0 && area_.text_view(slot_, &v) ? v : std::string_view();
  }
  bool is(const std::string& fitted_text) const { return slot_ >= 0 && value() == fitted_text; }
  bool blank() const { return value().find_first_not_of(' ') == std::string_view::npos; }

 private:
  db::WorkArea& area_;
  int slot_ = -1;
  int width_ = 0;
};

int setting(std::string_view name, int def) {
  const rt::Value* v = rt::find_var(name);
  if (v && v->is_number()) return static_cast<int>(v->num().to_int64());
  if (v && v->is_logical()) return v->logical() ? 1 : 0;
  return def;
}

// The answers of a deletion's ledger questions while a PytaniaWycofania lives: gathered by its
// rehearsal, taken by the reversals of its change. Questions of the same lines (two payments of
// one day) are answered each in its turn, so that neither takes the other's answer.
struct OdpowiedziWycofania {
  bool proba = false;
  std::map<std::vector<std::string>, std::deque<bool>> dane;
};
OdpowiedziWycofania* g_odpowiedzi = nullptr;

// Whether a reversal posts, its question (with dm_fk 2) named by `linie`.
enum class Zgoda { Tak, Nie, Proba, Brak };
Zgoda zgoda_wycofania(const ui::Lines& linie) {
  const bool pytac = setting("dm_fk", 3) == 2;
  if (g_odpowiedzi != nullptr && g_odpowiedzi->proba) {
    // The rehearsal asks, and writes nothing either way.
    if (pytac)
      g_odpowiedzi->dane[linie.lines()].push_back(
          ui::DECYZJA(true, "Czy przesl`ac` dane do FK ?", 0, 0, linie));
    return Zgoda::Proba;
  }
  if (!pytac) return Zgoda::Tak;
  if (g_odpowiedzi == nullptr)
    return ui::DECYZJA(true, "Czy przesl`ac` dane do FK ?", 0, 0, linie) ? Zgoda::Tak : Zgoda::Nie;
  const auto it = g_odpowiedzi->dane.find(linie.lines());
  if (it == g_odpowiedzi->dane.end() || it->second.empty()) return Zgoda::Brak;
  const bool tak = it->second.front();
  it->second.pop_front();
  return tak ? Zgoda::Tak : Zgoda::Nie;
}
// Whether a deletion's reversals wait for the ledger's question: what its own question says
// of them is then not yet decided.
bool wycofanie_po_zapytaniu() {
  return FK_WYCOFUJE() && setting("dm_fk", 3) == 2;
}
std::string kwota_fk(const rt::Decimal& kwota) {
  return rt::ALLTRIM(rt::TRANSFORM(rt::Value(kwota), "999 999 999 999.99"));
}
// The differences named in a question's line: each with its date, or, when more would not fit,
// counted and summed.
std::string lista_roznic(const std::vector<RoznicaFk>& roznice) {
  constexpr size_t kNazwanych = 3;
  std::string lista;
  rt::Decimal suma;
  for (const RoznicaFk& r : roznice) {
    lista += (lista.empty() ? "" : ", ") + kwota_fk(r.kwoty.pln) + " z " + rt::DTOC(r.data);
    suma += r.kwoty.pln;
  }
  if (roznice.size() > kNazwanych)
    lista = std::to_string(roznice.size()) + " na l`a`czna` kwote` " + kwota_fk(suma);
  return lista;
}
bool ta_sama_roznica(const RoznicaFk& a, const RoznicaFk& b) {
  return a.platnosc == b.platnosc && a.data == b.data && a.data_r == b.data_r &&
         rt::TRIM(a.waluta) == rt::TRIM(b.waluta) && a.kwoty.pln == b.kwoty.pln &&
         a.kwoty.wal == b.kwoty.wal;
}
// A payment's posting and exchange difference as the questions of its deletion name them, with
// the verbs that agree: "ksie`gowanie", "ro`x`nica kursowa -22.20", or both.
struct NazwaWycofania {
  std::string co, zostanie_wycofane, pozostanie;
};
NazwaWycofania nazwa_wycofania(bool ksiegowanie, const std::optional<RoznicaFk>& r) {
  if (!r) return {"ksie`gowanie", "zostanie wycofane", "pozostanie"};
  const std::string roznica = "ro`x`nica kursowa " + kwota_fk(r->kwoty.pln);
  if (!ksiegowanie) return {roznica, "zostanie wycofana", "pozostanie"};
  return {"ksie`gowanie i " + roznica, "zostana` wycofane", "pozostana`"};
}
bool setting_on(std::string_view name) {
  const rt::Value* v = rt::find_var(name);
  if (v && v->is_logical()) return v->logical();
  return v && v->is_number() && !v->num().is_zero();
}

}  // namespace

ZaksiegowaneFk operator+(const ZaksiegowaneFk& a, const ZaksiegowaneFk& b) {
  return {a.pln + b.pln,           a.wal + b.wal,         a.wpl + b.wpl,        a.wyp + b.wyp,
          a.vat_wart + b.vat_wart, a.vat_wyp + b.vat_wyp, a.vat_wpl + b.vat_wpl};
}
ZaksiegowaneFk operator-(const ZaksiegowaneFk& a, const ZaksiegowaneFk& b) {
  return {a.pln - b.pln,           a.wal - b.wal,         a.wpl - b.wpl,        a.wyp - b.wyp,
          a.vat_wart - b.vat_wart, a.vat_wyp - b.vat_wyp, a.vat_wpl - b.vat_wpl};
}
bool zerowe(const ZaksiegowaneFk& z) {
  return z.pln.is_zero() && z.wal.is_zero() && z.wpl.is_zero() && z.wyp.is_zero() &&
         z.vat_wart.is_zero() && z.vat_wyp.is_zero() && z.vat_wpl.is_zero();
}

std::vector<ZaksiegowaneFk> ZAKSIEGOWANE_FK(const std::vector<DokumentFk>& dokumenty) {
  std::vector<ZaksiegowaneFk> out(dokumenty.size());
  if (dokumenty.empty()) return out;
  AreaUse fk("FK_DZIEN");
  if (!fk.ok()) return out;
  fk.see_all();
  db::WorkArea& a = fk.area();
  const PoleFk przeds(a, "przeds"), zaklad(a, "zaklad"), kontrahent(a, "kontrahent"),
      dokument(a, "dokument"), nr_dowodu(a, "nr_dowodu"), dok_old(a, "dok_old"),
      nr_old(a, "nr_old");
  const int wart_pln = a.field_index("wart_pln"), wartosc = a.field_index("wartosc"),
            wart_wpl = a.field_index("wart_wpl"), wart_wyp = a.field_index("wart_wyp"),
            vat_wart = a.field_index("vat_wart"), vat_wyp = a.field_index("vat_wyp"),
            vat_wpl = a.field_index("vat_wpl");
  const std::string firma_p = przeds.fitted(cur_przeds()), firma_z = zaklad.fitted(cur_zaklad());
  struct Klucz {
    std::string kontr, dok, nr, dok_jako_old, nr_jako_old;
  };
  std::vector<Klucz> klucze;
  for (const DokumentFk& d : dokumenty)
    klucze.push_back({kontrahent.fitted(d.kontrahent), dokument.fitted(d.dokument),
                      nr_dowodu.fitted(d.nr_dowodu), dok_old.fitted(d.dokument),
                      nr_old.fitted(d.nr_dowodu)});
  const auto kwota = [&](int pole) {
    if (pole < 0) return rt::Decimal();
    const rt::Value v = a.get(pole);
    return v.is_number() ? v.num() : rt::Decimal();
  };
  // Each document's rows under its own key and under the key a move took it from.
  std::vector<KluczIndeksu> szukane;
  for (const Klucz& k : klucze) {
    szukane.push_back({data::kFkDzienByDocument, firma_p + firma_z + k.dok + k.nr + k.kontr});
    szukane.push_back({data::kFkDzienByFormerDocument,
                       firma_p + firma_z + k.dok_jako_old + k.nr_jako_old + k.kontr});
  }
  for (const uint32_t rec : wiersze_kluczy(a, szukane)) {
    a.go_to(rec);
    if (!przeds.is(firma_p) || !zaklad.is(firma_z)) continue;
    const std::string_view kontr = kontrahent.value();
    for (size_t i = 0; i < klucze.size(); ++i) {
      const Klucz& k = klucze[i];
      if (kontr != k.kontr) continue;
      const bool przeniesienie = !dok_old.blank();
      if (dokument.is(k.dok) && nr_dowodu.is(k.nr)) {
        out[i].pln += kwota(wart_pln);
        if (!przeniesienie) out[i].wal += kwota(wartosc);
        out[i].wpl += kwota(wart_wpl);
        out[i].wyp += kwota(wart_wyp);
        out[i].vat_wart += kwota(vat_wart);
        out[i].vat_wyp += kwota(vat_wyp);
        out[i].vat_wpl += kwota(vat_wpl);
      }
      if (przeniesienie && dok_old.is(k.dok_jako_old) && nr_old.is(k.nr_jako_old))
        out[i].pln += kwota(wartosc);
    }
  }
  return out;
}

ZaksiegowaneFk ZAKSIEGOWANE_FK(std::string_view kontrahent, std::string_view dokument,
                               std::string_view nr_dowodu) {
  return ZAKSIEGOWANE_FK(
             {DokumentFk{std::string(kontrahent), std::string(dokument), std::string(nr_dowodu)}})
      .front();
}

std::optional<NazwaFk> NAZWA_W_FK(std::string_view kontrahent_, std::string_view dokument_,
                                  std::string_view nr_dowodu_) {
  AreaUse fk("FK_DZIEN");
  if (!fk.ok()) return std::nullopt;
  fk.see_all();
  db::WorkArea& a = fk.area();
  const PoleFk przeds(a, "przeds"), zaklad(a, "zaklad"), kontrahent(a, "kontrahent"),
      dokument(a, "dokument"), nr_dowodu(a, "nr_dowodu"), dok_old(a, "dok_old");
  const std::string firma_p = przeds.fitted(cur_przeds()), firma_z = zaklad.fitted(cur_zaklad()),
                    kontr = kontrahent.fitted(kontrahent_), dok = dokument.fitted(dokument_),
                    nr = nr_dowodu.fitted(nr_dowodu_);
  const auto kwota = [&](const char* pole) {
    const rt::Value v = a.get(pole);
    return v.is_number() ? v.num() : rt::Decimal();
  };
  struct Nazwanie {
    NazwaFk nazwa;
    ZaksiegowaneFk kwoty;
    uint32_t ostatni = 0;
  };
  std::vector<Nazwanie> nazwania;
  for (const uint32_t rec :
       wiersze_kluczy(a, {{data::kFkDzienByDocument, firma_p + firma_z + dok + nr + kontr}})) {
    a.go_to(rec);
    if (!przeds.is(firma_p) || !zaklad.is(firma_z) || !kontrahent.is(kontr) || !dokument.is(dok) ||
        !nr_dowodu.is(nr))
      continue;
    const rt::Value data_r = a.get("data_r");
    NazwaFk n{rt::TRIM(a.get("dok_r").text()), rt::TRIM(a.get("nr_dow_r").text()),
              data_r.is_date() ? data_r.date() : rt::Date()};
    auto it = std::find_if(nazwania.begin(), nazwania.end(), [&](const Nazwanie& x) {
      return x.nazwa.dok_r == n.dok_r && x.nazwa.nr_dow_r == n.nr_dow_r &&
             x.nazwa.data_r == n.data_r;
    });
    if (it == nazwania.end()) it = nazwania.insert(nazwania.end(), Nazwanie{std::move(n), {}, 0});
    it->kwoty.pln += kwota("wart_pln");
    if (dok_old.blank()) it->kwoty.wal += kwota("wartosc");
    it->kwoty.wpl += kwota("wart_wpl");
    it->kwoty.wyp += kwota("wart_wyp");
    it->kwoty.vat_wart += kwota("vat_wart");
    it->kwoty.vat_wyp += kwota("vat_wyp");
    it->kwoty.vat_wpl += kwota("vat_wpl");
    it->ostatni = a.recno();
  }
  const Nazwanie* stoi = nullptr;
  for (const Nazwanie& x : nazwania)
    if (!zerowe(x.kwoty) && (stoi == nullptr || x.ostatni > stoi->ostatni)) stoi = &x;
  if (stoi == nullptr) return std::nullopt;
  return stoi->nazwa;
}

namespace {
bool wycofaj(const ZaksiegowaneFk& z, std::string_view kontrahent, std::string_view dokument,
             std::string_view nr_dowodu, rt::Date data_dok, std::string_view dok_r,
             std::string_view nr_dow_r, rt::Date data_r, std::string_view waluta,
             std::string_view kier = {}, uint32_t platnosc = 0);
}  // namespace

bool WYCOFAJ_FK(std::string_view kontrahent, std::string_view dokument, std::string_view nr_dowodu,
                rt::Date data_dok, std::string_view waluta) {
  if (!FK_WYCOFUJE()) return true;
  const ZaksiegowaneFk z = ZAKSIEGOWANE_FK(kontrahent, dokument, nr_dowodu);
  if (z.pln.is_zero() && z.wal.is_zero() && z.wpl.is_zero() && z.wyp.is_zero() &&
      z.vat_wart.is_zero() && z.vat_wyp.is_zero() && z.vat_wpl.is_zero())
    return true;
  if (const Zgoda z = zgoda_wycofania(ui::Lines{"Dokument " + rt::ALLTRIM(dokument) + " " +
                                                    rt::ALLTRIM(nr_dowodu) + " zostanie usunie`ty:",
                                                "jego ksie`gowanie zostanie wycofane."});
      z != Zgoda::Tak)
    return z != Zgoda::Brak;
  // The reversal names what the posting named: a correction the document it corrects.
  const NazwaFk n = NAZWA_W_FK(kontrahent, dokument, nr_dowodu)
                        .value_or(NazwaFk{std::string(dokument), std::string(nr_dowodu), data_dok});
  return wycofaj(z, kontrahent, dokument, nr_dowodu, data_dok, n.dok_r, n.nr_dow_r, n.data_r,
                 waluta);
}

namespace {

// The journal row that reverses `z`, every amount of it, under the given keys, answering for
// the payment row `platnosc` that the reversed posting answered for.
bool wycofaj(const ZaksiegowaneFk& z, std::string_view kontrahent, std::string_view dokument,
             std::string_view nr_dowodu, rt::Date data_dok, std::string_view dok_r,
             std::string_view nr_dow_r, rt::Date data_r, std::string_view waluta,
             std::string_view kier, uint32_t platnosc) {
  const int dm_fk = setting("dm_fk", 3);
  const bool dodfk = setting_on("dm_dodfk");
  rt::PrivateFrame ramka;
  ramka.declare("_wartosc", rt::Value(-z.pln));
  ramka.declare("_wart_wpl", rt::Value(-z.wpl));
  ramka.declare("_wart_wyp", rt::Value(-z.wyp));
  ramka.declare("_vat_wart", rt::Value(-z.vat_wart));
  ramka.declare("_vat_wyp", rt::Value(-z.vat_wyp));
  ramka.declare("_vat_wpl", rt::Value(-z.vat_wpl));
  ramka.declare("_platnosc", rt::Value(static_cast<int64_t>(platnosc)));
  const std::vector<rt::Value> a{"",
                                 "r",
                                 std::string(kontrahent),
                                 std::string(nr_dowodu),
                                 std::string(dokument),
                                 data_dok,
                                 std::string(dok_r),
                                 std::string(nr_dow_r),
                                 data_r,
                                 rt::Value(setting("dm_na_delm", 0)),
                                 rt::Value(dm_fk),
                                 rt::Value(dodfk),
                                 rt::Value(),
                                 rt::Value(),
                                 std::string(kier),
                                 rt::Value(),
                                 rt::Value(),
                                 rt::Value(),
                                 std::string(waluta),
                                 rt::Value(-z.wal)};
  return DO_EFKI(a);
}

// One posting of a payment as the journal holds it, and whether a reversal took it back.
struct WierszZaplaty {
  ZaksiegowaneFk kwoty;
  rt::Decimal kwota;  // what it is matched on: PLN, or the currency value
  std::string kier;
  rt::Date data_r;        // the paid document's date, as the posting named it
  uint32_t platnosc = 0;  // the payment row it answers for; 0: written before rows were named
  bool wycofany = false;
};

// The payment row a journal row answers for (0 for none, and in a journal of the former layout).
uint32_t platnosc_fk(db::WorkArea& a) {
  if (a.field_index("platnosc") < 0) return 0;
  const rt::Value v = a.get("platnosc");
  return v.is_number() && v.num().sign() > 0 ? static_cast<uint32_t>(v.num().to_int64()) : 0;
}

// Walks the journal rows an entry's payments and exchange differences posted: of the firm and
// the counterparty, with no document of their own and naming one of the entry's keys (the
// postings of its payments and their exchange differences stay under the key of their day;
// they are the entry's all the same). The entry's keys are its own and each former one that a
// posting which moved it (a renumber: from `dok_old`/`nr_old` to `dokument`/`nr_dowodu`, under
// the counterparty) names, followed back from the present one. Each row is given, the journal
// standing on it, in the journal's order, with its direction (blank for an exchange
// difference) and its amounts.
void wiersze_zaplat_wpisu(
    db::WorkArea& a, std::string_view kontrahent_, std::string_view symbol, std::string_view numer,
    const std::function<void(std::string_view kier, const ZaksiegowaneFk& kwoty)>& wiersz) {
  const PoleFk przeds(a, "przeds"), zaklad(a, "zaklad"), kontrahent(a, "kontrahent"),
      dokument(a, "dokument"), nr_dowodu(a, "nr_dowodu"), dok_r(a, "dok_r"),
      nr_dow_r(a, "nr_dow_r"), kier(a, "kier"), dok_old(a, "dok_old"), nr_old(a, "nr_old");
  const std::string firma_p = przeds.fitted(cur_przeds()), firma_z = zaklad.fitted(cur_zaklad()),
                    kontr = kontrahent.fitted(kontrahent_);
  using Klucz = std::pair<std::string, std::string>;  // the symbol and number, as fitted
  std::set<Klucz> klucze;
  std::vector<Klucz> do_sprawdzenia;
  const auto dodaj = [&](std::string_view dok, std::string_view nr) {
    Klucz k{dokument.fitted(dok), nr_dowodu.fitted(nr)};
    // A key wider than the journal's fields is held by no row.
    if (rt::TRIM(k.first) != rt::TRIM(std::string(dok)) ||
        rt::TRIM(k.second) != rt::TRIM(std::string(nr)))
      return;
    if (klucze.insert(k).second) do_sprawdzenia.push_back(std::move(k));
  };
  dodaj(symbol, numer);
  while (!do_sprawdzenia.empty()) {
    const Klucz k = do_sprawdzenia.back();
    do_sprawdzenia.pop_back();
    for (const uint32_t rec : wiersze_kluczy(
             a, {{data::kFkDzienByDocument, firma_p + firma_z + k.first + k.second + kontr}})) {
      a.go_to(rec);
      if (!przeds.is(firma_p) || !zaklad.is(firma_z) || !kontrahent.is(kontr) ||
          !dokument.is(k.first) || !nr_dowodu.is(k.second) || dok_old.blank())
        continue;
      dodaj(dok_old.value(), nr_old.value());
    }
  }
  std::vector<KluczIndeksu> szukane;
  for (const Klucz& k : klucze)
    szukane.push_back({data::kFkDzienByRelated, firma_p + firma_z + dok_r.fitted(k.first) +
                                                    nr_dow_r.fitted(k.second) + kontr});
  const auto kwota = [&](const char* pole) {
    const rt::Value v = a.get(pole);
    return v.is_number() ? v.num() : rt::Decimal();
  };
  for (const uint32_t rec : wiersze_kluczy(a, szukane)) {
    a.go_to(rec);
    if (!przeds.is(firma_p) || !zaklad.is(firma_z) || !kontrahent.is(kontr) || !dokument.blank() ||
        !nr_dowodu.blank() ||
        !klucze.count({dokument.fitted(dok_r.value()), nr_dowodu.fitted(nr_dow_r.value())}))
      continue;
    wiersz(kier.blank() ? std::string_view() : kier.value(),
           {kwota("wart_pln"), kwota("wartosc"), kwota("wart_wpl"), kwota("wart_wyp"),
            kwota("vat_wart"), kwota("vat_wyp"), kwota("vat_wpl")});
  }
}

// The postings of the payment's key with a direction that no reversal has taken back, in the
// journal's order. A posting written since postings name their payment row is found by that name
// alone: a reversal takes back the latest open one before it of the opposite amount that names
// the same row. One written before names none: of those, the ones dated with the payment are
// kept, a reversal taking back the latest open one before it of the opposite amount.
struct PostingiZaplaty {
  bool nazwany = false;                  // a posting names the payment's row, open or not
  std::vector<WierszZaplaty> nazwane;    // the open ones that name it
  std::vector<WierszZaplaty> bez_nazwy;  // the open ones of its day that name no row
  std::set<uint32_t> rekordy;            // every payment row the entry's postings name
};
PostingiZaplaty postingi_zaplaty(const ZaplataFk& z) {
  PostingiZaplaty out;
  AreaUse fk("FK_DZIEN");
  if (!fk.ok()) return out;
  fk.see_all();
  db::WorkArea& a = fk.area();
  const bool w_zlotych = is_home_currency(z.waluta);
  wiersze_zaplat_wpisu(
      a, z.kontrahent, z.symbol, z.numer, [&](std::string_view kier, const ZaksiegowaneFk& kwoty) {
        // A payment posts itself with its direction; an exchange difference under the same key
        // and currency amount has none, and is not the payment's posting.
        if (kier.empty()) return;
        WierszZaplaty w;
        w.platnosc = platnosc_fk(a);
        if (w.platnosc != 0) out.rekordy.insert(w.platnosc);
        std::vector<WierszZaplaty>* lista = nullptr;
        if (w.platnosc != 0 && w.platnosc == z.rekord) {
          out.nazwany = true;
          lista = &out.nazwane;
        } else if (w.platnosc == 0) {
          const rt::Value data = a.get("data_dok");
          if (!data.is_date() || !(data.date() == z.data_zapl)) return;
          lista = &out.bez_nazwy;
        } else {
          return;
        }
        w.kwoty = kwoty;
        w.kwota = w_zlotych ? w.kwoty.pln : w.kwoty.wal;
        w.kier = std::string(kier);
        w.data_r = a.get("data_r").is_date() ? a.get("data_r").date() : rt::Date();
        auto it = std::find_if(lista->rbegin(), lista->rend(), [&](const WierszZaplaty& o) {
          return !o.wycofany && !o.kwota.is_zero() && o.kwota == -w.kwota;
        });
        if (it != lista->rend()) {
          it->wycofany = true;
          return;
        }
        lista->push_back(w);
      });
  const auto wycofany = [](const WierszZaplaty& w) { return w.wycofany; };
  std::erase_if(out.nazwane, wycofany);
  std::erase_if(out.bez_nazwy, wycofany);
  return out;
}

// The payment's own posting: the one that names its row. A row that no posting names was either
// posted before postings named their rows, or not at all: none for a row without a posting of
// its own (its document's posting is its), else the open posting of its day and amount naming no
// row that answers for it by its place among the rows of its entry, day and amount that have one
// and that no posting names. Another posting of that day and amount is another row's.
std::optional<WierszZaplaty> posting_zaplaty(const ZaplataFk& z) {
  const PostingiZaplaty p = postingi_zaplaty(z);
  if (z.rekord != 0 && p.nazwany) {
    if (p.nazwane.empty()) return std::nullopt;
    return p.nazwane.front();
  }
  if (!z.wlasny_dekret) return std::nullopt;
  size_t przed = 0;
  if (!z.przed.empty()) {
    AreaUse plat("PLATNOSC");
    if (!plat.ok()) return std::nullopt;
    plat.see_all();
    for (const uint32_t r : z.przed) {
      if (p.rekordy.count(r)) continue;
      plat->go_to(r);
      if (!plat->eof() && !plat->deleted()) ++przed;
    }
  }
  for (const WierszZaplaty& o : p.bez_nazwy) {
    if (o.kwota != z.kwota.round(2)) continue;
    if (przed == 0) return o;
    --przed;
  }
  return std::nullopt;
}

// One open posting of an entry's payment or exchange difference, as the journal holds it.
struct OtwartyWiersz {
  std::string kier, waluta;
  rt::Date data, data_r;
  ZaksiegowaneFk kwoty;
  uint32_t platnosc = 0;  // the payment row it answers for
  bool wycofany = false;
};

ZaksiegowaneFk przeciwne(const ZaksiegowaneFk& z) {
  return {-z.pln, -z.wal, -z.wpl, -z.wyp, -z.vat_wart, -z.vat_wyp, -z.vat_wpl};
}

// The postings of an entry's payments and exchange differences under the counterparty that no
// reversal took back: a row of the opposite amounts, the same day, the same kind (with a
// direction or without) and naming the same payment row takes back the latest open one before
// it. `nazwane` gathers every payment row the postings of a direction name, open or not.
std::vector<OtwartyWiersz> otwarte_zaplaty(std::string_view kontrahent, std::string_view symbol,
                                           std::string_view numer,
                                           std::set<uint32_t>* nazwane = nullptr) {
  std::vector<OtwartyWiersz> out;
  AreaUse fk("FK_DZIEN");
  if (!fk.ok()) return out;
  fk.see_all();
  db::WorkArea& a = fk.area();
  wiersze_zaplat_wpisu(
      a, kontrahent, symbol, numer, [&](std::string_view kier, const ZaksiegowaneFk& kwoty) {
        OtwartyWiersz w;
        w.kier = std::string(kier);
        w.waluta = a.get("waluta").text();
        w.data = a.get("data_dok").is_date() ? a.get("data_dok").date() : rt::Date();
        w.data_r = a.get("data_r").is_date() ? a.get("data_r").date() : rt::Date();
        w.kwoty = kwoty;
        w.platnosc = platnosc_fk(a);
        if (nazwane && w.platnosc != 0 && !w.kier.empty()) nazwane->insert(w.platnosc);
        auto it = std::find_if(out.rbegin(), out.rend(), [&](const OtwartyWiersz& o) {
          return !o.wycofany && o.kier.empty() == w.kier.empty() && o.data == w.data &&
                 o.platnosc == w.platnosc && !zerowe(o.kwoty) && o.kwoty.pln == -w.kwoty.pln &&
                 o.kwoty.wal == -w.kwoty.wal;
        });
        if (it != out.rend()) {
          it->wycofany = true;
          return;
        }
        out.push_back(std::move(w));
      });
  std::erase_if(out, [](const OtwartyWiersz& w) { return w.wycofany || zerowe(w.kwoty); });
  return out;
}

}  // namespace

bool ZAPLATY_W_FK(std::string_view kontrahent, std::string_view symbol, std::string_view numer) {
  return !otwarte_zaplaty(kontrahent, symbol, numer).empty();
}

bool PRZENIES_ZAPLATY_FK(std::string_view stary_kontrahent, std::string_view stary_symbol,
                         std::string_view stary_numer, std::string_view kontrahent,
                         std::string_view symbol, std::string_view numer,
                         std::vector<ZaplataFk> zaplaty) {
  bool ok = true;
  std::set<uint32_t> nazwane;
  const std::vector<OtwartyWiersz> otwarte =
      otwarte_zaplaty(stary_kontrahent, stary_symbol, stary_numer, &nazwane);
  for (const OtwartyWiersz& w : otwarte) {
    // A payment's posting goes where the payment row that stands for it went: the row it names,
    // or for one that names none, a row with a posting of its own that no posting names, of its
    // day and amount (a row a cash or bank document's sending wrote is posted by the document,
    // which follows its rows by itself). One whose row was deleted stayed with its cash or bank
    // document, and so stays with that one's payer.
    if (!w.kier.empty()) {
      auto z = std::find_if(zaplaty.begin(), zaplaty.end(), [&](const ZaplataFk& z) {
        if (w.platnosc != 0) return z.rekord == w.platnosc;
        const rt::Decimal& kwota = is_home_currency(z.waluta) ? w.kwoty.pln : w.kwoty.wal;
        return z.wlasny_dekret && !nazwane.count(z.rekord) && z.data_zapl == w.data &&
               kwota == z.kwota.round(2);
      });
      if (z == zaplaty.end()) continue;
      zaplaty.erase(z);
    }
    ok = wycofaj(w.kwoty, stary_kontrahent, "", "", w.data, stary_symbol, stary_numer, w.data_r,
                 w.waluta, w.kier, w.platnosc) &&
         ok;
    ok = wycofaj(przeciwne(w.kwoty), kontrahent, "", "", w.data, symbol, numer, w.data_r, w.waluta,
                 w.kier, w.platnosc) &&
         ok;
  }
  return ok;
}

bool PRZEKSIEGUJ_FK(const PrzeniesienieFk& p) {
  const ZaksiegowaneFk z = ZAKSIEGOWANE_FK(p.stary_kontrahent, p.dokument, p.nr_dowodu);
  if (zerowe(z)) return true;
  // Reversed as it was posted: naming the document, and its date, that the posting named.
  const NazwaFk n = NAZWA_W_FK(p.stary_kontrahent, p.dokument, p.nr_dowodu)
                        .value_or(NazwaFk{p.stary_dok_r, p.stary_nr_dow_r, p.stary_data_r});
  const bool ok = wycofaj(z, p.stary_kontrahent, p.dokument, p.nr_dowodu, p.data_dok, n.dok_r,
                          n.nr_dow_r, n.data_r, p.waluta);
  return wycofaj(przeciwne(z), p.kontrahent, p.dokument, p.nr_dowodu, p.data_dok, p.dok_r,
                 p.nr_dow_r, p.data_r, p.waluta) &&
         ok;
}

bool MiejsceDekretu::to_samo_miejsce(const MiejsceDekretu& o) const {
  return rt::TRIM(kontrahent) == rt::TRIM(o.kontrahent) && rt::TRIM(dok_r) == rt::TRIM(o.dok_r) &&
         rt::TRIM(nr_dow_r) == rt::TRIM(o.nr_dow_r);
}

std::vector<MiejsceDekretu> DEKRET_DOKUMENTU(const DokumentFkKasy& d) {
  std::vector<MiejsceDekretu> out;
  AreaUse fk("FK_DZIEN");
  if (!fk.ok()) return out;
  fk.see_all();
  db::WorkArea& a = fk.area();
  const PoleFk przeds(a, "przeds"), zaklad(a, "zaklad"), dokument(a, "dokument"),
      nr_dowodu(a, "nr_dowodu"), kier(a, "kier"), dok_old(a, "dok_old");
  const std::string firma_p = przeds.fitted(cur_przeds()), firma_z = zaklad.fitted(cur_zaklad()),
                    sym = dokument.fitted(d.dokument), nr = nr_dowodu.fitted(d.nr_dowodu);
  const auto kwota = [&](const char* pole) {
    const rt::Value v = a.get(pole);
    return v.is_number() ? v.num() : rt::Decimal();
  };
  for (const uint32_t rec :
       wiersze_kluczy(a, {{data::kFkDzienByDocument, firma_p + firma_z + sym + nr}})) {
    a.go_to(rec);
    if (!przeds.is(firma_p) || !zaklad.is(firma_z) || !dokument.is(sym) || !nr_dowodu.is(nr))
      continue;
    // Two documents of one number in two years are told apart by their day.
    const rt::Value data = a.get("data_dok");
    if (!kier.blank() || !dok_old.blank() || !data.is_date() || !(data.date() == d.data)) continue;
    MiejsceDekretu m;
    m.kontrahent = a.get("kontrahent").text();
    m.dok_r = a.get("dok_r").text();
    m.nr_dow_r = a.get("nr_dow_r").text();
    m.data_r = a.get("data_r").is_date() ? a.get("data_r").date() : rt::Date();
    m.kwoty = {kwota("wart_pln"), kwota("wartosc"), kwota("wart_wpl"), kwota("wart_wyp"),
               kwota("vat_wart"), kwota("vat_wyp"), kwota("vat_wpl")};
    auto it = std::find_if(out.begin(), out.end(),
                           [&](const MiejsceDekretu& o) { return o.to_samo_miejsce(m); });
    if (it == out.end()) {
      out.push_back(std::move(m));
      continue;
    }
    it->kwoty = it->kwoty + m.kwoty;
  }
  std::erase_if(out, [](const MiejsceDekretu& m) { return zerowe(m.kwoty); });
  return out;
}

bool PRZESUN_DEKRET_DOKUMENTU(const DokumentFkKasy& d, const std::vector<MiejsceDekretu>& cel) {
  const std::vector<MiejsceDekretu> jest = DEKRET_DOKUMENTU(d);
  // Where it stands and should not, or not as much, first: the ledger reads as the posting
  // taken from one place and given to another.
  std::vector<MiejsceDekretu> zmiany;
  for (const MiejsceDekretu& j : jest) {
    MiejsceDekretu z = j;
    z.kwoty = przeciwne(j.kwoty);
    auto c = std::find_if(cel.begin(), cel.end(),
                          [&](const MiejsceDekretu& o) { return o.to_samo_miejsce(j); });
    if (c != cel.end()) z.kwoty = c->kwoty - j.kwoty;
    zmiany.push_back(std::move(z));
  }
  for (const MiejsceDekretu& c : cel)
    if (std::none_of(jest.begin(), jest.end(),
                     [&](const MiejsceDekretu& o) { return o.to_samo_miejsce(c); }))
      zmiany.push_back(c);
  bool ok = true;
  for (const MiejsceDekretu& z : zmiany) {
    if (zerowe(z.kwoty)) continue;
    ok = wycofaj(przeciwne(z.kwoty), z.kontrahent, d.dokument, d.nr_dowodu, d.data, z.dok_r,
                 z.nr_dow_r, z.data_r, d.waluta) &&
         ok;
  }
  return ok;
}

bool DEKRET_ZAPLATY_DOKUMENTU(const ZaplataFk& z, const DokumentFkKasy& d) {
  const std::optional<WierszZaplaty> w = posting_zaplaty(z);
  if (!w) return true;
  // The payment's posting was the document's money under the payment's key: the same amount
  // becomes the document's own cash flow, a receipt's or a payout's by the document's side.
  // A document of a type no longer known is taken to be on the payment's side.
  const std::string kier_zaplaty = rt::LOWER(rt::TRIM(w->kier));
  const std::string strona = rt::TRIM(d.kier).empty() ? kier_zaplaty : rt::LOWER(rt::TRIM(d.kier));
  const rt::Decimal kwota = kier_zaplaty == strona ? w->kwoty.pln : -w->kwoty.pln;
  ZaksiegowaneFk dokumentu;
  dokumentu.wal = w->kwoty.wal.abs();
  if (strona == "z") {
    dokumentu.wyp = kwota;
    dokumentu.vat_wyp = w->kwoty.vat_wyp + w->kwoty.vat_wpl;
  } else {
    dokumentu.wpl = kwota;
    dokumentu.vat_wpl = w->kwoty.vat_wpl + w->kwoty.vat_wyp;
  }
  // Both name the paid document as the payment's posting named it, date included.
  const bool ok = wycofaj(w->kwoty, z.kontrahent, "", "", z.data_zapl, z.symbol, z.numer, w->data_r,
                          z.waluta, w->kier, w->platnosc);
  return wycofaj(przeciwne(dokumentu), z.kontrahent, d.dokument, d.nr_dowodu, d.data, z.symbol,
                 z.numer, w->data_r, d.waluta) &&
         ok;
}

ZaplataFk zaplata_fk(db::WorkArea& plat) {
  ZaplataFk z;
  z.kontrahent = plat.get("kontrahent").text();
  z.symbol = plat.get("dokument").text();
  z.numer = plat.get("nr_dowodu").text();
  z.waluta = plat.get("waluta").text();
  z.data_zapl = plat.get("data_zapl").date();
  z.kwota = plat.get("kwota").num();
  z.rekord = plat.eof() ? 0 : plat.recno();
  return z;
}

bool FK_WYCOFUJE() {
  return setting_on("p_fk") && (setting("dm_fk", 3) < 3 || setting_on("dm_dodfk"));
}

namespace {

// The exchange differences of an entry that no reversal took back, and in `nazwane` every
// payment row a difference names, open or not.
std::vector<RoznicaFk> roznice_fk(std::string_view kontrahent, std::string_view symbol,
                                  std::string_view numer, std::set<uint32_t>* nazwane);

// The exchange difference settled for the payment: the open one that names its row; for a row
// no difference names, the latest open one of its entry's key naming no row, dated with the
// payment and of its currency amount (a difference posted before differences named their row).
std::optional<RoznicaFk> roznica_zaplaty(const ZaplataFk& z) {
  std::set<uint32_t> nazwane;
  const std::vector<RoznicaFk> r = roznice_fk(z.kontrahent, z.symbol, z.numer, &nazwane);
  const bool nazwana = z.rekord != 0 && nazwane.count(z.rekord);
  auto it = std::find_if(r.rbegin(), r.rend(), [&](const RoznicaFk& o) {
    if (nazwana) return o.platnosc == z.rekord;
    return o.platnosc == 0 && o.data == z.data_zapl && o.kwoty.wal == z.kwota.round(2);
  });
  if (it == r.rend()) return std::nullopt;
  return *it;
}

// The payment's own posting that its deletion takes back out: none when it is its document's.
std::optional<WierszZaplaty> wycofywany_posting(const UsuwanaZaplata& u) {
  if (u.dekret_dokumentu) return std::nullopt;
  return posting_zaplaty(u.zaplata);
}

}  // namespace

std::string linia_ksiegowania_zaplaty(const UsuwanaZaplata& u) {
  const ZaplataFk& z = u.zaplata;
  const bool zaksiegowana = wycofywany_posting(u).has_value();
  const std::optional<RoznicaFk> r = roznica_zaplaty(z);
  if (!zaksiegowana && !r) return std::string();
  const NazwaWycofania n = nazwa_wycofania(zaksiegowana, r);
  if (!FK_WYCOFUJE()) return "Jej " + n.co + " w FK " + n.pozostanie + ".";
  // The ledger's own question follows and decides: this one promises nothing it may refuse.
  if (wycofanie_po_zapytaniu()) return "Jej " + n.co + " w FK: wycofanie po zapytaniu.";
  return "Jej " + n.co + " w FK " + n.zostanie_wycofane + ".";
}

bool ZAPLATA_ZAKSIEGOWANA(const ZaplataFk& z) {
  return posting_zaplaty(z).has_value();
}

bool ZAPLATA_NAZWANA_FK(const ZaplataFk& z) {
  return z.rekord != 0 && postingi_zaplaty(z).nazwany;
}

std::optional<ZaksiegowaneFk> KSIEGOWANIE_ZAPLATY(const ZaplataFk& z) {
  const std::optional<WierszZaplaty> w = posting_zaplaty(z);
  if (!w) return std::nullopt;
  return w->kwoty;
}

bool WYCOFAJ_ZAPLATE_FK(const UsuwanaZaplata& u) {
  const ZaplataFk& z = u.zaplata;
  if (!FK_WYCOFUJE()) return true;
  const std::optional<WierszZaplaty> w = wycofywany_posting(u);
  // The payment's exchange difference goes back out with it.
  const std::optional<RoznicaFk> r = roznica_zaplaty(z);
  if (!w && !r) return true;
  const std::string nazwa = rt::ALLTRIM(rt::TRIM(z.symbol) + " " + rt::ALLTRIM(z.numer));
  const NazwaWycofania n = nazwa_wycofania(w.has_value(), r);
  if (const Zgoda zg = zgoda_wycofania(
          ui::Lines{"Zapl`ata " + nazwa + " z " + rt::DTOC(z.data_zapl) + " zostanie usunie`ta:",
                    "jej " + n.co + " " + n.zostanie_wycofane + "."});
      zg != Zgoda::Tak)
    return zg != Zgoda::Brak;
  // The reversal keeps the posting's direction, so that it is found as the payment's again;
  // the difference's has none, as the difference had none. Each names the paid document's
  // date as its posting did.
  bool ok = true;
  if (w)
    ok = wycofaj(w->kwoty, z.kontrahent, "", "", z.data_zapl, z.symbol, z.numer, w->data_r,
                 z.waluta, w->kier, w->platnosc);
  if (r)
    ok = wycofaj(r->kwoty, z.kontrahent, "", "", r->data, z.symbol, z.numer, r->data_r, r->waluta,
                 {}, r->platnosc) &&
         ok;
  return ok;
}

std::vector<RoznicaFk> ROZNICE_KURSOWE_FK(std::string_view kontrahent, std::string_view symbol,
                                          std::string_view numer) {
  return roznice_fk(kontrahent, symbol, numer, nullptr);
}

namespace {

std::vector<RoznicaFk> roznice_fk(std::string_view kontrahent_, std::string_view symbol,
                                  std::string_view numer, std::set<uint32_t>* nazwane) {
  std::vector<std::pair<RoznicaFk, bool>> out;  // with whether a reversal took it back
  AreaUse fk("FK_DZIEN");
  if (!fk.ok()) return {};
  fk.see_all();
  db::WorkArea& a = fk.area();
  wiersze_zaplat_wpisu(
      a, kontrahent_, symbol, numer, [&](std::string_view kier, const ZaksiegowaneFk& kwoty) {
        // A payment's own posting carries its direction.
        if (!kier.empty()) return;
        RoznicaFk r;
        r.data = a.get("data_dok").is_date() ? a.get("data_dok").date() : rt::Date();
        r.data_r = a.get("data_r").is_date() ? a.get("data_r").date() : rt::Date();
        r.waluta = a.get("waluta").text();
        r.kwoty = kwoty;
        r.platnosc = platnosc_fk(a);
        if (nazwane && r.platnosc != 0) nazwane->insert(r.platnosc);
        auto it = std::find_if(out.rbegin(), out.rend(), [&](const auto& o) {
          return !o.second && o.first.platnosc == r.platnosc && o.first.kwoty.pln == -r.kwoty.pln &&
                 o.first.kwoty.wal == -r.kwoty.wal;
        });
        if (it != out.rend()) {
          it->second = true;
          return;
        }
        out.emplace_back(r, false);
      });
  std::vector<RoznicaFk> otwarte;
  for (const auto& [r, wycofana] : out)
    if (!wycofana && !r.kwoty.pln.is_zero()) otwarte.push_back(r);
  return otwarte;
}

}  // namespace

std::vector<std::string> linie_roznic_kursowych(const std::vector<RoznicaFk>& roznice) {
  if (roznice.empty()) return {};
  const bool jedna = roznice.size() == 1;
  std::string co_z_nimi;
  if (!FK_WYCOFUJE())
    co_z_nimi = jedna ? "Pozostanie w FK." : "Pozostana` w FK.";
  else if (wycofanie_po_zapytaniu())
    co_z_nimi = jedna ? "Jej wycofanie razem z nim: po zapytaniu."
                      : "Ich wycofanie razem z nim: po zapytaniu.";
  else
    co_z_nimi = jedna ? "Zostanie wycofana razem z nim." : "Zostana` wycofane razem z nim.";
  return {std::string(jedna ? "Ro`x`nica kursowa w FK: " : "Ro`x`nice kursowe w FK: ") +
              lista_roznic(roznice) + ".",
          co_z_nimi};
}

bool WYCOFAJ_ROZNICE_FK(std::string_view kontrahent, std::string_view dokument,
                        std::string_view nr_dowodu, const std::vector<RoznicaFk>& roznice) {
  if (!FK_WYCOFUJE() || roznice.empty()) return true;
  const bool jedna = roznice.size() == 1;
  if (const Zgoda z = zgoda_wycofania(
          ui::Lines{"Dokument " + rt::ALLTRIM(dokument) + " " + rt::ALLTRIM(nr_dowodu) +
                        " zostanie usunie`ty:",
                    std::string(jedna ? "jego ro`x`nica kursowa zostanie wycofana: "
                                      : "jego ro`x`nice kursowe zostana` wycofane: ") +
                        lista_roznic(roznice) + "."});
      z != Zgoda::Tak)
    return z != Zgoda::Brak;
  bool ok = true;
  // Each is taken back under its own key and dates, without a direction, as it was posted; one a
  // reversal of the same change took back already is not taken back twice.
  std::vector<RoznicaFk> stoja = ROZNICE_KURSOWE_FK(kontrahent, dokument, nr_dowodu);
  for (const RoznicaFk& r : roznice) {
    auto it = std::find_if(stoja.begin(), stoja.end(),
                           [&](const RoznicaFk& o) { return ta_sama_roznica(o, r); });
    if (it == stoja.end()) continue;
    stoja.erase(it);
    ok = wycofaj(r.kwoty, kontrahent, "", "", r.data, dokument, nr_dowodu, r.data_r, r.waluta, {},
                 r.platnosc) &&
         ok;
  }
  return ok;
}

std::optional<KompensataFk> kompensata_fk(std::string_view symbol, std::string_view numer) {
  AreaUse delm("DELMOTA");
  if (!delm.ok()) return std::nullopt;
  delm.see_all();
  db::WorkArea& d = delm.area();
  KompensataFk k;
  k.symbol = fit(symbol, field_width(d, "dokument"));
  k.numer = fit(numer, field_width(d, "nr_dowodu"));
  const std::string firma = cur_przeds() + cur_zaklad();
  d.set_order(data::kDelmotaByDocument);
  for (const char* strona : {"s", "z"}) {
    const std::string klucz = firma + strona + k.symbol + k.numer;
    if (!d.seek(rt::Value(klucz)) || d.eof()) continue;
    const std::string kontr = d.get("kontrahent").text();
    if (k.kontrahenci.empty()) {
      k.waluta = d.get("waluta").text();
      k.data = d.get("data_dok").date();
    }
    if (std::find(k.kontrahenci.begin(), k.kontrahenci.end(), kontr) == k.kontrahenci.end())
      k.kontrahenci.push_back(kontr);
  }
  if (k.kontrahenci.empty()) return std::nullopt;
  AreaUse plat("PLATNOSC");
  if (!plat.ok()) return k;
  plat.see_all();
  db::WorkArea& p = plat.area();
  const std::string klucz = firma + k.symbol + k.numer;
  p.set_order(data::kPlatnoscByOffsetDocument);
  for (p.seek(rt::Value(klucz), true); !p.eof(); p.skip(1)) {
    if (p.key_value().text().compare(0, klucz.size(), klucz) != 0) break;
    if (!p.deleted()) k.zaplaty.push_back(zaplata_fk(p));
  }
  return k;
}

namespace {

// The exchange differences an offset's withdrawal takes back: each currency document's share's,
// that still stands.
std::vector<std::pair<ZaplataFk, RoznicaFk>> roznice_kompensaty(const KompensataFk& k) {
  std::vector<std::pair<ZaplataFk, RoznicaFk>> out;
  for (const ZaplataFk& z : k.zaplaty)
    if (!is_home_currency(z.waluta))
      if (const std::optional<RoznicaFk> r = roznica_zaplaty(z)) out.emplace_back(z, *r);
  return out;
}

}  // namespace

bool WYCOFAJ_KOMPENSATE_FK(const KompensataFk& k) {
  if (!FK_WYCOFUJE()) return true;
  // Each side's posting under its counterparty, by the side's direction: a counterparty on
  // both sides has two, each reversed as it was posted.
  struct Strona {
    std::string kontrahent, kier;
    ZaksiegowaneFk kwoty;
  };
  std::vector<Strona> strony;
  {
    AreaUse fk("FK_DZIEN");
    if (fk.ok()) {
      fk.see_all();
      db::WorkArea& a = fk.area();
      const PoleFk przeds(a, "przeds"), zaklad(a, "zaklad"), kontrahent(a, "kontrahent"),
          dokument(a, "dokument"), nr_dowodu(a, "nr_dowodu"), kier(a, "kier");
      const std::string firma_p = przeds.fitted(cur_przeds()),
                        firma_z = zaklad.fitted(cur_zaklad()), sym = dokument.fitted(k.symbol),
                        nr = nr_dowodu.fitted(k.numer);
      std::vector<std::string> kontrahenci;
      for (const std::string& kontr : k.kontrahenci)
        kontrahenci.push_back(kontrahent.fitted(kontr));
      const auto kwota = [&](const char* pole) {
        const rt::Value v = a.get(pole);
        return v.is_number() ? v.num() : rt::Decimal();
      };
      for (const uint32_t rec :
           wiersze_kluczy(a, {{data::kFkDzienByDocument, firma_p + firma_z + sym + nr}})) {
        a.go_to(rec);
        if (!przeds.is(firma_p) || !zaklad.is(firma_z) || !dokument.is(sym) || !nr_dowodu.is(nr))
          continue;
        auto kontr = std::find(kontrahenci.begin(), kontrahenci.end(), kontrahent.value());
        if (kontr == kontrahenci.end()) continue;
        const std::string kto = k.kontrahenci[static_cast<size_t>(kontr - kontrahenci.begin())];
        const std::string strona = rt::TRIM(std::string(kier.value()));
        auto s = std::find_if(strony.begin(), strony.end(), [&](const Strona& o) {
          return o.kontrahent == kto && o.kier == strona;
        });
        if (s == strony.end()) s = strony.insert(strony.end(), Strona{kto, strona, {}});
        s->kwoty = {s->kwoty.pln + kwota("wart_pln"),      s->kwoty.wal + kwota("wartosc"),
                    s->kwoty.wpl + kwota("wart_wpl"),      s->kwoty.wyp + kwota("wart_wyp"),
                    s->kwoty.vat_wart + kwota("vat_wart"), s->kwoty.vat_wyp + kwota("vat_wyp"),
                    s->kwoty.vat_wpl + kwota("vat_wpl")};
      }
    }
  }
  std::erase_if(strony, [](const Strona& s) { return zerowe(s.kwoty); });
  const std::vector<std::pair<ZaplataFk, RoznicaFk>> roznice = roznice_kompensaty(k);
  if (strony.empty() && roznice.empty()) return true;
  const std::string nazwa = rt::TRIM(k.symbol) + " " + rt::ALLTRIM(k.numer);
  if (const Zgoda z = zgoda_wycofania(
          ui::Lines{"Kompensata " + nazwa + " zostanie wycofana:",
                    roznice.empty()  ? "jej ksie`gowanie zostanie wycofane."
                    : strony.empty() ? "jej ro`x`nice kursowe zostana` wycofane."
                                     : "jej ksie`gowanie i ro`x`nice kursowe zostana` wycofane."});
      z != Zgoda::Tak)
    return z != Zgoda::Brak;
  bool ok = true;
  for (const Strona& s : strony)
    ok = wycofaj(s.kwoty, s.kontrahent, k.symbol, k.numer, k.data, k.symbol, k.numer, k.data,
                 k.waluta, s.kier) &&
         ok;
  // Each difference under its document's key and day, without a direction, naming the
  // document's date as it was posted.
  for (const auto& [z, r] : roznice)
    ok = wycofaj(r.kwoty, z.kontrahent, "", "", r.data, z.symbol, z.numer, r.data_r, r.waluta, {},
                 r.platnosc) &&
         ok;
  return ok;
}

std::vector<RoznicaFk> roznice_samego_wpisu(std::string_view kontrahent, std::string_view symbol,
                                            std::string_view numer, std::vector<RoznicaFk> roznice,
                                            const std::vector<ZaplataFk>& zaplaty,
                                            const std::vector<KompensataFk>& kompensaty) {
  std::vector<std::pair<ZaplataFk, RoznicaFk>> cudze;
  for (const ZaplataFk& z : zaplaty)
    if (const std::optional<RoznicaFk> r = roznica_zaplaty(z)) cudze.emplace_back(z, *r);
  for (const KompensataFk& k : kompensaty)
    for (auto& zr : roznice_kompensaty(k)) cudze.push_back(std::move(zr));
  for (const auto& zr : cudze) {
    const ZaplataFk& z = zr.first;
    const RoznicaFk& r = zr.second;
    // Another document's row of the offset settles another document's difference.
    if (rt::TRIM(z.kontrahent) != rt::TRIM(std::string(kontrahent)) ||
        rt::TRIM(z.symbol) != rt::TRIM(std::string(symbol)) ||
        rt::ALLTRIM(z.numer) != rt::ALLTRIM(std::string(numer)))
      continue;
    auto it = std::find_if(roznice.begin(), roznice.end(),
                           [&](const RoznicaFk& o) { return ta_sama_roznica(o, r); });
    if (it != roznice.end()) roznice.erase(it);
  }
  return roznice;
}

int kolumna_ksiegi(int kolumna_wew) {
  switch (kolumna_wew) {
    case 7:
      return 7;
    case 8:
      return 8;
    case 9:
      return 10;
    case 10:
      return 11;
    case 13:
      return 12;
    case 16:
      return 14;
    case 21:
      return 16;
    default:
      return 0;
  }
}

std::string DAJ_SZCZ() {
  return std::string();
}

rt::Array tablica_ksiegi(const KsiegaArgs& k) {
  return {k.data,
          k.dokument,
          k.nr_dowodu,
          k.kontrahent,
          k.opis,
          k.szczegoly,
          rt::Value(static_cast<long long>(k.kolumna_wew)),
          k.kwota,
          k.bad_odl,
          k.bad_opis};
}

std::optional<KsiegaArgs> ksiega_z_tablicy(const rt::Array& a) {
  if (a.size() != 10 || !a[0].is_date() || !a[6].is_number() || !a[7].is_number() ||
      !a[8].is_number())
    return std::nullopt;
  for (size_t i : {1, 2, 3, 4, 5, 9})
    if (!a[i].is_char()) return std::nullopt;
  KsiegaArgs k;
  k.data = a[0].date();
  k.dokument = a[1].text();
  k.nr_dowodu = a[2].text();
  k.kontrahent = a[3].text();
  k.opis = a[4].text();
  k.szczegoly = a[5].text();
  k.kolumna_wew = static_cast<int>(a[6].num().to_int64());
  k.kwota = a[7].num();
  k.bad_odl = a[8].num();
  k.bad_opis = a[9].text();
  return k;
}

}  // namespace suite

#include <map>

#include "platform/db/lockguard.h"

namespace suite {

long KSIEGUJ(const KsiegaArgs& k) {
  const int kolumna = kolumna_ksiegi(k.kolumna_wew);
  if (kolumna == 0) return 0;
  AreaUse ks("KSIEGA");
  if (!ks.ok()) return 0;
  ks.see_all();
  db::WorkArea& a = ks.area();
  // The book's numbering under the key lock alone: rows held elsewhere (a change standing on a
  // question with its own book row) never stop another posting.
  db::KeyLock lock(a);
  if (!lock) return 0;
  const std::string firma = cur_przeds() + cur_zaklad();
  a.set_order(data::kKsiegaByPosition);
  long lp = 1;
  if (a.seek_last(rt::Value(firma))) lp = static_cast<long>(a.get("lp").num().to_int64()) + 1;
  NewRow row(a);
  row.set("przeds", cur_przeds());
  row.set("zaklad", cur_zaklad());
  row.set("lp", static_cast<long long>(lp));
  row.set("data", k.data);
  row.set("dokument", k.dokument);
  row.set("nr_dowodu", k.nr_dowodu);
  row.set("kontrahent", k.kontrahent);
  row.set("opis", k.opis);
  row.set("kolumna", kolumna);
  row.set("kwota", k.kwota.round(2));
  if (kolumna == 16) {
    row.set("bad_odl", k.bad_odl.round(2));
    row.set("bad_opis", k.bad_opis);
  }
  row.set("delm_odn", k.wiazanie.delm_odn);
  row.set("platnosc", static_cast<long long>(k.wiazanie.platnosc));
  try {
    if (!a.append_record(row.values())) return 0;
  } catch (const db::DbfError& e) {
    if (e.kind() != rt::Fault::Damaged) throw;  // not a value too wide: the disk's refusal
    return 0;
  }
  a.unlock_record(a.recno());
  ks.keep_row();
  return lp;
}

namespace {

int kolumna_wew(int kolumna) {
  for (int i : {7, 8, 9, 10, 13, 16, 21})
    if (kolumna_ksiegi(i) == kolumna) return i;
  return 0;
}

}  // namespace

std::vector<std::string> prefiksy_numeru(const std::string& przed_numerem,
                                         std::string_view nr_dowodu) {
  // A number is matched without surrounding blanks: a row may hold it after blanks.
  std::vector<std::string> out{przed_numerem + " "};
  const std::string nr = rt::ALLTRIM(std::string(nr_dowodu));
  if (!nr.empty()) out.push_back(przed_numerem + nr);
  return out;
}

std::vector<uint32_t> w_porzadku_ksiegi(db::WorkArea& ks, const std::vector<uint32_t>& wiersze,
                                        const std::string& firma) {
  std::vector<std::pair<long long, uint32_t>> wg_lp;
  for (const uint32_t rec : wiersze) {
    ks.go_to(rec);
    if (ks.get("przeds").text() + ks.get("zaklad").text() != firma) continue;
    wg_lp.emplace_back(ks.get("lp").num().to_int64(), rec);
  }
  std::sort(wg_lp.begin(), wg_lp.end());
  std::vector<uint32_t> out;
  for (const auto& w : wg_lp) out.push_back(w.second);
  return out;
}

namespace {

bool ten_sam_klucz(const SumaKsiegi& s, const KluczKsiegi& k) {
  return s.kontrahent == fit(k.kontrahent, 6) && s.dokument == fit(k.dokument, 3) &&
         s.nr_dowodu == rt::ALLTRIM(k.nr_dowodu);
}

}  // namespace

std::vector<SumaKsiegi> KSIEGA_WPISU(std::string_view delm_odn,
                                     const std::vector<KluczKsiegi>& klucze_bez_wiazania) {
  std::vector<SumaKsiegi> out;
  AreaUse ks("KSIEGA");
  if (!ks.ok()) return out;
  ks.see_all();
  db::WorkArea& a = ks.area();
  // A book of the former layout ties no row to anything.
  const bool wiaze = a.field_index("delm_odn") >= 0 && a.field_index("platnosc") >= 0;
  const std::string odn = fit(delm_odn, 6);
  const bool ma_odn = !rt::ALLTRIM(odn).empty();
  std::vector<KluczKsiegi> klucze;
  for (const KluczKsiegi& k : klucze_bez_wiazania)
    klucze.push_back({fit(k.kontrahent, 6), fit(k.dokument, 3), rt::ALLTRIM(k.nr_dowodu)});
  const std::string firma = cur_przeds() + cur_zaklad();
  // The rows tied to the entry, and those of its keys, in the book's order.
  std::vector<KluczIndeksu> szukane;
  if (wiaze && ma_odn) szukane.push_back({data::kKsiegaByLink, firma + odn});
  for (const KluczKsiegi& k : klucze)
    for (const std::string& p : prefiksy_numeru(firma + k.kontrahent + k.dokument, k.nr_dowodu))
      szukane.push_back({data::kKsiegaByDocument, p});
  std::vector<std::pair<uint32_t, SumaKsiegi>> wiersze;
  std::vector<WierszBezWiazania> bez_wiazania;
  for (const uint32_t rec : w_porzadku_ksiegi(a, wiersze_kluczy(a, szukane), firma)) {
    a.go_to(rec);
    if (a.deleted()) continue;
    const std::string odn_wiersza = wiaze ? a.get("delm_odn").text() : std::string();
    const bool wiazany = !rt::ALLTRIM(odn_wiersza).empty();
    SumaKsiegi w;
    w.kontrahent = a.get("kontrahent").text();
    w.dokument = a.get("dokument").text();
    w.nr_dowodu = rt::ALLTRIM(a.get("nr_dowodu").text());
    const auto klucz = std::find_if(klucze.begin(), klucze.end(), [&](const KluczKsiegi& k) {
      return k.kontrahent == w.kontrahent && k.dokument == w.dokument && k.nr_dowodu == w.nr_dowodu;
    });
    if (wiazany ? !ma_odn || odn_wiersza != odn : klucz == klucze.end()) continue;
    const int kolumna = static_cast<int>(a.get("kolumna").num().to_int64());
    w.kolumna_wew = kolumna_wew(kolumna);
    w.delm_odn = wiazany ? odn : std::string();
    w.platnosc = wiazany ? static_cast<uint32_t>(a.get("platnosc").num().to_int64()) : 0;
    if (!wiazany)
      bez_wiazania.push_back({w.kontrahent + w.dokument + w.nr_dowodu, kolumna,
                              a.get("data").is_date() ? a.get("data").date() : rt::Date(),
                              a.get("kwota").num(), a.get("bad_odl").num(),
                              rt::ALLTRIM(a.get("opis").text())});
    wiersze.emplace_back(rec, std::move(w));
  }
  // A row tied to nothing is the entry's own value unless it books a payment's exchange
  // difference, which the payment tells, or a reversal and the row it takes back pair off.
  const std::vector<WskazanieWiersza> wskazane = platnosci_wierszy(delm_odn, bez_wiazania);
  size_t nastepny_bez_wiazania = 0;
  for (auto& rw : wiersze) {
    a.go_to(rw.first);
    SumaKsiegi& w = rw.second;
    if (w.delm_odn.empty()) {
      const WskazanieWiersza& t = wskazane[nastepny_bez_wiazania++];
      if (t.wycofany) continue;
      w.platnosc = t.platnosc;
      w.roznica = w.platnosc != 0;
    }
    auto s = std::find_if(out.begin(), out.end(), [&](const SumaKsiegi& o) {
      return o.kontrahent == w.kontrahent && o.dokument == w.dokument &&
             o.nr_dowodu == w.nr_dowodu && o.kolumna_wew == w.kolumna_wew &&
             o.delm_odn == w.delm_odn && o.platnosc == w.platnosc && o.roznica == w.roznica;
    });
    if (s == out.end()) s = out.insert(out.end(), w);
    const rt::Decimal kwota = a.get("kwota").num();
    s->kwota += kwota;
    s->bad_odl += a.get("bad_odl").num();
    // A reversal's description and date are not those of what it reversed.
    if (kwota.sign() > 0 || s->lp == 0) {
      s->opis = rt::ALLTRIM(a.get("opis").text());
      s->bad_opis = rt::ALLTRIM(a.get("bad_opis").text());
      s->data = a.get("data").is_date() ? a.get("data").date() : rt::Date();
      s->lp = static_cast<long>(a.get("lp").num().to_int64());
    }
  }
  std::erase_if(out, [](const SumaKsiegi& s) { return s.kwota.is_zero() && s.bad_odl.is_zero(); });
  return out;
}

std::vector<KsiegaArgs> storno_ksiegi(const std::vector<SumaKsiegi>& sumy) {
  std::vector<KsiegaArgs> out;
  for (const SumaKsiegi& s : sumy) {
    KsiegaArgs a;
    a.data = rt::BIEZ_DATE();
    a.dokument = s.dokument;
    a.nr_dowodu = s.nr_dowodu;
    a.kontrahent = s.kontrahent;
    a.opis = rt::LEFT("Storno: " + s.opis, 50);
    a.kolumna_wew = s.kolumna_wew;
    a.kwota = -s.kwota;
    a.bad_odl = -s.bad_odl;
    a.bad_opis = s.bad_opis;
    // The reversal of rows tied to nothing is tied to nothing, as they are.
    a.wiazanie = {s.delm_odn, s.delm_odn.empty() ? 0 : s.platnosc};
    out.push_back(std::move(a));
  }
  return out;
}

std::vector<KsiegaArgs> ksiega_za_wpisem(const std::vector<SumaKsiegi>& sumy,
                                         const KluczKsiegi& klucz, std::string_view delm_odn) {
  std::vector<SumaKsiegi> inne;
  for (const SumaKsiegi& s : sumy)
    if (!ten_sam_klucz(s, klucz)) inne.push_back(s);
  std::vector<KsiegaArgs> out = storno_ksiegi(inne);
  for (size_t i = 0; i < inne.size(); ++i) {
    // The row under the present key is tied to the entry, with the payment it books.
    KsiegaArgs a;
    a.data = inne[i].data;
    a.dokument = klucz.dokument;
    a.nr_dowodu = rt::ALLTRIM(klucz.nr_dowodu);
    a.kontrahent = klucz.kontrahent;
    a.opis = inne[i].opis;
    a.kolumna_wew = inne[i].kolumna_wew;
    a.kwota = inne[i].kwota;
    a.bad_odl = inne[i].bad_odl;
    a.bad_opis = inne[i].bad_opis;
    // A difference tied to nothing is tied to the payment that told it.
    a.wiazanie = {std::string(delm_odn), inne[i].platnosc};
    out.push_back(std::move(a));
  }
  return out;
}

std::optional<std::vector<long>> KSIEGUJ_WIERSZE(const std::vector<KsiegaArgs>& wiersze) {
  std::vector<long> out;
  for (const KsiegaArgs& w : wiersze) {
    const long lp = KSIEGUJ(w);
    if (lp <= 0) return std::nullopt;
    out.push_back(lp);
  }
  return out;
}

std::optional<std::vector<long>> WYCOFAJ_KSIEGE(std::string_view kontrahent,
                                                std::string_view dokument,
                                                std::string_view nr_dowodu,
                                                std::string_view delm_odn,
                                                const std::optional<rt::Decimal>& wartosc_raty) {
  const KluczKsiegi klucz{std::string(kontrahent), std::string(dokument), std::string(nr_dowodu)};
  std::vector<SumaKsiegi> sumy = KSIEGA_WPISU(delm_odn, {klucz});
  const bool ma_wlasne =
      std::any_of(sumy.begin(), sumy.end(), [](const SumaKsiegi& s) { return s.wlasna(); });
  if (wartosc_raty && !ma_wlasne)
    if (std::optional<SumaKsiegi> u = udzial_raty(klucz, *wartosc_raty)) sumy.push_back(*u);
  return KSIEGUJ_WIERSZE(storno_ksiegi(sumy));
}

bool ten_sam_opis(std::string_view opis_wiersza, std::string_view opis) {
  const std::string w = rt::ALLTRIM(std::string(opis_wiersza));
  const std::string o = rt::ALLTRIM(std::string(opis));
  if (w == o) return true;
  static const std::string storno = "Storno: ";
  if (w.compare(0, storno.size(), storno) != 0) return false;
  // The reversal's description was cut to the field's 50: what is left of it begins the row's.
  const std::string reszta = rt::ALLTRIM(w.substr(storno.size()));
  return reszta == o || (storno.size() + o.size() > 50 && o.compare(0, reszta.size(), reszta) == 0);
}

std::string numer_dokumentu_raty(std::string_view nr) {
  const std::string n = rt::ALLTRIM(std::string(nr));
  const size_t dwukropek = n.rfind(':');
  if (dwukropek == std::string::npos || dwukropek == 0 || n.size() - dwukropek != 3)
    return std::string();
  if (!std::isdigit(static_cast<unsigned char>(n[dwukropek + 1])) ||
      !std::isdigit(static_cast<unsigned char>(n[dwukropek + 2])))
    return std::string();
  return n.substr(0, dwukropek);
}

std::optional<SumaKsiegi> udzial_raty(const KluczKsiegi& rata, const rt::Decimal& wartosc) {
  const std::string dokument = numer_dokumentu_raty(rata.nr_dowodu);
  if (dokument.empty() || wartosc.round(2).is_zero()) return std::nullopt;
  for (const SumaKsiegi& s : KSIEGA_WPISU("", {{rata.kontrahent, rata.dokument, dokument}})) {
    if (!s.wlasna() || s.kwota.sign() != wartosc.sign()) continue;
    SumaKsiegi u = s;
    if (wartosc.round(2).abs() < s.kwota.abs()) {
      u.kwota = wartosc.round(2);
      u.bad_odl = (s.bad_odl * u.kwota / s.kwota).round(2);
    }
    return u;
  }
  return std::nullopt;
}

std::vector<rt::Decimal> podziel_ksiege(const rt::Decimal& kwota,
                                        const std::vector<RataKsiegi>& raty) {
  std::vector<rt::Decimal> out;
  rt::Decimal razem;
  for (const RataKsiegi& r : raty) razem += r.wartosc;
  rt::Decimal reszta = kwota.round(2);
  for (const RataKsiegi& r : raty) {
    const rt::Decimal czesc =
        razem.is_zero() ? rt::Decimal(0) : (kwota.round(2) * r.wartosc / razem).round(2);
    out.push_back(czesc);
    reszta -= czesc;
  }
  if (!out.empty()) out.front() += reszta;
  return out;
}

}  // namespace suite

#include "platform/suite/dictionaries/slowniki.h"
#include "platform/term/keys.h"
#include "platform/ui/colours.h"
#include "platform/ui/get.h"
#include "platform/ui/statline.h"
#include "platform/ui/window.h"

namespace suite {

std::string JAKI_OPIS(std::string_view opis) {
  constexpr int kOpisLen = 50;
  ui::ColourGuard kolory(38);
  ui::StatLineGuard status("F2-Sl`ownik opiso`w,Enter/Ctrl_W-Potwierdzenie,Esc-Rezygnacja");
  ui::Window okno(ui::kStyleTitled, 10, 6, 13, 73, "Opis ksie`gowania", 38);
  std::string tekst = fit(opis, kOpisLen);
  ui::say(11, 8, "Opis:");
  ui::GetList lista;
  lista.add(11, 14, ui::ref(tekst), "@S57", "_OPIS").hot_key(term::K_F2, [&] {
    std::string wybrany = tekst;
    if (SLOWNIKI(wybrany, "OPIS", "Opisy ksie`gowan`")) {
      tekst = fit(wybrany, kOpisLen);
      if (ui::Get* g = ui::GETACTIVE()) g->update_buffer();
    }
  });
  ui::READMODAL(lista);
  if (term::LASTKEY() == term::K_ESC) return std::string(opis);
  return tekst;
}

PytaniaWycofania::PytaniaWycofania(const std::function<void()>& proba) {
  static OdpowiedziWycofania odpowiedzi;
  odpowiedzi = {};
  odpowiedzi.proba = true;
  g_odpowiedzi = &odpowiedzi;
  try {
    proba();
  } catch (...) {
    g_odpowiedzi = nullptr;
    throw;
  }
  odpowiedzi.proba = false;
}

PytaniaWycofania::~PytaniaWycofania() {
  g_odpowiedzi = nullptr;
}

}  // namespace suite
