/*
 * Restores a window's frame state and bounds from its settings section on the first Show event,
 * and saves them on Close, through an event filter the window owns; a failed save cancels the
 * close.
 */
#include "ui/kept_placement.h"

#include <QCloseEvent>
#include <QWidget>

#include "storage/settings_file.h"
#include "ui/error_guard.h"
#include "ui/window_placement.h"

namespace money {

KeptPlacement::KeptPlacement(QWidget& window, MessageService& messages, std::filesystem::path settings_file,
                             std::string section)
    : QObject(&window),
      window_(window),
      messages_(messages),
      settings_file_(std::move(settings_file)),
      section_(std::move(section)) {
  window.installEventFilter(this);
}

bool KeptPlacement::eventFilter(QObject* watched, QEvent* event) {
  if (watched != &window_) return false;
  // placed_ makes the restore run only on the first show; the frame's current maximized flag and
  // geometry are the values kept for whatever the section does not store.
  if (event->type() == QEvent::Show && !placed_) {
    placed_ = true;
    QWidget& frame = FrameOf(window_);
    RestoreStateAndBounds(frame, SettingsFile(settings_file_), section_, frame.isMaximized() ? 1 : 0,
                          frame.geometry());
  } else if (event->type() == QEvent::Close) {
    const bool saved = RunGuarded(messages_, &window_, [this] {
      SettingsFile settings(settings_file_);
      SaveStateAndBounds(FrameOf(window_), settings, section_);
    });
    // RunGuarded reported the save as failed, so the close event is ignored and consumed, and the
    // window stays open.
    if (!saved) {
      event->ignore();
      return true;
    }
  }
  return false;
}

}  // namespace money
