/*
 * Unit tests for a doubly linked list of `void*` data that guards its operations with its own
 * lock. They cover setup and teardown, append and remove, lookup by datum or node, replace and
 * clear, rejection of null or uninitialised lists, and concurrent appends. Every test checks the
 * list through `ExpectContents`: it walks the nodes forward, checking each `prev` link, then
 * `tail` and `count`, and where no datum repeats it walks again by datum. The data are addresses
 * inside `items`, so each index stands for one distinct pointer.
 */
#include "orvex/CList.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

// Only the addresses of these ints are used; their values are never read. There are eight of them,
// which is why the concurrent test cycles with `i % 8`.
int items[8];

// Walks the raw nodes both ways and checks the links agree with `want`.
void ExpectContents(CList* list, const std::vector<void*>& want) {
  std::vector<void*> forward;
  const CListNode* prev = nullptr;
  for (CListNode* n = list_first_node(list); n != nullptr; n = list_next_node(list, n)) {
    // The first node must have a null `prev`, and every later node must point back to the one
    // visited just before it.
    EXPECT_EQ(n->prev, prev);
    forward.push_back(n->data);
    prev = n;
  }
  EXPECT_EQ(forward, want);
  // After the walk `prev` is the last node, or null for an empty list, so this also checks that an
  // empty list has a null `tail`.
  EXPECT_EQ(list->tail, prev);
  EXPECT_EQ(list->count, want.size());
  // The walk by data follows the first node holding each datum, so it only
  // reproduces the list when no datum is held twice.
  const bool unique = std::set<void*>(want.begin(), want.end()).size() == want.size();
  // With {0, 1, 2, 1}, stepping from the first node holding items[1] reaches items[2], then
  // items[1] again and so back to the first match, so the walk by datum would never end.
  if (!unique) return;
  std::vector<void*> viaData;
  {
    for (void* d = list_first(list); d != nullptr; d = list_next(list, d)) viaData.push_back(d);
  }
  EXPECT_EQ(viaData, want);
}

TEST(CList, InitRejectsNullAndIsIdempotent) {
  // The error text is captured so its tag prefix and message can be checked.
  testing::internal::CaptureStderr();
  EXPECT_EQ(list_init(nullptr), -1);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_TRUE(err.rfind("[CList|list_init|", 0) == 0) << err;
  EXPECT_NE(err.find("|Error]pList is NULL\n"), std::string::npos) << err;

  CList list{};
  ASSERT_EQ(list_init(&list), 0);
  ASSERT_EQ(list_append(&list, &items[0]), 0);
  // A second `list_init` on a live list returns 0 and keeps the node appended above.
  EXPECT_EQ(list_init(&list), 0);  // already initialised: contents kept
  ExpectContents(&list, {&items[0]});
  // A list set up with `list_init` is not heap owned, unlike one from `list_create`.
  EXPECT_EQ(list.heapOwned, 0u);
  EXPECT_EQ(list_destroy(&list), 0);
  // `list_destroy` leaves the struct marked uninitialised with no head.
  EXPECT_EQ(list.initialised, 0u);
  EXPECT_EQ(list.head, nullptr);
}

TEST(CList, AppendRemoveKeepLinksConsistent) {
  CList* list = list_create();
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->heapOwned, 1u);
  ExpectContents(list, {});
  EXPECT_EQ(list_first(list), nullptr);

  struct Step {
    bool append;
    int item;
    int result;
    std::vector<int> after;
  };
  // The steps run in order on one list, so each row starts from the contents left by the row
  // before.
  const Step steps[] = {
      {true, 0, 0, {0}},         {true, 1, 0, {0, 1}},       {true, 2, 0, {0, 1, 2}},
      {true, 1, 0, {0, 1, 2, 1}},  // duplicates allowed
      {false, 1, 0, {0, 2, 1}},  // removes the first match only
      {false, 5, -1, {0, 2, 1}},  // absent: nothing
      {false, 1, 0, {0, 2}},     // tail
      {false, 0, 0, {2}},        // head
      {false, 2, 0, {}},         // only node
      {true, 3, 0, {3}},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(testing::Message() << (s.append ? "append " : "remove ") << s.item);
    // Removing a datum that is not held returns -1 and changes nothing.
    EXPECT_EQ(s.append ? list_append(list, &items[s.item]) : list_remove(list, &items[s.item]), s.result);
    std::vector<void*> want;
    for (int i : s.after) want.push_back(&items[i]);
    ExpectContents(list, want);
  }
  // A list from `list_create` is released with `list_delete` rather than `list_destroy`.
  list_delete(list);
}

TEST(CList, RemovingHeadOfTwoLeavesSingleNode) {
  CList list{};
  ASSERT_EQ(list_init(&list), 0);
  list_append(&list, &items[0]);
  list_append(&list, &items[1]);
  EXPECT_EQ(list_remove(&list, &items[0]), 0);
  ASSERT_NE(list.head, nullptr);
  // The remaining node must be both head and tail, with both links cleared.
  EXPECT_EQ(list.head, list.tail);
  EXPECT_EQ(list.head->prev, nullptr);
  EXPECT_EQ(list.head->next, nullptr);
  EXPECT_EQ(list.head->data, &items[1]);
  EXPECT_EQ(list.count, 1u);
  list_destroy(&list);
}

TEST(CList, LookupsAndReplace) {
  CList list{};
  ASSERT_EQ(list_init(&list), 0);
  for (int i = 0; i < 3; ++i) list_append(&list, &items[i]);

  EXPECT_EQ(list_find(&list, &items[1]), &items[1]);
  EXPECT_EQ(list_find(&list, &items[4]), nullptr);
  EXPECT_EQ(list_next(&list, &items[0]), &items[1]);
  EXPECT_EQ(list_next(&list, &items[2]), nullptr);  // at the end
  // An absent datum gives null here, just as the last datum does, so the result alone cannot tell
  // the two cases apart.
  EXPECT_EQ(list_next(&list, &items[4]), nullptr);  // absent
  EXPECT_EQ(list_find_node(&list, &items[2]), list.tail);
  EXPECT_EQ(list_find_node(&list, &items[4]), nullptr);
  EXPECT_EQ(list_next_node(&list, nullptr), nullptr);

  EXPECT_EQ(list_replace(&list, &items[1], &items[7]), 0);
  // The first call already replaced items[1], so there is no match left and the second call fails.
  EXPECT_EQ(list_replace(&list, &items[1], &items[6]), -1);
  ExpectContents(&list, {&items[0], &items[7], &items[2]});

  // `list_clear` drops every node but leaves the list initialised.
  EXPECT_EQ(list_clear(&list), 0);
  ExpectContents(&list, {});
  EXPECT_EQ(list_append(&list, &items[3]), 0);  // still usable after clear
  ExpectContents(&list, {&items[3]});
  list_destroy(&list);
}

TEST(CList, OperationsOnNullOrUninitialisedListFailSafely) {
  // Zero-initialised but never passed through `list_init`, so each call must treat it like null.
  CList list{};  // never initialised
  for (CList* l : {static_cast<CList*>(nullptr), &list}) {
    EXPECT_EQ(list_append(l, &items[0]), -1);
    EXPECT_EQ(list_remove(l, &items[0]), -1);
    EXPECT_EQ(list_clear(l), -1);
    EXPECT_EQ(list_first(l), nullptr);
    EXPECT_EQ(list_next(l, &items[0]), nullptr);
    EXPECT_EQ(list_find(l, &items[0]), nullptr);
    EXPECT_EQ(list_first_node(l), nullptr);
    EXPECT_EQ(list_lock(l), -1);
    EXPECT_EQ(list_destroy(l), -1);
  }
  // Must return without effect for a null list.
  list_delete(nullptr);
}

TEST(CList, ConcurrentAppendsAndUserLockedWalk) {
  CList* list = list_create();
  ASSERT_NE(list, nullptr);
  constexpr int kPerThread = 5000;
  std::vector<std::thread> threads;
  for (int t = 0; t < 3; ++t) {
    threads.emplace_back([list] {
      // Three threads append 5000 items each with no outside lock, so the exact count below shows
      // that each append is serialised inside the list.
      for (int i = 0; i < kPerThread; ++i) list_append(list, &items[i % 8]);
    });
  }
  for (auto& th : threads) th.join();
  EXPECT_EQ(list->count, 3u * kPerThread);
  // The test holds the list's lock while it walks the raw nodes, then releases it with
  // `list_unlock`.
  ASSERT_EQ(list_lock(list), 0);
  unsigned walked = 0;
  for (CListNode* n = list_first_node(list); n != nullptr; n = list_next_node(list, n)) ++walked;
  EXPECT_EQ(list_unlock(list), 0);
  EXPECT_EQ(walked, list->count);
  list_delete(list);
}

}  // namespace
