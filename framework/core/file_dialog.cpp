// file_dialog.cpp - open and save dialogs: name completion and the overwrite
// question.
#include "framework/file_dialog.h"

#include <filesystem>

#include "framework/application.h"
#include "framework/backend.h"
#include "framework/ids.h"
#include "framework/message_box.h"
#include "support/files.h"
#include "support/output_file.h"

namespace fw {

// Runs the open and save dialogs. DoModal passes a request to the backend, completes the name that
// comes back and checks it against the flags, asking again until a name passes or the user
// cancels. Only an accepted path is stored in m_path, from which GetFileName, GetFileExt and
// GetFileTitle take their parts, so these are of use after DoModal has returned IdOk.
FileDialog::FileDialog(bool openFileDialog, const std::string& defaultExt, const std::string& fileName, unsigned flags,
                       const std::string& filter, Window* parent)
    : m_open(openFileDialog), m_defaultExt(defaultExt), m_initialName(fileName), m_flags(flags), m_filter(filter),
      m_parent(parent) {}

std::string FileDialog::completeName(const std::string& raw, const std::string& defaultExt) {
  if (raw == "-") return raw;  // the standard output
  std::filesystem::path path(raw);
  if (path.is_relative()) path = std::filesystem::current_path() / path;
  std::string full = path.lexically_normal().string();
  const std::string_view last = support::baseName(full);
  std::string ext = defaultExt;
  if (!ext.empty() && ext.front() == '.') ext.erase(0, 1);
  // A folder's name stays as it is: the caller then meets a folder, not a
  // new file named after it. So do a device's and a pipe's (/dev/null,
  // /dev/stdout), which are written as streams.
  std::error_code ec;
  if (!ext.empty() && last.find('.') == std::string::npos && !std::filesystem::is_directory(full, ec) &&
      !support::isStreamTarget(full))
    full += "." + ext;
  return full;
}

std::string FileDialog::overwriteQuestion(const std::string& path) {
  return path + " already exists.\nDo you want to replace it?";
}

int FileDialog::DoModal() {
  Application* app = theApp();
  UserDriver* driver = app ? app->driver() : nullptr;
  FileDialogRequest request;
  request.owner = m_parent;
  request.open = m_open;
  request.filter = m_filter;
  request.defaultExt = m_defaultExt;
  request.initialName = m_initialName;
  request.flags = m_flags;
  for (;;) {
    std::optional<std::string> raw = backend().fileDialog(request, driver);
    if (!raw || raw->empty()) {
      if (driver) driver->note("  -> cancelled");
      return IdCancel;
    }
    std::string path = completeName(*raw, m_defaultExt);
    std::error_code ec;
    if (m_open && (m_flags & ofn::FileMustExist) && !std::filesystem::exists(path, ec)) {
      ShowMessageBox(m_parent, path + "\nFile not found.\nCheck the file name and try again.", std::nullopt,
                     mb::Ok | mb::IconExclamation);
      continue;
    }
    // A stream (a device, a pipe, the standard output) is written to, not replaced.
    if (!m_open && (m_flags & ofn::OverwritePrompt) && std::filesystem::exists(path, ec) &&
        !support::isStreamTarget(path)) {
      if (driver) driver->note("  -> " + path);
      int answer = ShowMessageBox(m_parent, overwriteQuestion(path), std::string(m_open ? "Open" : "Save As"),
                                  mb::YesNo | mb::IconExclamation);
      if (answer != IdYes) continue;
    } else if (driver) {
      driver->note("  -> " + path);
    }
    m_path = path;
    return IdOk;
  }
}

std::string FileDialog::GetFileName() const { return std::string(support::baseName(m_path)); }

std::string FileDialog::GetFileExt() const {
  std::string name = GetFileName();
  // The last dot divides the name: "a.tar.gz" has the extension "gz" and the title "a.tar".
  std::size_t dot = name.find_last_of('.');
  return dot == std::string::npos ? std::string() : name.substr(dot + 1);
}

std::string FileDialog::GetFileTitle() const {
  std::string name = GetFileName();
  std::size_t dot = name.find_last_of('.');
  return dot == std::string::npos ? name : name.substr(0, dot);
}

}  // namespace fw
