#include "ui/application.h"

#include <QFont>
#include <QLibraryInfo>
#include <QTranslator>

#include "ui/error_guard.h"
#include "ui/file_dialog_details.h"
#include "ui/pictures.h"

namespace money {
namespace {

void LoadQtTranslations(QApplication& application) {
  auto* translator = new QTranslator(&application);
  if (translator->load(QStringLiteral("qtbase_zh_CN"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    QApplication::installTranslator(translator);
  }
}

}  // namespace

Application::Application(int& argc, char** argv, MessageService& messages)
    : QApplication(argc, argv), messages_(messages) {
  QApplication::setFont(QFont(QString::fromUtf8(kProgramFontFamily), kProgramFontPointSize));
  // Every window's icon, also of those that take theirs when they are made, before they have a parent
  // (a child window's frame in the main window), and of the dialogs without a parent.
  QApplication::setWindowIcon(ProgramIcon());
  LoadQtTranslations(*this);
  // Qt's own dialogs, which these translations and the file details reach; a desktop's native dialogs
  // would speak the desktop's language instead.
  QApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
  installEventFilter(new FileDialogDetails(this));
}

bool Application::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (...) {
    ShowCurrentError(messages_, activeWindow());
  }
  return false;
}

}  // namespace money
