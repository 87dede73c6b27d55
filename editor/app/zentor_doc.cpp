// zentor_doc.cpp - the empty document.
#include "editor/app/zentor_doc.h"

void CZentorDoc::Serialize(fw::Archive& archive) {}
