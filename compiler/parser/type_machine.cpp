// type_machine.cpp - the TYPE machine: «TYPE name = underlying ; END_TYPE;»
// becomes a defined_type whose "domain" is a simple, aggregation,
// enumeration, select or named type. Runs while g_topState is kTopInType,
// one character per call, with its state in g_declState and the state of
// the select-list and enumeration machines in g_clauseState.
#include <string>
#include <vector>

#include "compiler/parser/bounds_step.h"
#include "compiler/parser/dictionary_ops.h"
#include "compiler/parser/machine_support.h"
#include "compiler/parser/machines.h"
#include "compiler/parser/parse_state.h"
#include "support/text.h"

namespace {

using machine::beginWord;
using machine::expectChar;
using machine::expectOf;
using machine::goDead;
using machine::isKind;
using machine::takesWidth;

enum TypeState : SdaiInteger {
  kBeforeName = 0,
  kName = 1,
  kBeforeEquals = 2,
  kBeforeUnderlying = 3,  // before a type word (also after OF, UNIQUE, OPTIONAL)
  kUnderlyingWord = 4,
  kAfterSelect = 7,       // SELECT and a blank: waiting for "("
  kSelectList = 8,
  kAfterSelectList = 9,
  kBeforeEnd = 10,        // the underlying type is complete: END_TYPE or WHERE
  kClosingWord = 11,
  kAfterEnd = 12,         // END_TYPE and a blank: waiting for ";"
  kEnumeration = 13,
  kAfterAggregation = 14, // an aggregation keyword and a blank
  kLowerBound = 15,
  kUpperBound = 16,
  kAfterBounds = 17,
  kExpectingOf = 18,
  kWidth = 19,            // inside the parentheses of STRING(...), REAL(...)
  kAfterType = 20,        // a simple or named type and a blank
  kAfterWidth = 21,       // after ")": FIXED or ";"
  kUnboundedOf = 22,      // the word after an aggregation keyword without bounds
  kWhere = 23             // a WHERE clause, skipped up to END_TYPE
};

enum SelectClause : SdaiInteger { kBeforeItem = 0, kItem = 1, kAfterItem = 2 };

enum EnumerationClause : SdaiInteger {
  kAfterEnumeration = 0,
  kExpectingEnumOf = 1,  // OF, or BASED_ON name WITH, up to "("
  kItems = 3,
  kAfterItems = 4
};

void wordBeforeList() {
  if (!g_token.empty()) g_machineNotes.wordsBeforeList.push_back(g_token);
  emptyToken();
}

// At the list's "(": true when the words before it are `expected` (OF for an
// enumeration, nothing for a select) or «BASED_ON name WITH», whose list holds
// only the items added to the base type.
bool wordsBeforeListRead(const char* expected, const char* what) {
  std::vector<std::string> words;
  words.swap(g_machineNotes.wordsBeforeList);
  if (expected == nullptr ? words.empty()
                          : words.size() == 1 && support::equalsIgnoringCase(words[0], expected)) {
    return true;
  }
  if (words.size() == 3 && support::equalsIgnoringCase(words[0], "BASED_ON") &&
      support::equalsIgnoringCase(words[2], "WITH")) {
    reportProblem(Severity::Warning, std::string(what) + " BASED_ON " + quoted(words[1]) +
                                         ": the dictionary holds only the items listed after WITH.");
    return true;
  }
  for (const std::string& word : words) g_token += (g_token.empty() ? "" : " ") + word;
  goDead(std::string("Expected ") + (expected ? expected : "'('") + " or BASED_ON ... WITH before the " +
         what + " list");
  return false;
}

// The bounds of an aggregation type, on the type at the cursor.
const machine::BoundSpec kAggregationBounds = {
    &g_declState, kLowerBound, kUpperBound, kAfterBounds, &g_typeCursor, "lower", "upper"};

void finishDeclaration() {
  g_declState = 0;
  g_topState = kTopBetweenDeclarations;
}

// Hangs `type` below the node the next type belongs to: the element type of
// the aggregation before it, or else the defined type's domain.
void attach(SdaiInstance type) {
  if (g_typeCursor != 0) {
    sdaiPutAttrBN(g_typeCursor, "element_type", sdaiINSTANCE, type);
  } else {
    sdaiPutAttrBN(g_definedType, "domain", sdaiINSTANCE, type);
  }
  g_typeCursor = type;
}

// A new enumeration_type or select_type as the defined type's domain.
void createConstructedType(const char* entity) {
  g_typeCursor = sdaiCreateInstanceBN(g_dictionaryModel, entity);
  sdaiCreateAggrBN(g_typeCursor, "elements");
  sdaiPutAttrBN(g_definedType, "domain", sdaiINSTANCE, g_typeCursor);
  emptyToken();
}

// A select type without a list: its selections stay empty.
void createEmptySelect() {
  createConstructedType("select_type");
  g_selections = sdaiCreateAggrBN(g_typeCursor, "selections");
}

// ";" after the words that follow SELECT or ENUMERATION: true when they are
// none or «BASED_ON name» (an extension that adds no items).
bool noListRead(const char* what) {
  std::vector<std::string> words;
  words.swap(g_machineNotes.wordsBeforeList);
  if (words.empty()) return true;
  if (words.size() == 2 && support::equalsIgnoringCase(words[0], "BASED_ON")) {
    reportProblem(Severity::Warning, std::string(what) + " BASED_ON " + quoted(words[1]) +
                                         " adds no items: the dictionary holds none.");
    return true;
  }
  for (const std::string& word : words) g_token += (g_token.empty() ? "" : " ") + word;
  goDead(std::string("Expected ") + (std::string(what) == "ENUMERATION" ? "OF (" : "'('") +
         ", BASED_ON or ';' after " + what);
  return false;
}

// One character of the words after ENUMERATION or SELECT (`what`): ";" or
// "(" when they end there as noListRead or wordsBeforeListRead (with
// `expected`) allow; 0 while they go on, and when they end in the dead state.
char listWordsStep(unsigned char c, const char* expected, const char* what) {
  if (c != ' ' && c != ';' && c != '(') {
    appendToToken();
    return 0;
  }
  wordBeforeList();
  if (c == ' ') return 0;
  const bool read = c == ';' ? noListRead(what) : wordsBeforeListRead(expected, what);
  return read ? static_cast<char>(c) : 0;
}

// The token after OF is a flag of the aggregation before it.
bool readElementFlag() {
  if (tokenIs("UNIQUE")) {
    if (!isKind(g_typeCursor, "aggregation_type")) {
      goDead("UNIQUE stands only after the OF of an aggregation type");
      return true;
    }
    sdaiPutAttrBN(g_typeCursor, "unique_flag", sdaiBOOLEAN, SdaiInteger{1});
  } else if (tokenIs("OPTIONAL")) {
    if (!isKind(g_typeCursor, "aggregation_type")) {
      goDead("OPTIONAL stands only after the OF of an aggregation type");
      return true;
    }
    sdaiPutAttrBN(g_typeCursor, "sparse", sdaiBOOLEAN, SdaiInteger{1});
  } else {
    return false;
  }
  emptyToken();
  g_declState = kBeforeUnderlying;
  return true;
}

// The closing word (or the first word of a WHERE clause) has ended.
void closingWordEnded(unsigned char c) {
  if (machine::closingKeyword(c, "END_TYPE", finishDeclaration, kAfterEnd)) return;
  if (tokenIs("WHERE") && c == ' ') {
    emptyToken();
    g_declState = kWhere;
  } else {
    goDead("Expected END_TYPE or WHERE after the underlying type");
  }
}

// ---- State 4: the first word of the underlying type ---------------------------

void underlyingWord(unsigned char c) {
  if (c == ' ') {
    if (readElementFlag()) return;
    if (tokenIs("EXTENSIBLE") || tokenIs("GENERIC_ENTITY")) {
      reportProblemAt(g_tokenLine, g_tokenColumn, Severity::Warning,
                      support::upperCase(g_token) +
                          " is not recorded in the dictionary; the type is read without it.");
      emptyToken();
      g_declState = kBeforeUnderlying;
      return;
    }
    if (SdaiInstance aggregation = createAggregationType()) {
      attach(aggregation);
      g_declState = kAfterAggregation;
    } else if (tokenIs("ENUMERATION")) {
      g_machineNotes.wordsBeforeList.clear();
      g_clauseState = kAfterEnumeration;
      g_declState = kEnumeration;
      createConstructedType("enumeration_type");
    } else if (tokenIs("SELECT")) {
      g_machineNotes.wordsBeforeList.clear();
      g_declState = kAfterSelect;
      createConstructedType("select_type");
    } else {
      // A simple or named type followed by a blank: its ";" (or width) follows.
      SdaiInstance type = createSimpleType();
      if (type == 0) type = referenceNamedType();
      emptyToken();
      attach(type);
      g_declState = kAfterType;
    }
    return;
  }
  switch (c) {
    case '(':
      if (tokenIs("SELECT")) {
        g_declState = kSelectList;
        g_clauseState = kBeforeItem;
        createConstructedType("select_type");
        g_selections = sdaiCreateAggrBN(g_typeCursor, "selections");
      } else if (SdaiInstance simple = createSimpleType()) {
        attach(simple);
        g_declState = kWidth;
      }
      return;  // any other word before "(" keeps collecting
    case '[':
      if (SdaiInstance aggregation = createAggregationType()) {
        attach(aggregation);
        g_declState = kLowerBound;
      } else {
        appendToToken();
      }
      return;
    case ';': {
      g_declState = kBeforeEnd;
      // «EXTENSIBLE [GENERIC_ENTITY] SELECT;», «EXTENSIBLE ENUMERATION;»: no items yet.
      if (tokenIs("SELECT")) {
        createEmptySelect();
        return;
      }
      if (tokenIs("ENUMERATION")) {
        createConstructedType("enumeration_type");
        return;
      }
      SdaiInstance type = createSimpleType();
      if (type == 0) type = referenceNamedType();
      attach(type);
      emptyToken();
      return;
    }
    default:
      appendToToken();
      return;
  }
}

// ---- State 8: the select list ---------------------------------------------------

void selectList(unsigned char c) {
  switch (g_clauseState) {
    case kBeforeItem:
      if (c == ' ') return;
      if (c == ')') {
        g_clauseState = kBeforeItem;
        g_declState = kAfterSelectList;
        return;
      }
      emptyToken();
      appendToToken();
      g_clauseState = kItem;
      return;
    case kItem:
    case kAfterItem:
      if (c == ',' || c == ')') {
        addSelection();
        g_clauseState = kBeforeItem;
        if (c == ')') g_declState = kAfterSelectList;
      } else if (c == ' ') {
        g_clauseState = kAfterItem;
      } else if (g_clauseState == kItem) {
        appendToToken();
      }
      return;
    default:
      return;
  }
}

// ---- State 13: the enumeration --------------------------------------------------

void appendEnumerationItem() {
  SdaiAggr elements = 0;
  sdaiGetAttrBN(g_typeCursor, "elements", sdaiAGGR, &elements);
  sdaiAppend(elements, sdaiSTRING, g_token.c_str());
  emptyToken();
}

void enumeration(unsigned char c) {
  switch (g_clauseState) {
    case kAfterEnumeration:
      if (c != ';') {
        beginWord(c, g_clauseState, kExpectingEnumOf);
        return;
      }
      [[fallthrough]];  // «ENUMERATION ;»
    case kExpectingEnumOf:
      switch (listWordsStep(c, "OF", "ENUMERATION")) {
        case ';':
          g_clauseState = 0;
          g_declState = kBeforeEnd;
          return;
        case '(':
          g_clauseState = kItems;
          return;
        default:
          return;
      }
    case kItems:  // a blank does not end an item
      if (const char end = machine::listNameStep(c)) {
        appendEnumerationItem();
        if (end == ')') g_clauseState = kAfterItems;
      }
      return;
    case kAfterItems:
      machine::endClause(c, kBeforeEnd, "Expected ';' after the enumeration items");
      return;
    default:
      return;
  }
}

}  // namespace

void typeMachine() {
  const unsigned char c = g_currentChar;
  switch (g_declState) {
    case kBeforeName:
      if (c != ' ') {
        g_typeCursor = 0;
        appendToToken();
        g_declState = kName;
      }
      return;
    case kName:
      if (c == ' ' || c == '=') {
        g_definedType = declareDefinedType();
        if (g_topState == kTopDead) return;  // a name already used by an ENTITY
        emptyToken();
        g_declState = c == '=' ? kBeforeUnderlying : kBeforeEquals;
      } else {
        appendToToken();
      }
      return;
    case kBeforeEquals:
      expectChar(c, '=', g_declState, kBeforeUnderlying, "Expected '=' after the type name");
      return;
    case kBeforeUnderlying:
      beginWord(c, g_declState, kUnderlyingWord);
      return;
    case kUnderlyingWord:
      underlyingWord(c);
      return;
    case kAfterSelect:
      if (const char end = listWordsStep(c, nullptr, "SELECT")) {
        g_selections = sdaiCreateAggrBN(g_typeCursor, "selections");
        if (end == '(') {
          g_clauseState = kBeforeItem;
          g_declState = kSelectList;
        } else {
          g_declState = kBeforeEnd;
        }
      }
      return;
    case kSelectList:
      selectList(c);
      return;
    case kAfterSelectList:
      if (c == ';') {
        emptyToken();
        g_declState = kBeforeEnd;
      } else if (c != ' ') {
        goDead("Expected ';' after the select list");
      }
      return;
    case kBeforeEnd:
      beginWord(c, g_declState, kClosingWord);
      return;
    case kClosingWord:
      if (c == ' ' || c == ';') {
        closingWordEnded(c);
      } else {
        appendToToken();
      }
      return;
    case kAfterEnd:
      if (c == ';') finishDeclaration();
      return;
    case kEnumeration:
      enumeration(c);
      return;
    case kAfterAggregation:
      machine::afterAggregation(c, g_declState, kLowerBound, kUnboundedOf);
      return;
    case kUnboundedOf:
      if (expectOf(c, g_declState, kBeforeUnderlying,
                   "Expected OF after an aggregation type without bounds")) {
        sdaiPutAttrBN(g_typeCursor, "lower", sdaiINTEGER, SdaiInteger{0});
      }
      return;
    case kLowerBound:
    case kUpperBound:
      machine::boundSpecStep(kAggregationBounds, c);
      return;
    case kAfterBounds:
      beginWord(c, g_declState, kExpectingOf);
      return;
    case kExpectingOf:
      expectOf(c, g_declState, kBeforeUnderlying,
               "Expected OF after the bounds of an aggregation type");
      return;
    case kAfterType:
      if (c == ';') {
        g_declState = kBeforeEnd;
      } else if (c == '(' && takesWidth(g_typeCursor)) {
        g_declState = kWidth;
      } else if (c != ' ') {
        goDead("Expected ';' after the underlying type");
      }
      return;
    case kWidth:
      if (machine::widthStep(c)) g_declState = kAfterWidth;
      return;
    case kAfterWidth:  // an optional FIXED, then ";"
      if (c != ' ' && c != ';') {
        appendToToken();
        return;
      }
      if (tokenIs("FIXED") && !isKind(g_typeCursor, "real_type")) {
        sdaiPutAttrBN(g_typeCursor, "fixed_width", sdaiBOOLEAN, SdaiInteger{1});
        emptyToken();
      } else if (!g_token.empty()) {
        goDead("Expected FIXED or ';' after the width");
        return;
      }
      if (c == ';') g_declState = kBeforeEnd;
      return;
    case kWhere:
      machine::skipRules(c, "END_TYPE", finishDeclaration, kAfterEnd);
      return;
    default:
      return;
  }
}
