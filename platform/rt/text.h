// platform/rt/text.h: text functions of the runtime and of the utility library: Polish
// letters (_P, _PL, _RT, DAJ_POL, case), tokens, padding, amounts in words.
// Not here: code page <-> UTF-8 (codepage.h), numbers (numfmt.h).
//
// Texts are code page 852 byte strings. In stored texts a Polish letter is written as its
// base letter followed by a backtick ("wartos`c`"); _P turns each pair into the letter.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/rt/decimal.h"

namespace rt {

std::string _P(std::string_view stored);
// Width of a stored text as displayed: a letter+backtick pair counts as one.
int display_len(std::string_view stored);
// Collation key for index keys, seeks and limits: each Polish letter becomes its base
// letter, every other byte keeps its value. One byte per byte, so _PL(a + b) is
// _PL(a) + _PL(b), and a key's leading codes (enterprise, branch, direction) read the same
// in plain and in collation form.
std::string _PL(std::string_view text);
// Positional replacement of the 18 Polish letters: each byte of from18 becomes the byte at
// the same position of to18; every other byte is unchanged.
std::string _RT(std::string_view text, std::string_view from18, std::string_view to18);
// The 18 Polish letters (order: A, C, E, L, N, O, S, Z-acute, Z-dot capitals, then small)
// of letter set n: 1 Mazovia, 2 code page 852, 3 Windows-1250, 5 ISO-8859-2, 4 none
// (plain base letters); any other number gives code page 852, the program's own set.
std::string DAJ_POL(int n);
std::string UTF82STD(std::string_view utf8);
std::string _UPPER(std::string_view t);  // with Polish letters
std::string _LOWER(std::string_view t);
std::string UPPER(std::string_view t);  // ASCII letters only
std::string LOWER(std::string_view t);

std::string TRIM(std::string_view t);  // trailing blanks (RTRIM)
std::string LTRIM(std::string_view t);
std::string ALLTRIM(std::string_view t);
// SUBSTR(t, start [, count]): start is 1-based; negative start counts from the end.
std::string SUBSTR(std::string_view t, int start, int count = -1);
std::string LEFT(std::string_view t, int n);
std::string RIGHT(std::string_view t, int n);
std::string PADR(std::string_view t, int n, char fill = ' ');
std::string PADL(std::string_view t, int n, char fill = ' ');
std::string PADC(std::string_view t, int n, char fill = ' ');
std::string REPLICATE(std::string_view t, int n);
std::string SPACE(int n);
// 1-based position of needle in hay, 0 when absent.
int AT(std::string_view needle, std::string_view hay);

// TOKEN(text, sep, n): the n-th token (1-based), "" past the last; a multi-character
// separator counts as one delimiter.
std::string TOKEN(std::string_view text, std::string_view sep, int n);
int NUMTOKEN(std::string_view text, std::string_view sep);
// 1-based start of the n-th token, 0 when there is none.
int ATTOKEN(std::string_view text, std::string_view sep, int n);
// Splits into lines no wider than width, breaking at blanks where it can.
std::vector<std::string> STRING2ARRAY(std::string_view text, int width);

// SLOWNIE(amount, form, grosze_in_words): an amount in Polish words, in code page 852,
// rounded to grosze. With grosze_in_words (the home currency with p_grosze set) the
// currency is named and the grosze are words too: "sto dwadzies`cia trzy zl`ote
// czterdzies`ci pie`c` groszy"; otherwise only the whole part is in words and the
// grosze follow as "NN/100": "sto dwadzies`cia trzy 45/100", which suits any currency.
// A negative amount starts with "minus". `form` is the callers' second argument (1 or NIL);
// both forms write the same text.
std::string SLOWNIE(const Decimal& amount, int form = 0, bool grosze_in_words = false);
// An amount in words that names its currency, for a printed form: the home currency (empty,
// "PLN" or "PLZ") as SLOWNIE with grosze_in_words does, or without it with the zloty named
// before the grosze ("dwies`cie pie`c`dziesia`t zl`otych 00/100"); another currency by its
// code before the grosze ("sto EUR 45/100").
std::string SLOWNIE_WAL(const Decimal& amount, std::string_view currency,
                        bool grosze_in_words = false);

}  // namespace rt
