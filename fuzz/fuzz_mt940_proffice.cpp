// fuzz/fuzz_mt940_proffice.cpp: statement files read in the PROFFICE dialect.
#include "mt940_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return fuzz_mt940::run(data, size, statements::kProffice);
}
