/*
 * Widget tests for EntryDialog, which adds new entries of one EntryKind. The tests drive it by
 * object name through EntryWindowsFixture's database, settings file, pickers and message recorder.
 * Each kind's dialog is created on first use and reused within a test, so later showings inherit
 * what earlier ones left behind. Input follows a fixed path. A code is trimmed and checked against
 * its class's picker list when its editor is left. The amount is rewritten in SQL number form. A
 * save runs its checks in a fixed order before it takes a serial number and posts the ancestor
 * chains of both sides.
 */
#include "transactions/windows/entry_dialog.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QDateEdit>
#include <QLabel>

#include <string>
#include <vector>

#include "storage/settings_file.h"
#include "transactions/entry_form.h"
#include "transactions/entry_input.h"
#include "transactions/entry_messages.h"
#include "transactions/windows/entry_windows_fixture.h"
#include "transactions/windows/subject_entry_form.h"
#include "ui/date_picker.h"
#include "storage/database_messages.h"

namespace money {
namespace {

// Builds today's date with DateText from its year, month and day parts.
std::string Today() {
  const QDate today = QDate::currentDate();
  return DateText({today.year(), today.month(), today.day()});
}

class EntryDialogTest : public test::EntryWindowsFixture {
 protected:
  // Cached per kind, so each test creates at most one dialog of each kind.
  EntryDialog& Dialog(EntryKind kind) {
    if (!dialogs_[kind]) dialogs_[kind] = std::make_unique<EntryDialog>(kind, Services());
    return *dialogs_[kind];
  }
  EntryDialog& Shown(EntryKind kind) {
    EntryDialog& dialog = Dialog(kind);
    ShowActive(dialog);
    return dialog;
  }
  static void SetDate(const QWidget& dialog, const QDate& date) {
    Control<QDateEdit>(dialog, "DateTimePicker1")->setDate(date);
  }
  static QDate DateOf(const QWidget& dialog) { return Control<QDateEdit>(dialog, "DateTimePicker1")->date(); }

  std::map<EntryKind, std::unique_ptr<EntryDialog>> dialogs_;
};

struct DialogLooks {
  EntryKind kind;
  const char* form;
  const char* caption;
  const char* source_label;
  const char* destination_label;
  const char* close_caption;
};

TEST_F(EntryDialogTest, EachKindShowsItsCaptionsLabelsAndButtons) {
  const DialogLooks looks[] = {
      {EntryKind::Income, "TForm9", "添加收入", "源(收入)科目：", "目的(节余)科目：", "退出"},
      {EntryKind::Expense, "TForm20", "添加支出", "源(节余)科目：", "目的(支出)科目：", "退出"},
      {EntryKind::Transfer, "TForm24", "转帐", "源(节余)科目：", "目的(节余)科目：", "取消"},
  };
  for (const DialogLooks& look : looks) {
    SCOPED_TRACE(look.form);
    const EntryDialog& dialog = Dialog(look.kind);
    EXPECT_EQ(dialog.objectName(), look.form);
    EXPECT_EQ(dialog.windowTitle(), QString::fromUtf8(look.caption));
    EXPECT_EQ(Control<QLabel>(dialog, "Label1")->text(), QStringLiteral("时间："));
    EXPECT_EQ(Control<QLabel>(dialog, "Label2")->text(), QString::fromUtf8(look.source_label));
    EXPECT_EQ(Control<QLabel>(dialog, "Label3")->text(), QString::fromUtf8(look.destination_label));
    EXPECT_EQ(Control<QLabel>(dialog, "Label4")->text(), QStringLiteral("金额："));
    EXPECT_EQ(Control<QLabel>(dialog, "Label5")->text(), QStringLiteral("摘要："));
    EXPECT_EQ(Control<QPushButton>(dialog, "BitBtn3")->text(), QStringLiteral("存盘继续"));
    EXPECT_EQ(Control<QPushButton>(dialog, "BitBtn1")->text(), QStringLiteral("存盘退出"));
    // Only the transfer dialog's close button has a different caption.
    EXPECT_EQ(Control<QPushButton>(dialog, "BitBtn2")->text(), QString::fromUtf8(look.close_caption));
    EXPECT_EQ(Control<QPushButton>(dialog, "Button1")->text(), QStringLiteral("?"));
    EXPECT_EQ(Control<QPushButton>(dialog, "Button2")->text(), QStringLiteral("?"));
    EXPECT_TRUE(Editor(dialog, "dxEdit2")->isReadOnly());
    EXPECT_TRUE(Editor(dialog, "dxEdit4")->isReadOnly());
    // The amount editor starts at 0, while the code and name editors start empty.
    EXPECT_EQ(TextOf(dialog, "dxCalcEdit1"), "0");
    EXPECT_EQ(dialog.font().family(), QStringLiteral("新宋体"));
    EXPECT_EQ(dialog.font().pixelSize(), 13);
  }
}

// One entry of each kind, saved by either button.
struct SaveCase {
  EntryKind kind;
  const char* button;
  test::TypedEntry input;
  std::string stored_row;
  std::map<std::string, double> balances;
};

TEST_F(EntryDialogTest, SavesEachKindAndThenClosesOrEmptiesItselfForTheNext) {
  // 120.5 from 1001001 reaches its parent 1001 and the root 1, and on the other side 3001 and the
  // root 3. 1002 is a sibling and stays at 0.
  const std::map<std::string, double> income = {{"1001001", 120.5}, {"1001", 120.5}, {"1", 120.5},
                                                {"3001", 120.5},    {"3", 120.5},    {"1002", 0}};
  // The expense takes 30 from savings and adds it to expense: 3001 and 3 go to -30, and the
  // 2001001 chain goes to +30.
  const std::map<std::string, double> expense = {{"3001", -30}, {"3", -30}, {"2001001", 30}, {"2001", 30}, {"2", 30}};
  // Within class 3 the transfer nets to 0 at the root: -40 on the 3001001 chain and +40 on 3002.
  const std::map<std::string, double> transfer = {{"3001001", -40}, {"3001", -40}, {"3002", 40}, {"3", 0}};
  // A stored row holds the date, source, destination, amount, memo, operator code and name, then
  // the kind number. The typed 120.50 and 120.5 both store 120.5.
  const SaveCase cases[] = {
      {EntryKind::Income,
       "BitBtn1",
       {"1001001", "3001", "120.50", "工资"},
       "2005.03.07|1001001|3001|120.5|工资|0001|记账员|1",
       income},
      {EntryKind::Income,
       "BitBtn3",
       {"1001001", "3001", "120.5", "工资"},
       "2005.03.07|1001001|3001|120.5|工资|0001|记账员|1",
       income},
      {EntryKind::Expense,
       "BitBtn1",
       {"3001", "2001001", "30", "早饭"},
       "2005.03.07|3001|2001001|30|早饭|0001|记账员|2",
       expense},
      {EntryKind::Expense,
       "BitBtn3",
       {"3001", "2001001", "30", ""},
       "2005.03.07|3001|2001001|30||0001|记账员|2",
       expense},
      {EntryKind::Transfer,
       "BitBtn1",
       {"3001001", "3002", "40", "取现"},
       "2005.03.07|3001001|3002|40|取现|0001|记账员|3",
       transfer},
      {EntryKind::Transfer,
       "BitBtn3",
       {"3001001", "3002", "40", "取现"},
       "2005.03.07|3001001|3002|40|取现|0001|记账员|3",
       transfer},
  };
  for (const SaveCase& test_case : cases) {
    SCOPED_TRACE(std::to_string(KindNumber(test_case.kind)) + test_case.button);
    // Emptying B_MX and B_SZ and zeroing ye gives every case fresh balances. The serial counter is
    // not reset, so the expected serial is taken from Counter().
    db_.Execute("delete from B_MX");
    db_.Execute("delete from B_SZ");
    db_.Execute("update B_KM set ye=0");
    reloads_.clear();
    EntryDialog& dialog = Shown(test_case.kind);
    SetDate(dialog, QDate(2005, 3, 7));
    KeyIn(dialog, test_case.input);
    // The save takes the next serial, Counter() + 1.
    const long long serial = Counter() + 1;
    Click(dialog, test_case.button);

    EXPECT_TRUE(messages_.informed.isEmpty()) << messages_.informed.join("|").toStdString();
    EXPECT_EQ(Rows("select * from B_SZ"),
              std::vector<std::string>{std::to_string(serial) + "|" + test_case.stored_row});
    for (const auto& [code, balance] : test_case.balances) EXPECT_DOUBLE_EQ(Balance(code), balance) << code;
    EXPECT_EQ(reloads_, std::vector<EntryKind>{test_case.kind});
    EXPECT_EQ(CheckLedger(db_), std::vector<std::string>{});
    // BitBtn1 saves and closes; BitBtn3 saves and clears the dialog for the next entry.
    if (std::string(test_case.button) == "BitBtn1") {
      EXPECT_FALSE(dialog.isVisible());
      EXPECT_EQ(dialog.result(), QDialog::Accepted);
    } else {
      EXPECT_TRUE(dialog.isVisible());
      // Save-and-continue empties every editor including the amount, keeps the date, and puts the
      // focus back on the source code.
      for (const char* editor : {"dxEdit1", "dxEdit2", "dxEdit3", "dxEdit4", "dxEdit5", "dxCalcEdit1"}) {
        EXPECT_EQ(TextOf(dialog, editor), "") << editor;
      }
      EXPECT_EQ(DateOf(dialog), QDate(2005, 3, 7));
      EXPECT_EQ(QApplication::focusWidget(), Editor(dialog, "dxEdit1"));
      // Hidden, so the next case's Shown starts from a closed dialog.
      dialog.reject();
    }
  }
}

TEST_F(EntryDialogTest, ReopenedDialogShowsTodayAndEmptyEditorsButKeepsTheAmount) {
  EntryDialog& dialog = Shown(EntryKind::Income);
  SetDate(dialog, QDate(2005, 3, 7));
  KeyIn(dialog, {"1001", "3001", "120.50", "工资"});
  // Leaving the amount editor during KeyIn already rewrote 120.50 as 120.5.
  EXPECT_EQ(TextOf(dialog, "dxCalcEdit1"), "120.5");
  Click(dialog, "BitBtn1");
  ASSERT_FALSE(dialog.isVisible());

  ShowActive(dialog);
  // Reopening resets the date to today and empties the editors. The amount, unlike after
  // save-and-continue, keeps its last value.
  EXPECT_EQ(DateOf(dialog), QDate::currentDate());
  for (const char* editor : {"dxEdit1", "dxEdit2", "dxEdit3", "dxEdit4", "dxEdit5"}) {
    EXPECT_EQ(TextOf(dialog, editor), "") << editor;
  }
  EXPECT_EQ(TextOf(dialog, "dxCalcEdit1"), "120.5");
  EXPECT_EQ(QApplication::focusWidget(), Editor(dialog, "dxEdit1"));

  // The date of a save is the picker's, written yyyy.MM.dd.
  KeyIn(dialog, {"1002", "3002", "8", ""});
  Click(dialog, "BitBtn1");
  // The second entry takes serial 2 and today's date, because the reopened picker was left as it
  // was.
  EXPECT_EQ(Rows("select ymd from B_SZ where lsh=2"), std::vector<std::string>{Today()});
}

// What a code typed into an editor becomes when the operator leaves it.
struct TypedCode {
  EntryKind kind;
  const char* editor;
  const char* name_editor;
  std::string typed;
  std::string code_after;  // "" when refused
  std::string name_after;
  int level_after;
};

TEST_F(EntryDialogTest, TypedCodeIsTrimmedAndLookedUpInTheListOfTheEditorsClassWhenLeft) {
  // Levels count the code's depth: 1001001 is level 3 and 3001 is level 2. The bare root 1 is
  // refused even though it exists.
  const TypedCode cases[] = {
      {EntryKind::Income, "dxEdit1", "dxEdit2", " 1001001 ", "1001001", "基本工资", 3},
      {EntryKind::Income, "dxEdit3", "dxEdit4", "3001  ", "3001", "中行", 2},
      {EntryKind::Expense, "dxEdit3", "dxEdit4", "  2001", "2001", "餐饮", 2},
      {EntryKind::Transfer, "dxEdit1", "dxEdit2", "3001001", "3001001", "活期", 3},
      {EntryKind::Income, "dxEdit1", "dxEdit2", "1", "", "", 0},        // the class root
      {EntryKind::Income, "dxEdit1", "dxEdit2", " 3001 ", "", "", 0},   // another class
      {EntryKind::Expense, "dxEdit3", "dxEdit4", "2009", "", "", 0},    // no such subject
      {EntryKind::Transfer, "dxEdit3", "dxEdit4", "30010", "", "", 0},  // a prefix of no code
  };
  for (const TypedCode& test_case : cases) {
    SCOPED_TRACE(test_case.typed);
    messages_.informed.clear();
    EntryDialog& dialog = Shown(test_case.kind);
    const PickSide side = std::string(test_case.editor) == "dxEdit1" ? PickSide::kSource : PickSide::kDestination;
    // Stale text is placed first, so a refusal is seen to clear both editors rather than leave the
    // old subject showing.
    dialog.Form().ShowSubject(side, "stale", "stale name");
    Type(dialog, test_case.editor, test_case.typed);
    // Moving the focus away is what triggers the check.
    MoveFocusTo(dialog, "dxEdit5");

    EXPECT_EQ(TextOf(dialog, test_case.editor), test_case.code_after);
    EXPECT_EQ(TextOf(dialog, test_case.name_editor), test_case.name_after);
    if (test_case.code_after.empty()) {
      EXPECT_EQ(messages_.informed, QStringList{QString::fromStdString(SubjectNotFoundMessage(test_case.typed))});
      // The correction goes into the refused editor.
      EXPECT_EQ(QApplication::focusWidget(), Editor(dialog, test_case.editor));
    } else {
      EXPECT_TRUE(messages_.informed.isEmpty());
      // The accepted code's level is kept for the save, which posts one line per ancestor level.
      EXPECT_EQ(dialog.Form().Level(side), test_case.level_after);
    }
    dialog.reject();
  }
}

TEST_F(EntryDialogTest, BlankCodeIsAcceptedUnchangedAndNotRefusedWhenLeft) {
  EntryDialog& dialog = Shown(EntryKind::Income);
  // Blanks only: leaving neither trims them nor refuses them.
  Type(dialog, "dxEdit1", "   ");
  MoveFocusTo(dialog, "dxEdit3");
  EXPECT_EQ(TextOf(dialog, "dxEdit1"), "   ");
  EXPECT_TRUE(messages_.informed.isEmpty());
}

TEST_F(EntryDialogTest, CodeAddedAfterThePickerLoadedIsRefusedUntilThePickerIsRefreshed) {
  // Added after the dialog's picker has loaded its list, which is the list the check uses.
  AddSubject("1003", "利息");
  EntryDialog& dialog = Shown(EntryKind::Income);
  Type(dialog, "dxEdit1", "1003");
  MoveFocusTo(dialog, "dxEdit3");
  EXPECT_EQ(messages_.informed, QStringList{QString::fromStdString(SubjectNotFoundMessage("1003"))});
  EXPECT_EQ(TextOf(dialog, "dxEdit1"), "");

  // Refreshing reloads the income picker's list; the same code is then accepted, and the message
  // count stays at one.
  Click(Picker(SubjectClass::kIncome), "BitBtn1");  // "刷新"
  Type(dialog, "dxEdit1", "1003");
  MoveFocusTo(dialog, "dxEdit3");
  EXPECT_EQ(messages_.informed.size(), 1);
  EXPECT_EQ(TextOf(dialog, "dxEdit2"), "利息");
}

// A 40-character name outgrows its narrow box: whether typed, picked or filled in, the box shows the
// name from its start and the whole name as its tooltip; an emptied box keeps no stale tooltip.
TEST_F(EntryDialogTest, LongSubjectNameShowsFromItsStartAndWholeAsTheTooltip) {
  std::string long_name;
  // Five copies of an eight-character name make 40 characters.
  for (int part = 0; part < 5; ++part) long_name += "长期定期存款账户";
  AddSubject("3003", long_name);
  EntryDialog& dialog = Shown(EntryKind::Transfer);
  Click(Picker(SubjectClass::kSavings), "BitBtn1");  // "刷新"
  Type(dialog, "dxEdit1", "3003");
  MoveFocusTo(dialog, "dxEdit3");
  // The destination name arrives through ShowSubject, the path a filled-in subject takes.
  dialog.Form().ShowSubject(PickSide::kDestination, "3003", long_name);
  for (const char* name_box : {"dxEdit2", "dxEdit4"}) {
    SCOPED_TRACE(name_box);
    QLineEdit* box = Editor(dialog, name_box);
    EXPECT_EQ(box->text().size(), 40);
    EXPECT_EQ(box->toolTip().toStdString(), long_name);
    EXPECT_LT(box->width(), box->fontMetrics().horizontalAdvance(box->text()));  // the layout stays as it is
    // Cursor at 0 means the box shows the name from its start.
    EXPECT_EQ(box->cursorPosition(), 0);
  }
  // 2009 is refused, which clears the name box and its tooltip.
  Type(dialog, "dxEdit1", "2009");
  MoveFocusTo(dialog, "dxEdit3");
  EXPECT_EQ(Editor(dialog, "dxEdit2")->toolTip(), "");
}

TEST_F(EntryDialogTest, TypedCodeNotYetLeftIsCheckedOnceBeforeTheSave) {
  EntryDialog& dialog = Shown(EntryKind::Expense);
  KeyIn(dialog, {"3001", "2001", "5", ""});
  // "2" is typed but the editor is not left, so the save itself runs the check, and only one
  // message appears.
  Type(dialog, "dxEdit1", "2");
  Click(dialog, "BitBtn1");
  EXPECT_EQ(messages_.informed, QStringList{QString::fromStdString(SubjectNotFoundMessage("2"))});
  EXPECT_EQ(Count("select count(*) from B_SZ"), 0);
  // The refused save took no serial number.
  EXPECT_EQ(Counter(), 0);
  EXPECT_TRUE(dialog.isVisible());

  // A code typed with blanks and saved at once is posted trimmed.
  Type(dialog, "dxEdit1", " 3001001 ");
  // Saving straight away trims the blanks before posting.
  Click(dialog, "BitBtn1");
  EXPECT_EQ(Rows("select kmbhs from B_SZ"), std::vector<std::string>{"3001001"});
  // The expense of 5 is taken from 3001001.
  EXPECT_DOUBLE_EQ(Balance("3001001"), -5);
}

TEST_F(EntryDialogTest, AmountIsRewrittenInSqlNumberFormWhenLeftAndTextThatIsNoNumberIsRefused) {
  EntryDialog& dialog = Shown(EntryKind::Income);
  // Rewritten on leaving: leading zeros and trailing fractional zeros drop, and 1e3 becomes 1000.
  const std::pair<std::string, std::string> rewritten[] = {
      {"12.50", "12.5"}, {" 007 ", "7"}, {"-20.000", "-20"}, {"1e3", "1000"},
      {"１２．５", "12.5"}, {"－３", "-3"}};  // full-width, as an input method types them
  for (const auto& [typed, shown] : rewritten) {
    Type(dialog, "dxCalcEdit1", typed);
    MoveFocusTo(dialog, "dxEdit5");
    EXPECT_EQ(TextOf(dialog, "dxCalcEdit1"), shown) << typed;
  }
  EXPECT_TRUE(messages_.informed.isEmpty());

  // A comma decimal is refused on leaving. Its text stays and the focus returns to the amount.
  Type(dialog, "dxCalcEdit1", "12,5");
  MoveFocusTo(dialog, "dxEdit5");
  EXPECT_EQ(messages_.informed, QStringList{"'12,5' 不是有效的金额。"});
  EXPECT_EQ(TextOf(dialog, "dxCalcEdit1"), "12,5");
  EXPECT_EQ(QApplication::focusWidget(), Editor(dialog, "dxCalcEdit1"));

  // Saving with it stops with the conversion error and writes nothing.
  KeyIn(dialog, {"1001", "3001", "12,5", ""});
  messages_.informed.clear();
  Click(dialog, "BitBtn1");
  // The save stops at the conversion of the amount and takes no serial number.
  EXPECT_EQ(messages_.informed, QStringList{QString::fromStdString(InvalidNumberMessage("12,5"))});
  EXPECT_EQ(Counter(), 0);
}

// A whole date typed over the picker's text with real keys is the date saved; text that is no date is
// refused, with the focus back on the picker, and nothing is saved.
TEST_F(EntryDialogTest, TypedDateIsSavedWholeAndTextThatIsNoDateIsRefused) {
  EntryDialog& dialog = Shown(EntryKind::Income);
  // Ctrl+A selects the picker's whole text so the typed keys replace it.
  const auto type_date = [&dialog](const char* text) {
    QDateEdit* picker = Control<QDateEdit>(dialog, "DateTimePicker1");
    picker->setFocus(Qt::TabFocusReason);
    QTest::keyClick(picker, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(picker, QString::fromUtf8(text));
  };
  // 30 February 2023 does not exist. Moving the focus away during KeyIn refuses it once, and the
  // save refuses it again.
  type_date("2023/02/30");
  KeyIn(dialog, {"1001", "3001", "5", "typed"});
  EXPECT_EQ(messages_.informed, QStringList{QString::fromStdString(NotADateMessage("2023/02/30"))});
  messages_.informed.clear();
  Click(dialog, "BitBtn1");
  EXPECT_EQ(messages_.informed, QStringList{QString::fromStdString(NotADateMessage("2023/02/30"))});
  EXPECT_EQ(QApplication::focusWidget(), Control<QDateEdit>(dialog, "DateTimePicker1"));
  EXPECT_EQ(Counter(), 0);

  // Dashes and unpadded parts are accepted and stored as 2023.07.15.
  type_date("2023-7-15");
  Click(dialog, "BitBtn1");
  EXPECT_EQ(Rows("select ymd from B_SZ"), std::vector<std::string>{"2023.07.15"});
}

// The save checks in their order; none allocates a serial number or writes anything.
struct RefusedSave {
  const char* source;
  const char* destination;
  const char* amount;
  std::string message;
};

TEST_F(EntryDialogTest, SaveChecksStopWithTheirMessageAndWriteNothing) {
  // Both codes are checked before the amount is parsed. A parsed zero, even 0.00, counts as
  // missing. The size limit works both ways: -100000000000, which is -1e11, is refused like 1e11.
  const RefusedSave cases[] = {
      {"", "3001", "5", kRequiredFieldsMissing},      {"1001", "", "5", kRequiredFieldsMissing},
      {"", "", "abc", kRequiredFieldsMissing},  // the amount is read only when both codes are there
      {"1001", "3001", "0", kRequiredFieldsMissing},  {"1001", "3001", "0.00", kRequiredFieldsMissing},
      {"1001", "3001", "", InvalidNumberMessage("")}, {"1001", "3001", "x", InvalidNumberMessage("x")},
      // A pasted card number, and the first amounts at the limit: nothing saved, no serial number used.
      {"1001", "3001", "6222021234567890123", kAmountTooLargeMessage},
      {"1001", "3001", "1e11", kAmountTooLargeMessage},
      {"1001", "3001", "-100000000000", kAmountTooLargeMessage},
  };
  const std::vector<std::string> books = Books();
  for (const RefusedSave& test_case : cases) {
    SCOPED_TRACE(std::string(test_case.source) + "/" + test_case.destination + "/" + test_case.amount);
    // Both save buttons run the same checks.
    for (const char* button : {"BitBtn1", "BitBtn3"}) {
      EntryDialog& dialog = Shown(EntryKind::Income);
      // ShowSubject sets the codes directly, so the checks made when an editor is left are not
      // involved.
      dialog.Form().ShowSubject(PickSide::kSource, test_case.source, "");
      dialog.Form().ShowSubject(PickSide::kDestination, test_case.destination, "");
      dialog.Form().SetAmountText(test_case.amount);
      messages_.informed.clear();
      Click(dialog, button);
      EXPECT_EQ(messages_.informed, QStringList{QString::fromStdString(test_case.message)});
      EXPECT_TRUE(dialog.isVisible());
      // A refusal leaves the amount text exactly as it was.
      EXPECT_EQ(TextOf(dialog, "dxCalcEdit1"), test_case.amount);
      dialog.reject();
    }
  }
  EXPECT_EQ(Books(), books);
  EXPECT_TRUE(reloads_.empty());
}

TEST_F(EntryDialogTest, AfterSaveAndContinueAnEmptyAmountStopsTheNextSaveWithTheConversionError) {
  EntryDialog& dialog = Shown(EntryKind::Income);
  KeyIn(dialog, {"1001", "3001", "10", ""});
  // Save-and-continue empties the amount, so the next save finds "" and stops with the conversion
  // error.
  Click(dialog, "BitBtn3");
  ASSERT_EQ(Counter(), 1);

  Type(dialog, "dxEdit1", "1002");
  Type(dialog, "dxEdit3", "3002");
  MoveFocusTo(dialog, "dxEdit5");
  Click(dialog, "BitBtn1");
  EXPECT_EQ(messages_.informed, QStringList{QString::fromStdString(InvalidNumberMessage(""))});
  EXPECT_EQ(Counter(), 1);
  EXPECT_EQ(Count("select count(*) from B_SZ"), 1);
  EXPECT_TRUE(dialog.isVisible());
}

TEST_F(EntryDialogTest, NegativeIncomeLowersBothSubjectsAndATransferToItselfChangesNoBalance) {
  EntryDialog& income = Shown(EntryKind::Income);
  KeyIn(income, {"1001", "3001", "-20", "冲回"});
  Click(income, "BitBtn1");
  EXPECT_TRUE(messages_.informed.isEmpty());
  // The -20 income lowers the income chain and the savings chain alike.
  for (const char* code : {"1001", "1", "3001", "3"}) EXPECT_DOUBLE_EQ(Balance(code), -20) << code;

  EntryDialog& transfer = Shown(EntryKind::Transfer);
  // A transfer from 3001001 to itself posts both sides, +15 and -15. Its balance stays 0, and two
  // lines exist for serial 2 at mx 1.
  KeyIn(transfer, {"3001001", "3001001", "15", ""});
  Click(transfer, "BitBtn1");
  EXPECT_TRUE(messages_.informed.isEmpty());
  EXPECT_DOUBLE_EQ(Balance("3001001"), 0);
  EXPECT_DOUBLE_EQ(Balance("3001"), -20);
  EXPECT_EQ(Count("select count(*) from B_MX where lsh=2 and mx=1 and kmbh='3001001'"), 2);
}

// The memo overflows its column, so the save fails after the serial number was taken.
TEST_F(EntryDialogTest, MemoLongerThanTheColumnFailsTheSaveLosesTheSerialNumberAndKeepsTheInput) {
  EntryDialog& dialog = Shown(EntryKind::Expense);
  const std::string memo(201, 'm');
  KeyIn(dialog, {"3001", "2001001", "9.9", memo});
  const std::vector<std::string> books_before = Books();
  Click(dialog, "BitBtn1");

  EXPECT_EQ(messages_.informed, QStringList{QString::fromUtf8(kSaveFailedMessage)});
  EXPECT_TRUE(dialog.isVisible());
  EXPECT_EQ(TextOf(dialog, "dxEdit1"), "3001");
  EXPECT_EQ(TextOf(dialog, "dxEdit3"), "2001001");
  EXPECT_EQ(TextOf(dialog, "dxCalcEdit1"), "9.9");
  EXPECT_EQ(TextOf(dialog, "dxEdit5"), memo);
  std::vector<std::string> books_after = Books();
  // The last element of Books() is the counter. It moved from 0 to 1, and apart from that the
  // books are unchanged.
  EXPECT_EQ(books_after.back(), "1");  // the counter moved on
  books_after.back() = "0";
  EXPECT_EQ(books_after, books_before);
  EXPECT_TRUE(reloads_.empty());

  Type(dialog, "dxEdit5", memo.substr(1));
  Click(dialog, "BitBtn1");
  // The retry gets serial 2, so serial 1 stays unused.
  EXPECT_EQ(Rows("select lsh from B_SZ"), std::vector<std::string>{"2"});
  EXPECT_FALSE(dialog.isVisible());
}

TEST_F(EntryDialogTest, EnterMovesFromTheDateThroughTheEditorsToSaveAndClose) {
  EntryDialog& dialog = Shown(EntryKind::Transfer);
  auto* date = Control<QDateEdit>(dialog, "DateTimePicker1");
  date->setFocus();
  const auto enter = [] { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return); };
  enter();
  EXPECT_EQ(QApplication::focusWidget(), Editor(dialog, "dxEdit1"));
  QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("3001"));
  enter();
  EXPECT_EQ(QApplication::focusWidget(), Editor(dialog, "dxEdit3"));
  QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("3002"));
  enter();
  EXPECT_EQ(QApplication::focusWidget(), Editor(dialog, "dxCalcEdit1"));
  QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("5"));
  enter();
  EXPECT_EQ(QApplication::focusWidget(), Editor(dialog, "dxEdit5"));
  enter();
  EXPECT_EQ(QApplication::focusWidget(), Control<QPushButton>(dialog, "BitBtn1"));
  // Pending events are processed, and the dialog must still be open with the source name filled
  // in.
  QApplication::processEvents();
  EXPECT_TRUE(dialog.isVisible());
  EXPECT_EQ(TextOf(dialog, "dxEdit2"), "中行");

  // Enter on BitBtn1 saves the transfer and closes the dialog.
  enter();
  EXPECT_FALSE(dialog.isVisible());
  EXPECT_TRUE(messages_.informed.isEmpty());
  EXPECT_EQ(Rows("select kmbhs, kmbhd, je from B_SZ"), std::vector<std::string>{"3001|3002|5"});
}

TEST_F(EntryDialogTest, KeyboardOrderStartsAtTheSourceCodeAndReachesTheDateAfterTheMemo) {
  EntryDialog& dialog = Shown(EntryKind::Income);
  EXPECT_EQ(QApplication::focusWidget(), Editor(dialog, "dxEdit1"));
  // Unlike the edit dialog, this order has BitBtn3 before BitBtn1.
  EXPECT_EQ(TabChain(), (std::vector<std::string>{"dxEdit3", "dxCalcEdit1", "dxEdit5", "DateTimePicker1", "Button1",
                                                  "Button2", "BitBtn3", "BitBtn1", "BitBtn2", "dxEdit1"}));
}

TEST_F(EntryDialogTest, QuestionMarkButtonsTellHowToPickAndTheCloseButtonWritesNothing) {
  EntryDialog& dialog = Shown(EntryKind::Expense);
  // Both question-mark buttons show only the picker hint.
  Click(dialog, "Button1");
  Click(dialog, "Button2");
  EXPECT_EQ(messages_.informed, QStringList({QString::fromUtf8(kPickerHint), QString::fromUtf8(kPickerHint)}));

  KeyIn(dialog, {"3001", "2001", "5", ""});
  Click(dialog, "BitBtn2");
  EXPECT_FALSE(dialog.isVisible());
  EXPECT_EQ(dialog.result(), QDialog::Rejected);
  EXPECT_EQ(Counter(), 0);
}

// The right mouse button in a code editor opens the picker of the editor's class with the dialog's tag.
struct PickCase {
  EntryKind kind;
  const char* editor;
  SubjectClass picker;
  const char* tag;
  const char* picked;
  const char* name;
};

TEST_F(EntryDialogTest, RightClickInACodeEditorOpensThePickerOfItsClassAndThePickIsTakenUnchecked) {
  // Transfer dialogs use a different tag for each side: Form241 for the source and Form242 for the
  // destination.
  const PickCase cases[] = {
      {EntryKind::Income, "dxEdit1", SubjectClass::kIncome, "Form9", "1001001", "基本工资"},
      {EntryKind::Income, "dxEdit3", SubjectClass::kSavings, "Form9", "3001", "中行"},
      {EntryKind::Expense, "dxEdit1", SubjectClass::kSavings, "Form20", "3001001", "活期"},
      {EntryKind::Expense, "dxEdit3", SubjectClass::kExpense, "Form20", "2001001", "早餐"},
      {EntryKind::Transfer, "dxEdit1", SubjectClass::kSavings, "Form241", "3002", "现金"},
      {EntryKind::Transfer, "dxEdit3", SubjectClass::kSavings, "Form242", "3001", "中行"},
  };
  for (const PickCase& test_case : cases) {
    SCOPED_TRACE(std::string(test_case.tag) + test_case.editor);
    opened_pickers_.clear();
    EntryDialog& dialog = Shown(test_case.kind);
    // What the operator had typed before picking is replaced by the pick, without a check.
    Type(dialog, test_case.editor, "9");
    next_pick_ = test_case.picked;
    QTest::mousePress(Editor(dialog, test_case.editor), Qt::RightButton);
    // Events are processed so that anything the press queued has run before the checks.
    QApplication::processEvents();
    EXPECT_EQ(opened_pickers_, (std::vector<std::pair<SubjectClass, std::string>>{{test_case.picker, test_case.tag}}));
    EXPECT_EQ(TextOf(dialog, test_case.editor), test_case.picked);
    const bool source = std::string(test_case.editor) == "dxEdit1";
    EXPECT_EQ(TextOf(dialog, source ? "dxEdit2" : "dxEdit4"), test_case.name);
    // The other side stays empty; picking one side fills only that side.
    EXPECT_EQ(TextOf(dialog, source ? "dxEdit3" : "dxEdit1"), "");
    MoveFocusTo(dialog, "dxEdit5");
    // Leaving the editor does not refuse the picked code.
    EXPECT_TRUE(messages_.informed.isEmpty());
    dialog.reject();
  }

  // Both sides picked, then saved: the picked levels give both ancestor chains.
  EntryDialog& dialog = Shown(EntryKind::Income);
  next_pick_ = "1001001";
  QTest::mousePress(Editor(dialog, "dxEdit1"), Qt::RightButton);
  next_pick_ = "3001001";
  QTest::mousePress(Editor(dialog, "dxEdit3"), Qt::RightButton);
  Type(dialog, "dxCalcEdit1", "3");
  Click(dialog, "BitBtn1");
  EXPECT_TRUE(messages_.informed.isEmpty());
  // Both picked sides post their full chains of three levels each, 3 per subject.
  for (const char* code : {"1001001", "1001", "1", "3001001", "3001", "3"}) EXPECT_DOUBLE_EQ(Balance(code), 3) << code;
}

TEST_F(EntryDialogTest, CancelledPickLeavesTheTypedCodeToBeCheckedWhenTheEditorIsLeft) {
  EntryDialog& dialog = Shown(EntryKind::Income);
  Type(dialog, "dxEdit1", "1");
  // The picker opens, but the typed "1" is not replaced. It is refused only once the editor is
  // left.
  QTest::mousePress(Editor(dialog, "dxEdit1"), Qt::RightButton);
  QApplication::processEvents();
  EXPECT_EQ(opened_pickers_.size(), 1u);
  EXPECT_TRUE(messages_.informed.isEmpty());
  MoveFocusTo(dialog, "dxEdit3");
  EXPECT_EQ(messages_.informed, QStringList{QString::fromStdString(SubjectNotFoundMessage("1"))});
}

TEST_F(EntryDialogTest, PositionIsReadFromTheSectionAtCreationAndWrittenAtProgramEnd) {
  SettingsFile settings(SettingsPath());
  // A negative Left is taken as it stands, giving x = -40.
  settings.WriteInteger("ZZiFrm", "Top", 30);
  settings.WriteInteger("ZZiFrm", "Left", -40);
  EXPECT_EQ(Dialog(EntryKind::Transfer).pos(), QPoint(-40, 30));
  // Income has no stored section values, so it opens at the default (238, 138).
  EXPECT_EQ(Dialog(EntryKind::Income).pos(), QPoint(238, 138));

  Dialog(EntryKind::Income).move(15, 25);
  Dialog(EntryKind::Income).StorePosition();
  // The expense dialog was never moved, so its default position (238, 138) is written to ZCiFrm.
  Dialog(EntryKind::Expense).StorePosition();
  EXPECT_EQ(settings.ReadInteger("SRiFrm", "Top", 0), 25);
  EXPECT_EQ(settings.ReadInteger("SRiFrm", "Left", 0), 15);
  EXPECT_EQ(settings.ReadInteger("ZCiFrm", "Top", 0), 138);
  EXPECT_EQ(settings.ReadInteger("ZCiFrm", "Left", 0), 238);
}

}  // namespace
}  // namespace money
