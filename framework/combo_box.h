// combo_box.h - the combo box: drop-down (editable), drop-down list, simple;
// optionally sorted; entries with item data.
//
// AddString keeps a sorted combo sorted; InsertString puts the entry at the
// position given whatever the style. With nothing selected GetCurSel and
// GetItemData(GetCurSel()) both give CbErr (-1).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "framework/controls.h"

namespace fw {

constexpr int CbErr = -1;

class ComboBox : public Control {
public:
  ComboBox() : Control(WindowKind::ComboBox) {}

  int AddString(const std::string& text);              // index of the new entry
  int InsertString(int index, const std::string& text);  // -1 appends; CbErr past the end
  int DeleteString(int index);                         // remaining count, or CbErr
  void ResetContent();
  int GetCount() const { return static_cast<int>(m_items.size()); }

  int GetCurSel() const { return m_sel; }
  int SetCurSel(int index);                            // -1 clears; CbErr when out of range
  std::intptr_t GetItemData(int index) const;          // CbErr when out of range
  int SetItemData(int index, std::intptr_t data);
  std::string GetLBText(int index) const;
  int FindStringExact(int startAfter, const std::string& text) const;

  bool IsEditable() const;  // cbs::DropDown or cbs::Simple
  bool IsSorted() const;

  // The window text is the edit part (editable styles) or the selected
  // entry's text.
  void SetWindowText(const std::string& text) override;

  // The user picks entry index from the list: selection, text, then the
  // parent gets SelChange. False when out of range or disabled.
  bool userSelect(int index);
  // The user types into the edit part: the selection is cleared (unless the
  // text equals an entry exactly, which is then selected) and the parent gets
  // EditChange. False for a drop-down list or when disabled.
  bool userType(const std::string& text);

protected:
  void afterDestroy() override {
    m_items.clear();
    m_sel = CbErr;
  }

private:
  struct Item {
    std::string text;
    std::intptr_t data = 0;
  };
  std::vector<Item> m_items;
  int m_sel = CbErr;
};

}  // namespace fw
