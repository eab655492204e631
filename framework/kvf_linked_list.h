// The framework's doubly linked list: a count, the first node and an end node
// that is made, empty, on first use. Appending inserts before the end node;
// a walk from begin() stops at end().
#pragma once
#include <cstdint>
#include <new>
#include <utility>
#include "core/kv_types.h"

template <typename T>
class CKVFLinkedList {
 public:
  struct Node {
    T value{};
    Node* previous = nullptr;
    Node* next = nullptr;
  };

  CKVFLinkedList() = default;
  ~CKVFLinkedList() {
    clear();
    delete m_end;
  }
  CKVFLinkedList(const CKVFLinkedList&) = delete;
  CKVFLinkedList& operator=(const CKVFLinkedList&) = delete;

  uint32_t count() const { return m_count; }
  // The first node, or the end node when the list is empty; none only when
  // the end node cannot be made.
  Node* begin() {
    if (!makeEnd()) return nullptr;
    return m_first ? m_first : m_end;
  }
  Node* end() { return makeEnd() ? m_end : nullptr; }
  static bool notEqual(const Node* a, const Node* b) { return a != b; }

  // Appends a copy of the value; -9 (nothing appended) when a node cannot be made.
  [[nodiscard]] KVStatus pushBack(T value) {
    if (!makeEnd()) return kKVErrNoMemory;
    Node* n = new (std::nothrow) Node;
    if (!n) return kKVErrNoMemory;
    n->value = std::move(value);
    n->next = m_end;
    n->previous = m_end->previous;
    if (m_end->previous) m_end->previous->next = n;
    else m_first = n;
    m_end->previous = n;
    ++m_count;
    return kKVOk;
  }

  // The n-th node from the first; none past the last.
  Node* at(uint32_t n) {
    if (n >= m_count) return nullptr;
    Node* node = m_first;
    while (n-- > 0 && node) node = node->next;
    return node;
  }
  const Node* at(uint32_t n) const { return const_cast<CKVFLinkedList*>(this)->at(n); }

  void clear() {
    Node* n = m_first;
    while (n && n != m_end) {
      Node* next = n->next;
      delete n;
      n = next;
    }
    m_first = nullptr;
    if (m_end) m_end->previous = nullptr;
    m_count = 0;
  }

 private:
  bool makeEnd() {
    if (!m_end) m_end = new (std::nothrow) Node;
    return m_end != nullptr;
  }

  uint32_t m_count = 0;
  Node* m_first = nullptr;
  Node* m_end = nullptr;
};
