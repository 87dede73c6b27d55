#include "contract/sdai.h"
#include "runtime/store/store.h"
