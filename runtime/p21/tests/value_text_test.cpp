// String directives both ways, reals that read back to the same double,
// integers at their limits.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>
#include <string>

#include "runtime/p21/value_text.h"

namespace rt::p21 {
namespace {

// One accepted body and the text it must decode to. Both are C strings, so a case ends at its
// first zero byte and cannot hold one inside.
struct DecodeCase {
  const char* body;  // between the apostrophes
  const char* utf8;
};

class DecodeString : public ::testing::TestWithParam<DecodeCase> {};

// The decoder's message goes to the failure output, so a body refused by mistake shows the reason.
// Nothing is asserted about the offset, because decodeString sets it on failure only.
TEST_P(DecodeString, GivesUtf8) {
  std::string out, error;
  std::size_t at = 0;
  ASSERT_TRUE(decodeString(GetParam().body, out, at, error)) << error;
  EXPECT_EQ(out, GetParam().utf8);
}

INSTANTIATE_TEST_SUITE_P(
    Directives, DecodeString,
    ::testing::Values(
        DecodeCase{"plain text", "plain text"},
        DecodeCase{"it''s", "it's"},
        DecodeCase{"a\\\\b", "a\\b"},
        DecodeCase{"\\S\\D", "\xC3\x84"},            // ISO 8859-1 by default: 0xC4
        DecodeCase{"\\S\\'", "\xC2\xA7"},            // apostrophe belongs to \S\: 0xA7
        DecodeCase{"\\PB\\\\S\\9", "\xC5\xA1"},      // ISO 8859-2 0xB9: s with caron
        DecodeCase{"\\PE\\\\S\\P\\PA\\\\S\\P", "\xD0\xB0\xC3\x90"},  // 8859-5 then back to 8859-1
        DecodeCase{"\\X\\E9t\\X\\e9", "\xC3\xA9t\xC3\xA9"},
        DecodeCase{"\\X2\\00E9004B\\X0\\", "\xC3\xA9K"},
        DecodeCase{"\\X2\\D83DDE00\\X0\\", "\xF0\x9F\x98\x80"},  // surrogate pair
        DecodeCase{"\\X4\\0001F600\\X0\\x", "\xF0\x9F\x98\x80x"},
        DecodeCase{"\\X2\\\\X0\\", ""},
        DecodeCase{"caf\xC3\xA9", "caf\xC3\xA9"},    // raw UTF-8 is kept
        DecodeCase{"caf\xE9", "caf\xC3\xA9"},        // a stray 8-bit byte is ISO 8859-1
        DecodeCase{"ab\r\ncd", "abcd"}));            // line ends inside strings are dropped

// One refused body. The offset counts bytes from the start of the body: it is the directive's
// opening backslash, except for a bad hex digit, where it is the digit itself.
struct DecodeErrorCase {
  const char* body;
  std::size_t at;
  const char* message;
};

class DecodeStringError : public ::testing::TestWithParam<DecodeErrorCase> {};

TEST_P(DecodeStringError, SaysWhereAndWhat) {
  std::string out, error;
  // No case expects offset 99, so a failure path that forgot to set the offset would be caught
  // here.
  std::size_t at = 99;
  ASSERT_FALSE(decodeString(GetParam().body, out, at, error));
  EXPECT_EQ(at, GetParam().at);
  EXPECT_EQ(error, GetParam().message);
}

// The first two cases differ in where the digits stop. After 00E9 a full group has been read, so
// the missing part is the closing \X0\; after 00E the group itself is short. In the last case '!'
// (0x21) stands for 0xA1, which part 6 leaves unassigned.
INSTANTIATE_TEST_SUITE_P(
    Directives, DecodeStringError,
    ::testing::Values(
        DecodeErrorCase{"ab\\X2\\00E9", 2, "\\X2\\ directive is not closed with \\X0\\"},
        DecodeErrorCase{"\\X2\\00E\\X0\\", 0, "\\X2\\ directive needs groups of 4 hex digits"},
        DecodeErrorCase{"\\X4\\00E9\\X0\\", 0, "\\X4\\ directive needs groups of 8 hex digits"},
        DecodeErrorCase{"\\X2\\00G9\\X0\\", 6, "invalid hex digit in \\X2\\ directive"},
        DecodeErrorCase{"\\X2\\D83D\\X0\\", 0, "\\X2\\ directive holds an unpaired surrogate"},
        DecodeErrorCase{"\\X4\\00110000\\X0\\", 0, "\\X4\\ directive holds an invalid character"},
        DecodeErrorCase{"x\\X0\\", 1, "\\X0\\ without an opening \\X2\\ or \\X4\\"},
        DecodeErrorCase{"\\X\\4", 0, "\\X\\ must be followed by two hex digits"},
        DecodeErrorCase{"\\PZ\\", 0, "unknown code page directive \\PZ\\"},
        DecodeErrorCase{"a\\Q", 1, "unknown string directive starting with '\\Q'"},
        DecodeErrorCase{"\\PF\\\\S\\!", 4, "\\S\\ character is not defined in ISO 8859-6"}));

// The token includes its outer apostrophes, unlike the body in DecodeCase.
struct EncodeCase {
  const char* utf8;
  const char* token;
};

class EncodeString : public ::testing::TestWithParam<EncodeCase> {};

// Checks the exact spelling first, then the round trip. This works only for valid UTF-8 input,
// since a stray byte comes back as a two-byte character; that case has its own test below.
TEST_P(EncodeString, WritesDirectivesAndReadsBack) {
  std::string token;
  appendEncodedString(token, GetParam().utf8);
  EXPECT_EQ(token, GetParam().token);
  std::string back, error;
  std::size_t at = 0;
  // decodeString takes the body alone, so the first and last characters, the apostrophes, are cut
  // off.
  ASSERT_TRUE(decodeString(std::string_view(token).substr(1, token.size() - 2), back, at, error))
      << error;
  EXPECT_EQ(back, GetParam().utf8);
}

INSTANTIATE_TEST_SUITE_P(
    Forms, EncodeString,
    ::testing::Values(
        EncodeCase{"", "''"},
        EncodeCase{"it's a \\ path", "'it''s a \\\\ path'"},
        EncodeCase{"caf\xC3\xA9!", "'caf\\X2\\00E9\\X0\\!'"},
        EncodeCase{"\xC3\xA9\xE2\x82\xAC", "'\\X2\\00E920AC\\X0\\'"},
        EncodeCase{"a\xF0\x9F\x98\x80\xC3\xA9", "'a\\X4\\0001F600\\X0\\\\X2\\00E9\\X0\\'"},
        EncodeCase{"tab\there\nnl", "'tab\\X2\\0009\\X0\\here\\X2\\000A\\X0\\nl'"}));

// 0xE9 would lead a three-byte sequence, but only one byte follows it. It is therefore taken alone
// as U+00E9, and the 'z' after it stays plain text.
TEST(EncodeString, InvalidUtf8BytesAreLatin1) {
  std::string token;
  appendEncodedString(token, "a\xE9z");
  EXPECT_EQ(token, "'a\\X2\\00E9\\X0\\z'");
}

// A value and the one spelling expected for it.
struct RealCase {
  double value;
  const char* text;
};

class FormatReal : public ::testing::TestWithParam<RealCase> {};

TEST_P(FormatReal, AlwaysCarriesADecimalPoint) {
  std::string out;
  ASSERT_TRUE(appendReal(out, GetParam().value));
  EXPECT_EQ(out, GetParam().text);
  const auto back = parseReal(out);
  ASSERT_TRUE(back.has_value()) << out;
  EXPECT_EQ(*back, GetParam().value);
  // 0.0 and -0.0 compare equal, so the sign of a zero needs its own check.
  EXPECT_EQ(std::signbit(*back), std::signbit(GetParam().value));
}

// The cases cover both ways through writeReal. 0.001 and 1.0 / 3.0 (16 digits over 10^16) are
// written as scaled integers, while the zeros, 1e20, 1.5e-7 and the two limits go through to_chars
// and have their point or exponent adjusted.
INSTANTIATE_TEST_SUITE_P(
    Values, FormatReal,
    ::testing::Values(RealCase{0.0, "0."}, RealCase{-0.0, "-0."}, RealCase{1.0, "1."},
                      RealCase{-2.5, "-2.5"}, RealCase{100.0, "100."}, RealCase{0.1, "0.1"},
                      RealCase{1e20, "1.E+20"}, RealCase{1.5e-7, "1.5E-07"},
                      RealCase{123456789012.0, "123456789012."},
                      RealCase{std::numeric_limits<double>::max(), "1.7976931348623157E+308"},
                      RealCase{0.001, "0.001"}, RealCase{-0.0625, "-0.0625"},
                      RealCase{100000.0, "100000."}, RealCase{0.3, "0.3"},
                      RealCase{1.0 / 3.0, "0.3333333333333333"},
                      RealCase{std::numeric_limits<double>::denorm_min(), "5.E-324"}));

// The written text of `value` carries a decimal point and reads back as the
// same double.
::testing::AssertionResult readsBackExactly(double value) {
  std::string out;
  if (!appendReal(out, value)) return ::testing::AssertionFailure() << value << " was refused";
  if (out.find('.') == std::string::npos) return ::testing::AssertionFailure() << out << " has no '.'";
  const auto back = parseReal(out);
  if (!back.has_value()) return ::testing::AssertionFailure() << out << " does not read back";
  // This comparison lets a zero of the wrong sign pass; the FormatReal cases above cover that.
  if (*back != value) return ::testing::AssertionFailure() << out << " reads back as " << *back;
  return ::testing::AssertionSuccess();
}

TEST(FormatReal, RandomDoublesReadBackExactly) {
  // The fixed seed makes a failure repeatable.
  std::mt19937_64 random(20261220);
  for (int i = 0; i < 20000; ++i) {
    // Random bits rather than random values, so that every exponent is equally likely and very
    // large and very small numbers are tried as often as ordinary ones.
    const std::uint64_t bits = random();
    double value;
    std::memcpy(&value, &bits, sizeof value);
    // An exponent field of all ones means infinity or NaN, which appendReal refuses. That is about
    // 1 pattern in 2048.
    if (!std::isfinite(value)) continue;
    ASSERT_TRUE(readsBackExactly(value));
  }
}

TEST(ParseReal, ShortDecimalsMatchTheLibraryConversion) {
  // The fast path for short decimals must round exactly as from_chars does.
  std::mt19937_64 random(7);
  for (int i = 0; i < 200000; ++i) {
    std::string text = (random() % 2) ? "-" : "";
    // Up to 8 digits before the point and up to 7 after it give at most 15 significant digits, the
    // most the fast path takes.
    text += std::to_string(random() % 100000000);
    text += '.';
    text += std::to_string(random() % 10000000);
    // Exponents run from -20 to 20. Together with up to 7 decimals the power of ten can fall to
    // -27, below the -22 where the fast path gives up, so both sides of that border are tried.
    if (random() % 3 == 0) text += "E" + std::to_string(static_cast<int>(random() % 41) - 20);
    double expected = 0;
    std::from_chars(text.data(), text.data() + text.size(), expected);
    const auto got = parseReal(text);
    ASSERT_TRUE(got.has_value()) << text;
    ASSERT_EQ(*got, expected) << text;
    ASSERT_EQ(std::signbit(*got), std::signbit(expected)) << text;
  }
  EXPECT_EQ(parseReal("+1.5"), 1.5);
  EXPECT_EQ(parseReal("0.1"), 0.1);
  EXPECT_EQ(parseReal("123456789012345678.5"), 123456789012345678.5);  // too long: library path
  EXPECT_EQ(parseReal("1.E-300"), 1e-300);
  // The fast path wants digits after the E, and from_chars stops before the E, which leaves text
  // over. Both ways refuse it.
  EXPECT_FALSE(parseReal("1.E").has_value());
  EXPECT_FALSE(parseReal(".").has_value());
}

TEST(FormatReal, DecimalsReadBackExactly) {
  // Values of the form integer / 10^k, the common case in real files.
  std::mt19937_64 random(11);
  for (int i = 0; i < 200000; ++i) {
    // The remainder is made signed before the subtraction, which would otherwise wrap around. The
    // numerators run from -10^9 to 10^9 - 1 and k from 0 to 11.
    const double value = static_cast<double>(static_cast<std::int64_t>(random() % 2000000000) - 1000000000) /
                         std::pow(10.0, static_cast<int>(random() % 12));
    ASSERT_TRUE(readsBackExactly(value));
  }
}

// All three are stopped by the isfinite check in writeReal, before any text is made.
TEST(FormatReal, RefusesInfinityAndNaN) {
  std::string out;
  EXPECT_FALSE(appendReal(out, std::numeric_limits<double>::infinity()));
  EXPECT_FALSE(appendReal(out, -std::numeric_limits<double>::infinity()));
  EXPECT_FALSE(appendReal(out, std::numeric_limits<double>::quiet_NaN()));
}

// Every length of number, at its edges, and both limits.
TEST(FormatInteger, WritesWhatTheLibraryWrites) {
  std::vector<std::int64_t> values = {0, std::numeric_limits<std::int64_t>::min(),
                                      std::numeric_limits<std::int64_t>::max()};
  // The bound keeps 10 * power - 1 and the step itself in range: the last power used is 10^17, and
  // the step to 10^18 still fits.
  for (std::int64_t power = 1; power <= std::numeric_limits<std::int64_t>::max() / 10; power *= 10)
    for (const std::int64_t near : {power - 1, power, power + 1, 10 * power - 1})
      values.insert(values.end(), {near, -near});
  for (const std::int64_t value : values) {
    std::string written;
    appendInteger(written, value);
    EXPECT_EQ(written, std::to_string(value));
  }
}

// The magnitude 9223372036854775808 is accepted with a minus and refused without one, because the
// negative range reaches one further.
TEST(ParseInteger, Limits) {
  EXPECT_EQ(parseInteger("+42"), 42);
  EXPECT_EQ(parseInteger("-9223372036854775808"), std::numeric_limits<std::int64_t>::min());
  EXPECT_EQ(parseInteger("9223372036854775807"), std::numeric_limits<std::int64_t>::max());
  EXPECT_FALSE(parseInteger("9223372036854775808").has_value());
}

}  // namespace
}  // namespace rt::p21
