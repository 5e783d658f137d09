/*
 * Checks the boxes DialogMessageService opens by inspecting them from a zero-delay timer, which
 * fires once the box's modal loop is running. It then clicks a button so that the blocking call
 * returns.
 */
#include "ui/message_service.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

namespace money {
namespace {

// The real question box: warning icon, caption "提示", "No" as default, so Enter answers No.
TEST(DialogMessageServiceTest, QuestionDefaultsToNo) {
  DialogMessageService service;
  QMessageBox* seen = nullptr;
  QTimer::singleShot(0, [&] {
    seen = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    ASSERT_NE(seen, nullptr);
    EXPECT_EQ(seen->icon(), QMessageBox::Warning);
    EXPECT_EQ(seen->windowTitle(), QString::fromUtf8("提示"));
    EXPECT_EQ(seen->defaultButton(), seen->button(QMessageBox::No));
    // Qt's own button texts in Chinese.
    EXPECT_EQ(seen->button(QMessageBox::Yes)->text(), "是(&Y)");
    EXPECT_EQ(seen->button(QMessageBox::No)->text(), "否(&N)");
    // Clicking the default button stands in for pressing Enter, so Ask must report kNo.
    seen->defaultButton()->click();
  });
  EXPECT_EQ(service.Ask(nullptr, "    确定要删除所选择的记录吗？    "), Answer::kNo);
  // This fails if the timer never ran, that is, if Ask returned without showing a modal box.
  EXPECT_NE(seen, nullptr);
}

TEST(DialogMessageServiceTest, InformationBoxConfirmsWithTheChineseOk) {
  DialogMessageService service;
  QString caption;
  QTimer::singleShot(0, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    ASSERT_NE(box, nullptr);
    caption = box->button(QMessageBox::Ok)->text();
    box->button(QMessageBox::Ok)->click();
  });
  // Inform blocks until Ok is clicked, and the caption read inside the timer is checked
  // afterwards.
  service.Inform(nullptr, "已保存");
  EXPECT_EQ(caption, "确定");
}

}  // namespace
}  // namespace money
