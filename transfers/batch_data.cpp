// transfers/batch_data.cpp: grouping of the work table's rows and the batch transfer data.
#include "transfers/batch_data.h"

#include <set>
#include <utility>

#include "platform/rt/numfmt.h"
#include "platform/rt/text.h"
#include "transfers/templates.h"
#include "transfers/titles.h"

namespace transfers {

std::string document_text(const WorkRow& row) {
  // The symbol is padded to 3 and the number is trimmed: "FV" and " 12/2026" give "FV -12/2026".
  return rt::PADR(row.dokument, 3) + "-" + rt::ALLTRIM(row.nr_dowodu);
}

std::string own_street(const OwnParty& own) {
  const std::string flat = rt::ALLTRIM(own.nr_m);
  return rt::ALLTRIM(own.ulica) + " " + rt::ALLTRIM(own.nr_d) + (flat.empty() ? " " : "/") + flat;
}

std::string postal_code(const std::string& kod) {
  return rt::E_TRANSFOR(rt::Value(kod), "@R 99-999");
}

std::string split_payment_text(const std::string& nr_dowodu) {
  const std::string nr = rt::ALLTRIM(nr_dowodu);
  // A trimmed number under 22 characters takes the long prefix, 22 to 25 takes "Zap. za ", and a
  // longer one gives empty text.
  if (nr.size() < 22) return rt::_P("Zapl`ata za ") + nr;
  if (nr.size() <= 25) return rt::_P("Zap. za ") + nr;
  return {};
}

int wart_lacznie(std::vector<WorkRow>& rows, size_t first, rt::Decimal& amount,
                 std::string& documents, const std::string& odn) {
  // The start row is not marked here; daj_dane marks it last. Only later rows are scanned, and
  // rows already marked by an earlier transfer are skipped.
  const WorkRow& start = rows[first];
  int count = 1;
  amount = start.kwota;
  documents = document_text(start);
  for (size_t i = first + 1; i < rows.size(); ++i) {
    WorkRow& r = rows[i];
    // Example: A (k1, PLN), B (k2, PLN), C (k1, PLN) from first = 0 gives count 2, amount A+C and
    // "A, C", and only C is marked here.
    if (r.kontrahent != start.kontrahent || r.waluta != start.waluta || !r.znacznik.empty())
      continue;
    ++count;
    amount += r.kwota;
    documents += ", " + document_text(r);
    r.znacznik = odn;
  }
  return count;
}

int ile_przel(const std::vector<WorkRow>& rows) {
  std::set<std::pair<std::string, std::string>> pairs;
  // Duplicates collapse in the set: the rows above give 2.
  for (const auto& r : rows) pairs.emplace(r.kontrahent, r.waluta);
  return static_cast<int>(pairs.size());
}

void daj_dane(TransferData& dane, int& ilosc, std::vector<WorkRow>& rows, size_t first,
              const std::string& odn, BatchRun& run) {
  WorkRow& row = rows[first];
  // ilosc grows by one here and, in combined mode, by n - 1 more, so it rises by the transfer's
  // document count.
  ++ilosc;
  dane[1] = run.data_przel;
  dane[4] = row.d_wal;
  dane[5] = row.waluta;
  dane[8] = run.dm_przel_d;

  rt::Decimal amount = row.kwota;
  std::string title;
  if (run.combine) {
    std::string documents;
    const int n = wart_lacznie(rows, first, amount, documents, odn);
    title = run.pro_tyt
                ? rt::_P(n == 1 ? "Zapl`ata za dokument: " : "Zapl`ata za dokumenty: ") + documents
                : documents;
    ilosc += n - 1;
  } else {
    title =
        run.pro_tyt ? rt::_P("Zapl`ata za dokument: ") + document_text(row) : document_text(row);
  }
  // Element 2 is the amount times 100 through E_INT: 12.34 becomes 1234.
  dane[2] = rt::Value(rt::E_INT(amount * rt::Decimal(100)));
  dane[3] = rt::Value(amount);
  dane[6] = dzieltekst(title, run.format);

  const AccountParts own = rozloz_konto(run.konto_przel);
  dane[10] = own.bank;
  dane[11] = own.full;
  dane[17] = own.in_bank;
  dane[13] = own.in_bank8;
  // An IBAN is kept whole; otherwise the head office number, "-" and the in-bank part are joined.
  dane[19] = czy_iban(run.konto_przel) ? run.konto_przel : run.dm_przel_d + "-" + own.in_bank;

  dane[12] = run.own.nazwa;
  dane[14] = rt::ALLTRIM(run.own.miasto);
  dane[15] = postal_code(run.own.kod);
  dane[16] = own_street(run.own);

  dane[22] = row.nazwa;
  dane[24] = row.miasto;
  dane[25] = postal_code(row.kod);
  dane[26] = row.ulica;
  dane[52] = row.kontr_skr;
  const AccountParts payee = rozloz_konto(row.konto);
  dane[20] = payee.bank;
  dane[21] = payee.full;
  dane[27] = payee.in_bank;
  dane[23] = payee.in_bank8;

  if (run.combine) {
    // In combined mode the count is kept once it is a number; otherwise it takes the run's
    // collected document count.
    if (!dane[50].is_number()) dane[50] = ile_przel(rows);
  } else {
    dane[50] = run.ile_przel;
  }
  dane[51] = rt::Value(run.suma_przel);

  if (run.split_pay) {
    dane[53] = rt::Value(rt::E_INT(row.kw_podatku));
    dane[54] = rt::Value(row.kw_podatku);
    dane[55] = rt::ALLTRIM(row.nip);
    dane[56] = rt::ALLTRIM(row.dokument) + " " + rt::ALLTRIM(row.nr_dowodu);
    dane[57] = split_payment_text(row.nr_dowodu);
  } else {
    // The split-payment elements are set on both paths, so every call leaves them defined.
    dane[53] = 0;
    dane[54] = 0;
    dane[55] = std::string();
    dane[56] = std::string();
    dane[57] = std::string();
  }
  // The first row is marked last, after wart_lacznie has scanned only the rows after it.
  row.znacznik = odn;
}

}  // namespace transfers
