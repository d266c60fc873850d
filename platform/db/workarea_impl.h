// platform/db/workarea_impl.h: the private parts of a work area shared by its sources
// (workarea.cpp, order.cpp, navigate.cpp): one order and one relation.
// Not here: anything a caller of workarea.h may use.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/db/workarea.h"

namespace db {

struct WorkArea::Order {
  CdxFile* file = nullptr;
  int tag = 0;  // within its file
  TagDef def;
  bool extra = false;
  std::unique_ptr<rt::Expr> key;   // null for a placeholder
  std::unique_ptr<rt::Expr> cond;  // FOR; null when none
  // Scopes as key bytes compared as prefixes, and as the values the caller gave.
  std::optional<std::string> top, bottom;
  rt::Value top_value, bottom_value;
};

struct WorkArea::Relation {
  int child = 0;
  uint64_t child_serial = 0;
  std::string text;
  rt::Expr key;
};

// The display of the builds this process makes by itself (set_rebuild_display).
const RebuildDisplay* automatic_rebuild_display();
// Tells the set_index_rebuilt callback, if any, of an index rebuilt here and why.
void tell_index_rebuilt(const std::string& index_path, IndexRebuilt why);
// Why a file that needs_rebuild() is to be rebuilt, as its mark says.
IndexRebuilt rebuilt_why(CdxFile& file);
// A marked file whose writer died: the units of dead processes in the table's directory are
// rolled back first (the rollback puts their rows back and sets their index right); true when
// it settled, so that the caller looks at the file again.
bool settle_before_rebuild(CdxFile& file, const std::string& table_path);

}  // namespace db
