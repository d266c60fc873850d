// platform/db/lookup_cache.cpp: the walk under way and the stamps of the tables it looked up.
#include "platform/db/lookup_cache.h"

#include <time.h>

#include <map>

namespace db {

namespace {

struct Walks {
  int depth = 0;
  uint64_t rows = 0;
  std::map<std::string, std::unique_ptr<detail::KeptBase>, std::less<>> kept;
};

Walks& walks() {
  static Walks w;
  return w;
}

int64_t g_trust_ms = 5000;
int64_t g_clock_shift_ms = 0;

// The coarse clock: asked on every lookup, and a few milliseconds do not matter to a trust
// of seconds.
int64_t now_ms() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC_COARSE, &ts);
  return int64_t{ts.tv_sec} * 1000 + ts.tv_nsec / 1000000 + g_clock_shift_ms;
}

}  // namespace

WalkScope::WalkScope(uint64_t rows) {
  if (walks().depth++ == 0) walks().rows = rows;
}

WalkScope::~WalkScope() {
  if (--walks().depth == 0) {
    walks().kept.clear();
    walks().rows = 0;
  }
}

uint64_t walk_rows() {
  return walks().rows;
}

std::unique_ptr<detail::KeptBase>* detail::walk_slot(std::string_view name) {
  Walks& w = walks();
  if (w.depth == 0) return nullptr;
  auto it = w.kept.find(name);
  if (it == w.kept.end()) it = w.kept.emplace(std::string(name), nullptr).first;
  return &it->second;
}

int64_t TableStamp::set_trust_ms(int64_t ms) {
  const int64_t was = g_trust_ms;
  g_trust_ms = ms;
  return was;
}

int64_t TableStamp::shift_clock_ms(int64_t ms) {
  const int64_t was = g_clock_shift_ms;
  g_clock_shift_ms += ms;
  return was;
}

TableStamp TableStamp::of(WorkArea& a) {
  TableStamp s;
  s.writes_ = a.table().write_count();
  s.taken_ms_ = now_ms();
  s.number_ = a.number();
  s.serial_ = a.serial();
  s.deleted_rule_ = deleted_rule();
  s.filter_ = a.filter_text();
  return s;
}

bool TableStamp::holds(WorkArea& a) const {
  return writes_ && a.table().write_count() == writes_ && a.number() == number_ &&
         a.serial() == serial_ && deleted_rule() == deleted_rule_ && a.filter_text() == filter_ &&
         now_ms() - taken_ms_ < g_trust_ms;
}

}  // namespace db
