/*
 * Widget tests of DateRangeDialog. The fixture builds it over a LoginState, a message recorder and
 * a callback that records each confirmed DateRange, or throws when fail_ is set. The tests check
 * its built names and texts, the range proposed on each showing, confirming by button and by
 * Enter, dates typed over the pickers, cancel and Escape, and how a failed confirmation is
 * reported. Show waits until the dialog is exposed on screen, which the key tests rely on.
 */
#include <gtest/gtest.h>

#include <QDateEdit>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <chrono>
#include <stdexcept>
#include <vector>

#include "access/login_state.h"
#include "reports/windows/date_range_dialog.h"
#include "support/message_recorder.h"
#include "ui/date_picker.h"

namespace money {
namespace {

using std::chrono::day;
using std::chrono::month;
using std::chrono::year;

class DateRangeDialogTest : public ::testing::Test {
 protected:
  void SetWorkingDate(int y, unsigned m, unsigned d) { login_.working_date = year{y} / month{m} / day{d}; }
  QDateEdit& Picker(const char* name) { return *dialog_.findChild<QDateEdit*>(QString::fromUtf8(name)); }
  QPushButton& Button(const char* name) { return *dialog_.findChild<QPushButton*>(QString::fromUtf8(name)); }
  void Show() {
    dialog_.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog_));
  }

  LoginState login_;
  test::MessageRecorder messages_;
  std::vector<DateRange> confirmed_;
  bool fail_ = false;
  // Throwing from the callback is how the tests simulate a window that could not be opened; the
  // dialog shows the exception's text as an error.
  DateRangeDialog dialog_{login_, messages_, [this](const DateRange& range) {
                            if (fail_) throw std::runtime_error("no window");
                            confirmed_.push_back(range);
                          }};
};

TEST_F(DateRangeDialogTest, LooksAsBuilt) {
  EXPECT_EQ(dialog_.objectName(), "TForm14");
  EXPECT_EQ(dialog_.windowTitle(), "确定查询的时间范围");
  EXPECT_EQ(dialog_.size(), QSize(251, 208));
  EXPECT_EQ(dialog_.findChild<QLabel*>("Label1")->text(), "从：");
  EXPECT_EQ(dialog_.findChild<QLabel*>("Label2")->text(), "到：");
  EXPECT_EQ(Button("BitBtn1").text(), "确定");
  EXPECT_EQ(Button("BitBtn2").text(), "取消");
  EXPECT_TRUE(Button("BitBtn1").isDefault());
  EXPECT_TRUE(Picker("DateTimePicker1").calendarPopup());
  EXPECT_TRUE(Picker("DateTimePicker2").calendarPopup());
}

// Every showing starts from the working date's month: nothing of the last range is kept.
TEST_F(DateRangeDialogTest, EachShowingProposesTheFirstOfTheWorkingMonthToTheWorkingDate) {
  struct Case {
    int year;
    unsigned month;
    unsigned day;
    QDate start;
  };
  // A working date on the first of a month proposes a one-day range; 2004.12.31 proposes
  // 2004.12.01 to 2004.12.31.
  const Case cases[] = {
      {2005, 3, 15, QDate(2005, 3, 1)}, {2005, 4, 1, QDate(2005, 4, 1)}, {2004, 12, 31, QDate(2004, 12, 1)}};
  for (const Case& shown : cases) {
    SCOPED_TRACE(shown.day);
    SetWorkingDate(shown.year, shown.month, shown.day);
    Show();
    EXPECT_EQ(Picker("DateTimePicker1").date(), shown.start);
    EXPECT_EQ(Picker("DateTimePicker2").date(), QDate(shown.year, shown.month, shown.day));
    // These dates are changed before cancelling to prove that the next showing does not keep them.
    Picker("DateTimePicker1").setDate(QDate(1999, 1, 2));
    Picker("DateTimePicker2").setDate(QDate(1999, 1, 3));
    Button("BitBtn2").click();
    EXPECT_FALSE(dialog_.isVisible());
  }
  EXPECT_TRUE(confirmed_.empty());
}

TEST_F(DateRangeDialogTest, ConfirmHandsOverTheRangeTextsUncheckedAndCloses) {
  SetWorkingDate(2005, 3, 15);
  Show();
  Button("BitBtn1").click();
  EXPECT_EQ(dialog_.result(), QDialog::Accepted);
  EXPECT_FALSE(dialog_.isVisible());

  Show();
  Picker("DateTimePicker1").setDate(QDate(2005, 3, 20));
  // A start after the end is handed over as given, with no check.
  Picker("DateTimePicker2").setDate(QDate(2005, 2, 7));
  QTest::keyClick(&Picker("DateTimePicker2"), Qt::Key_Return);
  // Dates are handed over as yyyy.mm.dd text.
  EXPECT_EQ(confirmed_, (std::vector<DateRange>{{"2005.03.01", "2005.03.15"}, {"2005.03.20", "2005.02.07"}}));
  EXPECT_FALSE(dialog_.isVisible());
}

// Whole dates typed over the pickers' texts with real keys; Enter confirms.
TEST_F(DateRangeDialogTest, TypedDatesAreReadWholeAndTextThatIsNoDateIsRefused) {
  SetWorkingDate(2026, 12, 7);
  Show();
  dialog_.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog_));
  const auto type_over = [this](const char* picker, const char* text) {
    Picker(picker).setFocus(Qt::TabFocusReason);
    // Ctrl+A selects the whole picker text, so the keys typed next replace it.
    QTest::keyClick(&Picker(picker), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(&Picker(picker), QString::fromUtf8(text));
  };
  type_over("DateTimePicker1", "2023/07/15");
  type_over("DateTimePicker2", "abc");
  QTest::keyClick(&Picker("DateTimePicker2"), Qt::Key_Return);
  // A text that is not a date is refused with a message; the dialog stays open and focus returns
  // to that picker.
  EXPECT_EQ(messages_.informed, QStringList{QString::fromStdString(NotADateMessage("abc"))});
  EXPECT_TRUE(confirmed_.empty());
  EXPECT_TRUE(dialog_.isVisible());
  EXPECT_TRUE(Picker("DateTimePicker2").hasFocus());

  // Digits typed without separators are accepted as a whole date.
  type_over("DateTimePicker2", "20231231");
  QTest::keyClick(&Picker("DateTimePicker2"), Qt::Key_Return);
  EXPECT_EQ(confirmed_, (std::vector<DateRange>{{"2023.07.15", "2023.12.31"}}));
  EXPECT_FALSE(dialog_.isVisible());
}

TEST_F(DateRangeDialogTest, CancelAndEscapeCreateNothing) {
  SetWorkingDate(2005, 3, 15);
  Show();
  // Escape rejects the dialog just as the cancel button does.
  QTest::keyClick(&Picker("DateTimePicker1"), Qt::Key_Escape);
  EXPECT_EQ(dialog_.result(), QDialog::Rejected);
  EXPECT_FALSE(dialog_.isVisible());
  Show();
  Button("BitBtn2").click();
  EXPECT_FALSE(dialog_.isVisible());
  EXPECT_TRUE(confirmed_.empty());
}

// The window could not be opened: the error box tells why, and the dialog stays for another try.
TEST_F(DateRangeDialogTest, AFailedOpeningIsShownAndTheDialogStays) {
  SetWorkingDate(2005, 3, 15);
  Show();
  fail_ = true;
  Button("BitBtn1").click();
  EXPECT_EQ(messages_.errors, QStringList{"no window"});
  EXPECT_TRUE(dialog_.isVisible());
  // Closes the dialog, which a failed confirmation left open.
  dialog_.reject();
}

}  // namespace
}  // namespace money
