// quarrow_resources.h - Quarrow's resources as data: menu, accelerators and
// toolbar 128, icon 128, the string table and the About box (dialog 100).
#pragma once

#include "framework/resources.h"

// Built once; the framework's standard prompts are merged into the strings.
const fw::Resources& quarrowResources();
