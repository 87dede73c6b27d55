// external_items_dlg.h - the "List of external referenced items" dialog
// (156): the paths of the files an extension refers to. Writes nothing.
#pragma once

#include "contract/sdai.h"
#include "framework/dialog.h"
#include "framework/list_view.h"
#include "framework/resources.h"

class CExternalItemsDlg : public fw::Dialog {
 public:
  explicit CExternalItemsDlg(fw::Window* parent = nullptr);

  SdaiAggr m_items = 0;  // an extension's referenced_external_items
  // One entry per member of m_items, the last member first: text the file's
  // path, item data its external_file_unit.
  fw::ListView m_list;

  bool OnInitDialog() override;
};

fw::DialogTemplate externalItemsDialogTemplate();
