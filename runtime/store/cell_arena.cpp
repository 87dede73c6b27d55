// cell_arena.cpp - runs of value cells for aggregate members.
#include "runtime/store/cell_arena.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace rt {

namespace {

// What the first cell of a free run holds.
struct FreeRun {
  Value* next = nullptr;
  std::uint32_t capacity = 0;
};
static_assert(sizeof(FreeRun) <= sizeof(Value), "a free run's note fits its first cell");

// Copied bytewise because the cell is a Value, not a FreeRun object that could be read through a
// cast.
FreeRun noteOf(const Value* run) {
  FreeRun note;
  std::memcpy(&note, static_cast<const void*>(run), sizeof note);
  return note;
}

void setNote(Value* run, const FreeRun& note) {
  std::memcpy(static_cast<void*>(run), &note, sizeof note);
}

// The power of two below the size: 5000 has 13 bits and goes to list 12, which covers 4096 to
// 8191. The capacity must not be 0.
int longList(std::uint32_t capacity) { return std::bit_width(capacity) - 1; }

}  // namespace

Value* CellArena::take(std::uint32_t count, std::uint32_t& capacity) {
  Value* run = nullptr;
  capacity = count;
  if (count <= kExactSizes) {
    if ((run = m_free[count])) m_free[count] = noteOf(run).next;
  } else {
    run = takeLong(count, capacity);
  }
  // A reused run still holds old values and its note, so all of its cells are reset, also those
  // beyond count.
  if (run) std::fill(run, run + capacity, Value());
  else run = fresh(count);
  m_inUse += capacity;
  return run;
}

Value* CellArena::takeLong(std::uint32_t count, std::uint32_t& capacity) {
  // In the request's own list the first run that fits, else the first run
  // of a higher list, which always fits.
  const int own = longList(count);
  Value* before = nullptr;
  for (Value* run = m_freeLong[own]; run;) {
    const FreeRun note = noteOf(run);
    if (note.capacity >= count) {
      // Unlinks the run from the middle of the list; the one before it keeps its own capacity and
      // gets a new successor.
      if (before) setNote(before, FreeRun{note.next, noteOf(before).capacity});
      else m_freeLong[own] = note.next;
      capacity = note.capacity;
      return run;
    }
    before = run;
    run = note.next;
  }
  // For 5000 cells list 12 may hold runs that are too short, but those in list 13 start at 8192.
  for (int list = own + 1; list < kLongLists; ++list)
    if (Value* run = m_freeLong[list]) {
      const FreeRun note = noteOf(run);
      m_freeLong[list] = note.next;
      capacity = note.capacity;
      return run;
    }
  return nullptr;
}

Value* CellArena::fresh(std::uint32_t count) {
  if (count > kBlockCells / 4) {  // a long run has a block of its own
    m_blocks.push_back(std::make_unique<Value[]>(count));
    m_held += count;
    return m_blocks.back().get();
  }
  if (m_left < count) {
    keep(m_next, m_left);  // the tail of the block is a free run
    m_blocks.push_back(std::make_unique<Value[]>(kBlockCells));
    m_held += kBlockCells;
    m_next = m_blocks.back().get();
    m_left = kBlockCells;
  }
  Value* run = m_next;
  m_next += count;
  m_left -= count;
  return run;
}

// The capacity must be the one take reported, since it picks the free list and is taken off the
// count in use.
void CellArena::give(Value* run, std::uint32_t capacity) {
  if (!run || capacity == 0) return;
  m_inUse -= capacity;
  keep(run, capacity);
}

void CellArena::keep(Value* run, std::uint32_t capacity) {
  if (!run || capacity == 0) return;
  Value*& head = capacity <= kExactSizes ? m_free[capacity] : m_freeLong[longList(capacity)];
  setNote(run, FreeRun{head, capacity});
  head = run;
}

void CellArena::adopt(CellArena&& other) {
  for (auto& block : other.m_blocks) m_blocks.push_back(std::move(block));
  for (std::uint32_t n = 1; n <= kExactSizes; ++n)
    for (Value* run = other.m_free[n]; run;) {
      // Read before keep, which writes a new note over this one.
      Value* next = noteOf(run).next;
      keep(run, n);
      run = next;
    }
  for (int list = 0; list < kLongLists; ++list)
    for (Value* run = other.m_freeLong[list]; run;) {
      const FreeRun note = noteOf(run);
      keep(run, note.capacity);
      run = note.next;
    }
  keep(other.m_next, other.m_left);
  m_inUse += other.m_inUse;
  m_held += other.m_held;
  // A defaulted move copies the raw pointers and counts, so the other arena is reset; otherwise it
  // could hand out cells that now belong here.
  other = CellArena();
}

}  // namespace rt
