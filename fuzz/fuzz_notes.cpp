// Interest-note memo and template readers on arbitrary bytes: the parts section, the
// calculation-line reader and table rows, and the template's code replacement must neither
// crash nor loop for ever.
#include <cstddef>
#include <cstdint>
#include <string>

#include "notes/memo.h"
#include "notes/podglad.h"
#include "notes/szablon_noty.h"
#include "platform/suite/interest/czastki.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  (void)suite::czytaj_czastki(text);
  (void)notes::czytaj_linie_noty(text);
  for (int szer : {0, 10, 29, 99})
    notes::wiersze_noty(
        text, szer, szer != 10, szer == 99 ? 3 : 1, [](std::string_view) { return rt::Date(); },
        [](const std::string&) {});
  size_t lines = 0;
  for (const auto& l : notes::linie_szablonu(text, [](std::string_view k) {
         return k == "41" ? std::string("#05 #41 ##") : std::string(k);
       }))
    lines += l.size() > 0;
  (void)lines;
  (void)notes::podziel_szablon(text);
  return 0;
}
