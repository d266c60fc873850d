// fuzz/fuzz_mt940_bs.cpp: statement files read in the BS dialect.
#include "mt940_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return fuzz_mt940::run(data, size, statements::kBs);
}
