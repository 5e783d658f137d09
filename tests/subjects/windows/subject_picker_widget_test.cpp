/*
 * Drives the three subject pickers against a ledger fixture seeded with income (1xxx), expense
 * (2xxx) and savings (3xxx) subjects, and checks their looks, stored position, refresh behaviour
 * and where a pick lands. Picker() builds each picker lazily, and all three share one
 * LoadedSubjects, one PickerCallers registry and one settings path, so anything a picker loads can
 * be seen through loaded_. Six CallerDouble dialogs are registered under form names, and the
 * caller tag set before a pick routes it to one side of one of them. Each test compares every side
 * of every double with kUntouchedSide to prove no other side was written, so ResetDialogs must run
 * before each routed pick.
 */
#include "subjects/windows/subject_picker.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "storage/settings_file.h"
#include "subjects/loaded_subjects.h"
#include "subjects/picker_caller.h"
#include "subjects/windows/picker_callers.h"
#include "subjects/subject_store.h"
#include "support/ledger_fixture.h"
#include "support/message_recorder.h"
#include "ui/tree_list.h"
#include "ui/tree_list_model.h"

namespace money {

// Lets gtest print a ListedSubject in failure messages as {code, name, level}; it sits in
// namespace money so argument-dependent lookup finds it for the type declared there.
void PrintTo(const ListedSubject& subject, std::ostream* out) {
  *out << "{" << subject.code << ", " << subject.name << ", " << subject.level << "}";
}

namespace {

// Text that each double's four editors start with and that ResetDialogs puts back; together with
// level -1 it marks a side no pick has written.
constexpr const char* kUntouched = "old";

// An entry or edit dialog as a picker sees it: a source side (dxEdit1, dxEdit2, source level) and a
// destination side (dxEdit3, dxEdit4, destination level).
class CallerDouble : public QWidget, public PickerCaller {
 public:
  // The four editors are created as children of this widget and named dxEdit1 to dxEdit4, so the
  // widget owns them and Editor finds them by object name; the form name becomes the double's
  // object name.
  explicit CallerDouble(const std::string& form_name) {
    setObjectName(QString::fromStdString(form_name));
    for (const char* name : {"dxEdit1", "dxEdit2", "dxEdit3", "dxEdit4"}) {
      auto* editor = new QLineEdit(QString::fromUtf8(kUntouched), this);
      editor->setObjectName(QString::fromUtf8(name));
    }
  }

  QLineEdit& CodeEditor(PickSide side) override { return Editor(side == PickSide::kSource ? "dxEdit1" : "dxEdit3"); }
  QLineEdit& NameEditor(PickSide side) override { return Editor(side == PickSide::kSource ? "dxEdit2" : "dxEdit4"); }
  // The level has no editor, so it is kept in source_level or destination_level for Side to
  // report.
  void SetLevel(PickSide side, int level) override {
    (side == PickSide::kSource ? source_level : destination_level) = level;
  }
  // The name must be one of the four created in the constructor, since the findChild result is
  // dereferenced directly.
  QLineEdit& Editor(const char* name) { return *findChild<QLineEdit*>(QString::fromUtf8(name)); }

  // What one side shows: code, name, level.
  ListedSubject Side(PickSide side) {
    // Reads both editors back and adds the stored level, so one comparison against an expected
    // ListedSubject checks all three fields a pick writes.
    return {CodeEditor(side).text().toStdString(), NameEditor(side).text().toStdString(),
            side == PickSide::kSource ? source_level : destination_level};
  }

  // -1 stands for a level never set and matches the level in kUntouchedSide.
  int source_level = -1;
  int destination_level = -1;
};

const ListedSubject kUntouchedSide{kUntouched, kUntouched, -1};

// Seeds subjects of all three classes, each class with at least one subject that has a child, then
// registers six caller doubles under the form names that a picker's tag can route to.
class SubjectPickerTest : public test::LedgerFixture {
 protected:
  SubjectPickerTest() {
    AddSubject("1001", "工资");
    AddSubject("1001001", "基本工资");
    AddSubject("1002", "奖金");
    AddSubject("2001", "餐饮");
    AddSubject("2001001", "早餐");
    AddSubject("3001", "中行");
    AddSubject("3001001", "活期");
    AddSubject("3002", "现金");
    for (const char* form : {"TForm9", "TForm16", "TForm20", "TForm21", "TForm24", "TForm25"}) {
      dialogs_[form] = std::make_unique<CallerDouble>(form);
      // dialogs_ owns each double; callers_ is handed it by reference under the same form name
      // that a Route's dialog field uses.
      callers_.Register(form, *dialogs_[form]);
    }
  }

  std::filesystem::path SettingsPath() const { return folder_ / "money.INI"; }
  SettingsFile Settings() const { return SettingsFile(SettingsPath()); }

  // Created as start-up creates it, at the first use.
  SubjectPicker& Picker(SubjectClass subject_class) {
    // Binding a reference to the map slot lets the new picker be stored in place; later calls
    // return the same object, so its tag, position and tree state carry over between loop
    // iterations.
    std::unique_ptr<SubjectPicker>& picker = pickers_[subject_class];
    if (!picker) {
      // The picker is built after the constructor has added its subjects, so its first load holds
      // them; subjects added later stay out until a refresh.
      picker = std::make_unique<SubjectPicker>(subject_class, db_, messages_, loaded_, callers_, SettingsPath());
    }
    return *picker;
  }
  TreeList& TreeOf(SubjectClass subject_class) {
    return *Picker(subject_class).findChild<TreeList*>(QStringLiteral("dxDBTreeList1"));
  }
  QPushButton& Button(SubjectClass subject_class, const char* name) {
    return *Picker(subject_class).findChild<QPushButton*>(QString::fromUtf8(name));
  }
  // Waits for the picker to be exposed because visualRect needs a laid-out viewport, and scrolls
  // the row into view so the clicked point falls on it.
  void DoubleClick(SubjectClass subject_class, const std::string& code) {
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&Picker(subject_class)));
    TreeList& tree = TreeOf(subject_class);
    const QModelIndex index = tree.Model().IndexOfKey(code);
    ASSERT_TRUE(index.isValid()) << code;
    tree.scrollTo(index);
    // As the window system delivers it: press and release, then the double-click and its release.
    const QPoint point = tree.visualRect(index).center();
    // The single click comes first, as the window system would deliver it; the release after
    // mouseDClick completes the second press.
    QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, point);
    QTest::mouseDClick(tree.viewport(), Qt::LeftButton, {}, point);
    QTest::mouseRelease(tree.viewport(), Qt::LeftButton, {}, point);
  }
  // Puts every editor of every double back to kUntouched and both levels back to -1, because the
  // doubles keep whatever earlier picks wrote.
  void ResetDialogs() {
    for (auto& [form, dialog] : dialogs_) {
      for (const char* name : {"dxEdit1", "dxEdit2", "dxEdit3", "dxEdit4"}) {
        dialog->Editor(name).setText(QString::fromUtf8(kUntouched));
      }
      dialog->source_level = dialog->destination_level = -1;
    }
  }

  test::MessageRecorder messages_;
  LoadedSubjects loaded_;
  PickerCallers callers_;
  std::map<std::string, std::unique_ptr<CallerDouble>> dialogs_;
  // Declared last, so the pickers are destroyed before the doubles, callers and loaded list they
  // were built with.
  std::map<SubjectClass, std::unique_ptr<SubjectPicker>> pickers_;
};

// One picker's expected appearance: form is its object name, code_width the least width of the
// code column, listed the codes its tree must show, and section the settings section that holds
// its position.
struct PickerLooks {
  SubjectClass subject_class;
  const char* form;
  const char* caption;
  const char* code_label;
  const char* name_label;
  int code_width;
  std::vector<std::string> listed;
  const char* section;
};

// Each class shows only its own codes: income lists 1001, 1001001 and 1002, savings 3001, 3001001
// and 3002, expense 2001 and 2001001.
const PickerLooks kLooks[] = {
    {SubjectClass::kIncome, "TForm11", "选择收入科目", "收入科目编号", "收入科目名称", 132, {"1001", "1001001", "1002"},
     "XZSRFrm"},
    {SubjectClass::kSavings, "TForm12", "选择节余科目", "节余科目编号", "节余科目名称", 131, {"3001", "3001001", "3002"},
     "XZJYFrm"},
    {SubjectClass::kExpense, "TForm22", "选择支出科目", "支出科目编号", "支出科目名称", 131, {"2001", "2001001"},
     "XZZCFrm"},
};

TEST_F(SubjectPickerTest, EachPickerListsItsClassWithoutTheRootFullyExpanded) {
  for (const PickerLooks& looks : kLooks) {
    SCOPED_TRACE(looks.form);
    SubjectPicker& picker = Picker(looks.subject_class);
    EXPECT_EQ(picker.objectName(), looks.form);
    EXPECT_EQ(picker.windowTitle(), QString::fromUtf8(looks.caption));
    EXPECT_EQ(picker.size(), QSize(453, 443));
    TreeList& tree = TreeOf(looks.subject_class);
    EXPECT_FALSE(tree.expandsOnDoubleClick());
    const QStringList captions = {QString::fromUtf8(looks.code_label), QString::fromUtf8(looks.name_label),
                                  "上级编号", "级数"};
    const int widths[] = {looks.code_width, 129, 66, 37};
    for (int column = 0; column < 4; ++column) {
      EXPECT_EQ(tree.model()->headerData(column, Qt::Horizontal).toString(), captions[column]);
      EXPECT_GE(tree.columnWidth(column), widths[column]);  // wider where the caption or a value needs it
    }
    const char* buttons[][2] = {{"BitBtn2", "确定"}, {"BitBtn1", "刷新"}, {"BitBtn3", "取消"}};
    for (const auto& [name, caption] : buttons) {
      EXPECT_EQ(Button(looks.subject_class, name).text(), QString::fromUtf8(caption));
      EXPECT_EQ(Button(looks.subject_class, name).size(), QSize(89, 33));
    }
    EXPECT_TRUE(Button(looks.subject_class, "BitBtn2").isDefault());

    // Because the row count must equal the size of listed, any extra row fails here; root is the
    // one-character code built from the enum value, and neither the tree nor loaded_ may hold it.
    ASSERT_EQ(tree.RowCount(), looks.listed.size());
    const std::string root(1, static_cast<char>(looks.subject_class));
    EXPECT_FALSE(tree.FindRow(root));
    EXPECT_FALSE(loaded_.Find(looks.subject_class, root));
    // The root's children are the top-level nodes, and every node is expanded.
    for (const std::string& code : looks.listed) {
      const QModelIndex index = tree.Model().IndexOfKey(code);
      // Codes longer than four characters must sit under a top-level node, e.g. 1001001 under
      // 1001; four-character codes have an invalid parent because the root row is not listed.
      EXPECT_EQ(index.parent().isValid(), code.size() > 4) << code;
      if (tree.Model().rowCount(index) > 0) {
        EXPECT_TRUE(tree.isExpanded(index)) << code;
      }
    }
  }
  // Levels count from the root: a four-character code such as 3002 is level 2, and a
  // seven-character one such as 1001001 is level 3.
  EXPECT_EQ(loaded_.Find(SubjectClass::kIncome, "1001001"), (ListedSubject{"1001001", "基本工资", 3}));
  EXPECT_EQ(loaded_.Find(SubjectClass::kSavings, "3002"), (ListedSubject{"3002", "现金", 2}));
  // Find matches only an exact code within the class asked for: 3002 belongs to savings, 100 is a
  // prefix and "1001 " has a trailing space, so each one misses.
  EXPECT_FALSE(loaded_.Find(SubjectClass::kIncome, "3002"));
  EXPECT_FALSE(loaded_.Find(SubjectClass::kIncome, "100"));
  EXPECT_FALSE(loaded_.Find(SubjectClass::kIncome, "1001 "));
}

// Only savings has a stored section; the other two fall back to 176,91. Top is y and Left is x, so
// Top 15 and Left -40 give pos(-40, 15), a negative value included.
TEST_F(SubjectPickerTest, PositionIsReadAtCreationAndStoredWhenAsked) {
  Settings().WriteInteger("XZJYFrm", "Top", 15);
  Settings().WriteInteger("XZJYFrm", "Left", -40);
  EXPECT_EQ(Picker(SubjectClass::kSavings).pos(), QPoint(-40, 15));
  EXPECT_EQ(Picker(SubjectClass::kIncome).pos(), QPoint(176, 91));
  EXPECT_EQ(Picker(SubjectClass::kExpense).pos(), QPoint(176, 91));

  Picker(SubjectClass::kExpense).move(300, 200);
  // StorePosition writes only the expense picker's section; the savings values stay and the income
  // section is still absent.
  Picker(SubjectClass::kExpense).StorePosition();
  EXPECT_EQ(Settings().ReadInteger("XZZCFrm", "Top", 0), 200);
  EXPECT_EQ(Settings().ReadInteger("XZZCFrm", "Left", 0), 300);
  EXPECT_EQ(Settings().ReadInteger("XZJYFrm", "Top", 0), 15);
  // ReadString with a sentinel default proves the key is missing, which ReadInteger with a default
  // of 0 could not tell apart from a stored 0.
  EXPECT_EQ(Settings().ReadString("XZSRFrm", "Top", "none"), "none");
}

// The list is read at creation and on "刷新" only: a subject added meanwhile is neither shown nor found
// as a typed code until then.
TEST_F(SubjectPickerTest, SubjectAddedAfterLoadingIsMissingUntilRefresh) {
  SubjectPicker& picker = Picker(SubjectClass::kSavings);
  picker.show();
  AddSubject("3003", "支付宝");
  // Hiding and showing the picker again must not reload the list.
  picker.hide();
  picker.show();
  EXPECT_FALSE(TreeOf(SubjectClass::kSavings).FindRow("3003"));
  EXPECT_FALSE(loaded_.Find(SubjectClass::kSavings, "3003"));

  // BitBtn1 reloads both the tree and loaded_ while the picker stays open, and the reloaded tree
  // comes back expanded.
  Button(SubjectClass::kSavings, "BitBtn1").click();
  EXPECT_TRUE(picker.isVisible());
  ASSERT_TRUE(TreeOf(SubjectClass::kSavings).FindRow("3003"));
  EXPECT_EQ(loaded_.Find(SubjectClass::kSavings, "3003"), (ListedSubject{"3003", "支付宝", 2}));
  EXPECT_TRUE(TreeOf(SubjectClass::kSavings).isExpanded(TreeOf(SubjectClass::kSavings).Model().IndexOfKey("3001")));
  EXPECT_TRUE(messages_.errors.isEmpty());
}

// After "刷新" the branches the operator collapsed stay collapsed; a new branch, and a leaf that has grown
// children, show expanded as at creation; the focused subject keeps the focus.
TEST_F(SubjectPickerTest, RefreshExpandsNewBranchesAndKeepsTheFocus) {
  SubjectPicker& picker = Picker(SubjectClass::kSavings);
  picker.show();
  TreeList& tree = TreeOf(SubjectClass::kSavings);
  // 3001 is collapsed as an operator would collapse it and must stay so; the focus is put on 3002
  // before the refresh.
  tree.collapse(tree.Model().IndexOfKey("3001"));
  ASSERT_TRUE(tree.FocusKey("3002"));
  // 3002 was a leaf and gains a child that has its own child, 3003 is new with a child, and
  // 3001002 lands inside the collapsed branch.
  for (const auto& [code, name] : {std::pair{"3001002", "定期"}, std::pair{"3002001", "钱包"},
                                   std::pair{"3002001001", "零钱"}, std::pair{"3003", "支付宝"},
                                   std::pair{"3003001", "余额宝"}}) {
    AddSubject(code, name);
  }
  Button(SubjectClass::kSavings, "BitBtn1").click();
  const TreeListModel& model = tree.Model();
  for (const char* expanded : {"3002", "3002001", "3003"}) {
    EXPECT_TRUE(tree.isExpanded(model.IndexOfKey(expanded))) << expanded;
  }
  EXPECT_FALSE(tree.isExpanded(model.IndexOfKey("3001")));
  EXPECT_EQ(tree.CurrentText("id"), "3002");
  EXPECT_TRUE(messages_.errors.isEmpty());
}

// One routing rule: the picker of class picker, given tag, fills side of the double named dialog.
struct Route {
  SubjectClass picker;
  const char* tag;
  const char* dialog;
  PickSide side;
};

// The caller-tag contract, with the modify-transfer tags chosen for TForm25.
const Route kRoutes[] = {
    {SubjectClass::kIncome, "Form9", "TForm9", PickSide::kSource},
    {SubjectClass::kIncome, "Form16", "TForm16", PickSide::kSource},
    {SubjectClass::kSavings, "Form9", "TForm9", PickSide::kDestination},
    {SubjectClass::kSavings, "Form16", "TForm16", PickSide::kDestination},
    {SubjectClass::kSavings, "Form20", "TForm20", PickSide::kSource},
    {SubjectClass::kSavings, "Form21", "TForm21", PickSide::kSource},
    {SubjectClass::kSavings, "Form241", "TForm24", PickSide::kSource},
    {SubjectClass::kSavings, "Form242", "TForm24", PickSide::kDestination},
    {SubjectClass::kSavings, "Form251", "TForm25", PickSide::kSource},
    {SubjectClass::kSavings, "Form252", "TForm25", PickSide::kDestination},
    {SubjectClass::kExpense, "Form20", "TForm20", PickSide::kDestination},
    {SubjectClass::kExpense, "Form21", "TForm21", PickSide::kDestination},
};

// A subject with children, picked like a leaf.
const std::map<SubjectClass, ListedSubject> kPicked = {
    {SubjectClass::kIncome, {"1001", "工资", 2}},
    {SubjectClass::kSavings, {"3001", "中行", 2}},
    {SubjectClass::kExpense, {"2001", "餐饮", 2}},
};

// Runs all twelve routes once by BitBtn2 and once by double-click, 24 picks on the same three
// picker objects.
TEST_F(SubjectPickerTest, PickByButtonOrDoubleClickFillsExactlyTheSideTheTagNames) {
  for (const bool by_double_click : {false, true}) {
    for (const Route& route : kRoutes) {
      SCOPED_TRACE(std::string(route.tag) + (by_double_click ? " double-click" : " button") + " in " +
                   Picker(route.picker).objectName().toStdString());
      // The doubles are reset before each pick because every iteration shares the same picker
      // objects and doubles.
      ResetDialogs();
      SubjectPicker& picker = Picker(route.picker);
      const ListedSubject& picked = kPicked.at(route.picker);
      picker.SetCallerTag(route.tag);
      picker.show();
      // The pick takes the focused row, so the focus is set first; DoubleClick then hits that same
      // row.
      ASSERT_TRUE(TreeOf(route.picker).FocusKey(picked.code));
      if (by_double_click) {
        DoubleClick(route.picker, picked.code);
      } else {
        Button(route.picker, "BitBtn2").click();
      }
      EXPECT_FALSE(picker.isVisible());
      EXPECT_EQ(picker.result(), QDialog::Accepted);
      // The double-clicked branch stays expanded because the tree does not expand or collapse on
      // double-click.
      EXPECT_TRUE(TreeOf(route.picker).isExpanded(TreeOf(route.picker).Model().IndexOfKey(picked.code)));
      for (auto& [form, dialog] : dialogs_) {
        for (const PickSide side : {PickSide::kSource, PickSide::kDestination}) {
          // Only the single side the route names may hold the pick; every other side of every
          // double must still be untouched.
          const bool named = form == route.dialog && side == route.side;
          EXPECT_EQ(dialog->Side(side), named ? picked : kUntouchedSide)
              << form << (side == PickSide::kSource ? " source" : " destination");
        }
      }
    }
  }
}

TEST_F(SubjectPickerTest, UnknownTagFillsNothingButClosesThePicker) {
  // Tags valid for another picker (Form20 to income, Form9 to expense), a tag without the side
  // digit (Form24), a different case (form9) and an empty tag all match no route.
  const std::pair<SubjectClass, const char*> unknown[] = {
      {SubjectClass::kIncome, "Form20"}, {SubjectClass::kIncome, "Form241"}, {SubjectClass::kExpense, "Form9"},
      {SubjectClass::kSavings, "Form24"}, {SubjectClass::kSavings, "form9"},  {SubjectClass::kSavings, ""},
  };
  for (const auto& [subject_class, tag] : unknown) {
    SCOPED_TRACE(tag);
    ResetDialogs();
    SubjectPicker& picker = Picker(subject_class);
    picker.SetCallerTag(tag);
    picker.show();
    Button(subject_class, "BitBtn2").click();
    EXPECT_FALSE(picker.isVisible());
    for (auto& [form, dialog] : dialogs_) {
      EXPECT_EQ(dialog->Side(PickSide::kSource), kUntouchedSide) << form;
      EXPECT_EQ(dialog->Side(PickSide::kDestination), kUntouchedSide) << form;
    }
  }
}

// By click or by Enter on the focused button: Enter there must not reach the default "确定".
TEST_F(SubjectPickerTest, CancelClosesWithoutFilling) {
  const std::function<void(QPushButton&)> presses[] = {
      [](QPushButton& cancel) { cancel.click(); },
      [](QPushButton& cancel) { QTest::keyClick(&cancel, Qt::Key_Return); },
  };
  SubjectPicker& picker = Picker(SubjectClass::kSavings);
  // The same picker is shown again after each reject, with the tag set afresh each time.
  for (const auto& press : presses) {
    picker.SetCallerTag("Form242");
    picker.show();
    press(Button(SubjectClass::kSavings, "BitBtn3"));
    EXPECT_FALSE(picker.isVisible());
    EXPECT_EQ(picker.result(), QDialog::Rejected);
    EXPECT_EQ(dialogs_["TForm24"]->Side(PickSide::kDestination), kUntouchedSide);
  }
}

// Chosen for a window that is no entry dialog: the pick comes back and no dialog is filled, not even
// the one whose tag an entry dialog left behind; a cancel gives nothing.
TEST_F(SubjectPickerTest, ChooseGivesThePickBackAndFillsNoDialog) {
  // Choose runs until the picker closes, so each answer is queued with a zero timer before the
  // call and runs inside Choose's event loop.
  SubjectPicker& picker = Picker(SubjectClass::kExpense);
  const std::function<void()> answers[] = {
      [this] {
        // A failing ASSERT here returns only from the lambda, not from the test.
        ASSERT_TRUE(TreeOf(SubjectClass::kExpense).FocusKey("2001001"));
        Button(SubjectClass::kExpense, "BitBtn2").click();
      },
      [this] { Button(SubjectClass::kExpense, "BitBtn3").click(); },
  };
  // expected[0] goes with the answer that presses BitBtn2 on 2001001, and expected[1], which holds
  // no value, goes with the cancel.
  const std::optional<ListedSubject> expected[] = {ListedSubject{"2001001", "早餐", 3}, std::nullopt};
  for (size_t at = 0; at < std::size(answers); ++at) {
    // The Form20 tag is left set as an entry dialog would leave it, yet Choose must fill no
    // double.
    picker.SetCallerTag("Form20");
    QTimer::singleShot(0, &picker, answers[at]);
    EXPECT_EQ(picker.Choose(), expected[at]) << at;
    EXPECT_FALSE(picker.isVisible());
    for (auto& [form, dialog] : dialogs_) {
      EXPECT_EQ(dialog->Side(PickSide::kSource), kUntouchedSide) << form;
      EXPECT_EQ(dialog->Side(PickSide::kDestination), kUntouchedSide) << form;
    }
  }
}

// A class with no subject below its root: the pick writes empty texts; the dialog's own checks refuse them.
TEST_F(SubjectPickerTest, PickFromAnEmptyListWritesEmptyTexts) {
  // The child is deleted before its parent, which leaves the expense class with no subject below
  // its root.
  ASSERT_EQ(DeleteSubject(db_, "2001001"), DeleteOutcome::kDeleted);
  ASSERT_EQ(DeleteSubject(db_, "2001"), DeleteOutcome::kDeleted);
  SubjectPicker& picker = Picker(SubjectClass::kExpense);
  EXPECT_EQ(TreeOf(SubjectClass::kExpense).RowCount(), 0u);
  picker.SetCallerTag("Form21");
  picker.show();
  Button(SubjectClass::kExpense, "BitBtn2").click();
  EXPECT_FALSE(picker.isVisible());
  // The destination gets an empty code, an empty name and level 0; the source side stays
  // untouched.
  EXPECT_EQ(dialogs_["TForm21"]->Side(PickSide::kDestination), (ListedSubject{"", "", 0}));
  EXPECT_EQ(dialogs_["TForm21"]->Side(PickSide::kSource), kUntouchedSide);
}

}  // namespace
}  // namespace money
