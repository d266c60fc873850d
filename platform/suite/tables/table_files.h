// platform/suite/tables/table_files.h: a table of data/tables made real: its fields as the table
// engine takes them, its compound index definition registered, its file created.
// Not here: the layouts themselves (data/tables.h), demo rows (app/demo_data.h), opening.
//
// An order marked unused becomes a gap tag, so that "order n" stays the n-th tag.
#pragma once

#include <string>
#include <vector>

#include "data/tables.h"
#include "platform/db/dbf.h"
#include "platform/db/workarea.h"

namespace suite {

// The table's fields for Dbf::create (names upper case, as the file stores them).
std::vector<db::FieldSpec> table_fields(const data::TableSpec& t);
// The table's orders as the tags of its compound index, in order-number order.
std::vector<db::TagSpec> table_tags(const data::TableSpec& t);
// Registers the table's index definition, so a missing or damaged index is rebuilt from it.
void register_table_index(const data::TableSpec& t);
// Registers the index of every table of data/tables.
void register_all_table_indexes();
// Registers the index and creates the empty table `dir_with_sep` + name + ".dbf", removing an
// index file left beside it (built anew at the first opening); throws
// what the table engine throws (a table that exists is refused with CreateMode::New).
void create_table(const data::TableSpec& t, const std::string& dir_with_sep,
                  db::CreateMode mode = db::CreateMode::Replace);

}  // namespace suite
