// file_dialog.h - the open and save file dialogs.
//
// One filter string "Description (*.ext)|*.ext||" (pairs of description and
// pattern, ';' between patterns of one pair). The name the user gives is
// made absolute against the current directory. When a default extension is
// given and the name has none (no '.' after the last '/'), "." and the
// extension are appended. A save dialog with ofn::OverwritePrompt asks
// "NAME already exists.\nDo you want to replace it?" (Yes/No, exclamation
// icon) when the file exists; No shows the dialog again (a script answers it
// once more, with another name or file-cancel). An open dialog does not
// check that the file exists unless ofn::FileMustExist is given. Both record
// the final name (or "cancelled") with the driver's note.
#pragma once

#include <string>

namespace fw {

class Window;

namespace ofn {
constexpr unsigned ReadOnly = 0x0001;
constexpr unsigned OverwritePrompt = 0x0002;
constexpr unsigned HideReadOnly = 0x0004;
constexpr unsigned PathMustExist = 0x0800;
constexpr unsigned FileMustExist = 0x1000;
}  // namespace ofn

class FileDialog {
public:
  FileDialog(bool openFileDialog, const std::string& defaultExt = "", const std::string& fileName = "",
             unsigned flags = ofn::HideReadOnly | ofn::OverwritePrompt, const std::string& filter = "",
             Window* parent = nullptr);

  // IdOk when a name was chosen, IdCancel otherwise.
  int DoModal();

  std::string GetPathName() const { return m_path; }  // full path
  std::string GetFileName() const;                     // last component
  std::string GetFileExt() const;                      // without the dot
  std::string GetFileTitle() const;                    // name without extension

  bool isOpenDialog() const { return m_open; }
  const std::string& filter() const { return m_filter; }
  const std::string& defaultExt() const { return m_defaultExt; }
  const std::string& initialName() const { return m_initialName; }
  unsigned flags() const { return m_flags; }

  // The rules applied to a raw name: absolute path, default extension.
  static std::string completeName(const std::string& raw, const std::string& defaultExt);
  // The overwrite question's text for a full path.
  static std::string overwriteQuestion(const std::string& path);

private:
  bool m_open;
  std::string m_defaultExt;
  std::string m_initialName;
  unsigned m_flags;
  std::string m_filter;
  Window* m_parent;
  std::string m_path;
};

}  // namespace fw
