// resource_ids.h - Zentor's own resource, control and command numbers.
#pragma once

namespace zentor {

constexpr unsigned IdrMainFrame = 128;     // menu, accelerators, toolbar, icon, document string
constexpr unsigned IddAboutBox = 100;
constexpr unsigned IdbClassTree = 135;     // the class tree's image strip
constexpr unsigned IdrClassMenu = 139;     // the class tree's context menu (sub-menu 0)
constexpr unsigned IdcClassTree = 400;     // the class tree in the view

// Dialogs.
constexpr unsigned IddLibraryInfo = 130;   // "Information"
constexpr unsigned IddNewElement = 141;    // "New Element"
constexpr unsigned IddSynonyms = 142;      // "Synonimous adding"
constexpr unsigned IddFindSynonym = 145;   // "Find synonym"
constexpr unsigned IddProperty = 151;      // "Property dialog"
constexpr unsigned IddNewProperty = 152;   // "Add new property"
constexpr unsigned IddFunctionalViews = 146;         // a class's functional views
constexpr unsigned IddViewName = 147;                // "Function view name"
constexpr unsigned IddFunctionalModel = 148;         // "Functional models"
constexpr unsigned IddExtensionExistsWarning = 153;  // "Warning: extension exists"
constexpr unsigned IddNoModelWarning = 154;          // "Warning: No functional model class"
constexpr unsigned IddNoExternalModelWarning = 155;  // "Warning: This class has no external model"
constexpr unsigned IddExternalItems = 156;           // "List of external referenced items"
constexpr unsigned IddComparison = 157;              // "Compiling": the comparison window
constexpr unsigned IddFindClass = 158;               // "Find": Edit > Find

// Controls of the comparison window.
constexpr unsigned IdcComparisonStatus = 1050;
constexpr unsigned IdcComparisonList = 1051;
constexpr unsigned IdcComparisonOnlyEqual = 1052;
constexpr unsigned IdcComparisonStop = 1053;
constexpr unsigned IdcComparisonCopy = 1054;
constexpr unsigned IdcComparisonSave = 1055;

// Controls of the functional views dialogs.
constexpr unsigned IdcViewName = 1002;            // 147
constexpr unsigned IdcViewVersion = 1003;         // 147
constexpr unsigned IdcFunctionalViews = 1014;     // 146: the check-box list of views
constexpr unsigned IdcAddFunctionalView = 1015;   // 146
constexpr unsigned IdcAddFunctionalModel = 1016;  // 146
constexpr unsigned IdcAddModelExtension = 1029;   // 146
constexpr unsigned IdcAddExternalModel = 1030;    // 146
constexpr unsigned IdcShowExternalModels = 1031;  // 146
constexpr unsigned IdcModelViews = 1014;          // 148: shown, its selection not read
constexpr unsigned IdcModelSubtype = 1017;        // 148: shown, never read
constexpr unsigned IdcModelComponent = 1018;      // 148
constexpr unsigned IdcModelName = 1019;           // 148
constexpr unsigned IdcModelVersion = 1020;        // 148
constexpr unsigned IdcExternalItems = 1014;       // 156

// Menu "STEP" and "Library".
constexpr unsigned IdOpenSession = 32771;
constexpr unsigned IdLibraryNew = 32772;
constexpr unsigned IdLibraryLoad = 32773;
constexpr unsigned IdLibraryOpen = 32774;          // never enabled
constexpr unsigned IdLibraryCompile = 32775;
constexpr unsigned IdLibraryExport = 32776;
constexpr unsigned IdSaveRepository = 32777;       // never enabled
constexpr unsigned IdLoadSupplierLibrary = 32778;
constexpr unsigned IdCompiling = 32801;

// The class tree's context menu.
constexpr unsigned IdAddElement = 32798;
constexpr unsigned IdDeleteElement = 32799;
constexpr unsigned IdEditName = 32802;
constexpr unsigned IdSynonyms = 32803;
constexpr unsigned IdFunctionalViews = 32804;
constexpr unsigned IdElementProperties = 32805;

// Edit > Find Previous (Find is the standard Find, Find Next its Repeat).
constexpr unsigned IdFindPrevious = 32820;

// The images of the class tree's strip.
constexpr int ImageLibrary = 0;
constexpr int ImageClass = 1;
constexpr int ImageSelectedClass = 2;

// The recent-file list keeps this many entries.
constexpr unsigned RecentFileCount = 4;

}  // namespace zentor
