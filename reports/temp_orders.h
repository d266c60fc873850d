// reports/temp_orders.h: the three per-process orders of the flat reports (by the
// counterparty's short name, by its name, by the row's remarks), built on the first pick
// (rob_ind) and closed and erased by their owner when the report ends.
// Not here: the table engine's extra orders themselves (platform/db/workarea.h).
#pragma once

#include <string>

namespace reports {

// The file of temporary order k (1..3) of the table: the per-process name, "7"/"8"/"9" on
// DELMOTA or "I"/"J"/"K" on another table, and the index extension.
std::string temp_order_path(bool delmota, int k);

// Builds the three orders over the selected table's rows of the enterprise, branch and
// direction (the related KONTRAHE row followed) when none is open yet, under one progress
// bar, leaving the table on its order and row; answers nr_ord. Keys typed meanwhile are
// dropped.
int rob_ind(int nr_ord, const std::string& oper_kier, int ile_indeksow);

// Owns the temporary orders of one report on one table: on every way out (an Esc break or
// an exception too) it closes the table's extra orders, erases the three files (those never
// built are passed over) and sets the table's order 1.
class TempOrders {
 public:
  explicit TempOrders(std::string alias);
  ~TempOrders();
  TempOrders(const TempOrders&) = delete;
  TempOrders& operator=(const TempOrders&) = delete;

 private:
  std::string alias_;
};

}  // namespace reports
