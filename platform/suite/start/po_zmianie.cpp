// platform/suite/start/po_zmianie.cpp: what stands before a change that follows another.
#include "platform/suite/start/po_zmianie.h"

#include <utility>

namespace suite {

namespace {

const PoZmianie* g_biezaca = nullptr;

}  // namespace

PoZmianie::PoZmianie(std::string co_stoi) : co_stoi_(std::move(co_stoi)), poprzednia_(g_biezaca) {
  g_biezaca = this;
}

PoZmianie::~PoZmianie() {
  g_biezaca = poprzednia_;
}

const std::string& co_stoi_przed() {
  static const std::string nic;
  return g_biezaca != nullptr ? g_biezaca->co_stoi_ : nic;
}

}  // namespace suite
