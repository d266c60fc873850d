// platform/suite/cash/dekret.cpp: a cash or bank document's posting brought to where its payment
// rows say it stands.
// Reads KASA_OBR (the document), KASA (its currency), DOKUMENT (its side), PLATNOSC (its rows, by
// their link to it), DELMOTA (the date of each entry paid), FK_DZIEN; appends FK_DZIEN rows.
// Locks: none of its own; the caller's change holds the rows it changed and its unit covers the
// journal rows appended here.
// Rule: what the journal holds of the document's own posting stands, part by part, under what
// its standing rows pay and, for the rest, under its payer; a change of the rows moves the
// posting in the change's own unit, so the ledger never keeps it where the money no longer is.
#include "platform/suite/cash/dekret.h"

#include <algorithm>
#include <optional>

#include "data/tables.h"
#include "platform/db/workarea.h"
#include "platform/rt/numfmt.h"
#include "platform/rt/text.h"
#include "platform/suite/cash/kasa_typ.h"
#include "platform/suite/dictionaries/waluty.h"
#include "platform/suite/entries/powiazanie.h"
#include "platform/suite/tables/area_use.h"

namespace suite {

namespace {

// One standing payment row of the document, as its part of the posting is placed.
struct Wiersz {
  std::string kontrahent, oper_kier, dokument, nr_dowodu;
  rt::Decimal kwota;  // in the document's currency, without its sign
  bool ma_swoj_dekret = false;
};

// The date of the entry a row pays, which the posting names with it; none for a prepayment.
rt::Date data_wpisu(const Wiersz& w) {
  const std::string kier = rt::LOWER(w.oper_kier);
  if (kier != "s" && kier != "z") return rt::Date();
  AreaUse delm("DELMOTA");
  if (!delm.ok()) return rt::Date();
  delm.see_all();
  delm->set_order(data::kDelmotaByDocument);
  const std::string klucz =
      cur_przeds() + cur_zaklad() + kier + w.dokument + w.nr_dowodu + w.kontrahent;
  if (!delm->seek(rt::Value(klucz)) || delm->eof()) return rt::Date();
  return delm->date("data_dok");
}

std::string waluta_kasy(db::WorkArea& obr) {
  AreaUse kasa("KASA");
  if (!kasa.ok()) return "PLN";
  kasa.see_all();
  kasa->set_order(data::kKasaByCode);
  if (!kasa->seek(rt::Value(obr.text("przeds") + obr.text("zaklad") + obr.text("typ") +
                            obr.text("numer_ks"))) ||
      kasa->eof())
    return "PLN";
  return kasa->text("waluta");
}

// Each amount of `z` times `ile / z_ilu`, rounded to grosze.
ZaksiegowaneFk czesc(const ZaksiegowaneFk& z, const rt::Decimal& ile, const rt::Decimal& z_ilu) {
  const auto c = [&](const rt::Decimal& k) { return rt::E_ROUND(k * ile / z_ilu, 2); };
  return {c(z.pln), c(z.wal), c(z.wpl), c(z.wyp), c(z.vat_wart), c(z.vat_wyp), c(z.vat_wpl)};
}

DokumentFkKasy dokument_fk(db::WorkArea& obr) {
  const std::optional<TypDok> typ = typ_dok(obr.text("dokument"));
  return {obr.text("dokument"), obr.text("nr_dowodu"), waluta_kasy(obr), obr.date("data_ksg"),
          typ ? rt::LOWER(rt::TRIM(typ->oper_kier)) : std::string()};
}

// The document at KASA_OBR row `dokument`, `co` done with its area standing on it; nullopt when
// it does not stand (or, with `usuniety`, when there is no such row: a document deleted at the
// desk keeps its posting in the ledger, which follows its rows that stand all the same).
template <typename F>
auto na_dokumencie(uint32_t dokument, F co, bool usuniety = false)
    -> std::optional<decltype(co(std::declval<db::WorkArea&>()))> {
  AreaUse obr("KASA_OBR");
  if (!obr.ok() || dokument == 0) return std::nullopt;
  obr.see_all();
  obr->go_to(dokument);
  if (obr->eof() || (obr->deleted() && !usuniety)) return std::nullopt;
  return co(obr.area());
}

// The document the current row of `plat` was made with, as wiersz_dokumentu tells it, also one
// deleted at the desk since: its posting stays in the ledger and follows the row.
std::optional<uint32_t> dokument_wiersza(db::WorkArea& plat) {
  const std::optional<uint32_t> d = dokument_zaplaty(plat, true);
  if (!d) return d;
  const bool jego = na_dokumencie(
                        *d, [&](db::WorkArea& obr) { return wiersz_dokumentu(plat, obr); }, true)
                        .value_or(false);
  return jego ? d : std::nullopt;
}

// Whether the current row of `plat` was posted by a posting of its own, as the payment screen
// posts each row it writes.
bool ma_wlasny_dekret(db::WorkArea& plat) {
  // An offset is posted under its own key, each side under its counterparty. (A row a posting
  // names is found by that name before this is asked: this tells the rows of postings written
  // before they named their row.)
  if (!rt::TRIM(plat.text("dok_komp")).empty()) return false;
  if (const std::optional<uint32_t> d = dokument_zaplaty(plat)) {
    // The document the payment screen made with it (made automatically) is posted by the
    // payment's posting; a document entered at the desk or made from a statement, and sent to
    // the settlements, is posted by its own.
    return na_dokumencie(*d, [](db::WorkArea& obr) { return obr.text("status3") == "T"; })
        .value_or(false);
  }
  // A sending's row whose document was deleted since keeps the form the sending gave it.
  const std::string forma = rt::ALLTRIM(plat.text("forma_zapl"));
  return forma != "z kasy" && forma != "z banku";
}

// The rows that stand under an entry's key, in record order; PLATNOSC's row and order are put
// back.
std::vector<uint32_t> wiersze_wpisu(std::string_view kontrahent, std::string_view symbol,
                                    std::string_view numer) {
  std::vector<uint32_t> out;
  AreaUse plat("PLATNOSC");
  if (!plat.ok()) return out;
  plat.see_all();
  db::WorkArea& p = plat.area();
  p.set_order(data::kPlatnoscByDocumentCounterparty);
  const std::string klucz = cur_przeds() + cur_zaklad() + fit(symbol, field_width(p, "dokument")) +
                            fit(numer, field_width(p, "nr_dowodu")) +
                            fit(kontrahent, field_width(p, "kontrahent"));
  for (p.seek(rt::Value(klucz)); !p.eof(); p.skip(1)) {
    if (p.key_value().text().compare(0, klucz.size(), klucz) != 0) break;
    if (!p.deleted()) out.push_back(p.recno());
  }
  std::sort(out.begin(), out.end());
  return out;
}

// Where the document's posting stands now and where it should; nullopt when the journal holds
// none of it.
struct Plan {
  DokumentFkKasy dokument;
  std::vector<MiejsceDekretu> jest, cel;
  bool na_miejscu() const {
    for (const MiejsceDekretu& c : cel) {
      auto j = std::find_if(jest.begin(), jest.end(),
                            [&](const MiejsceDekretu& o) { return o.to_samo_miejsce(c); });
      if (j == jest.end() ? !zerowe(c.kwoty) : !zerowe(j->kwoty - c.kwoty)) return false;
    }
    return std::all_of(jest.begin(), jest.end(), [&](const MiejsceDekretu& j) {
      return std::any_of(cel.begin(), cel.end(),
                         [&](const MiejsceDekretu& c) { return c.to_samo_miejsce(j); });
    });
  }
};

// A document deleted at the desk that kept its posting is planned as one that stands: its posting
// follows its rows that stand, and goes back to its payer once none pays with it.
std::optional<Plan> plan_dekretu(uint32_t dokument) {
  const std::optional<std::optional<Plan>> p = na_dokumencie(
      dokument,
      [](db::WorkArea& obr) -> std::optional<Plan> {
        Plan plan;
        plan.dokument = dokument_fk(obr);
        plan.jest = DEKRET_DOKUMENTU(plan.dokument);
        if (plan.jest.empty()) return std::nullopt;
        ZaksiegowaneFk calosc;
        for (const MiejsceDekretu& m : plan.jest) calosc = calosc + m.kwoty;
        plan.cel = miejsca_dekretu(obr, calosc);
        return plan;
      },
      true);
  return p ? *p : std::nullopt;
}

}  // namespace

std::optional<KursWiersza> kurs_dokumentu_kasowego(db::WorkArea& obr, int kurs_walut) {
  const DokumentFkKasy d = dokument_fk(obr);
  if (is_home_currency(d.waluta)) return std::nullopt;
  std::optional<KursWiersza> kurs;
  zaplaty_dokumentu(obr, [&](db::WorkArea& plat) {
    if (kurs) return;
    const int rodzaj = static_cast<int>(plat.num("kurs_walut").to_int64());
    kurs = kurs_wiersza(d.waluta, plat.text("id_kurs"), rodzaj == 0 ? 3 : rodzaj);
  });
  if (kurs) return kurs;
  // Its parts may stand under the counterparties its rows paid: the whole is what they add up to.
  ZaksiegowaneFk calosc;
  for (const MiejsceDekretu& m : DEKRET_DOKUMENTU(d)) calosc = calosc + m.kwoty;
  return kurs_ksiegowania(d.waluta, d.data, calosc.wal, calosc.wpl + calosc.wyp,
                          {kurs_walut, 3, 1, 2});
}

ZaplataFk zaplata_wiersza(db::WorkArea& plat) {
  if (plat.eof()) return {};
  ZaplataFk z = zaplata_fk(plat);
  z.wlasny_dekret = ma_wlasny_dekret(plat);
  if (!z.wlasny_dekret) return z;
  const uint32_t ten = plat.recno();
  AreaUse p("PLATNOSC");
  if (!p.ok()) return z;
  p.see_all();
  for (const uint32_t rec : wiersze_wpisu(z.kontrahent, z.symbol, z.numer)) {
    if (rec >= ten) break;
    p->go_to(rec);
    if (p->date("data_zapl") == z.data_zapl && p->num("kwota").round(2) == z.kwota.round(2) &&
        ma_wlasny_dekret(p.area()))
      z.przed.push_back(rec);
  }
  return z;
}

std::vector<ZaplataFk> zaplaty_wpisu_fk(std::string_view kontrahent, std::string_view symbol,
                                        std::string_view numer) {
  std::vector<ZaplataFk> out;
  const std::vector<uint32_t> wiersze = wiersze_wpisu(kontrahent, symbol, numer);
  AreaUse p("PLATNOSC");
  if (!p.ok()) return out;
  p.see_all();
  // One pass in record order: the rows of a row's day and amount before it are read already.
  for (size_t i = 0; i < wiersze.size(); ++i) {
    p->go_to(wiersze[i]);
    ZaplataFk z = zaplata_fk(p.area());
    z.wlasny_dekret = ma_wlasny_dekret(p.area());
    for (size_t j = 0; z.wlasny_dekret && j < i; ++j)
      if (out[j].wlasny_dekret && out[j].data_zapl == z.data_zapl &&
          out[j].kwota.round(2) == z.kwota.round(2))
        z.przed.push_back(wiersze[j]);
    out.push_back(std::move(z));
  }
  return out;
}

std::vector<MiejsceDekretu> miejsca_dekretu(db::WorkArea& obr, const ZaksiegowaneFk& calosc) {
  std::vector<Wiersz> wiersze;
  std::vector<uint32_t> rekordy;
  zaplaty_dokumentu(obr, [&](db::WorkArea& plat) {
    wiersze.push_back({plat.text("kontrahent"), plat.text("oper_kier"), plat.text("dokument"),
                       plat.text("nr_dowodu"), plat.num("kwota").abs()});
    rekordy.push_back(plat.recno());
  });
  // A row the payment screen wrote with its own posting has its part of the document posted
  // under its key already; a row the document's sending wrote is posted by the document alone,
  // though the entry holds another payment's posting of the same day and amount.
  {
    AreaUse plat("PLATNOSC");
    if (plat.ok()) {
      plat.see_all();
      for (size_t i = 0; i < wiersze.size(); ++i) {
        plat->go_to(rekordy[i]);
        wiersze[i].ma_swoj_dekret = ZAPLATA_ZAKSIEGOWANA(zaplata_wiersza(plat.area()));
      }
    }
  }
  // The posting's size in the document's currency, which the rows' amounts are in.
  const rt::Decimal wielkosc =
      !calosc.wal.is_zero() ? calosc.wal.abs() : (calosc.wpl + calosc.wyp).abs();
  std::vector<MiejsceDekretu> out;
  ZaksiegowaneFk rozdane;
  rt::Decimal zostalo = wielkosc;
  for (const Wiersz& w : wiersze) {
    if (w.ma_swoj_dekret || zostalo.sign() <= 0) continue;
    const rt::Decimal ile = std::min(w.kwota, zostalo);
    if (ile.sign() <= 0) continue;
    zostalo -= ile;
    MiejsceDekretu m;
    m.kontrahent = w.kontrahent;
    m.dok_r = w.dokument;
    m.nr_dow_r = w.nr_dowodu;
    m.data_r = data_wpisu(w);
    m.kwoty = zostalo.sign() > 0 ? czesc(calosc, ile, wielkosc) : calosc - rozdane;
    rozdane = rozdane + m.kwoty;
    auto jest = std::find_if(out.begin(), out.end(),
                             [&](const MiejsceDekretu& o) { return o.to_samo_miejsce(m); });
    if (jest != out.end()) {
      jest->kwoty = jest->kwoty + m.kwoty;
      continue;
    }
    out.push_back(std::move(m));
  }
  // What no row pays stays with the payer, naming what the document names: an entry a row
  // paid before that row was deleted is paid by nothing of the document now.
  const ZaksiegowaneFk reszta = calosc - rozdane;
  if (!zerowe(reszta)) {
    MiejsceDekretu m;
    m.kontrahent = obr.text("kontrahent");
    m.dok_r = obr.text("dok_zewn");
    m.nr_dow_r = obr.text("nr_zewn");
    m.data_r = obr.date("data_zewn");
    m.kwoty = reszta;
    auto ta_sama = std::find_if(out.begin(), out.end(),
                                [&](const MiejsceDekretu& o) { return o.to_samo_miejsce(m); });
    if (ta_sama != out.end())
      ta_sama->kwoty = ta_sama->kwoty + reszta;
    else
      out.push_back(std::move(m));
  }
  return out;
}

bool wiersz_dokumentu(db::WorkArea& plat, db::WorkArea& obr) {
  if (!zaplata_dokumentu(plat, obr)) return false;
  return obr.text("status3") == "T" || !ZAPLATA_NAZWANA_FK(zaplata_fk(plat));
}

bool USTAW_DEKRET_DOKUMENTU(uint32_t dokument) {
  if (!FK_WYCOFUJE()) return true;
  const std::optional<Plan> plan = plan_dekretu(dokument);
  if (!plan || plan->na_miejscu()) return true;
  return PRZESUN_DEKRET_DOKUMENTU(plan->dokument, plan->cel);
}

std::vector<uint32_t> dokumenty_zaplat_wpisu(std::string_view kontrahent, std::string_view symbol,
                                             std::string_view numer) {
  std::vector<uint32_t> out;
  const std::vector<uint32_t> wiersze = wiersze_wpisu(kontrahent, symbol, numer);
  AreaUse plat("PLATNOSC");
  if (!plat.ok()) return out;
  plat.see_all();
  db::WorkArea& p = plat.area();
  for (uint32_t w : wiersze) {
    p.go_to(w);
    const std::optional<uint32_t> d = dokument_wiersza(p);
    if (d && std::find(out.begin(), out.end(), *d) == out.end()) out.push_back(*d);
  }
  return out;
}

bool DEKRETY_DO_PRZESUNIECIA(const std::vector<uint32_t>& dokumenty) {
  if (!FK_WYCOFUJE()) return false;
  return std::any_of(dokumenty.begin(), dokumenty.end(), [](uint32_t d) {
    const std::optional<Plan> plan = plan_dekretu(d);
    return plan && !plan->na_miejscu();
  });
}

bool USTAW_DEKRETY_DOKUMENTOW(const std::vector<uint32_t>& dokumenty) {
  bool ok = true;
  for (uint32_t d : dokumenty) ok = USTAW_DEKRET_DOKUMENTU(d) && ok;
  return ok;
}

bool ZAPLATA_USUNIETA_FK(const UsuwanaZaplata& u) {
  bool ok = WYCOFAJ_ZAPLATE_FK(u);
  if (!FK_WYCOFUJE()) return ok;
  // A document deleted at the desk that kept its posting keeps the payment's too, and goes back
  // to its payer once no row that stands pays with it, as one that stands does.
  if (u.dokument != 0 && u.dekret_dokumentu) {
    const std::optional<DokumentFkKasy> d = na_dokumencie(u.dokument, dokument_fk, true);
    if (d) ok = DEKRET_ZAPLATY_DOKUMENTU(u.zaplata, *d) && ok;
  }
  // The documents whose rows still pay the entry stand where those rows pay: one the ledger
  // kept elsewhere, taken for the deleted payment's, is put in its place now.
  std::vector<uint32_t> dokumenty =
      dokumenty_zaplat_wpisu(u.zaplata.kontrahent, u.zaplata.symbol, u.zaplata.numer);
  if (u.dokument != 0 &&
      std::find(dokumenty.begin(), dokumenty.end(), u.dokument) == dokumenty.end())
    dokumenty.insert(dokumenty.begin(), u.dokument);
  return USTAW_DEKRETY_DOKUMENTOW(dokumenty) && ok;
}

}  // namespace suite
