// routing_test.cpp - command routing, greying, update handlers, the standard
// commands' defaults, accelerators, toolbar and status bar.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "framework/frame.h"
#include "framework/ids.h"
#include "framework/menu.h"
#include "framework/tests/test_support.h"

namespace {

using namespace sample;
using sample::testing::runScript;
using sample::testing::withApp;

struct Expected {
  unsigned id;
  bool enabled;
};

TEST(Routing, StatesAtStartFollowHandlersAndUpdateHandlers) {
  const Expected cases[] = {
      {IdStart, true},            // update handler says yes
      {IdNeedsStart, false},      // update handler says no
      {IdNever, false},           // no handler anywhere: greyed
      {fw::cmd::EditUndo, false}, // standard id nobody binds
      {fw::cmd::EditPaste, false},
      {fw::cmd::FileNew, true},   // bound in the application's table
      {fw::cmd::FileSave, true},  // the document's base table
      {fw::cmd::FileSaveAs, true},
      {fw::cmd::FilePrint, true}, // bound in the view's table
      {fw::cmd::FileMruFirst, false},  // empty recent-file list
      {fw::cmd::ViewToolbar, true},    // the frame's base table
      {fw::cmd::AppAbout, true},
      {fw::cmd::AppExit, true},
      {fw::cmd::HelpFinder, true},
      {fw::cmd::Help, false},          // not bound by the sample
  };
  withApp([&](CSampleApp& app) {
    for (const Expected& c : cases) EXPECT_EQ(app.QueryCommand(c.id).enabled, c.enabled) << "command " << c.id;
  });
}

TEST(Routing, UpdateHandlersFollowTheStateTheCommandsChange) {
  withApp([](CSampleApp& app) {
    EXPECT_TRUE(app.DispatchCommand(IdStart));
    EXPECT_TRUE(state().started);
    EXPECT_FALSE(app.QueryCommand(IdStart).enabled);
    EXPECT_TRUE(app.QueryCommand(IdNeedsStart).enabled);
    EXPECT_FALSE(app.DispatchCommand(IdStart)) << "a greyed command does not run";
    EXPECT_TRUE(app.DispatchCommand(IdNeedsStart));
    EXPECT_EQ(state().needsStartRuns, 1);
    EXPECT_FALSE(app.DispatchCommand(IdNever));
  });
}

TEST(Routing, GreyedCommandsDoNotRunFromAccelerators) {
  // Ctrl+P is bound and runs Print (whose dialog the answer cancels); Ctrl+Z
  // is greyed and shows nothing, so no answer is needed for it.
  int status = withApp(
      [](CSampleApp& app) {
        fw::FrameWindow* frame = app.GetMainWnd();
        fw::Message ctrlP{fw::MessageKind::KeyDown, frame, 'P', 1, {}, fw::accel::Control};
        EXPECT_TRUE(fw::dispatchInput(ctrlP));
        fw::Message ctrlZ{fw::MessageKind::KeyDown, frame, 'Z', 1, {}, fw::accel::Control};
        EXPECT_TRUE(fw::dispatchInput(ctrlZ));
      },
      "print cancel\n");
  EXPECT_EQ(status, 0);
}

// A context menu's item or an accelerator's key goes straight to a window's
// OnCommand, which may take commands no table lists (the sample view's
// override takes Add Element): such a command is live there; one an update
// handler disables or the resource greys is not.
TEST(Routing, CommandsTakenByAViewsOverrideAreLiveInContextMenusAndAccelerators) {
  withApp([](CSampleApp& app) {
    fw::FrameWindow* frame = app.GetMainWnd();
    fw::MenuItem greyed = fw::menuCommand(IdEditName, "Edit Name");
    greyed.grayed = true;
    const fw::MenuItem popup = fw::menuPopup("", {fw::menuCommand(IdAddElement, "Add Element"),
                                                  fw::menuCommand(IdNeedsStart, "Needs start"),
                                                  fw::menuCommand(IdStart, "Start"), greyed});
    const struct {
      fw::Window* owner;
      std::vector<bool> greyedItems;
    } cases[] = {
        {frame->GetActiveView(), {false, true, false, true}},  // view, document, frame, application
        {frame, {false, true, false, true}},
        {nullptr, {false, false, false, true}},  // no owner to ask: the resource's own state
    };
    for (const auto& c : cases) {
      const fw::MenuItem shown = fw::Menu::shownTo(popup, c.owner);
      ASSERT_EQ(shown.items.size(), c.greyedItems.size());
      for (std::size_t i = 0; i < shown.items.size(); ++i)
        EXPECT_EQ(shown.items[i].grayed, c.greyedItems[i]) << shown.items[i].text << (c.owner ? "" : " (no owner)");
    }
    EXPECT_TRUE(frame->commandLive(IdAddElement, true));
    EXPECT_FALSE(frame->commandLive(IdNeedsStart, true)) << "its update handler disables it";
    EXPECT_FALSE(app.QueryCommand(IdAddElement).enabled) << "the menu bar still greys a command no table lists";
    EXPECT_TRUE(app.DispatchCommand(IdStart));
    EXPECT_TRUE(frame->commandLive(IdNeedsStart, true));
  });
  // Insert, the accelerator of Add Element, reaches the view's override: the
  // dialog opens and the class is added.
  int status = withApp(
      [](CSampleApp& app) {
        ASSERT_TRUE(app.DispatchCommand(IdBuildTree));
        auto* view = static_cast<CSampleView*>(app.GetMainWnd()->GetActiveView());
        view->m_tree.SetFocus();
        fw::Message insert{fw::MessageKind::KeyDown, &view->m_tree, fw::key::Insert, 1, {}, 0};
        EXPECT_TRUE(fw::dispatchInput(insert));
        EXPECT_EQ(view->m_tree.GetItemText(view->m_tree.GetChildItem(view->m_tree.GetRootItem())), "Wheel");
      },
      "dialog 301\n  set 1001 \"Wheel\"\n  ok\nend\n");
  EXPECT_EQ(status, 0);
}

TEST(Routing, ToolbarAndStatusBarToggleAndReportTheirState) {
  auto run = runScript(
      "expect-checked View/Toolbar\n"
      "command View/Toolbar\n"
      "expect-unchecked View/Toolbar\n"
      "command View/Status Bar\n"
      "expect-unchecked View/Status Bar\n"
      "command View/Status Bar\n"
      "expect-checked View/Status Bar\n"
      "toolbar 57600\n");
  EXPECT_EQ(run.status, 1) << run.transcript;  // the hidden toolbar cannot be pressed
  EXPECT_NE(run.transcript.find("test.script:8: error: toolbar button 57600 cannot be pressed"), std::string::npos)
      << run.transcript;
}

TEST(Routing, StatusBarShowsTheIdlePromptAndTheTitleTheDocumentString) {
  auto run = runScript(
      "expect-status Ready\n"
      "expect-title Untitled - Sample\n");
  EXPECT_EQ(run.status, 0) << run.transcript;
  withApp([](CSampleApp& app) {
    fw::FrameWindow* frame = app.GetMainWnd();
    frame->showPrompt(IdStart);
    EXPECT_EQ(frame->statusBar()->GetPaneText(0), "Start the sample");
    EXPECT_EQ(frame->statusBar()->GetPaneText(1), "CAP");
    EXPECT_EQ(frame->statusBar()->GetPaneText(3), "SCRL");
  });
}

TEST(Routing, MenuPathsAndIdsMapBothWays) {
  withApp([](CSampleApp& app) {
    fw::FrameWindow* frame = app.GetMainWnd();
    EXPECT_EQ(frame->commandOfPath("Sample/Needs start"), IdNeedsStart);
    EXPECT_EQ(frame->commandOfPath("File/Open..."), fw::cmd::FileOpen);
    EXPECT_EQ(frame->commandOfPath("File"), 0u) << "a popup is not a command";
    EXPECT_EQ(frame->commandOfPath("Sample/Missing"), 0u);
    EXPECT_EQ(frame->menuPathOf(fw::cmd::FilePrintPreview), "File/Print Preview");
  });
}

TEST(Routing, PrintAndPreviewProduceEmptyPages) {
  auto run = runScript(
      "print ok\n"
      "command File/Print...\n"
      "command File/Print Preview\n"
      "print cancel\n"
      "command File/Print...\n");
  EXPECT_EQ(run.status, 0) << run.transcript;
  EXPECT_NE(run.transcript.find("  printed: 1 page, empty"), std::string::npos) << run.transcript;
  EXPECT_NE(run.transcript.find("  print preview: 1 page, empty"), std::string::npos) << run.transcript;
  // The cancelled print prints nothing: only one "printed" line.
  EXPECT_EQ(run.transcript.find("printed:"), run.transcript.rfind("printed:"));
}

TEST(Routing, AboutBoxIsTheDialogResource) {
  auto run = runScript(
      "dialog 100\n"
      "  expect-caption About Sample\n"
      "  ok\n"
      "end\n"
      "command Help/About Sample...\n");
  EXPECT_EQ(run.status, 0) << run.transcript;
  EXPECT_NE(run.transcript.find("dialog 100 \"About Sample\"\n"), std::string::npos);
  EXPECT_NE(run.transcript.find("  ended with 1\n"), std::string::npos);
}

}  // namespace

namespace {

// The shell commands of the command line, and the recent-file list they
// leave in the settings for the next run.
TEST(CommandLine, AFileNameOpensItAndARunLaterFindsItInTheRecentFiles) {
  namespace fs = std::filesystem;
  fs::path dir = fs::temp_directory_path() / ("framework_cmdline_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  sample::testing::settingsFolder() = (dir / "settings").string();
  std::string doc = (dir / "part.sample").string();
  std::ofstream(doc) << "anything\n";

  auto first = runScript("expect-title part.sample - Sample\nexpect-enabled File/Recent File\n", false, {doc});
  EXPECT_EQ(first.status, 0) << first.transcript;
  auto second = runScript("expect-title Untitled - Sample\nexpect-enabled File/Recent File\n");
  EXPECT_EQ(second.status, 0) << "the list was saved at exit: " << second.transcript;

  // A file that cannot be opened: the file error, then start-up fails.
  std::string missing = (dir / "missing.sample").string();
  auto failed = runScript("messagebox ok\n", false, {missing});
  EXPECT_EQ(failed.status, 1);
  EXPECT_NE(failed.transcript.find("messagebox \"Cannot open the file"), std::string::npos) << failed.transcript;
  EXPECT_NE(failed.transcript.find("  -> ok\n"), std::string::npos) << "answered by the script: " << failed.transcript;

  sample::testing::settingsFolder().clear();
  fs::remove_all(dir);
}

}  // namespace

namespace {

// The view fills the client area between the bars, after a resize of the
// frame and after a bar is hidden; the view's own OnSize follows.
TEST(Layout, ViewFillsTheSpaceBetweenTheBars) {
  withApp([](CSampleApp& app) {
    fw::FrameWindow* frame = app.GetMainWnd();
    app.DispatchCommand(IdBuildTree);
    frame->MoveWindow(0, 0, 640, 480);
    fw::Rect view = frame->GetActiveView()->rectInParent();
    EXPECT_EQ(view.left, 0);
    EXPECT_EQ(view.Width(), 640);
    EXPECT_EQ(view.top, frame->toolBar()->rectInParent().bottom);
    EXPECT_EQ(view.bottom, frame->statusBar()->rectInParent().top);
    auto* sampleView = static_cast<CSampleView*>(frame->GetActiveView());
    EXPECT_EQ(sampleView->m_tree.GetClientRect().Height(), view.Height()) << "the tree follows the view";
    app.DispatchCommand(fw::cmd::ViewToolbar);
    EXPECT_EQ(frame->GetActiveView()->rectInParent().top, 0);
    EXPECT_EQ(sampleView->m_tree.GetClientRect().Height(), frame->GetActiveView()->rectInParent().Height());
  });
}

}  // namespace

namespace {

// The help commands show a help window naming the program's own commands
// and the guide the program carries, not nothing and no file of the build.
TEST(Help, HelpCommandsNameTheProgramsCommandsAndItsGuide) {
  auto run = runScript("messagebox ok\ncommand " + std::to_string(fw::cmd::HelpFinder) + "\n");
  ASSERT_EQ(run.status, 0) << run.transcript;
  for (const char* text : {"Sample is used through its menus. Its own commands:", "  Sample > Start",
                           "  Sample > Build tree", "\\nSample builds a tree of items.\\n", "caption \"Sample Help\""})
    EXPECT_NE(run.transcript.find(text), std::string::npos) << text << "\n" << run.transcript;
  EXPECT_EQ(run.transcript.find("File > New"), std::string::npos) << "standard commands are not listed";
  EXPECT_EQ(run.transcript.find("README"), std::string::npos) << run.transcript;
}

TEST(PrintSetup, PrintSetupAsksForThePageSetupNotThePrintDialog) {
  auto run = runScript("print ok\ncommand File/Print Setup...\n");
  ASSERT_EQ(run.status, 0) << run.transcript;
  EXPECT_NE(run.transcript.find("pagesetup \"Print Setup\"\n  -> ok\n"), std::string::npos) << run.transcript;
}

}  // namespace
