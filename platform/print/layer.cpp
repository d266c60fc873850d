// platform/print/layer.cpp: the device calls and the page rule.
// Reads by name: p_licz_wie, dev_tytul, dev_stopka, dac_stronke, dev_top, dev_left,
// urzadzenie, rap_file; writes dev_ll, dev_ss, dev_lp, ___przerwanie.
// Rule: a page holds at most p_licz_wie - 1 lines, footer included, and always takes at
// least one line after its title, so no setting can make the layer feed for ever.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <optional>

#include "platform/print/device.h"
#include "platform/print/job.h"
#include "platform/print/print.h"
#include "platform/rt/files.h"
#include "platform/ui/messages.h"
#include "platform/ui/progress.h"

namespace print {
namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kLookInterval = std::chrono::milliseconds(50);
constexpr size_t kFlushAt = 1 << 20;

struct Job {
  std::unique_ptr<rt::TempFile> stream;
  std::string buffer;
  bool title_due = true;
  bool page_empty = true;  // nothing written on the current page yet
  long body_lines = 0;     // lines beyond the title on the current page
  bool write_failed = false;
};

std::optional<Job>& job() {
  static std::optional<Job> j;
  return j;
}

// A variable the layer reads for every line. Finding one by name builds its key, so the
// place found is kept until a variable is created or released anywhere (a frame ending).
class LayerVar {
 public:
  explicit constexpr LayerVar(const char* name) : name_(name) {}
  rt::Value* get() {
    if (gen_ != rt::vars_generation()) {
      p_ = rt::find_var(name_);
      gen_ = rt::vars_generation();
    }
    return p_;
  }
  const char* name() const { return name_; }

 private:
  const char* name_;
  uint64_t gen_ = ~uint64_t{0};
  rt::Value* p_ = nullptr;
};

LayerVar v_ll{"dev_ll"}, v_lp{"dev_lp"}, v_ss{"dev_ss"}, v_top{"dev_top"}, v_left{"dev_left"},
    v_tytul{"dev_tytul"}, v_stopka{"dev_stopka"}, v_stronke{"dac_stronke"},
    v_licz_wie{"p_licz_wie"};

long num_var(LayerVar& var, long fallback) {
  const rt::Value* v = var.get();
  if (!v || !v->is_number()) return fallback;
  return static_cast<long>(v->num().to_int64());
}

void set_num(LayerVar& var, long n) {
  if (rt::Value* v = var.get())
    *v = rt::Value(n);
  else
    rt::set_var(var.name(), rt::Value(n));
}

bool flag_var(LayerVar& var) {
  const rt::Value* v = var.get();
  return v && v->is_logical() && v->logical();
}

// Lines of a title or footer without copying them (0 when it prints nothing).
long block_count(const rt::Value* v) {
  if (!v) return 0;
  if (v->is_text()) return v->text().empty() ? 0 : 1;
  if (!v->is_array()) return 0;
  for (const rt::Value& e : *v->array())
    if (e.is_text() && !e.text().empty()) return static_cast<long>(v->array()->size());
  return 0;
}

void flush(Job& j) {
  if (j.buffer.empty()) return;
  if (!j.write_failed && ::write(j.stream->fd(), j.buffer.data(), j.buffer.size()) !=
                             static_cast<ssize_t>(j.buffer.size()))
    j.write_failed = true;
  j.buffer.clear();
}

// Raw line into the stream with the left margin, counted on the page and in the job.
void emit(Job& j, std::string_view text) {
  if (j.page_empty) {
    j.page_empty = false;
    long top = std::min(num_var(v_top, 0), 255L);
    for (long i = 0; i < top; ++i) emit(j, "");
  }
  long left = num_var(v_left, 0);
  if (left > 0) j.buffer.append(static_cast<size_t>(std::min(left, 255L)), ' ');
  append_clean_line(j.buffer, text);
  j.buffer += "\r\n";
  set_num(v_ll, num_var(v_ll, 0) + 1);
  set_num(v_lp, num_var(v_lp, 0) + 1);
  if (j.buffer.size() >= kFlushAt) flush(j);
}

void feed(Job& j) {
  j.buffer += '\f';
  set_num(v_ss, num_var(v_ss, 1) + 1);
  set_num(v_ll, 0);
  j.page_empty = true;
  j.title_due = true;
  j.body_lines = 0;
}

Job& open_job() {
  auto& j = job();
  if (!j) throw Break();  // a device call outside a job: nothing to print on
  return *j;
}

void print_title(Job& j) {
  j.title_due = false;
  std::vector<std::string> lines = block_lines(v_tytul.get());
  if (lines.empty()) return;
  for (size_t i = 0; i < lines.size(); ++i) {
    std::string l = lines[i];
    if (i == 0 && flag_var(v_stronke)) l += std::to_string(num_var(v_ss, 1));
    emit(j, l);
  }
}

void print_footer(Job& j) {
  for (const std::string& l : block_lines(v_stopka.get())) emit(j, l);
}

void end_page(Job& j) {
  print_footer(j);
  feed(j);
}

Clock::time_point& last_look() {
  static Clock::time_point t{};
  return t;
}

void paged_line(Job& j, std::string_view text) {
  check_interrupt();
  if (j.title_due) {
    print_title(j);
  } else if (j.body_lines > 0) {
    long footer = block_count(v_stopka.get());
    if (num_var(v_ll, 0) + 1 + footer > page_length() - 1) {
      end_page(j);
      print_title(j);
    }
  }
  emit(j, text);
  ++j.body_lines;
}

std::string line_text(const rt::Value& v) {
  return v.is_text() ? v.text() : std::string();
}

}  // namespace

std::vector<std::string> block_lines(const rt::Value* v) {
  std::vector<std::string> out;
  if (!v) return out;
  bool any = false;
  if (v->is_text()) {
    out.push_back(v->text());
    any = !v->text().empty();
  } else if (v->is_array()) {
    for (const rt::Value& e : *v->array()) {
      out.push_back(line_text(e));
      any = any || !out.back().empty();
    }
  }
  if (!any) out.clear();
  return out;
}

long page_length() {
  const rt::Value* v = v_licz_wie.get();
  if (!v || !v->is_number()) return 0;
  return static_cast<long>(v->num().to_int64());
}

[[noreturn]] void BREAK() {
  throw Break();
}

void check_interrupt() {
  Clock::time_point now = Clock::now();
  if (now - last_look() < kLookInterval) return;
  last_look() = now;
  if (!ui::PRZERWANIE("")) return;
  if (job()) DEV_PISZ(kInterruptedLine);
  rt::declare_public("___przerwanie", rt::Value(true), true);
  rt::set_var("___przerwanie", rt::Value(true));
  throw Break();
}

void reset_interrupt_clock() {
  last_look() = Clock::time_point{};
}

bool guarded(const std::function<void()>& sequence) {
  try {
    sequence();
    return true;
  } catch (const Break&) {
    return false;
  }
}

void DEV() {}

void DEV_OPEN(int) {
  declare_control_texts();
  if (job()) DEV_CLOSE();
  Job j;
  try {
    j.stream = std::make_unique<rt::TempFile>("", "druk", ".prn");
  } catch (const std::exception& e) {
    ui::KOM3({"Nie mox`na utworzyc` pliku wydruku:", e.what()});
    throw Break();
  }
  job() = std::move(j);
  reset_interrupt_clock();
  set_num(v_ss, 1);
  set_num(v_ll, 0);
  set_num(v_lp, 0);
}

bool job_open() {
  return job().has_value();
}

void DEV_LINIA(std::string_view line) {
  paged_line(open_job(), line);
}

void DEV_LINIA(const rt::Value& v) {
  Job& j = open_job();
  if (v.is_array()) {
    // The footer lines themselves end the page as DEV_STOPKA does.
    const rt::Value* foot = rt::find_var("dev_stopka");
    if (foot && foot->is_array() && foot->array() == v.array()) {
      print_footer(j);
      return;
    }
    rt::ArrayRef lines = v.array();  // a callee may change the variable meanwhile
    for (const rt::Value& e : *lines) paged_line(j, line_text(e));
    return;
  }
  paged_line(j, line_text(v));
}

void DEV_PISZ(std::string_view text) {
  emit(open_job(), text);
}

void DEV_TYTUL() {
  print_title(open_job());
}

void DEV_STOPKA() {
  print_footer(open_job());
}

void DEV_EJECT() {
  Job& j = open_job();
  if (j.page_empty) return;
  feed(j);
}

bool DEV_CLOSE() {
  auto& slot = job();
  if (!slot) return false;
  Job j = std::move(*slot);
  slot.reset();
  if (!j.page_empty) end_page(j);
  flush(j);
  if (j.write_failed) {
    ui::KOM3({"Nie udal`o sie` zapisac` wydruku:", "brak miejsca na dysku ?"});
    return false;
  }
  std::string path = j.stream->path();
  j.stream->close();
  std::unique_ptr<Device> dev = device_for_job();
  bool done = dev && dev->deliver(path);
  j.stream.reset();  // erases the job's stream whatever the device did
  return done;
}

std::string TXT_REKLAMA() {
  return "System WELTA - program DELMOTAUNKI";
}

}  // namespace print
