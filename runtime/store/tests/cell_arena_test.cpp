// The cell arena that holds aggregate members: runs come back unset at the
// size asked for, a run given back serves the next request it fits, and an
// arena built elsewhere (a thread's) is taken over with its runs intact.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "runtime/store/cell_arena.h"

namespace {

TEST(CellArenaTest, RunsAreUnsetDisjointAndOfTheSizeAsked) {
  rt::CellArena arena;
  struct Taken {
    rt::Value* run;
    std::uint32_t capacity;
  };
  std::vector<Taken> taken;
  // Short, exact-size, long and block-sized requests, mixed.
  for (std::uint32_t count : {1u, 3u, 64u, 65u, 100u, 2047u, 2048u, 2049u, 9000u, 5u}) {
    std::uint32_t capacity = 0;
    rt::Value* run = arena.take(count, capacity);
    ASSERT_NE(run, nullptr);
    EXPECT_EQ(capacity, count);
    for (std::uint32_t i = 0; i < capacity; ++i) {
      EXPECT_FALSE(run[i].isSet());
      run[i] = rt::Value::integer(count);
    }
    taken.push_back({run, capacity});
  }
  // No run was handed out twice: each still holds its own mark.
  for (const Taken& t : taken)
    for (std::uint32_t i = 0; i < t.capacity; ++i) EXPECT_EQ(t.run[i].asInteger(), t.capacity);
  std::size_t inUse = 0;
  for (const Taken& t : taken) inUse += t.capacity;
  EXPECT_EQ(arena.cellsInUse(), inUse);
  for (const Taken& t : taken) arena.give(t.run, t.capacity);
  EXPECT_EQ(arena.cellsInUse(), 0u);
}

TEST(CellArenaTest, GivenRunsServeLaterRequestsSoRepeatedRoundsHoldNoMoreBlocks) {
  rt::CellArena arena;
  auto round = [&] {
    std::vector<std::pair<rt::Value*, std::uint32_t>> runs;
    for (std::uint32_t i = 0; i < 3000; ++i) {
      std::uint32_t capacity = 0;
      const std::uint32_t count = 1 + (i * 37) % 300;
      rt::Value* run = arena.take(count, capacity);
      EXPECT_GE(capacity, count);
      run[capacity - 1] = rt::Value::integer(i);  // a set cell must come back unset
      runs.emplace_back(run, capacity);
    }
    for (auto [run, capacity] : runs) arena.give(run, capacity);
  };
  round();
  const std::size_t held = arena.cellsHeld();
  for (int i = 0; i < 5; ++i) round();
  EXPECT_EQ(arena.cellsHeld(), held);
  EXPECT_EQ(arena.cellsInUse(), 0u);
}

TEST(CellArenaTest, AnAdoptedArenaKeepsItsRunsAndItsFreeRunsAreReused) {
  rt::CellArena session;
  rt::CellArena thread;
  std::uint32_t capacity = 0;
  rt::Value* kept = thread.take(10, capacity);
  kept[9] = rt::Value::integer(42);
  rt::Value* given = thread.take(20, capacity);
  thread.give(given, capacity);
  session.adopt(std::move(thread));
  EXPECT_EQ(thread.cellsHeld(), 0u);
  EXPECT_EQ(session.cellsInUse(), 10u);
  EXPECT_EQ(kept[9].asInteger(), 42);
  // The free run of the thread's arena serves a request of its size.
  EXPECT_EQ(session.take(20, capacity), given);
}

}  // namespace
