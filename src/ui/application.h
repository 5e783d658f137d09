#pragma once

#include <QApplication>

namespace money {

class MessageService;

// The program's look for every window: a CJK font at the size the windows' column widths are made for.
inline constexpr const char* kProgramFontFamily = "WenQuanYi Micro Hei";
inline constexpr int kProgramFontPointSize = 9;

// The application object: every window bears the program's icon; no exception crosses the event loop. One that escapes an event handler is
// shown in the standard error box and the program goes on. The program speaks Chinese also where Qt
// speaks for it (standard buttons, file and print dialogs, context menus): Qt's own zh_CN translations
// are loaded, Qt's own dialogs are used rather than the desktop's, and file dialogs list sizes and dates
// in the program's conventions.
class Application : public QApplication {
 public:
  Application(int& argc, char** argv, MessageService& messages);

  bool notify(QObject* receiver, QEvent* event) override;

 private:
  MessageService& messages_;
};

}  // namespace money
