#pragma once

#include <QRect>
#include <QSize>

#include <optional>
#include <string>

class QWidget;

namespace money {

class SettingsFile;

// Where a window stands, kept in its section of the settings file. Dialogs take the values as read; a
// child window of the main frame is kept inside the frame's client area (see KeepInsideParent).

// What stands in the frame's client area for a child window: its MDI frame, or the window itself while it
// has none.
QWidget& FrameOf(QWidget& window);

// Windows with position only: "Top" and "Left".
struct PositionDefaults {
  int top;
  int left;
};
void RestorePosition(QWidget& window, const SettingsFile& settings, const std::string& section,
                     PositionDefaults defaults);
void SavePosition(const QWidget& window, SettingsFile& settings, const std::string& section);

// Windows with state and bounds: "Windows" (1 maximized), "Top", "Left", "Width", "Height" (defaults 2,
// 2, 707, 457). A maximized window gets the stored bounds as the bounds it is restored to. Saving writes
// the bounds and state the window is restored to, whatever state it is in: a minimized window is stored
// as it was before it was minimized, a maximized one with its normal bounds.
void RestoreStateAndBounds(QWidget& window, const SettingsFile& settings, const std::string& section,
                           int maximized_default);
// The same with other default bounds, for what the section does not store.
void RestoreStateAndBounds(QWidget& window, const SettingsFile& settings, const std::string& section,
                           int maximized_default, const QRect& default_bounds);
void SaveStateAndBounds(const QWidget& window, SettingsFile& settings, const std::string& section);

// A child window's frame forgets, once minimized or maximized, the bounds it came from (and a minimized
// frame whether it was maximized before). Watching the frame from its creation keeps both for
// SaveStateAndBounds.
void WatchRestoreState(QWidget& frame);

// A child window that always opens at one size (its outer size, frame included) and never takes the
// maximized state: the frame that takes it in is made so (ChildWindowRegistry).
void DeclareFixedSize(QWidget& window, QSize size);
std::optional<QSize> DeclaredFixedSize(const QWidget& window);

// A child frame in a client area on display is moved, and made smaller where it must be, so that it lies
// inside the area (its title bar first, when even its smallest size does not fit). A top-level window,
// or a frame whose area is not on display, stays as it is.
void KeepInsideParent(QWidget& frame);

}  // namespace money
