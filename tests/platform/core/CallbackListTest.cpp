/*
 * Exercises a list of callbacks through its whole life: adding, raising, removing and being
 * destroyed. Add hands back a connection that names one entry, and the tests use it to remove
 * entries between raises, during a raise and after the list has gone. Handlers append to a local
 * record, so both the order and the number of calls can be compared. The later tests tie entries
 * to something that may die first, such as a scope, a component or another event.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/AuthoredEvent.h"
#include "platform/core/CallbackList.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"

using namespace platform;

namespace {

TEST(CallbackList, RaisesInOrderOfAdditionWithTheArgument) {
  CallbackList<int> list;
  std::vector<int> seen;
  list.Add([&](int v) { seen.push_back(v * 10 + 1); });
  list.Add([&](int v) { seen.push_back(v * 10 + 2); });
  list.Raise(3);
  EXPECT_EQ(seen, (std::vector<int>{31, 32}));
}

TEST(CallbackList, RemovalTakesOutExactlyTheNamedEntry) {
  CallbackList<> list;
  std::string seen;
  auto same = [&] { seen += "x"; };
  Connection first = list.Add(same);
  // The same callable twice: only the connection tells the two entries apart, so removal cannot go
  // by comparing callables.
  Connection second = list.Add(same);
  list.Add([&] { seen += "y"; });
  list.Remove(second);
  list.Raise();
  EXPECT_EQ(seen, "xy");
  second.Disconnect();  // twice is harmless
  EXPECT_EQ(list.Count(), 2u);
  EXPECT_TRUE(first.Connected());
}

TEST(CallbackList, ManyRemovalsInAnyOrderKeepTheRestInOrder) {
  // Removed entries are closed up in batches: every removal must still find its own.
  CallbackList<> list;
  std::string seen;
  std::vector<Connection> connections;
  for (char name = 'a'; name <= 'j'; ++name) {
    connections.push_back(list.Add([&seen, name] { seen += name; }));
  }
  // Each step gives an index into connections, which never shifts, and the letters left
  // afterwards. Index 4 is e; index 9 is still j although two entries have gone by then.
  const std::pair<int, const char*> steps[] = {
      {4, "abcdfghij"}, {0, "bcdfghij"}, {9, "bcdfghi"}, {5, "bcdghi"},
      {1, "cdghi"},     {7, "cdgi"},     {2, "dgi"},     {8, "dg"},
  };
  for (const auto& [index, rest] : steps) {
    connections[static_cast<std::size_t>(index)].Disconnect();
    seen.clear();
    list.Raise();
    EXPECT_EQ(seen, rest) << "after removing " << index;
  }
  EXPECT_EQ(list.Count(), 2u);
  connections.push_back(list.Add([&seen] { seen += 'k'; }));
  // Index 3 is d, the older of the two survivors, so g stays ahead of the newly added k.
  connections[3].Disconnect();
  seen.clear();
  list.Raise();
  EXPECT_EQ(seen, "gk");
}

TEST(CallbackList, ChangesDuringARaise) {
  CallbackList<> list;
  std::string seen;
  // Declared ahead of the first handler, which captures it by reference and disconnects it during
  // the raise; it is assigned once the second entry exists.
  Connection victim;
  list.Add([&] {
    seen += "a";
    victim.Disconnect();
    list.Add([&] { seen += "late"; });
  });
  victim = list.Add([&] { seen += "b"; });
  list.Add([&] { seen += "c"; });
  list.Raise();
  EXPECT_EQ(seen, "ac") << "removed entries are skipped, added ones wait";
  seen.clear();
  list.Raise();
  // The entry added in the first raise now runs. This raise adds another one, which again has to
  // wait, so "late" appears once.
  EXPECT_EQ(seen, "aclate");
}

TEST(CallbackList, AHandlerMayRemoveItselfAndRaiseAgain) {
  CallbackList<int> list;
  std::vector<int> seen;
  Connection self;
  self = list.Add([&](int depth) {
    seen.push_back(depth);
    // The nested raise comes before the disconnect, so the entry is still connected at depths 0
    // and 1. Depth 2 removes it first, and the two outer calls then disconnect an entry already
    // gone.
    if (depth < 2) list.Raise(depth + 1);
    self.Disconnect();
  });
  list.Raise(0);
  EXPECT_EQ(seen, (std::vector<int>{0, 1, 2}));
  EXPECT_TRUE(list.Empty());
}

TEST(CallbackList, ScopedConnectionsAndListsThatDieFirst) {
  auto list = std::make_unique<CallbackList<>>();
  int calls = 0;
  {
    ScopedConnection scoped = list->Add([&] { ++calls; });
    list->Raise();
  }
  list->Raise();
  EXPECT_EQ(calls, 1);

  ScopedConnection outlives = list->Add([&] { ++calls; });
  list.reset();
  outlives.Disconnect();  // the list is gone: nothing happens
  EXPECT_FALSE(outlives.Get().Connected());
}

TEST(CallbackList, ADestroyedSubscriberIsNeverCalled) {
  Engine engine;
  CallbackList<float> money;
  struct Listener : Component {
    float total = 0;
  };
  SceneObject* object = SceneObject::Create("L");
  auto* listener = object->AddComponent<Listener>();
  int calls = 0;
  // Subscribing through the component ties the entry to its life, so the handler can hold a plain
  // pointer to it.
  listener->Subscribe(money, [&, listener](float amount) {
    listener->total += amount;
    ++calls;
  });
  money.Raise(2.5f);
  Object::Destroy(object);
  // Destroy does not act at once as DestroyImmediate does; running a frame completes it before the
  // next raise.
  engine.RunFrame(0.0f);
  money.Raise(1.0f);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(money.Count(), 0u);
}

TEST(CallbackList, SubscribersAddButOutliveTheListSafely) {
  auto list = std::make_unique<CallbackList<int>>();
  const CallbackSubscriber<int> subscriber = list->subscriber();
  int heard = 0;
  subscriber.Add([&](int value) { heard += value; });
  list->Raise(4);
  EXPECT_EQ(heard, 4);
  list.reset();
  EXPECT_FALSE(subscriber.Alive());
  // Adding through a subscriber whose list has died stores nothing and returns an unconnected
  // connection.
  EXPECT_FALSE(subscriber.Add([&](int) { ++heard; }).Connected());
}

TEST(CallbackList, AFollowingAuthoredEventLeavesTheListWhenItDies) {
  CallbackList<int> source;
  int heard = 0;
  auto event = std::make_unique<AuthoredEvent<int>>();
  event->AddListener([&](int value) { heard += value; });
  // The event becomes an entry in source, so raising source invokes the event's own listeners.
  // Destroying the event must take that entry out, or the raise of 5 would call into freed memory.
  event->Follow(source.subscriber());
  source.Raise(3);
  EXPECT_EQ(heard, 3);
  event.reset();
  EXPECT_EQ(source.Count(), 0u);
  source.Raise(5);
  EXPECT_EQ(heard, 3);
}

}  // namespace
