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
#include <string>
#include <string_view>
#include <vector>

#include "platform/rt/decimal.h"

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

// A split payment's message, as the split formats write it into the title and a printed
// split order carries it: "/VAT/" VAT part "/IDC/" supplier's tax number "/INV/" invoice (or
// the period of documents paid together) "/TXT/" free text, each part within its width.
inline constexpr size_t kSplitVatWidth = 13;  // two decimals, a decimal comma
inline constexpr size_t kSplitIdcWidth = 14;
inline constexpr size_t kSplitInvWidth = 35;
inline constexpr size_t kSplitTxtWidth = 33;
// The VAT part as the message writes it ("1000,00"); empty when it does not fit its width.
std::string split_vat_text(const rt::Decimal& vat);
// A tax number as banks take it: without blanks, hyphens, slashes, full stops and commas.
std::string split_tax_number(std::string nip);
// Why the parts cannot make a message (each too long for its width, named with its limit),
// so that nothing is cut without a word; empty when they can.
std::vector<std::string> split_message_refusal(const rt::Decimal& vat, std::string_view idc,
                                               std::string_view inv, std::string_view txt);
// The message of parts that split_message_refusal accepts.
std::string split_message(const rt::Decimal& vat, std::string_view idc, std::string_view inv,
                          std::string_view txt);

}  // namespace data
