// quarrow_view.cpp - the blank view and its print commands.
#include "compiler/app/quarrow_view.h"

#include "framework/ids.h"

void CQuarrowView::OnDraw(fw::DeviceContext* dc) {}

bool CQuarrowView::OnPreparePrinting(fw::PrintInfo* info) { return DoPreparePrinting(info); }

void CQuarrowView::OnBeginPrinting(fw::DeviceContext* dc, fw::PrintInfo* info) {}

void CQuarrowView::OnEndPrinting(fw::DeviceContext* dc, fw::PrintInfo* info) {}

const fw::CommandTable& CQuarrowView::commandTable() const {
  static const fw::CommandTable table(&fw::View::commandTable(),
                                      {
                                          fw::onCommand(fw::cmd::FilePrint, &fw::View::OnFilePrint),
                                          fw::onCommand(fw::cmd::FilePrintDirect, &fw::View::OnFilePrintDirect),
                                          fw::onCommand(fw::cmd::FilePrintPreview, &fw::View::OnFilePrintPreview),
                                      });
  return table;
}
