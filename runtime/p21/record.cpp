// record.cpp - the record parser: recursive descent over the token stream,
// bounded by kMaxNesting.
#include "runtime/p21/record.h"

#include <bit>
#include <cstring>

#include "runtime/p21/value_text.h"

namespace rt::p21 {

// Returns false so that callers can write `return fail(...)`. When the offending token is a
// lexical error, the lexer's own message and offset win and `message` is dropped, because
// "expected X" would hide the real cause.
[[gnu::noinline, gnu::cold]] bool RecordParser::fail(Token at, std::string message) {
  if (at.kind == TokenKind::Error) {
    m_error = m_lexer.error();
  } else {
    m_error.offset = at.begin;
    m_error.message = std::move(message);
  }
  return false;
}

// Consumes the next token whether or not it matches; on a mismatch `token` holds the offending one
// and the error is already recorded.
bool RecordParser::expect(TokenKind kind, const char* what, Token& token) {
  token = m_lexer.next();
  if (token.kind == kind) return true;
  return failExpected(token, what);
}

// Kept out of line so that building strings adds nothing to expect(), which runs for the
// punctuation of a record.
[[gnu::noinline, gnu::cold]] bool RecordParser::failExpected(Token at, const char* what) {
  return fail(at, std::string("expected ") + what + ", found " + describeToken(m_lexer, at));
}

bool RecordParser::parseInstance(Token name, Record& out) {
  out.clear();
  return appendInstance(name, out);
}

// Tries the fast path first, then the token path over the same bytes. The fast path records no
// error, so a message comes from the token path, and a record that the fast path declines costs a
// second scan but gives the same tree.
bool RecordParser::appendInstance(Token name, Record& out) {
  const std::size_t partsBefore = out.parts.size();
  const std::size_t paramsBefore = out.params.size();
  // Cutting both arrays back is enough to undo a failed record: parsing appends, and the List and
  // Typed entries it fills in afterwards lie beyond these sizes.
  const auto restore = [&] {
    out.parts.resize(partsBefore);
    out.params.truncate(paramsBefore);
  };
  out.begin = name.begin;
  out.complex = false;
  // Up to 18 digits cannot overflow; longer numbers go through parseInteger.
  const char* digits = m_lexer.text().data() + name.begin + 1;
  const std::uint32_t length = name.end - name.begin - 1;
  // Zero doubles as "no usable number": `#0`, and a long number that parseInteger refuses or finds
  // not positive, all end in the range error below.
  std::uint64_t number = 0;
  // The largest 18-digit number, 999999999999999999, is below 2^63 (about 9.22e18), so the plain
  // loop needs no overflow test. Leading zeros count towards the length, so a small number padded
  // to 19 digits takes the slower branch.
  if (length <= 18) {
    for (std::uint32_t i = 0; i < length; ++i) number = number * 10 + static_cast<std::uint64_t>(digits[i] - '0');
  } else if (const auto id = parseInteger(std::string_view(digits, length)); id && *id > 0) {
    number = static_cast<std::uint64_t>(*id);
  }
  if (number == 0) return fail(name, "instance number " + describeToken(m_lexer, name) + " is out of range");
  out.id = number;
  // The fast path starts at the lexer's byte position, so it must not run while the lexer holds a
  // token it has peeked at but not handed out.
  if (m_fastPath && !m_lexer.hasPeek()) {
    const std::uint32_t after = m_lexer.position();
    m_data = m_lexer.text().data();
    m_size = static_cast<std::uint32_t>(m_lexer.text().size());
    m_pos = after;
    if (fastInstanceBody(out)) {
      // Moves the lexer past the ';' so that its next token belongs to what follows the record.
      m_lexer.seek(m_pos);
      return true;
    }
    // A fast attempt can stop midway, with entries appended and `complex` set. Both are undone and
    // the lexer goes back to just after the instance name, otherwise the token path would add a
    // second copy or start in mid-record.
    restore();
    out.complex = false;
    m_lexer.seek(after);
  }
  // The lexer is not moved back when this path fails: it stays where parsing stopped.
  if (!tokenInstanceBody(out)) {
    restore();
    return false;
  }
  return true;
}

// Reads from '=' to ';'. Partial records of a complex instance have no separator, so after one
// closes the next token must be another name or the final ')'.
bool RecordParser::tokenInstanceBody(Record& out) {
  const std::size_t partsBefore = out.parts.size();
  Token token;
  if (!expect(TokenKind::Equals, "'=' after the instance name", token)) return false;
  token = m_lexer.next();
  if (token.kind == TokenKind::Keyword || token.kind == TokenKind::UserKeyword) {
    if (!parseSimpleRecord(token, out)) return false;
  } else if (token.kind == TokenKind::LParen) {
    out.complex = true;
    for (;;) {
      token = m_lexer.next();
      if (token.kind == TokenKind::RParen) break;
      if (token.kind != TokenKind::Keyword && token.kind != TokenKind::UserKeyword)
        return fail(token, "expected an entity name in the complex instance, found " +
                               describeToken(m_lexer, token));
      if (!parseSimpleRecord(token, out)) return false;
    }
    // Compared with the earlier size, not with zero, since `out` may hold previous records: with 5
    // parts already there, `#7=();` still leaves 5 and is refused.
    if (out.parts.size() == partsBefore) return fail(token, "complex instance has no partial records");
  } else {
    return fail(token, "expected an entity name after '=', found " + describeToken(m_lexer, token));
  }
  return expect(TokenKind::Semicolon, "';' at the end of the record", token);
}

// Header records take the token path alone. clear() has set `id` to 0, which marks a record
// without instance number. A failure leaves the partly built tree in `out`.
bool RecordParser::parseHeaderRecord(Token keyword, Record& out) {
  out.clear();
  out.begin = keyword.begin;
  if (!parseSimpleRecord(keyword, out)) return false;
  Token token;
  return expect(TokenKind::Semicolon, "';' at the end of the record", token);
}

// A parameter without members; numbers and instance numbers are decoded here.
[[gnu::always_inline]] inline void RecordParser::pushLeaf(Record& out, ParamKind kind, std::uint32_t begin,
                                                          std::uint32_t end) {
  // append() may hand back a slot still filled from an earlier record, so the fields are set one
  // by one. `value` is written only when decoding succeeds; it must not be read while `decoded` is
  // false.
  Param& p = out.params.append();
  p.kind = kind;
  p.decoded = false;
  p.begin = begin;
  p.end = end;
  p.count = 0;
  // The size after appending is this entry's index plus one, which is right for a leaf: one stored
  // at index 4 gets skip 5.
  p.skip = static_cast<std::uint32_t>(out.params.size());
  if (kind == ParamKind::Integer || kind == ParamKind::Reference) {
    // The comparison adds 1 for a Reference and 0 for an Integer, which steps over the '#' and
    // shortens the length to match.
    const std::string_view text(m_lexer.text().data() + begin + (kind == ParamKind::Reference), end - begin - (kind == ParamKind::Reference));
    if (const auto v = parseInteger(text)) {
      p.value.integer = *v;
      p.decoded = true;
    }
  } else if (kind == ParamKind::Real) {
    if (const auto v = parseReal(std::string_view(m_lexer.text().data() + begin, end - begin))) {
      p.value.real = *v;
      p.decoded = true;
    }
  }
}

// ---- Fast path -------------------------------------------------------------------
// The same grammar read straight from the bytes, one dispatch per parameter
// instead of one per token and one per parameter. It builds exactly the tree
// the token path builds, and leaves every irregular input (comments, errors,
// user-defined names, deep nesting) to the token path.

namespace {
inline bool fastIsDigit(char c) { return c >= '0' && c <= '9'; }
inline bool fastIsWordStart(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}
inline bool fastIsWord(char c) { return fastIsWordStart(c) || fastIsDigit(c); }
// Capitals only: a lower-case hex digit in a binary ends the fast path and leaves the decision to
// the lexer.
inline bool fastIsHex(char c) { return fastIsDigit(c) || (c >= 'A' && c <= 'F'); }

// Whether the eight bytes at `p` are all digits, and then their value, in a
// few word operations.
inline bool eightDigits(const char* p, std::uint32_t& value) {
  // The word arithmetic below relies on the first character landing in the lowest byte, so other
  // byte orders use the plain loop. The caller must have checked that eight bytes can be read.
  if constexpr (std::endian::native != std::endian::little) {
    value = 0;
    for (int i = 0; i < 8; ++i) {
      if (!fastIsDigit(p[i])) return false;
      value = value * 10 + static_cast<std::uint32_t>(p[i] - '0');
    }
    return true;
  } else {
    std::uint64_t word;
    std::memcpy(&word, p, 8);
    // A byte passes if its high half is 3 both before and after adding 6. '9' (0x39) becomes 0x3F
    // and passes; ':' (0x3A) becomes 0x40 and fails. A byte large enough to carry into its
    // neighbour already fails on its own high half.
    if (((word & 0xF0F0F0F0F0F0F0F0ull) | (((word + 0x0606060606060606ull) & 0xF0F0F0F0F0F0F0F0ull) >> 4)) !=
        0x3333333333333333ull)
      return false;
    word -= 0x3030303030303030ull;
    // For "12345678" bytes 0, 2, 4 and 6 now hold 12, 34, 56 and 78. The odd bytes hold leftovers
    // that the masks below remove; no byte exceeds 99, so nothing carries.
    word = word * 10 + (word >> 8);  // each pair of digits
    // The upper 32 bits collect 12*1000000 + 56*100 from the first product and 34*10000 + 78 from
    // the second, together 12345678. The shift then drops the lower half.
    word = (((word & 0x000000FF000000FFull) * (100 + (1000000ull << 32))) +
            (((word >> 16) & 0x000000FF000000FFull) * (1 + (10000ull << 32)))) >> 32;
    value = static_cast<std::uint32_t>(word);
    return true;
  }
}

// Gives 1 for 0 as well, so a caller that wants no digits counted for zero has to test for it
// first.
inline std::uint32_t decimalDigitCount(std::uint32_t n) {
  std::uint32_t digits = 1;
  for (; n >= 10; n /= 10) ++digits;
  return digits;
}
}  // namespace

// Stops at the first byte that is not one of these four. If that byte starts a comment, the
// caller's next check fails and the record goes to the token path.
[[gnu::always_inline]] inline void RecordParser::fastSpace() {
  while (m_pos < m_size) {
    const char c = m_data[m_pos];
    if (c != ' ' && c != '\n' && c != '\r' && c != '\t') return;
    ++m_pos;
  }
}

// Leaves m_pos just past the word. Like the other fast functions it does not put m_pos back on
// failure; appendInstance repositions the lexer.
bool RecordParser::fastKeyword(std::uint32_t& begin, std::uint32_t& end) {
  begin = m_pos;
  if (m_pos >= m_size || !fastIsWordStart(m_data[m_pos])) return false;
  while (m_pos < m_size && fastIsWord(m_data[m_pos])) ++m_pos;
  if (m_pos < m_size && m_data[m_pos] == '-') return false;  // the token path knows hyphened words
  end = m_pos;
  return true;
}

// Starts with m_pos just past the instance name and ends just past ';'. Returning false may leave
// a half-built tree, which appendInstance removes.
bool RecordParser::fastInstanceBody(Record& out) {
  const std::size_t partsBefore = out.parts.size();
  fastSpace();
  if (m_pos >= m_size || m_data[m_pos] != '=') return false;
  ++m_pos;
  fastSpace();
  if (m_pos >= m_size) return false;
  // The part is added after its list has parsed, so `parts` holds complete ones. `userDefined` can
  // keep its default because '!' is not a word start and fails fastKeyword.
  auto part = [&]() {
    PartialRecord p;
    if (!fastKeyword(p.nameBegin, p.nameEnd)) return false;
    p.nameHash = spellingHash(m_data + p.nameBegin, p.nameEnd - p.nameBegin);
    fastSpace();
    if (m_pos >= m_size || m_data[m_pos] != '(') return false;
    ++m_pos;
    // Taken before fastList runs: it is the index at which fastList will put the List entry.
    p.list = static_cast<std::uint32_t>(out.params.size());
    if (!fastList(out, 1)) return false;
    out.parts.push_back(p);
    return true;
  };
  if (m_data[m_pos] == '(') {
    ++m_pos;
    out.complex = true;
    for (;;) {
      fastSpace();
      if (m_pos >= m_size) return false;
      if (m_data[m_pos] == ')') {
        ++m_pos;
        break;
      }
      if (!part()) return false;
    }
    if (out.parts.size() == partsBefore) return false;
  } else if (!part()) {
    return false;
  }
  fastSpace();
  if (m_pos >= m_size || m_data[m_pos] != ';') return false;
  ++m_pos;
  return true;
}

// '(' consumed.
bool RecordParser::fastList(Record& out, int depth) {
  // The outermost list of a record has depth 1, so 64 levels are accepted and the 65th is left to
  // the token path, which reports it.
  if (depth > kMaxNesting) return false;
  // An index, not a reference: appending the members may move the array to new storage. The entry
  // is looked up again once they are in.
  const std::uint32_t self = static_cast<std::uint32_t>(out.params.size());
  out.params.push_back(Param{ParamKind::List, false, m_pos - 1, 0, 0, 0, {}});
  std::uint32_t count = 0;
  fastSpace();
  if (m_pos >= m_size) return false;
  if (m_data[m_pos] != ')') {
    // After a ',' a parameter must follow, so `(1,)` fails in fastParameter on the ')'.
    for (;;) {
      if (!fastParameter(out, depth)) return false;
      ++count;
      fastSpace();
      if (m_pos >= m_size) return false;
      const char c = m_data[m_pos];
      if (c == ')') break;
      if (c != ',') return false;
      ++m_pos;
      fastSpace();
    }
  }
  ++m_pos;  // ')'
  Param& list = out.params[self];
  list.end = m_pos;
  list.count = count;
  // Counts cover direct members while skip covers the whole subtree. `(1,(2,3),4)` starting at
  // index 0 fills six entries: the outer list has count 3 and skip 6, the inner one at index 2 has
  // count 2 and skip 5.
  list.skip = static_cast<std::uint32_t>(out.params.size());
  return true;
}

bool RecordParser::fastParameter(Record& out, int depth) {
  if (m_pos >= m_size) return false;
  const std::uint32_t start = m_pos;
  const char c = m_data[m_pos];
  ParamKind kind = ParamKind::Reference;
  switch (c) {
    case '$': kind = ParamKind::Unset; ++m_pos; break;
    case '*': kind = ParamKind::Derived; ++m_pos; break;
    case '#': {
      ++m_pos;
      if (m_pos >= m_size || !fastIsDigit(m_data[m_pos])) return false;
      // The number is decoded as it is scanned; up to 18 digits cannot
      // overflow, longer ones go through parseInteger.
      const std::uint32_t digits = m_pos;
      // May wrap for a very long number, but beyond 18 digits the value is discarded and pushLeaf
      // decodes the text instead.
      std::uint64_t number = 0;
      while (m_pos < m_size && fastIsDigit(m_data[m_pos]))
        number = number * 10 + static_cast<std::uint64_t>(m_data[m_pos++] - '0');
      if (m_pos - digits > 18) break;  // kind is Reference: pushLeaf decodes it
      Param& p = pushDecoded(out, ParamKind::Reference, start, m_pos);
      p.value.integer = static_cast<std::int64_t>(number);
      return true;
    }
    // This finds the end of the string and checks its bytes; escapes stay undecoded and the span
    // includes both quotes.
    case '\'': {
      ++m_pos;
      for (;;) {
        if (m_pos >= m_size) return false;
        const unsigned char b = static_cast<unsigned char>(m_data[m_pos]);
        if (b == '\'') {
          // A doubled apostrophe is part of the text, so `'it''s'` is one string.
          if (m_pos + 1 < m_size && m_data[m_pos + 1] == '\'') {
            m_pos += 2;
            continue;
          }
          ++m_pos;
          break;
        }
        if (b == '\\') {
          // A backslash pair is taken whole, so that its second half cannot begin another escape.
          // `\S\` takes the following character along, which may be an apostrophe that must not
          // end the string. Other escapes need no special step.
          if (m_pos + 1 < m_size && m_data[m_pos + 1] == '\\') m_pos += 2;
          else if (m_pos + 3 < m_size && m_data[m_pos + 1] == 'S' && m_data[m_pos + 2] == '\\') m_pos += 4;
          else ++m_pos;
          continue;
        }
        // `b` is unsigned, so bytes from 0x80 up pass here; as plain signed chars they would
        // compare below 0x20.
        if (b < 0x20 && b != '\t' && b != '\r' && b != '\n') return false;
        ++m_pos;
      }
      kind = ParamKind::String;
      break;
    }
    case '.':
      ++m_pos;
      if (m_pos >= m_size || !fastIsWordStart(m_data[m_pos])) return false;
      while (m_pos < m_size && fastIsWord(m_data[m_pos])) ++m_pos;
      if (m_pos >= m_size || m_data[m_pos] != '.') return false;
      ++m_pos;
      kind = ParamKind::Enumeration;
      break;
    case '"':
      ++m_pos;
      // The first character must be 0 to 3; the hex digits after it may be absent, so `"0"` is
      // accepted.
      if (m_pos >= m_size || m_data[m_pos] < '0' || m_data[m_pos] > '3') return false;
      ++m_pos;
      while (m_pos < m_size && fastIsHex(m_data[m_pos])) ++m_pos;
      if (m_pos >= m_size || m_data[m_pos] != '"') return false;
      ++m_pos;
      kind = ParamKind::Binary;
      break;
    case '(':
      ++m_pos;
      return fastList(out, depth + 1);
    default:
      if (fastIsDigit(c) || c == '-' || c == '+') return fastNumber(out, start);
      if (fastIsWordStart(c)) {  // typed parameter
        // Typed parameters count as a nesting level too. They recurse through fastParameter, which
        // has no limit of its own, so the check has to stand here.
        if (depth + 1 > kMaxNesting) return false;
        std::uint32_t begin, end;
        if (!fastKeyword(begin, end)) return false;
        const std::uint32_t self = static_cast<std::uint32_t>(out.params.size());
        // The span is the type name alone and count is 1 from the start. With this entry at index
        // 3, a plain number inside it sits at 4 and skip becomes 5.
        out.params.push_back(Param{ParamKind::Typed, false, begin, end, 1, 0, {}});
        fastSpace();
        if (m_pos >= m_size || m_data[m_pos] != '(') return false;
        ++m_pos;
        fastSpace();
        if (!fastParameter(out, depth + 1)) return false;
        fastSpace();
        if (m_pos >= m_size || m_data[m_pos] != ')') return false;
        ++m_pos;
        out.params[self].skip = static_cast<std::uint32_t>(out.params.size());
        return true;
      }
      return false;
  }
  pushLeaf(out, kind, start, m_pos);
  return true;
}

// A parameter whose value the fast path decoded itself.
[[gnu::always_inline]] inline Param& RecordParser::pushDecoded(Record& out, ParamKind kind, std::uint32_t begin,
                                                              std::uint32_t end) {
  // The caller must store the value at once: `decoded` is already true, and the next append may
  // invalidate the returned reference.
  Param& p = out.params.append();
  p.kind = kind;
  p.decoded = true;
  p.begin = begin;
  p.end = end;
  p.count = 0;
  p.skip = static_cast<std::uint32_t>(out.params.size());
  return p;
}

// An integer or a real, decoded as it is scanned. The values are those of
// parseInteger and parseReal: integers of up to 18 digits, and reals of up
// to 15 significant digits whose decimal exponent lies within 22, are exact
// here (the latter as an exact integer times or divided by an exact power
// of ten, which one IEEE operation rounds correctly); any other number is
// decoded by those routines from its text.
bool RecordParser::fastNumber(Record& out, std::uint32_t start) {
  // The table ends at 1e22 because that is the last power of ten a double holds exactly (5^22 is
  // below 2^53).
  static constexpr double kPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                       1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                       1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
  bool negative = false;
  if (m_data[m_pos] == '-' || m_data[m_pos] == '+') negative = m_data[m_pos++] == '-';
  if (m_pos >= m_size || !fastIsDigit(m_data[m_pos])) return false;
  const std::uint32_t digitsBegin = m_pos;
  std::uint64_t mantissa = 0;
  int significant = 0;  // digits from the first that is not 0
  for (; m_pos < m_size && fastIsDigit(m_data[m_pos]); ++m_pos) {
    const unsigned digit = static_cast<unsigned>(m_data[m_pos] - '0');
    significant += mantissa != 0 || digit != 0;
    mantissa = mantissa * 10 + digit;  // wraps only past 19 digits, when unused
  }
  if (m_pos >= m_size || m_data[m_pos] != '.') {
    // A letter or digit sign such as in `12E3` without a point is not settled here but left to the
    // lexer.
    if (m_pos < m_size && fastIsWord(m_data[m_pos])) return false;
    // Counts leading zeros as well, unlike `significant`, so a padded integer may be decoded from
    // its text though it is small.
    if (m_pos - digitsBegin > 18) {
      pushLeaf(out, ParamKind::Integer, start, m_pos);
      return true;
    }
    Param& p = pushDecoded(out, ParamKind::Integer, start, m_pos);
    p.value.integer = negative ? -static_cast<std::int64_t>(mantissa) : static_cast<std::int64_t>(mantissa);
    return true;
  }
  ++m_pos;
  int exponent = 0;
  // Fractions are long: eight digits at a step while eight are there.
  for (std::uint32_t eight; m_pos + 8 <= m_size && eightDigits(m_data + m_pos, eight); m_pos += 8) {
    // While the mantissa is still zero, leading zeros of the block do not count: in 0.00001234 the
    // block is 1234 and adds 4. Once a nonzero digit has been seen, all eight count.
    significant += mantissa != 0 ? 8 : eight != 0 ? static_cast<int>(decimalDigitCount(eight)) : 0;
    mantissa = mantissa * 100000000 + eight;
    exponent -= 8;
  }
  for (; m_pos < m_size && fastIsDigit(m_data[m_pos]); ++m_pos) {
    const unsigned digit = static_cast<unsigned>(m_data[m_pos] - '0');
    significant += mantissa != 0 || digit != 0;
    mantissa = mantissa * 10 + digit;
    --exponent;
  }
  if (m_pos < m_size && (m_data[m_pos] == 'E' || m_data[m_pos] == 'e')) {
    ++m_pos;
    bool negativeExponent = false;
    if (m_pos < m_size && (m_data[m_pos] == '+' || m_data[m_pos] == '-')) negativeExponent = m_data[m_pos++] == '-';
    if (m_pos >= m_size || !fastIsDigit(m_data[m_pos])) return false;
    int value = 0;
    // Digits stop accumulating once the value passes 400, so it is at most 4009 and cannot
    // overflow, while m_pos still runs to the end of the number.
    for (; m_pos < m_size && fastIsDigit(m_data[m_pos]); ++m_pos)
      if (value <= 400) value = value * 10 + (m_data[m_pos] - '0');
    // 1000 lies outside the exact range whichever sign the exponent has, which sends the number to
    // parseReal. Otherwise the two exponents add up: 1.25E3 gives mantissa 125 and -2 + 3 = 1,
    // hence 1250.
    exponent = value > 400 ? 1000 : exponent + (negativeExponent ? -value : value);
  }
  if (m_pos < m_size && (fastIsWord(m_data[m_pos]) || m_data[m_pos] == '.')) return false;
  // Up to 15 digits keep the mantissa below 2^53, so its conversion to double is exact. Zero has
  // no significant digits and passes if its exponent is in range.
  if (significant > 15 || exponent < -22 || exponent > 22) {
    pushLeaf(out, ParamKind::Real, start, m_pos);
    return true;
  }
  double value = static_cast<double>(mantissa);
  // Divides for negative exponents because 1e-n is not exact in binary. 3.14159265358 becomes
  // 314159265358 / 1e11, rounded once.
  value = exponent < 0 ? value / kPowers[-exponent] : value * kPowers[exponent];
  Param& p = pushDecoded(out, ParamKind::Real, start, m_pos);
  // The sign is applied to the double, so `-0.0` remains negative zero.
  p.value.real = negative ? -value : value;
  return true;
}

// simple_record = KEYWORD "(" [ parameter { "," parameter } ] ")"
bool RecordParser::parseSimpleRecord(Token keyword, Record& out) {
  PartialRecord part;
  part.nameBegin = keyword.begin;
  part.nameEnd = keyword.end;
  part.nameHash = spellingHash(m_lexer.text().data() + keyword.begin, keyword.end - keyword.begin);
  part.userDefined = keyword.kind == TokenKind::UserKeyword;
  part.list = static_cast<std::uint32_t>(out.params.size());
  Token token;
  if (!expect(TokenKind::LParen, "'(' after the entity name", token)) return false;
  if (!parseList(out, 1)) return false;
  out.parts.push_back(part);
  return true;
}

// list = "(" [ parameter { "," parameter } ] ")"   ('(' already consumed)
bool RecordParser::parseList(Record& out, int depth) {
  if (depth > kMaxNesting)
    return fail(Token{TokenKind::LParen, m_lexer.position() - 1, m_lexer.position()},
                "aggregates are nested more than " + std::to_string(kMaxNesting) + " levels deep");
  const std::uint32_t self = static_cast<std::uint32_t>(out.params.size());
  out.params.push_back(Param{ParamKind::List, false, m_lexer.position() - 1, 0, 0, 0, {}});
  std::uint32_t count = 0;
  Token token = m_lexer.next();
  if (token.kind != TokenKind::RParen) {
    for (;;) {
      if (!parseParameter(out, depth, token)) return false;
      ++count;
      token = m_lexer.next();
      if (token.kind == TokenKind::RParen) break;
      if (token.kind != TokenKind::Comma)
        return failExpected(token, "',' or ')' in the parameter list");
      token = m_lexer.next();
    }
  }
  Param& list = out.params[self];
  // Whichever way the list ended, `token` is its ')' here, so the span covers both parentheses.
  list.end = token.end;
  list.count = count;
  list.skip = static_cast<std::uint32_t>(out.params.size());
  return true;
}

// parameter = "$" | "*" | INTEGER | REAL | STRING | ENUMERATION | BINARY
//           | INSTANCE_NAME | list | KEYWORD "(" parameter ")"
bool RecordParser::parseParameter(Record& out, int depth, Token token) {
  ParamKind kind;
  switch (token.kind) {
    case TokenKind::Dollar: kind = ParamKind::Unset; break;
    case TokenKind::Star: kind = ParamKind::Derived; break;
    case TokenKind::Integer: kind = ParamKind::Integer; break;
    case TokenKind::Real: kind = ParamKind::Real; break;
    case TokenKind::String: kind = ParamKind::String; break;
    case TokenKind::Enumeration: kind = ParamKind::Enumeration; break;
    case TokenKind::Binary: kind = ParamKind::Binary; break;
    case TokenKind::InstanceName: kind = ParamKind::Reference; break;
    case TokenKind::LParen: return parseList(out, depth + 1);
    case TokenKind::Keyword:
    case TokenKind::UserKeyword: {
      if (depth + 1 > kMaxNesting)
        return fail(token, "aggregates are nested more than " + std::to_string(kMaxNesting) +
                               " levels deep");
      const std::uint32_t self = static_cast<std::uint32_t>(out.params.size());
      out.params.push_back(Param{ParamKind::Typed, false, token.begin, token.end, 1, 0, {}});
      Token open;
      if (!expect(TokenKind::LParen, "'(' after the type name of a typed parameter", open))
        return false;
      if (!parseParameter(out, depth + 1, m_lexer.next())) return false;
      Token close;
      if (!expect(TokenKind::RParen, "')' closing the typed parameter", close)) return false;
      out.params[self].skip = static_cast<std::uint32_t>(out.params.size());
      return true;
    }
    default:
      // Also reached by Error tokens, for which fail() reports the lexer's message instead of this
      // one.
      return failExpected(token, "a parameter");
  }
  pushLeaf(out, kind, token.begin, token.end);
  return true;
}

}  // namespace rt::p21
