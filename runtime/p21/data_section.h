// data_section.h - the records of a DATA section, parsed in batches and
// handed out in file order. A large section is parsed on worker threads:
// the text is cut at places that look like the start of a record, each
// piece is parsed on its own, and a piece is used only when the piece
// before it ended exactly there; otherwise it is parsed again from where
// that one ended. So the batches, and every parse error, are exactly those
// of one thread reading from the start. A worker reads a piece no further
// than the start of the piece after next, and skips a piece that begins
// before the place the reader has reached, so that text full of false
// starts (in a long comment or string) costs no more than reading it once.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string_view>
#include <thread>
#include <vector>

#include "runtime/p21/diagnostic.h"
#include "runtime/p21/record.h"

namespace rt::p21 {

// Records parsed one after another.
struct RecordBatch {
  struct Entry {
    std::uint64_t id;
    std::uint32_t begin;      // offset of the record's instance name
    std::uint32_t firstPart;  // its parts are records.parts[firstPart, partEnd)
    std::uint32_t partEnd;
    bool complex;
  };
  std::vector<Entry> entries;
  Record records;  // the parts and parameters of every entry

  std::uint32_t start = 0;  // where parsing began
  // `atLimit`: the next token is an instance name at `next`, at or past the
  // limit. Otherwise the section's records end here: `failed` when the
  // record at `resume` does not parse (`error` says why), else the token at
  // `resume` (after white space) is no instance name and the reader goes on
  // from there.
  bool atLimit = false;
  std::uint32_t next = 0;
  std::uint32_t resume = 0;
  bool failed = false;
  OffsetDiagnostic error;
  bool outOfMemory = false;  // a worker thread ran out of memory

  void clear();
};

// Parses the records that begin at `start` and after it, before `limit`
// (any offset up to ~0u), into `out`.
void parseBatch(std::string_view text, std::uint32_t start, std::uint32_t limit, RecordBatch& out);

class DataSectionParser {
public:
  // Sections below this size are parsed on the calling thread unless
  // `threads` asks for more than one.
  static constexpr std::size_t kParallelBytes = 4u << 20;

  // `start`: just past "DATA;". `threads`: the threads that parse, the
  // calling one included; 0 for one per core up to 4 (one below
  // kParallelBytes).
  // `batchBytes`: the text per batch, 0 for the default.
  DataSectionParser(std::string_view text, std::uint32_t start, unsigned threads, std::size_t batchBytes);
  ~DataSectionParser();
  DataSectionParser(const DataSectionParser&) = delete;
  DataSectionParser& operator=(const DataSectionParser&) = delete;

  // The next batch in file order, the caller's until the next call; nullptr
  // after the batch that is not atLimit. Throws std::bad_alloc when a worker
  // ran out of memory.
  RecordBatch* next();

  unsigned workerCount() const { return static_cast<unsigned>(m_workers.size()); }

private:
  struct Slot {
    RecordBatch batch;
    std::size_t piece = ~std::size_t(0);  // the piece it holds, once parsed
    bool busy = false;  // a worker is parsing into it
    bool cut = false;   // parsed from text cut short: only a batch that is atLimit holds
  };
  std::uint32_t limitOf(std::size_t piece) const;
  std::size_t endOf(std::size_t piece) const;
  bool takePiece();
  void work();

  std::string_view m_text;
  std::size_t m_batchBytes;
  std::uint32_t m_expected;  // where the next batch must begin
  bool m_done = false;
  bool m_holding = false;  // the caller holds piece m_consumed

  // Serial: one batch, reused.
  RecordBatch m_serial;

  // Parallel: piece k begins at m_starts[k] and is parsed into slot k % size.
  std::vector<std::uint32_t> m_starts;
  std::unique_ptr<Slot[]> m_slots;
  std::size_t m_slotCount = 0;
  std::vector<std::thread> m_workers;
  std::mutex m_mutex;
  std::condition_variable m_workAvailable;
  std::condition_variable m_pieceReady;
  std::size_t m_nextPiece = 0;  // the next piece a worker takes
  std::size_t m_consumed = 0;   // pieces the caller is done with
  std::uint32_t m_reached = 0;  // m_expected as the workers see it
  bool m_stop = false;
};

}  // namespace rt::p21
