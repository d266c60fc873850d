// platform/rt/decimal.cpp: arithmetic of the exact number type.
#include "platform/rt/decimal.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace rt {

namespace {

constexpr int128 kPow10[39] = {
    int128(1),
    int128(10),
    int128(100),
    int128(1000),
    int128(10000),
    int128(100000),
    int128(1000000),
    int128(10000000),
    int128(100000000),
    int128(1000000000),
    int128(10000000000LL),
    int128(100000000000LL),
    int128(1000000000000LL),
    int128(10000000000000LL),
    int128(100000000000000LL),
    int128(1000000000000000LL),
    int128(10000000000000000LL),
    int128(100000000000000000LL),
    int128(1000000000000000000LL),
    int128(1000000000000000000LL) * 10,
    int128(1000000000000000000LL) * 100,
    int128(1000000000000000000LL) * 1000,
    int128(1000000000000000000LL) * 10000,
    int128(1000000000000000000LL) * 100000,
    int128(1000000000000000000LL) * 1000000,
    int128(1000000000000000000LL) * 10000000,
    int128(1000000000000000000LL) * 100000000,
    int128(1000000000000000000LL) * 1000000000,
    int128(1000000000000000000LL) * 10000000000LL,
    int128(1000000000000000000LL) * 100000000000LL,
    int128(1000000000000000000LL) * 1000000000000LL,
    int128(1000000000000000000LL) * 10000000000000LL,
    int128(1000000000000000000LL) * 100000000000000LL,
    int128(1000000000000000000LL) * 1000000000000000LL,
    int128(1000000000000000000LL) * 10000000000000000LL,
    int128(1000000000000000000LL) * 100000000000000000LL,
    int128(1000000000000000000LL) * 1000000000000000000LL,
    int128(1000000000000000000LL) * 1000000000000000000LL * 10,
    int128(1000000000000000000LL) * 1000000000000000000LL * 100,
};

// Divides rounding half away from zero.
int128 div_round(int128 n, int128 d) {
  int128 q = n / d;
  int128 r = n % d;
  if (r != 0) {
    int128 ar = r < 0 ? -r : r;
    int128 ad = d < 0 ? -d : d;
    if (ar >= ad - ar) q += ((n < 0) != (d < 0)) ? -1 : 1;
  }
  return q;
}

bool mul_ok(int128 a, int128 b, int128* out) {
  return !__builtin_mul_overflow(a, b, out);
}

// The largest magnitude a result may have: results beyond it saturate, far past any amount
// the program holds, instead of wrapping round.
constexpr int128 kMaxUnits = kPow10[38] - 1;

int128 saturate(int128 v) {
  return v > kMaxUnits ? kMaxUnits : (v < -kMaxUnits ? -kMaxUnits : v);
}

// Brings both mantissas to the larger scale; false when one would not fit in 128 bits.
bool align(const Decimal& a, const Decimal& b, int128* ua, int128* ub, int* scale) {
  int sa = a.scale(), sb = b.scale();
  *ua = a.units();
  *ub = b.units();
  if (sa < sb) {
    *scale = sb;
    return mul_ok(*ua, kPow10[sb - sa], ua);
  }
  *scale = sa;
  return mul_ok(*ub, kPow10[sa - sb], ub);
}

// a + b (or a - b) at the larger scale; when that scale does not fit, at the smaller one.
Decimal add_aligned(const Decimal& a, const Decimal& b, bool subtract) {
  int128 x, y, r;
  int s;
  if (!align(a, b, &x, &y, &s)) {
    int low = a.scale() < b.scale() ? a.scale() : b.scale();
    return add_aligned(a.round(low), b.round(low), subtract);
  }
  bool overflow = subtract ? __builtin_sub_overflow(x, y, &r) : __builtin_add_overflow(x, y, &r);
  if (overflow) r = (subtract ? (x > 0) : (x > 0 || y > 0)) ? kMaxUnits : -kMaxUnits;
  return Decimal::from_units(saturate(r), s);
}

}  // namespace

int128 pow10_128(int n) {
  return kPow10[n < 0 ? 0 : (n > 38 ? 38 : n)];
}

std::optional<Decimal> Decimal::parse(std::string_view t) {
  size_t i = 0, n = t.size();
  while (i < n && t[i] == ' ') ++i;
  while (n > i && t[n - 1] == ' ') --n;
  if (i == n) return std::nullopt;
  bool neg = false;
  if (t[i] == '-' || t[i] == '+') {
    neg = t[i] == '-';
    ++i;
  }
  int128 units = 0;
  int scale = 0;
  bool digits = false, point = false;
  for (; i < n; ++i) {
    char c = t[i];
    if (c == '.' && !point) {
      point = true;
      continue;
    }
    if (c < '0' || c > '9') return std::nullopt;
    digits = true;
    if (point) {
      if (scale == kMaxScale) continue;  // places beyond the 18th are dropped
      ++scale;
    }
    // Up to the widest value the type holds, so that every to_string() reads back.
    if (units > (kMaxUnits - (c - '0')) / 10) return std::nullopt;
    units = units * 10 + (c - '0');
  }
  if (!digits) return std::nullopt;
  return from_units(neg ? -units : units, scale);
}

Decimal Decimal::from_double(double v, int scale) {
  if (!std::isfinite(v)) return Decimal();
  if (scale < 0) scale = 0;
  if (scale > kMaxScale) scale = kMaxScale;
  long double x = static_cast<long double>(v) * static_cast<long double>(kPow10[scale]);
  x = x < 0 ? -std::floor(-x + 0.5L) : std::floor(x + 0.5L);
  if (std::fabs(x) > 1e37L) return Decimal();
  return from_units(static_cast<int128>(x), scale);
}

Decimal Decimal::operator+(const Decimal& o) const {
  int128 r;
  if (scale_ == o.scale_ && !__builtin_add_overflow(units_, o.units_, &r))
    return from_units(saturate(r), scale_);
  return add_aligned(*this, o, false);
}

Decimal Decimal::operator-(const Decimal& o) const {
  int128 r;
  if (scale_ == o.scale_ && !__builtin_sub_overflow(units_, o.units_, &r))
    return from_units(saturate(r), scale_);
  return add_aligned(*this, o, true);
}

Decimal Decimal::operator*(const Decimal& o) const {
  int128 p;
  int s = scale_ + o.scale_;
  if (mul_ok(units_, o.units_, &p)) {
    if (s <= kMaxScale) return from_units(saturate(p), s);
    return from_units(div_round(p, kPow10[s - kMaxScale]), kMaxScale);
  }
  // Too wide for 128 bits at full precision: shed places from the operands first, from the
  // one with more digits, whose last place weighs least (0.000000000733 keeps its digits).
  Decimal a = *this, b = o;
  while (true) {
    bool a_wider = a.abs().units_ >= b.abs().units_;
    if (a.scale_ > 0 && (a_wider || b.scale_ == 0)) {
      a = a.round(a.scale_ - 1);
    } else if (b.scale_ > 0) {
      b = b.round(b.scale_ - 1);
    } else {
      // Beyond any amount the program holds: saturate rather than wrap round.
      return from_units((sign() * o.sign() < 0) ? -kMaxUnits : kMaxUnits, 0);
    }
    if (!mul_ok(a.units_, b.units_, &p)) continue;
    // Both operands may keep their places and still sum past the type's scale.
    int places = a.scale_ + b.scale_;
    if (places > kMaxScale) return from_units(div_round(p, kPow10[places - kMaxScale]), kMaxScale);
    return from_units(saturate(p), places);
  }
}

Decimal Decimal::operator/(const Decimal& o) const {
  if (o.units_ == 0) return Decimal();
  int target = scale_ > kDivScale ? scale_ : kDivScale;
  if (o.scale_ > target) target = o.scale_;
  if (target > kMaxScale) target = kMaxScale;
  // result units = units_ * 10^(target + o.scale_ - scale_) / o.units_
  int shift = target + o.scale_ - scale_;
  int128 scaled;
  // The usual case: the numerator takes the places whole, one division does it exactly.
  if (shift >= 0 && shift <= 38 && mul_ok(units_, kPow10[shift], &scaled))
    return from_units(saturate(div_round(scaled, o.units_)), target);
  using uint128 = unsigned __int128;
  const uint128 n = static_cast<uint128>(units_ < 0 ? -units_ : units_);
  const uint128 d = static_cast<uint128>(o.units_ < 0 ? -o.units_ : o.units_);
  const bool negative = (units_ < 0) != (o.units_ < 0);
  if (shift < 0 || d > ~uint128(0) / 10) return divide_scaled(o, target);
  // Long division, one place at a time: neither operand is scaled, so a wide amount
  // divided by a rate with many places keeps every digit of both.
  uint128 q = n / d, r = n % d;
  int done = 0;
  for (; done < shift; ++done) {
    if (q > static_cast<uint128>(kMaxUnits) / 10) break;  // no room for another place
    r *= 10;
    q = q * 10 + r / d;
    r %= d;
  }
  // Places that did not fit come off the result's scale; a whole part that does not fit
  // saturates.
  int scale = target - (shift - done);
  if (scale < 0) return from_units(negative ? -kMaxUnits : kMaxUnits, 0);
  if (r >= d - r) ++q;  // half away from zero
  int128 u = q > static_cast<uint128>(kMaxUnits) ? kMaxUnits : static_cast<int128>(q);
  return from_units(negative ? -u : u, scale);
}

Decimal Decimal::divide_scaled(const Decimal& o, int target) const {
  int shift = target + o.scale_ - scale_;
  int128 n = units_, d = o.units_;
  while (shift > 0) {
    int128 t;
    if (!mul_ok(n, 10, &t)) break;
    n = t;
    --shift;
  }
  while (shift > 0) {  // numerator is at its limit: make the divisor smaller instead
    d = div_round(d, 10);
    --shift;
    if (d == 0) return Decimal();
  }
  if (shift < 0) d *= kPow10[-shift];
  return from_units(div_round(n, d), target);
}

std::strong_ordering Decimal::operator<=>(const Decimal& o) const {
  if (scale_ == o.scale_) return units_ <=> o.units_;
  // Signs that differ decide without scaling (an amount against 0 in a filter); zero is
  // zero at every scale.
  const int sa = (units_ > 0) - (units_ < 0), sb = (o.units_ > 0) - (o.units_ < 0);
  if (sa != sb || sa == 0) return sa <=> sb;
  int128 a, b;
  int s;
  if (align(*this, o, &a, &b, &s)) return a <=> b;
  // The side that could not be scaled up is the larger in magnitude.
  if (scale_ < o.scale_)
    return units_ < 0 ? std::strong_ordering::less : std::strong_ordering::greater;
  return o.units_ < 0 ? std::strong_ordering::greater : std::strong_ordering::less;
}

Decimal Decimal::round(int places) const {
  if (places > kMaxScale) places = kMaxScale;
  if (places >= scale_) {
    if (places < 0) places = 0;
    int128 u;
    if (!mul_ok(units_, kPow10[places - scale_], &u)) return *this;  // no room for more places
    return from_units(u, places);
  }
  int drop = scale_ - places;
  if (drop > 38) return Decimal();
  int128 q = div_round(units_, kPow10[drop]);
  if (places < 0) {
    int128 u;
    return from_units(mul_ok(q, kPow10[-places], &u) ? u : (q < 0 ? -kMaxUnits : kMaxUnits), 0);
  }
  return from_units(q, places);
}

Decimal Decimal::trunc(int places) const {
  if (places < 0) places = 0;
  if (places >= scale_) return *this;
  return from_units(units_ / kPow10[scale_ - places], places);
}

int64_t Decimal::to_int64() const {
  int128 w = units_ / kPow10[scale_];
  if (w > std::numeric_limits<int64_t>::max()) return std::numeric_limits<int64_t>::max();
  if (w < std::numeric_limits<int64_t>::min()) return std::numeric_limits<int64_t>::min();
  return static_cast<int64_t>(w);
}

double Decimal::to_double() const {
  return static_cast<double>(static_cast<long double>(units_) /
                             static_cast<long double>(kPow10[scale_]));
}

std::string Decimal::to_string() const {
  int128 u = units_ < 0 ? -units_ : units_;
  char buf[64];
  int pos = 63;
  buf[pos] = 0;
  int digits = 0;
  const auto put = [&](auto& n) {
    buf[--pos] = static_cast<char>('0' + static_cast<int>(n % 10));
    n /= 10;
    ++digits;
    if (digits == scale_) buf[--pos] = '.';
  };
  // Nearly every amount fits 64 bits, where a digit costs a multiplication rather than a
  // 128-bit division: the wide digits first, the rest in 64 bits.
  while (u > static_cast<int128>(UINT64_MAX)) put(u);
  uint64_t n = static_cast<uint64_t>(u);
  do put(n);
  while (n != 0 || digits <= scale_);
  if (buf[pos] == '.') buf[--pos] = '0';
  if (units_ < 0) buf[--pos] = '-';
  return std::string(buf + pos);
}

}  // namespace rt
