// platform/suite/entries/noty.cpp: the notes that name an entry and the marks they give it.
// Reads DELMOTA (order 2, a counterparty's entries of a direction; orders 1 and 9, the entries a
// note charged) and NOTY_DAW; writes nothing, takes no lock. Rule: see noty.h; a memo is table
// data, read only as far as each line goes.
#include "platform/suite/entries/noty.h"

#include <algorithm>

#include "data/tables.h"
#include "platform/db/keep_place.h"
#include "platform/rt/text.h"
#include "platform/suite/entries/dawne_nazwy.h"
#include "platform/suite/tables/area_use.h"

namespace suite {

namespace {

// The byte that marks a calculation line; a line with neither this byte nor "|" counts as a parts
// line.
constexpr char kKreska = '\xB3';

bool linia_obliczen(std::string_view l) {
  return l.find(kKreska) != std::string_view::npos;
}
bool linia_czastek(std::string_view l) {
  return !linia_obliczen(l) && l.find('|') == std::string_view::npos;
}

// Where a line of either kind holds the symbol of the document it names, or npos.
size_t pozycja_symbolu(std::string_view l) {
  // Each minimum length ends the number field: a calculation line needs 1 leading byte + 3 symbol
  // + 1 blank + 50 number = 55 bytes, and a parts line needs 3 + 50 = 53. A shorter line names
  // nothing, so the substr calls in callers never come up short.
  if (linia_obliczen(l)) return l.size() >= 55 ? 1 : std::string_view::npos;
  if (linia_czastek(l)) return l.size() >= 53 ? 0 : std::string_view::npos;
  return std::string_view::npos;
}

bool linia_nazywa(std::string_view l, const std::string& sym, const std::string& nr) {
  const size_t p = pozycja_symbolu(l);
  if (p == std::string_view::npos) return false;
  // A calculation line has a blank between the symbol and the number.
  const size_t n = p + 3 + (p == 1 ? 1 : 0);
  // The comparison is exact, trailing blanks included, so `sym` and `nr` must already be fitted to
  // 3 and 50.
  return l.substr(p, 3) == sym && l.substr(n, 50) == nr;
}

template <class F>
void kazda_linia(std::string_view memo, F&& f) {
  // Splits only on CRLF and hands the callback each line without its terminator, plus the
  // terminator itself, which is empty for a last unterminated line. For "a\r\n" there is one call,
  // ("a", "\r\n"), and no empty trailing line; an empty memo makes no call.
  size_t start = 0;
  while (start < memo.size()) {
    size_t end = memo.find("\r\n", start);
    const size_t next = end == std::string_view::npos ? memo.size() : end + 2;
    if (end == std::string_view::npos) end = memo.size();
    f(memo.substr(start, end - start), memo.substr(end, next - end));
    start = next;
  }
}

std::string tekst(const rt::Value& v) {
  // A memo that is not text reads as empty and so names nothing.
  return v.is_text() ? v.text() : std::string();
}

const char* const kSymboleNot[] = {"No ", "Nw ", "Do ", "Dw "};

}  // namespace

bool symbol_noty(std::string_view s) {
  for (const char* n : kSymboleNot)
    if (s == n) return true;
  return false;
}

bool memo_nazywa(std::string_view memo, std::string_view symbol, std::string_view numer) {
  // The name is fitted to the field widths so that a trimmed symbol or number still matches the
  // padded fields of a line.
  const std::string sym = fit(symbol, 3), nr = fit(numer, 50);
  bool jest = false;
  kazda_linia(
      memo, [&](std::string_view l, std::string_view) { jest = jest || linia_nazywa(l, sym, nr); });
  return jest;
}

std::vector<DokumentNoty> dokumenty_noty(std::string_view memo) {
  std::vector<DokumentNoty> out;
  kazda_linia(memo, [&](std::string_view l, std::string_view) {
    const size_t p = pozycja_symbolu(l);
    if (p == std::string_view::npos) return;
    DokumentNoty d{std::string(l.substr(p, 3)),
                   std::string(l.substr(p + 3 + (p == 1 ? 1 : 0), 50))};
    // The linear find keeps the order of first appearance and drops repeated names.
    if (std::find(out.begin(), out.end(), d) == out.end()) out.push_back(std::move(d));
  });
  return out;
}

std::vector<NazwaWNocie> nazwy_wpisu_w_notach(db::WorkArea& delm, uint32_t bez) {
  std::vector<NazwaWNocie> out;
  if (delm.eof()) return out;
  db::KeepPlace miejsce(delm);
  const std::string pz = delm.get("przeds").text() + delm.get("zaklad").text();
  const std::string kontr = delm.get("kontrahent").text(), kier = delm.get("oper_kier").text();
  const std::string sym = delm.get("dokument").text(), nr = delm.get("nr_dowodu").text();
  const std::string odn = delm.get("delm_odn").text();
  // A note entry is never looked for among the notes of its counterparty.
  if (symbol_noty(sym)) return out;
  // Read once for the whole scan: the names entries of this counterparty and direction left in
  // notes when they moved.
  const std::vector<DawnaNazwa> dawne = dawne_nazwy(kontr, kier);
  delm.set_order(data::kDelmotaByCounterpartyDocument);
  for (const char* s : kSymboleNot) {
    // The prefix is enterprise + branch + counterparty + direction + note symbol; each of the four
    // symbols is scanned as its own key range.
    const std::string key = pz + kontr + kier + s;
    if (!delm.order_has_key(data::kDelmotaByCounterpartyDocument, rt::Value(key))) continue;
    for (delm.seek(rt::Value(key), true); !delm.eof(); delm.skip(1)) {
      if (delm.key_value().text().compare(0, key.size(), key) != 0) break;
      // `bez` leaves one note out of the result, and deleted notes never count.
      if (delm.deleted() || delm.recno() == bez) continue;
      const std::string memo = tekst(delm.get("opis")), nota = delm.get("delm_odn").text();
      // The note recorded this very symbol and number as the name of an entry with a different
      // link, so a text match here belongs to that other entry.
      const bool cudza = std::any_of(dawne.begin(), dawne.end(), [&](const DawnaNazwa& d) {
        return d.odn_noty == nota && d.dokument == sym && d.nr_dowodu == nr && d.delm_odn != odn;
      });
      if (!cudza && memo_nazywa(memo, sym, nr)) out.push_back({delm.recno(), sym, nr});
      // A blank link on either side would match any record, so former names are tried only when
      // both links are set.
      if (rt::ALLTRIM(odn).empty() || rt::ALLTRIM(nota).empty()) continue;
      for (const DawnaNazwa& d : dawne) {
        // The name equal to the current key was tested above; skipping it here keeps one note from
        // listing the same name twice.
        if (d.odn_noty != nota || d.delm_odn != odn || (d.dokument == sym && d.nr_dowodu == nr))
          continue;
        if (memo_nazywa(memo, d.dokument, d.nr_dowodu))
          out.push_back({delm.recno(), d.dokument, d.nr_dowodu});
      }
    }
  }
  // The stable sort keeps each note's names in the order found, and puts equal records next to
  // each other for noty_wpisu.
  std::stable_sort(out.begin(), out.end(),
                   [](const NazwaWNocie& a, const NazwaWNocie& b) { return a.nota < b.nota; });
  return out;
}

std::vector<uint32_t> noty_wpisu(db::WorkArea& delm, uint32_t bez) {
  std::vector<uint32_t> out;
  for (const NazwaWNocie& n : nazwy_wpisu_w_notach(delm, bez))
    if (out.empty() || out.back() != n.nota) out.push_back(n.nota);
  return out;
}

namespace {

// The entries the note DELMOTA stands on charged under each name of `dokumenty`.
std::vector<uint32_t> wpisy_nazw(db::WorkArea& delm, const std::vector<DokumentNoty>& dokumenty) {
  std::vector<uint32_t> out;
  if (delm.eof() || !symbol_noty(delm.get("dokument").text())) return out;
  db::KeepPlace miejsce(delm);
  const std::string przeds = delm.get("przeds").text(), zaklad = delm.get("zaklad").text();
  const std::string kontr = delm.get("kontrahent").text(), kier = delm.get("oper_kier").text();
  const std::string nota = delm.get("delm_odn").text();
  std::vector<DawnaNazwa> dawne;
  // A note without a link has no recorded names, so each of its names is resolved by key alone.
  if (!rt::ALLTRIM(nota).empty()) {
    dawne = dawne_nazwy(kontr, kier);
    std::erase_if(dawne, [&](const DawnaNazwa& d) { return d.odn_noty != nota; });
  }
  for (const DokumentNoty& dok : dokumenty) {
    bool zapisana = false;
    for (const DawnaNazwa& d : dawne) {
      if (d.dokument != dok.symbol || d.nr_dowodu != dok.numer) continue;
      // A recorded name skips the key lookup even when no standing entry with that link remains
      // here, so a new entry at the old key is not credited.
      zapisana = true;
      delm.set_order(data::kDelmotaByLink);
      for (delm.seek(rt::Value(d.delm_odn)); !delm.eof(); delm.skip(1)) {
        // Records with the same link are adjacent in this order, so the scan stops at the first
        // different link.
        if (delm.get("delm_odn").text() != d.delm_odn) break;
        if (!delm.deleted() && delm.get("przeds").text() == przeds &&
            delm.get("zaklad").text() == zaklad && delm.get("kontrahent").text() == kontr &&
            delm.get("oper_kier").text() == kier)
          out.push_back(delm.recno());
      }
    }
    if (zapisana) continue;
    delm.set_order(data::kDelmotaByDocument);
    // This is the exact full key, so at most one entry matches.
    if (delm.seek(rt::Value(przeds + zaklad + kier + dok.symbol + dok.numer + kontr)) &&
        !delm.eof() && !delm.deleted())
      out.push_back(delm.recno());
  }
  return out;
}

}  // namespace

std::vector<uint32_t> wpisy_noty(db::WorkArea& delm) {
  std::vector<uint32_t> out = delm.eof()
                                  ? std::vector<uint32_t>{}
                                  : wpisy_nazw(delm, dokumenty_noty(tekst(delm.get("opis"))));
  // One entry can be reached under two names, so the list is sorted and repeats removed.
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return out;
}

std::optional<uint32_t> wpis_nazwy_noty(db::WorkArea& delm, std::string_view symbol,
                                        std::string_view numer) {
  const std::vector<uint32_t> w = wpisy_nazw(delm, {{fit(symbol, 3), fit(numer, 50)}});
  if (w.empty()) return std::nullopt;
  // When several entries match, the first one found is returned.
  return w.front();
}

std::optional<ZnakNoty> znak_noty(db::WorkArea& delm, uint32_t bez) {
  const std::vector<uint32_t> noty = noty_wpisu(delm, bez);
  if (noty.empty()) return std::nullopt;
  db::KeepPlace miejsce(delm);
  std::optional<ZnakNoty> z;
  rt::Date ostatnia;
  for (uint32_t r : noty) {
    delm.go_to(r);
    const rt::Date d = delm.date("data_dok");
    // Only an earlier date is skipped, so on a tie the later record wins: notes 7 and 12 with the
    // same date give the marks of 12.
    if (z && d < ostatnia) continue;
    ostatnia = d;
    z = ZnakNoty{delm.get("dokument").text(), delm.get("nr_dowodu").text()};
  }
  return z;
}

std::vector<uint32_t> oznaczone_nota(db::WorkArea& delm) {
  std::vector<uint32_t> out;
  if (delm.eof() || !symbol_noty(delm.get("dokument").text())) return out;
  db::KeepPlace miejsce(delm);
  const std::string pz = delm.get("przeds").text() + delm.get("zaklad").text();
  // The key has no symbol part, so the scan covers every document of this counterparty and
  // direction.
  const std::string key = pz + delm.get("kontrahent").text() + delm.get("oper_kier").text();
  const std::string sym = delm.get("dokument").text(), nr = delm.get("nr_dowodu").text();
  delm.set_order(data::kDelmotaByCounterpartyDocument);
  for (delm.seek(rt::Value(key), true); !delm.eof(); delm.skip(1)) {
    if (delm.key_value().text().compare(0, key.size(), key) != 0) break;
    if (!delm.deleted() && delm.get("dok_noty").text() == sym && delm.get("nr_noty").text() == nr)
      out.push_back(delm.recno());
  }
  // The list is sorted into record order, not the index order it was collected in.
  std::sort(out.begin(), out.end());
  return out;
}

std::vector<uint32_t> odsetkowe_wpisu(db::WorkArea& delm) {
  std::vector<uint32_t> out;
  if (delm.eof()) return out;
  const std::string key = delm.get("przeds").text() + delm.get("zaklad").text() +
                          delm.get("kontrahent").text() + delm.get("oper_kier").text() +
                          delm.get("dokument").text() + delm.get("nr_dowodu").text();
  // When the key is absent the function returns before changing the order or position.
  if (!delm.order_has_key(data::kDelmotaByCounterpartyRelated, rt::Value(key))) return out;
  db::KeepPlace miejsce(delm);
  delm.set_order(data::kDelmotaByCounterpartyRelated);
  for (delm.seek(rt::Value(key)); !delm.eof(); delm.skip(1)) {
    if (delm.key_value().text().compare(0, key.size(), key) != 0) break;
    const std::string s = delm.get("dokument").text();
    // Only "Oo " and "Ow " documents are kept; other entries under the same related key are
    // skipped.
    if (!delm.deleted() && (s == "Oo " || s == "Ow ")) out.push_back(delm.recno());
  }
  return out;
}

}  // namespace suite
