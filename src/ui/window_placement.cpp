/*
 * Stores and restores where windows stand in sections of a settings file, as integer values keyed
 * "Top", "Left", "Width", "Height" and "Windows". Saving asks RestoredBounds and RestoresMaximized
 * for the state a window would return to. These consult a RestoreStateWatcher, an event filter
 * found on the frame by object name. It must be installed with WatchRestoreState before the frame
 * is first minimized or maximized. KeepInsideParent clamps a child frame into its parent's visible
 * area after each restore. Fixed sizes are declared through a dynamic property on the window.
 */
#include "ui/window_placement.h"

#include <QEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QRect>
#include <QVariant>
#include <QWidget>

#include <algorithm>

#include "storage/settings_file.h"

namespace money {

namespace {

constexpr const char* kTop = "Top";
constexpr const char* kLeft = "Left";
constexpr const char* kWidth = "Width";
constexpr const char* kHeight = "Height";
constexpr const char* kWindows = "Windows";
// The value of "Windows" that means maximized; any other stored value restores a normal window.
constexpr int kMaximized = 1;
constexpr int kDefaultTop = 2;
constexpr int kDefaultLeft = 2;
constexpr int kDefaultWidth = 707;
constexpr int kDefaultHeight = 457;
constexpr const char* kWatcherName = "RestoreStateWatcher";
constexpr const char* kFixedSizeProperty = "fixedOuterSize";

bool IsNormal(const QWidget& window) {
  // Full-screen or other states count as normal here; only minimized and maximized do not.
  return (window.windowState() & (Qt::WindowMinimized | Qt::WindowMaximized)) == 0;
}

// Keeps the frame's last normal bounds, and whether it was maximized before it was minimized. A frame
// sees its state change before it takes the minimized or maximized bounds, and its normal bounds come
// back before the move and resize that announce them.
class RestoreStateWatcher : public QObject {
 public:
  // Parented to the frame, so the watcher is deleted with it. bounds_ stays an invalid QRect until
  // the frame has been seen in its normal state.
  explicit RestoreStateWatcher(QWidget& frame) : QObject(&frame), frame_(frame) {
    setObjectName(QString::fromLatin1(kWatcherName));
    if (IsNormal(frame)) bounds_ = frame.geometry();
    maximized_ = frame.isMaximized();
    frame.installEventFilter(this);
  }

  QRect Bounds() const { return bounds_; }
  bool Maximized() const { return maximized_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched != &frame_) return false;
    switch (event->type()) {
      case QEvent::Move:
      case QEvent::Resize:
        if (IsNormal(frame_)) bounds_ = frame_.geometry();
        break;
      case QEvent::WindowStateChange:
        // While minimized, maximized_ is left alone, so it keeps the state from before minimizing.
        if (!frame_.isMinimized()) maximized_ = frame_.isMaximized();
        break;
      default:
        break;
    }
    // Returning false lets every event reach the frame unchanged.
    return false;
  }

 private:
  QWidget& frame_;
  QRect bounds_;
  bool maximized_ = false;
};

const RestoreStateWatcher* WatcherOf(const QWidget& frame) {
  // The dynamic_cast rejects any other direct child that happens to carry the same object name.
  return dynamic_cast<const RestoreStateWatcher*>(
      frame.findChild<QObject*>(QString::fromLatin1(kWatcherName), Qt::FindDirectChildrenOnly));
}

QRect RestoredBounds(const QWidget& window) {
  // Falls back step by step: current geometry when normal, the watcher's bounds, Qt's
  // normalGeometry (kept only for top-level windows), and finally the current geometry.
  if (IsNormal(window)) return window.geometry();
  if (const RestoreStateWatcher* watcher = WatcherOf(window); watcher && watcher->Bounds().isValid()) {
    return watcher->Bounds();
  }
  if (window.isWindow() && window.normalGeometry().isValid()) return window.normalGeometry();
  return window.geometry();
}

// A minimum size equal to the maximum size is how a fixed-size window is recognized.
bool IsFixedSize(const QWidget& window) { return window.minimumSize() == window.maximumSize(); }

// While the active child of a frame is maximized, the frame shows every other child maximized as soon as it
// is activated: a child in its normal state behind a maximized one counts as maximized, as the frame
// shows it, unless it is one of fixed size.
bool MaximizedByItsFrame(const QWidget& window) {
  const auto* sub_window = qobject_cast<const QMdiSubWindow*>(&window);
  const QMdiArea* area = sub_window ? sub_window->mdiArea() : nullptr;
  if (area == nullptr || !IsNormal(window) || IsFixedSize(window)) return false;
  const QMdiSubWindow* active = area->activeSubWindow();
  return active != nullptr && active != sub_window && active->isMaximized();
}

bool RestoresMaximized(const QWidget& window) {
  if (MaximizedByItsFrame(window)) return true;
  if (const RestoreStateWatcher* watcher = WatcherOf(window)) return watcher->Maximized();
  return window.isMaximized();
}

}  // namespace

QWidget& FrameOf(QWidget& window) {
  if (auto* sub_window = qobject_cast<QMdiSubWindow*>(window.parentWidget())) return *sub_window;
  return window;
}

void RestorePosition(QWidget& window, const SettingsFile& settings, const std::string& section,
                     PositionDefaults defaults) {
  const int top = settings.ReadInteger(section, kTop, defaults.top);
  const int left = settings.ReadInteger(section, kLeft, defaults.left);
  window.move(left, top);
  KeepInsideParent(window);
}

void SavePosition(const QWidget& window, SettingsFile& settings, const std::string& section) {
  const QRect bounds = RestoredBounds(window);
  settings.WriteIntegers(section, {{kTop, bounds.top()}, {kLeft, bounds.left()}});
}

void RestoreStateAndBounds(QWidget& window, const SettingsFile& settings, const std::string& section,
                           int maximized_default) {
  RestoreStateAndBounds(window, settings, section, maximized_default,
                        QRect(kDefaultLeft, kDefaultTop, kDefaultWidth, kDefaultHeight));
}

void RestoreStateAndBounds(QWidget& window, const SettingsFile& settings, const std::string& section,
                           int maximized_default, const QRect& default_bounds) {
  // Only the stored value 1 maximizes. A missing key uses maximized_default, so passing 1 opens
  // maximized by default.
  const bool maximized = settings.ReadInteger(section, kWindows, maximized_default) == kMaximized;
  const int top = settings.ReadInteger(section, kTop, default_bounds.top());
  const int left = settings.ReadInteger(section, kLeft, default_bounds.left());
  const int width = settings.ReadInteger(section, kWidth, default_bounds.width());
  const int height = settings.ReadInteger(section, kHeight, default_bounds.height());
  // Minimized and maximized are cleared first, so setGeometry sets the normal bounds and
  // KeepInsideParent, which skips non-normal frames, can act on them.
  window.setWindowState(window.windowState() & ~(Qt::WindowMaximized | Qt::WindowMinimized));
  window.setGeometry(left, top, width, height);
  KeepInsideParent(window);
  // Maximizing last leaves the stored bounds as those the window is restored to.
  if (maximized) window.setWindowState(window.windowState() | Qt::WindowMaximized);
}

void SaveStateAndBounds(const QWidget& window, SettingsFile& settings, const std::string& section) {
  const QRect bounds = RestoredBounds(window);
  settings.WriteIntegers(section, {{kWindows, RestoresMaximized(window) ? kMaximized : 0},
                                   {kTop, bounds.top()},
                                   {kLeft, bounds.left()},
                                   {kWidth, bounds.width()},
                                   {kHeight, bounds.height()}});
}

void WatchRestoreState(QWidget& frame) {
  // At most one watcher per frame; the frame owns it through QObject parenting.
  if (WatcherOf(frame) == nullptr) new RestoreStateWatcher(frame);
}

void DeclareFixedSize(QWidget& window, QSize size) { window.setProperty(kFixedSizeProperty, size); }

std::optional<QSize> DeclaredFixedSize(const QWidget& window) {
  const QVariant size = window.property(kFixedSizeProperty);
  // Windows that never declared a size have no such property and yield nullopt.
  if (!size.isValid()) return std::nullopt;
  return size.toSize();
}

void KeepInsideParent(QWidget& frame) {
  const QWidget* area = frame.parentWidget();
  if (frame.isWindow() || area == nullptr || !area->isVisible() || !IsNormal(frame)) return;
  const QSize room = area->size();
  const QRect bounds = frame.geometry();
  const bool fixed = IsFixedSize(frame);
  // Example: in an 800×600 area, a 300×200 frame at (700,500) keeps its size. It moves to
  // (500,400), the clamps being 800−300 and 600−200. A 1000-wide frame shrinks to 800 and its left
  // becomes 0.
  QSize size = bounds.size().boundedTo(room);
  if (fixed) {
    frame.setFixedSize(size);
  } else {
    // A resizable frame never shrinks below its minimum. If that still exceeds the room, the clamp
    // bound max(0, …) becomes 0, pinning the frame to the top-left so its title bar stays visible.
    size = size.expandedTo(frame.minimumSize());
  }
  const int left = std::clamp(bounds.left(), 0, std::max(0, room.width() - size.width()));
  const int top = std::clamp(bounds.top(), 0, std::max(0, room.height() - size.height()));
  frame.setGeometry(left, top, size.width(), size.height());
}

}  // namespace money
