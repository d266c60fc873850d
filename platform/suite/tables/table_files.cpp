// platform/suite/tables/table_files.cpp: fields, index tags and creation of the tables of data/.
#include "platform/suite/tables/table_files.h"

#include "platform/db/fileio.h"
#include "platform/rt/text.h"

namespace suite {

std::vector<db::FieldSpec> table_fields(const data::TableSpec& t) {
  std::vector<db::FieldSpec> f;
  for (const auto& s : t.fields) f.push_back({rt::UPPER(s.name), s.type, s.len, s.dec});
  return f;
}

std::vector<db::TagSpec> table_tags(const data::TableSpec& t) {
  std::vector<db::TagSpec> tags;
  for (const auto& o : t.orders) {
    if (o.unused) {
      tags.push_back(db::TagSpec::gap(o.number));
      continue;
    }
    db::TagSpec s;
    s.name = o.tag;
    s.key_text = o.key;
    s.for_text = o.for_expr;
    tags.push_back(std::move(s));
  }
  return tags;
}

void register_table_index(const data::TableSpec& t) {
  if (!t.orders.empty()) db::register_index_definition(t.name, table_tags(t));
}

void register_all_table_indexes() {
  for (const auto* list : {&data::enterprise_tables(), &data::install_tables()})
    for (const auto& t : *list) register_table_index(t);
}

void create_table(const data::TableSpec& t, const std::string& dir_with_sep, db::CreateMode mode) {
  register_table_index(t);
  const std::string path = dir_with_sep + t.name + ".dbf";
  db::Dbf::create(path, table_fields(t), mode);
  // An index left there describes rows, and perhaps fields, the new table has not: it is
  // built anew from this table's layout at the first opening.
  const std::string index = db::own_index_path(path);
  if (db::io::file_exists(index)) db::io::remove_file(index);
}

}  // namespace suite
