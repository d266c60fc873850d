// transfers/dialogs.cpp: the single-transfer dialog.
// Reads the settings dm_przel_p, dm_przel_n, dm_przel_k; writes nothing but its arguments.
// Rule: Esc changes nothing but the file name and the format (emptied), whatever p_query.
#include "transfers/dialogs.h"

#include <optional>

#include "data/transfer_formats.h"
#include "platform/rt/numfmt.h"
#include "platform/rt/text.h"
#include "platform/rt/vars.h"
#include "platform/suite/registry/order_bounds.h"
#include "platform/term/keys.h"
#include "platform/term/terminal.h"
#include "platform/ui/choosers.h"
#include "platform/ui/colours.h"
#include "platform/ui/get.h"
#include "platform/ui/menu.h"
#include "platform/ui/messages.h"
#include "platform/ui/statline.h"
#include "platform/ui/window.h"
#include "transfers/single_data.h"
#include "transfers/titles.h"

namespace transfers {

namespace {

// Picture of the amount fields in both dialogs: twelve integer digits and two decimals. The split
// dialog's VAT field uses one integer digit fewer.
constexpr const char* kAmountPicture = "999999999999.99";
// The key help of both dialogs: the caller's (payment entry's) keys do nothing here. The
// format row also takes F2 (the list of formats) and Space (the next format).
constexpr const char* kKeyHelp = "Enter/Ctrl_W-Potwierdzenie,Esc-Rezygnacja";
constexpr const char* kFormatKeyHelp =
    "F2/Spacja-Zmiana formatu,Enter/Ctrl_W-Potwierdzenie,Esc-Rezygnacja";

// Shows the format key help only while the chooser runs, and edits `format` in place at the spot
// where show_format draws the name. The caller reads LASTKEY right after to learn how the chooser
// was left.
void choose_format(int& format, const std::vector<std::string>& names) {
  ui::StatLineGuard help(kFormatKeyHelp);
  ui::WYBOR_OP(11, 25, format, names);
}

// A stored name centred by its displayed width.
std::string centred(std::string_view stored, int width) {
  // Pads by displayed width, not stored length. For example, a name shown 20 wide in 35 gets 7
  // blanks on the left and 8 on the right, so the odd blank goes right. A name as wide as `width`
  // or wider comes back uncut.
  const int shown = rt::display_len(stored);
  if (shown >= width) return std::string(stored);
  const int left = (width - shown) / 2;
  return rt::SPACE(left) + std::string(stored) + rt::SPACE(width - shown - left);
}

std::vector<std::string> format_names() {
  std::vector<std::string> v;
  for (const auto& f : data::ordinary_transfer_formats()) v.push_back(centred(f.name, 35));
  return v;
}

// Vat is only ever added to the rows of SplitDialog; Dialog never pushes it.
enum class Field { File, Format, Line, Amount, Vat };

class Dialog {
 public:
  explicit Dialog(SingleTransferForm& f) : f_(f) {
    // A negative package number is treated as a lone transfer (0).
    if (f_.paczka < 0) f_.paczka = 0;
    setting_p_ = rt::var_int("dm_przel_p", 1);
    name_ = rt::PADR(rt::var_text("dm_przel_n"), 13);
    amount_ = f_.kwota;
    // For a first or lone transfer the setting decides the format. A setting of 1 leaves it open,
    // starting at format 1; any other setting k fixes format k-1, so dm_przel_p 3 gives format 2.
    if (f_.paczka < 2) f_.format = setting_p_ == 1 ? 1 : setting_p_ - 1;
    // Also catches a later package transfer that arrives with a format outside 1 to 7.
    if (f_.format < 1 || f_.format > 7) f_.format = 1;
    // The amount is editable only for one document: fewer than four title texts, or a fourth text
    // with at most one comma-separated token.
    one_document_ = f_.opis.size() < 4 || rt::NUMTOKEN(f_.opis[3], ",") <= 1;
    geometry_ = opis_rozm(f_.format);
    // The format's geometry sets how many edit lines there are and how wide; zrob_opisy fills them
    // from all title texts and gives their picture.
    const EditLines e =
        zrob_opisy(f_.opis, static_cast<int>(f_.opis.size()), geometry_.lines, geometry_.width);
    lines_ = e.lines;
    obraz_ = e.obraz;
  }

  int run() {
    ui::ColourGuard colours(ui::kSetDialog);
    ui::Window w1(ui::kStyleTitled, 8, 10, 12, 70, "Wprowadz` dane", ui::kSetDialog);
    ui::StatLineGuard help(kKeyHelp);
    ui::K_NORM();
    ui::say(10, 11, "Nazwa pliku: ");
    ui::say(11, 11, "Format pliku: ");
    // A later package transfer shows the file name fixed and bold instead of offering a field for
    // it.
    if (f_.paczka >= 2) show_bold(10, 24, rt::LEFT(f_.plik, 12));
    show_format();
    std::optional<ui::Window> w2;
    open_details(w2);
    build_rows();
    // `current` is a 1-based index into rows_.
    int current = 1;
    for (;;) {
      const Field field = rows_[static_cast<size_t>(current - 1)];
      if (field == Field::Format) {
        const int before = f_.format;
        choose_format(f_.format, format_names());
        const int key = term::LASTKEY();
        // A changed format redraws the details and jumps to the first detail line. Esc, or Ctrl-W
        // with an accepted amount, ends at once. The key is put back because change_format asks a
        // question that reads keys of its own.
        if (f_.format != before) {
          change_format(w2);
          term::SET_LASTKEY(key);
          if (key == term::K_ESC || (key == term::K_CTRL_W && bounds_kept())) break;
          current = first_line_row();
          continue;
        }
        // Restored so the navigation below sees the key that left the chooser.
        term::SET_LASTKEY(key);
      } else {
        edit(field, current);
      }
      // The dialog may end only when INC_OPCJE says so. Even then, any key but Esc must also pass
      // bounds_kept, or editing goes on.
      if (!ui::INC_OPCJE(current, static_cast<int>(rows_.size()), 3, nullptr, true)) continue;
      if (term::LASTKEY() == term::K_ESC || bounds_kept()) break;
    }
    // Esc leaves opis, kwota and paczka exactly as they came in.
    if (term::LASTKEY() == term::K_ESC) {
      f_.plik.clear();
      f_.format = 0;
      return 0;
    }
    if (f_.paczka < 2) {
      f_.plik = name_;
      // A fixed format setting is applied again at the end, whatever happened during editing.
      if (setting_p_ != 1) f_.format = setting_p_ - 1;
    }
    // Only the current format's line count is handed back. Since lines_ holds six strings, the
    // geometry must not exceed six lines.
    f_.opis.assign(lines_.begin(), lines_.begin() + geometry_.lines);
    f_.kwota = amount_;
    // Confirming the first transfer of a package makes the next call skip the file name and format
    // rows.
    if (f_.paczka == 1) f_.paczka = 2;
    return f_.format;
  }

 private:
  // The payment is booked with the amount the record carries: one it could not book is
  // refused before anything is written, and the dialog stays.
  bool bounds_kept() {
    // An ordinary transfer has no VAT part, so it is checked with zero VAT.
    const auto refusal = suite::order_refusal(amount_, rt::Decimal(0));
    if (refusal.empty()) return true;
    ui::KOM3(ui::Lines(refusal), 0, 0, refusal.size() > 3 ? 10 : 4);
    return false;
  }
  void show_bold(int row, int col, const std::string& text) {
    ui::ColourGuard bold(ui::kSetDialog);
    ui::K_BOLD(0, ui::kSetDialog);
    ui::say(row, col, text);
  }
  void show_format() {
    show_bold(11, 25, centred(data::transfer_format(f_.format, false).name, 35));
  }
  void open_details(std::optional<ui::Window>& w2) {
    // The old window is closed before the new one opens, because the new height (15 + n) depends
    // on the format's line count.
    w2.reset();
    const int n = geometry_.lines;
    w2.emplace(ui::kStyleDouble, 13, 10, 15 + n, 70, "", ui::kSetDialog);
    ui::K_NORM();
    ui::say(14, 11, "Szczego`l`y pl`atnos`ci:");
    ui::say(14 + n, 18, "Kwota: ");
    // With several documents the amount is only shown, bold, and build_rows gives it no row.
    if (!one_document_) show_bold(14 + n, 27, rt::TRANSFORM(rt::Value(amount_), kAmountPicture));
    // The values stand beside their labels from the start, drawn as their fields draw them.
    ui::GetList values;
    for (int i = 0; i < n; ++i)
      values.add(14 + i, 32, ui::ref(lines_[static_cast<size_t>(i)]), obraz_);
    if (one_document_) values.add(14 + n, 25, ui::ref(amount_), kAmountPicture);
  }
  void build_rows() {
    rows_.clear();
    line_of_row_.clear();
    if (f_.paczka < 2) add_row(Field::File);
    if (setting_p_ == 1 && f_.paczka < 2) add_row(Field::Format);
    for (int i = 0; i < geometry_.lines; ++i) add_row(Field::Line, i);
    if (one_document_) add_row(Field::Amount);
  }
  void add_row(Field f, int line = -1) {
    rows_.push_back(f);
    line_of_row_.push_back(line);
  }
  // Answers 1 when the format has no detail lines.
  int first_line_row() const {
    for (size_t i = 0; i < rows_.size(); ++i)
      if (rows_[i] == Field::Line) return static_cast<int>(i) + 1;
    return 1;
  }
  void edit(Field field, int row) {
    switch (field) {
      case Field::File: {
        // The directory is read again on each edit, and the name is checked against it by
        // SPRAWDZ_PLIK.
        const std::string dir = rt::var_text("dm_przel_k");
        ui::READ_PAR(10, 24, ui::ref(name_), "XXXXXXXXXXXXX", [&](const rt::Value& v) {
          return ui::SPRAWDZ_PLIK(v.is_char() ? v.text() : std::string(), dir);
        });
        break;
      }
      case Field::Line: {
        // `row` is 1-based, so row - 1 indexes line_of_row_.
        const int i = line_of_row_[static_cast<size_t>(row - 1)];
        ui::READ_PAR(14 + i, 32, ui::ref(lines_[static_cast<size_t>(i)]), obraz_);
        break;
      }
      case Field::Amount:
        ui::READ_PAR(14 + geometry_.lines, 25, ui::ref(amount_), kAmountPicture,
                     [](const rt::Value& v) { return v.is_number() && sprawdz_kw(v.num()); });
        break;
      case Field::Format:
      case Field::Vat:
        break;
    }
  }
  // A new format: the lines rebuilt (or packed, when the user wants) when its geometry
  // loses lines or changes width, else kept; the detail window drawn again and its rows
  // counted anew. The caller goes on at the first detail line either way.
  void change_format(std::optional<ui::Window>& w2) {
    const TitleGeometry old = geometry_;
    geometry_ = opis_rozm(f_.format);
    show_format();
    // Lines are rebuilt only when the format has fewer lines or another width. Gaining lines at
    // the same width keeps the text as typed.
    if (geometry_.lines < old.lines || geometry_.width != old.width) {
      // A copy is taken because lines_ is overwritten by the result built from it; old.lines tells
      // how many of the copy are filled.
      const std::vector<std::string> current(lines_.begin(), lines_.end());
      const bool pack =
          ui::DECYZJA(false, "Chcesz skupic` cal`y opis w pocza`tkowych liniach?", 0, 0,
                      {"Zmiana formatu pocia`gne`l`a za soba` zmiane`",
                       "szerokos`ci lub ilos`ci wierszy cze`s`ci opisowej."});
      const EditLines e = pack ? kompr_opis(current, old.lines, geometry_.lines, geometry_.width)
                               : zrob_opisy(current, old.lines, geometry_.lines, geometry_.width);
      lines_ = e.lines;
      obraz_ = e.obraz;
    }
    open_details(w2);
    build_rows();
    if (!ui::QELEDYCJA()) ui::QELEDYCJA(true);
  }

  SingleTransferForm& f_;
  int setting_p_ = 1;
  std::string name_;
  rt::Decimal amount_;
  bool one_document_ = true;
  TitleGeometry geometry_;
  std::array<std::string, 6> lines_;
  std::string obraz_;
  std::vector<Field> rows_;
  std::vector<int> line_of_row_;
};

class SplitDialog {
 public:
  explicit SplitDialog(SplitTransferForm& f) : f_(f) {
    if (f_.paczka < 0) f_.paczka = 0;
    setting_s_ = rt::var_int("dm_przel_s", 1);
    name_ = rt::PADR(rt::var_text("dm_przel_n"), 13);
    amount_ = f_.kwota;
    vat_ = f_.kw_podatku;
    // The fourth text is needed below, so the title texts are padded to four.
    if (f_.opis.size() < 4) f_.opis.resize(4);
    const std::string numbers = rt::ALLTRIM(f_.opis[3]);
    // The first title text is replaced by the detail line built from the document numbers.
    f_.opis[0] = split_detail_line(numbers);
    if (f_.paczka < 2) f_.format = setting_s_ == 1 ? 1 : setting_s_ - 1;
    if (f_.format < 1 || f_.format > 3) f_.format = 1;
    // Amount and VAT are editable only for at most one document number, and not for one split
    // payment over several documents.
    amounts_edited_ = rt::NUMTOKEN(numbers, ",") <= 1 && !f_.spl_pay_zb;
    line_ = zrob_opisy(f_.opis, static_cast<int>(f_.opis.size()), 1, 33, true).lines[0];
    // Rows are built once. A format change needs no rebuild, since the detail is always one line
    // of 33.
    if (f_.paczka < 2) rows_.push_back(Field::File);
    if (setting_s_ == 1 && f_.paczka < 2) rows_.push_back(Field::Format);
    rows_.push_back(Field::Line);
    if (amounts_edited_) {
      rows_.push_back(Field::Amount);
      rows_.push_back(Field::Vat);
    }
  }

  int run() {
    ui::ColourGuard colours(ui::kSetDialog);
    ui::Window w1(ui::kStyleTitled, 8, 10, 12, 70, "Wprowadz` dane", ui::kSetDialog);
    ui::StatLineGuard help(kKeyHelp);
    ui::K_NORM();
    ui::say(10, 11, "Nazwa pliku: ");
    ui::say(11, 11, "Format pliku: ");
    if (f_.paczka >= 2) bold(10, 24, rt::LEFT(f_.plik, 12));
    show_format();
    std::optional<ui::Window> w2;
    open_details(w2);
    int current = 1;
    for (;;) {
      const Field field = rows_[static_cast<size_t>(current - 1)];
      bool ends = false;
      if (field == Field::Format) {
        const int before = f_.format;
        choose_format(f_.format, names());
        const int key = term::LASTKEY();
        if (f_.format != before) {
          show_format();
          open_details(w2);
          if (!ui::QELEDYCJA()) ui::QELEDYCJA(true);
          term::SET_LASTKEY(key);
          if (key == term::K_ESC || (key == term::K_CTRL_W && amounts_kept())) break;
          current = line_row();
          continue;
        }
        term::SET_LASTKEY(key);
      } else {
        edit(field);
      }
      int next = current;
      ends = ui::INC_OPCJE(current, static_cast<int>(rows_.size()), 3, &next, true);
      if (!ends) continue;
      // Esc ends without the amount checks.
      if (term::LASTKEY() == term::K_ESC || amounts_kept()) break;
    }
    if (term::LASTKEY() == term::K_ESC) {
      f_.plik.clear();
      f_.format = 0;
      return 0;
    }
    // Only the file name comes from the dialog here. Unlike Dialog, the format keeps what the
    // constructor or the chooser set.
    if (f_.paczka < 2) f_.plik = name_;
    // The one edited line replaces all the title texts.
    f_.opis = {line_};
    f_.kwota = amount_;
    f_.kw_podatku = vat_;
    if (f_.paczka == 1) f_.paczka = 2;
    return f_.format;
  }

 private:
  // The amount and VAT part go to the bank and are booked as they stand: what the document
  // or the payment could not take is refused, and the dialog stays.
  bool amounts_kept() {
    // The check against the entry's outstanding amount and VAT comes first. The order check with
    // the VAT part runs only when that one passes, so at most one refusal is shown.
    auto refusal = split_refusal(vat_, amount_, f_.do_zaplaty, f_.kw_pod_doz, amounts_edited_);
    if (refusal.empty()) refusal = suite::order_refusal(amount_, vat_);
    if (refusal.empty()) return true;
    ui::KOM3(ui::Lines(refusal), 0, 0, refusal.size() > 3 ? 10 : 4);
    return false;
  }
  static std::vector<std::string> names() {
    std::vector<std::string> v;
    for (const auto& f : data::split_transfer_formats()) v.push_back(centred(f.name, 35));
    return v;
  }
  void bold(int row, int col, const std::string& text) {
    ui::ColourGuard keep(ui::kSetDialog);
    ui::K_BOLD(0, ui::kSetDialog);
    ui::say(row, col, text);
  }
  void show_format() { bold(11, 25, centred(data::transfer_format(f_.format, true).name, 35)); }
  void open_details(std::optional<ui::Window>& w2) {
    w2.reset();
    w2.emplace(ui::kStyleDouble, 13, 10, 16, 70, "", ui::kSetDialog);
    ui::K_NORM();
    ui::say(14, 11, "Szczego`l`y pl`atnos`ci:");
    ui::say(15, 11, "Kwota: ");
    ui::say(15, 35, "Podatek VAT: ");
    ui::GetList values;
    values.add(14, 32, ui::ref(line_), "@S33");
    // When the amounts are fixed they are shown bold and get no rows, matching the constructor's
    // rows_.
    if (!amounts_edited_) {
      bold(15, 18, rt::TRANSFORM(rt::Value(amount_), kAmountPicture));
      bold(15, 48, rt::TRANSFORM(rt::Value(vat_), kAmountPicture));
    } else {
      values.add(15, 18, ui::ref(amount_), kAmountPicture);
      values.add(15, 49, ui::ref(vat_), "99999999999.99");
    }
  }
  int line_row() const {
    for (size_t i = 0; i < rows_.size(); ++i)
      if (rows_[i] == Field::Line) return static_cast<int>(i) + 1;
    return 1;
  }
  void edit(Field field) {
    // Both the amount and the VAT part must be numbers above zero.
    const auto positive = [](const rt::Value& v) { return v.is_number() && sprawdz_kw(v.num()); };
    switch (field) {
      case Field::File: {
        const std::string dir = rt::var_text("dm_przel_k");
        ui::READ_PAR(10, 24, ui::ref(name_), "XXXXXXXXXXXXX", [&](const rt::Value& v) {
          return ui::SPRAWDZ_PLIK(v.is_char() ? v.text() : std::string(), dir);
        });
        break;
      }
      case Field::Line:
        ui::READ_PAR(14, 32, ui::ref(line_), "@S33");
        break;
      case Field::Amount:
        ui::READ_PAR(15, 18, ui::ref(amount_), kAmountPicture, positive);
        break;
      case Field::Vat:
        ui::READ_PAR(15, 49, ui::ref(vat_), "99999999999.99", positive);
        break;
      case Field::Format:
        break;
    }
  }

  SplitTransferForm& f_;
  int setting_s_ = 1;
  std::string name_;
  rt::Decimal amount_, vat_;
  bool amounts_edited_ = true;
  std::string line_;
  std::vector<Field> rows_;
};

}  // namespace

bool sprawdz_kw(const rt::Decimal& kwota) {
  // Zero and negative amounts are both refused with the same message.
  if (kwota.sign() > 0) return true;
  ui::KOM3("Kwota na przelewie musi byc` wieksza od zera.");
  return false;
}

int daj_n_plik(SingleTransferForm& f) {
  // A fresh dialog per call, so the settings are read again every time.
  return Dialog(f).run();
}

int daj_n_pl_s(SplitTransferForm& f) {
  return SplitDialog(f).run();
}

}  // namespace transfers
