// library_generator.h - writes a parts library as an exchange file: classes
// in a hierarchy of a few levels, each with its class_BSU, its names and
// synonyms, for the Load benchmark.
#pragma once

#include <string>

struct GeneratedLibrary {
  int classes = 0;      // component classes written
  int topClasses = 0;   // of which without superclass
  int levels = 0;       // depth of the hierarchy
  int instances = 0;    // records in the DATA section
};

// Writes `classes` classes, `fanout` subclasses under each class filled
// level by level (the first `fanout` classes at the top), each with two
// synonyms besides its name. Returns what was written; throws
// std::runtime_error naming the file when it cannot be written.
GeneratedLibrary writeGeneratedLibrary(const std::string& path, int classes, int fanout);
