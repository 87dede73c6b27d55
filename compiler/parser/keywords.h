// keywords.h - the reserved words of EXPRESS. The parser recognises them
// only in capitals; a word that is one of them in other letter case gets a
// hint in the diagnostic it causes.
#pragma once

#include <string>

// True when `word` is a reserved word written in capitals.
bool isReservedWord(const std::string& word);

// " (keywords are written in capitals: REAL)" when `word` is a reserved word
// written otherwise ("real", "Real"); "" for any other word.
std::string keywordHint(const std::string& word);
