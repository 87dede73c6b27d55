// top_machine.cpp - the parser's character entry and the top-level machine:
// the SCHEMA header and the dispatch between TYPE and ENTITY declarations.
#include <string>

#include "compiler/parser/keywords.h"
#include "compiler/parser/machine_support.h"
#include "compiler/parser/machines.h"
#include "compiler/parser/parse_state.h"
#include "support/text.h"

namespace {

using machine::beginWord;

// END_SCHEMA, with its ";" or without (a top-level word ends at a blank only).
bool endsSchema(const std::string& word) {
  return support::equalsIgnoringCase(word, "END_SCHEMA") ||
         support::equalsIgnoringCase(word, "END_SCHEMA;");
}

// A top-level word that starts nothing is dropped. Said when that loses
// something: a second SCHEMA (its declarations join the first).
void droppedWord() {
  if (endsSchema(g_token)) {
    g_machineNotes.schemaEnded = true;
    return;
  }
  if (tokenIs("SCHEMA")) {
    g_machineNotes.schemaEnded = false;
    reportProblemAt(g_tokenLine, g_tokenColumn, Severity::Warning,
                    "A second schema begins here; its declarations are added to the schema " + quoted(g_machineNotes.schemaName) + ".");
  }
}

// One character of the top-level machine (states 0 to 6).
void topLevelMachine() {
  const unsigned char c = g_currentChar;
  switch (g_topState) {
    case kTopStart:  // before the first word
      beginWord(c, g_topState, kTopFirstWord);
      return;
    case kTopFirstWord:  // the first word: must be SCHEMA
      if (c != ' ') {
        appendToToken();
      } else if (tokenIs("SCHEMA")) {
        g_schemaDefinition = sdaiCreateInstanceBN(g_dictionaryModel, "schema_definition");
        emptyToken();
        g_topState = kTopBeforeSchemaName;
      } else {
        reportProblemAt(g_tokenLine, g_tokenColumn, Severity::Error,
                        "The source must begin with SCHEMA, not " + quoted(g_token) +
                            keywordHint(g_token) + "; nothing is compiled.");
        g_topState = kTopDead;
      }
      return;
    case kTopBeforeSchemaName:
      beginWord(c, g_topState, kTopSchemaName);
      return;
    case kTopSchemaName:
      if (c == ' ' || c == ';') {
        sdaiPutAttrBN(g_schemaDefinition, "name", sdaiSTRING, g_token.c_str());
        g_machineNotes.schemaName = g_token;
        emptyToken();
        g_topState = c == ' ' ? kTopSchemaHeaderRest : kTopBetweenDeclarations;
      } else {
        appendToToken();
      }
      return;
    case kTopSchemaHeaderRest:  // a version string or anything else up to ";"
      if (c == ';') g_topState = kTopBetweenDeclarations;
      return;
    case kTopBetweenDeclarations:
      beginWord(c, g_topState, kTopWord);
      return;
    case kTopWord:  // a top-level word: TYPE and ENTITY start declarations,
                    // any other word is dropped and the state stays
      if (c != ' ') {
        appendToToken();
        return;
      }
      g_declState = 0;
      if (tokenIs("TYPE") || tokenIs("ENTITY")) {
        g_topState = tokenIs("TYPE") ? kTopInType : kTopInEntity;
        g_machineNotes.declarationLine = g_tokenLine;
        g_machineNotes.declarationColumn = g_tokenColumn;
      } else {
        droppedWord();
      }
      emptyToken();
      return;
    default:
      return;
  }
}

// Runs a declaration machine on one character and reports when it enters the
// dead state, unless the machine said why itself.
void runDeclarationMachine(void (*machine)()) {
  const std::size_t problemsBefore = g_diagnostics.size();
  const int wordLine = g_tokenLine;
  const int wordColumn = g_tokenColumn;
  // The token as it stood before this character, for naming the word a dead
  // end met: its first `lengthBefore` bytes stay in g_token, or move to
  // g_emptiedToken when the machine empties it. Nothing is copied per character.
  const std::size_t lengthBefore = g_token.size();
  g_keepEmptiedToken = true;

  machine();

  const bool emptied = !g_keepEmptiedToken;
  g_keepEmptiedToken = false;
  if (g_topState != kTopDead || g_diagnostics.size() != problemsBefore) return;
  std::string word = (emptied ? g_emptiedToken : g_token).substr(0, lengthBefore);
  if (g_currentChar != ' ') word.push_back(static_cast<char>(g_sourceChar));
  const bool hasWord = lengthBefore > 0;
  reportProblemAt(hasWord ? wordLine : g_line, hasWord ? wordColumn : g_column, Severity::Error,
                  "The parser cannot read " + quoted(word) + " here" + keywordHint(word) +
                      "; the rest of the source is ignored.");
}

}  // namespace

void feedCharacter() {
  // Bytes 0x00-0x0F and 0x80-0xFF (negative as signed bytes) act as a space,
  // except in a quoted string, where every byte but 0x00-0x0F is text and the
  // machines see a letter: no keyword, remark or punctuation starts there.
  if (g_inQuotedString) {
    g_sourceChar = g_currentChar < 16 ? ' ' : g_currentChar;
    g_currentChar = 'x';
  } else {
    if (static_cast<signed char>(g_currentChar) < 16) g_currentChar = ' ';
    g_sourceChar = g_currentChar;
  }
  switch (g_topState) {
    case kTopStart:
    case kTopFirstWord:
    case kTopBeforeSchemaName:
    case kTopSchemaName:
    case kTopSchemaHeaderRest:
    case kTopBetweenDeclarations:
    case kTopWord:
      topLevelMachine();
      return;
    case kTopInType:
      runDeclarationMachine(typeMachine);
      return;
    case kTopInEntity:
      runDeclarationMachine(entityMachine);
      return;
    default:  // the dead state
      return;
  }
}

void reportEndOfSource(bool readToTheEnd) {
  switch (g_topState) {
    case kTopStart:  // blanks and remarks only
      reportProblem(Severity::Error, "The source holds no SCHEMA; nothing is compiled.");
      return;

    case kTopFirstWord:
    case kTopBeforeSchemaName:
    case kTopSchemaName:
    case kTopSchemaHeaderRest:
      reportProblem(Severity::Error, "The source ends inside its SCHEMA header.");
      return;
    case kTopWord:
      if (endsSchema(g_token)) return;
      [[fallthrough]];
    case kTopBetweenDeclarations:
      if (readToTheEnd && !g_machineNotes.schemaEnded) {
        reportProblem(Severity::Warning, "The source ends without END_SCHEMA.");
      }
      return;
    case kTopInType:
    case kTopInEntity:
      reportProblem(Severity::Error,
                    std::string("The source ends inside the ") +
                        (g_topState == kTopInType ? "TYPE" : "ENTITY") +
                        " declaration begun at line " + std::to_string(g_machineNotes.declarationLine) +
                        ", column " + std::to_string(g_machineNotes.declarationColumn) + ".");
      return;
    default:
      return;
  }
}
