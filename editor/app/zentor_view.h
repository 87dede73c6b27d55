// zentor_view.h - CZentorView: the editor's view. It hosts the class tree
// (created by New or Load, blank until then) and holds the editor's commands
// with their update handlers, and the class tree's context menu.
#pragma once

#include <string>

#include "contract/sdai.h"
#include "framework/image_list.h"
#include "framework/tree_control.h"
#include "framework/view.h"

class ClassTreeWalk;

class CZentorView : public fw::View {
public:
  fw::TreeControl m_tree;  // control 400, the class tree
  fw::ImageList m_images;  // bitmap 135 cut into 23-pixel images

  // ---- "STEP" and "Library" ----
  void OnOpenSession();
  void OnUpdateOpenSession(fw::CommandUI* ui);
  void OnLibraryNew();
  void OnLibraryLoad();
  void OnUpdateNewOrLoad(fw::CommandUI* ui);
  void OnLibraryExport();
  void OnUpdateLibraryExport(fw::CommandUI* ui);
  void OnLoadSupplierLibrary();
  void OnUpdateLoadSupplierLibrary(fw::CommandUI* ui);
  void OnLibraryCompile();
  void OnUpdateLibraryCompile(fw::CommandUI* ui);
  void OnCompiling();

  // The open dialog and the read of one supplier file into g_supplierModel,
  // which it returns (unchanged when the user cancels). A file that cannot
  // be opened or read is reported; outcome, when given, says which file and
  // why nothing was read.
  struct SupplierFileRead {
    bool failed = false;  // a file was chosen and could not be read
    std::string path;     // the file chosen, "" when cancelled
    std::string reason;   // why nothing was read
  };
  SdaiModel ReadSupplierFile(SupplierFileRead* outcome = nullptr);

  // ---- writing the library ----
  // "export" keeps away from every file the session read; Save and Save As
  // may replace the library's own file (loaded from or last written to).
  enum class ExportKind { Export, SaveAs };
  void OnFileSave();
  void OnFileSaveAs();
  void OnUpdateFileSave(fw::CommandUI* ui);
  // The save dialog, then writeLibrary; true when a file was written.
  bool exportLibrary(ExportKind kind);
  // What Save does: the library's own file, else the dialog; true when written.
  bool saveLibrary();
  // Writes the schema instance to path, or says why not; true when written.
  // The file becomes the library's own and joins the recent-file list.
  bool writeLibrary(const std::string& path, bool mayReplaceLibraryFile);

  // ---- loading ----
  // Load's read of one file, the tree filled; false (and said why) when the
  // file cannot be opened or holds no library.
  bool loadLibrary(const std::string& path);
  // A library named on the command line (the desktop's Open With): loaded as
  // File > Open loads a chosen file, in a session opened for it first when
  // there is none, whose work path is the library's folder (as if a
  // configuration file there had been chosen). False when nothing was loaded.
  bool openLibraryFromCommandLine(const std::string& path);
  void OnOpenRecentFile(unsigned id);
  void OnUpdateRecentFile(fw::CommandUI* ui);

  // The window title: the library file's name, "*" while the library has
  // changes no write has taken.
  void refreshTitle();

  // ---- the class tree ----
  // Inserts the item of classBsu as the last child of parentItem and, below
  // it, the items of its subclasses, all levels deep; returns the number of
  // its direct subclasses. It follows the walk of the Load that runs
  // (m_classWalk), or one of its own: a class whose branch that walk showed
  // already gets an item without children, and a class already on the path
  // from the top is not inserted below itself again (a cycle of
  // superclasses, kept by the walk's cycleCut).
  int InsertClassItem(fw::TreeItem parentItem, SdaiInstance classBsu);

  // ---- framework overrides ----
  // The class tree's context commands, then the default routing.
  bool OnCommand(std::uintptr_t wParam, std::intptr_t lParam) override;
  // Enter and Escape go to the tree's label editor while one is open.
  bool PreTranslateMessage(fw::Message& message) override;
  void OnDraw(fw::DeviceContext* dc) override;
  bool OnPreparePrinting(fw::PrintInfo* info) override;
  void OnBeginPrinting(fw::DeviceContext* dc, fw::PrintInfo* info) override;
  void OnEndPrinting(fw::DeviceContext* dc, fw::PrintInfo* info) override;
  void OnSize(unsigned type, int cx, int cy) override;
  void OnContextMenu(fw::Window* window, fw::Point screen) override;

  const fw::CommandTable& commandTable() const override;

private:
  // The tree and its image list, once per process.
  void createClassTree(const fw::Rect& rect);
  void OnAddElement();
  void OnDeleteElement();
  void OnEditName();
  void OnEndLabelEdit(fw::Notification& n);
  void OnSynonyms();
  void OnFunctionalViews();
  void OnElementProperties();
  // Edit > Find (Ctrl+F) asks for a text and finds it from the selected
  // item on; Find Next (F3) and Find Previous (Shift+F3) find it again.
  void OnEditFind();
  void OnFindNext();
  void OnFindPrevious();
  void OnUpdateEditFind(fw::CommandUI* ui);
  // Selects and shows the next (previous) class matching m_findText, or says
  // in the status bar that none does.
  void findClassItem(bool backwards);
  std::string m_findText;  // what Find looked for last, "" before
  // The walk over the library while Load fills the tree, null otherwise.
  ClassTreeWalk* m_classWalk = nullptr;
  // The library's own file: loaded from or last written to; "" before either.
  std::string m_libraryFile;
};
