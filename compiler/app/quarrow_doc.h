// quarrow_doc.h - CQuarrowDoc: the compiler's document. It holds no data: the
// dictionary lives in the SDAI repository, so File Save and Open read and
// write nothing of it.
#pragma once

#include "framework/document.h"

class CQuarrowDoc : public fw::Document {
public:
  void Serialize(fw::Archive& archive) override;
};
