// zentor_resources.h - Zentor's resources as data: menu, accelerators and
// toolbar 128, icon 128, bitmap 135, context menu 139, the string table and
// the dialogs.
#pragma once

#include "framework/resources.h"

// Built once; the framework's standard prompts are merged into the strings.
const fw::Resources& zentorResources();
