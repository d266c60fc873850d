// platform/print/templates.h: the suite's form templates: text files with numbered fields
// "#01" ... "#99" filled from an array of values and printed on the open print device
// (DRUKUJ_HASHE), where the firm's templates are looked up, and the default templates that
// a new installation gets.
// Not here: the program's own schemes of demands and interest notes (their subsystems).
//
// A template is data: its fields only put values in; nothing in it is compiled or run.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/rt/value.h"

namespace print {

inline constexpr size_t kMaxTemplateBytes = 64 * 1024;

// The printed lines of a template text filled with values (slot 1 is values[0]): the text
// up to its first "~~", TABs as eight blanks, PRZEKODUJ, fields replaced; trailing blank
// lines dropped. A line with a field holding a list is printed once per element, each
// element as it stands. A group "#{...}" (up to the next "}") prints its text only when a
// field inside it gives some ("#{/#81}", "#{, NIP: #43}"); a line that holds a group and
// comes out blank is left out.
std::vector<std::string> fill_template(std::string_view text, std::span<const rt::Value> values);

// A field's value as printed: text without its surrounding blanks (control bytes blank), a
// number through "999 999 999 999 999.99" trimmed with the minus before the first digit, a
// date dd.mm.yyyy (an empty date nothing), a logical "Tak"/"Nie", nothing for no value.
std::string field_text(const rt::Value& v);

// Reads a template (program path): false when missing, unreadable, over 64 KB or holding
// NUL bytes; the reason is not shown here.
bool read_template(std::string_view path, std::string& text);

// Prints the template at `path` through DEV_LINIA with the values (an array; anything
// else counts as no values). A template that cannot be read: "Nie mox`na odczytac`
// wzorca: " and its name, nothing printed, false.
bool DRUKUJ_HASHE(std::string_view path, const rt::Value& values);

// Where a form's template is: in the enterprise's data directory when `enterprise_first`
// and it is there, else the bare name (the installation directory, which is the program's
// current directory).
std::string form_template_path(std::string_view name, bool enterprise_first);

// The suite's default form templates (transfer orders, acknowledgements, demands, offsets,
// cash receipts and payouts): name and code page 852 text.
struct DefaultTemplate {
  std::string name;
  std::string text;
};
const std::vector<DefaultTemplate>& default_templates();
// Writes every default template that is missing from `dir` (a program path); an existing
// file is never replaced. Answers the names that could not be written.
std::vector<std::string> write_default_templates(std::string_view dir);

}  // namespace print
