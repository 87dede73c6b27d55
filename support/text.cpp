// text.cpp - quoting and letter case.
#include "support/text.h"

namespace support {

// The length is counted in bytes, and the quotes and dots come on top: a name of 83 bytes becomes
// 80 bytes, "..." and two quotes.
std::string quoted(std::string_view name) {
  constexpr std::size_t kLongest = 80;
  if (name.size() <= kLongest) return "'" + std::string(name) + "'";
  return "'" + std::string(name.substr(0, kLongest)) + "...'";
}

std::string lowerCase(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = lowerLetter(c);
  return out;
}

std::string upperCase(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = upperLetter(c);
  return out;
}

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
  // Folding never changes the length, so unequal sizes settle it, and equal sizes keep b[i] in
  // range below.
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (lowerLetter(a[i]) != lowerLetter(b[i])) return false;
  return true;
}

}  // namespace support
