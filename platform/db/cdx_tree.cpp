// platform/db/cdx_tree.cpp: one tag's tree: finding entries, stepping along the leaf level,
// inserting with page splits and removing with page merges, on decoded cached pages.
// Runs under the index lock taken by cdx.cpp; changed pages stay in the cache, marked dirty,
// until the batch is written.
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "platform/db/cdx_impl.h"

namespace db {

using namespace cdx;

namespace {

constexpr int kMaxDepth = 64;
constexpr size_t kSpareLimit = 4096;  // dropped pages kept for their buffers

// The path buffer of one change, emptied when the change ends so that it holds no page.
struct PathLease {
  CdxPath& path;
  explicit PathLease(CdxPath& p) : path(p) { path.clear(); }
  ~PathLease() { path.clear(); }
};

int cmp_entry(const char* a, uint32_t ra, const char* b, uint32_t rb, int len) {
  int c = std::memcmp(a, b, len);
  if (c != 0) return c;
  return ra < rb ? -1 : ra > rb ? 1 : 0;
}

// First slot of n whose entry satisfies tg (n.size() when none).
int lower_slot(const Node& n, const CdxTarget& tg) {
  int lo = 0, hi = n.size();
  while (lo < hi) {
    int mid = (lo + hi) / 2;
    if (tg.satisfied(n.key_ptr(mid), n.recnos[mid]))
      hi = mid;
    else
      lo = mid + 1;
  }
  return lo;
}

bool underfull(Node& n) {
  if (!n.leaf) return n.size() * 3 < interior_capacity(n.key_len);
  n.ensure_packed();
  return n.packed_size() * 3 < kLeafDataSize;
}

// A page's keys and numbers are read by the search that follows; asking for all their
// cache lines at once overlaps the memory waits instead of paying them one by one.
void prefetch(const Node& n) {
  const char* k = n.keys.data();
  for (size_t i = 0, e = n.keys.size(); i < e; i += 64) __builtin_prefetch(k + i);
  __builtin_prefetch(n.recnos.data());
  if (!n.leaf) __builtin_prefetch(n.children.data());
}

// Where an overfull page is cut: the first entry of each new page after the first.
std::vector<int> cut_points(const Node& node, bool appending) {
  const int n = node.size();
  // Rows appended in key order: keep the old page full, start a new one.
  if (appending && node_fits(node, 0, n - 1)) return {n - 1};
  int m = node.leaf ? choose_leaf_split(node) : n / 2;
  if (m > 0) return {m};
  std::vector<int> cuts;  // very long keys: as many pages as it takes
  for (int from = 0; from < n;) {
    int to = from + 1;
    while (to < n && node_fits(node, from, to + 1)) ++to;
    if (from > 0) cuts.push_back(from);
    from = to;
  }
  return cuts;
}

// Whether the slot a search ended on (possibly one past the last) is this very entry.
bool holds_entry(const Node& leaf, int slot, std::string_view key, uint32_t recno) {
  return slot < leaf.size() && leaf.recnos[slot] == recno &&
         std::memcmp(leaf.key_ptr(slot), key.data(), key.size()) == 0;
}

}  // namespace

bool CdxTarget::satisfied(const char* k, uint32_t r) const {
  int c = std::memcmp(k, key, len);
  if (upper) return c > 0;
  if (c != 0) return c > 0;
  return !with_recno || r >= recno;
}

const CdxTagState& CdxFile::Impl::tag_state(int t) const {
  if (t < 0 || t >= static_cast<int>(tags.size()))
    throw std::out_of_range(path + ": no tag number " + std::to_string(t + 1));
  return tags[t];
}

NodeRef CdxFile::Impl::get(int t, uint32_t off) {
  const CdxTagState& s = tag_state(t);
  if (auto* hit = cache_slot(off); hit && *hit) {
    Node& n = **hit;
    if (n.key_len != s.def.key_length) damaged("page shared by two tags");
    n.used_at = ++use_clock;
    prefetch(n);
    return *hit;
  }
  if (off % kPageSize || off < kHeaderSize || off + kPageSize > file_end)
    damaged("page pointer " + std::to_string(off) + " out of the file");
  unlocked_page = unlocked_page || unlocked;
  uint8_t page[kPageSize];
  pread_exact(page, kPageSize, off);
  if (cached >= cache_limit) trim_cache();
  NodeRef n;
  if (!spare.empty()) {
    n = std::move(spare.back());
    spare.pop_back();
  } else {
    n = make_node();
  }
  decode_node_into(page, off, s.def.key_length, s.pad, *n);
  n->used_at = ++use_clock;
  cache_put(off, n);
  return n;
}

void CdxFile::Impl::cache_put(uint32_t off, NodeRef n) {
  size_t i = off / kPageSize;
  if (i / kChunk >= cache.size()) cache.resize(i / kChunk + 1);
  if (!cache[i / kChunk]) cache[i / kChunk] = std::make_unique<CacheChunk>();
  auto& slot = (*cache[i / kChunk])[i % kChunk];
  if (!slot) ++cached;
  slot = std::move(n);
}

void CdxFile::Impl::cache_erase(uint32_t off) {
  if (auto* slot = cache_slot(off); slot && *slot) {
    slot->reset();
    --cached;
  }
}

// Drops the least recently used quarter of the clean pages (dirty pages must stay until
// they are written), and sets the page limit from the memory budget and the pages' size.
void CdxFile::Impl::trim_cache() {
  std::vector<uint64_t> ages;
  ages.reserve(cached);
  size_t bytes = 0;
  for (auto& chunk : cache) {
    if (!chunk) continue;
    for (auto& slot : *chunk) {
      if (!slot) continue;
      bytes += sizeof(Node) + slot->keys.capacity() + 4 * slot->recnos.capacity() +
               4 * slot->children.capacity() + 2 * slot->dup.capacity();
      if (!slot->dirty) ages.push_back(slot->used_at);
    }
  }
  if (cached > 0) {
    size_t per_page = std::max<size_t>(1, bytes / cached);
    cache_limit = std::max<size_t>(kMinCachePages, kCacheBudgetBytes / per_page);
  }
  if (ages.empty()) return;
  size_t drop = std::min(ages.size(), cached - std::min(cached, cache_limit * 3 / 4));
  if (drop == 0) return;
  std::nth_element(ages.begin(), ages.begin() + static_cast<long>(drop - 1), ages.end());
  uint64_t cutoff = ages[drop - 1];
  for (auto& chunk : cache) {
    if (!chunk) continue;
    for (auto& slot : *chunk) {
      if (!slot || slot->dirty || slot->used_at > cutoff) continue;
      // A page nobody else holds keeps its buffers for the next page read.
      if (slot.use_count() == 1 && spare.size() < kSpareLimit) spare.push_back(std::move(slot));
      slot.reset();
      --cached;
    }
  }
}

void CdxFile::Impl::mark_dirty(const NodeRef& n) {
  if (!n->dirty) {
    n->dirty = true;
    dirty.push_back(n->offset);
  }
  auto* slot = cache_slot(n->offset);
  if (!slot || slot->get() != n.get()) cache_put(n->offset, n);
}

uint32_t CdxFile::Impl::alloc_page() {
  free_dirty = true;
  if (free_list == kNone) {
    uint32_t off = static_cast<uint32_t>(file_end);
    file_end += kPageSize;
    return off;
  }
  uint32_t off = free_list;
  auto f = freed.find(off);
  if (f != freed.end()) {
    free_list = f->second;
    freed.erase(f);
    return off;
  }
  if (off % kPageSize || off < kHeaderSize || off + kPageSize > file_end)
    damaged("free page list points out of the file");
  // A free page is zero after its link: anything else means the list points into a tree,
  // and reusing that page would overwrite live entries.
  uint8_t page[kPageSize];
  pread_exact(page, kPageSize, off);
  for (uint32_t i = 4; i < kPageSize; ++i)
    if (page[i] != 0) damaged("free page list points to a page in use");
  free_list = get_le(page, 4);
  cache_erase(off);
  return off;
}

void CdxFile::Impl::free_page(uint32_t off) {
  if (Node* n = cache_find(off)) n->dirty = false;
  cache_erase(off);
  freed[off] = free_list;
  free_list = off;
  free_dirty = true;
}

// ---- searching ----------------------------------------------------------------------

CdxPos CdxFile::Impl::locate(int t, const CdxTarget& tg, CdxPath* path, bool for_insert) {
  uint32_t off = tag_state(t).root;
  for (int depth = 0; depth <= kMaxDepth; ++depth) {
    auto n = get(t, off);
    int slot = lower_slot(*n, tg);
    if (n->leaf) {
      if (path) path->push_back({n, slot});
      CdxPos p{n, slot};
      if (!for_insert && slot == n->size() && n->right != kNone && n->size() > 0) {
        --p.slot;
        step(t, p, true);
      }
      return p;
    }
    if (slot == n->size()) {
      if (!for_insert) return {};
      slot = n->size() - 1;
    }
    if (path) path->push_back({n, slot});
    off = n->children[slot];
  }
  damaged("tag " + tags[t].def.name + ": tree deeper than any index");
}

CdxPos CdxFile::Impl::edge(int t, bool last) {
  uint32_t off = tag_state(t).root;
  for (int depth = 0; depth <= kMaxDepth; ++depth) {
    auto n = get(t, off);
    if (n->leaf) {
      CdxPos p{n, last ? n->size() - 1 : 0};
      if (n->size() == 0 && n->right != kNone) {
        p.slot = -1;
        step(t, p, !last);
      }
      return p;
    }
    off = n->children[last ? n->size() - 1 : 0];
  }
  damaged("tag " + tags[t].def.name + ": tree deeper than any index");
}

// Moves one entry along the leaf level; p becomes invalid at either end. Each page reached
// must continue the order, so a damaged sibling pointer can never make a walk loop.
void CdxFile::Impl::step(int t, CdxPos& p, bool forward) {
  if (!p.leaf) return;
  p.slot += forward ? 1 : -1;
  NodeRef from = p.leaf;
  int from_slot = forward ? p.slot - 1 : p.slot + 1;
  size_t hops = 0;
  while (p.slot < 0 || p.slot >= p.leaf->size()) {
    uint32_t next = forward ? p.leaf->right : p.leaf->left;
    if (next == kNone) {
      p = {};
      return;
    }
    if (++hops > file_end / kPageSize) damaged("sibling pointers loop");
    p.leaf = get(t, next);
    if (!p.leaf->leaf) damaged("sibling of a leaf is not a leaf");
    p.slot = forward ? 0 : p.leaf->size() - 1;
  }
  if (hops > 0 && from_slot >= 0 && from_slot < from->size()) {
    int c = cmp_entry(p.leaf->key_ptr(p.slot), p.leaf->recnos[p.slot], from->key_ptr(from_slot),
                      from->recnos[from_slot], from->key_len);
    if (forward ? c <= 0 : c >= 0) damaged("leaf pages out of order");
  }
}

// ---- changes ------------------------------------------------------------------------

void CdxFile::Impl::set_parent_high(CdxPath& path, int lvl) {
  for (int l = lvl; l > 0; --l) {
    Node& child = *path[l].node;
    Node& parent = *path[l - 1].node;
    int i = path[l - 1].slot;
    if (child.size() == 0) return;
    int last = child.size() - 1;
    std::memcpy(parent.keys.data() + static_cast<size_t>(i) * parent.key_len, child.key_ptr(last),
                child.key_len);
    parent.recnos[i] = child.recnos[last];
    mark_dirty(path[l - 1].node);
    if (i != parent.size() - 1) return;
  }
}

bool CdxFile::Impl::insert(int t, std::string_view key, uint32_t recno) {
  const CdxTagState& s = tag_state(t);
  if (static_cast<int>(key.size()) != s.def.key_length)
    throw std::invalid_argument(path + ": tag " + s.def.name + ": key of wrong length");
  if (s.def.unique) {
    CdxTarget probe{key.data(), s.def.key_length};
    CdxPos p = locate(t, probe, nullptr, false);
    if (p.valid() && std::memcmp(p.leaf->key_ptr(p.slot), key.data(), key.size()) == 0)
      return false;
  }
  CdxTarget tg{key.data(), s.def.key_length, false, true, recno};
  PathLease lease(path_buf);
  CdxPath& path = lease.path;
  locate(t, tg, &path, true);
  auto leaf = path.back().node;
  int slot = path.back().slot;
  if (holds_entry(*leaf, slot, key, recno)) return false;
  leaf->insert_entry(slot, key, recno);
  mark_dirty(leaf);
  ++epoch;
  int lvl = static_cast<int>(path.size()) - 1;
  if (slot == leaf->size() - 1) set_parent_high(path, lvl);
  if (!fits_after_insert(*leaf)) split(t, path, lvl);
  return true;
}

// Splits path[lvl].node into pages that each fit, then gives the parent their entries.
void CdxFile::Impl::split(int t, CdxPath& path, int lvl) {
  auto node = path[lvl].node;
  const int n = node->size();
  std::vector<int> cuts = cut_points(*node, node->right == kNone && path[lvl].slot == n - 1);
  // Cut from the back so each cut index still counts from the page's first entry.
  std::vector<NodeRef> pieces;
  for (size_t k = cuts.size(); k-- > 0;) {
    auto r = make_node();
    r->leaf = node->leaf;
    r->key_len = node->key_len;
    r->pad = node->pad;
    r->offset = alloc_page();
    node->move_tail_to(cuts[k], *r);
    pieces.push_back(std::move(r));
  }
  pieces.push_back(node);
  std::reverse(pieces.begin(), pieces.end());
  // Link the new pages into the level, left to right.
  uint32_t after = node->right;
  for (size_t k = 1; k < pieces.size(); ++k) {
    pieces[k]->left = pieces[k - 1]->offset;
    pieces[k - 1]->right = pieces[k]->offset;
  }
  pieces.back()->right = after;
  if (after != kNone) {
    auto a = get(t, after);
    a->left = pieces.back()->offset;
    mark_dirty(a);
  }
  for (auto& p : pieces) mark_dirty(p);

  auto add_entries = [&](Node& parent, int at) {
    for (size_t k = 0; k < pieces.size(); ++k) {
      const Node& p = *pieces[k];
      int last = p.size() - 1;
      if (k == 0) {
        std::memcpy(parent.keys.data() + static_cast<size_t>(at) * parent.key_len, p.key_ptr(last),
                    p.key_len);
        parent.recnos[at] = p.recnos[last];
        parent.children[at] = p.offset;
      } else {
        parent.insert_entry(at + static_cast<int>(k), p.key(last), p.recnos[last], p.offset);
      }
    }
  };
  if (lvl == 0) {
    auto root = make_node();
    root->leaf = false;
    root->root = true;
    root->key_len = node->key_len;
    root->pad = node->pad;
    root->offset = alloc_page();
    root->keys.assign(node->key_len, '\0');
    root->recnos.push_back(0);
    root->children.push_back(0);
    add_entries(*root, 0);
    node->root = false;
    mark_dirty(root);
    tags[t].root = root->offset;
    tags[t].root_dirty = true;
    if (!node_fits(*root, 0, root->size())) {
      CdxPath top{{root, root->size() - 1}};
      split(t, top, 0);
    }
    return;
  }
  auto parent = path[lvl - 1].node;
  int at = path[lvl - 1].slot;
  add_entries(*parent, at);
  mark_dirty(parent);
  path[lvl - 1].slot = at + static_cast<int>(pieces.size()) - 1;
  if (!node_fits(*parent, 0, parent->size())) split(t, path, lvl - 1);
}

bool CdxFile::Impl::remove(int t, std::string_view key, uint32_t recno) {
  const CdxTagState& s = tag_state(t);
  if (static_cast<int>(key.size()) != s.def.key_length) return false;
  CdxTarget tg{key.data(), s.def.key_length, false, true, recno};
  PathLease lease(path_buf);
  CdxPath& path = lease.path;
  locate(t, tg, &path, true);
  auto leaf = path.back().node;
  int slot = path.back().slot;
  if (!holds_entry(*leaf, slot, key, recno)) return false;
  leaf->erase_entry(slot);
  mark_dirty(leaf);
  ++epoch;
  int lvl = static_cast<int>(path.size()) - 1;
  if (slot == leaf->size()) set_parent_high(path, lvl);
  after_remove(t, path, lvl);
  return true;
}

// After path[lvl].node lost an entry: drop it when empty, merge it with a sibling under the
// same parent when both fit one page, and shorten the tree when the root has one child.
void CdxFile::Impl::after_remove(int t, CdxPath& path, int lvl) {
  auto node = path[lvl].node;
  if (lvl == 0) {
    if (!node->leaf && node->size() == 0) {  // the last entry of the tag went
      node->leaf = true;
      node->children.clear();
      mark_dirty(node);
    }
    while (!node->leaf && node->size() == 1) {
      auto child = get(t, node->children[0]);
      child->root = true;
      mark_dirty(child);
      free_page(node->offset);
      tags[t].root = child->offset;
      tags[t].root_dirty = true;
      node = child;
    }
    return;
  }
  auto parent = path[lvl - 1].node;
  int i = path[lvl - 1].slot;
  auto unlink = [&](Node& gone) {
    if (gone.left != kNone) {
      auto l = get(t, gone.left);
      l->right = gone.right;
      mark_dirty(l);
    }
    if (gone.right != kNone) {
      auto r = get(t, gone.right);
      r->left = gone.left;
      mark_dirty(r);
    }
    free_page(gone.offset);
  };
  if (node->size() == 0) {
    unlink(*node);
    parent->erase_entry(i);
    mark_dirty(parent);
    if (parent->size() > 0 && i == parent->size()) {
      path[lvl - 1].slot = i - 1;
      set_parent_high(path, lvl - 1);
    }
    if (parent->size() == 0) {
      // Only a parent with this one child gets here; it goes the same way.
      path[lvl - 1].slot = 0;
    }
    after_remove(t, path, lvl - 1);
    return;
  }
  if (!underfull(*node)) return;
  auto try_merge = [&](const NodeRef& a, const NodeRef& b, int a_slot) {
    Node both = *a;
    both.packed = false;
    both.keys += b->keys;
    both.recnos.insert(both.recnos.end(), b->recnos.begin(), b->recnos.end());
    if (!a->leaf) both.children.insert(both.children.end(), b->children.begin(), b->children.end());
    if (!node_fits(both, 0, both.size())) return false;
    both.right = b->right;
    *a = std::move(both);
    if (b->right != kNone) {
      auto r = get(t, b->right);
      r->left = a->offset;
      mark_dirty(r);
    }
    free_page(b->offset);
    mark_dirty(a);
    // a now ends where b ended: a's parent entry takes b's, b's entry goes.
    std::memcpy(parent->keys.data() + static_cast<size_t>(a_slot) * parent->key_len,
                parent->key_ptr(a_slot + 1), parent->key_len);
    parent->recnos[a_slot] = parent->recnos[a_slot + 1];
    parent->erase_entry(a_slot + 1);
    mark_dirty(parent);
    path[lvl - 1].slot = std::min(a_slot, parent->size() - 1);
    return true;
  };
  bool merged = false;
  if (i + 1 < parent->size()) merged = try_merge(node, get(t, parent->children[i + 1]), i);
  if (!merged && i > 0) merged = try_merge(get(t, parent->children[i - 1]), node, i - 1);
  if (merged) after_remove(t, path, lvl - 1);
}

void CdxFile::Impl::collect_pages(int t, std::vector<uint32_t>& out) {
  std::vector<uint32_t> level{tag_state(t).root};
  for (int depth = 0; !level.empty(); ++depth) {
    if (depth > kMaxDepth) damaged("tree deeper than any index");
    std::vector<uint32_t> next;
    for (uint32_t off : level) {
      auto n = get(t, off);
      out.push_back(off);
      if (!n->leaf) next.insert(next.end(), n->children.begin(), n->children.end());
    }
    level = std::move(next);
  }
}

}  // namespace db
