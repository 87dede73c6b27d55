// value_text.cpp - decoding and encoding of exchange-file value texts.
#include "runtime/p21/value_text.h"

#include <iconv.h>

#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <mutex>

namespace rt::p21 {
namespace {

// Turns the value texts of an exchange file into C++ values and back: strings, integers and reals.
// Strings are decoded to UTF-8 by walking the text directive by directive, and encoded again as
// printable ASCII with hex directives for the rest. Numbers try a cheap exact route first and
// leave the harder reals to from_chars and to_chars. The write functions put characters at a
// pointer and return the new end without checking room, so the caller provides a large enough
// buffer; the append functions wrap them for std::string.
int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Writes the shortest form for the code point: U+00E9 becomes C3 A9, from 0xC0 | 3 and 0x80 |
// 0x29. Nothing is checked here; callers have to rule out surrogates and values above 0x10FFFF
// first.
void appendUtf8(std::string& out, std::uint32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// Length of the valid UTF-8 sequence at `s` (its code point in `cp`), 0 if
// the bytes there are not one.
std::size_t utf8Sequence(std::string_view s, std::size_t i, std::uint32_t& cp) {
  const unsigned char b0 = static_cast<unsigned char>(s[i]);
  std::size_t length;
  std::uint32_t min;
  // `min` is the smallest code point that needs this length. C0 and C1 are left out because they
  // could only begin overlong forms, and F5 upwards because they would pass U+10FFFF.
  if (b0 >= 0xC2 && b0 <= 0xDF) { length = 2; cp = b0 & 0x1F; min = 0x80; }
  else if (b0 >= 0xE0 && b0 <= 0xEF) { length = 3; cp = b0 & 0x0F; min = 0x800; }
  else if (b0 >= 0xF0 && b0 <= 0xF4) { length = 4; cp = b0 & 0x07; min = 0x10000; }
  else return 0;
  if (i + length > s.size()) return 0;
  for (std::size_t k = 1; k < length; ++k) {
    const unsigned char b = static_cast<unsigned char>(s[i + k]);
    if ((b & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (b & 0x3F);
  }
  // The lead byte alone does not settle these cases: E0 80 80 has the right shape but gives 0,
  // below the 0x800 that three bytes are for, and ED A0 80 gives the surrogate D800.
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  return length;
}

// Why the bytes at `i` are no UTF-8 sequence, for a byte utf8Sequence refused.
const char* whyNotUtf8(std::string_view s, std::size_t i) {
  const unsigned char b0 = static_cast<unsigned char>(s[i]);
  if (b0 <= 0xBF) return "a continuation byte without a lead byte";
  if (b0 <= 0xC1) return "an overlong form";
  if (b0 >= 0xF5) return "a byte UTF-8 never uses";
  const std::size_t length = b0 <= 0xDF ? 2 : b0 <= 0xEF ? 3 : 4;
  // Must come before the look at the second byte, since it proves that this byte exists.
  for (std::size_t k = 1; k < length; ++k) {
    if (i + k >= s.size() || (static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80)
      return "a sequence cut short";
  }
  const unsigned char b1 = static_cast<unsigned char>(s[i + 1]);
  if ((b0 == 0xE0 && b1 < 0xA0) || (b0 == 0xF0 && b1 < 0x90)) return "an overlong form";
  // The sequence is complete and not overlong by now, so with lead byte ED a surrogate is the one
  // reason left for the refusal; after it, what remains is F4 with a second byte above 8F.
  if (b0 == 0xED) return "a UTF-16 surrogate";
  return "a code point beyond U+10FFFF";
}

// Upper halves (0xA0-0xFF) of ISO 8859-1 to -9 as code points, built once
// through iconv; 0 marks a position the code page leaves unassigned.
using UpperHalf = std::array<std::uint32_t, 128>;

// Returns the table of ISO 8859-`part`, indexed by byte minus 0x80, or nullptr when iconv does not
// offer that page. `part` must lie within 0 to 9, as it indexes the arrays directly. The lock
// covers the building; a finished table is not written again, so the returned pointer can be read
// after the lock is released.
const UpperHalf* codePage(int part) {
  static std::array<UpperHalf, 10> tables;
  static std::array<bool, 10> built{};
  static std::array<bool, 10> usable{};
  static std::mutex mutex;
  std::lock_guard<std::mutex> lock(mutex);
  if (!built[part]) {
    // Set before the attempt, so a page that iconv refuses is asked for once and not on each later
    // call.
    built[part] = true;
    const std::string name = "ISO-8859-" + std::to_string(part);
    iconv_t cd = iconv_open("UTF-32LE", name.c_str());
    if (cd != reinterpret_cast<iconv_t>(-1)) {
      usable[part] = true;
      for (int b = 0; b < 128; ++b) {
        char in = static_cast<char>(0x80 + b);
        unsigned char outBytes[8] = {};
        char* inPtr = &in;
        std::size_t inLeft = 1;
        char* outPtr = reinterpret_cast<char*>(outBytes);
        std::size_t outLeft = sizeof outBytes;
        // Brings the converter back to its initial state, so that a byte that failed leaves
        // nothing behind for the next one.
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        if (iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) == static_cast<std::size_t>(-1)) {
          tables[part][b] = 0;
        } else {
          // UTF-32LE fixes the byte order and has no byte order mark, so the code point can be put
          // together the same way on any host.
          tables[part][b] = outBytes[0] | (outBytes[1] << 8) | (outBytes[2] << 16) |
                            (static_cast<std::uint32_t>(outBytes[3]) << 24);
        }
      }
      iconv_close(cd);
    }
  }
  return usable[part] ? &tables[part] : nullptr;
}

}  // namespace

// `at` must be the position of a byte that utf8Sequence refused, as decodeString reports in
// `latin1At`; for a valid sequence the reason given would be meaningless.
std::string notUtf8Message(std::string_view body, std::size_t at) {
  char byte[8];
  std::snprintf(byte, sizeof byte, "0x%02X", static_cast<unsigned char>(body[at]));
  return std::string("byte ") + byte + " is not UTF-8 (" + whyNotUtf8(body, at) +
         ") and is read as ISO 8859-1";
}

// Belongs to the position decodeString reports in `keptAt`. A backslash at the very end of the
// text has no character after it, and the message then shows the backslash alone.
std::string keptAsWrittenMessage(std::string_view body, std::size_t at) {
  const std::string_view rest = body.substr(at);
  if (rest.substr(0, 4) == "\\X0\\") return "\\X0\\ without an opening \\X2\\ or \\X4\\ is kept as written";
  return "unknown string directive '\\" + (rest.size() > 1 ? std::string(1, rest[1]) : std::string()) +
         "' is kept as written";
}

// Decodes the text between the outer apostrophes into UTF-8. On failure it returns false with
// `errorAt` and `error` set, and `out` holds what was decoded up to there. `latin1At` and `keptAt`
// may be null; otherwise they receive the first position of their kind, or npos. Passing `keptAt`
// also changes the result: unknown directives are then kept where they would otherwise be errors.
// Known directives with bad contents fail in both cases.
bool decodeString(std::string_view body, std::string& out, std::size_t& errorAt,
                  std::string& error, std::size_t* latin1At, std::size_t* keptAt) {
  out.clear();
  if (latin1At) *latin1At = std::string_view::npos;
  if (keptAt) *keptAt = std::string_view::npos;
  int page = 1;
  const std::size_t n = body.size();
  std::size_t i = 0;
  // A backslash that is no directive stands for itself, when the caller
  // allows it.
  auto keep = [&](std::size_t at, std::size_t length) {
    if (*keptAt == std::string_view::npos) *keptAt = at;
    out.append(body.substr(at, length));
    i = at + length;
  };
  // Returns false so that a failing branch can set the error and leave in one statement.
  auto failAt = [&](std::size_t at, std::string message) {
    errorAt = at;
    error = std::move(message);
    return false;
  };
  while (i < n) {
    const char c = body[i];
    if (c == '\'') {  // the lexer only lets doubled apostrophes through
      out += '\'';
      i += 2;
      continue;
    }
    // Line breaks inside a string are dropped: they come from wrapping the file's lines. A line
    // break that belongs to the value is written as a hex directive, as appendEncodedString does.
    if (c == '\r' || c == '\n') {
      ++i;
      continue;
    }
    if (static_cast<unsigned char>(c) >= 0x80) {
      std::uint32_t cp;
      const std::size_t length = utf8Sequence(body, i, cp);
      if (length != 0) {
        out.append(body.substr(i, length));
        i += length;
      } else {
        if (latin1At && *latin1At == std::string_view::npos) *latin1At = i;
        // A byte that is not UTF-8 is read as ISO 8859-1, where byte and code point are equal: a
        // lone E9 becomes U+00E9. Only one byte is passed over, so a valid sequence right after it
        // is still recognised.
        appendUtf8(out, static_cast<unsigned char>(c));
        ++i;
      }
      continue;
    }
    if (c != '\\') {
      out += c;
      ++i;
      continue;
    }
    // A directive.
    const std::size_t start = i;
    // Tested before the other directives, so that the second backslash of a pair is not taken for
    // the start of one.
    if (i + 1 < n && body[i + 1] == '\\') {
      out += '\\';
      i += 2;
      continue;
    }
    const std::string_view rest = body.substr(i);
    if (rest.size() >= 4 && rest[1] == 'S' && rest[2] == '\\') {
      const unsigned char ch = static_cast<unsigned char>(rest[3]);
      // The upper bound matters for memory too: with `ch` at most 0x7E, the lookup in the 128
      // entries below stays in range.
      if (ch < 0x20 || ch > 0x7E)
        return failAt(start, "\\S\\ must be followed by a printable character");
      // On page 1 the code point is the byte itself, so no table is needed: \S\D is 0x44 + 0x80 =
      // U+00C4.
      if (page == 1) {
        appendUtf8(out, ch + 0x80u);
      } else {
        const UpperHalf* table = codePage(page);
        if (table == nullptr)
          return failAt(start, "code page ISO 8859-" + std::to_string(page) + " is not available");
        // The table starts at byte 0x80, so `ch` is the index without adding anything. After \PE\,
        // which selects page 5, \S\0 looks up entry 0x30, byte 0xB0, and gives U+0410.
        const std::uint32_t cp = (*table)[ch];
        if (cp == 0)
          return failAt(start, "\\S\\ character is not defined in ISO 8859-" + std::to_string(page));
        appendUtf8(out, cp);
      }
      i += 4;
      continue;
    }
    if (rest.size() >= 4 && rest[1] == 'P' && rest[3] == '\\') {
      if (rest[2] < 'A' || rest[2] > 'I')
        return failAt(start, "unknown code page directive \\P" + std::string(1, rest[2]) + "\\");
      page = rest[2] - 'A' + 1;
      i += 4;
      continue;
    }
    if (rest.size() >= 3 && rest[1] == 'X' && rest[2] == '\\') {
      if (rest.size() < 5 || hexValue(rest[3]) < 0 || hexValue(rest[4]) < 0)
        return failAt(start, "\\X\\ must be followed by two hex digits");
      // Two hex digits name a code point up to U+00FF directly, whatever page is selected: \X\E9
      // gives U+00E9.
      appendUtf8(out, static_cast<std::uint32_t>(hexValue(rest[3]) * 16 + hexValue(rest[4])));
      i += 5;
      continue;
    }
    if (rest.size() >= 4 && rest[1] == 'X' && (rest[2] == '2' || rest[2] == '4') &&
        rest[3] == '\\') {
      const int digits = rest[2] == '2' ? 4 : 8;
      const std::string name = rest[2] == '2' ? "\\X2\\" : "\\X4\\";
      std::size_t j = i + 4;
      // The first half of a surrogate pair waiting for its second; 0 means none, which is
      // unambiguous because a high surrogate is at least 0xD800.
      std::uint32_t pendingHigh = 0;
      for (;;) {
        // The closing directive is looked for only between groups. With a high surrogate still
        // waiting, the text ended in half a character and is refused.
        if (j + 4 <= n && body.substr(j, 4) == "\\X0\\") {
          if (pendingHigh != 0) return failAt(start, name + " directive holds an unpaired surrogate");
          j += 4;
          break;
        }
        std::uint32_t cp = 0;
        for (int k = 0; k < digits; ++k) {
          // Running out of text or meeting a backslash before the first digit means the directive
          // was left open; in the middle of a group it means that the group is too short.
          if (j + k >= n || body[j + k] == '\\') {
            if (k == 0) return failAt(start, name + " directive is not closed with \\X0\\");
            return failAt(start, name + " directive needs groups of " + std::to_string(digits) +
                                     " hex digits");
          }
          const int v = hexValue(body[j + k]);
          if (v < 0) return failAt(j + k, "invalid hex digit in " + name + " directive");
          cp = cp * 16 + static_cast<std::uint32_t>(v);
        }
        j += digits;
        if (digits == 4 && cp >= 0xD800 && cp <= 0xDBFF && pendingHigh == 0) {
          pendingHigh = cp;
          continue;
        }
        if (pendingHigh != 0) {
          if (cp < 0xDC00 || cp > 0xDFFF)
            return failAt(start, name + " directive holds an unpaired surrogate");
          // Each half carries ten bits. D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = U+1F600.
          cp = 0x10000 + ((pendingHigh - 0xD800) << 10) + (cp - 0xDC00);
          pendingHigh = 0;
        } else if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
          return failAt(start, name + " directive holds an invalid character");
        }
        appendUtf8(out, cp);
      }
      i = j;
      continue;
    }
    if (rest.size() >= 4 && rest.substr(0, 4) == "\\X0\\") {
      if (keptAt) {
        keep(start, 4);
        continue;
      }
      return failAt(start, "\\X0\\ without an opening \\X2\\ or \\X4\\");
    }
    if (keptAt) {
      // Only the backslash is kept and stepped over; what follows is decoded as ordinary text, so
      // a stray \Q comes out as a backslash and a Q.
      keep(start, 1);
      continue;
    }
    return failAt(start, "unknown string directive starting with '\\" +
                             (rest.size() > 1 ? std::string(1, rest[1]) : std::string()) + "'");
  }
  return true;
}

void appendEncodedString(std::string& out, std::string_view utf8) {
  static const char kHex[] = "0123456789ABCDEF";
  out += '\'';
  const std::size_t n = utf8.size();
  std::size_t i = 0;
  while (i < n) {
    // A run of printable characters that need no escaping goes in one piece.
    std::size_t run = i;
    while (run < n) {
      const unsigned char r = static_cast<unsigned char>(utf8[run]);
      if (r < 0x20 || r > 0x7E || r == '\'' || r == '\\') break;
      ++run;
    }
    if (run > i) {
      out.append(utf8.data() + i, run - i);
      i = run;
      if (i >= n) break;
    }
    const unsigned char c = static_cast<unsigned char>(utf8[i]);
    // A printable character that stopped the run above can only be an apostrophe or a backslash,
    // which is why the second case needs no test.
    if (c >= 0x20 && c <= 0x7E) {
      if (c == '\'') out += "''";
      else out += "\\\\";
      ++i;
      continue;
    }
    // A run of characters outside printable ASCII, in one directive per plane kind.
    bool wide = false;
    bool open = false;
    while (i < n) {
      const unsigned char b = static_cast<unsigned char>(utf8[i]);
      if (b >= 0x20 && b <= 0x7E) break;
      std::uint32_t cp = b;
      std::size_t length = 1;
      if (b >= 0x80) {
        const std::size_t seq = utf8Sequence(utf8, i, cp);
        // utf8Sequence may have changed `cp` before refusing the bytes, so it is set back to the
        // single byte. That byte is then written as ISO 8859-1, matching how decodeString reads
        // it.
        if (seq != 0) length = seq;
        else cp = b;
      }
      const bool needWide = cp > 0xFFFF;
      // The directive is changed only when the needed width changes, so neighbours share one: two
      // é in a row give \X2\00E900E9\X0\. A character above U+FFFF closes it and opens \X4\.
      if (!open || needWide != wide) {
        if (open) out += "\\X0\\";
        out += needWide ? "\\X4\\" : "\\X2\\";
        open = true;
        wide = needWide;
      }
      // Eight digits starting from bit 28, or four starting from bit 12, highest first.
      for (int shift = wide ? 28 : 12; shift >= 0; shift -= 4) out += kHex[(cp >> shift) & 0xF];
      i += length;
    }
    if (open) out += "\\X0\\";
  }
  out += '\'';
}

// Takes an optional sign and decimal digits, nothing else. Empty text, a sign alone, any other
// character and a value outside 64 bits all give nullopt.
std::optional<std::int64_t> parseInteger(std::string_view text) {
  std::size_t i = 0;
  bool negative = false;
  if (!text.empty() && (text[0] == '+' || text[0] == '-')) negative = text[i++] == '-';
  if (i == text.size()) return std::nullopt;
  // Accumulated negative, so that the most negative value fits too.
  std::int64_t value = 0;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (c < '0' || c > '9') return std::nullopt;
    if (__builtin_mul_overflow(value, 10, &value) || __builtin_sub_overflow(value, c - '0', &value))
      return std::nullopt;
  }
  if (!negative) {
    // 9223372036854775808 without a minus accumulates to the most negative value, which has no
    // positive counterpart. Negating it would overflow, so it is refused.
    if (value == std::numeric_limits<std::int64_t>::min()) return std::nullopt;
    value = -value;
  }
  return value;
}

namespace {

// Decimal reals with at most 15 significant digits and a small exponent are
// exact as (integer) * or / (power of ten): both operands are exact doubles
// and one IEEE operation rounds correctly. Most reals of exchange files take
// this path; the others go to from_chars.
bool parseShortDecimal(std::string_view text, double& out) {
  static constexpr double kPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                       1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                       1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
  std::size_t i = 0;
  const std::size_t n = text.size();
  bool negative = false;
  if (i < n && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  std::uint64_t mantissa = 0;
  int digits = 0;
  int exponent = 0;
  bool any = false;
  for (; i < n && text[i] >= '0' && text[i] <= '9'; ++i, any = true) {
    // Leading zeros do not count as digits: 0.001 has one, with mantissa 1 and exponent -3.
    // Trailing zeros do count, so 12.50 is mantissa 1250 with exponent -2.
    if (mantissa != 0 || text[i] != '0') ++digits;
    mantissa = mantissa * 10 + static_cast<std::uint64_t>(text[i] - '0');
    // Fifteen digits keep the mantissa below 2^53, where a double holds integers exactly. Leaving
    // here also keeps the 64-bit accumulation from overflowing. False means "not by this path",
    // not that the text is wrong.
    if (digits > 15) return false;
  }
  if (i < n && text[i] == '.') {
    for (++i; i < n && text[i] >= '0' && text[i] <= '9'; ++i, any = true) {
      if (mantissa != 0 || text[i] != '0') ++digits;
      mantissa = mantissa * 10 + static_cast<std::uint64_t>(text[i] - '0');
      --exponent;
      if (digits > 15) return false;
    }
  }
  // A point or a sign without a digit on either side is no number.
  if (!any) return false;
  if (i < n && (text[i] == 'E' || text[i] == 'e')) {
    ++i;
    bool negativeExponent = false;
    if (i < n && (text[i] == '-' || text[i] == '+')) negativeExponent = text[i++] == '-';
    int value = 0;
    bool exponentDigits = false;
    for (; i < n && text[i] >= '0' && text[i] <= '9'; ++i, exponentDigits = true) {
      value = value * 10 + (text[i] - '0');
      // Keeps the int from overflowing on a long exponent; a value this large is beyond the power
      // table anyway.
      if (value > 400) return false;
    }
    if (!exponentDigits) return false;
    exponent += negativeExponent ? -value : value;
  }
  // 10^22 is the largest power of ten that a double holds exactly, and so the end of the table.
  // Characters left over also send the text to the strict parser.
  if (i != n || exponent < -22 || exponent > 22) return false;
  double value = static_cast<double>(mantissa);
  value = exponent < 0 ? value / kPowers[-exponent] : value * kPowers[exponent];
  // The sign is applied last, to the double, so "-0." keeps its negative zero.
  out = negative ? -value : value;
  return true;
}

}  // namespace

// Gives nullopt for text that is not a number as a whole and for values too large for a double,
// such as 1E400.
std::optional<double> parseReal(std::string_view text) {
  double fast;
  if (parseShortDecimal(text, fast)) return fast;
  // from_chars does not accept a leading plus sign, so it is taken off first.
  if (!text.empty() && text[0] == '+') text.remove_prefix(1);
  double value = 0;
  const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || ptr != text.data() + text.size()) return std::nullopt;
  return value;
}

namespace {

// 10^0 to 10^19.
constexpr std::uint64_t kPowersOfTen[] = {
    1ull, 10ull, 100ull, 1000ull, 10000ull, 100000ull, 1000000ull, 10000000ull, 100000000ull,
    1000000000ull, 10000000000ull, 100000000000ull, 1000000000000ull, 10000000000000ull,
    100000000000000ull, 1000000000000000ull, 10000000000000000ull, 100000000000000000ull,
    1000000000000000000ull, 10000000000000000000ull};

// "00" to "99", for writing two digits at a step.
constexpr auto kDigitPairs = [] {
  std::array<char, 200> pairs{};
  for (int i = 0; i < 100; ++i) {
    pairs[2 * i] = static_cast<char>('0' + i / 10);
    pairs[2 * i + 1] = static_cast<char>('0' + i % 10);
  }
  return pairs;
}();

// The decimal digits of `n` at `at`, two at a step from the last; returns
// their end.
char* writeDigits(char* at, std::uint64_t n) {
  // Handles zero as well, whose bit width of 0 would spoil the estimate of the length below.
  if (n < 10) {
    *at = static_cast<char>('0' + n);
    return at + 1;
  }
  // log10 from the bit width (1233 / 4096 is log10(2) to four places), then
  // one comparison.
  const int estimate = (std::bit_width(n) * 1233) >> 12;
  // For 1234 the width is 11, the estimate 11 * 1233 >> 12 = 3, and the length 4, as 1234 is not
  // below 1000. For 999 the width is 10, the estimate again 3, but 999 is below 1000, so the
  // length is 3.
  const int length = estimate + 1 - (n < kPowersOfTen[estimate]);
  char* p = at + length;
  while (n >= 100) {
    p -= 2;
    std::memcpy(p, &kDigitPairs[2 * (n % 100)], 2);
    n /= 100;
  }
  // One or two digits are left: after 1234 has placed "34", 12 goes in as a pair; after 123 has
  // placed "23", 1 goes in alone.
  if (n >= 10) {
    p -= 2;
    std::memcpy(p, &kDigitPairs[2 * n], 2);
  } else {
    *--p = static_cast<char>('0' + n);
  }
  return at + length;
}

constexpr double kExactPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,
                                   1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15, 1e16, 1e17};

// Values from 0.001 up to 2^53 that are (integer) / 10^k for a small k are
// written as that integer with the decimal point k digits from its end,
// using the smallest such k: the division reads back exactly, and this is
// much cheaper than the general shortest-form search. Returns the end of
// the text written at `at`, or nullptr.
char* writeShortDecimal(char* at, double value) {
  const double magnitude = std::fabs(value);
  // Written as a negated range so that NaN fails it too. Zero is also turned away, and the general
  // path writes it.
  if (!(magnitude >= 1e-3 && magnitude < 9007199254740992.0)) return nullptr;
  for (int k = 0; k < 18; ++k) {
    const double scaled = magnitude * kExactPowers[k];
    // A larger k would only make the product larger, so there is no use in going on. The limit
    // also keeps the conversion to a 64-bit integer in range.
    if (scaled >= 9007199254740992.0) return nullptr;
    // Below 2^53, a double is an integer exactly when it survives the trip
    // through an integer (cheaper than floor on processors without SSE4.1).
    if (static_cast<double>(static_cast<std::int64_t>(scaled)) != scaled || scaled / kExactPowers[k] != magnitude)
      continue;
    // 12.5 fails at k = 0 and passes at k = 1 with 125. Nothing has been written up to this point,
    // so a nullptr return leaves the caller's buffer as it was.
    const auto integer = static_cast<std::uint64_t>(scaled);
    if (value < 0) *at++ = '-';
    if (integer < kPowersOfTen[k]) {  // below 1: "0.", the zeros, the digits
      *at++ = '0';
      *at++ = '.';
      // For 0.05, k is 2 and the integer 5; it is below 10^1, so one zero goes in before it and
      // the text is "0.05". For 0.125, 125 is not below 10^2 and no zero is needed.
      for (int z = 1; z < k && integer < kPowersOfTen[k - z]; ++z) *at++ = '0';
      return writeDigits(at, integer);
    }
    // The digits, then the last k of them moved on by one for the point.
    char* end = writeDigits(at, integer);
    // Works from the end backwards so that no digit is overwritten before it has moved: "125" with
    // k = 1 becomes "12.5". With k = 0 nothing moves and the point is put at the end, as in "3.".
    for (char* p = end; p > end - k; --p) *p = p[-1];
    end[-k] = '.';
    return end + 1;
  }
  return nullptr;
}

}  // namespace

// Writes a real so that it always has a decimal point, with an upper-case E for an exponent.
// Returns the end of the text, without a terminating zero, or nullptr for infinities and NaN.
char* writeReal(char* at, double value) {
  if (!std::isfinite(value)) return nullptr;
  if (char* end = writeShortDecimal(at, value)) return end;
  char buffer[40];
  const auto [ptr, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  if (ec != std::errc()) return nullptr;
  const char* end = ptr;
  // Stays at the end when there is no exponent, so the copy below then covers the whole text.
  const char* exponent = end;
  bool point = false;
  for (const char* c = buffer; c < end; ++c) {
    if (*c == '.') point = true;
    else if (*c == 'e') {
      exponent = c;
      break;
    }
  }
  std::memcpy(at, buffer, static_cast<std::size_t>(exponent - buffer));
  at += exponent - buffer;
  // The point goes between mantissa and exponent: to_chars gives 1e+20 for 10^20, which becomes
  // "1.E+20", and 0 becomes "0.".
  if (!point) *at++ = '.';
  if (exponent != end) {
    *at++ = 'E';
    std::memcpy(at, exponent + 1, static_cast<std::size_t>(end - exponent - 1));
    at += end - exponent - 1;
  }
  return at;
}

// False means that the value is not finite; `out` is then unchanged, and the caller has to decide
// what to write in its place.
bool appendReal(std::string& out, double value) {
  char buffer[kMaxRealText];
  const char* end = writeReal(buffer, value);
  if (!end) return false;
  out.append(buffer, static_cast<std::size_t>(end - buffer));
  return true;
}


char* writeInteger(char* at, std::int64_t value) {
  if (value < 0) {
    *at++ = '-';
    // Negated as an unsigned number, because the most negative value has no positive int64 form:
    // it wraps to 9223372036854775808, which is its magnitude.
    return writeDigits(at, 0 - static_cast<std::uint64_t>(value));
  }
  return writeDigits(at, static_cast<std::uint64_t>(value));
}

void appendInteger(std::string& out, std::int64_t value) {
  char buffer[kMaxIntegerText];
  out.append(buffer, static_cast<std::size_t>(writeInteger(buffer, value) - buffer));
}

}  // namespace rt::p21
