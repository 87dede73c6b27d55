#include "compiler/app/quarrow_view.h"
#include "contract/sdai.h"
#include "runtime/p21/reader.h"
