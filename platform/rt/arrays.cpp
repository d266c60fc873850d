// platform/rt/arrays.cpp: the language's array functions.
#include "platform/rt/arrays.h"

#include <algorithm>

#include "platform/rt/expr.h"

namespace rt {

namespace {

// The 0-based range [first, last) that a 1-based start and a count select.
void range_of(size_t size, int start, int count, size_t* first, size_t* last) {
  size_t f = start < 1 ? 0 : static_cast<size_t>(start - 1);
  if (f > size) f = size;
  size_t l = count < 0 ? size : f + static_cast<size_t>(count);
  *first = f;
  *last = l > size ? size : l;
}

int scan(const Array& a, const Value& target, int start, int count, bool exact) {
  size_t first, last;
  range_of(a.size(), start, count, &first, &last);
  for (size_t i = first; i < last; ++i) {
    bool hit;
    if (target.is_block()) {
      Value arg = a[i];
      Value r = target.eval(std::span<Value>(&arg, 1));
      hit = r.is_logical() && r.logical();
    } else if (exact) {
      hit = equal_exact(a[i], target);
    } else {
      hit = equal_inexact(a[i], target);
    }
    if (hit) return static_cast<int>(i + 1);
  }
  return 0;
}

int type_rank(const Value& v) {
  switch (v.type()) {
    case Type::Char:
    case Type::Memo:
      return 1;
    case Type::Date:
      return 2;
    case Type::Logical:
      return 3;
    case Type::Number:
      return 4;
    default:
      return 5;
  }
}

bool natural_before(const Value& x, const Value& y) {
  int rx = type_rank(x), ry = type_rank(y);
  if (rx != ry) return rx < ry;
  if (rx == 5) return false;
  return compare_values(x, y) < 0;
}

// A stable bottom-up merge sort that touches only the indices it merges, so a block that
// answers inconsistently gives some order but never a read outside the range (the
// library's sorts may step past the front when the order contradicts itself).
template <typename Before>
void merge_sort(std::vector<Value>& v, Before before) {
  const size_t n = v.size();
  std::vector<Value> buf(n);
  for (size_t width = 1; width < n; width *= 2) {
    for (size_t lo = 0; lo < n; lo += 2 * width) {
      size_t mid = std::min(lo + width, n), hi = std::min(lo + 2 * width, n);
      size_t i = lo, j = mid, k = lo;
      // The right element goes first only when it belongs strictly before: stable.
      while (i < mid && j < hi)
        buf[k++] = before(v[j], v[i]) ? std::move(v[j++]) : std::move(v[i++]);
      while (i < mid) buf[k++] = std::move(v[i++]);
      while (j < hi) buf[k++] = std::move(v[j++]);
    }
    v.swap(buf);
  }
}

}  // namespace

Value AADD(Array& a, Value v) {
  a.push_back(v);
  return v;
}

int ASCAN(const Array& a, const Value& target, int start, int count) {
  return scan(a, target, start, count, false);
}

int ASCAN_EXACT(const Array& a, const Value& target, int start, int count) {
  return scan(a, target, start, count, true);
}

void ASORT(Array& a, int start, int count, const Value& block) {
  size_t first, last;
  range_of(a.size(), start, count, &first, &last);
  if (last - first < 2) return;
  // Sorted as a copy and put back: a block may read or change the array meanwhile.
  std::vector<Value> part(a.begin() + static_cast<std::ptrdiff_t>(first),
                          a.begin() + static_cast<std::ptrdiff_t>(last));
  if (block.is_block()) {
    merge_sort(part, [&](const Value& x, const Value& y) {
      Value args[2] = {x, y};
      Value r = block.eval(std::span<Value>(args, 2));
      return r.is_logical() && r.logical();
    });
  } else {
    merge_sort(part, natural_before);
  }
  size_t n = std::min(part.size(), a.size() - std::min(first, a.size()));
  for (size_t i = 0; i < n; ++i) a[first + i] = std::move(part[i]);
}

void ADEL(Array& a, int pos) {
  if (pos < 1 || static_cast<size_t>(pos) > a.size()) return;
  a.erase(a.begin() + (pos - 1));
  a.emplace_back();
}

void AINS(Array& a, int pos) {
  if (pos < 1 || static_cast<size_t>(pos) > a.size()) return;
  // Shifted by rotation: the element that falls off the end comes round to pos as NIL.
  std::rotate(a.begin() + (pos - 1), a.end() - 1, a.end());
  a[static_cast<size_t>(pos - 1)] = Value();
}

void ASIZE(Array& a, int size) {
  a.resize(size < 0 ? 0 : static_cast<size_t>(size));
}

void ACOPY(const Array& src, Array& dst, int src_start, int count, int dst_start) {
  size_t first, last;
  range_of(src.size(), src_start, count, &first, &last);
  size_t to = dst_start < 1 ? 0 : static_cast<size_t>(dst_start - 1);
  for (size_t i = first; i < last && to < dst.size(); ++i, ++to) dst[to] = src[i];
}

Array ACLONE(const Array& a) {
  Array copy;
  copy.reserve(a.size());
  for (const Value& v : a) {
    if (v.is_array() && v.array())
      copy.emplace_back(std::make_shared<Array>(ACLONE(*v.array())));
    else
      copy.push_back(v);
  }
  return copy;
}

}  // namespace rt
