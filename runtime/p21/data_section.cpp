// data_section.cpp - batches of DATA-section records, parsed on the calling
// thread or, for large sections, on worker threads ahead of the reader.
#include "runtime/p21/data_section.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "runtime/p21/lexer.h"

namespace rt::p21 {
namespace {

constexpr std::uint32_t kNoLimit = ~std::uint32_t(0);
constexpr std::size_t kSerialBatchBytes = 64u << 10;
constexpr std::size_t kParallelBatchBytes = 512u << 10;
// Parsing is under half of a read's work: three parsing threads keep ahead
// of the one that builds the model, and more only hold more batches.
constexpr unsigned kMaxThreads = 4;

// The first place at or after `from` that looks like the start of a record:
// a '#' and a digit after a ';' and white space. It may lie in a string or
// a comment; the reader then finds that the piece before it does not end
// there.
std::size_t findRecordStart(std::string_view text, std::size_t from) {
  const char* data = text.data();
  const std::size_t size = text.size();
  while (from < size) {
    const void* hit = std::memchr(data + from, ';', size - from);
    if (!hit) return std::string_view::npos;
    std::size_t i = static_cast<std::size_t>(static_cast<const char*>(hit) - data) + 1;
    while (i < size && (data[i] == ' ' || data[i] == '\n' || data[i] == '\r' || data[i] == '\t')) ++i;
    if (i + 1 < size && data[i] == '#' && data[i + 1] >= '0' && data[i + 1] <= '9') return i;
    from = i;
  }
  return std::string_view::npos;
}

}  // namespace

void RecordBatch::clear() {
  entries.clear();
  records.clear();
  start = 0;
  atLimit = false;
  next = 0;
  resume = 0;
  failed = false;
  error = OffsetDiagnostic{};
  outOfMemory = false;
}

namespace {

// The instance name that begins the next record, read straight from the
// bytes when only plain white space comes before it: the token the lexer
// would give. False for anything else (a comment, ENDSEC, an error), which
// the lexer then reads.
bool plainInstanceName(std::string_view text, std::uint32_t from, Token& token) {
  const char* data = text.data();
  const std::size_t size = text.size();
  std::size_t i = from;
  while (i < size && (data[i] == ' ' || data[i] == '\n' || data[i] == '\r' || data[i] == '\t')) ++i;
  if (i + 1 >= size || data[i] != '#' || data[i + 1] < '0' || data[i + 1] > '9') return false;
  std::size_t j = i + 2;
  while (j < size && data[j] >= '0' && data[j] <= '9') ++j;
  token = Token{TokenKind::InstanceName, static_cast<std::uint32_t>(i), static_cast<std::uint32_t>(j)};
  return true;
}

}  // namespace

void parseBatch(std::string_view text, std::uint32_t start, std::uint32_t limit, RecordBatch& out) {
  out.clear();
  out.start = start;
  Lexer lexer(text);
  RecordParser parser(lexer);
  lexer.seek(start);
  for (;;) {
    const std::uint32_t before = lexer.position();
    Token token;
    if (plainInstanceName(text, before, token)) lexer.seek(token.end);
    else token = lexer.next();
    out.resume = before;
    if (token.kind != TokenKind::InstanceName) return;
    if (token.begin >= limit) {
      out.atLimit = true;
      out.next = token.begin;
      return;
    }
    const auto firstPart = static_cast<std::uint32_t>(out.records.parts.size());
    if (!parser.appendInstance(token, out.records)) {
      out.failed = true;
      out.resume = token.begin;
      out.error = parser.error();
      return;
    }
    out.entries.push_back(RecordBatch::Entry{out.records.id, out.records.begin, firstPart,
                                             static_cast<std::uint32_t>(out.records.parts.size()),
                                             out.records.complex});
  }
}

DataSectionParser::DataSectionParser(std::string_view text, std::uint32_t start, unsigned threads,
                                     std::size_t batchBytes)
    : m_text(text), m_batchBytes(batchBytes), m_expected(start), m_reached(start) {
  const std::size_t section = text.size() > start ? text.size() - start : 0;
  if (threads == 0)
    threads = section < kParallelBytes ? 1 : std::clamp(std::thread::hardware_concurrency(), 1u, kMaxThreads);
  if (threads <= 1) {
    if (m_batchBytes == 0) m_batchBytes = kSerialBatchBytes;
    return;
  }
  if (m_batchBytes == 0) m_batchBytes = kParallelBatchBytes;
  m_starts.push_back(start);
  for (std::size_t nominal = start + m_batchBytes; nominal < text.size(); nominal += m_batchBytes) {
    const std::size_t at = findRecordStart(text, std::max<std::size_t>(nominal, m_starts.back() + 1));
    if (at == std::string_view::npos) break;
    m_starts.push_back(static_cast<std::uint32_t>(at));
    nominal = std::max(nominal, at);
  }
  if (m_starts.size() < 2) {
    m_starts.clear();  // one piece: nothing to share
    return;
  }
  const unsigned workers = threads - 1;
  m_slotCount = std::min<std::size_t>(m_starts.size(), workers + 2);
  m_slots = std::make_unique<Slot[]>(m_slotCount);
  m_workers.reserve(workers);
  for (unsigned i = 0; i < workers; ++i) m_workers.emplace_back([this] { work(); });
}

DataSectionParser::~DataSectionParser() {
  {
    const std::lock_guard<std::mutex> lock(m_mutex);
    m_stop = true;
  }
  m_workAvailable.notify_all();
  for (std::thread& worker : m_workers) worker.join();
}

std::uint32_t DataSectionParser::limitOf(std::size_t piece) const {
  return piece + 1 < m_starts.size() ? m_starts[piece + 1] : kNoLimit;
}

// Where a worker stops reading a piece: the start of the piece after next.
// A piece begun in a comment or a string may otherwise read on to the end
// of it (a "/*" or a quote inside makes it so), again for every piece
// there; cut here, the batch holds only when it reaches its limit, and the
// reader parses it itself when not.
std::size_t DataSectionParser::endOf(std::size_t piece) const {
  return piece + 2 < m_starts.size() ? m_starts[piece + 2] : m_text.size();
}

// Under the lock: moves m_nextPiece past the pieces that begin before the
// place the reader has reached (it parses what it needs of them itself) and
// says whether a worker may parse that piece now.
bool DataSectionParser::takePiece() {
  m_nextPiece = std::max(m_nextPiece, m_consumed);
  while (m_nextPiece < m_starts.size() && m_starts[m_nextPiece] < m_reached) ++m_nextPiece;
  return m_nextPiece < m_starts.size() && m_nextPiece < m_consumed + m_slotCount &&
         !m_slots[m_nextPiece % m_slotCount].busy;
}

void DataSectionParser::work() {
  std::unique_lock<std::mutex> lock(m_mutex);
  for (;;) {
    m_workAvailable.wait(lock, [this] { return m_stop || takePiece(); });
    if (m_stop) return;
    const std::size_t piece = m_nextPiece++;
    Slot& slot = m_slots[piece % m_slotCount];
    slot.busy = true;
    const std::size_t end = endOf(piece);
    lock.unlock();
    try {
      parseBatch(m_text.substr(0, end), m_starts[piece], limitOf(piece), slot.batch);
    } catch (const std::bad_alloc&) {
      slot.batch.clear();
      slot.batch.start = m_starts[piece];
      slot.batch.outOfMemory = true;
    }
    lock.lock();
    slot.piece = piece;
    slot.cut = end < m_text.size();
    slot.busy = false;
    m_pieceReady.notify_all();
    m_workAvailable.notify_all();  // a worker may wait for this slot
  }
}

RecordBatch* DataSectionParser::next() {
  if (m_done) return nullptr;
  RecordBatch* batch;
  if (m_starts.empty()) {
    const std::uint64_t limit = std::uint64_t(m_expected) + m_batchBytes;
    parseBatch(m_text, m_expected, limit < kNoLimit ? static_cast<std::uint32_t>(limit) : kNoLimit, m_serial);
    batch = &m_serial;
  } else {
    std::unique_lock<std::mutex> lock(m_mutex);
    if (m_holding) ++m_consumed;
    // Pieces that end where the reader already is hold nothing for it (the
    // record before ran past them).
    while (m_consumed + 1 < m_starts.size() && m_starts[m_consumed + 1] <= m_expected) ++m_consumed;
    m_reached = m_expected;
    m_workAvailable.notify_all();
    const std::size_t piece = m_consumed;
    m_holding = true;
    if (m_starts[piece] != m_expected) {
      // The piece began inside the record before it, or in a string or a
      // comment: its batch cannot be used, so it is not waited for.
      lock.unlock();
      parseBatch(m_text, m_expected, limitOf(piece), m_serial);
      batch = &m_serial;
    } else {
      Slot& slot = m_slots[piece % m_slotCount];
      m_pieceReady.wait(lock, [&] { return slot.piece == piece; });
      const bool cut = slot.cut;
      lock.unlock();
      batch = &slot.batch;
      if (batch->outOfMemory) throw std::bad_alloc();
      // Read from text cut short, a batch that ends before its limit may
      // end otherwise on the whole text.
      if (cut && !batch->atLimit) parseBatch(m_text, m_expected, limitOf(piece), *batch);
    }
  }
  if (batch->atLimit) m_expected = batch->next;
  else m_done = true;
  return batch;
}

}  // namespace rt::p21
