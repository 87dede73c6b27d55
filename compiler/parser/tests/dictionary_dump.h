// dictionary_dump.h - a compact text form of a dictionary model for tests:
// one line per instance, in creation order, numbered #1, #2 ... in that order.
//
//   #1 schema_definition name='demo'
//   #2 defined_type name='label' domain=#3 where_rules=() parent_schema=#1
//   #3 string_type fixed_length=F
//
// Each entity shows the attributes the compiler writes, in a fixed order;
// unset attributes are left out. Texts are quoted, booleans T/F, aggregates
// in parentheses; an instance outside the model shows as #?.
#pragma once

#include <string>
#include <vector>

#include "compiler/parser/parse_state.h"
#include "contract/sdai.h"

// Every dictionary instance of `model`, one line each, joined by line feeds
// (with a final line feed; "" for an empty model).
std::string dumpDictionary(SdaiModel model);
// The same lines as a list.
std::vector<std::string> dumpDictionaryLines(SdaiModel model);

// "LINE:COLUMN error: text" (or "warning"), one line per diagnostic, joined
// by line feeds with a final one.
std::string describeDiagnostics(const std::vector<SourceProblem>& diagnostics);
// The diagnostics by position, the order in which a reader meets them (those
// at one place in the order found).
std::vector<SourceProblem> inSourceOrder(std::vector<SourceProblem> diagnostics);
