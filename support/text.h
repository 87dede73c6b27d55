// text.h - small text helpers: names quoted for messages, ASCII letter case.
#pragma once

#include <string>
#include <string_view>

namespace support {

// A name as messages quote it: in single quotes, cut after 80 characters
// with "...", so that a name of megabytes still gives a readable line.
std::string quoted(std::string_view name);

// ASCII letters only: other bytes (UTF-8 sequences among them) stay as they
// are, whatever the process's locale.
inline char lowerLetter(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
inline char upperLetter(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
std::string lowerCase(std::string_view text);
std::string upperCase(std::string_view text);
bool equalsIgnoringCase(std::string_view a, std::string_view b);

}  // namespace support
