#include "framework/core/frame.h"
#include "support/diagnostic.h"
#include "editor/app/zentor_view.h"
