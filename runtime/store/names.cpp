// names.cpp - names compared and hashed without regard to letter case.

#include "runtime/store/store_impl.h"

namespace rt {

bool equalsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (lowerChar(a[i]) != lowerChar(b[i])) return false;
  return true;
}

std::string toLower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = lowerChar(c);
  return out;
}

std::size_t NoCaseHash::operator()(std::string_view s) const {
  std::size_t h = 1469598103934665603ull;  // FNV-1a over lower-cased bytes
  for (char c : s) {
    h ^= static_cast<unsigned char>(lowerChar(c));
    h *= 1099511628211ull;
  }
  return h;
}

}  // namespace rt
