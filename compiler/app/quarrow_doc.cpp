// quarrow_doc.cpp - the empty document; File Open hands a source to the frame.
#include "compiler/app/quarrow_doc.h"

#include "compiler/app/main_frame.h"
#include "framework/application.h"

void CQuarrowDoc::Serialize(fw::Archive& archive) {}

bool CQuarrowDoc::OnOpenDocument(const std::string& path) {
  fw::Application* app = fw::theApp();
  auto* frame = app ? dynamic_cast<CMainFrame*>(app->GetMainWnd()) : nullptr;
  return frame != nullptr && frame->openSource(path);
}
