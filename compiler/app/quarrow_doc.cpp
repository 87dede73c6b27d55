// quarrow_doc.cpp - the empty document.
#include "compiler/app/quarrow_doc.h"

void CQuarrowDoc::Serialize(fw::Archive& archive) {}
