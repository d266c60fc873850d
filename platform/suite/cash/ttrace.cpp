// platform/suite/cash/ttrace.cpp: the receipt trace, a no-op unless the fiscal link is on.
#include "platform/suite/cash/ttrace.h"

#include <utility>

#include "platform/rt/vars.h"

namespace suite {
namespace {

std::function<void(const TraceRecord&)>& sink() {
  // The sink is a function-local static, so it is an empty function until set_trace_sink assigns
  // one.
  static std::function<void(const TraceRecord&)> s;
  return s;
}

}  // namespace

void set_trace_sink(std::function<void(const TraceRecord&)> s) {
  sink() = std::move(s);
}

bool trace_on() {
  // Both settings must agree: ttr_init must read true and ttr_wlacz must be exactly 1.
  return rt::var_true("ttr_init") && rt::var_int("ttr_wlacz") == 1;
}

// The two Value arguments are ignored; only the six other values enter the record.
TTRACE TTRACE::New(std::string rodzaj, const rt::Value&, const rt::Value&, std::string numer_ks,
                   std::string typ, rt::Date data_ksg, std::string dokument,
                   std::string nr_dowodu) {
  TTRACE t;
  t.rec_ = {std::move(rodzaj), std::move(numer_ks), std::move(typ),
            data_ksg,          std::move(dokument), std::move(nr_dowodu)};
  return t;
}

void TTRACE::ZrobDok() {
  // Nothing goes out unless the object is still live, the link is on and a sink is set.
  if (!live_ || !trace_on() || !sink()) return;
  sink()(rec_);
}

void TTRACE::Destroy() {
  // After this, ZrobDok sends nothing.
  live_ = false;
}

}  // namespace suite
