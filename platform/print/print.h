// platform/print/print.h: the print device layer: the print-state variables, the device
// calls every printing procedure makes (WYB_URZ, DEV_OPEN, DEV_LINIA ... DEV_CLOSE), the
// guarded print sequence and its break, and the line conversion PRZEKODUJ.
// Not here: the devices that take a finished stream (device.h), templates (templates.h).
//
// The layer reads and writes the print-state variables by name at every call (dev_ll,
// dev_ss, dev_tytul, dev_stopka ...), so a procedure that declares dev_tytul or dev_stopka
// for a stretch of printing changes the page head and foot for that stretch only. One job
// is open at a time; its stream (code page 852, CR LF, a form feed after every page) goes
// to a temporary file of the process that DEV_CLOSE hands to the device and erases.
#pragma once

#include <exception>
#include <functional>
#include <string>
#include <string_view>

#include "platform/rt/value.h"
#include "platform/rt/vars.h"

namespace print {

// Control texts of the stream: the only control bytes a printed line may carry.
inline constexpr std::string_view kBoldOn =
    "\x1b"
    "E";
inline constexpr std::string_view kBoldOff =
    "\x1b"
    "F";
inline constexpr std::string_view kUnderlineOn =
    "\x1b"
    "-1";
inline constexpr std::string_view kUnderlineOff =
    "\x1b"
    "-0";

// The line printed when the operator stops a printout with Esc.
inline constexpr std::string_view kInterruptedLine =
    "    ****    Wydruk przerwany przez operatora !   ****";

// Device numbers held in `urzadzenie`.
enum DeviceKind : int { kNoDevice = 0, kPreview = 1, kPrinter = 2, kFile = 3, kPreview4 = 4 };

// The break out of a guarded print sequence: the operator's Esc, a device choice left, or
// a procedure's own BREAK(). It carries no recovery: the sequence simply ends.
class Break : public std::exception {
 public:
  const char* what() const noexcept override { return "print sequence broken off"; }
};

[[noreturn]] void BREAK();
// Looks for Esc (PRZERWANIE, at most every 50 ms): on Esc prints the interruption line
// when a job is open, sets the public ___przerwanie true and raises the break. DEV_LINIA
// calls it for every line; a walk that prints few of its rows calls it per row.
void check_interrupt();
// The next check_interrupt looks at once (a new job or run starts).
void reset_interrupt_clock();
// Runs the sequence; answers false when a Break ended it. Other exceptions pass through.
bool guarded(const std::function<void()>& sequence);

// Declares the print-state privates of one job with their first values (dev_ss, dev_ll,
// dev_lp, dev_druk_lp and dev_tytul, dev_stopka no value; urzadzenie 0; rap_file "";
// dev_top, dev_left 0; dac_stronke false) and makes sure the layer's control texts
// dev_b_on/dev_b_off/dev_u_on/dev_u_off exist as publics. They vanish with the helper.
class PrintJobVars {
 public:
  PrintJobVars();
  PrintJobVars(const PrintJobVars&) = delete;
  PrintJobVars& operator=(const PrintJobVars&) = delete;
  // Re-declares one of them in this frame (a preset: urzadzenie 1, dac_stronke true ...).
  void set(std::string_view name, rt::Value v) { frame_.declare(name, std::move(v)); }

 private:
  rt::PrivateFrame frame_;
};

// Declares the publics dev_b_on, dev_b_off, dev_u_on, dev_u_off (kept when they exist).
void declare_control_texts();

// DEV(): kept for the callers' shape; it has no effect.
void DEV();
// The device choice: asks nothing when `urzadzenie` is not 0; otherwise the user picks the
// preview, the printer or a file (directory, name, encoding). Esc sets `urzadzenie` to 0
// and raises the break.
void WYB_URZ();
// Opens the job: page 1, nothing printed, the title due. The number is the caller's (8,
// 11, 20, 34) and has no effect. A job still open is closed first.
void DEV_OPEN(int n = 0);
// Paged lines: one text, or an array of texts printed in turn. Ends the page when the
// next line and the footer would not fit (see README), prints the title when it is due,
// and looks for Esc. A value that is not a text prints as an empty line.
void DEV_LINIA(const rt::Value& line_or_lines);
void DEV_LINIA(std::string_view line);
inline void DEV_LINIA(const std::string& line) {
  DEV_LINIA(std::string_view(line));
}
inline void DEV_LINIA(const char* line) {
  DEV_LINIA(std::string_view(line));
}
// One line, counted; never ends a page, never prints the title.
void DEV_PISZ(std::string_view text);
void DEV_TYTUL();
void DEV_STOPKA();
void DEV_EJECT();
// Ends a last page that has lines with its footer and a feed, hands the stream to the
// device and erases it. Answers true when the device took it (false: no job, no device,
// or the device failed, with a message shown).
bool DEV_CLOSE();
// True while a job is open.
bool job_open();

std::string TXT_REKLAMA();

// A template, note-frame or blank-form line made printable: code page 852 stays, a valid
// UTF-8 line with non-ASCII characters becomes 852 ("?" for what 852 lacks), every control
// byte but TAB becomes a blank.
std::string PRZEKODUJ(std::string_view line);

// A printed line as it enters the stream: the layer's control texts pass, every other
// control byte (CR, LF, feed, a lone ESC ...) becomes a blank.
std::string clean_line(std::string_view line);
void append_clean_line(std::string& out, std::string_view line);

}  // namespace print
