// platform/print/choice.cpp: the print-state variables of a job and the device choice.
#include <optional>
#include <utility>

#include "platform/print/job.h"
#include "platform/print/print.h"
#include "platform/rt/codepage.h"
#include "platform/rt/files.h"
#include "platform/rt/text.h"
#include "platform/term/keys.h"
#include "platform/ui/choosers.h"
#include "platform/ui/colours.h"
#include "platform/ui/get.h"
#include "platform/ui/menu.h"
#include "platform/ui/messages.h"
#include "platform/ui/statline.h"
#include "platform/ui/window.h"

namespace print {

// Called here for every job's variables and again by WYB_URZ and DEV_OPEN, so the four control
// texts are declared whichever of these runs first.
void declare_control_texts() {
  rt::declare_public("dev_b_on", rt::Value(kBoldOn), true);
  rt::declare_public("dev_b_off", rt::Value(kBoldOff), true);
  rt::declare_public("dev_u_on", rt::Value(kUnderlineOn), true);
  rt::declare_public("dev_u_off", rt::Value(kUnderlineOff), true);
}

// Declares in frame_ the variables the print layer reads and writes by name: six without a value,
// the rest with starting values (device 0, empty file path, zero margins, no page number after the
// title).
PrintJobVars::PrintJobVars() {
  declare_control_texts();
  for (const char* n : {"dev_ss", "dev_ll", "dev_lp", "dev_druk_lp", "dev_tytul", "dev_stopka"})
    frame_.declare(n);
  frame_.declare("urzadzenie", rt::Value(0));
  frame_.declare("rap_file", rt::Value(""));
  frame_.declare("dev_top", rt::Value(0));
  frame_.declare("dev_left", rt::Value(0));
  frame_.declare("dac_stronke", rt::Value(false));
}

FileTarget& chosen_file_target() {
  // One target for the whole process, kept between printouts so the dialog offers the last
  // directory and name again.
  static FileTarget t{"", "wydruk.txt", FileEncoding::Cp852};
  return t;
}

std::optional<FileEncoding>& chosen_file_encoding() {
  // Empty until ask_file_target succeeds; until then outside_file_encoding falls back to UTF-8.
  static std::optional<FileEncoding> e;
  return e;
}

FileEncoding outside_file_encoding() {
  return chosen_file_encoding().value_or(FileEncoding::Utf8);
}

std::string to_outside_encoding(std::string_view cp852) {
  // Only a UTF-8 choice converts; with 852 the bytes come back unchanged, as they do in
  // from_outside_encoding.
  return outside_file_encoding() == FileEncoding::Utf8 ? rt::cp852_to_utf8(cp852)
                                                       : std::string(cp852);
}

std::string from_outside_encoding(std::string_view text) {
  return outside_file_encoding() == FileEncoding::Utf8 ? rt::utf8_to_cp852(text)
                                                       : std::string(text);
}

// Loops until the directory and name pass their checks or the user presses Esc. The fields are
// padded to fixed widths (60, 40, 5) so each get edits a buffer of that width, and they are
// trimmed before checking. On Esc, t is left as it was.
bool ask_file_target(FileTarget& t) {
  ui::ColourGuard colours(ui::kSetDialog);
  ui::StatLineGuard status("F2-Wybo`r katalogu,Enter/Ctrl_W-Potwierdzenie,Esc-Rezygnacja");
  ui::Window w(ui::kStyleTitled, 8, 4, 14, 75, "Wydruk do pliku", ui::kSetDialog);
  std::string dir = rt::PADR(t.dir, 60);
  std::string name = rt::PADR(t.name, 40);
  std::string enc = rt::PADR(t.encoding == FileEncoding::Utf8 ? "UTF-8" : "852", 5);
  // After a refused name the read starts again in the name field, where the fault is.
  bool start_at_name = false;
  for (;;) {
    ui::say(9, 6, "Katalog:");
    ui::say(10, 6, "Nazwa pliku:");
    ui::say(11, 6, "Kodowanie (852 / UTF-8):");
    ui::GetList form;
    form.add(9, 15, ui::ref(dir), "@S60", "KATALOG")
        .when([&](ui::Get&) { return !std::exchange(start_at_name, false); })
        .hot_key(term::K_F2, [&] {
          std::string d = rt::TRIM(dir);
          if (ui::WYB_KATALOG(d)) dir = rt::PADR(rt::TRIM(d), 60);
          // The variable changed under the active get, so its buffer is reloaded to show the
          // chosen directory.
          if (ui::Get* g = ui::GETACTIVE()) g->update_buffer();
        });
    form.add(10, 19, ui::ref(name), "", "NAZWA");
    form.add(11, 31, ui::ref(enc), "!!!!!", "KODOWANIE").valid([](ui::Get& g) {
      std::optional<rt::Value> v = g.buffer().value();
      std::string e = v && v->is_text() ? rt::ALLTRIM(v->text()) : std::string();
      // Only the exact trimmed texts "852" and "UTF-8" pass; anything else is refused with a
      // message and the read stays in this field.
      if (e == "852" || e == "UTF-8") return true;
      ui::KOM3({"Niepoprawne kodowanie !", "Podaj 852 albo UTF-8."});
      return false;
    });
    ui::READMODAL(form, ui::ReadOptions{.confirm = true});
    if (term::LASTKEY() == term::K_ESC) return false;
    std::string d = rt::ALLTRIM(dir), n = rt::ALLTRIM(name);
    // A refused directory restarts the form at its first field, because start_at_name stays false.
    if (!ui::SPRAWDZ_KAT(d, true)) continue;
    if (!ui::SPRAWDZ_PLIK(n, d)) {
      start_at_name = true;
      continue;
    }
    t.dir = d;
    t.name = n;
    // Any text but "UTF-8" means 852; the valid check has already limited the choice to these two.
    t.encoding = rt::ALLTRIM(enc) == "UTF-8" ? FileEncoding::Utf8 : FileEncoding::Cp852;
    chosen_file_encoding() = t.encoding;
    return true;
  }
}

// Returns at once when a device is already set, so a report can preset one. Menu choices 1 to 3
// map to preview, printer and file; any other answer, Esc included, means no device. The device is
// stored even then, and Break is thrown so a caller inside guarded() sees false.
void WYB_URZ() {
  declare_control_texts();
  if (rt::var_int("urzadzenie") != kNoDevice) return;
  ui::MenuArgs menu;
  menu.items = {"Podgla`d na ekranie", "Drukarka", "Plik"};
  menu.help = "\x18\x19-Urza`dzenie,Enter-Wybo`r,Esc-Rezygnacja";
  int choice = ui::MENU(menu);
  int kind = choice == 1 ? kPreview : choice == 2 ? kPrinter : choice == 3 ? kFile : kNoDevice;
  if (kind == kFile) {
    FileTarget& t = chosen_file_target();
    if (!ask_file_target(t))
      kind = kNoDevice;
    else
      rt::set_var("rap_file", rt::Value(rt::join_path(t.dir, t.name)));
  }
  rt::set_var("urzadzenie", rt::Value(kind));
  if (kind == kNoDevice) throw Break();
}

}  // namespace print
