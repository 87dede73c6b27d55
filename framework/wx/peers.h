// Peers of the on-screen backend: one wxWidgets window mirrors each neutral
// window. The neutral object keeps the state; a peer copies every change onto
// its widget and turns the user's actions on the widget back into the neutral
// object's user operations, so programs see the same calls on every backend.
#pragma once

#include <wx/window.h>
#include <wx/weakref.h>

#include <memory>

#include "framework/window.h"

namespace fw::wx {

class WxPeer : public WindowPeer {
public:
  WxPeer(Window& window, wxWindow* widget);
  ~WxPeer() override;

  void changed(const Change& change) override;

  Window& window() const { return m_window; }
  wxWindow* widget() const { return m_widget.get(); }

  // The peer of a neutral window, when it has one of ours.
  static WxPeer* of(const Window* window);
  // The neutral window a widget mirrors, searching up the widget's parents.
  static Window* neutralOf(wxWindow* widget);
  // The widget that holds window's children (the nearest ancestor with a peer).
  static wxWindow* parentWidget(const Window& window);

  // Where a context menu asked for from the keyboard opens over this widget
  // (screen coordinates); wxDefaultPosition: where the program says.
  virtual wxPoint keyboardMenuPoint() const { return wxDefaultPosition; }

  // Short kind name for the screen log ("edit", "button", ...).
  virtual const char* kindName() const;
  // What the widget itself shows as its text, for the screen log.
  virtual std::string shownText() const;

protected:
  // Kind-specific part of changed(); the common part (enabled, shown,
  // geometry, focus) has run.
  virtual void sync(const Change& change) {}
  // Applies the neutral rectangle (parent's client coordinates) to the widget.
  virtual void applyGeometry();

  // Binds an event handler that stops running once this peer is gone (top
  // level widgets outlive their peers until wx deletes them).
  template <class Tag, class Fn>
  void on(wxEvtHandler* target, const Tag& tag, Fn fn) {
    std::weak_ptr<bool> alive = m_alive;
    target->Bind(tag, [alive, fn](auto& event) {
      if (alive.expired()) {
        event.Skip();
        return;
      }
      fn(event);
    });
  }

  // True while a peer writes to its widget, so the widget's own change
  // events are not taken for the user's.
  bool m_syncing = false;

private:
  Window& m_window;
  wxWeakRef<wxWindow> m_widget;
  std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

// Guards a peer's writes to its widget.
struct SyncScope {
  bool& flag;
  bool previous;
  explicit SyncScope(bool& f) : flag(f), previous(f) { flag = true; }
  ~SyncScope() { flag = previous; }
};

std::unique_ptr<WindowPeer> createPeerFor(Window& window);

}  // namespace fw::wx
