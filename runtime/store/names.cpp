// names.cpp - names hashed without regard to letter case.

#include "runtime/store/store_impl.h"

namespace rt {

std::size_t NoCaseHash::operator()(std::string_view s) const {
  std::size_t h = 1469598103934665603ull;  // FNV-1a over lower-cased bytes
  for (char c : s) {
    h ^= static_cast<unsigned char>(support::lowerLetter(c));
    h *= 1099511628211ull;
  }
  return h;
}

}  // namespace rt
