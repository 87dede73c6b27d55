// compile_source.cpp - the source reader and its remark filter.
//
// The filter looks at the pair (g_currentChar, g_nextChar): "(*" opens a block
// remark, which may nest, "--" a tail remark to the end of the line. Quoted
// strings ('...', with '' for a quote inside) pass to the parser whole, as
// text: remark openers, keywords and punctuation inside them are not read. The last byte of the file is examined
// like every other, with no lookahead.
#include "compiler/parser/compile_source.h"

#include <algorithm>
#include <cstddef>
#include <vector>

#include "compiler/parser/dictionary_ops.h"
#include "compiler/parser/machines.h"
#include "compiler/parser/parse_state.h"

namespace {

enum class FilterState {
  Discard,      // drop g_currentChar: the start sentinel or a remark's last character
  Pass,         // hand characters to the parser
  BlockRemark,  // inside "(* ... *)", nested m_depth deep
  TailRemark,   // inside "-- ..." up to the line feed
  QuotedString  // inside '...': passed on, no remark opens
};

// Reads the file in blocks; hands out one byte at a time with its position.
// A line ends with a line feed, a carriage return or both (CR LF is one line
// end). Stops after kMaxSourceBytes bytes.
class SourceBytes {
public:
  explicit SourceBytes(SdaiTextFile& file) : m_file(file), m_buffer(1 << 16) {}

  // The next byte, or -1 at the end of the file or of the bytes read.
  int next() {
    if (m_pos == m_end) {
      if (m_count >= kMaxSourceBytes) {
        m_overLimit = m_file.Read(m_buffer.data(), 1) > 0;
        return -1;
      }
      m_end = m_file.Read(m_buffer.data(), std::min(m_buffer.size(), kMaxSourceBytes - m_count));
      m_pos = 0;
      if (m_end == 0) return -1;
      m_count += m_end;
    }
    const unsigned char byte = m_buffer[m_pos++];
    const bool lineFeedOfCrLf = byte == '\n' && m_previous == '\r';
    if (m_afterLineEnd && !lineFeedOfCrLf) {
      ++m_line;
      m_column = 1;
    } else {
      ++m_column;
    }
    m_afterLineEnd = byte == '\n' || byte == '\r';
    m_previous = byte;
    if (byte == 0 && m_firstNulLine == 0) {
      m_firstNulLine = m_line;
      m_firstNulColumn = m_column;
    }
    return byte;
  }

  // Drops a UTF-8 byte order mark that begins the file, before the first
  // next(); true when there was one. Columns count from the byte after it.
  bool skipByteOrderMark() {
    while (m_end < 3) {
      const std::size_t read = m_file.Read(m_buffer.data() + m_end, 3 - m_end);
      if (read == 0) break;
      m_end += read;
      m_count += read;
    }
    if (m_end < 3 || m_buffer[0] != 0xEF || m_buffer[1] != 0xBB || m_buffer[2] != 0xBF) return false;
    m_pos = 3;
    return true;
  }

  int line() const { return m_line; }
  int column() const { return m_column; }
  // True when the file goes on after kMaxSourceBytes bytes.
  bool overLimit() const { return m_overLimit; }
  // Where the first NUL byte stands; line 0 when there is none.
  int firstNulLine() const { return m_firstNulLine; }
  int firstNulColumn() const { return m_firstNulColumn; }

private:
  SdaiTextFile& m_file;
  std::vector<unsigned char> m_buffer;
  std::size_t m_pos = 0;
  std::size_t m_end = 0;
  std::size_t m_count = 0;
  bool m_overLimit = false;
  int m_line = 1;
  int m_column = 0;
  bool m_afterLineEnd = false;
  unsigned char m_previous = 0;
  int m_firstNulLine = 0;
  int m_firstNulColumn = 0;
};

struct OpenRemark {
  int line;
  int column;
};

class RemarkFilter {
public:
  // Acts on g_currentChar with the lookahead `next` (-1: none).
  void step(int next) {
    const unsigned char c = g_currentChar;
    switch (m_state) {
      case FilterState::Discard:
        m_state = FilterState::Pass;
        return;
      case FilterState::Pass:
        if (c == '(' && next == '*') {
          openBlock();
        } else if (c == '-' && next == '-') {
          m_state = FilterState::TailRemark;
        } else if (c == '\'') {
          m_state = FilterState::QuotedString;
          m_stringLine = g_line;
          m_stringColumn = g_column;
          feedQuoted();
        } else {
          feedCharacter();
        }
        return;
      case FilterState::QuotedString:
        if (c == '\n' || c == '\r') {
          // A quoted string ends with its line; remarks are recognised again.
          reportProblemAt(m_stringLine, m_stringColumn, Severity::Warning,
                          "The quoted string is not closed on its line.");
          m_state = FilterState::Pass;
          feedCharacter();
          return;
        }
        if (c == '\'') m_state = FilterState::Pass;
        feedQuoted();
        return;
      case FilterState::BlockRemark:
        if (c == '*' && next == ')') {
          m_open.pop_back();
          if (m_open.empty()) m_state = FilterState::Discard;
        } else if (c == '(' && next == '*') {
          openBlock();
        }
        return;
      case FilterState::TailRemark:
        if (next == '\n' || next == '\r') m_state = FilterState::Discard;
        return;
    }
  }

  // After the last byte: a block remark still open swallowed the rest. True
  // when one did.
  bool finish() const {
    if (m_state != FilterState::BlockRemark || m_open.empty()) return false;
    const OpenRemark& innermost = m_open.back();
    reportProblemAt(innermost.line, innermost.column, Severity::Error,
                    "The remark opened here is never closed; the rest of the source is ignored.");
    return true;
  }

private:
  // A character of a quoted string, its quotes included, reaches the parser
  // as text.
  static void feedQuoted() {
    g_inQuotedString = true;
    feedCharacter();
    g_inQuotedString = false;
  }

  void openBlock() {
    m_state = FilterState::BlockRemark;
    m_open.push_back(OpenRemark{g_line, g_column});
  }

  FilterState m_state = FilterState::Discard;
  std::vector<OpenRemark> m_open;  // the open block remarks, outermost first
  int m_stringLine = 0;
  int m_stringColumn = 0;
};

}  // namespace

SdaiModel compileSource(SdaiTextFile& file) {
  const SdaiRepository repository = sdaiOpenRepositoryBN(g_session, "sdai00.rp");
  const SdaiModel model =
      sdaiCreateModelBN(repository, "DictionaryModel", "sdai_dictionary_schema");
  if (model != 0) {
    g_dictionaryModel = model;
  } else {
    reportProblemAt(1, 1, Severity::Error,
                    "The dictionary model \"DictionaryModel\" could not be created in the "
                    "repository \"sdai00.rp\".");
  }
  parseSource(file);
  return model;
}

void parseSource(SdaiTextFile& file) {
  g_currentChar = 0;
  g_nextChar = 0;
  file.SeekToBegin();
  emptyToken();
  g_currentChar = ' ';  // the start sentinel, dropped by the filter
  g_line = 1;
  g_column = 0;

  SourceBytes bytes(file);
  if (bytes.skipByteOrderMark()) {
    reportProblemAt(1, 1, Severity::Warning,
                    "The source begins with a UTF-8 byte order mark; it is skipped.");
  }
  int next = bytes.next();
  if (next < 0) {
    reportProblemAt(1, 1, Severity::Warning, "The source is empty.");
    return;
  }
  g_nextChar = static_cast<unsigned char>(next);
  int nextLine = bytes.line();
  int nextColumn = bytes.column();

  beginDeferredRedirects();
  RemarkFilter filter;
  for (;;) {
    filter.step(next);
    if (next < 0) break;
    g_currentChar = g_nextChar;
    g_line = nextLine;
    g_column = nextColumn;
    next = bytes.next();
    g_nextChar = next < 0 ? 0 : static_cast<unsigned char>(next);
    nextLine = bytes.line();
    nextColumn = bytes.column();
  }
  finishTopLevel();
  resolveInterfacedNames();
  finishDeferredRedirects();
  if (bytes.overLimit()) {
    reportProblemAt(bytes.line(), bytes.column(), Severity::Error,
                    "The source is longer than 256 MiB; the rest is ignored.");
  }
  if (bytes.firstNulLine() != 0) {
    reportProblemAt(bytes.firstNulLine(), bytes.firstNulColumn(), Severity::Warning,
                    "The source holds NUL bytes, the first here; they are read as blanks.");
  }
  const bool remarkLeftOpen = filter.finish();
  reportEndOfSource(!remarkLeftOpen && !bytes.overLimit());
  reportUndeclaredTypes();
  reportCycles();
}
