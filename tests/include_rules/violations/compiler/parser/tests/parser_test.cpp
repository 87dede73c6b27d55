// Tests may look inside the runtime.
#include "runtime/p21/reader.h"
