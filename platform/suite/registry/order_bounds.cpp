// platform/suite/registry/order_bounds.cpp: the bounds of the payment in progress.
#include "platform/suite/registry/order_bounds.h"

namespace suite {
namespace {

// The innermost living scope's bounds; null outside every scope.
const OrderBounds* current = nullptr;

}  // namespace

// Scopes nest. Each saves the outer pointer and points at its own copy, and the destructor
// restores the outer one, so they must end in reverse order.
OrderBoundsScope::OrderBoundsScope(OrderBounds b) : bounds_(std::move(b)), outer_(current) {
  current = &bounds_;
}

OrderBoundsScope::~OrderBoundsScope() {
  current = outer_;
}

const OrderBounds* current_order_bounds() {
  return current;
}

std::vector<std::string> order_refusal(const rt::Decimal& kwota, const rt::Decimal& vat) {
  if (current == nullptr || !current->odmowa) return {};
  return current->odmowa(kwota, vat);
}

}  // namespace suite
