// platform/rt/decimal.h: the exact number type of the runtime (amounts, rates, counters).
// Not here: STR, VAL and formatting by picture (numfmt.h).
//
// A Decimal is units * 10^-scale with a 128-bit signed mantissa and a scale of 0..18.
// Sums and differences are exact; products are exact up to 18 places and rounded half
// away from zero past that; a quotient keeps kDivScale places (or more when the operands
// already have more, fewer only when its whole part leaves no room). Nothing here ever
// goes through a binary float, so ten additions of 0.10 are 1.00 and E_INT(19.99 * 100)
// is 1999. A result beyond 10^38 - 1 units (far past any amount) saturates there rather
// than wrapping round.
#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace rt {

using int128 = __int128;

class Decimal {
 public:
  static constexpr int kMaxScale = 18;
  static constexpr int kDivScale = 12;

  constexpr Decimal() = default;
  constexpr Decimal(int v) : units_(v), scale_(0) {}        // NOLINT: implicit on purpose
  constexpr Decimal(long v) : units_(v), scale_(0) {}       // NOLINT
  constexpr Decimal(long long v) : units_(v), scale_(0) {}  // NOLINT
  static constexpr Decimal from_units(int128 units, int scale) {
    Decimal d;
    d.units_ = units;
    d.scale_ = static_cast<int8_t>(scale);
    return d;
  }
  // Parses "-123.45", "  7", "+0.5", ".5"; nullopt when the text is not a plain number.
  static std::optional<Decimal> parse(std::string_view text);
  // Only for values that come from outside as binary floats; rounds to `scale` places.
  static Decimal from_double(double v, int scale);

  constexpr int128 units() const { return units_; }
  constexpr int scale() const { return scale_; }
  constexpr bool is_zero() const { return units_ == 0; }
  constexpr int sign() const { return units_ < 0 ? -1 : (units_ > 0 ? 1 : 0); }

  Decimal operator+(const Decimal& o) const;
  Decimal operator-(const Decimal& o) const;
  Decimal operator*(const Decimal& o) const;
  // Division by zero gives zero, as the runtime's numeric error handler would after its
  // message; callers that must refuse it test the divisor first.
  Decimal operator/(const Decimal& o) const;
  Decimal operator-() const { return from_units(-units_, scale_); }
  Decimal& operator+=(const Decimal& o) { return *this = *this + o; }
  Decimal& operator-=(const Decimal& o) { return *this = *this - o; }
  Decimal& operator*=(const Decimal& o) { return *this = *this * o; }
  Decimal& operator/=(const Decimal& o) { return *this = *this / o; }

  // Compares values, not representations: 1.50 == 1.5.
  std::strong_ordering operator<=>(const Decimal& o) const;
  bool operator==(const Decimal& o) const { return (*this <=> o) == 0; }

  // Rounds to `places` decimals, half away from zero; keeps scale == places when places
  // is within 0..kMaxScale (negative places round to tens, hundreds ...).
  Decimal round(int places) const;
  // Cuts to `places` decimals towards zero.
  Decimal trunc(int places) const;
  // Same value with exactly `places` decimals (rounding half away when fewer).
  Decimal rescale(int places) const { return round(places); }
  Decimal abs() const { return units_ < 0 ? -*this : *this; }

  // Whole part towards zero; saturates at the int64 range.
  int64_t to_int64() const;
  double to_double() const;
  // Plain text: "-1234.50" keeps the scale's decimals, no grouping.
  std::string to_string() const;

 private:
  // Division by scaling the operands, for a divisor too wide for long division.
  Decimal divide_scaled(const Decimal& o, int target) const;
  int128 units_ = 0;
  int8_t scale_ = 0;
};

// Power of ten for 0..38.
int128 pow10_128(int n);

}  // namespace rt
