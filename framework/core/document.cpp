// document.cpp - the default document: new, open, save and Save As.
#include "framework/document.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>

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

namespace {

// A temporary file beside the file it is to replace; removed unless it was
// moved over the target.
struct ReplacementFile {
  std::string path;
  bool kept = false;
  ~ReplacementFile() {
    if (!path.empty() && !kept) ::unlink(path.c_str());
  }
};

// The file a save replaces: the target of a symbolic link, so that the link
// stays a link.
std::string replacedFile(const std::string& path) {
  std::error_code ec;
  if (std::filesystem::is_symlink(path, ec)) {
    std::filesystem::path resolved = std::filesystem::weakly_canonical(path, ec);
    if (!ec) return resolved.string();
  }
  return path;
}

// The permission bits the replacement gets: the replaced file's, or those a
// new file gets under the process's umask.
mode_t modeFor(const std::string& target) {
  struct stat st;
  if (::stat(target.c_str(), &st) == 0) return st.st_mode & 07777;
  mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

}  // namespace

bool Document::OnSaveDocument(const std::string& path) {
  // Serialize writes into a temporary file in the target's folder, which
  // replaces the target only once everything was written and flushed. A
  // document that writes nothing leaves the target as it was: no empty file
  // is created and none is truncated.
  std::string target = replacedFile(path);
  std::size_t slash = target.find_last_of('/');
  std::string folder = slash == std::string::npos ? "." : target.substr(0, slash == 0 ? 1 : slash);
  std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
  ReplacementFile temp;
  std::string pattern = folder + "/." + name + ".XXXXXX";
  int fd = ::mkstemp(pattern.data());
  if (fd < 0) {
    FileError{errno, path}.ReportError();
    return false;
  }
  ::close(fd);
  temp.path = pattern;
  CStdioFile file;
  FileError error;
  if (!file.Open(temp.path, CStdioFile::modeCreate | CStdioFile::modeWrite | CStdioFile::typeBinary, &error)) {
    FileError{error.error, path}.ReportError();
    return false;
  }
  Archive archive(file, true);
  Serialize(archive);
  long written = file.GetLength();
  if (!file.Commit() || !file.Close()) {
    ShowMessageBox(fileWriteErrorMessage(path, errno ? errno : EIO), mb::Ok | mb::IconExclamation);
    return false;
  }
  SetModifiedFlag(false);
  if (written == 0) return true;
  if (::chmod(temp.path.c_str(), modeFor(target)) != 0 || ::rename(temp.path.c_str(), target.c_str()) != 0) {
    ShowMessageBox(fileWriteErrorMessage(path, errno), mb::Ok | mb::IconExclamation);
    return false;
  }
  temp.kept = true;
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
