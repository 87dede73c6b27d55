// top_machine.cpp - the parser's character entry and the top-level machine:
// the SCHEMA header and the dispatch between TYPE and ENTITY declarations.
#include <string>
#include <vector>

#include "compiler/parser/dictionary_ops.h"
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

// ---- USE FROM and REFERENCE FROM ------------------------------------------------
// Top-level words end at blanks only, so an interface is collected word by
// word up to the word that holds its ";" and then read as a whole:
//   USE FROM schema [ ( name [AS alias] { , name [AS alias] } ) ] ;

bool isNameCharacter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// The interface's names and punctuation, one piece each.
std::vector<std::string> interfacePieces(const std::string& text) {
  std::vector<std::string> pieces;
  for (std::size_t i = 0; i < text.size();) {
    if (text[i] == ' ') {
      ++i;
    } else if (isNameCharacter(text[i])) {
      std::size_t end = i;
      while (end < text.size() && isNameCharacter(text[end])) ++end;
      pieces.push_back(text.substr(i, end - i));
      i = end;
    } else {
      pieces.push_back(std::string(1, text[i++]));
    }
  }
  return pieces;
}

bool isName(const std::string& piece) { return !piece.empty() && isNameCharacter(piece[0]); }

// Reads the collected interface into the schema being read; `ended` is false
// when a declaration or another schema began before its ";". A form that
// cannot be read is skipped with a warning.
void finishInterface(bool ended) {
  MachineNotes& notes = g_machineNotes;
  notes.inInterface = false;
  const std::vector<std::string> pieces = interfacePieces(notes.interfaceWords);
  notes.interfaceWords.clear();
  const std::string keyword = support::upperCase(pieces.front()) + " FROM";
  std::size_t at = 1;
  std::vector<InterfacedName> names;
  std::string problem;
  const auto piece = [&]() -> std::string { return at < pieces.size() ? pieces[at] : ""; };
  const auto expected = [&](const std::string& what) {
    if (problem.empty()) {
      problem = "expected " + what + (at < pieces.size() ? ", not " + quoted(pieces[at]) : " before its end");
    }
  };
  std::string schema;
  if (!support::equalsIgnoringCase(piece(), "FROM")) {
    expected("FROM");
  } else if (!isName(pieces.size() > 2 ? pieces[2] : "")) {
    at = 2;
    expected("the name of a schema");
  } else {
    schema = pieces[2];
    at = 3;
    if (piece() == "(") {
      ++at;
      for (;;) {
        if (!isName(piece())) {
          expected("a name");
          break;
        }
        InterfacedName name{piece(), piece()};
        ++at;
        if (support::equalsIgnoringCase(piece(), "AS")) {
          ++at;
          if (!isName(piece())) {
            expected("a name after AS");
            break;
          }
          name.here = piece();
          ++at;
        }
        names.push_back(std::move(name));
        if (piece() == ",") {
          ++at;
        } else if (piece() == ")") {
          ++at;
          break;
        } else {
          expected("',' or ')'");
          break;
        }
      }
    }
    if (problem.empty() && ended && piece() != ";") expected("';'");
  }
  if (!problem.empty()) {
    reportProblemAt(notes.interfaceLine, notes.interfaceColumn, Severity::Warning,
                    "The " + keyword + " cannot be read (" + problem + "); it is skipped.");
    return;
  }
  if (!ended) {
    reportProblemAt(notes.interfaceLine, notes.interfaceColumn, Severity::Warning,
                    "The " + keyword + " " + quoted(schema) + " is not ended by ';'.");
  }
  addInterface(schema, std::move(names));
}

// A top-level word that starts nothing is dropped; END_SCHEMA completes the
// schema's names.
void droppedWord() {
  if (endsSchema(g_token)) {
    g_machineNotes.schemaEnded = true;
    endSchema();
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
        const SdaiInstance earlier = enterSchema(g_schemaDefinition, g_token);
        if (earlier != g_schemaDefinition) {
          reportProblemAt(g_tokenLine, g_tokenColumn, Severity::Warning,
                          "The schema " + quoted(g_token) +
                              " is declared a second time; its declarations join the first.");
          sdaipiRemoveInstance(g_schemaDefinition);
          g_schemaDefinition = earlier;
        }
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
      if (g_machineNotes.inInterface) {
        if (!tokenIs("TYPE") && !tokenIs("ENTITY") && !tokenIs("SCHEMA") && !endsSchema(g_token)) {
          g_machineNotes.interfaceWords += g_token + " ";
          if (g_token.find(';') != std::string::npos) finishInterface(true);
          emptyToken();
          return;
        }
        finishInterface(false);
      }
      if (tokenIs("TYPE") || tokenIs("ENTITY")) {
        g_topState = tokenIs("TYPE") ? kTopInType : kTopInEntity;
        g_machineNotes.declarationLine = g_tokenLine;
        g_machineNotes.declarationColumn = g_tokenColumn;
      } else if (tokenIs("SCHEMA")) {  // the next schema of the source
        if (!g_machineNotes.schemaEnded) {
          reportProblemAt(g_tokenLine, g_tokenColumn, Severity::Warning,
                          "The schema " + quoted(g_machineNotes.schemaName) +
                              " has no END_SCHEMA before the next SCHEMA.");
        }
        endSchema();
        g_machineNotes.schemaEnded = false;
        g_schemaDefinition = sdaiCreateInstanceBN(g_dictionaryModel, "schema_definition");
        g_topState = kTopBeforeSchemaName;
      } else if (tokenIs("USE") || tokenIs("REFERENCE")) {
        g_machineNotes.inInterface = true;
        g_machineNotes.interfaceWords = g_token + " ";
        g_machineNotes.interfaceLine = g_tokenLine;
        g_machineNotes.interfaceColumn = g_tokenColumn;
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
  if (g_topState != kTopDead || g_diagnostics.size() != problemsBefore ||
      g_machineNotes.deadWord.active) {
    return;
  }
  std::string word = (emptied ? g_emptiedToken : g_token).substr(0, lengthBefore);
  if (g_currentChar != ' ') word.push_back(static_cast<char>(g_sourceChar));
  const bool hasWord = lengthBefore > 0;
  reportProblemAt(hasWord ? wordLine : g_line, hasWord ? wordColumn : g_column, Severity::Error,
                  "The parser cannot read " + quoted(word) + " here" + keywordHint(word) +
                      "; the rest of the source is ignored.");
}

// The dead end's diagnostic that waited for its word to end.
void reportDeadWord() {
  MachineNotes::DeadWord& dead = g_machineNotes.deadWord;
  dead.active = false;
  reportProblemAt(dead.line, dead.column, Severity::Error,
                  dead.what + ", not " + quoted(dead.word) + keywordHint(dead.word) +
                      "; the rest of the source is ignored.");
}

// In the dead state: the word a dead end began at grows to its end.
void continueDeadWord() {
  const unsigned char c = g_sourceChar;
  if (!g_inQuotedString &&
      ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_')) {
    g_machineNotes.deadWord.word.push_back(static_cast<char>(c));
  } else {
    reportDeadWord();
  }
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
      if (g_machineNotes.deadWord.active) continueDeadWord();
      return;
  }
}

void finishTopLevel() {
  if (g_machineNotes.deadWord.active) reportDeadWord();
  if (!g_machineNotes.inInterface) return;
  if (g_topState == kTopWord) g_machineNotes.interfaceWords += g_token;
  finishInterface(g_machineNotes.interfaceWords.find(';') != std::string::npos);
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
