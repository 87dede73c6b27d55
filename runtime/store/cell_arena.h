// cell_arena.h - runs of value cells for aggregate members, cut from blocks
// that never move, so that an aggregate needs no heap block of its own.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "runtime/store/value.h"

namespace rt {

// A run is taken at the size asked for. A run given back is kept by its
// size and handed out again for a request it fits, so a session that reads
// and deletes models goes on reusing the same blocks. Blocks are freed with
// the arena. Not thread-safe: a thread builds into an arena of its own, which
// the session's arena then takes over (adopt).
class CellArena {
public:
  CellArena() = default;
  CellArena(const CellArena&) = delete;
  CellArena& operator=(const CellArena&) = delete;
  CellArena(CellArena&&) = default;
  CellArena& operator=(CellArena&&) = default;

  // A run of at least `count` cells (count > 0), each unset; `capacity` gets
  // the run's real size, which give needs back.
  Value* take(std::uint32_t count, std::uint32_t& capacity);
  // Gives back a run that take handed out, of that capacity.
  void give(Value* run, std::uint32_t capacity);
  // Takes over the other arena's blocks and free runs; the runs it handed
  // out stay valid and belong to this arena from now on.
  void adopt(CellArena&& other);

  // Cells in runs handed out and not given back.
  std::size_t cellsInUse() const { return m_inUse; }
  // Cells in all blocks, used or free.
  std::size_t cellsHeld() const { return m_held; }

private:
  static constexpr std::uint32_t kBlockCells = 8192;  // 128 KiB
  // Free runs as long as a block's quarter are listed by their exact size,
  // so that a model read again finds the runs of the one deleted before;
  // longer ones (each a block of its own) by the power of two below their
  // size. A free run's first cell holds the next free run of its list and
  // its size, so giving back never allocates (a model is deleted after a
  // read ran out of memory too).
  static constexpr std::uint32_t kExactSizes = kBlockCells / 4;
  static constexpr int kLongLists = 32;
  Value* fresh(std::uint32_t count);
  void keep(Value* run, std::uint32_t capacity);  // onto its free list
  Value* takeLong(std::uint32_t count, std::uint32_t& capacity);

  std::vector<std::unique_ptr<Value[]>> m_blocks;
  Value* m_next = nullptr;  // the unused tail of the newest block
  std::uint32_t m_left = 0;
  Value* m_free[kExactSizes + 1] = {};
  Value* m_freeLong[kLongLists] = {};
  std::size_t m_inUse = 0;
  std::size_t m_held = 0;
};

}  // namespace rt
