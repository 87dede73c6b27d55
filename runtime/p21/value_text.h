// value_text.h - the clear-text forms of exchange-file values, both ways:
// strings with their directives, reals, integers and binaries. Everything is
// independent of the C locale.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace rt::p21 {

// Decodes the body of a string token (between the apostrophes) to UTF-8:
// '' and \\, \S\c (through the code page of the last \P?\, ISO 8859-1 by
// default), \X\hh, \X2\...\X0\, \X4\...\X0\. Raw bytes of 0x80 and above are
// taken as UTF-8 when they form a valid sequence, else as ISO 8859-1; line
// ends inside the string are dropped. On failure returns false and sets
// `errorAt` (offset in `body`) and `error`. `latin1At`, when given, receives
// the offset of the first raw byte read as ISO 8859-1, npos when none was.
// `keptAt`, when given, lets a backslash that begins no directive (as in
// 'C:\Users', which producers write) and a \X0\ that closes nothing stand
// for themselves, and receives the offset of the first such, npos when
// none was; without it they are errors.
[[nodiscard]] bool decodeString(std::string_view body, std::string& out, std::size_t& errorAt,
                                std::string& error, std::size_t* latin1At = nullptr,
                                std::size_t* keptAt = nullptr);

// What a warning says of the text kept as written at `at` of `body`:
// "unknown string directive '\U' is kept as written".
std::string keptAsWrittenMessage(std::string_view body, std::size_t at);

// What is wrong at `at`, a raw byte of `body` that begins no valid UTF-8
// sequence, as a warning says it: "byte 0xE9 is not UTF-8 (a sequence cut
// short) and is read as ISO 8859-1".
std::string notUtf8Message(std::string_view body, std::size_t at);

// Appends the string token for a UTF-8 text, apostrophes included: printable
// ASCII as itself ('' and \\ doubled), every other character in \X2\ (BMP)
// or \X4\ runs closed by \X0\. Bytes that are not valid UTF-8 are taken as
// ISO 8859-1 characters.
void appendEncodedString(std::string& out, std::string_view utf8);

// Parses an integer token; nullopt when it does not fit in 64 bits.
[[nodiscard]] std::optional<std::int64_t> parseInteger(std::string_view text);
// Parses a real token (or an integer token, for REAL domains).
[[nodiscard]] std::optional<double> parseReal(std::string_view text);

// Appends the shortest text that reads back as the same double and always
// carries a decimal point ("1.", "0.5", "1.E+20", "-2.5E-07"). False for
// infinities and NaN, which the format cannot express.
[[nodiscard]] bool appendReal(std::string& out, double value);

void appendInteger(std::string& out, std::int64_t value);

// The same forms written at `at`, which has room for kMaxRealText or
// kMaxIntegerText bytes; they return the end of the text (writeReal nullptr
// for infinities and NaN).
inline constexpr std::size_t kMaxRealText = 48;
inline constexpr std::size_t kMaxIntegerText = 24;
char* writeReal(char* at, double value);
char* writeInteger(char* at, std::int64_t value);

}  // namespace rt::p21
