// platform/suite/jpk/jpk_internal.h: helpers shared by the files of the JPK services only.
// Not here: the services themselves (jpk.h).
#pragma once

#include <string>
#include <vector>

#include "data/tables.h"
#include "platform/rt/value.h"

namespace suite::jpk_detail {

// Today (the runtime's clock) and the time of day: "YYYY<s>MM<s>DD<b>hh:mm:ss".
std::string now_text(char date_sep, char between);

// Writes the lines (CR LF after each) to a native path in the encoding of files for reading
// outside the program: made anew with `fresh` (an existing file or link of that name removed
// first), else appended. Never follows a link.
bool append_lines(const std::string& native, const std::vector<std::string>& lines, bool fresh);
// Shows the log that append_lines wrote in the read-only viewer, in the program's letters.
void show_log(const std::string& path);

// Makes the one-row work table `spec` in the work directory (native, no separator at the
// end): an existing file or link of that name is removed, the table is created exclusively,
// opened exclusively and given the row. Values by field name; a field left out stays blank.
// Throws what the table layer throws.
void write_one_row(const std::string& dir, const data::TableSpec& spec,
                   const std::vector<std::pair<std::string, rt::Value>>& values);

// Reads the rows of a work table that are not deleted, in record order, each as its values
// by field position; `fields` receives the upper-case field names. Throws when it cannot be
// read.
std::vector<rt::Array> read_rows(const std::string& native_dbf, std::vector<std::string>& fields);

}  // namespace suite::jpk_detail
