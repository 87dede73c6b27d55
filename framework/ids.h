// ids.h - the framework's standard command, string and window ids, dialog
// results, message-box styles and key codes.
//
// Programs bind their menus, accelerators and toolbars to these numbers; the
// framework's default handlers serve them.
#pragma once

namespace fw {

// Standard commands.
namespace cmd {
// The framework's standard commands start here; programs number theirs below.
constexpr unsigned FirstStandard = 0xE000;
constexpr unsigned FileNew = 57600;
constexpr unsigned FileOpen = 57601;
constexpr unsigned FileClose = 57602;
constexpr unsigned FileSave = 57603;
constexpr unsigned FileSaveAs = 57604;
constexpr unsigned FilePageSetup = 57605;
constexpr unsigned FilePrintSetup = 57606;
constexpr unsigned FilePrint = 57607;
constexpr unsigned FilePrintDirect = 57608;
constexpr unsigned FilePrintPreview = 57609;
constexpr unsigned FileMruFirst = 57616;   // first entry of the recent-file list
constexpr unsigned FileMruLast = 57631;    // room for 16 entries
constexpr unsigned EditClear = 57632;
constexpr unsigned EditClearAll = 57633;
constexpr unsigned EditCopy = 57634;
constexpr unsigned EditCut = 57635;
constexpr unsigned EditFind = 57636;
constexpr unsigned EditPaste = 57637;
constexpr unsigned EditRepeat = 57640;
constexpr unsigned EditReplace = 57641;
constexpr unsigned EditSelectAll = 57642;
constexpr unsigned EditUndo = 57643;
constexpr unsigned EditRedo = 57644;
constexpr unsigned WindowNew = 57648;
constexpr unsigned WindowSplit = 57653;
constexpr unsigned AppAbout = 57664;
constexpr unsigned AppExit = 57665;
constexpr unsigned HelpIndex = 57666;
constexpr unsigned HelpFinder = 57667;     // "Help Topics"
constexpr unsigned HelpUsing = 57668;
constexpr unsigned ContextHelp = 57669;    // Shift+F1
constexpr unsigned Help = 57670;           // F1
constexpr unsigned DefaultHelp = 57671;
constexpr unsigned NextPane = 57680;
constexpr unsigned PrevPane = 57681;
constexpr unsigned ViewToolbar = 59392;
constexpr unsigned ViewStatusBar = 59393;
}  // namespace cmd

// Standard strings: the application title, idle prompt and indicator texts.
namespace ids {
constexpr unsigned AppTitle = 57344;
constexpr unsigned IdleMessage = 57345;
constexpr unsigned HelpModeMessage = 57346;
constexpr unsigned IndicatorExt = 59136;
constexpr unsigned IndicatorCaps = 59137;
constexpr unsigned IndicatorNum = 59138;
constexpr unsigned IndicatorScrl = 59139;
constexpr unsigned IndicatorOvr = 59140;
constexpr unsigned IndicatorRec = 59141;
constexpr unsigned Separator = 0;          // the message pane in an indicator list
}  // namespace ids

// Standard window ids of the frame's bars (the same numbers as their toggles).
namespace idw {
constexpr unsigned ToolBar = 59392;
constexpr unsigned StatusBar = 59393;
constexpr unsigned PaneFirst = 59648;      // the frame's view
}  // namespace idw

// Dialog and message-box results; also the ids of the OK and Cancel buttons.
constexpr int IdOk = 1;
constexpr int IdCancel = 2;
constexpr int IdAbort = 3;
constexpr int IdRetry = 4;
constexpr int IdIgnore = 5;
constexpr int IdYes = 6;
constexpr int IdNo = 7;
constexpr unsigned IdStatic = static_cast<unsigned>(-1);  // a control nobody addresses

// Message-box styles: one button set or'ed with one icon.
namespace mb {
constexpr unsigned Ok = 0x0;
constexpr unsigned OkCancel = 0x1;
constexpr unsigned AbortRetryIgnore = 0x2;
constexpr unsigned YesNoCancel = 0x3;
constexpr unsigned YesNo = 0x4;
constexpr unsigned RetryCancel = 0x5;
constexpr unsigned ButtonMask = 0xF;
constexpr unsigned IconError = 0x10;        // "stop"
constexpr unsigned IconQuestion = 0x20;
constexpr unsigned IconExclamation = 0x30;  // "warning"
constexpr unsigned IconInformation = 0x40;  // "asterisk"
constexpr unsigned IconMask = 0xF0;
}  // namespace mb

// Key codes of key messages (virtual keys; letters and digits are their
// upper-case ASCII codes).
namespace key {
constexpr unsigned Back = 0x08;
constexpr unsigned Tab = 0x09;
constexpr unsigned Return = 0x0D;
constexpr unsigned Shift = 0x10;
constexpr unsigned Control = 0x11;
constexpr unsigned Menu = 0x12;            // Alt
constexpr unsigned Escape = 0x1B;
constexpr unsigned Space = 0x20;
constexpr unsigned Prior = 0x21;
constexpr unsigned Next = 0x22;
constexpr unsigned End = 0x23;
constexpr unsigned Home = 0x24;
constexpr unsigned Left = 0x25;
constexpr unsigned Up = 0x26;
constexpr unsigned Right = 0x27;
constexpr unsigned Down = 0x28;
constexpr unsigned Insert = 0x2D;
constexpr unsigned Delete = 0x2E;
constexpr unsigned F1 = 0x70;
constexpr unsigned F2 = 0x71;
constexpr unsigned F3 = 0x72;
constexpr unsigned F5 = 0x74;
constexpr unsigned F6 = 0x75;
constexpr unsigned F10 = 0x79;
constexpr unsigned Apps = 0x5D;            // the context-menu key
}  // namespace key

}  // namespace fw
