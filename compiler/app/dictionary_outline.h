// dictionary_outline.h - a compiled dictionary model as an outline: the
// schema, its entities (ABSTRACT, supertypes, explicit, derived and inverse
// attributes, uniqueness rules) and its defined types (underlying type,
// select and enumeration items). The view's tree, the printout and the
// diagram read the model through it.
#pragma once

#include <string>
#include <vector>

#include "compiler/parser/source_declarations.h"
#include "contract/sdai.h"

struct OutlineNode {
  std::string text;
  std::vector<OutlineNode> children;
  SdaiInstance instance = 0;  // the entity or defined type a node stands for, else 0
};

enum class OutlineOrder { Source, Name };

// One root per schema_definition, in creation order; each holds an
// "Entities (N)" and a "Types (N)" node. Entities and types are listed in
// source order (as `declarations` places them) or by name (letter case
// ignored). Each begins with its name, so that typing a name finds it: an
// entity reads as its source declares it, «precision_gauge SUBTYPE OF
// (gauge)», a type «length = REAL»; when the dictionary's list of an entity's
// supertypes (all its ancestors, after the post-pass) holds more, it is the
// entity's first child, «all supertypes: instrument, crib_item, gauge».
// Linear in the size of the model, plus the sort.
std::vector<OutlineNode> dictionaryOutline(SdaiModel model, const SourceDeclarations& declarations,
                                           OutlineOrder order = OutlineOrder::Source);

// The outline as indented lines, two blanks per level.
std::vector<std::string> outlineLines(const std::vector<OutlineNode>& roots);

// Reading the dictionary's instances: a text ("" when unset), an instance,
// a boolean, the instances of an aggregate attribute, an instance's entity
// type name in lower case.
namespace dict {
std::string text(SdaiInstance instance, const char* attribute);
SdaiInstance instance(SdaiInstance instance, const char* attribute);
bool flag(SdaiInstance instance, const char* attribute);
std::vector<SdaiInstance> members(SdaiInstance instance, const char* attribute);
std::string typeName(SdaiInstance instance);
}  // namespace dict

// What a type reference of the dictionary reads as in EXPRESS:
// "INTEGER", "STRING(20) FIXED", "LIST [1:?] OF UNIQUE point", a type's name.
std::string typeText(SdaiInstance type);
