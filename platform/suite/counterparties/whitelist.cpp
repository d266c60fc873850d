// platform/suite/counterparties/whitelist.cpp: the VAT payers' flat file read as a stream, the
// hashes of the pairs, and the outcome shown to the user. Reads BIALALISTA/YYYYMMDD.json of the
// installation directory; writes a temporary text file for the viewer, erased afterwards. NIPs and
// accounts go to no log. Rule: a pair passes only when its hash stands in the file; anything the
// check cannot do leaves the pair "nie sprawdzono" with the reason, never a pass.
#include "platform/suite/counterparties/whitelist.h"

#include <openssl/evp.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <set>

#include "data/accounts.h"
#include "platform/db/dblib.h"
#include "platform/rt/files.h"
#include "platform/rt/text.h"
#include "platform/ui/progress.h"
#include "platform/ui/viewer.h"
#include "platform/ui/window.h"

namespace suite {

namespace {

std::string sha512_hex(const std::string& in) {
  unsigned char md[64];
  unsigned int len = 0;
  EVP_Digest(in.data(), in.size(), md, &len, EVP_sha512(), nullptr);
  static const char* hex = "0123456789abcdef";
  std::string out;
  out.reserve(128);
  for (unsigned i = 0; i < len; ++i) {
    out += hex[md[i] >> 4];
    out += hex[md[i] & 15];
  }
  return out;
}

bool digits_only(const std::string& s) {
  return !s.empty() && s.find_first_not_of("0123456789") == std::string::npos;
}

// A strict reader of the flat file's shape: one object whose members are strings, objects
// of strings, or arrays of strings. Anything else is a damaged file.
class FlatReader {
 public:
  FlatReader(const std::string& path, const std::function<bool(int64_t, int64_t)>& progress)
      : in_(path, std::ios::binary), progress_(progress) {
    in_.seekg(0, std::ios::end);
    total_ = std::max<int64_t>(static_cast<int64_t>(in_.tellg()), 1);
    in_.seekg(0);
  }
  bool open() const { return static_cast<bool>(in_); }
  bool stopped() const { return stopped_; }

  // Calls on_header(name, value) for the header's fields and on_item(member, text) for
  // each string of an array; false on a damaged file or a stop.
  bool read(const std::function<void(const std::string&, const std::string&)>& on_header,
            const std::function<void(const std::string&, const std::string&)>& on_item) {
    char c;
    if (!next(c) || c != '{') return false;
    if (!next(c)) return false;
    if (c == '}') return end();
    for (;;) {
      std::string key;
      if (c != '"' || !string_body(key) || !next(c) || c != ':' || !next(c)) return false;
      if (c == '"') {
        std::string ignored;
        if (!string_body(ignored)) return false;
      } else if (c == '{') {
        if (!object_of_strings(key, on_header)) return false;
      } else if (c == '[') {
        if (!array_of_strings(key, on_item)) return false;
      } else {
        return false;
      }
      if (!next(c)) return false;
      if (c == '}') return end();
      if (c != ',' || !next(c)) return false;
    }
  }

 private:
  bool raw(char& c) {
    if (pos_ == buf_.size()) {
      buf_.resize(1 << 16);
      in_.read(buf_.data(), static_cast<std::streamsize>(buf_.size()));
      buf_.resize(static_cast<size_t>(in_.gcount()));
      pos_ = 0;
      if (buf_.empty()) return false;
      done_ += static_cast<int64_t>(buf_.size());
      if (progress_ && !progress_(done_, total_)) {
        stopped_ = true;
        return false;
      }
    }
    c = buf_[pos_++];
    return true;
  }
  bool next(char& c) {  // the next character that is not white space
    while (raw(c))
      if (c != ' ' && c != '\t' && c != '\r' && c != '\n') return true;
    return false;
  }
  bool end() {
    char c;
    return !next(c) && !stopped_;  // nothing may follow the object
  }
  bool string_body(std::string& out) {  // after the opening quote
    for (;;) {
      // Whole runs of the buffer at a time: the file holds millions of strings.
      const size_t start = pos_;
      while (pos_ < buf_.size()) {
        const char c = buf_[pos_];
        if (c == '"' || c == '\\' || static_cast<unsigned char>(c) < 0x20) break;
        ++pos_;
      }
      out.append(buf_, start, pos_ - start);
      if (out.size() > 256) return false;
      if (pos_ < buf_.size()) {
        const char c = buf_[pos_++];
        return c == '"';
      }
      char c;
      if (!raw(c)) return false;
      --pos_;  // raw() refilled the buffer; read the run again from its start
    }
  }
  bool object_of_strings(const std::string& member,
                         const std::function<void(const std::string&, const std::string&)>& f) {
    char c;
    if (!next(c)) return false;
    if (c == '}') return true;
    for (;;) {
      std::string k, v;
      if (c != '"' || !string_body(k) || !next(c) || c != ':' || !next(c) || c != '"' ||
          !string_body(v))
        return false;
      if (member == "naglowek") f(k, v);
      if (!next(c)) return false;
      if (c == '}') return true;
      if (c != ',' || !next(c)) return false;
    }
  }
  bool array_of_strings(const std::string& member,
                        const std::function<void(const std::string&, const std::string&)>& f) {
    char c;
    if (!next(c)) return false;
    if (c == ']') return true;
    std::string v;
    for (;;) {
      v.clear();
      if (c != '"' || !string_body(v)) return false;
      f(member, v);
      if (!next(c)) return false;
      if (c == ']') return true;
      if (c != ',' || !next(c)) return false;
    }
  }

  std::ifstream in_;
  std::function<bool(int64_t, int64_t)> progress_;
  std::string buf_;
  size_t pos_ = 0;
  int64_t done_ = 0, total_ = 1;
  bool stopped_ = false;
};

void leave_unchecked(std::vector<WlPair>& pairs, const std::string& reason) {
  for (auto& p : pairs) {
    p.status = WlStatus::NotChecked;
    p.reason = reason;
  }
}

// The masked forms of an account: each mask whose digits the account has in their places.
std::vector<std::string> masked_accounts(const std::string& acc,
                                         const std::vector<std::string>& masks) {
  std::vector<std::string> out;
  for (const auto& m : masks) {
    if (m.size() != acc.size()) continue;
    std::string masked = m;
    bool fits = true;
    for (size_t i = 0; i < m.size() && fits; ++i) {
      if (m[i] == 'Y')
        masked[i] = acc[i];
      else if (m[i] != 'X')
        fits = m[i] == acc[i];
    }
    if (fits) out.push_back(masked);
  }
  return out;
}

}  // namespace

std::string wl_hash(const std::string& date, const std::string& nip, const std::string& account,
                    int transformations) {
  std::string h = sha512_hex(date + nip + account);
  for (int i = 1; i < transformations; ++i) h = sha512_hex(h);
  return h;
}

std::string newest_flat_file(const std::string& dir) {
  std::string best;
  for (const auto& e : rt::LONG_DIRECTORY(rt::join_path(dir, "*.json"))) {
    const std::string n = e.name;
    if (n.size() != 13 || !digits_only(n.substr(0, 8)) || rt::LOWER(n.substr(8)) != ".json")
      continue;
    if (rt::STOD(n.substr(0, 8)).empty()) continue;
    if (best.empty() || n.substr(0, 8) > best.substr(0, 8)) best = n;
  }
  return best.empty() ? best : rt::join_path(dir, best);
}

WlOutcome check_flat_file(const std::string& path, std::vector<WlPair>& pairs,
                          const std::function<bool(int64_t, int64_t)>& progress) {
  WlOutcome out;
  if (path.empty() || !rt::file_exists(path)) {
    leave_unchecked(pairs, "brak pliku wykazu");
    return out;
  }
  // Pass 1: the header and the masks (they stand after the hashes in the file).
  std::string date, count;
  std::vector<std::string> masks;
  {
    FlatReader r(path, progress ? [&](int64_t d, int64_t t) { return progress(d, 2 * t); }
                                : std::function<bool(int64_t, int64_t)>());
    const bool ok = r.open() && r.read(
                                    [&](const std::string& k, const std::string& v) {
                                      if (k == "dataGenerowaniaDanych") date = v;
                                      if (k == "liczbaTransformacji") count = v;
                                    },
                                    [&](const std::string& member, const std::string& v) {
                                      if (member == "maski") masks.push_back(v);
                                    });
    if (!ok) {
      leave_unchecked(pairs, r.stopped() ? "przerwano" : "plik wykazu uszkodzony");
      return out;
    }
  }
  const int n = digits_only(count) && count.size() < 7 ? std::stoi(count) : 0;
  if (date.size() != 8 || rt::STOD(date).empty() || n < 1) {
    leave_unchecked(pairs, "plik wykazu uszkodzony");
    return out;
  }

  // The hashes the pairs may have; a pair that cannot be hashed is not checked.
  std::map<std::string, std::vector<size_t>> wanted;
  std::map<std::string, std::string> hashed;
  for (size_t i = 0; i < pairs.size(); ++i) {
    WlPair& p = pairs[i];
    p.status = WlStatus::Absent;
    p.reason.clear();
    std::string nip = p.nip;
    std::erase_if(nip, [](char c) { return c < '0' || c > '9'; });
    if (nip.size() != 10) {
      p.status = WlStatus::NotChecked;
      p.reason = "NIP nie ma 10 cyfr";
      continue;
    }
    if (!data::nrb_valid(p.konto)) {
      p.status = WlStatus::NotChecked;
      p.reason = "rachunek nie jest numerem NRB";
      continue;
    }
    const std::string acc = data::account_digits(p.konto);
    // A pair met twice is hashed once: each hash costs thousands of rounds.
    auto hash = [&](const std::string& a) {
      auto [it, fresh] = hashed.try_emplace(nip + a);
      if (fresh) it->second = wl_hash(date, nip, a, n);
      return it->second;
    };
    wanted[hash(acc)].push_back(i);
    for (const auto& m : masked_accounts(acc, masks)) wanted[hash(m)].push_back(i);
  }

  // Pass 2: the hashes of active and of exempt taxpayers.
  std::set<size_t> active, exempt;
  bool shape_ok = true;
  FlatReader r(path, progress ? [&](int64_t d, int64_t t) { return progress(t + d, 2 * t); }
                              : std::function<bool(int64_t, int64_t)>());
  const bool ok = r.open() && r.read([](const std::string&, const std::string&) {},
                                     [&](const std::string& member, const std::string& v) {
                                       const bool act = member == "skrotyPodatnikowCzynnych";
                                       if (!act && member != "skrotyPodatnikowZwolnionych") return;
                                       if (v.size() != 128) shape_ok = false;
                                       auto it = wanted.find(v);
                                       if (it == wanted.end()) return;
                                       for (size_t i : it->second)
                                         (act ? active : exempt).insert(i);
                                     });
  if (!ok || !shape_ok) {
    leave_unchecked(pairs, r.stopped() ? "przerwano" : "plik wykazu uszkodzony");
    return out;
  }
  for (size_t i = 0; i < pairs.size(); ++i) {
    if (pairs[i].status == WlStatus::NotChecked) continue;
    if (active.count(i))
      pairs[i].status = WlStatus::Active;
    else if (exempt.count(i))
      pairs[i].status = WlStatus::Exempt;
  }
  out.checked = true;
  out.date = rt::STOD(date);
  return out;
}

std::string wl_status_text(const WlPair& p) {
  switch (p.status) {
    case WlStatus::Active:
      return "czynny";
    case WlStatus::Exempt:
      return "zwolniony";
    case WlStatus::Absent:
      return "brak w wykazie";
    case WlStatus::NotChecked:
      break;
  }
  return "nie sprawdzono: " + p.reason;
}

void BLWERYFIKACJA(std::vector<WlPair> pairs) {
  const std::string file = newest_flat_file(rt::join_path(db::install_dir(), "BIALALISTA"));
  WlOutcome o;
  {
    struct ProgressWindow {
      int handle = ui::INITPROGRES();
      ~ProgressWindow() { ui::ZWIN(handle); }
    } bar;
    o = check_flat_file(file, pairs, [](int64_t done, int64_t total) {
      ui::GOPROGRES(done, total);
      return !ui::PRZERWANIE();
    });
  }
  std::string text = o.checked ? "Wykaz podatniko`w VAT z dnia " + rt::DTOC(o.date)
                               : std::string("Wykaz podatniko`w VAT: nie sprawdzono");
  text = rt::_P(text) + "\r\n\r\n";
  // One line per pair within the viewer's 74 columns (an account as its 26 digits); the reason
  // of a pair not checked follows on a line of its own.
  for (const auto& p : pairs) {
    std::string konto = rt::ALLTRIM(p.konto);
    if (data::nrb_valid(konto)) konto = data::account_digits(konto);
    text += rt::PADR(rt::ALLTRIM(p.kontrahent), 6) + " " + rt::PADR(p.skrot, 10) + " " +
            rt::PADR(rt::ALLTRIM(p.nip), 13) + " " + rt::PADR(konto, 26) + " " +
            (p.status == WlStatus::NotChecked ? std::string("nie sprawdzono")
                                              : rt::_P(wl_status_text(p))) +
            "\r\n";
    if (p.status == WlStatus::NotChecked) text += rt::SPACE(7) + rt::_P(p.reason) + "\r\n";
  }
  rt::TempFile out("", "wykaz", ".txt");
  rt::FWRITE(out.fd(), text);
  out.close();
  ui::MK_VIEWER(out.path());
}

}  // namespace suite
