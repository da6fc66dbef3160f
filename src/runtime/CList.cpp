// A doubly linked list of caller-owned data pointers with a C interface: each node holds one
// pointer, nodes are matched by pointer equality, and the list tracks head, tail and count. A list
// lives in caller storage (list_init) or on the heap (list_create), is torn down by list_destroy,
// and list_delete also frees a heap list. Clearing, appending, removing and the value lookups hold
// the internal lock through ListGuard. A second mutex is touched only by list_lock and
// list_unlock, for callers that coordinate several calls themselves.
#define ORVEX_MODULE "CList"
#include "orvex/CList.h"

#include <cstdlib>
#include <cstring>

#include <sys/single_threaded.h>

#include "common/Log.h"

namespace {

// Only a list whose initialised field is exactly 1 is operated on; list_destroy sets it to 0, so a
// destroyed list is refused afterwards.
bool Usable(const CList* list) { return list != nullptr && list->initialised == 1; }

// Holds the list lock for one operation, except while the process has a
// single thread: no other thread then exists that could take it, and none can
// appear during the operation (the C library clears the flag for good when
// the first thread is created).
class ListGuard {
 public:
  explicit ListGuard(CList* list) : list_(__libc_single_threaded ? nullptr : list) {
    if (list_ != nullptr) pthread_mutex_lock(&list_->listLock);
  }
  ~ListGuard() {
    if (list_ != nullptr) pthread_mutex_unlock(&list_->listLock);
  }
  ListGuard(const ListGuard&) = delete;
  ListGuard& operator=(const ListGuard&) = delete;

 private:
  CList* list_;
};

// Linear search from the head. With duplicate pointers the first match wins, and null data matches
// a node holding null.
CListNode* FindNode(const CList* list, const void* data) {
  for (CListNode* n = list->head; n != nullptr; n = n->next) {
    if (n->data == data) return n;
  }
  return nullptr;
}

// Frees only the nodes, never the data they point to, and leaves the list empty.
void FreeNodes(CList* list) {
  CListNode* n = list->head;
  while (n != nullptr) {
    CListNode* next = n->next;
    free(n);
    n = next;
  }
  list->head = nullptr;
  list->tail = nullptr;
  list->count = 0;
}

}  // namespace

extern "C" int list_init(CList* list) {
  if (list == nullptr) {
    ORVEX_LOG_ERR("pList is NULL\n");
    return -1;
  }
  // A second init of a live list changes nothing and reports success.
  if (list->initialised == 1) return 0;
  // heapOwned survives the memset, so the mark set by list_create reaches list_delete; every other
  // field starts at zero.
  const uint32_t heapOwned = list->heapOwned;
  memset(static_cast<void*>(list), 0, sizeof *list);
  list->heapOwned = heapOwned;
  if (pthread_mutex_init(&list->listLock, nullptr) != 0) return -1;
  // The first mutex is undone here, so a failed init leaves initialised at 0 and the list
  // unusable.
  if (pthread_mutex_init(&list->userLock, nullptr) != 0) {
    pthread_mutex_destroy(&list->listLock);
    return -1;
  }
  list->initialised = 1;
  return 0;
}

extern "C" CList* list_create(void) {
  auto* list = static_cast<CList*>(calloc(1, sizeof(CList)));
  if (list == nullptr) return nullptr;
  list->heapOwned = 1;
  if (list_init(list) != 0) {
    free(list);
    return nullptr;
  }
  return list;
}

extern "C" int list_destroy(CList* list) {
  if (!Usable(list)) return -1;
  pthread_mutex_lock(&list->listLock);
  FreeNodes(list);
  // Cleared while the lock is still held, so later calls fail the Usable check.
  list->initialised = 0;
  pthread_mutex_unlock(&list->listLock);
  pthread_mutex_destroy(&list->listLock);
  pthread_mutex_destroy(&list->userLock);
  return 0;
}

extern "C" void list_delete(CList* list) {
  if (list == nullptr) return;
  list_destroy(list);
  // The struct is still readable after list_destroy, which frees only nodes; only lists from
  // list_create are freed.
  if (list->heapOwned == 1) free(list);
}

extern "C" int list_clear(CList* list) {
  if (!Usable(list)) return -1;
  ListGuard guard(list);
  FreeNodes(list);
  return 0;
}

extern "C" int list_append(CList* list, void* data) {
  if (!Usable(list)) return -1;
  ListGuard guard(list);
  auto* node = static_cast<CListNode*>(malloc(sizeof(CListNode)));
  if (node == nullptr) return -1;
  *node = CListNode{};
  node->data = data;
  // Appending to an empty list, tail is null, so the node becomes both head and tail and count
  // becomes 1.
  node->prev = list->tail;
  if (list->tail != nullptr) {
    list->tail->next = node;
  } else {
    list->head = node;
  }
  list->tail = node;
  ++list->count;
  return 0;
}

extern "C" int list_remove(CList* list, void* data) {
  if (!Usable(list)) return -1;
  ListGuard guard(list);
  CListNode* node = FindNode(list, data);
  if (node == nullptr) return -1;
  // Removing the only node sets both head and tail to null.
  if (node->prev != nullptr) {
    node->prev->next = node->next;
  } else {
    list->head = node->next;
  }
  if (node->next != nullptr) {
    node->next->prev = node->prev;
  } else {
    list->tail = node->prev;
  }
  free(node);
  --list->count;
  return 0;
}

extern "C" void* list_first(CList* list) {
  if (!Usable(list)) return nullptr;
  ListGuard guard(list);
  return list->head != nullptr ? list->head->data : nullptr;
}

extern "C" void* list_next(CList* list, void* data) {
  if (!Usable(list)) return nullptr;
  ListGuard guard(list);
  const CListNode* node = FindNode(list, data);
  // Null both when `data` is absent and when it is the last element.
  return node != nullptr && node->next != nullptr ? node->next->data : nullptr;
}

extern "C" void* list_find(CList* list, void* data) {
  if (!Usable(list)) return nullptr;
  ListGuard guard(list);
  return FindNode(list, data) != nullptr ? data : nullptr;
}

extern "C" int list_replace(CList* list, void* oldData, void* newData) {
  if (!Usable(list)) return -1;
  // Only the first node holding oldData gets newData.
  CListNode* node = FindNode(list, oldData);
  if (node == nullptr) return -1;
  node->data = newData;
  return 0;
}

extern "C" CListNode* list_first_node(CList* list) { return Usable(list) ? list->head : nullptr; }

// Follows the node's next link alone; the list argument plays no part.
extern "C" CListNode* list_next_node(CList* /*list*/, CListNode* node) {
  return node != nullptr ? node->next : nullptr;
}

extern "C" CListNode* list_find_node(CList* list, void* data) { return Usable(list) ? FindNode(list, data) : nullptr; }

extern "C" int list_lock(CList* list) {
  if (!Usable(list)) return -1;
  // userLock is separate from listLock, so holding it does not block the list's own operations.
  return pthread_mutex_lock(&list->userLock) == 0 ? 0 : -1;
}

extern "C" int list_unlock(CList* list) {
  if (!Usable(list)) return -1;
  return pthread_mutex_unlock(&list->userLock) == 0 ? 0 : -1;
}
