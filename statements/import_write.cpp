// statements/import_write.cpp: stores an imported statement and deletes one.
// Reads WYC_BANK (order 1), WYCIAG (order 2, the name order); writes WYC_BANK, WYC_B_PO.
// Locks: the import holds the table lock of WYC_B_PO from before the number check to after
// the last line; the new header's record lock from its append. The deletion by hand takes
// the header's semaphore, the table lock of WYC_B_PO and the header's record lock, in that
// order.
// Rule: a statement is stored whole or not at all, and deleted whole, as one unit against a
// kill too; its lines exist only with their header.
#include "statements/import_write.h"

#include <filesystem>

#include "data/tables.h"
#include "platform/db/dblib.h"
#include "platform/db/keep_place.h"
#include "platform/db/lockguard.h"
#include "platform/db/unit.h"
#include "platform/db/workarea.h"
#include "platform/rt/files.h"
#include "platform/rt/readline.h"
#include "platform/rt/text.h"

namespace statements {

namespace {

using db::KeepPlace;

db::WorkArea& area(const char* alias) {
  db::WorkArea* a = db::find_area(alias);
  if (!a) throw std::logic_error(std::string(alias) + " is not open");
  return *a;
}

std::string header_key(db::WorkArea& wyc_bank) {
  return wyc_bank.get("przeds").text() + wyc_bank.get("zaklad").text() +
         wyc_bank.get("numer_ks").text() + wyc_bank.get("numer").text();
}

// Deletes every line of the key, seeking it again after each deletion.
void delete_lines(db::WorkArea& wyc_b_po, const std::string& key,
                  const std::function<void(size_t, size_t)>& progress) {
  KeepPlace keep(wyc_b_po);
  wyc_b_po.set_order(1);
  size_t done = 0, total = 0;
  if (progress) {
    wyc_b_po.set_scope(0, key);
    wyc_b_po.set_scope(1, key);
    total = wyc_b_po.key_count();
    wyc_b_po.clear_scope(0);
    wyc_b_po.clear_scope(1);
  }
  while (wyc_b_po.seek(rt::Value(key))) {
    wyc_b_po.delete_record();
    if (progress) progress(++done, total);
  }
}

void put_text(db::WorkArea& a, const char* field, const std::string& value) {
  a.put(field, rt::Value(value));
}

void store(db::WorkArea& wyc_bank, db::WorkArea& wyc_b_po, const AccountKey& key,
           const ImportedStatement& s) {
  put_text(wyc_bank, "numer", s.numer);
  put_text(wyc_bank, "nazwa", s.nazwa);
  put_text(wyc_bank, "nr_rach", s.nr_rach);
  wyc_bank.put("data_p", s.data_p);
  wyc_bank.put("data_k", s.data_k);
  put_text(wyc_bank, "waluta", s.waluta);
  wyc_bank.put("saldo_p", s.saldo_p);
  wyc_bank.put("saldo_k", s.saldo_k);
  wyc_bank.put("typ", s.typ);
  wyc_bank.commit();
  const int lp_width = data::find_table("WYC_B_PO")->field("lp")->len;
  for (const ImportedLine& l : s.lines) {
    if (!wyc_b_po.append_blank()) throw std::runtime_error("WYC_B_PO: a line cannot be appended");
    put_text(wyc_b_po, "przeds", key.przeds);
    put_text(wyc_b_po, "zaklad", key.zaklad);
    put_text(wyc_b_po, "numer_ks", key.numer_ks);
    put_text(wyc_b_po, "numer", s.numer);
    put_text(wyc_b_po, "lp", rt::PADL(std::to_string(l.lp), lp_width));
    wyc_b_po.put("data_ksg", l.data_ksg);
    wyc_b_po.put("kwota", l.kwota);
    put_text(wyc_b_po, "nr_rach", l.nr_rach);
    put_text(wyc_b_po, "kontr_naz", l.kontr_naz);
    put_text(wyc_b_po, "opis_oper", l.opis_oper);
    put_text(wyc_b_po, "szczegoly", l.szczegoly);
    wyc_b_po.put("kw_podatku", l.kw_podatku);
    put_text(wyc_b_po, "dok_nr", l.dok_nr);
    wyc_b_po.unlock_record(wyc_b_po.recno());
  }
  wyc_b_po.commit();
}

}  // namespace

std::string AccountKey::prefix() const {
  return rt::PADR(przeds, data::kPrzedsLen) + rt::PADR(zaklad, data::kZakladLen) +
         rt::PADR(numer_ks, data::find_table("KASA")->field("numer_ks")->len);
}

Lines number_taken(const AccountKey& key, const std::string& numer) {
  const std::string name = rt::ALLTRIM(numer);
  db::WorkArea& wyc_bank = area("WYC_BANK");
  {
    KeepPlace keep(wyc_bank);
    wyc_bank.set_order(1);
    const int width = data::find_table("WYC_BANK")->field("numer")->len;
    if (wyc_bank.seek(rt::Value(key.prefix() + rt::PADR(name, width))))
      return {rt::_P("Wycia`g o numerze ") + name + rt::_P(" zostal` jux` zaimportowany!")};
  }
  if (db::WorkArea* wyciag = db::find_area("WYCIAG")) {
    KeepPlace keep(*wyciag);
    wyciag->set_order(2);
    const int width = data::find_table("WYCIAG")->field("nazwa")->len;
    if (wyciag->seek(rt::Value(rt::_PL(key.prefix() + rt::PADR(name, width)))))
      return {rt::_P("Wycia`g o numerze ") + name + rt::_P(" zostal` jux` utworzony!")};
  }
  return {};
}

ImportOutcome import_statement_file(const std::string& path, const AccountKey& key,
                                    ImportContext ctx) {
  ImportOutcome out;
  db::WorkArea& wyc_bank = area("WYC_BANK");
  db::WorkArea& wyc_b_po = area("WYC_B_PO");
  db::TableLock lock(wyc_b_po);
  if (!lock) return out;

  // The file: read_line's messages when it cannot be opened; then it is read whole.
  std::vector<std::string> message;
  int we = rt::kLineNotOpened;
  std::string bufor;
  rt::read_line(we, bufor, path, &message);
  if (we >= 0) rt::FCLOSE(we);
  if (we == rt::kLineFailed) {
    out.messages.push_back(message);
    return out;
  }
  std::error_code ec;
  auto size = std::filesystem::file_size(rt::native_path(path), ec);
  std::string bytes;
  if (!ec && size > kMaxFileBytes) {
    out.messages.push_back(
        {rt::_P("Bl`e`dny format pliku wycia`gu."), rt::_P("Plik jest wie`kszy nix` 256 MB.")});
    return out;
  }
  if (ec || !rt::READFILE(path, bytes)) {
    out.messages.push_back({rt::_P("Brak mox`liwos`ci otwarcia pliku:"), "\"" + path + "\""});
    return out;
  }

  // An import killed half way is rolled back before the number check: a header its unit never
  // completed must not make its number count as imported.
  db::settle_orphans(db::PRZEDS_PATH());
  if (!ctx.number_taken)
    ctx.number_taken = [&key](const std::string& numer) { return number_taken(key, numer); };
  ReadResult r = read_statement(bytes, ctx);
  if (!r.ok()) {
    out.messages.push_back(r.refusal);
    return out;
  }

  // Each statement of the file is a header with its lines, under its own number (so that
  // each number is found as imported); all of them, or nothing, also when the process is
  // killed half way.
  std::vector<const ImportedStatement*> statements{&*r.statement};
  for (const ImportedStatement& s : r.further) statements.push_back(&s);
  db::Unit unit(db::PRZEDS_PATH());
  for (const ImportedStatement* s : statements) {
    if (!wyc_bank.append_blank())
      throw std::runtime_error("WYC_BANK: the header cannot be appended");
    // The append locked the new header; it is given back however the import ends (the unit
    // keeps it until the statement is whole or rolled back).
    struct HeaderLock {
      db::WorkArea& a;
      uint32_t recno;
      ~HeaderLock() {
        try {
          a.unlock_record(recno);
        } catch (...) {
          // Closing the area gives the lock back in any case.
        }
      }
    } header{wyc_bank, wyc_bank.recno()};
    put_text(wyc_bank, "przeds", key.przeds);
    put_text(wyc_bank, "zaklad", key.zaklad);
    put_text(wyc_bank, "numer_ks", key.numer_ks);
    // A write that fails leaves the unit open: its rollback, under the locks still held, takes
    // the headers and the lines written so far away again.
    store(wyc_bank, wyc_b_po, key, *s);
  }
  unit.complete();
  out.ok = true;
  // What the statements hold that their documents will not is told once they are stored.
  for (const Lines& n : r.notes) out.messages.push_back(n);
  return out;
}

Deletion delete_statement(std::string& nazwa, const std::function<void(size_t, size_t)>& progress) {
  db::WorkArea& wyc_bank = area("WYC_BANK");
  db::WorkArea& wyc_b_po = area("WYC_B_PO");
  db::SemaphoreGuard semaphore(wyc_bank);
  if (!semaphore) return Deletion::RowHeld;
  db::TableLock table(wyc_b_po);
  if (!table) return Deletion::TableHeld;
  db::RecordLock header(wyc_bank);
  if (!header) return Deletion::RowHeld;
  // The lock read the header again: deleted meanwhile, its key may already name the lines of
  // a statement imported since under the same number.
  if (wyc_bank.eof() || wyc_bank.deleted()) return Deletion::Gone;
  usun_wyc_b(nazwa, false, progress);
  return Deletion::Deleted;
}

Lines tables_held_elsewhere() {
  return {rt::_P("Tabele wycia`gu sa` ux`ywane na innym stanowisku."),
          rt::_P("Spro`buj ponownie za chwile`.")};
}

bool usun_wyc_b(std::string& nazwa, bool blokady,
                const std::function<void(size_t, size_t)>& progress) {
  if (blokady) return delete_statement(nazwa, progress) == Deletion::Deleted;
  db::WorkArea& wyc_bank = area("WYC_BANK");
  nazwa = wyc_bank.get("nazwa").text();
  // The lines and their header go as one unit: a header left with part of its lines after a
  // kill would be listed, and made into documents, as a whole statement.
  db::Unit unit(db::PRZEDS_PATH());
  delete_lines(area("WYC_B_PO"), header_key(wyc_bank), progress);
  wyc_bank.delete_record();
  wyc_bank.commit();
  unit.complete();
  return true;
}

}  // namespace statements
