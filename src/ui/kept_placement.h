#pragma once

#include <QObject>

#include <filesystem>
#include <string>

class QEvent;
class QWidget;

namespace money {

class MessageService;

// A child window of the main frame that comes back where it was: its state and bounds are read from its
// section of the settings file when it is first shown (by then inside its frame; what is not stored stays
// as the frame opened it) and written when it closes (see SaveStateAndBounds). A settings file that
// refuses the write is said, and the window stays open, as the journals do.
class KeptPlacement : public QObject {
 public:
  // Watches the window; the object belongs to it.
  KeptPlacement(QWidget& window, MessageService& messages, std::filesystem::path settings_file, std::string section);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QWidget& window_;
  MessageService& messages_;
  std::filesystem::path settings_file_;
  std::string section_;
  bool placed_ = false;
};

}  // namespace money
