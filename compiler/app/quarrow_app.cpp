// quarrow_app.cpp - the schema compiler's application object.
#include "compiler/app/quarrow_app.h"

#include "compiler/app/main_frame.h"
#include "compiler/app/quarrow_doc.h"
#include "compiler/app/quarrow_resources.h"
#include "compiler/app/quarrow_view.h"
#include "compiler/app/resource_ids.h"

// The framework gets what is particular to this program through the base constructor: the resource
// table, the document, frame and view types tied to one resource id, and the recent-file count.
CQuarrowApp::CQuarrowApp()
    : fw::SingleDocApplication(
          quarrowResources(),
          fw::makeSingleDocTemplate<CQuarrowDoc, CMainFrame, CQuarrowView>(quarrow::IdrMainFrame),
          quarrow::RecentFileCount, quarrow::IddAboutBox) {
  SetVersion("1.0");
}
