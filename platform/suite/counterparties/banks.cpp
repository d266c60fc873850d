// platform/suite/counterparties/banks.cpp: WYB_BANK.
// Reads the current row of the selected work area; writes nothing.
#include "platform/suite/counterparties/banks.h"

#include "platform/rt/text.h"
#include "platform/ui/menu.h"

namespace suite {

namespace {

// The selected area need not be KONTRAHE: a field it lacks reads as empty.
std::string field_text(db::WorkArea& a, const char* name) {
  return a.field_index(name) < 0 ? std::string() : rt::ALLTRIM(a.text(name));
}

}  // namespace

std::vector<BankAccount> accounts_of_row(db::WorkArea& a) {
  std::vector<BankAccount> out;
  if (a.eof()) return out;
  const std::string bank = field_text(a, "bank");
  for (const char* f : {"konto", "konto1", "konto2", "konto3", "konto4", "konto5"}) {
    std::string k = field_text(a, f);
    // The row's one bank name belongs to its first account.
    if (!k.empty()) out.push_back({std::string(f) == "konto" ? bank : std::string(), std::move(k)});
  }
  return out;
}

bool WYB_BANK(std::string& bank, std::string& konto, std::string_view prompt) {
  bank.clear();
  konto.clear();
  db::WorkArea* a = db::selected_area();
  if (a == nullptr) return false;
  const std::vector<BankAccount> accounts = accounts_of_row(*a);
  if (accounts.empty()) return false;
  size_t chosen = 0;
  if (accounts.size() > 1) {
    ui::MenuArgs m;
    m.title = std::string(prompt);
    m.help = "Enter-Wybo`r,Esc-Rezygnacja";
    for (const auto& acc : accounts) {
      // Table text is code page 852 already: a backtick must not read as a letter mark.
      std::string line = rt::PADR(acc.bank, 30) + "  " + acc.konto;
      for (char& c : line)
        if (c == '`') c = '\'';
      m.items.push_back(line);
    }
    const int k = ui::MENU(m);
    if (k <= 0) return false;
    chosen = static_cast<size_t>(k - 1);
  }
  bank = accounts[chosen].bank;
  konto = accounts[chosen].konto;
  return true;
}

}  // namespace suite
