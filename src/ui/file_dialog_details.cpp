/*
 * Shows a file dialog's sizes and dates in the program's locale. The application-wide filter
 * installs the proxy when a dialog is shown. The proxy asks the file model for the raw size and
 * modification time instead of its ready-made display text.
 */
#include "ui/file_dialog_details.h"

#include <QDateTime>
#include <QEvent>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLocale>

namespace money {

namespace {

// The file model's columns.
constexpr int kSizeColumn = 1;
constexpr int kDateColumn = 3;

}  // namespace

QVariant FileDetailsInProgramLocale::data(const QModelIndex& index, int role) const {
  const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
  // Other roles, other columns, or a source that is not a file model pass through unchanged.
  if (role != Qt::DisplayRole || files == nullptr || (index.column() != kSizeColumn && index.column() != kDateColumn)) {
    return QIdentityProxyModel::data(index, role);
  }
  const QModelIndex file = mapToSource(index);
  if (index.column() == kDateColumn) return QLocale().toString(files->lastModified(file), QLocale::ShortFormat);
  // Folders and drives show no size.
  if (files->isDir(file)) return QIdentityProxyModel::data(index, role);
  return QLocale().formattedDataSize(files->size(file));
}

bool FileDialogDetails::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Show) {
    auto* dialog = qobject_cast<QFileDialog*>(watched);
    // A dialog that already has a proxy keeps it. The dialog owns the new proxy.
    if (dialog != nullptr && dialog->proxyModel() == nullptr) {
      dialog->setProxyModel(new FileDetailsInProgramLocale(dialog));
    }
  }
  return QObject::eventFilter(watched, event);
}

}  // namespace money
