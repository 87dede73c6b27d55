// Factories of the peer kinds (one file per family of widgets).
#pragma once

#include <memory>

#include "framework/window.h"

namespace fw::wx {

std::unique_ptr<WindowPeer> makeFramePeer(Window& window);
std::unique_ptr<WindowPeer> makeViewPeer(Window& window);
std::unique_ptr<WindowPeer> makeToolBarPeer(Window& window);
std::unique_ptr<WindowPeer> makeStatusBarPeer(Window& window);
std::unique_ptr<WindowPeer> makeDialogPeer(Window& window);
std::unique_ptr<WindowPeer> makeControlPeer(Window& window);
std::unique_ptr<WindowPeer> makeListViewPeer(Window& window);
std::unique_ptr<WindowPeer> makeTreePeer(Window& window);

}  // namespace fw::wx
