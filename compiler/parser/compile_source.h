// compile_source.h - the source reader: turns an EXPRESS source file into the
// dictionary model, feeding every character outside a remark to the parser.
#pragma once

#include <cstddef>

#include "contract/sdai.h"
#include "contract/text_file.h"

// The longest source read (the largest schemas in use are a few megabytes):
// the bytes after it are ignored with an error, so that an endless input
// (a device, a pipe) ends.
inline constexpr std::size_t kMaxSourceBytes = std::size_t{256} << 20;

// Opens the repository, creates the model "DictionaryModel" of schema
// "sdai_dictionary_schema" (storing it in g_dictionaryModel when it exists),
// rewinds `file` and parses it to the end. Returns the model, 0 when it could
// not be created. Problems are added to g_diagnostics; the caller closes the file.
SdaiModel compileSource(SdaiTextFile& file);

// The reading half of compileSource: rewinds `file` and parses it into
// whatever g_dictionaryModel holds, then reports what the source left open,
// the names referenced but never declared and the cycles of supertypes and types. For tests and tools that
// bring their own model.
void parseSource(SdaiTextFile& file);
