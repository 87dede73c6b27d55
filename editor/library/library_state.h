// library_state.h - the editor's process-wide handles. All start at 0 (the
// work path empty); commands set them and nothing resets them, so the editor
// only moves forward through its states: no session, session open, library
// open, supplier loaded.
#pragma once

#include <string>

#include "contract/sdai.h"

// The folder handed to STEPSetWorkPath: the folder of the configuration file
// chosen in "Open session", with its last separator; empty when none was
// chosen.
extern std::string g_workPath;
// The toolkit session; sdai00.rp is opened through it wherever needed.
extern SdaiSession g_session;
// Schema instance "S1": every model the editor creates or reads is added to
// it, and export writes it.
extern SdaiSchemaInstance g_schemaInstance;
// The library model (New, Load).
extern SdaiModel g_libraryModel;
// The most recently read supplier model.
extern SdaiModel g_supplierModel;
// The library_in_standard_format instance of the library model.
extern SdaiInstance g_library;
// g_library's contained_classes; every new class_BSU is appended to it.
extern SdaiAggr g_containedClasses;

// The work path for a chosen configuration file: everything up to and
// including its last '/' or '\', whatever the length; "" without a separator.
std::string workPathOf(const std::string& configurationFile);

// Takes the library model as it is now as written (after New, Load and each
// export), and whether it has changed since or another supplier model has
// joined what export writes.
void markLibraryWritten();
bool libraryHasUnexportedChanges();

// The session's repository "sdai00.rp".
SdaiRepository libraryRepository();
