// platform/ui/arraybrowse.cpp: browses over arrays.
#include "platform/ui/arraybrowse.h"

#include <algorithm>

#include "platform/rt/text.h"

namespace ui {

void ARRAYGOTOP(int& index, int count) {
  index = count > 0 ? 1 : 0;
}

void ARRAYGOBOTTOM(int& index, int count) {
  index = std::max(count, 0);
}

long ARRAYSKIP(long n, int& index, int count) {
  if (count <= 0) {
    index = 0;
    return 0;
  }
  long from = std::clamp(index, 1, count);
  long to = std::clamp<long>(from + n, 1, count);
  index = static_cast<int>(to);
  return to - from;
}

void bind_array(Browse& b, int& index, std::function<int()> count) {
  auto c = std::make_shared<std::function<int()>>(std::move(count));
  b.goTopBlock = [&index, c] { ARRAYGOTOP(index, (*c)()); };
  b.goBottomBlock = [&index, c] { ARRAYGOBOTTOM(index, (*c)()); };
  b.skipBlock = [&index, c](long n) { return ARRAYSKIP(n, index, (*c)()); };
  b.atEnd = [&index, c] { return (*c)() <= 0 || index < 1 || index > (*c)(); };
}

namespace {

bool starts_with_char(std::string text, char ch, bool case_sensitive) {
  text = rt::LTRIM(text);
  if (text.empty()) return false;
  if (case_sensitive) return text[0] == ch;
  return rt::_LOWER(text.substr(0, 1)) == rt::_LOWER(std::string(1, ch));
}

}  // namespace

int SZUK_ACHOICE(const std::vector<std::string>& texts, int index, char ch, bool wrap,
                 bool case_sensitive) {
  const int n = static_cast<int>(texts.size());
  for (int step = 1; step <= n; ++step) {
    int i = index + step;
    if (i > n) {
      if (!wrap) break;
      i -= n;
    }
    if (i >= 1 && starts_with_char(texts[i - 1], ch, case_sensitive)) return i;
  }
  return index;
}

int SZUK_ACHOICE(const rt::Array& elements, int index, char ch, bool wrap, bool case_sensitive) {
  std::vector<std::string> texts;
  texts.reserve(elements.size());
  for (const rt::Value& e : elements) {
    const rt::Value* v = &e;
    if (e.is_array() && !e.array()->empty()) v = &e.array()->front();
    texts.push_back(v->is_text() ? v->text() : std::string());
  }
  return SZUK_ACHOICE(texts, index, ch, wrap, case_sensitive);
}

}  // namespace ui
