// app/settings_rows.cpp: the row walk of the settings screens.
#include "app/settings_rows.h"

#include "platform/rt/numfmt.h"
#include "platform/rt/text.h"
#include "platform/rt/vars.h"
#include "platform/suite/start/settings.h"
#include "platform/term/terminal.h"
#include "platform/ui/colours.h"
#include "platform/ui/get.h"
#include "platform/ui/menu.h"
#include "platform/ui/messages.h"
#include "platform/ui/statline.h"
#include "platform/ui/window.h"

namespace app {

namespace {

std::string help_start() {
  return "F2-Lista," + ui::UNICHR(24) + ui::UNICHR(25) + "-Wybo`r pozycji," + ui::UNICHR(27) +
         ui::UNICHR(26);
}

// What a row's value field shows before the walk reaches it.
std::string value_text(const SettingRow& row) {
  const rt::Value* v = rt::find_var(row.var);
  if (!v) return {};
  if (row.kind == SettingRow::Kind::Typed) return rt::TRANSFORM(*v, row.picture);
  const std::vector<std::string>& opts = row.options.empty() ? ui::tak_nie() : row.options;
  int n = 0;
  if (v->is_logical()) n = v->logical() ? 1 : 2;
  if (v->is_number()) n = static_cast<int>(v->num().to_int64());
  return n >= 1 && n <= static_cast<int>(opts.size()) ? rt::_P(opts[static_cast<size_t>(n - 1)])
                                                      : std::string();
}

bool applies(const SettingRow& row) {
  return !row.applies || row.applies();
}

// The rows the walk visits now, as indexes into the form's rows.
std::vector<size_t> walk_of(const SettingsForm& f) {
  std::vector<size_t> w;
  for (size_t i = 0; i < f.rows.size(); ++i)
    if (applies(f.rows[i])) w.push_back(i);
  return w;
}

}  // namespace

std::string setting_text(std::string_view name) {
  return rt::var_text(name);
}

int setting_int(std::string_view name) {
  return rt::var_int(name);
}

std::string centred_text(std::string_view stored, int width) {
  const int len = rt::display_len(stored);
  if (len >= width) return std::string(stored);
  const int left = (width - len) / 2;
  return std::string(static_cast<size_t>(left), ' ') + std::string(stored) +
         std::string(static_cast<size_t>(width - len - left), ' ');
}

std::string settings_help_save() {
  return help_start() + "SPACE-Zmiana,Ctrl_W-Zapis,Esc-Rezygnacja";
}

std::string settings_help_end() {
  return help_start() + "SPACE-Zmiana,Ctrl_W/Esc-Koniec";
}

int run_settings_form(const SettingsForm& f) {
  int lines = 0;
  for (const auto& r : f.rows) lines += r.label_above.empty() ? 1 : 2;
  ui::Window window(ui::kStyleTitled, f.top, 3, f.top + 2 + lines, 75, f.title, ui::kSetDialog);
  ui::ColourGuard colours(ui::kSetDialog);
  ui::K_NORM();
  const term::Attr normal = ui::set_attr(ui::kSetDialog, ui::kNormal);
  const term::Attr value = ui::set_attr(ui::kSetDialog, ui::kValue);
  const term::Attr bold = ui::set_attr(ui::kSetDialog, ui::kBold);

  std::vector<int> widths(f.rows.size(), 0), line(f.rows.size(), 0);
  int at = f.top + 2;
  for (size_t i = 0; i < f.rows.size(); ++i) {
    const SettingRow& r = f.rows[i];
    if (!r.label_above.empty()) ui::put_text(at++, 5, rt::_P(r.label_above), normal);
    line[i] = at++;
    ui::put_text(line[i], 5, ui::_LEN(r.label, static_cast<int>(i) + 1, widths), normal);
    // A row that does not apply shows only its label until a row's edit decides it.
    if (applies(r)) ui::put_text(line[i], 5 + widths[i], value_text(r), value);
  }
  auto mark_unavailable = [&] {
    for (size_t i = 0; i < f.rows.size(); ++i)
      if (!applies(f.rows[i]))
        ui::put_text(line[i], 3 + widths[i], rt::_P(kOptionUnavailable), bold);
  };

  ui::StatLineGuard help(f.help);
  int current = 1;
  for (;;) {
    std::vector<size_t> walk = walk_of(f);
    if (walk.empty()) return term::K_ESC;
    if (current > static_cast<int>(walk.size())) current = static_cast<int>(walk.size());
    const size_t i = walk[static_cast<size_t>(current - 1)];
    const SettingRow& r = f.rows[i];
    if (r.before) r.before();
    if (r.kind == SettingRow::Kind::Option)
      ui::WYBOR_OP_VAR(line[i], 5 + widths[i], r.var, r.options);
    else
      ui::READ_PAR(line[i], 5 + widths[i], ui::ref_var(r.var), r.picture, [&r](const rt::Value& v) {
        // The screen takes only what the next load of the settings takes back, and says why
        // it refuses a directory.
        if (suite::directory_setting(r.var) && v.is_char() && !suite::check_directory(v.text()))
          return false;
        return suite::check_setting(r.var, v) && (!r.valid || r.valid(v));
      });
    const int key = term::LASTKEY();
    // The row whose edit can take another row out of the walk (the order row) marks it.
    if (r.after) {
      r.after();
      mark_unavailable();
    }
    term::SET_LASTKEY(key);
    if (ui::INC_OPCJE(current, static_cast<int>(walk_of(f).size()), 3)) break;
  }
  return term::LASTKEY();
}

}  // namespace app
