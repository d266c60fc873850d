// platform/report/definitions.h: report definitions the user saves (GENERUJ: named, per
// extension) and the batch list's last options (GEN: per extension), kept as key=value
// text files in the directory DEFINICJE of the installation directory.
// Not here: what a definition means (generuj.h, gen.h).
//
// File format (one file per definition, code page 852, CR LF):
//   name=<the user's name>          GENERUJ only
//   order=<index of the order, 0-based>
//   layout=<three-character slots>  GENERUJ only
//   totals=<column numbers, 1-based, comma-separated>
//   cond=<column>|<operator>|<value>   one line per condition
//   var=<name>|<value>              GEN only: an option variable
// Values are written as a type letter and the text: "C:abc", "N:12.50", "D:20260131",
// "L:T", "U:" (no value). The files are read as data and never compiled; a file is written
// beside its target and renamed over it, so two workstations may save at once.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/report/gen.h"
#include "platform/report/generuj.h"

namespace report {

inline constexpr const char* kDamagedDefinition =
    "Definicja raportu jest uszkodzona lub nie pasuje do raportu.";

// The directory of saved definitions (program path with a trailing separator).
std::string definitions_dir();

// A value in the files' form and back (nullopt when the text is not one).
std::string value_text(const rt::Value& v);
std::optional<rt::Value> value_from_text(std::string_view t);

// The names saved under the extension, sorted.
std::vector<std::string> list_definitions(const std::string& ext);
// Saves (replacing one of the same name). False with a message when it cannot.
bool save_definition(const std::string& ext, const std::string& name, const Composition& c);
// Loads a named definition checked against the catalogue; a damaged or unfitting one
// gives the message and nullopt (the file stays as it is).
std::optional<Composition> load_definition(const std::string& ext, const std::string& name,
                                           const std::vector<TypeSpec>& types, size_t order_count);
bool delete_definition(const std::string& ext, const std::string& name);

// GEN: the last order and the option variables (by the names of `d.option_vars`).
bool save_batch_options(const std::string& ext, const BatchDesc& d, size_t order);
// Restores the order (when in range) and each named variable that exists with a value of
// the same type; answers the order, nullopt when nothing was saved or the file is damaged.
std::optional<size_t> restore_batch_options(const std::string& ext, const BatchDesc& d);

}  // namespace report
