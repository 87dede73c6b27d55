// library_file.h - reading one parts-library exchange file into the
// session's repository through the exchange-file toolkit.
//
// Load, "Load Supplier Library", "Compiling" and the batch commands all read
// through readLibraryFile, so that every failure is reported the same way and
// a failed read leaves nothing behind.
#pragma once

#include <functional>
#include <string>

#include "contract/sdai.h"
#include "contract/text_file.h"

// The text shown when a read is asked for before "Open session".
inline constexpr const char* kNoSessionText = "No session is open: use STEP > Open session first.";

// Why a read failed.
enum class LibraryFileFailure {
  None,        // the file was read
  NoSession,   // there is no session to read into
  Unreadable,  // the toolkit could not read the file
  TooLarge,    // the session had no room for all the file holds
  NoLibrary,   // the file holds no library_in_standard_format, and one was required
  WrongSchema, // the file's model is of another schema than the one required
};

// What one read produced.
struct LibraryFileRead {
  SdaiModel model = 0;       // the new model; 0 when the read failed
  SdaiInstance library = 0;  // the model's first library_in_standard_format; 0 when none
  // Empty when the file was read, else the whole message, naming the file:
  //   FILE:LINE:COLUMN: error: text      (one or more lines, from the toolkit;
  //                                       TooLarge: "the file is too large for one session: ...")
  //   PATH holds no parts library.
  //   PATH holds a model of schema S, not of the library's schema R.
  //   PATH: No session is open: use STEP > Open session first.
  std::string error;
  // What the toolkit read but doubts (a string whose bytes are not UTF-8,
  // read as ISO 8859-1), as its "FILE:LINE:COLUMN: warning: text" lines; ""
  // when there was nothing. Warnings never stop a read.
  std::string warnings;
  LibraryFileFailure failure = LibraryFileFailure::None;

  bool ok() const { return error.empty(); }
};

// Chooses the schema instance a new model joins, given the model's schema
// name; 0 (or an empty function) adds it to none.
using SchemaInstanceChooser = std::function<SdaiSchemaInstance(const char* schemaName)>;

// Reads `file` (open for reading, allocated with new; this call owns and
// deletes it) into a new model of the session's repository "sdai00.rp",
// finds the model's first library_in_standard_format and adds the model to
// the schema instance `joins` names. With `libraryRequired`, a model without
// a library is a failure; with a `requiredSchema`, a model of another schema
// (compared without regard to case) is one, since the schema instance it
// would join could not be written out as one file. On every failure the new
// model is deleted (nothing of the file stays in the session), no schema
// instance is asked for and the result's model is 0.
LibraryFileRead readLibraryFile(SdaiSession session, SdaiTextFile* file, bool libraryRequired,
                                const SchemaInstanceChooser& joins,
                                const std::string& requiredSchema = "");

// The status bar's line for a read's warnings: the first, and how many more
// there are ("FILE:LINE:COLUMN: warning: text (and 2 more warnings)"); ""
// for none.
std::string readWarningsLine(const std::string& warnings);

// The file the session has read (STEPSessionFiles: the library and supplier
// files, the configuration and its schema files) that `output` names, under
// that name or another (the same device and inode); "" when it names none.
std::string sessionFileAt(const std::string& output);

// The first library_in_standard_format of a model, 0 when there is none.
SdaiInstance firstLibraryOf(SdaiModel model);
