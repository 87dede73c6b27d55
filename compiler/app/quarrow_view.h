// quarrow_view.h - CQuarrowView: the compiler's view. It draws nothing; its
// printing and print preview produce empty pages.
#pragma once

#include "framework/view.h"

class CQuarrowView : public fw::View {
public:
  void OnDraw(fw::DeviceContext* dc) override;
  bool OnPreparePrinting(fw::PrintInfo* info) override;
  void OnBeginPrinting(fw::DeviceContext* dc, fw::PrintInfo* info) override;
  void OnEndPrinting(fw::DeviceContext* dc, fw::PrintInfo* info) override;

  const fw::CommandTable& commandTable() const override;
};
