// demands/memo.cpp: the demand memo of a register row of kind "2".
// Reads and appends to the work table `tymczas`; reads KONTRAHE (order and row put back).
#include "demands/memo.h"

#include "data/tables.h"
#include "demands/templates.h"
#include "demands/worktable.h"
#include "platform/db/keep_place.h"
#include "platform/db/workarea.h"
#include "platform/rt/numfmt.h"
#include "platform/rt/readline.h"
#include "platform/rt/text.h"
#include "platform/suite/tables/area_use.h"

namespace demands {

// The widths add up to 3+25+8+8+15+15+3 = 77 characters, and with the 12-character template name
// the line is 89. LEFT truncates and PADR pads, so each field keeps its column.
std::string memo_line(const MemoDoc& doc, const std::string* template_name) {
  std::string s = rt::PADR(rt::LEFT(doc.dokument, 3), 3) +
                  rt::PADR(rt::LEFT(doc.nr_dowodu, 25), 25) + rt::DTOS(doc.d_dok) +
                  rt::DTOS(doc.d_plat) + rt::STR(doc.wartosc, 15, 2) + rt::STR(doc.kwota, 15, 2) +
                  rt::PADR(rt::LEFT(doc.waluta, 3), 3);
  if (template_name) s += rt::PADR(rt::LEFT(*template_name, 12), 12);
  return s;
}

namespace {

// The offsets 0, 3, 28, 36, 44, 59 and 74 mirror the layout of memo_line. The caller passes only
// lines of 77 or 89 characters, so every substr is in range.
MemoDoc parse_line(const std::string& line) {
  MemoDoc d;
  d.dokument = line.substr(0, 3);
  d.nr_dowodu = line.substr(3, 25);
  d.d_dok = rt::STOD(line.substr(28, 8));
  d.d_plat = rt::STOD(line.substr(36, 8));
  // Overflow asterisks read as zero, as VAL reads them.
  d.wartosc = rt::VAL(line.substr(44, 15));
  d.kwota = rt::VAL(line.substr(59, 15));
  d.waluta = line.substr(74, 3);
  return d;
}

}  // namespace

MemoContent parse_memo(std::string_view memo) {
  MemoContent out;
  std::string rest(memo);
  // A blank remainder ends the reading. Lines of any other length are skipped.
  while (!rt::line_blank(rest)) {
    std::string line;
    const size_t crlf = rest.find("\r\n");
    if (crlf == std::string::npos) {
      line.swap(rest);
    } else {
      line = rest.substr(0, crlf);
      rest.erase(0, crlf + 2);
    }
    if (line.size() != 77 && line.size() != 89) continue;
    out.docs.push_back(parse_line(line));
    // Every 89-character line overwrites the name, so the last such line wins.
    if (line.size() == 89) out.template_name = rt::ALLTRIM(line.substr(77, 12));
  }
  return out;
}

// The match ignores case and returns the spelling used in the template list. For example,
// "WZOR.TXT" returns "wzor.txt" if that name is listed.
std::string checked_template(const std::string& name) {
  for (const auto& t : template_names())
    if (rt::UPPER(name) == rt::UPPER(t)) return t;
  return {};
}

void ustal_dane(bool lacz, const std::string& kto, const std::string& waluta,
                const std::string& template_name, rt::Decimal& wartosc, std::string& tytulem,
                std::string& opis) {
  // The outputs are cleared first, so an early return gives zero and empty text.
  wartosc = rt::Decimal();
  tytulem.clear();
  opis.clear();
  db::WorkArea* t = db::find_area(kWorkAlias);
  if (!t) return;
  // The start row is saved. When the table starts at eof, it is sent back past the last record
  // instead.
  const uint32_t start = t->recno();
  const bool start_eof = t->eof();
  bool first = true;
  while (!t->eof()) {
    MemoDoc d{t->get("dokument").text(), t->get("nr_dowodu").text(), t->get("d_dok").date(),
              t->get("d_plat").date(),   t->get("wartosc").num(),    t->get("kwota").num(),
              t->get("waluta").text()};
    wartosc = wartosc + d.kwota;
    opis += memo_line(d, first ? &template_name : nullptr) + "\r\n";
    first = false;
    if (!lacz) break;
    t->skip(1);
    // The loop stops at the first row of another counterparty or currency, so only a consecutive
    // run of rows is gathered.
    if (t->eof() || t->get("kontrahent").text() != kto || t->get("waluta").text() != waluta) break;
  }
  if (start_eof)
    t->go_to(t->lastrec() + 1);
  else
    t->go_to(start);
}

std::string rob_b_w(const std::string& opis, const std::string& kontrahent, std::string& waluta) {
  db::WorkArea* kontr = db::find_area("KONTRAHE");
  db::WorkArea* t = db::find_area(kWorkAlias);
  if (!kontr || !t) return {};
  // KONTRAHE's order and row are put back when this function returns.
  db::KeepPlace keep(*kontr);
  kontr->set_order(data::kKontraheByCode);
  if (!kontr->seek(rt::Value(suite::cur_przeds() + kontrahent))) return {};
  waluta.clear();
  MemoContent m = parse_memo(opis);
  for (const auto& d : m.docs) {
    // The row is sized to every field, so fields not set here keep their default values.
    rt::Array row(t->fields().size());
    auto set = [&](const char* f, rt::Value v) {
      row[static_cast<size_t>(t->field_index(f))] = std::move(v);
    };
    set("dokument", d.dokument);
    set("nr_dowodu", d.nr_dowodu);
    set("d_dok", d.d_dok);
    set("d_plat", d.d_plat);
    set("wartosc", d.wartosc);
    set("kwota", d.kwota);
    set("waluta", d.waluta);
    set("kontrahent", kontr->get("kontrahent"));
    set("nazwa", kontr->get("nazwa"));
    set("miasto", kontr->get("miasto"));
    set("kod", kontr->get("kod"));
    set("ulica", street_line(kontr->get("ulica").text(), kontr->get("nr_d").text(),
                             kontr->get("nr_m").text()));
    // A failed append throws. Each added row is unlocked at once.
    if (!t->append_record(row)) throw db::DbfError(t->path() + ": no append");
    t->unlock();
    // The currency is cleared only after the counterparty is found, and then the first document
    // sets it.
    if (waluta.empty()) waluta = d.waluta;
  }
  return m.template_name;
}

}  // namespace demands
