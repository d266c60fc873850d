// platform/print/job.h: what the layer's files share inside platform/print.
// Not a public header: callers use print.h and device.h.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/print/device.h"
#include "platform/rt/value.h"

namespace print {

// The lines of a title or footer variable: one text or an array of texts; none when it is
// no value or holds only empty texts.
std::vector<std::string> block_lines(const rt::Value* v);
// p_licz_wie as a number (0 when it is not one).
long page_length();

// The system's reason for a failure (an errno) in Polish, as a stored text: the common
// causes by name, any other by its number.
std::string system_error_text(int err);

// The device for the job being closed: the capture of a test, else by `urzadzenie`.
std::unique_ptr<Device> device_for_job();
// The file target chosen by WYB_URZ for the file device.
FileTarget& chosen_file_target();
// The encoding the user last chose for a printout to a file (none until one is chosen).
std::optional<FileEncoding>& chosen_file_encoding();
// Asks for a file target (directory with F2, name, encoding); false on Esc.
bool ask_file_target(FileTarget& t);

}  // namespace print
