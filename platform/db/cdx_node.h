// platform/db/cdx_node.h: one index page decoded into plain arrays, and back into bytes.
// Not here: which pages form a tree and how they change (cdx_tree.cpp).
//
// A decoded page keeps every key at full length, so searching a page is a binary search
// over fixed-width keys; the compression of leaf pages happens only in encode_node.
// A leaf also keeps, per entry, the bytes it shares with the entry before it and its
// trailing padding (the packed form's counts), kept current entry by entry as it changes,
// so that asking whether a page still fits, or encoding it, never compares keys again.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/db/cdx_format.h"

namespace db::cdx {

// The count of NodeRefs to a page; copying a page's contents leaves it alone.
struct RefCount {
  int n = 0;
  RefCount() = default;
  RefCount(const RefCount&) {}
  RefCount& operator=(const RefCount&) { return *this; }
};

struct Node {
  uint32_t offset = 0;
  bool leaf = true;
  bool root = false;
  uint32_t left = kNone;
  uint32_t right = kNone;
  int key_len = 0;
  char pad = ' ';                  // trailing byte left out of leaf keys
  std::string keys;                // size() * key_len bytes
  std::vector<uint32_t> recnos;    // one per entry
  std::vector<uint32_t> children;  // interior pages only, one per entry
  // Leaves, while `packed` holds: per entry its shared-prefix and trailing counts, the sum
  // of the key bytes stored, and a bound on the record numbers (never below the largest).
  bool packed = false;
  std::vector<uint8_t> dup, trail;
  int key_bytes = 0;
  uint32_t max_recno = 0;
  // Cache bookkeeping (cdx_tree.cpp): changed in the running batch; last use.
  bool dirty = false;
  uint64_t used_at = 0;
  RefCount refs;

  int size() const { return static_cast<int>(recnos.size()); }
  std::string_view key(int i) const {
    return std::string_view(keys).substr(static_cast<size_t>(i) * key_len, key_len);
  }
  const char* key_ptr(int i) const { return keys.data() + static_cast<size_t>(i) * key_len; }
  void insert_entry(int at, std::string_view key, uint32_t recno, uint32_t child = 0);
  void erase_entry(int at);
  // Moves entries [from, size()) to the end of `other` (same key length).
  void move_tail_to(int from, Node& other);
  // Computes the packed counts of a leaf when they are not held.
  void ensure_packed();
  // Bytes the entries of a leaf take in the page's data area (ensure_packed first).
  int packed_size() const;
};

// A page held by the cache and by the positions of a running call. One CdxFile belongs to
// one thread, so the count is a plain integer: no atomic operation on every step of a walk.
class NodeRef {
 public:
  NodeRef() = default;
  NodeRef(std::nullptr_t) {}
  explicit NodeRef(Node* p) : p_(p) {
    if (p_) ++p_->refs.n;
  }
  NodeRef(const NodeRef& o) : p_(o.p_) {
    if (p_) ++p_->refs.n;
  }
  NodeRef(NodeRef&& o) noexcept : p_(o.p_) { o.p_ = nullptr; }
  NodeRef& operator=(const NodeRef& o) {
    NodeRef t(o);
    std::swap(p_, t.p_);
    return *this;
  }
  NodeRef& operator=(NodeRef&& o) noexcept {
    NodeRef t(std::move(o));
    std::swap(p_, t.p_);
    return *this;
  }
  ~NodeRef() { reset(); }
  void reset() {
    if (p_ && --p_->refs.n == 0) delete p_;
    p_ = nullptr;
  }
  Node* get() const { return p_; }
  Node& operator*() const { return *p_; }
  Node* operator->() const { return p_; }
  explicit operator bool() const { return p_ != nullptr; }
  int use_count() const { return p_ ? p_->refs.n : 0; }

 private:
  Node* p_ = nullptr;
};

inline NodeRef make_node() {
  return NodeRef(new Node());
}
inline NodeRef make_node(Node&& n) {
  return NodeRef(new Node(std::move(n)));
}

// Decodes one 512-byte page. Throws IndexDamaged when the page cannot be a page of a tree
// with this key length (counts, masks or key bytes out of range).
Node decode_node(const uint8_t* page, uint32_t offset, int key_len, char pad);
// The same into a node whose buffers are reused (no allocation once they are large enough).
void decode_node_into(const uint8_t* page, uint32_t offset, int key_len, char pad, Node& n);
// Encodes into 512 bytes; false when the entries do not fit one page.
bool encode_node(const Node& n, uint8_t* page);
// Whether entries [from, to) of n would fit one page.
bool node_fits(const Node& n, int from, int to);
// Whether the whole page fits (after an insert), from the packed counts.
bool fits_after_insert(Node& n);
// Where to cut a leaf that does not fit into two that do, the halves as even as can be;
// -1 when no single cut works (very long keys).
int choose_leaf_split(const Node& n);
// Most entries an interior page of this key length holds.
inline int interior_capacity(int key_len) {
  return kInteriorDataSize / (key_len + 8);
}

}  // namespace db::cdx
