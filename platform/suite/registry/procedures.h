// platform/suite/registry/procedures.h: every procedure that one subsystem calls in another,
// declared once: its public name, its calling convention, and a typed call that the caller and the
// provider both compile against. The call goes by name through the runtime's registry, so a
// subsystem never includes another; a name nobody registered yet answers "not available".
// Not here: the registry itself (rt::register_procedure in platform/rt/expr.h), the main
// menu's entry points (app/mainmenu.h), the suite library's own services (the other headers
// of this folder).
//
// Caller:   rt::Decimal left = suite::proc::Daj_stan(date, payments, true, false);
// Provider: suite::proc::Daj_stan.provide([](rt::Date d, rt::Array& p, bool k, bool r) {...});
// Key help: a key whose procedure is not bound() is neither offered nor taken.
//
// Conventions of the typed calls:
// (1) A parameter taken by non-const reference is the language's by-reference argument: what
//     the provider leaves in it comes back to the caller; an array is changed in place, so a
//     caller that passed the same array by name sees the change too.
// (2) A provider receives missing or mistyped arguments as their empty values (false, 0, "",
//     an empty date, NIL, an empty array), which is what "a third argument that is not
//     logical counts as false" asks of every procedure.
// (3) A call of a name that is not registered shows kNotAvailable, changes no by-reference
//     argument and answers the empty value of its result type.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/rt/date.h"
#include "platform/rt/decimal.h"
#include "platform/rt/value.h"

namespace suite::proc {

inline constexpr const char* kNotAvailable = "Funkcja niedoste`pna";

// True when a procedure of that name is registered.
bool bound(std::string_view name);
// Calls by name with the arguments as values; a name not registered shows kNotAvailable and
// answers NIL. For callers that hold values already (menus, key tables).
rt::Value call(std::string_view name, std::initializer_list<rt::Value> args = {});
// True when the answer is the logical true.
bool truthy(const rt::Value& v);

// A block the callee evaluates without arguments for a yes or no (podl_plat's note check).
using Check = std::function<bool()>;

namespace detail {

// Calls `name` with `args` (written back in place by the provider); false when the name is
// not registered, after the message.
bool call_named(const char* name, std::vector<rt::Value>& args, rt::Value& result);
void provide_named(const char* name, std::function<rt::Value(std::span<rt::Value>)> fn);

template <class T>
struct Conv;
template <>
struct Conv<bool> {
  static rt::Value to(bool b) { return b; }
  static bool from(const rt::Value& v) { return v.is_logical() && v.logical(); }
};
template <>
struct Conv<int> {
  static rt::Value to(int n) { return n; }
  static int from(const rt::Value& v) {
    return v.is_number() ? static_cast<int>(v.num().to_int64()) : 0;
  }
};
template <>
struct Conv<rt::Decimal> {
  static rt::Value to(const rt::Decimal& d) { return d; }
  static rt::Decimal from(const rt::Value& v) { return v.is_number() ? v.num() : rt::Decimal(); }
};
template <>
struct Conv<std::string> {
  static rt::Value to(const std::string& s) { return s; }
  static std::string from(const rt::Value& v) { return v.is_text() ? v.text() : std::string(); }
};
template <>
struct Conv<rt::Date> {
  static rt::Value to(rt::Date d) { return d; }
  static rt::Date from(const rt::Value& v) { return v.is_date() ? v.date() : rt::Date(); }
};
template <>
struct Conv<rt::Value> {
  static rt::Value to(const rt::Value& v) { return v; }
  static rt::Value from(const rt::Value& v) { return v; }
};
template <>
struct Conv<rt::Array> {
  static rt::Value to(const rt::Array& a) { return rt::Value(a); }
  static rt::Array from(const rt::Value& v) {
    return v.is_array() && v.array() ? *v.array() : rt::Array();
  }
};
template <>
struct Conv<Check> {
  static rt::Value to(const Check& f) {
    return rt::Value::block([f](std::span<rt::Value>) { return rt::Value(f && f()); });
  }
  static Check from(const rt::Value& v) {
    if (!v.is_block()) return [] { return false; };
    return [v] { return truthy(v.eval()); };
  }
};

// A by-reference result back into its argument; an array in place (convention 1).
template <class T>
void write_back(rt::Value& slot, const T& v) {
  slot = Conv<T>::to(v);
}
template <>
inline void write_back<rt::Array>(rt::Value& slot, const rt::Array& v) {
  if (slot.is_array() && slot.array())
    *slot.array() = v;
  else
    slot = rt::Value(v);
}

// The i-th argument, NIL when the caller gave fewer.
inline rt::Value arg_at(std::span<rt::Value> args, size_t i) {
  return i < args.size() ? args[i] : rt::Value();
}

template <class A>
using Base = std::remove_cvref_t<A>;
template <class A>
inline constexpr bool kByRef =
    std::is_lvalue_reference_v<A> && !std::is_const_v<std::remove_reference_t<A>>;

}  // namespace detail

template <class Signature>
class Procedure;

// One procedure called across subsystems: `name` is its public name; calling the object calls
// the registered procedure; provide() registers the provider under the same signature.
template <class R, class... A>
class Procedure<R(A...)> {
 public:
  constexpr explicit Procedure(const char* n) : name(n) {}
  const char* name;

  bool bound() const { return proc::bound(name); }

  R operator()(A... a) const {
    std::vector<rt::Value> args{detail::Conv<detail::Base<A>>::to(a)...};
    rt::Value result;
    const bool called = detail::call_named(name, args, result);
    if (called) read_back(args, std::index_sequence_for<A...>{}, a...);
    if constexpr (std::is_void_v<R>)
      return;
    else
      return called ? detail::Conv<R>::from(result) : R();
  }

  void provide(std::function<R(A...)> fn) const {
    detail::provide_named(name, [fn = std::move(fn)](std::span<rt::Value> args) {
      return invoke(fn, args, std::index_sequence_for<A...>{});
    });
  }

 private:
  template <size_t... I, class... P>
  static void read_back([[maybe_unused]] const std::vector<rt::Value>& args,
                        std::index_sequence<I...>, [[maybe_unused]] P&&... a) {
    (
        [&] {
          if constexpr (detail::kByRef<A>) a = detail::Conv<detail::Base<A>>::from(args[I]);
        }(),
        ...);
  }

  template <size_t... I>
  static rt::Value invoke(const std::function<R(A...)>& fn,
                          [[maybe_unused]] std::span<rt::Value> args, std::index_sequence<I...>) {
    std::tuple<detail::Base<A>...> in{
        detail::Conv<detail::Base<A>>::from(detail::arg_at(args, I))...};
    auto give_back = [&] {
      (
          [&] {
            if constexpr (detail::kByRef<A>)
              if (I < args.size()) detail::write_back(args[I], std::get<I>(in));
          }(),
          ...);
    };
    if constexpr (std::is_void_v<R>) {
      fn(std::get<I>(in)...);
      give_back();
      return rt::Value();
    } else {
      R r = fn(std::get<I>(in)...);
      give_back();
      return detail::Conv<R>::to(r);
    }
  }
};

// ---------------------------------------------------------------------------------------
// The settlement register (register/).

// Delm_ind(direction, counterparty, date): the register screen. "Nal" or "Zob" gives one
// direction, anything else both; a counterparty number opens it for that counterparty on the
// caller's tables (KONTRAHE on its row); a non-empty date opens the demand-marking mode on the
// caller's DELMOTA, filtered by the caller. Returns when the user leaves it.
inline constexpr Procedure<void(std::string, std::string, rt::Date)> Delm_ind{"Delm_ind"};
// K_delmota(counterparty number): the menu of one counterparty, until Esc. Opens no table:
// the caller has kRegisterTables open and the counterparty's KONTRAHE row current, and gets
// its work area, order and record back.
inline constexpr Procedure<void(std::string)> K_delmota{"K_delmota"};
// The register's table set, as the menu of one counterparty expects it open (all shared).
inline constexpr const char* kRegisterTables =
    "DOKUMENT | DELMOTA | WALUTY | PLATNOSC | ODSETKI | KSIEGA | BAD_OPIS | ZAKLAD_S | "
    "KONTRAHE | OPIS | ZAKLAD";
inline constexpr const char* kRegisterModes = "SSSSSSSSSSS";
// Czy_w_nocie(list, text, show message) -> true when an element of the list begins with the
// text (exact over its length); with the message it first says the document is marked for an
// interest note.
inline constexpr Procedure<bool(rt::Array, std::string, bool)> Czy_w_nocie{"Czy_w_nocie"};

// ---------------------------------------------------------------------------------------
// Settlement documents (settlement/).

// dodaj_nowy(new, from the lower browse, copy): the entry form of one settlement entry; reads
// the register's privates (_oper_kier, numer_kontr and the transaction variables).
inline constexpr Procedure<void(bool, bool, bool)> dodaj_nowy{"dodaj_nowy"};
// podl_plat(note check): the payments of the current DELMOTA entry; a payment is not deleted
// while the check answers true.
inline constexpr Procedure<void(Check)> podl_plat{"podl_plat"};
// podl_kor(): the corrections of the current DELMOTA entry.
inline constexpr Procedure<void()> podl_kor{"podl_kor"};
// wysw_komp(): the payment rows of the current offset document, for reading.
inline constexpr Procedure<void()> wysw_komp{"wysw_komp"};
// obl_do_zapl(): recomputes do_zaplaty of the current entry after a question; answers true.
inline constexpr Procedure<bool()> obl_do_zapl{"obl_do_zapl"};
// Plat_przej(letter, counterparty): payments ("s", "z") or prepayments ("S", "Z") of one
// counterparty (empty: all); opens "PLATNOSC | KONTRAHE" when PLATNOSC is not open and answers
// false when it cannot.
inline constexpr Procedure<bool(std::string, std::string)> Plat_przej{"Plat_przej"};
// Daj_stan(date, payments, corrections, relation) -> the amount outstanding on the current
// DELMOTA entry as of the date; `payments` becomes the payments (and, with corrections, the
// corrections) dated after it: {date, amount, symbol, number, date}.
inline constexpr Procedure<rt::Decimal(rt::Date, rt::Array&, bool, bool)> Daj_stan{"Daj_stan"};
// tworz_odsetki(): the interest dialog of the current entry (its semaphore held by the
// caller); true when an interest entry was made.
inline constexpr Procedure<bool()> tworz_odsetki{"tworz_odsetki"};
// ustaldni(remark) -> the days written in an interest document's remark, 0 when none.
inline constexpr Procedure<int(std::string)> ustaldni{"ustaldni"};
// czy_nal(date, limit) -> true when the date is after the limit, else a message and false.
inline constexpr Procedure<bool(rt::Date, rt::Date)> czy_nal{"czy_nal"};
// ust_l_zapl(symbol, number, counterparty, direction) -> the dated payments of one document,
// by date: {date, amount} each.
inline constexpr Procedure<rt::Array(std::string, std::string, std::string, std::string)>
    ust_l_zapl{"ust_l_zapl"};
// KSIEGUJ(date, document, number, counterparty, description, detail, column, amount,
// research cost, unused, the entry's link, the payment row's record (0 for the entry's own
// value), three unused, research description) -> the book's row number, 0 when nothing was
// posted. Provided by the settlement documents' posting services.
inline constexpr Procedure<rt::Decimal(
    rt::Date, std::string, std::string, std::string, std::string, std::string, int, rt::Decimal,
    rt::Decimal, rt::Value, rt::Value, rt::Value, rt::Value, rt::Value, rt::Value, std::string)>
    KSIEGUJ{"KSIEGUJ"};
// JAKI_OPIS(description) -> the book description the user confirmed.
inline constexpr Procedure<std::string(std::string)> JAKI_OPIS{"JAKI_OPIS"};
// DAJ_SZCZ() -> the posting detail for the book, "" when none.
inline constexpr Procedure<std::string()> DAJ_SZCZ{"DAJ_SZCZ"};
// ODSETKI(due date, payments): the interest document of the caller's privates (_kwota, _d_zapl,
// _kier_ ...) with the payments {date, amount, ...} counted; true when it was made.
inline constexpr Procedure<bool(rt::Date, rt::Array)> ODSETKI{"ODSETKI"};
// f_k_kont(group, F8 allowed): the counterparty list behind F2, F3 ("1") and F4 ("2") of a
// counterparty field of the active form.
inline constexpr Procedure<void(std::string, bool)> f_k_kont{"f_k_kont"};

// ---------------------------------------------------------------------------------------
// Payment entry (payments/).

// zapl_delm(from cash, split payment): one payment against settlement entries, with its
// dialog, on the caller's private transaction variables; true when it was written.
inline constexpr Procedure<bool(bool, bool)> zapl_delm{"zapl_delm"};
// pytaj_do_ksieg(date, number, counterparty, amount, column): the questions of the book posting
// of the private _dokument on the side of _kier_ (date, amount, description, column proposed on
// the internal index given, 0 for the first), asked before the change that books it begins: the
// row answered (suite::tablica_ksiegi), empty when nothing is to be booked (refused and told,
// or left with Esc).
inline constexpr Procedure<rt::Array(rt::Date, std::string, std::string, rt::Decimal, int)>
    pytaj_do_ksieg{"pytaj_do_ksieg"};
// zapisz_do_ksieg(row, link, instalments): the row answered, written inside the caller's change
// without a question and tied to the entry of `link`; for a document split into instalments
// ({number, link, value} each) one row per instalment sharing the amount, whole or none. What
// came of it is told once the change's unit has ended.
inline constexpr Procedure<void(rt::Array, std::string, rt::Array)> zapisz_do_ksieg{
    "zapisz_do_ksieg"};
// Dokum_kontr(check only, counterparty, &symbol, &number, unpaid too, row, col2, col3, col4,
// condition, kinds, show, &amounts, from cash, by document date, split payment, collective,
// &VAT parts) -> true when an open entry of the counterparty was found or chosen.
inline constexpr Procedure<bool(bool, std::string, std::string&, std::string&, bool, int, int, int,
                                int, rt::Value, rt::Value, bool, rt::Array&, bool, bool, bool, bool,
                                rt::Array&)>
    Dokum_kontr{"Dokum_kontr"};
// DR_PRZEL(template, transfer order, currency, payment date, one document) -> true when a
// transfer order or a payment acknowledgement was printed.
inline constexpr Procedure<bool(std::string, bool, std::string, rt::Date, bool)> DR_PRZEL{
    "DR_PRZEL"};
// slow_kontr(group, &short name, &number): the counterparty list of the payment header.
inline constexpr Procedure<void(std::string, std::string&, std::string&)> slow_kontr{"slow_kontr"};

// ---------------------------------------------------------------------------------------
// Cash desks and bank accounts (cashbank/).

// Dok_Usun(): deletes the current KASA_OBR row and takes it out of its desk's balances;
// true when deleted.
inline constexpr Procedure<bool()> Dok_Usun{"Dok_Usun"};
// Show_dok(row) -> the handle of the panel with the current KASA_OBR row (closed by ZWIN).
inline constexpr Procedure<int(int)> Show_dok{"Show_dok"};
// show_delmota(): the settlement entries the current KASA_OBR document created.
inline constexpr Procedure<void()> show_delmota{"show_delmota"};
// DO_EFKI(text, kind, counterparty, number, symbol, date, external symbol, external number,
// external date, dm_na_delm, dm_fk, dm_dodfk, six unused, currency, amount in the currency):
// posts the private amounts (_wart_wpl, _wart_wyp, _vat_wpl, _vat_wyp) to the ledger; true
// when posted; may leave the ledger account in the private delm_konto. Provided by the
// settlement documents (settlement/).
inline constexpr Procedure<bool(std::string, std::string, std::string, std::string, std::string,
                                rt::Date, std::string, std::string, rt::Date, rt::Value, rt::Value,
                                rt::Value, rt::Value, rt::Value, rt::Value, rt::Value, rt::Value,
                                rt::Value, std::string, rt::Decimal)>
    DO_EFKI{"DO_EFKI"};

// ---------------------------------------------------------------------------------------
// Bank statements and their import (statements/).

// wyciagi(JPK, catalogue, PLN access, currency access, import): the statement register of
// the current KASA row, in the caller's table set; false when WYCIAG cannot be opened.
inline constexpr Procedure<bool(bool, rt::Array, rt::Value, rt::Value, bool)> wyciagi{"wyciagi"};
// ShImpWyc(): the imported statements of the current KASA row; false when they cannot open.
inline constexpr Procedure<bool()> ShImpWyc{"ShImpWyc"};
// tworz_doki(): the document dialog and the documents made from the current imported
// statement (WYC_BANK row); true when the statement was turned into documents.
inline constexpr Procedure<bool()> tworz_doki{"tworz_doki"};

// ---------------------------------------------------------------------------------------
// Bank transfers (transfers/).

// View_przel(kind "1".."4", direction, counterparty): the register of transfers and demands
// of one kind and direction, of one counterparty (empty: all).
inline constexpr Procedure<void(std::string, std::string, std::string)> View_przel{"View_przel"};
// druk_potw(): acknowledgements of transfers chosen from the branch's register (Ctrl+F6 in
// the register of transfers).
inline constexpr Procedure<void()> druk_potw{"druk_potw"};
// przel_zus(for a cash document): the transfer form of the current KASA_OBR document.
inline constexpr Procedure<void(bool)> przel_zus{"przel_zus"};
// pisz_przel(from, to, title texts, date, currency, extra, from cash, batch, file, format,
// handle, split payment, collective, counterparty account): one record of a home-banking file.
// The title texts are at least four, the fourth listing the paid documents ("FZ 1, FZ 2").
inline constexpr Procedure<rt::Value(rt::Value, rt::Value, rt::Array, rt::Date, std::string,
                                     rt::Value, bool, rt::Value, rt::Value, rt::Value, rt::Value,
                                     bool, bool, std::string)>
    pisz_przel{"pisz_przel"};

// ---------------------------------------------------------------------------------------
// Payment demands (demands/).

// druk_przel(reprint, record numbers): with false, prints demands for the DELMOTA entries
// listed (the current one when the list is empty); with true, reprints the demand of the
// current PRZELWEZ row.
inline constexpr Procedure<void(bool, rt::Array)> druk_przel{"druk_przel"};
// read_line(&handle, &buffer, file) -> the next line of a text template without CR LF.
inline constexpr Procedure<std::string(rt::Value&, std::string&, std::string)> read_line{
    "read_line"};
// open_wezw(base name) -> true when the temporary demand table was made and opened.
inline constexpr Procedure<bool(std::string)> open_wezw{"open_wezw"};
// close_wezw(base name): closes and erases the temporary demand table.
inline constexpr Procedure<void(std::string)> close_wezw{"close_wezw"};
// ADD_PRZEL(kind, direction, counterparty, date, amount, currency, title, memo, flag) -> true
// when the row of the register of transfers and demands was appended.
inline constexpr Procedure<bool(std::string, std::string, std::string, rt::Date, rt::Decimal,
                                std::string, std::string, std::string, bool)>
    ADD_PRZEL{"ADD_PRZEL"};

// ---------------------------------------------------------------------------------------
// Interest notes (notes/).

// Tworz_noty(counterparty, direction, &notes, &values, &payments, &currency, &note mode) ->
// true when a note was issued; the lists, the currency and the mode come back changed.
inline constexpr Procedure<bool(std::string, std::string, rt::Array&, rt::Array&, rt::Array&,
                                std::string&, bool&)>
    Tworz_noty{"Tworz_noty"};
// View_note(): preview of the interest note that the current DELMOTA entry is.
inline constexpr Procedure<void()> View_note{"View_note"};
// Druk_note(parts, direction, store parts) -> true when printed.
inline constexpr Procedure<bool(rt::Value, std::string, bool)> Druk_note{"Druk_note"};
// Ost_dok_noty(for a note, direction, currency, &next number, &template) -> true when the
// document type of interest documents (or of notes) is right; else a message and false.
inline constexpr Procedure<bool(bool, std::string, std::string, rt::Value&, rt::Value&)>
    Ost_dok_noty{"Ost_dok_noty"};
// daj_czastki() -> the parts of the current interest-note entry, or NIL.
inline constexpr Procedure<rt::Value()> daj_czastki{"daj_czastki"};

// ---------------------------------------------------------------------------------------
// Offsets (offsets/).

// druk_komp(from the generator): prints the offset document of the current DELMOTA entry.
inline constexpr Procedure<void(bool)> druk_komp{"druk_komp"};
// kompensaty(): the offset dialog of the main menu; true once it was shown.
inline constexpr Procedure<rt::Value()> kompensaty{"kompensaty"};
// DAJ_DOKUM(row, col, browse, unused, symbol, side) -> the document type chosen in the list
// of the enterprise's types (of that side; the caller's DOKUMENT filter applies), `symbol`
// when left with Esc. Provided by the settlement documents (settlement/).
inline constexpr Procedure<std::string(rt::Value, rt::Value, bool, rt::Value, std::string,
                                       std::string)>
    DAJ_DOKUM{"DAJ_DOKUM"};
// KODY_RAMEK(code) -> the frame library's character for the code ("*": the list marker).
inline constexpr Procedure<std::string(std::string)> KODY_RAMEK{"KODY_RAMEK"};

// ---------------------------------------------------------------------------------------
// Reports (reports/).

// Daj_date(&state date, in the generator) -> true when a date was confirmed.
inline constexpr Procedure<bool(rt::Date&, bool)> Daj_date{"Daj_date"};
// G_kasa(generator, delete): the reports window of the current KASA row.
inline constexpr Procedure<void(bool, int)> G_kasa{"G_kasa"};
// Daj_kwoty(state, from, to, counterparty, short name, correction): the totals of the
// current KASA row; with the state and the correction it recomputes the balance.
inline constexpr Procedure<rt::Value(bool, rt::Date, rt::Date, std::string, std::string, bool)>
    Daj_kwoty{"Daj_kwoty"};

// ---------------------------------------------------------------------------------------
// The suite library's interest and demand services, not built yet.

// SA_ODSETKI() -> true when the interest-rate tables exist.
inline constexpr Procedure<bool()> SA_ODSETKI{"SA_ODSETKI"};
// PODL_ODSETKI(.T., direction): the view of the current interest document.
inline constexpr Procedure<void(bool, std::string)> PODL_ODSETKI{"PODL_ODSETKI"};
// WEZWANIE(): the interest demand of the current interest document; reads the caller's
// privates _dokument, _nr_dowodu, _nr_kont, _wartosc, _d_zapl and ile_dni.
inline constexpr Procedure<void()> WEZWANIE{"WEZWANIE"};

// ---------------------------------------------------------------------------------------
// The names alone, for key tables that list which procedures a key needs.
inline constexpr const char* kDodajNowy = dodaj_nowy.name;
inline constexpr const char* kPodlPlat = podl_plat.name;
inline constexpr const char* kWyswKomp = wysw_komp.name;
inline constexpr const char* kPodlKor = podl_kor.name;
inline constexpr const char* kOblDoZapl = obl_do_zapl.name;
inline constexpr const char* kViewNote = View_note.name;
inline constexpr const char* kDrukKomp = druk_komp.name;
inline constexpr const char* kPodlOdsetki = PODL_ODSETKI.name;
inline constexpr const char* kSaOdsetki = SA_ODSETKI.name;
inline constexpr const char* kOstDokNoty = Ost_dok_noty.name;
inline constexpr const char* kDajStan = Daj_stan.name;
inline constexpr const char* kTworzNoty = Tworz_noty.name;
inline constexpr const char* kDrukNote = Druk_note.name;
inline constexpr const char* kDajCzastki = daj_czastki.name;
inline constexpr const char* kUstalDni = ustaldni.name;
inline constexpr const char* kWezwanie = WEZWANIE.name;
inline constexpr const char* kTworzOdsetki = tworz_odsetki.name;
inline constexpr const char* kDrukPrzel = druk_przel.name;
inline constexpr const char* kPlatPrzej = Plat_przej.name;
inline constexpr const char* kViewPrzel = View_przel.name;
inline constexpr const char* kKDelmota = K_delmota.name;

}  // namespace suite::proc
