// parse_state.cpp - the parser's process-wide state and its diagnostics list.
#include "compiler/parser/parse_state.h"

#include <utility>

#include "compiler/parser/dictionary_ops.h"
#include "compiler/parser/forward_attributes.h"

// The values given here are the ones a program run starts from. resetParseState repeats them one
// by one, so a variable added here needs a line there too.
unsigned char g_currentChar = 0;
unsigned char g_sourceChar = 0;
bool g_inQuotedString = false;
unsigned char g_nextChar = 0;
std::string g_token;
bool g_keepEmptiedToken = false;
std::string g_emptiedToken;

SdaiInteger g_topState = 0;
SdaiInteger g_declState = 0;
SdaiInteger g_clauseState = 0;

SdaiInstance g_schemaDefinition = 0;
SdaiInstance g_entity = 0;
SdaiInstance g_definedType = 0;
SdaiInstance g_typeCursor = 0;
SdaiAggr g_selections = 0;
SdaiInstance g_explicitAttribute = 0;
SdaiInstance g_inverseAttribute = 0;
SdaiInstance g_referencedEntity = 0;
SdaiInstance g_uniquenessRule = 0;
SdaiInstance g_derivedAttribute = 0;
SdaiInteger g_attributePosition = 0;

// Unlike the two dictionary handles below it, the session outlives a reset.
SdaiSession g_session = 0;
SdaiModel g_dictionaryModel = 0;
SdaiSchemaInstance g_dictionarySchemaInstance = 0;

MachineNotes g_machineNotes;
SdaiInteger g_visitCount = 0;

int g_line = 1;
int g_column = 0;
int g_tokenLine = 1;
int g_tokenColumn = 0;
std::vector<SourceProblem> g_diagnostics;

void reportProblemAt(int line, int column, Severity severity, std::string text) {
  g_diagnostics.push_back(SourceProblem{line, column, severity, std::move(text)});
}

void reportProblem(Severity severity, std::string text) {
  reportProblemAt(g_line, g_column, severity, std::move(text));
}

void clearDiagnostics() { g_diagnostics.clear(); }

// Returns the parser to its start between sources. The handles are only set to 0 here, not closed
// or deleted, so a caller that still needs the model must keep its own copy of the handle.
void resetParseState() {
  g_currentChar = 0;
  g_sourceChar = 0;
  g_inQuotedString = false;
  g_nextChar = 0;
  g_token.clear();
  g_keepEmptiedToken = false;
  g_emptiedToken.clear();
  g_topState = kTopStart;
  g_declState = 0;
  g_clauseState = 0;
  g_schemaDefinition = 0;
  g_entity = 0;
  g_definedType = 0;
  g_typeCursor = 0;
  g_selections = 0;
  g_explicitAttribute = 0;
  g_inverseAttribute = 0;
  g_referencedEntity = 0;
  g_uniquenessRule = 0;
  g_derivedAttribute = 0;
  g_attributePosition = 0;
  g_dictionaryModel = 0;
  g_dictionarySchemaInstance = 0;
  // A fresh MachineNotes brings back the initial value of each member, so a note added to the
  // struct is reset without a change here.
  g_machineNotes = MachineNotes{};
  g_visitCount = 0;
  g_line = 1;
  g_column = 0;
  g_tokenLine = 1;
  g_tokenColumn = 0;
  g_diagnostics.clear();
  // These two keep their state outside this file, and clearing the variables above does not reach
  // it.
  resetNamedTypeIndex();
  forward::forgetPending();
}
