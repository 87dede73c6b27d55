// Allowed: the standard library and contract/ itself.
#include <cstdint>
#include "text_file.h"
#include "contract/text_file.h"
// Refused: a library header and the runtime.
#include <wx/string.h>
#include "runtime/p21/reader.h"
