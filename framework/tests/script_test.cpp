// script_test.cpp - the script driver: what the transcript records, the
// class tree through the view's context menu, and the failures (a window
// with no answer, an answer whose window never comes, greyed commands,
// unreadable scripts), each at its line.
#include <gtest/gtest.h>

#include <sstream>
#include <streambuf>

#include "framework/frame.h"
#include "framework/ids.h"
#include "framework/message_box.h"
#include "framework/tests/test_support.h"

namespace {

using sample::testing::runScript;

// Short scripts drive the sample program, and the checks compare the exit status and look for
// pieces of text in the transcript. Status 0 means the script held, 1 that a statement or answer
// failed, and 2 that the script could not be read. Answers for message boxes, dialogs and context
// menus are queued before the window opens, so they stand ahead of the statement that causes it.
// The message box test calls the functions directly through withApp and passes its answers
// separately. Each run starts with a fresh State, so the tests do not depend on their order.
bool has(const std::string& transcript, const std::string& text) { return transcript.find(text) != std::string::npos; }

TEST(Script, CommandsRecordTheirStateAndAHeldScriptEndsWithZero) {
  auto run = runScript(
      "# comments and blank lines are skipped\n"
      "\n"
      "expect-enabled Sample/Start\n"
      "expect-disabled 32772\n"
      "command Sample/Start\n"
      "expect-disabled Sample/Start\n"
      "command Sample/Needs start\n");
  EXPECT_EQ(run.status, 0) << run.transcript;
  EXPECT_TRUE(has(run.transcript, "expect-enabled Sample/Start (32771): enabled\n"));
  // The script gave this command as 32772, and the transcript adds its menu path.
  EXPECT_TRUE(has(run.transcript, "expect-disabled Sample/Needs start (32772): greyed\n"));
  EXPECT_TRUE(has(run.transcript, "command Sample/Start (32771): enabled\n"));
  EXPECT_TRUE(has(run.transcript, "script held\n"));
  // The State outlives the application, so it can be read after the run. The count shows that the
  // handler itself ran once, not just that the script accepted the command.
  EXPECT_EQ(sample::state().needsStartRuns, 1);
}

TEST(Script, AStrayQuoteInsideATextBelongsToIt) {
  // Once C++ has read the escapes, the first line has a lone quote in the middle of its text,
  // which is kept as it is. The second text opens with a quote, so it runs to the closing one, and
  // \" inside it stands for a literal quote.
  auto run = runScript("echo say \"hi\necho \"quoted \\\"text\\\"\"\n");
  EXPECT_EQ(run.status, 0) << run.transcript;
  EXPECT_TRUE(has(run.transcript, "say \"hi\n")) << run.transcript;
  EXPECT_TRUE(has(run.transcript, "quoted \"text\"\n")) << run.transcript;
}

// The name becomes the last part of the test's name, so it must be unique and hold only characters
// that GoogleTest accepts there.
struct FailureCase {
  const char* name;
  const char* script;
  const char* message;  // the error line, with the script's line number
};

class ScriptFailures : public ::testing::TestWithParam<FailureCase> {};

TEST_P(ScriptFailures, FailAtTheLineWithExitStatusOne) {
  const FailureCase& c = GetParam();
  auto run = runScript(c.script);
  EXPECT_EQ(run.status, 1) << run.transcript;
  EXPECT_TRUE(has(run.transcript, c.message)) << run.transcript;
  EXPECT_TRUE(has(run.transcript, "script failed\n"));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ScriptFailures,
    ::testing::Values(
        FailureCase{"UnexpectedMessageBox", "command Sample/Start\ncommand Sample/Ask\n",
                    "test.script:2: error: message box \"Go on?\" appeared with no answer in the script"},
        FailureCase{"UnexpectedDialog", "command Sample/Controls...\n",
                    "test.script:1: error: dialog 300 \"Controls\" appeared with no answer in the script"},
        FailureCase{"AnswerOfAnotherKind", "file /tmp/x.txt\ncommand Sample/Ask\n",
                    "test.script:2: error: message box \"Go on?\" appeared, but the next answer (line 1) is \"file\""},
        FailureCase{"AnswerForAnotherDialog", "dialog 301\n  ok\nend\ncommand Sample/Controls...\n",
                    "test.script:4: error: dialog 300 \"Controls\" appeared, but the next answer (line 1) is for dialog 301"},
        FailureCase{"WindowThatNeverComes", "messagebox yes\ncommand Sample/Start\n",
                    "test.script:1: error: the message box answered here never appeared"},
        FailureCase{"WindowThatNeverComesAtTheEnd", "command Sample/Start\ndialog 300\n  ok\nend\n",
                    "test.script:2: error: the dialog 300 answered here never appeared"},
        FailureCase{"DialogLeftOpen", "dialog 300\n  set 1001 x\nend\ncommand Sample/Controls...\n",
                    "test.script:1: error: dialog 300 \"Controls\" is still open at the end of its answer"},
        FailureCase{"GreyedCommand", "command Sample/Never\n",
                    "test.script:1: error: command Sample/Never (32773) is greyed"},
        FailureCase{"WrongEnabledState", "expect-enabled Sample/Needs start\n",
                    "test.script:1: error: command Sample/Needs start (32772) is greyed, expected enabled"},
        FailureCase{"UnknownMenuItem", "command Sample/Nothing\n", "test.script:1: error: no menu item \"Sample/Nothing\""},
        FailureCase{"MissingButton", "messagebox ok\ncommand Sample/Ask\n",
                    "test.script:1: error: message box \"Go on?\" has no button \"ok\""},
        FailureCase{"MessageTextDiffers", "messagebox yes \"Stop?\"\ncommand Sample/Ask\n",
                    "test.script:1: error: the message box says \"Go on?\", expected \"Stop?\""},
        FailureCase{"StatusDiffers", "expect-status Busy\n",
                    "test.script:1: error: the status bar says \"Ready\", expected \"Busy\""},
        FailureCase{"UnknownStatement", "jump now\n", "test.script:1: error: unknown statement \"jump\""},
        FailureCase{"StatementsAfterExit", "command File/Exit\ncommand Sample/Start\n",
                    "test.script:2: error: the program has ended; this and the following statements were not run"}),
    [](const ::testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.name); });

TEST(Script, UnreadableScriptsGiveExitStatusTwo) {
  // In turn: a dialog block with no end, an end with no block, a dialog with no number, and a
  // quote that is never closed. runScript returns before it creates the application for these, so
  // the transcript holds only the session's error text.
  const char* scripts[] = {"dialog 300\n  ok\n", "end\n", "dialog\nend\n", "echo \"unclosed\n"};
  for (const char* script : scripts) {
    auto run = runScript(script);
    EXPECT_EQ(run.status, 2) << script;
    EXPECT_TRUE(has(run.transcript, "test.script:")) << run.transcript;
  }
}

// A script is read a statement at a time as it runs: what stands before a
// line that cannot be read has run, and that line ends the session with
// status 2 and its number.
TEST(Script, LinesAreReadAsTheyRunWithALengthLimit) {
  const std::string tooLong(fw::ScriptSession::kMaxScriptLine + 1, 'x');
  const struct {
    std::string script;
    const char* error;
  } cases[] = {
      {"echo first\n" + tooLong + "\necho never\n", "test.script:2: error: the line is longer than 65536 bytes"},
      {"echo first\n" + tooLong, "test.script:2: error: the line is longer than 65536 bytes"},
      {"echo first\nend\necho never\n", "test.script:2: error: \"end\" without \"dialog\""},
      {"echo first\ndialog 300\n  ok\n", "test.script:2: error: \"dialog\" without \"end\""},
  };
  for (const auto& c : cases) {
    auto run = runScript(c.script);
    EXPECT_EQ(run.status, 2) << c.error;
    EXPECT_TRUE(has(run.transcript, "first\n")) << run.transcript.substr(0, 300);
    EXPECT_TRUE(has(run.transcript, c.error)) << run.transcript.substr(0, 300);
    EXPECT_FALSE(has(run.transcript, "never")) << c.error;
  }
  // A line of the longest length is read.
  auto longest = runScript("echo " + std::string(fw::ScriptSession::kMaxScriptLine - 5, 'y') + "\n");
  EXPECT_EQ(longest.status, 0) << longest.transcript.substr(0, 300);
}

// A statement runs before the next line is read: a script that never ends
// (a pipe) is played as it comes, not held whole first.
TEST(Script, AStatementRunsBeforeTheNextLineIsRead) {
  struct Lines : std::streambuf {
    std::ostringstream* transcript = nullptr;
    std::string served;
    int step = 0;
    bool firstRanFirst = false;
    int_type underflow() override {
      if (step == 0) {
        served = "echo first\n";
      } else if (step == 1) {
        firstRanFirst = transcript->str().find("first\n") != std::string::npos;
        served = "echo second\n";
      } else {
        return traits_type::eof();
      }
      ++step;
      setg(served.data(), served.data(), served.data() + served.size());
      return traits_type::to_int_type(served[0]);
    }
  } lines;
  std::ostringstream out;
  lines.transcript = &out;
  std::istream in(&lines);
  fw::ScriptSession session(in, "pipe", out);
  ASSERT_TRUE(session.ok());
  sample::testing::privateSettings();
  EXPECT_EQ(sample::testing::runSession(session), 0) << out.str();
  EXPECT_TRUE(lines.firstRanFirst) << out.str();
  EXPECT_TRUE(has(out.str(), "first\nsecond\n")) << out.str();
}

TEST(Script, RightClickOnAnEmptyTreeAreaShowsNoMenu) {
  // Without a path the click lands on no item, so the view's OnContextMenu returns before it loads
  // the menu. The queued menu answer stays unused and is reported at its own line, 2.
  auto run = runScript(
      "command Sample/Build tree\n"
      "menu Add Element\n"
      "tree-right-click\n");
  EXPECT_EQ(run.status, 1) << run.transcript;
  EXPECT_TRUE(has(run.transcript, "test.script:2: error: the context menu answered here never appeared"))
      << run.transcript;
}

TEST(Script, TreeSessionHolds) {
  // The first click hits no item and needs no answer. The next one uses two, the menu choice and
  // dialog 301, and adds Wheel under Library. Axle is typed and confirmed with Return, but the
  // view does not accept label edits, so Wheel stays. Deleting Library only brings up the message
  // box, and the last click deletes Wheel.
  auto run = runScript(
      "command Sample/Build tree\n"
      "tree-right-click\n"
      "menu Add Element\n"
      "dialog 301\n"
      "  set 1001 Wheel\n"
      "  ok\n"
      "end\n"
      "tree-right-click Library\n"
      "expect-tree Library/Wheel\n"
      "expect-tree-selected Library\n"
      "menu Edit Name\n"
      "tree-right-click Library/Wheel\n"
      "expect-tree-selected Library/Wheel\n"
      "tree-label Axle\n"
      "key Return\n"
      "expect-tree Library/Wheel\n"
      "expect-no-tree Library/Axle\n"
      "menu Delete Element\n"
      "messagebox ok \"The root stays\"\n"
      "tree-right-click Library\n"
      "menu Delete Element\n"
      "tree-right-click Library/Wheel\n"
      "expect-no-tree Library/Wheel\n"
      "tree\n");
  EXPECT_EQ(run.status, 0) << run.transcript;
  // The match stops before the coordinates, so the test does not depend on the layout.
  EXPECT_TRUE(has(run.transcript, "contextmenu at ")) << run.transcript;
  EXPECT_TRUE(has(run.transcript, ": Add Element | Delete Element | Edit Name\n"));
  EXPECT_TRUE(has(run.transcript, "messagebox \"The root stays\" caption \"Sample\" icon exclamation\n"));
  // Wheel had no siblings, so deleting it moved the selection to its parent, and Library is listed
  // as selected. The 400, 0/0 and 1 are the values OnBuildTree passes.
  EXPECT_TRUE(has(run.transcript, "tree 400:\n  \"Library\" image=0/0 data=1 selected\n")) << run.transcript;
}

}  // namespace

namespace {

// Without a caption the box takes the application's title; an empty caption
// stays empty; the owner does not matter to the text.
TEST(MessageBox, CaptionDefaultsToTheTitleAndAnEmptyCaptionStaysEmpty) {
  std::string transcript;
  // The three boxes take the three answers in order: ok, no, cancel. Only the first answer also
  // states the text it expects.
  int status = sample::testing::withApp(
      [&](sample::CSampleApp& app) {
        EXPECT_EQ(fw::ShowMessageBox("no owner", fw::mb::Ok), fw::IdOk);
        // An empty std::string counts as a caption that was given, unlike std::nullopt, which asks
        // for the application's title.
        EXPECT_EQ(fw::ShowMessageBox(app.GetMainWnd(), "empty caption", std::string(), fw::mb::YesNoCancel | fw::mb::IconError),
                  fw::IdNo);
        EXPECT_EQ(app.GetMainWnd()->MessageBox("own caption", "Mine", fw::mb::OkCancel), fw::IdCancel);
      },
      "messagebox ok \"no owner\"\nmessagebox no\nmessagebox cancel\n", &transcript);
  // withApp fills the transcript after the application has ended, so these checks cannot move into
  // the task above.
  EXPECT_EQ(status, 0) << transcript;
  EXPECT_TRUE(has(transcript, "messagebox \"no owner\" caption \"Sample\" icon none\n")) << transcript;
  EXPECT_TRUE(has(transcript, "messagebox \"empty caption\" caption \"\" icon error\n")) << transcript;
  EXPECT_TRUE(has(transcript, "messagebox \"own caption\" caption \"Mine\" icon none\n")) << transcript;
}

}  // namespace
