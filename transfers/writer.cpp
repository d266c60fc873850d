// transfers/writer.cpp: one transfer to the bytes of its format, and the file it goes to.
// Reads the settings dm_przel_k, dm_przel_z, dm_przel_c and p_pol; writes the transfer file
// in dm_przel_k only, never through a link.
// Rule: a file holds whole records; a record that could not be written whole is cut off
// and reported, so no caller books a transfer the file does not hold.
#include "transfers/writer.h"

#include "data/transfer_formats.h"
#include "platform/rt/files.h"
#include "platform/rt/numfmt.h"
#include "platform/rt/text.h"
#include "platform/rt/vars.h"
#include "platform/ui/messages.h"
#include "transfers/templates.h"

namespace transfers {

namespace {

// The 18 Polish letters by their ISO-8859-2 codes, in the order of DAJ_POL.
const std::string& iso_letters() {
  // Built once on first use and passed to _RT as the target set when dm_przel_z is 3.
  static const std::string s = {'\xA1', '\xC6', '\xCA', '\xA3', '\xD1', '\xD3',
                                '\xA6', '\xAC', '\xAF', '\xB1', '\xE6', '\xEA',
                                '\xB3', '\xF1', '\xF3', '\xB6', '\xBC', '\xBF'};
  return s;
}

bool is_videotel(int format, bool split_pay) {
  // Formats 4 and 5 get this treatment only in the ordinary list; in the split-payment list the
  // same numbers do not.
  return !split_pay && (format == 4 || format == 5);
}

void replace_all(std::string& t, char from, char to) {
  for (char& c : t)
    if (c == from) c = to;
}

// A quoted VideoTEL field reads a doubled quote as one; a cut that kept only one of a pair
// would close the field early, so every run of quotes in a value is made even.
void even_quotes(std::string& v) {
  // Each run of quotes is rounded down to an even length: a"""b becomes a""b, and a lone quote is
  // dropped.
  std::string out;
  for (size_t i = 0; i < v.size();) {
    if (v[i] != '"') {
      out += v[i++];
      continue;
    }
    size_t j = i;
    while (j < v.size() && v[j] == '"') ++j;
    out.append((j - i) & ~size_t{1}, '"');
    i = j;
  }
  v = std::move(out);
}

// "PL" and 26 digits: the 26 digits, which fit a 26-wide account field whole.
void drop_country_prefix(rt::Value& v) {
  if (!v.is_char()) return;
  std::string t = rt::ALLTRIM(v.text());
  // Only a trimmed text of exactly 28 characters whose first two are "PL" in either case, such as
  // "pl" followed by 26 digits; any other value is left as it was.
  if (t.size() != 28 || rt::UPPER(t.substr(0, 2)) != "PL") return;
  if (t.find_first_not_of("0123456789", 2) != std::string::npos) return;
  v = rt::Value(t.substr(2));
}

bool eight_digits(const rt::Value& v) {
  // No trimming is done, so " 1234567" fails the eight-digit test.
  return v.is_char() && v.text().size() == 8 &&
         v.text().find_first_not_of("0123456789") == std::string::npos;
}

Rendered refused(std::string message) {
  Rendered r;
  r.message = std::move(message);
  return r;
}

}  // namespace

WriterSettings WriterSettings::from_settings() {
  WriterSettings s;
  // Unset settings read as the struct's own defaults; dm_przel_k is not read here but by
  // zapisz_przel.
  s.p_pol = rt::var_int("p_pol", 2);
  s.dm_przel_z = rt::var_int("dm_przel_z", 1);
  s.dm_przel_c = rt::var_int("dm_przel_c", 1);
  return s;
}

void cudzyslowy(TransferData& dane, int dm_przel_c, bool powielac) {
  dane.for_each_text([&](std::string& t) {
    if (dm_przel_c == 1) {
      // Setting 1 changes a text only when `powielac` is true, doubling each quote so that a"b
      // becomes a""b; values other than 1 to 3 change nothing.
      if (!powielac || t.find('"') == std::string::npos) return;
      std::string out;
      for (char c : t) {
        out += c;
        if (c == '"') out += '"';
      }
      t = std::move(out);
    } else if (dm_przel_c == 2) {
      std::erase(t, '"');
    } else if (dm_przel_c == 3) {
      replace_all(t, '"', '\'');
    }
  });
}

void duzemale(TransferData& dane, int dm_przel_m) {
  // Any other value, 1 included, leaves the case as stored.
  if (dm_przel_m != 2 && dm_przel_m != 3) return;
  dane.for_each_text([&](std::string& t) { t = dm_przel_m == 2 ? rt::_UPPER(t) : rt::_LOWER(t); });
}

std::string convert_letters(std::string_view text, int p_pol, int dm_przel_z) {
  // No conversion when the stored set already is the file's (p_pol 1 with dm_przel_z 2, p_pol 2
  // with 1), and never for p_pol 4; otherwise the target is chosen by dm_przel_z, with any value
  // but 2 or 3 read as set 2.
  if ((p_pol == 1 && dm_przel_z == 2) || (p_pol == 2 && dm_przel_z == 1) || p_pol == 4)
    return std::string(text);
  const std::string target = dm_przel_z == 2   ? rt::DAJ_POL(1)
                             : dm_przel_z == 3 ? iso_letters()
                                               : rt::DAJ_POL(2);
  return rt::_RT(text, rt::DAJ_POL(p_pol), target);
}

std::string format_currency(int format, bool split_pay) {
  // Formats of the Bph family answer empty; every other family accepts only PLN.
  return data::transfer_format(format, split_pay).family == data::TransferFamily::Bph ? "" : "PLN";
}

std::string transfer_currency(std::string_view waluta) {
  const std::string cur = rt::UPPER(rt::ALLTRIM(std::string(waluta)));
  // " pln " gives "PLN", "plz" gives "PLN" and an empty code gives "PLN".
  return cur.empty() || cur == "PLZ" ? "PLN" : cur;
}

Rendered render_transfer(const TransferData& dane, int format, bool split_pay, bool with_header,
                         const WriterSettings& settings) {
  const data::TransferFormat& f = data::transfer_format(format, split_pay);
  // Works on a copy, so the caller's array keeps its values.
  TransferData d = dane;

  // Checked only for a format without a currency field and a text element 5: "EUR" refuses the
  // transfer, while a non-text element 5 passes.
  if (const std::string own = format_currency(format, split_pay); !own.empty() && d[5].is_char()) {
    const std::string cur = transfer_currency(d[5].text());
    if (cur != own)
      return refused("Format pliku przyjmuje tylko przelewy w PLN, a przelew jest w " + cur + ".");
  }
  // Elixir carries the amount in grosze (element 2), the others as an amount (element 3).
  const rt::Value& amount = d[f.family == data::TransferFamily::Elixir ? 2 : 3];
  // A missing, zero or negative amount is refused before any text is changed or laid out.
  if (!amount.is_number() || amount.num().sign() <= 0)
    return refused("Kwota na przelewie musi byc` wieksza od zera.");
  const bool dated =
      f.family == data::TransferFamily::Elixir || f.family == data::TransferFamily::Bph;
  // Only the Elixir and Bph families need the transfer date in element 1.
  if (dated && (!d[1].is_date() || d[1].date().empty()))
    return refused("Data przelewu nie mox`e byc` pusta.");
  if (f.family == data::TransferFamily::Elixir && !eight_digits(d[8]))
    return refused("Numer centrali banku musi miec` osiem cyfr.");

  // Control bytes and DEL, CR and LF among them, become blanks first, so no value can start a new
  // line or record in the file.
  d.for_each_text([](std::string& t) {
    for (char& c : t)
      if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = ' ';
  });
  // Applied before the family's own replacements, so in Elixir any quotes that setting 1 or 3
  // leaves still become apostrophes.
  cudzyslowy(d, settings.dm_przel_c, is_videotel(format, split_pay));
  switch (f.family) {
    case data::TransferFamily::Elixir:
      d.for_each_text([](std::string& t) {
        replace_all(t, '"', '\'');
        replace_all(t, '|', ' ');
      });
      // The payee's bank number stands in an unquoted field.
      if (d[20].is_char()) {
        std::string t = d[20].text();
        replace_all(t, ',', ' ');
        d[20] = rt::Value(std::move(t));
      }
      break;
    case data::TransferFamily::Bph:
      d.for_each_text([](std::string& t) { replace_all(t, '|', ' '); });
      break;
    case data::TransferFamily::VideoTel:
      d.for_each_text([](std::string& t) { replace_all(t, '?', ' '); });
      break;
    case data::TransferFamily::FixedCol:
      break;
  }

  const std::string_view record = f.record;
  // A 26-wide account field for element 19 or 21 is what makes the "PL" prefix go.
  if (record.find("{19,T,26}") != std::string_view::npos) drop_country_prefix(d[19]);
  if (record.find("{21,T,26}") != std::string_view::npos) drop_country_prefix(d[21]);

  LayoutIssues issues;
  // An empty text answer marks the VAT as too wide; the transfer is refused after layout, at the
  // same check as the other widths.
  if (f.vat_decimal_comma && d[54].is_number()) {
    const std::string vat = data::split_vat_text(d[54].num());
    if (vat.empty()) issues.number_too_wide = true;
    d[54] = rt::Value(vat);
  }

  PlaceholderFilter filter;
  // Only VideoTEL values are given the filter that evens their quotes.
  if (f.family == data::TransferFamily::VideoTel) filter = even_quotes;
  std::string text;
  // The header goes only into a newly created file and only when the format has one.
  if (with_header && f.header) {
    text += przek_ciag(f.header, d, &issues, filter);
    text += data::kTransferLineEnd;
  }
  text += przek_ciag(record, d, &issues, filter);
  text += data::kTransferLineEnd;
  // Checked after header and record are both laid out, so a refused transfer returns no bytes at
  // all.
  if (issues.number_too_wide)
    return refused("Kwota przelewu nie mies`ci sie` w polu formatu pliku.");

  Rendered r;
  r.ok = true;
  // The letter set is converted last, over the whole text.
  r.bytes = convert_letters(text, settings.p_pol, settings.dm_przel_z);
  return r;
}

int TransferFileOps::create(const std::string& path) {
  return rt::FCREATE_NOLINK(path);
}
int TransferFileOps::write(int handle, std::string_view bytes) {
  return rt::FWRITE(handle, bytes);
}
int64_t TransferFileOps::end(int handle) {
  return rt::FSEEK(handle, 0, rt::FS_END);
}
bool TransferFileOps::truncate(int handle, int64_t size) {
  return rt::FTRUNCATE(handle, size);
}
bool TransferFileOps::close(int handle) {
  return rt::FCLOSE(handle);
}
int TransferFileOps::last_error() {
  return rt::FERROR();
}

namespace {

// A name of the transfer directory: no separator, no "." or "..", no wildcard or control
// byte, so the file is made in dm_przel_k and nowhere else.
bool plain_file_name(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return false;
  for (char c : name) {
    const auto u = static_cast<unsigned char>(c);
    if (u < 0x20 || u == 0x7F || c == '/' || c == '\\' || c == ':' || c == '*' || c == '?')
      return false;
  }
  return true;
}

}  // namespace

WriteOutcome write_transfer(const TransferData& dane, std::string_view dir, std::string_view plik,
                            int format, int& uchwyt, bool ostatni, bool split_pay,
                            const WriterSettings& settings, TransferFileOps& ops) {
  WriteOutcome out;
  const bool open_given = uchwyt >= 0;
  // Example: uchwyt -1 with ostatni false creates, writes and closes; a handle of 0 or above stays
  // open until a call with ostatni true.
  const bool keep_open = (uchwyt == kCreateAndKeepOpen || open_given) && !ostatni;
  // A failure closes whatever handle is open and tells the caller, through uchwyt = -1, to stop
  // using it.
  auto finish_failed = [&](int handle) {
    if (handle >= 0) ops.close(handle);
    uchwyt = -1;
    return out;
  };

  // Laid out before any file is touched, so a refused transfer creates no file; a header is asked
  // for only when the file is created here.
  const Rendered r = render_transfer(dane, format, split_pay, !open_given, settings);
  if (!r.ok) {
    out.message1 = r.message;
    out.message2 = "Zapis pliku przelewu zostal` anulowany.";
    return finish_failed(open_given ? uchwyt : -1);
  }

  int handle = uchwyt;
  if (!open_given) {
    const std::string name = rt::ALLTRIM(plik);
    // The trimmed name is checked before joining it to the directory, so it cannot point anywhere
    // else.
    if (!plain_file_name(name)) {
      out.message1 = "Niepoprawna nazwa pliku przelewu: " + name;
      out.message2 = "Zapis pliku przelewu zostal` anulowany.";
      return finish_failed(-1);
    }
    handle = ops.create(rt::join_path(rt::ALLTRIM(dir), name));
    if (handle < 0) {
      out.message1 = "Wysta`pil` bl`a`d DOS-a nr: " + std::to_string(ops.last_error());
      out.message2 = "Zapis pliku przelewu zostal` anulowany.";
      // A failed create hands back the handle as create returned it.
      uchwyt = handle;
      return out;
    }
    // Only kCreateAndKeepOpen gets the new handle back; any other negative value creates a file
    // that is closed below.
    if (uchwyt == kCreateAndKeepOpen) uchwyt = handle;
  }

  // The size before writing is where the last whole record ends; a short or failed write truncates
  // the file back to it.
  const int64_t whole = ops.end(handle);
  const int written = ops.write(handle, r.bytes);
  if (written < 0 || static_cast<size_t>(written) != r.bytes.size()) {
    if (whole >= 0) ops.truncate(handle, whole);
    out.message1 = "Wysta`pil`y problemy podczas zapisu pliku na dysk.";
    out.message2 = "Przelew nie zostal` zapisany w pliku.";
    return finish_failed(handle);
  }
  if (!keep_open) {
    uchwyt = -1;
    // A failed close answers false even though all the record's bytes were written.
    if (!ops.close(handle)) {
      out.message1 = "Wysta`pil`y problemy podczas zapisu pliku na dysk.";
      out.message2 = "Plik przelewu mox`e byc` niekompletny.";
      return out;
    }
  }
  out.ok = true;
  return out;
}

bool zapisz_przel(const TransferData& dane, std::string_view plik, int format, int& uchwyt,
                  bool ostatni, bool split_pay) {
  TransferFileOps ops;
  const WriteOutcome w = write_transfer(dane, rt::var_text("dm_przel_k"), plik, format, uchwyt,
                                        ostatni, split_pay, WriterSettings::from_settings(), ops);
  // Shown only when there is a first message, with the second line added when it is set.
  if (!w.message1.empty()) {
    std::vector<std::string> lines{w.message1};
    if (!w.message2.empty()) lines.push_back(w.message2);
    ui::KOM3(ui::Lines(std::move(lines)));
  }
  return w.ok;
}

}  // namespace transfers
