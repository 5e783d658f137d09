#include <gtest/gtest.h>

#include <QDateTime>
#include <QFile>
#include <QFileDialog>
#include <QLocale>
#include <QTest>
#include <QTimeZone>
#include <QTreeView>
#include <map>
#include <string>

#include "support/temp_folder.h"

namespace money {
namespace {

// The program's conventions, as main sets them, for the length of a test.
class ChineseConventions {
 public:
  ChineseConventions() { QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China)); }
  ~ChineseConventions() { QLocale::setDefault(before_); }

 private:
  QLocale before_;
};

void WriteFile(const QString& path, qsizetype bytes, const QDateTime& modified) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  ASSERT_EQ(file.write(QByteArray(bytes, 'x')), bytes);
  ASSERT_TRUE(file.flush());  // else the close writes the bytes, and the time, afterwards
  ASSERT_TRUE(file.setFileTime(modified, QFileDevice::FileModificationTime));
}

// Any file dialog of the program, also one Qt opens by itself: its detail view lists sizes and dates
// the Chinese way, where Qt's file model writes "105 bytes" and "5 Mar 2024 14:30" on a machine in
// English.
TEST(FileDialogDetailsTest, SizesAndDatesAreWrittenTheProgramsWay) {
  const ChineseConventions chinese;
  test::TempFolder folder;
  const QString path = QString::fromStdString(folder.Path().string());
  const QDateTime modified(QDate(2024, 3, 5), QTime(14, 30), QTimeZone::systemTimeZone());
  WriteFile(path + "/账单.txt", 105, modified);
  WriteFile(path + "/明细.txt", 37000, modified);
  ASSERT_TRUE(QDir(path).mkdir("备份"));

  QFileDialog dialog(nullptr, "数据存为txt表", path + "/科目余额查询.txt", "文本文件 (*.txt)");
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setViewMode(QFileDialog::Detail);
  dialog.show();
  auto* view = dialog.findChild<QTreeView*>();
  ASSERT_NE(view, nullptr);
  const auto text = [&](int row, int column) {
    return view->model()->index(row, column, view->rootIndex()).data().toString();
  };
  // The model reads the folder on a thread of its own.
  const auto sized = [&] {
    int files = 0;
    for (int row = 0; row < view->model()->rowCount(view->rootIndex()); ++row) files += text(row, 1).isEmpty() ? 0 : 1;
    return files;
  };
  QTRY_VERIFY_WITH_TIMEOUT(view->model()->rowCount(view->rootIndex()) == 3 && sized() == 2, 60000);

  // Each entry as "size | date", by name.
  std::map<QString, std::string> listed;
  for (int row = 0; row < 3; ++row) listed[text(row, 0)] = (text(row, 1) + " | " + text(row, 3)).toStdString();
  EXPECT_EQ(listed["账单.txt"], "105 字节 | 2024/3/5 14:30");
  EXPECT_EQ(listed["明细.txt"], "36.13 KiB | 2024/3/5 14:30");
  EXPECT_EQ(listed["备份"].substr(0, 3), " | ") << "a folder has no size";
}

}  // namespace
}  // namespace money
