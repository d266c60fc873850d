// platform/suite/cash/ttrace.h: the trace of cash receipts for a fiscal link (TTRACE with its
// methods new, ZrobDok and Destroy). No fiscal module exists in this installation, so a
// trace records nothing unless the link is switched on (ttr_init true and ttr_wlacz 1), and
// then hands its values to a sink that the installation (or a test) sets.
// Not here: switching the link on (TTR_INI, the payment side's start of a trace).
#pragma once

#include <functional>
#include <string>

#include "platform/rt/date.h"
#include "platform/rt/value.h"

namespace suite {

// What a trace of one document carries.
struct TraceRecord {
  std::string rodzaj;  // "Fi": a receipt of a cash or bank document
  std::string numer_ks;
  std::string typ;
  rt::Date data_ksg;
  std::string dokument;
  std::string nr_dowodu;
};

// Where the records of ZrobDok go; nullptr: nowhere.
void set_trace_sink(std::function<void(const TraceRecord&)> sink);
// True when the link is on (ttr_init true and ttr_wlacz 1).
bool trace_on();

class TTRACE {
 public:
  // The library's `new`: the kind of record, two arguments this installation does not use,
  // and the document's desk code, desk kind, booking date, symbol and number.
  static TTRACE New(std::string rodzaj, const rt::Value& unused1, const rt::Value& unused2,
                    std::string numer_ks, std::string typ, rt::Date data_ksg, std::string dokument,
                    std::string nr_dowodu);
  // Records the document when the link is on; nothing comes back.
  void ZrobDok();
  // Ends the object; a record is made at most once.
  void Destroy();

 private:
  TraceRecord rec_;
  bool live_ = true;
};

}  // namespace suite
