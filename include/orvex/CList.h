/* A doubly linked list of opaque pointers with its own lock. The list never
 * owns or frees the data it holds. */
#ifndef ORVEX_CLIST_H
#define ORVEX_CLIST_H
#include <pthread.h>
#include <stdint.h>
#include "orvex/OrvexApi.h"
ORVEX_API_BEGIN
#ifdef __cplusplus
extern "C" {
#endif

typedef struct CListNode {
  void* data;
  struct CListNode* prev;
  struct CListNode* next;
} CListNode;

typedef struct CList {
  uint32_t initialised;       /* 1 after list_init */
  CListNode* head;            /* first node, or null */
  CListNode* tail;            /* last node, or null */
  pthread_mutex_t listLock;   /* taken by the locked operations */
  pthread_mutex_t userLock;   /* only through list_lock / list_unlock */
  uint32_t heapOwned;         /* 1 when list_create allocated the list */
  uint32_t count;             /* number of nodes */
} CList;

int list_init(CList* list);
CList* list_create(void);
int list_destroy(CList* list);
void list_delete(CList* list);
int list_clear(CList* list);
int list_append(CList* list, void* data);
int list_remove(CList* list, void* data);
void* list_first(CList* list);
void* list_next(CList* list, void* data);
void* list_find(CList* list, void* data);
int list_replace(CList* list, void* oldData, void* newData);
CListNode* list_first_node(CList* list);
CListNode* list_next_node(CList* list, CListNode* node);
CListNode* list_find_node(CList* list, void* data);
int list_lock(CList* list);
int list_unlock(CList* list);

#ifdef __cplusplus
}
#endif
ORVEX_API_END
#endif
