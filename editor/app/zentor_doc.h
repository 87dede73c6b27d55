// zentor_doc.h - CZentorDoc: the editor's document. It holds no data: the
// library lives in the SDAI repository, so the File commands read and write
// nothing of it.
#pragma once

#include "framework/document.h"

class CZentorDoc : public fw::Document {
public:
  void Serialize(fw::Archive& archive) override;
};
