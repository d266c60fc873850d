// statements/import_ing.cpp: the operation part of ING statements (and of any dialect
// without a reader of its own) and of PKO BP statements.
// ING: a ":61:" line, a first ":86:" that is not used, a second ":86:" with the
// description after "~00", then "~NN" sub-field lines; a fee in "~60" becomes a line of its
// own. PKO BP: a ":61:" line, one ":86:" beginning "020~00", "~NN" lines; the operation is
// held until the next ":61:" or ":62F:".
#include "platform/rt/codepage.h"
#include "platform/rt/text.h"
#include "statements/import_reader.h"

namespace statements::detail {

namespace {

bool is_code(std::string_view line, std::initializer_list<const char*> codes) {
  for (const char* c : codes)
    if (starts(line, c)) return true;
  return false;
}

// The booking date of a ":61:" line (value date at 5-10, entry date at 11-14); refuses the
// file when the value date is impossible.
rt::Date line_date(Reader& r, std::string_view line, std::string_view label = "Linia nr: ") {
  rt::Date d = booking_date(sub(line, 5, 6), sub(line, 11, 4));
  if (d.empty()) r.refuse_format({"Bl`a`d okres`lenia daty waluty lub ksie`gowania"}, label);
  return d;
}

// The amount of a ":61:" line, signed by its debit or credit mark.
rt::Decimal operation_amount(std::string_view line) {
  const rt::Decimal v = valprzec(without_funds_code(sub(line, 16)));
  return sub(line, 15, 1) == "D" ? -v : v;
}

struct IngOperation {
  bool open = false;     // appended and not yet closed
  bool skipped = false;  // NONREF
  int liczba86 = 0;
  bool title_started = false;
  std::string tmp20, tmp32;
  rt::Decimal opl_za_przel;
};

// The title from the "~20".."~28" lines: nine pieces, a "|" after each of the first eight.
std::string ing_title(std::string tmp20) {
  std::string title;
  for (int code = 20; code <= 28; ++code) {
    if (!tmp20.empty()) {
      std::string tag = "~" + std::to_string(code);
      size_t at = tmp20.find(tag);
      if (at != std::string::npos) tmp20.erase(0, at + tag.size());
      size_t next = tmp20.find('~');
      title += tmp20.substr(0, next);
      tmp20 = next == std::string::npos ? std::string() : tmp20.substr(next);
    }
    if (code < 28) title += "|";
  }
  return title;
}

void close_ing(Reader& r, IngOperation& op, const std::string& nr_transakcji) {
  if (!op.open || op.skipped) return;
  op.open = false;
  if (op.liczba86 < 2) {
    r.refuse({rt::_P("Bl`e`dny format pliku wycia`gu!"), "Transakcja nr: " + nr_transakcji,
              op.liczba86 == 0 ? "Brak pierwszej sekcji: :86:" : "Brak drugiej sekcji: :86:"});
    return;
  }
  ImportedLine* l = r.last_line();
  l->szczegoly = r.text(ing_title(op.tmp20), kSzczegolyLen);
  l->kontr_naz = r.text(op.tmp32, kKontrNazLen);
  if (!op.opl_za_przel.is_zero()) {
    rt::Date d = l->data_ksg;
    ImportedLine* fee = r.add_line(d);
    if (!fee) return;
    fee->nr_rach = r.st.nr_rach;
    fee->kontr_naz = r.own(r.ctx.p_nazwa_z, kKontrNazLen);
    fee->opis_oper = rt::_P("OPL`ATA ZA PRZELEW");
    fee->kwota = op.opl_za_przel;
  }
}

}  // namespace

void read_ing(Reader& r) {
  IngOperation op;
  // The reference of the last operation imported: a skipped NONREF operation has none of its
  // own, and the messages after it still name the operation before it.
  std::string nr_transakcji;
  while (!r.failed() && r.next()) {
    const std::string& line = r.linia();
    if (r.further_statement_line(line)) continue;
    if (starts(line, ":61:")) {
      close_ing(r, op, nr_transakcji);
      if (r.failed()) break;
      op = IngOperation{};
      if (line.find("NONREF") != std::string::npos) {
        op.skipped = true;
        op.open = true;
        r.skip_operation(operation_amount(line));
      } else {
        rt::Date d = line_date(r, line);
        std::string rest = without_funds_code(sub(line, 16));
        size_t s = rest.find('S');
        ImportedLine* l = r.add_line(d);
        if (!l) break;
        l->kwota = r.amount(operation_amount(line));
        std::string ref =
            s == std::string::npos ? std::string() : sub(rest, static_cast<int>(s) + 5);
        size_t cut = ref.find("//");
        nr_transakcji = rt::sanitize_text(ref.substr(0, cut));
        op.open = true;
      }
      r.jest_salk = false;
      continue;
    }
    if (!op.open || op.skipped) {
      if (starts(line, ":62F:")) r.closing_balance(line);
      continue;
    }
    if (starts(line, ":86:")) {
      if (++op.liczba86 == 2) {
        size_t at = line.find("~00");
        int from = (at == std::string::npos ? 0 : static_cast<int>(at) + 1) + 7;
        r.last_line()->opis_oper = r.text(sub(line, from), kOpisOperLen);
      }
      continue;
    }
    if (starts(line, ":62F:")) {
      r.closing_balance(line);
      close_ing(r, op, nr_transakcji);
      continue;
    }
    if (op.liczba86 != 2) continue;
    if (is_code(line, {"~20", "~21", "~22", "~23", "~24", "~25", "~26", "~27", "~28"})) {
      if (!op.title_started) op.tmp20.clear();
      op.title_started = true;
      op.tmp20 += line;
    } else if (is_code(line, {"~31", "~32", "~33", "~62", "~63"})) {
      for (const char* code : {"~32", "~33", "~62", "~63"}) {
        size_t at = line.find(code);
        if (at != std::string::npos) op.tmp32 += line.substr(at + 3);
      }
    } else if (starts(line, "~38")) {
      r.last_line()->nr_rach = r.account(sub(line, 4), false);
    } else if (starts(line, "~60")) {
      std::string t = trim(sub(line, 22));
      t = t.substr(0, t.find('~'));
      op.opl_za_przel = r.amount(-valprzec(t));
    }
  }
  if (!r.failed() && !r.jest_salk) r.refuse_no_closing(nr_transakcji, true);
}

namespace {

struct PkoOperation {
  bool pending = false;
  rt::Date data_ksg;
  rt::Decimal kwota, vat;
  std::string tmp20, tmp32, nr_rach;
};

void append_pko(Reader& r, PkoOperation& op) {
  if (!op.pending) return;
  op.pending = false;
  ImportedLine* l = r.add_line(op.data_ksg);
  if (!l) return;
  l->kwota = op.kwota;
  l->szczegoly = r.text(op.tmp20, kSzczegolyLen);
  l->kontr_naz = r.text(op.tmp32, kKontrNazLen);
  l->nr_rach = op.nr_rach;
  l->kw_podatku = op.vat;
}

bool empty_mark(std::string_view line) {
  return line.size() >= 4 && line[3] == '\xFF';
}

}  // namespace

void read_pkobp(Reader& r) {
  PkoOperation op;
  bool bylo_61 = false, bylo_86 = false;
  std::string nr_transakcji;
  while (!r.failed() && r.next()) {
    const std::string& line = r.linia();
    if (r.further_statement_line(line)) continue;
    if (starts(line, ":61:")) {
      bylo_61 = true;
      bylo_86 = false;
      append_pko(r, op);
      if (r.failed()) break;
      op = PkoOperation{};
      std::string rest = without_funds_code(sub(line, 16));
      rt::Decimal v = valprzec(rest.substr(0, rest.find('N')));
      if (sub(line, 15, 1) == "D") v = -v;
      op.kwota = r.amount(v);
      size_t at = rest.find("//");
      std::string ref = at == std::string::npos ? std::string() : rest.substr(at + 2, 8);
      nr_transakcji = rt::sanitize_text(trim(ref));
      op.data_ksg = line_date(r, line);
      op.pending = true;
      continue;
    }
    if (starts(line, ":86:") && bylo_61) {
      bylo_86 = true;
      if (sub(line, 5, 6) != "020~00") {
        r.refuse({rt::_P("Wycia`g nie jest poprawnym plikiem w formacie MT940 PKO BP."),
                  "W polu :86: brak sekcji 020~00"});
      }
      continue;
    }
    if (starts(line, ":62F:")) {
      append_pko(r, op);
      r.closing_balance(line);
      continue;
    }
    if (!bylo_86) continue;
    if (is_code(line, {"~20", "~21", "~22", "~23", "~24", "~25"})) {
      if (starts(line, "~20")) op.tmp20.clear();
      if (starts(line, "~20") || !empty_mark(line)) op.tmp20 += sub(line, 4);
      size_t vat = op.tmp20.find("/VAT/");
      if (starts(line, "~25") && vat != std::string::npos) {
        size_t idc = op.tmp20.find("/IDC/", vat + 5);
        if (idc == std::string::npos) {
          r.refuse({rt::_P("Brak w okres`leniu pola split payment sekcji /IDC/."),
                    rt::_P("Odczyt wycia`gu zostanie przerwany!")});
          break;
        }
        op.vat = r.amount(valprzec(op.tmp20.substr(vat + 5, idc - vat - 5)).abs());
      }
    } else if (starts(line, "~32")) {
      op.tmp32 = empty_mark(line) ? std::string() : sub(line, 4);
    } else if (starts(line, "~33")) {
      if (!empty_mark(line)) op.tmp32 += sub(line, 4);
    } else if (starts(line, "~38")) {
      op.nr_rach = r.account(sub(line, 4), false);
    }
  }
  if (!r.failed() && !r.jest_salk) r.refuse_no_closing(nr_transakcji, true);
}

}  // namespace statements::detail
