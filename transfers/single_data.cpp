// transfers/single_data.cpp: the title and the transfer data of a single transfer.
#include "transfers/single_data.h"

#include "data/transfer_formats.h"
#include "platform/rt/numfmt.h"
#include "platform/rt/text.h"
#include "platform/suite/cash/kasa_dok.h"
#include "platform/suite/entries/delmota.h"
#include "transfers/batch_data.h"
#include "transfers/templates.h"

namespace transfers {

namespace {

// Joins the street and the house number with a blank; with_flat then adds "/" and the flat number,
// or a trailing blank when there is no flat. For example, "Polna", "5" and flat "3" give "Polna
// 5/3".
std::string street(const PartyRow& r, bool with_flat) {
  std::string s = rt::ALLTRIM(r.ulica) + " " + rt::ALLTRIM(r.nr_d);
  if (with_flat) s += (rt::ALLTRIM(r.nr_m).empty() ? " " : "/") + rt::ALLTRIM(r.nr_m);
  return s;
}

}  // namespace

std::string prepare_title_texts(std::vector<std::string>& opis, const std::string& dokument,
                                const std::string& nr_dowodu, bool pro_tyt) {
  // Makes sure the first and fourth texts exist before either is written.
  if (opis.size() < 4) opis.resize(4);
  // A prepayment names no document: its order is titled as every prepayment's.
  if (rt::ALLTRIM(nr_dowodu).empty() && suite::symbol_przedplaty(dokument)) {
    opis[0] = suite::tytul_przedplaty();
    opis[3].clear();
    return {};
  }
  // With at most one comma-separated token, the fourth text is rebuilt from the document's symbol
  // and number. For example, "FV" and "12" give "FV-12", and it is left empty when either one is
  // blank. A list of several documents is kept as it stands and gets the plural heading.
  if (rt::NUMTOKEN(opis[3], ",") <= 1) {
    opis[0] = pro_tyt ? rt::SPACE(20) : rt::_P("Zapl`ata za dokument:");
    const bool named = !rt::ALLTRIM(dokument).empty() && !rt::ALLTRIM(nr_dowodu).empty();
    opis[3] = named ? dokument + "-" + nr_dowodu : std::string();
  } else {
    opis[0] = pro_tyt ? rt::SPACE(20) : rt::_P("Zapl`ata za dokumenty:");
  }
  // The prepayment branch above answers an empty reference; this answers the trimmed fourth text.
  return rt::ALLTRIM(opis[3]);
}

// Moves blank lines behind the others and keeps each group in its own order. Blank lines are still
// joined, so ["A","","B"] gives "A B " with a trailing blank.
std::string single_title(const std::vector<std::string>& lines) {
  std::vector<std::string> ordered;
  for (const auto& l : lines)
    if (!rt::ALLTRIM(l).empty()) ordered.push_back(l);
  for (const auto& l : lines)
    if (rt::ALLTRIM(l).empty()) ordered.push_back(l);
  std::string out;
  for (size_t i = 0; i < ordered.size(); ++i) out += (i ? " " : "") + ordered[i];
  return out;
}

std::string split_detail_line(const std::string& numbers) {
  const std::string nr = rt::ALLTRIM(numbers);
  // For example, "FV-7" (4 characters) gives "Zapl`ata za: FV-7" padded to 33.
  if (nr.size() < 12) return rt::PADR(rt::_P("Zapl`ata za: ") + nr, 33);
  if (nr.size() < 27) return rt::PADR(rt::_P("Zapl`. ") + nr, 33);
  return rt::PADR(nr, 33);
}

std::vector<std::string> split_refusal(const rt::Decimal& vat, const rt::Decimal& amount,
                                       const rt::Decimal& do_zaplaty, const rt::Decimal& kw_pod_doz,
                                       bool one_document) {
  return suite::split_vat_refusal(vat, amount, do_zaplaty, kw_pod_doz, one_document);
}

void fill_single(TransferData& d, const SingleTransfer& t) {
  d.clear();
  d[1] = t.przel_data;
  // Element 2 is the amount in hundredths: 12.34 becomes 1234.
  d[2] = rt::Value(rt::E_INT(t.wplata * rt::Decimal(100)));
  d[3] = rt::Value(t.wplata);
  d[4] = t.przel_data;
  d[5] = t.waluta;
  d[6] = single_title(t.lines);
  d[8] = t.dm_przel_d;

  const PartyRow& p = t.payer;
  std::string own = rt::ALLTRIM(t.own_account);
  const AccountParts op = rozloz_konto(own);
  d[10] = op.bank;
  d[11] = op.full;
  d[17] = op.in_bank;
  d[13] = op.in_bank8;
  // czy_iban strips blanks, hyphens and full stops from `own` in place. So an account in that form
  // is written stripped; any other is written as dm_przel_d, "-" and the in-bank number.
  d[19] = czy_iban(own) ? own : t.dm_przel_d + "-" + op.in_bank;
  // A taxpayer is named by the first name and surname, and every other payer by nazwa.
  d[12] = t.kto == Payer::Taxpayer ? p.imie1 + " " + p.nazwisko : p.nazwa;
  d[14] = rt::ALLTRIM(p.miasto);
  d[15] = postal_code(p.kod);
  d[16] = street(p, true);

  const PartyRow& q = t.payee;
  const bool counterparty = t.komu == Payee::Counterparty;
  d[22] = q.nazwa;
  d[24] = rt::ALLTRIM(q.miasto);
  d[25] = postal_code(q.kod);
  // Only a counterparty's street carries the flat number. The street is cut to 25 characters and
  // centred in 25.
  d[26] = rt::PADC(rt::LEFT(street(q, counterparty), 25), 25);
  // The short name and tax number are set only for a counterparty. Otherwise the two elements are
  // set to empty texts rather than left as clear() left them.
  if (counterparty) {
    d[52] = q.skrot;
    d[55] = data::split_tax_number(q.nip);
  } else {
    d[52] = std::string();
    d[55] = std::string();
  }
  const AccountParts pp = rozloz_konto(t.payee_account);
  d[20] = pp.bank;
  d[21] = pp.full;
  d[27] = pp.in_bank;
  d[23] = pp.in_bank8;

  d[50] = 1;
  d[51] = rt::Value(t.wplata);
  // The tax amount in hundredths, as element 2 is for the amount.
  d[53] = rt::Value(rt::E_INT(t.kw_podatku * rt::Decimal(100)));
  d[54] = rt::Value(t.kw_podatku);
  d[56] = t.nr_dok;
  // Depends on element 6 being set above: the first 33 characters of the title, trimmed.
  d[57] = rt::ALLTRIM(rt::LEFT(d[6].text(), 33));
}

}  // namespace transfers
