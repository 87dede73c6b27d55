// quarrow_doc.h - CQuarrowDoc: the compiler's document. It holds no data: the
// dictionary lives in the SDAI repository, so File Save writes nothing of
// it. File Open takes an EXPRESS source for the next compile (the frame's
// openSource) and refuses any other file.
#pragma once

#include <string>

#include "framework/document.h"

class CQuarrowDoc : public fw::Document {
public:
  void Serialize(fw::Archive& archive) override;
  bool OnOpenDocument(const std::string& path) override;
};
