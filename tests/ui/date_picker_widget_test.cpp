#include "ui/date_picker.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

namespace money {
namespace {

// A picker and a second control to leave it for, in an active window; the keys are real key events.
class DatePickerTest : public ::testing::Test {
 protected:
  DatePickerTest() {
    auto* layout = new QVBoxLayout(&window_);
    layout->addWidget(picker_);
    layout->addWidget(other_);
    window_.show();
    window_.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&window_));
    picker_->setDate(QDate(2026, 12, 7));
  }
  // Tabs into the picker (its first field selected, as the operator finds it), then types.
  void TypeOver(const QString& text, bool select_all) {
    other_->setFocus(Qt::TabFocusReason);
    picker_->setFocus(Qt::TabFocusReason);
    if (select_all) QTest::keyClick(picker_, Qt::Key_A, Qt::ControlModifier);
    for (const QChar character : text) {
      if (character.unicode() < 0x80) {
        QTest::keyClick(picker_, character.toLatin1());
      } else {
        // What an input method sends: the text of one key press.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(character));
        QApplication::sendEvent(picker_, &press);
      }
    }
  }
  void Leave() {
    other_->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
  }

  QWidget window_;
  DatePicker* picker_ = new DatePicker("DateTimePicker1");
  QLineEdit* other_ = new QLineEdit;
};

TEST_F(DatePickerTest, AWholeTypedDateIsReadWholeWhateverWasSelected) {
  for (const bool select_all : {true, false}) {
    for (const QString& typed : {QStringLiteral("2023/07/15"), QStringLiteral("2023-7-15"), QStringLiteral("2023.07.15"),
                                 QStringLiteral("20230715"), QStringLiteral("２０２３．０７．１５")}) {
      SCOPED_TRACE(typed.toStdString() + (select_all ? " over all" : " over the first field"));
      picker_->setDate(QDate(2026, 12, 7));
      TypeOver(typed, select_all);
      Leave();
      EXPECT_EQ(picker_->date(), QDate(2023, 7, 15));
      EXPECT_TRUE(picker_->TakeTypedText());
    }
  }
}

TEST_F(DatePickerTest, TextThatIsNoDateStaysAsTypedAndIsNotTakenForADate) {
  for (const QString& typed : {QStringLiteral("2023/13/45"), QStringLiteral("abc"), QStringLiteral("2023/07")}) {
    SCOPED_TRACE(typed.toStdString());
    picker_->setDate(QDate(2026, 12, 7));
    TypeOver(typed, true);
    Leave();
    EXPECT_FALSE(picker_->TakeTypedText());
    EXPECT_EQ(picker_->Text(), typed);
    EXPECT_EQ(picker_->date(), QDate(2026, 12, 7));
  }
  // Corrected, it is taken.
  TypeOver(QStringLiteral("2024.1.2"), true);
  Leave();
  EXPECT_EQ(picker_->date(), QDate(2024, 1, 2));
}

}  // namespace
}  // namespace money
