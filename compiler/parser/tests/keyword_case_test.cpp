// Keywords in any letter case: a schema that uses every keyword the parser
// reads compiles to the same dictionary with the same diagnostics (those of
// the constructs the dictionary cannot hold), and no other, whether its
// keywords are written in capitals, in small letters or in mixed case.
#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "compiler/parser/parse_state.h"
#include "compiler/parser/tests/dictionary_dump.h"
#include "compiler/parser/tests/source_fixture.h"

namespace {

// Every keyword is written in capitals, every name in small letters.
const char kEveryKeyword[] =
    "SCHEMA every_keyword;\n"
    "TYPE label = STRING (20) FIXED;\nEND_TYPE;\n"
    "TYPE ratio = REAL (6);\nEND_TYPE;\n"
    "TYPE blob = BINARY;\nEND_TYPE;\n"
    "TYPE count = INTEGER;\nWHERE\n  wr1 : SELF > 0;\nEND_TYPE;\n"
    "TYPE colour = EXTENSIBLE ENUMERATION OF (red, green);\nEND_TYPE;\n"
    "TYPE more_colour = ENUMERATION BASED_ON colour WITH (blue);\nEND_TYPE;\n"
    "TYPE thing = EXTENSIBLE GENERIC_ENTITY SELECT (part, holder);\nEND_TYPE;\n"
    "TYPE matrix = ARRAY [1:3] OF OPTIONAL LIST [0:?] OF UNIQUE NUMBER;\nEND_TYPE;\n"
    "ENTITY base ABSTRACT SUPERTYPE OF (ONEOF (part, holder));\n"
    "  id : label;\n"
    "  flag : OPTIONAL BOOLEAN;\n"
    "  state : LOGICAL;\n"
    "UNIQUE\n  ur1 : id;\n"
    "END_ENTITY;\n"
    "ENTITY part\n  SUBTYPE OF (base);\n"
    "  owner : holder;\n"
    "  sizes : BAG [1:?] OF ratio;\n"
    "  SELF\\base.state RENAMED known : BOOLEAN;\n"
    "DERIVE\n  double : INTEGER := 2;\n"
    "  SELF\\base.flag : BOOLEAN := TRUE;\n"
    "INVERSE\n  kept_by : SET [0:1] OF holder FOR parts;\n"
    "UNIQUE\n  ur2 : SELF\\base.id, owner;\n"
    "WHERE\n  wr2 : EXISTS(owner);\n"
    "END_ENTITY;\n"
    "ENTITY holder SUBTYPE OF (base);\n"
    "  parts : SET [0:?] OF part;\n"
    "INVERSE\n  owned : BAG OF part FOR owner;\n"
    "END_ENTITY;\n"
    "END_SCHEMA;\n";

// The source with every word in capitals rewritten by `rewrite`.
template <typename Rewrite>
std::string withKeywords(const Rewrite& rewrite) {
  std::string out;
  std::string word;
  // A word is a run of letters, digits and underscores, so END_ENTITY is rewritten as one word,
  // while SELF\base.flag splits into three and only SELF changes.
  const auto flush = [&] {
    // One small letter marks the word as a name, so wr1 is copied as it stands. A name added to
    // the schema in capitals would be rewritten like a keyword.
    bool capitals = !word.empty();
    for (char c : word) capitals = capitals && !std::islower(static_cast<unsigned char>(c));
    // Digits are not small letters either, so a number such as 20 passes the first test. Requiring
    // at least one capital keeps it from reaching the rewrite.
    bool letters = false;
    for (char c : word) letters = letters || std::isupper(static_cast<unsigned char>(c));
    out += capitals && letters ? rewrite(word) : word;
    word.clear();
  };
  // Looping over the array itself would also visit its terminating null and copy it into the
  // result; the string leaves it out.
  for (char c : std::string(kEveryKeyword)) {
    if (std::isalnum(static_cast<unsigned char>(c)) || c == '_') {
      word.push_back(c);
    } else {
      flush();
      out.push_back(c);
    }
  }
  // Needed only for a source that ends inside a word. This one ends in a semicolon and a newline,
  // so the word is already empty here.
  flush();
  return out;
}

std::string smallLetters(const std::string& word) {
  std::string out;
  for (char c : word) out.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
  return out;
}

// Every second letter small: "SeLf", "EnD_EnTiTy".
std::string mixedCase(const std::string& word) {
  std::string out;
  // The count restarts with each word, so the first letter stays a capital, and an underscore
  // takes up a position like any letter.
  for (std::size_t i = 0; i < word.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(word[i]);
    out.push_back(static_cast<char>(i % 2 == 1 ? std::tolower(c) : c));
  }
  return out;
}

TEST(KeywordCaseTest, EveryKeywordReadsTheSameInAnyLetterCase) {
  const std::string capitals = dumpDictionary(compileText(kEveryKeyword));
  const std::string notRecorded = describeDiagnostics(g_diagnostics);
  // Positions are line and column counted from 1: 14:53 is the parenthesis after WITH. Adding or
  // removing a schema line above these constructs shifts the numbers.
  EXPECT_EQ(notRecorded,
            "12:15 warning: EXTENSIBLE is not recorded in the dictionary; the type is read without it.\n"
            "14:53 warning: ENUMERATION BASED_ON 'colour': the dictionary holds only the items "
            "listed after WITH.\n"
            "16:14 warning: EXTENSIBLE is not recorded in the dictionary; the type is read without it.\n"
            "16:25 warning: GENERIC_ENTITY is not recorded in the dictionary; the type is read "
            "without it.\n");
  // The fixture reaches every kind of instance the keywords make.
  for (const char* kind : {"string_type", "real_type", "binary_type", "integer_type",
                           "enumeration_type", "select_type", "array_type", "list_type",
                           "number_type", "boolean_type", "logical_type", "bag_type", "set_type",
                           "derived_attribute", "inverse_attribute", "uniqueness_rule"}) {
    // Without these searches, dumps that were equal but empty would satisfy the comparisons below.
    // The leading space stops a kind from matching as the tail of a longer word.
    EXPECT_NE(capitals.find(std::string(" ") + kind), std::string::npos) << kind;
  }
  EXPECT_NE(capitals.find("instantiable=F"), std::string::npos);  // ABSTRACT

  const struct {
    const char* what;
    std::string source;
  } written[] = {{"small letters", withKeywords(smallLetters)},
                 {"mixed case", withKeywords(mixedCase)}};
  for (const auto& w : written) {
    // If the rewrite changed nothing, the comparisons after it would prove nothing, so the test
    // stops here.
    ASSERT_NE(w.source, kEveryKeyword) << w.what;
    EXPECT_EQ(dumpDictionary(compileText(w.source)), capitals) << w.what << "\n" << w.source;
    // Rewriting keeps every word's length, so the positions must match too. The messages must also
    // name keywords in capitals however the source spells them.
    EXPECT_EQ(describeDiagnostics(g_diagnostics), notRecorded) << w.what;
  }
}

}  // namespace
