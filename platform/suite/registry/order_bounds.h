// platform/suite/registry/order_bounds.h: what a payment allows the transfer order made for it
// to carry. The order's form (printed or home-banking file) is the last place an amount or VAT
// part is typed before the payment is booked with it: the payment states its bounds here for
// the form to keep, so that nothing is printed or written that the payment could not book.
// Not here: the forms themselves (cash/dr_przel.h, the transfer subsystem's dialogs).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/rt/decimal.h"

namespace suite {

struct OrderBounds {
  // The lines of a refusal of an amount and VAT part, or none when the payment takes them.
  std::function<std::vector<std::string>(const rt::Decimal& kwota, const rt::Decimal& vat)> odmowa;
  // Documents marked together are paid with the amounts of their list: the order carries
  // those and no other.
  bool fixed = false;
};

// The bounds of the payment in progress while one lives; a form asked outside a payment
// (a transfer to a chosen counterparty) has none.
class OrderBoundsScope {
 public:
  explicit OrderBoundsScope(OrderBounds b);
  ~OrderBoundsScope();
  OrderBoundsScope(const OrderBoundsScope&) = delete;
  OrderBoundsScope& operator=(const OrderBoundsScope&) = delete;

 private:
  OrderBounds bounds_;
  const OrderBounds* outer_;
};

const OrderBounds* current_order_bounds();

// The refusal of the payment in progress for an amount and VAT part (none without bounds).
std::vector<std::string> order_refusal(const rt::Decimal& kwota, const rt::Decimal& vat);

}  // namespace suite
