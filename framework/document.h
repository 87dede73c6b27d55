// document.h - the document of the single-document architecture, and the
// archive its Serialize reads or writes.
//
// The default document holds nothing: OnNewDocument empties it, OnOpenDocument
// opens the file and calls Serialize, whose default does nothing.
// OnSaveDocument has Serialize write a temporary file beside the target and
// moves it over the target only when every byte was written; a Serialize that
// writes nothing leaves the target as it was (no file is created or
// truncated). A failed save says so in the standard file-error message box and
// leaves the target unchanged. Save and Save As are the document's standard
// commands (bound in the base table).
#pragma once

#include <string>

#include "framework/command.h"

class CStdioFile;

namespace fw {

class View;
class SingleDocTemplate;

class Archive {
public:
  Archive(CStdioFile& file, bool storing) : m_file(file), m_storing(storing) {}
  bool IsStoring() const { return m_storing; }
  bool IsLoading() const { return !m_storing; }
  CStdioFile& GetFile() { return m_file; }

private:
  CStdioFile& m_file;
  bool m_storing;
};

class Document : public CommandTarget {
public:
  Document();
  ~Document() override;

  virtual bool OnNewDocument();
  virtual bool OnOpenDocument(const std::string& path);
  virtual bool OnSaveDocument(const std::string& path);
  virtual void DeleteContents() {}
  virtual void Serialize(Archive& archive) {}

  void SetModifiedFlag(bool modified = true) { m_modified = modified; }
  bool IsModified() const { return m_modified; }
  const std::string& GetTitle() const { return m_title; }
  void SetTitle(const std::string& title);
  const std::string& GetPathName() const { return m_path; }
  void SetPathName(const std::string& path, bool addToRecentFiles = true);

  View* firstView() const { return m_view; }
  void setView(View* view) { m_view = view; }
  SingleDocTemplate* GetDocTemplate() const { return m_template; }
  void setDocTemplate(SingleDocTemplate* t) { m_template = t; }
  void UpdateAllViews(View* sender);

  // Standard commands.
  void OnFileSave();
  void OnFileSaveAs();
  // Save As dialog and save; false when cancelled or failed.
  bool DoSave(const std::string& path, bool replace = true);

  const CommandTable& commandTable() const override;

private:
  std::string m_title;
  std::string m_path;
  bool m_modified = false;
  View* m_view = nullptr;
  SingleDocTemplate* m_template = nullptr;
};

}  // namespace fw
