#include "../../runtime/p21/reader.h"
#include <compiler/app/quarrow_view.h>
