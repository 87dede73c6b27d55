// parse_state.h - the EXPRESS parser's process-wide state.
//
// The parser is one character-driven state machine: the source reader hands
// it one character at a time in g_currentChar, and the machines keep
// everything they know between calls here: the variables below, the
// machines' own notes in g_machineNotes, the post-pass's g_visitCount, and
// the dictionary operations' name index and pending forward references
// (dictionary_ops.h, forward_attributes.h). All start empty; resetParseState
// clears every one of them.
#pragma once

#include <string>
#include <vector>

#include "contract/sdai.h"
#include "support/diagnostic.h"
#include "support/text.h"

// Top-level machine states (g_topState).
enum TopState : SdaiInteger {
  kTopDead = -1,          // the rest of the source is ignored
  kTopStart = 0,          // before the first word
  kTopFirstWord = 1,
  kTopBeforeSchemaName = 2,
  kTopSchemaName = 3,
  kTopSchemaHeaderRest = 4,
  kTopBetweenDeclarations = 5,
  kTopWord = 6,
  kTopInType = 7,         // the TYPE machine owns g_declState
  kTopInEntity = 8        // the ENTITY machine owns g_declState
};

extern unsigned char g_currentChar;  // the character being consumed
// The byte the token collects for g_currentChar. They differ inside a quoted
// string, which is one word whatever it holds: there the machines see a
// letter in g_currentChar and the token keeps the byte.
extern unsigned char g_sourceChar;
// Set by the source reader while g_currentChar belongs to a quoted string
// (its quotes included).
extern bool g_inQuotedString;
extern unsigned char g_nextChar;     // the reader's one-byte lookahead
extern std::string g_token;          // the current token

extern SdaiInteger g_topState;
extern SdaiInteger g_declState;
extern SdaiInteger g_clauseState;

extern SdaiInstance g_schemaDefinition;
extern SdaiInstance g_entity;
extern SdaiInstance g_definedType;
extern SdaiInstance g_typeCursor;
extern SdaiAggr g_selections;
extern SdaiInstance g_explicitAttribute;
extern SdaiInstance g_inverseAttribute;
extern SdaiInstance g_referencedEntity;
extern SdaiInstance g_uniquenessRule;
extern SdaiInstance g_derivedAttribute;
extern SdaiInteger g_attributePosition;

// The compiler's process-wide handles (set by the compile command and the reader).
extern SdaiSession g_session;
extern SdaiModel g_dictionaryModel;
extern SdaiSchemaInstance g_dictionarySchemaInstance;

// What the machines note between characters beyond the variables above.
struct MachineNotes {
  // Top-level machine: the schema being read, whether END_SCHEMA has closed
  // it, and where the TYPE or ENTITY being read began (for the end-of-source
  // report).
  std::string schemaName;
  bool schemaEnded = false;
  // The words of a USE FROM or REFERENCE FROM up to its ";", and where it began.
  bool inInterface = false;
  std::string interfaceWords;
  int interfaceLine = 0;
  int interfaceColumn = 0;
  int declarationLine = 0;
  int declarationColumn = 0;
  // TYPE machine: the words between ENUMERATION or SELECT and its "(".
  std::vector<std::string> wordsBeforeList;
  // ENTITY machine: «a, b : T;» - the attributes named before the last one
  // of the list, which receive its domain and optional flag.
  std::vector<SdaiInstance> sharedTypeAttributes;
  // Whether the text after the current explicit attribute's type was reported.
  bool textAfterTypeReported = false;
  // The redeclared attribute's name while RENAMED and the new name are read.
  std::string redeclaredName;
  // The attribute names of the uniqueness rule being read, and where it begins.
  std::vector<std::string> ruleNames;
  int ruleLine = 0;
  int ruleColumn = 0;
  // Bracket depth inside a bound or width expression.
  int expressionDepth = 0;
  // A dead end met at the first letter of a word: its diagnostic waits in the
  // dead state until the word has ended, so that it names the whole word.
  struct DeadWord {
    bool active = false;
    std::string what;  // the diagnostic's first words
    int line = 0;
    int column = 0;
    std::string word;
  } deadWord;
};
extern MachineNotes g_machineNotes;

// The supertype post-pass's counter of collectSupertypes calls in the
// current walk (supertype_postpass.h).
extern SdaiInteger g_visitCount;

// ---- Problems found in the source ------------------------------------------
// What a compile could not read. Collecting them never changes the dictionary.
// A problem knows its place in the source but not the source's name: the
// compile command and the batch front end add it when they show the problem.

using support::Severity;

struct SourceProblem {
  int line = 0;    // 1-based
  int column = 0;  // 1-based, in bytes
  Severity severity = Severity::Error;
  std::string text;  // one plain sentence
};

// Position of g_currentChar in the source, kept by the source reader.
extern int g_line;
extern int g_column;
extern std::vector<SourceProblem> g_diagnostics;  // in the order found

// Where the current token's first character stands (set by appendToToken).
extern int g_tokenLine;
extern int g_tokenColumn;

// Names in messages are quoted as everywhere: cut after 80 characters.
using support::quoted;

// Adds a diagnostic at the current position (or at the given one).
void reportProblem(Severity severity, std::string text);
void reportProblemAt(int line, int column, Severity severity, std::string text);
// Empties g_diagnostics (a compile adds to what is there).
void clearDiagnostics();
// Returns everything above except g_session, and the dictionary operations'
// name index, deferred redirects and pending forward references, to their
// program-start values. The program compiles once per run and never calls it;
// tests and the fuzz target do, between sources.
void resetParseState();

// Token operations shared by every machine.
inline void appendToToken() {
  if (g_token.empty()) {
    g_tokenLine = g_line;
    g_tokenColumn = g_column;
  }
  g_token.push_back(static_cast<char>(g_sourceChar));
}
// While g_keepEmptiedToken is set, the next emptyToken moves the token into
// g_emptiedToken (a swap, no copy) and clears the flag, so that the word a
// machine emptied on its last character can still be named in a message.
extern bool g_keepEmptiedToken;
extern std::string g_emptiedToken;
inline void emptyToken() {
  if (g_keepEmptiedToken) {
    g_emptiedToken.swap(g_token);
    g_keepEmptiedToken = false;
  }
  g_token.clear();
}
// The keyword test: EXPRESS keywords are read in any letter case (`keyword`
// is written in capitals).
inline bool tokenIs(const char* keyword) { return support::equalsIgnoringCase(g_token, keyword); }
