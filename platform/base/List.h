// Ordered doubly linked lists in the manner of the class library: positions are
// opaque node handles that stay valid until their node is removed.
#pragma once
#include <utility>

#include "base/Object.h"
#include "base/WinTypes.h"

// An empty base that lets a handle point at a node without showing its links. Node derives from
// it, so a static_cast leads back to the node.
struct __POSITION {};
typedef __POSITION* POSITION;

// Owns its nodes through raw pointers, which is why copying is deleted. InsertNode and Unlink do
// the link and count changes for the other methods.
template <class TYPE, class ARG_TYPE = const TYPE&>
class CListT : public CObject {
  struct Node : __POSITION {
    Node* pNext;
    Node* pPrev;
    TYPE data;
  };

 public:
  // The block size tunes the original's node allocator; nodes here are allocated one by one.
  explicit CListT(INT_PTR nBlockSize = 10) { (void)nBlockSize; }
  CListT(const CListT&) = delete;
  CListT& operator=(const CListT&) = delete;
  ~CListT() override { RemoveAll(); }

  INT_PTR GetCount() const { return m_nCount; }
  INT_PTR GetSize() const { return m_nCount; }
  BOOL IsEmpty() const { return m_nCount == 0; }

  // The four end accessors dereference the end pointer directly, so the list must not be empty.
  TYPE& GetHead() { return m_pHead->data; }
  const TYPE& GetHead() const { return m_pHead->data; }
  TYPE& GetTail() { return m_pTail->data; }
  const TYPE& GetTail() const { return m_pTail->data; }

  POSITION AddHead(ARG_TYPE newElement) { return InsertNode(nullptr, m_pHead, newElement); }
  POSITION AddTail(ARG_TYPE newElement) { return InsertNode(m_pTail, nullptr, newElement); }

  // The value is moved out first because Unlink deletes the node that holds it. The list must not
  // be empty.
  TYPE RemoveHead() {
    Node* p = m_pHead;
    TYPE value = std::move(p->data);
    Unlink(p);
    return value;
  }
  TYPE RemoveTail() {
    Node* p = m_pTail;
    TYPE value = std::move(p->data);
    Unlink(p);
    return value;
  }
  void RemoveAll() {
    while (m_pHead) Unlink(m_pHead);
  }

  POSITION GetHeadPosition() const { return m_pHead; }
  POSITION GetTailPosition() const { return m_pTail; }
  // Returns the current element and moves rPosition on, to null after the last one. The position
  // has already left the returned node, so a caller that kept the old handle may remove that node
  // and carry on.
  TYPE& GetNext(POSITION& rPosition) {
    Node* p = static_cast<Node*>(rPosition);
    rPosition = p->pNext;
    return p->data;
  }
  const TYPE& GetNext(POSITION& rPosition) const {
    Node* p = static_cast<Node*>(rPosition);
    rPosition = p->pNext;
    return p->data;
  }
  TYPE& GetPrev(POSITION& rPosition) {
    Node* p = static_cast<Node*>(rPosition);
    rPosition = p->pPrev;
    return p->data;
  }
  const TYPE& GetPrev(POSITION& rPosition) const {
    Node* p = static_cast<Node*>(rPosition);
    rPosition = p->pPrev;
    return p->data;
  }
  TYPE& GetAt(POSITION position) { return static_cast<Node*>(position)->data; }
  const TYPE& GetAt(POSITION position) const { return static_cast<Node*>(position)->data; }
  void SetAt(POSITION pos, ARG_TYPE newElement) { static_cast<Node*>(pos)->data = newElement; }
  void RemoveAt(POSITION position) { Unlink(static_cast<Node*>(position)); }

  // A null position means the front of the list here, and the back in InsertAfter.
  POSITION InsertBefore(POSITION position, ARG_TYPE newElement) {
    if (!position) return AddHead(newElement);
    Node* p = static_cast<Node*>(position);
    return InsertNode(p->pPrev, p, newElement);
  }
  POSITION InsertAfter(POSITION position, ARG_TYPE newElement) {
    if (!position) return AddTail(newElement);
    Node* p = static_cast<Node*>(position);
    return InsertNode(p, p->pNext, newElement);
  }

  // Walks from the head, so the cost grows with nIndex. With three nodes, index 2 takes two steps
  // to the tail and index 3 gives null.
  POSITION FindIndex(INT_PTR nIndex) const {
    if (nIndex < 0 || nIndex >= m_nCount) return nullptr;
    Node* p = m_pHead;
    while (nIndex-- > 0) p = p->pNext;
    return p;
  }
  // The search begins after startAfter, so passing the last result back in finds the next equal
  // element.
  POSITION Find(ARG_TYPE searchValue, POSITION startAfter = nullptr) const {
    Node* p = startAfter ? static_cast<Node*>(startAfter)->pNext : m_pHead;
    for (; p; p = p->pNext) {
      if (p->data == searchValue) return p;
    }
    return nullptr;
  }

 private:
  // A null neighbour marks an end of the list. Adding to an empty list passes null for both, so
  // the new node becomes head and tail.
  POSITION InsertNode(Node* pPrev, Node* pNext, ARG_TYPE value) {
    Node* p = new Node{{}, pNext, pPrev, TYPE(value)};
    if (pPrev) pPrev->pNext = p; else m_pHead = p;
    if (pNext) pNext->pPrev = p; else m_pTail = p;
    ++m_nCount;
    return p;
  }
  // Neighbours or end pointers are joined around the node before it is deleted; its handle is
  // invalid afterwards.
  void Unlink(Node* p) {
    if (p->pPrev) p->pPrev->pNext = p->pNext; else m_pHead = p->pNext;
    if (p->pNext) p->pNext->pPrev = p->pPrev; else m_pTail = p->pPrev;
    --m_nCount;
    delete p;
  }

  Node* m_pHead = nullptr;
  Node* m_pTail = nullptr;
  INT_PTR m_nCount = 0;
};
