// data/transfer_formats.h: the home-banking file formats, compiled into the program: seven
// ordinary and three split-payment formats, each a name, an optional header template and a
// record template over the transfer data array, every line ended by CR LF.
// Not here: expanding the templates and writing the files (transfers/).
//
// The table is never read from a file: a bank imports these lines as payment orders, so no
// outside text may change a template. Format numbers are positions in these lists, and
// every list of formats shown to the user is this table in this order.
#pragma once

#include <span>
#include <string_view>

namespace data {

// Delimiters that a value must not carry into the record of its format.
enum class TransferFamily {
  Elixir,    // comma-separated, quoted fields, "|" between sub-fields
  Bph,       // "|" between unquoted fields
  FixedCol,  // fixed columns
  VideoTel,  // blank-separated, quoted fields, "???" between sub-fields
};

struct TransferFormat {
  const char* name;    // stored form ("Bank S`la`ski(Elixir-0)"); shown through _P
  const char* header;  // nullptr: no header line
  const char* record;
  TransferFamily family;
  // The VAT amount of a split payment is written with a decimal comma (/VAT/23,00).
  bool vat_decimal_comma = false;
};

inline constexpr std::string_view kTransferLineEnd = "\r\n";

std::span<const TransferFormat> ordinary_transfer_formats();  // numbers 1 to 7
std::span<const TransferFormat> split_transfer_formats();     // numbers 1 to 3

// The entry of a format number as the writer takes it: an ordinary number outside 1 to 6
// is format 7, a split-payment number outside 1 to 2 is split-payment format 3.
const TransferFormat& transfer_format(int number, bool split_pay);

}  // namespace data
