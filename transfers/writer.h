// transfers/writer.h: the writer of home-banking transfer files: one transfer laid out in
// its format (header and record, CR LF, the letter set of the settings) and appended to the
// file under the caller's handle protocol.
// Not here: the templates and their placeholders (templates.h), the formats (data/).
//
// Invariants that the bytes keep, because a bank imports them as payment orders:
// (1) no value adds a record, a field or a sub-field: control bytes become blanks and each
//     format's delimiters are neutralised inside values;
// (2) a number too wide for its placeholder refuses the transfer, never stars or a cut;
// (3) a file holds whole records only: a short write cuts it back to its last whole record.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "transfers/transfer_data.h"

namespace transfers {

// The settings that change the bytes written (dm_przel_z, dm_przel_c, p_pol).
struct WriterSettings {
  int p_pol = 2;       // letter set of the stored data; 2 is the program's code page 852
  int dm_przel_z = 1;  // letter set of the file: 1 Latin2, 2 Mazovia, 3 ISO-8859-2
  int dm_przel_c = 1;  // double quotes: 1 leave, 2 remove, 3 replace by an apostrophe
  static WriterSettings from_settings();
};

// The handle protocol of a transfer file (the caller keeps the handle).
inline constexpr int kCreateAndKeepOpen = -999;

// Applies the double-quote setting to every text element: doubled (when `powielac` and
// setting 1), removed (2) or turned to apostrophes (3).
void cudzyslowy(TransferData& dane, int dm_przel_c, bool powielac);
// Applies the letter-case setting (`dm_przel_m` 2 upper, 3 lower) to every text element.
void duzemale(TransferData& dane, int dm_przel_m);
// Polish letters of a stored text in the letter set of the file.
std::string convert_letters(std::string_view text, int p_pol, int dm_przel_z);

struct Rendered {
  bool ok = false;
  std::string bytes;    // header (when asked and the format has one) and record, CR LF each
  std::string message;  // stored form, when refused
};
// The currency a file of format `format` can order, as the code of its transfers: "PLN"
// for a format without a currency field, empty for one that carries the currency.
std::string format_currency(int format, bool split_pay);
// A currency code as a transfer carries it: trimmed, upper case, PLZ and empty read as PLN.
std::string transfer_currency(std::string_view waluta);

// The bytes of one transfer in format `format` of the ordinary or split-payment list; the
// array is not changed.
Rendered render_transfer(const TransferData& dane, int format, bool split_pay, bool with_header,
                         const WriterSettings& settings);

// The file operations of the writer, so that a test can make a disk fill up.
class TransferFileOps {
 public:
  virtual ~TransferFileOps() = default;
  virtual int create(const std::string& path);            // -1 on failure, FERROR() tells why
  virtual int write(int handle, std::string_view bytes);  // bytes written
  virtual int64_t end(int handle);                        // size, the append position
  virtual bool truncate(int handle, int64_t size);
  virtual bool close(int handle);
  virtual int last_error();
};

struct WriteOutcome {
  bool ok = false;
  std::string message1, message2;  // stored form; empty when nothing is to be said
};
// One transfer appended to `dm_przel_k` + `plik` (`plik` trimmed, joined with one
// separator). `uchwyt`: kCreateAndKeepOpen creates the file and keeps it open (the handle
// comes back in it), 0 or above appends to the open file without a header, anything else
// creates, writes and closes. `ostatni` closes the file after this record. On a failure
// the file is closed, `uchwyt` is -1, and the caller stops writing to it.
WriteOutcome write_transfer(const TransferData& dane, std::string_view dir, std::string_view plik,
                            int format, int& uchwyt, bool ostatni, bool split_pay,
                            const WriterSettings& settings, TransferFileOps& ops);

// write_transfer with the settings and the directory of the program, showing its message.
bool zapisz_przel(const TransferData& dane, std::string_view plik, int format, int& uchwyt,
                  bool ostatni, bool split_pay);

}  // namespace transfers
