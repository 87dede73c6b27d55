// keywords.h - the reserved words of EXPRESS. The parser reads its keywords
// in any letter case (tokenIs); a reserved word met where the parser cannot
// read it as one, written otherwise than in capitals, is named as a reserved
// word in the diagnostic it causes (it is no name either).
#pragma once

#include <string>

// True when `word` is a reserved word written in capitals.
bool isReservedWord(const std::string& word);

// " (REAL is a reserved word of EXPRESS)" when `word` is a reserved word
// written otherwise than in capitals ("real", "Real"); "" for any other word.
std::string keywordHint(const std::string& word);
