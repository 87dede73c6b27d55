// document.cpp - the default document: new, open, save and Save As.
#include "framework/document.h"


#include "framework/application.h"
#include "framework/file_dialog.h"
#include "framework/frame.h"
#include "framework/ids.h"
#include "framework/message_box.h"
#include "framework/stdio_file.h"
#include "framework/view.h"
#include "support/files.h"

namespace fw {

Document::Document() = default;
Document::~Document() = default;

bool Document::OnNewDocument() {
  DeleteContents();
  m_path.clear();
  SetModifiedFlag(false);
  return true;
}

bool Document::OnOpenDocument(const std::string& path) {
  CStdioFile file;
  if (!file.Open(path, CStdioFile::modeRead | CStdioFile::typeBinary)) return false;
  DeleteContents();
  Archive archive(file, false);
  Serialize(archive);
  SetModifiedFlag(false);
  return true;
}

bool Document::OnSaveDocument(const std::string& path) {
  // Serialize writes through the writer of every output: a temporary in the
  // target's folder replaces the target only once everything was written
  // and flushed. The file the document was opened from may be replaced;
  // any other file the program has read may not. A document that writes
  // nothing leaves the target as it was: no empty file is created and none
  // is truncated.
  CStdioFile file;
  FileError error;
  if (!file.Open(path, CStdioFile::modeCreate | CStdioFile::modeWrite | CStdioFile::typeBinary, &error,
                 support::OutputRules{m_path})) {
    ShowMessageBox(fileWriteErrorMessage(path, error.reason), mb::Ok | mb::IconExclamation);
    return false;
  }
  Archive archive(file, true);
  Serialize(archive);
  const long written = file.GetLength();
  if (written == 0 && file.Commit()) {
    file.Abort();
    SetModifiedFlag(false);
    return true;
  }
  if (!file.Commit() || !file.Close()) {
    ShowMessageBox(fileWriteErrorMessage(path, file.GetErrorText()), mb::Ok | mb::IconExclamation);
    return false;
  }
  SetModifiedFlag(false);
  return true;
}

void Document::SetTitle(const std::string& title) {
  m_title = title;
  if (Application* app = theApp(); app && app->GetMainWnd()) app->GetMainWnd()->UpdateTitle();
}

void Document::SetPathName(const std::string& path, bool addToRecentFiles) {
  m_path = path;
  SetTitle(std::string(support::baseName(path)));
  if (addToRecentFiles && theApp()) theApp()->recentFiles().add(path);
}

void Document::UpdateAllViews(View* sender) {
  if (m_view && m_view != sender) m_view->Invalidate();
}

bool Document::DoSave(const std::string& path, bool replace) {
  std::string target = path;
  if (target.empty()) {
    std::string ext;
    if (m_template) {
      ext = m_template->docString(4);
      if (!ext.empty() && ext.front() == '.') ext.erase(0, 1);
    }
    std::string filter;
    if (m_template && !m_template->docString(3).empty())
      filter = m_template->docString(3) + "|*." + ext + "|";
    filter += "All Files (*.*)|*.*||";
    FileDialog dialog(false, ext, m_title, ofn::HideReadOnly | ofn::OverwritePrompt, filter);
    if (dialog.DoModal() != IdOk) return false;
    target = dialog.GetPathName();
  }
  if (!OnSaveDocument(target)) return false;
  if (replace) SetPathName(target);
  return true;
}

void Document::OnFileSave() { DoSave(m_path); }
void Document::OnFileSaveAs() { DoSave(""); }

const CommandTable& Document::commandTable() const {
  static const CommandTable table(&CommandTarget::commandTable(), {
      onCommand(cmd::FileSave, &Document::OnFileSave),
      onCommand(cmd::FileSaveAs, &Document::OnFileSaveAs),
  });
  return table;
}

}  // namespace fw
