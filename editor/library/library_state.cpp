// library_state.cpp - the editor's process-wide handles.
#include "editor/library/library_state.h"

// Holds the handles that the editor's commands share, and detects unexported changes by comparing
// change counts of the library model. markLibraryWritten stores the current count, so
// g_libraryModel must be set before it is called.
std::string g_workPath;
SdaiSession g_session = 0;
SdaiSchemaInstance g_schemaInstance = 0;
SdaiModel g_libraryModel = 0;
SdaiModel g_supplierModel = 0;
SdaiInstance g_library = 0;
SdaiAggr g_containedClasses = 0;

namespace {
// When the library was last written: its model's change count and the
// supplier model written with it.
SdaiInteger g_writtenChangeCount = 0;
SdaiModel g_writtenSupplierModel = 0;
}  // namespace

void markLibraryWritten() {
  g_writtenChangeCount = sdaipiGetModelChangeCount(g_libraryModel);
  g_writtenSupplierModel = g_supplierModel;
}

bool libraryHasUnexportedChanges() {
  return g_libraryModel != 0 && (sdaipiGetModelChangeCount(g_libraryModel) != g_writtenChangeCount ||
                                 g_supplierModel != g_writtenSupplierModel);
}

std::string workPathOf(const std::string& configurationFile) {
  const std::size_t separator = configurationFile.find_last_of("/\\");
  if (separator == std::string::npos) return "";
  // The + 1 keeps the separator: in "conf/a.cfg" it is at 4, giving "conf/".
  return configurationFile.substr(0, separator + 1);
}

SdaiRepository libraryRepository() { return sdaiOpenRepositoryBN(g_session, "sdai00.rp"); }
