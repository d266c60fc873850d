// platform/ui/statline.cpp: the key-help line and its stack.
#include "platform/ui/statline.h"

#include "platform/rt/text.h"
#include "platform/term/terminal.h"
#include "platform/ui/colours.h"

namespace ui {
namespace {

std::string g_text;
std::vector<std::string> g_stack;
size_t g_page = 0;

const char* const kNextPage = "F1-Dalej";

void show(std::string display) {
  g_text = std::move(display);
  g_page = 0;
  draw_statline();
}

// The F1 action while a help line has more than one page.
void turn_page() {
  ++g_page;
  draw_statline();
}

bool is_turn_page(const term::KeyAction& a) {
  const auto* f = a.target<void (*)()>();
  return f && *f == &turn_page;
}

// F1 turns the pages of a help line wider than the screen; a screen that binds F1 itself
// keeps its binding.
void bind_next_page(bool paged) {
  const term::KeyAction bound = term::GETKEY_ACTION(term::K_F1);
  if (paged && !bound)
    term::SETKEY(term::K_F1, &turn_page);
  else if (!paged && bound && is_turn_page(bound))
    term::SETKEY(term::K_F1, nullptr);
}

}  // namespace

std::vector<std::string> statline_pages(const std::string& display, int width) {
  if (static_cast<int>(display.size()) <= width || width <= 0) return {display};
  const std::string note = " " + rt::_P(kNextPage);
  const size_t room =
      width > static_cast<int>(note.size()) ? static_cast<size_t>(width) - note.size() : 1;
  // The keys are the pieces of the line up to and including each comma.
  std::vector<std::string> pages;
  std::string page;
  size_t start = 0;
  while (start < display.size()) {
    size_t end = display.find(',', start);
    end = end == std::string::npos ? display.size() : end + 1;
    std::string piece = display.substr(start, end - start);
    start = end;
    if (!page.empty() && page.size() + piece.size() > room) {
      pages.push_back(page);
      page.clear();
    }
    if (page.empty()) piece.erase(0, piece.find_first_not_of(' '));
    page += piece.substr(0, room);
  }
  if (!page.empty()) pages.push_back(page);
  if (pages.size() < 2) return {display};  // one key too long for the line: shown cut
  for (std::string& p : pages) p += note;
  return pages;
}

void draw_statline() {
  auto& s = term::screen();
  int row = s.rows() - 1;
  int width = s.cols();
  const std::vector<std::string> pages = statline_pages(g_text, width);
  bind_next_page(pages.size() > 1);
  const std::string t = pages[g_page % pages.size()].substr(0, static_cast<size_t>(width));
  int left = (width - static_cast<int>(t.size())) / 2;
  term::Attr attr = set_attr(kSetFrame, kStatusLine);
  s.fill(row, 0, row, width - 1, ' ', attr);
  s.put(row, left, t, attr);
}

void STATLINE(std::string_view stored) {
  g_stack.push_back(g_text);
  show(rt::_P(stored));
}

void STATLINE(const std::vector<std::string>& stored_parts) {
  std::string joined;
  for (size_t i = 0; i < stored_parts.size(); ++i) {
    if (i) joined += ',';
    joined += stored_parts[i];
  }
  STATLINE(std::string_view(joined));
}

void STATLINE(int minus_one) {
  if (minus_one != -1) return;
  std::string previous;
  if (!g_stack.empty()) {
    previous = std::move(g_stack.back());
    g_stack.pop_back();
  }
  show(std::move(previous));
}

const std::string& statline_text() {
  return g_text;
}
int statline_depth() {
  return static_cast<int>(g_stack.size());
}

SavedStatLine SAVESTATLINE() {
  return {g_text, g_stack.size()};
}

void RESTSTATLINE(const SavedStatLine& saved) {
  if (g_stack.size() > saved.depth) g_stack.resize(saved.depth);
  show(saved.text);
}

StatLineGuard::StatLineGuard(std::string_view stored) : saved_(SAVESTATLINE()) {
  STATLINE(stored);
}

StatLineGuard::~StatLineGuard() {
  RESTSTATLINE(saved_);
}

void reset_statline() {
  g_text.clear();
  g_stack.clear();
  g_page = 0;
}

}  // namespace ui
