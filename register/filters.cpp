// register/filters.cpp: the filter algebra, colours and marks of the register.
#include "register/filters.h"

#include <algorithm>

#include "platform/rt/numfmt.h"
#include "platform/rt/text.h"

namespace reg {
namespace {

bool holds(std::string_view hay, std::string_view needle) {
  return hay.find(needle) != std::string_view::npos;
}

std::string remove_all(std::string text, std::string_view piece) {
  for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at))
    text.erase(at, piece.size());
  return text;
}

}  // namespace

std::optional<std::string> compose_status(int status, std::string_view text) {
  if (status <= 1) {
    if (text.empty()) return std::nullopt;
    return std::string(text);
  }
  std::string wrapped;
  if (!text.empty()) wrapped = std::string(kWrapOpen) + std::string(text) + kWrapJoint;
  if (holds(wrapped, kUnpaidCondition)) return std::nullopt;
  wrapped += kUnpaidCondition;
  if (status == 3) wrapped += kOverdueSuffix;
  return wrapped;
}

std::optional<std::string> compose_status_direct(int status, std::string_view current) {
  if (status <= 1) return std::nullopt;
  return compose_status(status, current);
}

std::string strip_status(std::string_view filter) {
  std::string f(filter);
  if (holds(f, kOverdueSuffix)) f = remove_all(f, kOverdueSuffix);
  if (holds(f, kJointAndUnpaid)) {
    f = rt::ALLTRIM(remove_all(f, kJointAndUnpaid));
    f = rt::ALLTRIM(f.empty() ? f : f.substr(1));
  }
  if (holds(f, kUnpaidCondition)) f = rt::ALLTRIM(remove_all(f, kUnpaidCondition));
  return f;
}

std::string refresh_status(std::string_view filter, int new_status) {
  return compose_status(new_status, strip_status(filter)).value_or(std::string());
}

std::string lower_refill_filter(bool has_direction) {
  std::string f = "delmota->przeds + delmota->zaklad + delmota->kontrahent ";
  if (has_direction) f += " + delmota->oper_kier ";
  f += "== ";
  f += "p_przds + p_zkld + kontrahe->kontrahent + ";
  f += "ckier_op";
  return f;
}

std::string join_filters(std::string_view base, std::string_view extra) {
  if (base.empty()) return std::string(extra);
  if (extra.empty()) return std::string(base);
  return "( " + std::string(base) + " ) .and. ( " + std::string(extra) + " )";
}

std::string status_label(int status) {
  static const char* const kLabels[] = {"Wszystkie dok.", "Dok. niezapl`.", "Dok. przeterm."};
  std::string text = "Status: ";
  if (status >= 1 && status <= 3) text += kLabels[status - 1];
  return "[" + rt::PADR(rt::_P(text), 22) + "]";
}

int entry_colour(bool colours_on, const rt::Decimal& do_zaplaty, rt::Date data_plat, rt::Date today,
                 const std::optional<std::string>& type_delmota) {
  if (!colours_on) return 1;
  const rt::Decimal zero;
  if (do_zaplaty > zero) return today > data_plat ? 4 : 5;
  if (do_zaplaty < zero && type_delmota) return *type_delmota == "2" ? 6 : 7;
  return 1;
}

int counterparty_colour(std::string_view qelconfig, int dm_kolory, int qv_kolory, int blokada) {
  const bool on =
      (qelconfig == "DELMOTA" && dm_kolory == 1) || (qelconfig == "QV_HT" && qv_kolory == 1);
  if (!on) return 1;
  switch (blokada) {
    case 1:
      return 5;
    case 2:
      return 4;
    case 3:
      return 6;
    default:
      return 1;
  }
}

std::string overdue_star(const rt::Decimal& do_zaplaty, rt::Date data_plat, rt::Date today) {
  const bool overdue = do_zaplaty != rt::Decimal() && data_plat < today;
  return overdue ? " * " : "   ";
}

std::string demand_mark(uint32_t recno, const std::vector<uint32_t>& marks) {
  return std::find(marks.begin(), marks.end(), recno) != marks.end() ? " * " : "   ";
}

std::string note_description(std::string_view dokument, std::string_view nr_dowodu,
                             rt::Date data_dok, rt::Date data_plat) {
  const std::string bar = "\xB3";
  return " " + std::string(dokument) + " " + std::string(nr_dowodu) + " " + bar + " " +
         rt::DTOC(data_dok) + " " + bar + " " + rt::DTOC(data_plat) + " ";
}

std::string running_sum_text(const rt::Decimal& sum) {
  if (rt::E_ROUND(sum, 2) == rt::E_ROUND(rt::Decimal(), 2)) return std::string(17, ' ');
  return "[" + rt::STR(sum, 15, 2) + "]";
}

bool begins_any(const std::vector<std::string>& list, std::string_view text) {
  return std::any_of(list.begin(), list.end(), [&](const std::string& e) {
    return e.size() >= text.size() && std::string_view(e).substr(0, text.size()) == text;
  });
}

}  // namespace reg
