// platform/suite/jpk/jpk_dane.cpp: the data of a JPK file that the books hold outside the
// statement: the submission parameters (JPK_PAR), the header (B_EPNAGL), the subject
// (B_EPPODM1) and the counterparty's name (JPK_KNTNAZWA).
// Reads PRZEDS (installation), SKARBOWY (first row: the enterprise's tax office), KONTRAHE's
// current row. Writes the one-row work tables WBNAGL and WBPODM in the work directory.
// Rule: every missing or invalid datum is one entry of the run's log and the answer is false;
// the checks run to the end, so one run shows every gap.
#include <unistd.h>

#include "data/tables.h"
#include "platform/db/dbf.h"
#include "platform/db/dblib.h"
#include "platform/rt/files.h"
#include "platform/rt/text.h"
#include "platform/rt/vars.h"
#include "platform/suite/dictionaries/waluty.h"
#include "platform/suite/jpk/jpk.h"
#include "platform/suite/jpk/jpk_internal.h"
#include "platform/suite/jpk/jpk_wb_xml.h"
#include "platform/suite/tables/area_use.h"
#include "platform/suite/tables/table_files.h"
#include "platform/term/keys.h"
#include "platform/term/terminal.h"
#include "platform/ui/colours.h"
#include "platform/ui/get.h"
#include "platform/ui/messages.h"
#include "platform/ui/statline.h"
#include "platform/ui/window.h"

namespace suite {

namespace {

// The trimmed text of the field, or an empty string when the table has no such column, so a
// missing column reads as a blank value and the caller's check logs it as missing instead of
// failing.
std::string text_of(db::WorkArea& a, const char* field) {
  return a.field_index(field) < 0 ? std::string() : rt::ALLTRIM(a.text(field));
}

// One log entry of two lines: the section the check belongs to, then the problem found.
void zap(std::string_view where, std::string_view what) {
  JPKERRZAP({rt::_P(where), rt::_P(what)});
}

// Writes a work table; a failure is an entry of the log.
bool keep(const data::TableSpec& spec, const std::vector<std::pair<std::string, rt::Value>>& row) {
  // Any exception from write_one_row becomes one log entry naming the table, the shown directory
  // and the failure text, and then false. A write fault therefore ends the header and subject
  // checks the same way a data gap does.
  const std::string dir = rt::native_path(jpk_work_dir());
  try {
    jpk_detail::write_one_row(dir, spec, row);
    return true;
  } catch (const std::exception& e) {
    JPKERRZAP({rt::_P("Bl`a`d zapisu bazy ") + spec.name + rt::_P(" w katalogu"),
               ui::shown_path(dir), rt::_P(ui::failure_text(e))});
    return false;
  }
}

}  // namespace

namespace jpk_detail {

// The table is made anew each time. The old file is unlinked with its result ignored, so a missing
// file is no error. The file is then created from the spec's fields, opened exclusively, and given
// one blank record with the named values put in. An append returning 0 throws, which keep turns
// into a log entry.
void write_one_row(const std::string& dir, const data::TableSpec& spec,
                   const std::vector<std::pair<std::string, rt::Value>>& values) {
  const std::string path = rt::join_path(dir, std::string(spec.name) + ".dbf");
  ::unlink(path.c_str());
  db::Dbf::create(path, table_fields(spec), db::CreateMode::New);
  db::Dbf t = db::Dbf::open(path, db::OpenMode::Exclusive);
  std::string rec = t.blank_record();
  for (const auto& [name, v] : values) t.put(rec, t.field_index(name), v);
  if (t.append(rec, false) == 0) throw db::DbfError(path + ": the row could not be appended");
  t.close();
}

// Reads every non-deleted row of a table read-only. `fields` receives the column names in file
// order, and each row holds one value per column in that order. The row count can be below
// record_count, because deleted records are skipped and a batch that reads nothing stops the loop.
std::vector<rt::Array> read_rows(const std::string& native_dbf, std::vector<std::string>& fields) {
  db::Dbf t = db::Dbf::open(native_dbf, db::OpenMode::ReadOnly);
  fields.clear();
  for (const auto& f : t.fields()) fields.push_back(f.name);
  std::vector<rt::Array> rows;
  const uint32_t n = t.record_count();
  rows.reserve(n);
  std::string buf;
  const int nf = t.field_count();
  for (uint32_t first = 1; first <= n;) {
    // Records are read in batches of at most 4096. For example, with n = 10000 the batches start
    // at 1, 4097 and 8193, and the last asks for min(4096, 10000 - 8193 + 1) = 1808 records.
    const uint32_t got = t.read_records(first, std::min<uint32_t>(4096, n - first + 1), buf);
    if (got == 0) break;
    const size_t len = t.record_length();
    for (uint32_t i = 0; i < got; ++i) {
      const std::string_view rec(buf.data() + i * len, len);
      if (db::Dbf::deleted(rec)) continue;
      rt::Array row(static_cast<size_t>(nf));
      // The record number passed to get is the record's position in the file: the batch's first
      // number plus its offset.
      for (int f = 0; f < nf; ++f) row[static_cast<size_t>(f)] = t.get(rec, f, first + i);
      rows.push_back(std::move(row));
    }
    first += got;
  }
  return rows;
}

}  // namespace jpk_detail

// The work directory is PRZEDS_PATH plus "JPKTMP_" plus the trimmed p_zkld. Trailing '/' or '\'
// are stripped, but a single character is kept, so a bare root stays. Example: "/d/f/" and " 01 "
// give "/d/f/JPKTMP_01".
std::string jpk_work_dir() {
  std::string dir = db::PRZEDS_PATH() + "JPKTMP_" + rt::ALLTRIM(rt::var_text("p_zkld"));
  while (dir.size() > 1 && (dir.back() == '/' || dir.back() == '\\')) dir.pop_back();
  return dir;
}

// The dialog edits copies of the two values. celzloz and kodwal change only when the dialog ends
// on a key other than Esc. The currency is padded to 3 characters for its field.
bool JPK_PAR(std::string_view /*rodzaj*/, int& celzloz, std::string& kodwal) {
  rt::Decimal cel(celzloz);
  std::string waluta = rt::PADR(rt::ALLTRIM(kodwal), 3);
  ui::ColourGuard kolory(38);
  ui::Window okno(-2, 8, 12, 13, 70, "Parametry pliku JPK", 38);
  ui::say(10, 16, "Cel zl`ox`enia:");
  ui::say(10, 37, "(1 - zl`ox`enie po raz pierwszy)");
  ui::say(11, 16, "Waluta:");
  ui::StatLineGuard pomoc("Enter/Ctrl_W-Potwierdzenie,Esc-Rezygnacja");
  ui::GetList lista;
  // Any purpose other than 1 keeps the cursor in the field, with a message.
  lista.add(10, 33, ui::ref(cel), "9").valid([&](ui::Get&) {
    if (cel == rt::Decimal(1)) return true;
    ui::KOM3("Dozwolony jest tylko cel 1 - zl`ox`enie po raz pierwszy.");
    return false;
  });
  // The checks run in order. A blank code is refused first. Next come the dictionary checks
  // (OK_SLO_WAL, then EXIST_WAL). PLZ is mapped to PLN before the file's currency list is asked,
  // so PLZ passes whenever PLN is on that list.
  lista.add(11, 33, ui::ref(waluta), "@!").valid([&](ui::Get&) {
    if (rt::ALLTRIM(waluta).empty()) {
      ui::KOM3("Podaj kod waluty.");
      return false;
    }
    if (!OK_SLO_WAL(waluta) || !EXIST_WAL(waluta)) return false;
    const std::string kod = rt::ALLTRIM(waluta) == "PLZ" ? "PLN" : rt::ALLTRIM(waluta);
    if (jpk::waluta_for_jpk(kod)) return true;
    ui::KOM3({"Waluty " + kod + " nie ma na lis`cie walut pliku JPK."});
    return false;
  });
  ui::READMODAL(lista);
  // Only the last key decides between confirming and giving up. On Esc nothing is copied back.
  if (term::LASTKEY() == term::K_ESC) return false;
  celzloz = static_cast<int>(cel.to_int64());
  kodwal = rt::ALLTRIM(waluta);
  // The old code of the złoty is the home currency; the file knows only the ISO code.
  if (kodwal == "PLZ") kodwal = "PLN";
  return true;
}

// Every check runs and logs its own entry, and WBNAGL is written only when all of them pass. The
// period gets at most one entry: the date-range check runs only when both dates are set and in
// order. PLZ is taken as PLN before the currency is checked and stored.
bool B_EPNAGL(std::string_view /*rodzaj*/, int celzloz, rt::Date dod, rt::Date ddo,
              std::string_view kodwal) {
  const char* where = "Nagl`o`wek pliku JPK:";
  bool ok = true;
  if (celzloz != 1) {
    zap(where, "Niedozwolony cel zl`ox`enia (dozwolony: 1).");
    ok = false;
  }
  if (dod.empty() || ddo.empty() || dod > ddo) {
    zap(where, "Bl`e`dny okres pliku (daty pocza`tkowa i kon`cowa).");
    ok = false;
  } else if (!jpk::date_for_jpk(dod) || !jpk::date_for_jpk(ddo)) {
    zap(where, "Okres pliku poza zakresem dat pliku JPK (1900-01-01 - 2030-12-31).");
    ok = false;
  }
  std::string waluta = rt::ALLTRIM(kodwal);
  if (waluta == "PLZ") waluta = "PLN";
  if (!OK_SLO_WAL(waluta, false, false) || !jpk::waluta_for_jpk(waluta)) {
    zap(where, "Bl`e`dny kod waluty.");
    ok = false;
  }
  std::string kod_urz;
  {
    // Only SKARBOWY's first row in record order is used. A table that cannot be opened, or an
    // empty code there, is logged as missing. A code absent from the list is logged with the code
    // quoted.
    AreaUse us("SKARBOWY");
    if (us.ok()) {
      us->set_order(data::kRecordOrder);
      us->go_top();
      if (!us->eof()) kod_urz = text_of(us.area(), "kod_urz");
    }
    if (!us.ok() || kod_urz.empty()) {
      zap(where, "Brak kodu urze`du skarbowego (tabela SKARBOWY).");
      ok = false;
    } else if (!jpk::kod_urzedu_valid(kod_urz)) {
      JPKERRZAP({rt::_P(where), rt::_P("Kod urze`du skarbowego \"") + kod_urz +
                                    rt::_P("\" nie wyste`puje na lis`cie urze`do`w.")});
      ok = false;
    }
  }
  // The kind is always "WB". The creation time is taken at this moment, after all the checks have
  // passed.
  if (!ok) return false;
  return keep(data::wbnagl_table(), {{"RODZAJ", rt::Value(std::string("WB"))},
                                     {"CEL", rt::Value(rt::Decimal(celzloz))},
                                     {"DATAWYTW", rt::Value(jpk_detail::now_text('-', 'T'))},
                                     {"DATAOD", rt::Value(dod)},
                                     {"DATADO", rt::Value(ddo)},
                                     {"WALUTA", rt::Value(waluta)},
                                     {"KODURZ", rt::Value(kod_urz)}});
}

// skrot is set before the lookup, so the caller has the trimmed code even when the answer is
// false. A failed open, a failed order, a failed seek or eof gives one entry and an immediate
// false, since every later check needs the row.
bool B_EPPODM1(std::string_view /*rodzaj*/, std::string& skrot) {
  const char* where = "Dane przedsie`biorstwa (PRZEDS):";
  skrot = rt::ALLTRIM(cur_przeds());
  AreaUse p("PRZEDS", db::install_dir() + "/");
  if (!p.ok() || !p->set_order(data::kPrzedsByCode) || !p->seek(rt::Value(cur_przeds())) ||
      p->eof()) {
    JPKERRZAP({rt::_P(where), rt::_P("Brak przedsie`biorstwa \"") + skrot +
                                  rt::_P("\" w tabeli przedsie`biorstw.")});
    return false;
  }
  db::WorkArea& a = p.area();
  bool ok = true;
  const std::string nip_text = text_of(a, "nip");
  // Only the digits of the NIP are checked and stored, while the message quotes the text as it
  // stands in PRZEDS.
  const std::string nip = jpk::digits_only(nip_text);
  if (!jpk::nip_for_jpk(nip)) {
    JPKERRZAP({rt::_P(where), rt::_P("Bl`e`dny NIP \"") + nip_text +
                                  rt::_P("\" (10 cyfr z poprawna` cyfra` kontrolna`).")});
    ok = false;
  }
  const std::string nazwa = jpk::token_text(text_of(a, "nazwa"), 240);
  if (nazwa.empty()) {
    zap(where, "Brak nazwy przedsie`biorstwa.");
    ok = false;
  }
  // REGON may be blank. Otherwise its digits must number 9 or 14, so "123-456-789" passes and is
  // stored as its 9 digits.
  const std::string regon = jpk::digits_only(text_of(a, "regon"));
  if (!text_of(a, "regon").empty() && regon.size() != 9 && regon.size() != 14) {
    zap(where, "Bl`e`dny REGON (9 lub 14 cyfr).");
    ok = false;
  }
  // The country code is compared in upper case, and only "PL" is accepted.
  const std::string kraj = rt::UPPER(text_of(a, "kod_kraju"));
  if (kraj.empty()) {
    zap(where, "Brak kodu kraju w adresie.");
    ok = false;
  } else if (kraj != "PL") {
    zap(where, "Plik JPK_WB przyjmuje tylko adres w Polsce (kod kraju PL).");
    ok = false;
  }
  struct Part {
    const char* field;
    const char* missing;
  };
  static constexpr Part kParts[] = {
      {"wojew", "Brak wojewo`dztwa w adresie."},   {"powiat", "Brak powiatu w adresie."},
      {"gmina", "Brak gminy w adresie."},          {"nr_d", "Brak numeru domu w adresie."},
      {"miasto", "Brak miejscowos`ci w adresie."}, {"kod", "Brak kodu pocztowego w adresie."},
      {"poczta", "Brak poczty w adresie."}};
  // Each part in kParts is required. ulica and nr_m are not listed, so they may be blank and are
  // stored as they come.
  for (const Part& part : kParts)
    if (jpk::token_text(text_of(a, part.field), 65).empty()) {
      zap(where, part.missing);
      ok = false;
    }
  if (!ok) return false;
  // The stored values are the same derived forms that were checked: NIP and REGON as digits only,
  // and the postal code through kod_pocztowy.
  return keep(data::wbpodm_table(),
              {{"NIP", rt::Value(nip)},
               {"NAZWA", rt::Value(nazwa)},
               {"REGON", rt::Value(regon)},
               {"KOD_KRAJU", rt::Value(kraj)},
               {"WOJEW", rt::Value(jpk::token_text(text_of(a, "wojew"), 36))},
               {"POWIAT", rt::Value(jpk::token_text(text_of(a, "powiat"), 36))},
               {"GMINA", rt::Value(jpk::token_text(text_of(a, "gmina"), 36))},
               {"ULICA", rt::Value(jpk::token_text(text_of(a, "ulica"), 65))},
               {"NR_D", rt::Value(jpk::token_text(text_of(a, "nr_d"), 9))},
               {"NR_M", rt::Value(jpk::token_text(text_of(a, "nr_m"), 10))},
               {"MIASTO", rt::Value(jpk::token_text(text_of(a, "miasto"), 56))},
               {"KOD", rt::Value(jpk::kod_pocztowy(text_of(a, "kod")))},
               {"POCZTA", rt::Value(jpk::token_text(text_of(a, "poczta"), 56))},
               {"SKROT", rt::Value(skrot)}});
}

// Empty when no KONTRAHE area is open, or when it stands at eof.
std::string JPK_KNTNAZWA() {
  db::WorkArea* k = db::find_area("KONTRAHE");
  if (k == nullptr || k->eof()) return {};
  return text_of(*k, "nazwa");
}

}  // namespace suite
