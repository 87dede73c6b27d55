// main_frame.h - CMainFrame: the editor's frame, with the framework's
// standard toolbar and status bar. The editor's commands are the view's.
#pragma once

#include "framework/frame.h"

class CMainFrame : public fw::StandardFrame {};
