/*
 * Checks that TreeList turns a query's rows into a tree by key and parent fields and keeps focus,
 * expansion, sorting and exports consistent with what is displayed. TreeListTest adds subjects
 * under roots 1, 2 and 3 and sets three balances, then opens trees with OpenTree, which attaches a
 * QAbstractItemModelTester before the first load. The tester reports in Warning mode through
 * RecordModelFault into faults_, and TearDown fails the test if anything was recorded.
 * LargeChartTest builds a four-level chart of several thousand subjects to check loading, refresh
 * and export at scale.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QHeaderView>
#include <QLocale>
#include <QSignalSpy>
#include <QTest>
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "text/tree_text_export.h"
#include "subjects/subject_store.h"
#include "support/ledger_fixture.h"
#include "ui/tree_list.h"
#include "ui/tree_list_model.h"

namespace money {
namespace {

using ::testing::ElementsAre;

// Ids sort as text, so each node comes right after its parent and before the next sibling branch:
// 1, 1001, 1001001, 1001002, 1002, 2. Sibling order and record moves follow this order.
constexpr const char* kChart = "select * from B_KM order by id";

// What the model tester reports; it warns instead of aborting so that a fault fails only its test.
std::vector<std::string>* model_faults = nullptr;

// Records only warnings and worse from the qt.modeltest category, and only while a test has set
// model_faults; every other message is dropped.
void RecordModelFault(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  // The category pointer can be null, so it is checked before a std::string is built from it.
  if (model_faults && type != QtDebugMsg && context.category && std::string(context.category) == "qt.modeltest") {
    model_faults->push_back(message.toStdString());
  }
}

class TreeListTest : public test::LedgerFixture {
 protected:
  // The three balances under 3 are distinct and include a negative one, so the balance sort has a
  // visible order: 3002 at -5, 3003 at 20, 3001 at 100. Every other subject keeps a balance of 0.
  TreeListTest() {
    AddSubject("1001", "工资");
    AddSubject("1001001", "基本工资");
    AddSubject("1001002", "津贴");
    AddSubject("1002", "奖金");
    AddSubject("2001", "餐饮");
    AddSubject("3001", "中行");
    AddSubject("3002", "阿里");
    AddSubject("3003", "现金");
    db_.Execute("update B_KM set ye=100 where id='3001'");
    db_.Execute("update B_KM set ye=-5 where id='3002'");
    db_.Execute("update B_KM set ye=20 where id='3003'");
    // The pointer is set before the handler goes in, so the handler records into this test's
    // faults_ from its first message.
    model_faults = &faults_;
    previous_handler_ = qInstallMessageHandler(RecordModelFault);
  }
  // The previous handler comes back before the pointer is cleared, so the recording handler is
  // never installed while model_faults is null.
  ~TreeListTest() override {
    qInstallMessageHandler(previous_handler_);
    model_faults = nullptr;
  }

  // Each column is field, caption, width and number format, with an optional alignment. The
  // "0.00;-0.00" format has a positive and a negative section, so -12.5 shows as "-12.50" and 0 as
  // "0.00".
  static TreeColumns BalanceColumns() {
    return {{"id", "科目编号", 131, ""},
            {"lmc", "科目名称", 299, ""},
            {"ye", "余额", 142, "0.00;-0.00", Qt::AlignRight | Qt::AlignVCenter}};
  }

  // A tree over the query, its model watched by the model tester from before the first load on.
  std::unique_ptr<TreeList> OpenTree(const std::string& select = kChart) {
    // The tester is built before Open so it checks the signals of the first load too. It is
    // parented to the tree, so it is destroyed with it. The const_cast is needed because Model()
    // hands out a const reference.
    auto tree = std::make_unique<TreeList>(BalanceColumns());
    new QAbstractItemModelTester(const_cast<TreeListModel*>(&tree->Model()),
                                 QAbstractItemModelTester::FailureReportingMode::Warning, tree.get());
    tree->Open(db_.OpenQuery(select), "id", "parentid");
    return tree;
  }

  // Reads children in model order, which is the sorted order after a header click, whether or not
  // the parent is expanded. An empty key stands for the invisible root.
  static std::vector<std::string> ChildKeys(const TreeList& tree, const std::string& parent_key = "") {
    const TreeListModel& model = tree.Model();
    const QModelIndex parent = parent_key.empty() ? QModelIndex() : model.IndexOfKey(parent_key);
    std::vector<std::string> keys;
    for (int row = 0; row < model.rowCount(parent); ++row) keys.push_back(model.KeyOf(model.index(row, 0, parent)));
    return keys;
  }

  // Takes the first cell of each displayed row, which is the id only while column 0 has not been
  // moved.
  static std::vector<std::string> DisplayedKeys(const TreeList& tree) {
    std::vector<std::string> keys;
    for (const std::vector<std::string>& row : tree.DisplayedText().rows) keys.push_back(row.front());
    return keys;
  }

  // Clicks 10 pixels into the section at mid-height. sectionViewportPosition takes a logical
  // index, so this still hits the right column after sections move.
  static void ClickHeader(TreeList& tree, int column) {
    QHeaderView* header = tree.header();
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(column) + 10, header->height() / 2));
  }

  // The events a real double-click delivers: press, release, double-click, release.
  static void DoubleClick(QWidget* widget, QPoint position) {
    QTest::mouseClick(widget, Qt::LeftButton, {}, position);
    QTest::mouseDClick(widget, Qt::LeftButton, {}, position);
    QTest::mouseRelease(widget, Qt::LeftButton, {}, position);
  }

  // The window must be exposed before visualRect positions and mouse events mean anything. A
  // failed ASSERT here ends only this helper, not the calling test.
  static void Show(TreeList& tree) {
    tree.resize(700, 400);
    tree.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&tree));
  }

  // Runs after the test body and before the destructor removes the handler, so model faults from
  // the whole test are counted.
  void TearDown() override { EXPECT_THAT(faults_, ::testing::IsEmpty()); }

  std::vector<std::string> faults_;
  QtMessageHandler previous_handler_ = nullptr;
};

TEST_F(TreeListTest, BuildsTheTreeFromKeyAndParentInQueryOrder) {
  const auto tree = OpenTree();
  // The eight subjects added here plus the roots 1, 2 and 3 make 11 rows.
  EXPECT_EQ(tree->RowCount(), 11u);
  EXPECT_THAT(ChildKeys(*tree), ElementsAre("1", "2", "3"));
  EXPECT_THAT(ChildKeys(*tree, "1"), ElementsAre("1001", "1002"));
  EXPECT_THAT(ChildKeys(*tree, "1001"), ElementsAre("1001001", "1001002"));
  EXPECT_THAT(ChildKeys(*tree, "1001002"), ::testing::IsEmpty());
  EXPECT_THAT(ChildKeys(*tree, "3"), ElementsAre("3001", "3002", "3003"));
  // A fresh tree is collapsed and focused on its first node.
  EXPECT_THAT(DisplayedKeys(*tree), ElementsAre("1", "2", "3"));
  // A fresh tree shows only the roots and puts the focus on the first of them.
  EXPECT_EQ(tree->CurrentText("id"), "1");
}

TEST_F(TreeListTest, RowsWhoseParentIsNotLoadedAreTopLevel) {
  // A picker's list: the class without its root shows the root's children at the top.
  const auto picker = OpenTree("select * from B_KM where id like '1%' and id<>'1' order by id");
  // With 1 left out of the query, 1001 and 1002 have no loaded parent, so they become top-level
  // nodes.
  EXPECT_THAT(ChildKeys(*picker), ElementsAre("1001", "1002"));
  EXPECT_THAT(ChildKeys(*picker, "1001"), ElementsAre("1001001", "1001002"));

  // An orphan deep in the chart stands at the top in its query position.
  const auto tree = OpenTree("select * from B_KM where id<>'1001' order by id");
  // Leaving 1001 out orphans 1001001 and 1001002. They stand at the top between 1 and 2 because
  // that is where the query returns them.
  EXPECT_THAT(ChildKeys(*tree), ElementsAre("1", "1001001", "1001002", "2", "3"));
  EXPECT_THAT(ChildKeys(*tree, "1"), ElementsAre("1002"));
}

TEST_F(TreeListTest, ParentLinksThatLoopStillShowEveryRow) {
  // 7 and 8 name each other as parent, 9 names itself, and 6 has an empty parent. The expected
  // result keeps 7 at the top with 8 under it, and puts 9 and 6 at the top, so none of the four
  // rows is lost.
  const auto tree = OpenTree(
      "select '7' as id, '8' as parentid, 'a' as lmc, 0 as ye union all "
      "select '8', '7', 'b', 0 union all select '9', '9', 'c', 0 union all select '6', '', 'd', 0");
  EXPECT_THAT(ChildKeys(*tree), ElementsAre("7", "9", "6"));
  EXPECT_THAT(ChildKeys(*tree, "7"), ElementsAre("8"));
  EXPECT_EQ(tree->RowCount(), 4u);
}

TEST_F(TreeListTest, CellsShowTheColumnsInTheirFormats) {
  // Gives 1001 a negative balance, so the formatted negative section is seen in the balance
  // column.
  db_.Execute("update B_KM set ye=-12.5 where id='1001'");
  const auto tree = OpenTree();
  const TreeListModel& model = tree->Model();
  EXPECT_EQ(model.headerData(0, Qt::Horizontal).toString(), QString::fromUtf8("科目编号"));
  EXPECT_EQ(model.headerData(2, Qt::Horizontal).toString(), QString::fromUtf8("余额"));
  EXPECT_EQ(tree->columnWidth(1), 299);

  const QModelIndex salary = model.IndexOfKey("1001");
  // The lmc cell shows the ancestors' names joined by a backslash, root first.
  EXPECT_EQ(salary.siblingAtColumn(1).data().toString(), QString::fromUtf8("收入\\工资"));
  EXPECT_EQ(salary.siblingAtColumn(2).data().toString(), "-12.50");
  EXPECT_EQ(model.IndexOfKey("2").siblingAtColumn(2).data().toString(), "0.00");
  EXPECT_EQ(salary.siblingAtColumn(2).data(Qt::TextAlignmentRole).toInt(),
            static_cast<int>(Qt::AlignRight | Qt::AlignVCenter));
  // The cells are read-only.
  EXPECT_FALSE(model.flags(salary) & Qt::ItemIsEditable);
}

TEST_F(TreeListTest, CurrentRowReadsEveryFieldOfTheFocusedNode) {
  db_.Execute("update B_KM set bz='月薪' where id='1001'");
  const auto tree = OpenTree();
  QSignalSpy changed(tree.get(), &TreeList::CurrentRowChanged);
  ASSERT_TRUE(tree->FocusKey("1001"));
  EXPECT_EQ(changed.count(), 1);
  // mc and bz are not columns, yet CurrentText reads them from the row. The BZ lookup shows field
  // names match regardless of letter case.
  EXPECT_EQ(tree->CurrentText("mc"), "工资");
  EXPECT_EQ(tree->CurrentText("BZ"), "月薪");  // not a column, read ignoring letter case
  EXPECT_EQ(tree->CurrentRow()->Number("js"), 2);
  EXPECT_EQ(tree->CurrentText("parentid"), "1");
  // A field the query lacks throws rather than returning an empty text.
  EXPECT_THROW(tree->CurrentText("nosuch"), std::invalid_argument);
  // An unknown key returns false and leaves the focus where it was.
  EXPECT_FALSE(tree->FocusKey("9999"));
  EXPECT_EQ(tree->CurrentText("id"), "1001");

  // The focused node's whole row is selected.
  EXPECT_EQ(tree->selectionModel()->selectedIndexes().size(), 3);

  // The typed-code lookup finds loaded rows whether or not they are on display.
  ASSERT_TRUE(tree->FindRow("1001002").has_value());
  // 1001002 sits under the collapsed 1001 and is still found.
  EXPECT_EQ(tree->FindRow("1001002")->Text("mc"), "津贴");
  EXPECT_FALSE(tree->FindRow("1001003").has_value());
}

TEST_F(TreeListTest, AnEmptyTreeHasNoCurrentRowAndReadsEmptyTexts) {
  const auto tree = OpenTree("select * from B_KM where 1=2");
  EXPECT_EQ(tree->RowCount(), 0u);
  EXPECT_FALSE(tree->CurrentRow().has_value());
  // With no current row, known fields read as empty. An unknown field still throws, so field names
  // are checked against the query itself, not against a row.
  EXPECT_EQ(tree->CurrentText("id"), "");
  EXPECT_EQ(tree->CurrentText("lmc"), "");
  EXPECT_THROW(tree->CurrentText("nosuch"), std::invalid_argument);
  // Record moves on an empty tree do nothing and create no current row.
  tree->Next();
  tree->Last();
  EXPECT_FALSE(tree->CurrentRow().has_value());
  // The export is the caption line, a blank line, then one line per displayed row, all ended by CR
  // LF. Here no row lines follow.
  EXPECT_EQ(TreeText(tree->DisplayedText()), "科目编号\t科目名称\t余额\r\n\r\n");
}

TEST_F(TreeListTest, AQueryWithoutANamedFieldIsRefusedAndTheTreeKeepsItsRows) {
  const auto tree = OpenTree();
  // The first query has no lmc or ye, which the columns need. The second names a parent field the
  // query does not have.
  EXPECT_THROW(tree->Open(db_.OpenQuery("select id, parentid, mc from B_KM"), "id", "parentid"), std::invalid_argument);
  EXPECT_THROW(tree->Open(db_.OpenQuery(kChart), "id", "nosuch"), std::invalid_argument);
  EXPECT_EQ(tree->RowCount(), 11u);
  // Refresh still gives 11 rows, so the refused queries did not replace the one it re-reads.
  tree->Refresh();
  EXPECT_EQ(tree->RowCount(), 11u);
}

TEST_F(TreeListTest, ExpandAllAndCollapseAllDecideWhatIsDisplayedAndExported) {
  const auto tree = OpenTree();
  tree->expandAll();
  // Displayed order is depth-first: each node is followed by its expanded subtree.
  EXPECT_THAT(DisplayedKeys(*tree),
              ElementsAre("1", "1001", "1001001", "1001002", "1002", "2", "2001", "3", "3001", "3002", "3003"));
  tree->CollapseAll();
  EXPECT_EQ(TreeText(tree->DisplayedText()),
            "科目编号\t科目名称\t余额\r\n\r\n"
            "1\t收入\t0.00\r\n"
            "2\t支出\t0.00\r\n"
            "3\t节余\t0.00\r\n");
  // Expanding 1 shows its children but not the collapsed 1001's.
  tree->expand(tree->Model().IndexOfKey("1"));
  EXPECT_THAT(DisplayedKeys(*tree), ElementsAre("1", "1001", "1002", "2", "3"));

  // Moved columns are exported in display order; hidden ones are left out.
  tree->header()->moveSection(2, 0);
  tree->header()->hideSection(1);
  const DisplayedTree shown = tree->DisplayedText();
  EXPECT_THAT(shown.captions, ElementsAre("余额", "科目编号"));
  // rows[1] is 1001, the first child of the expanded 1, and its balance is 0.
  EXPECT_THAT(shown.rows[1], ElementsAre("0.00", "1001"));
}

// The current row is always a node on display: collapsing hands the focus to the node that hides it.
TEST_F(TreeListTest, CollapsingAnAncestorOfTheFocusedNodeFocusesThatAncestor) {
  const auto tree = OpenTree();
  Show(*tree);
  ASSERT_TRUE(tree->FocusKey("1001002"));
  tree->collapse(tree->Model().IndexOfKey("1001"));
  EXPECT_EQ(tree->CurrentText("id"), "1001");
  // Collapsing a branch that does not hold the focus leaves the focus alone.
  tree->collapse(tree->Model().IndexOfKey("2"));  // not above the focus
  EXPECT_EQ(tree->CurrentText("id"), "1001");

  // Focusing 3002 while its parent 3 is collapsed still succeeds.
  ASSERT_TRUE(tree->FocusKey("3002"));
  tree->expandAll();
  ASSERT_TRUE(tree->FocusKey("1001001"));
  tree->CollapseAll();
  // CollapseAll hands the focus to the focused node's root, here 1 for 1001001.
  EXPECT_EQ(tree->CurrentText("id"), "1");
}

TEST_F(TreeListTest, HeaderClickSortsSiblingsNumbersByValueTextsByTheLocale) {
  // Keeps the default locale so the end of the test can restore it for later tests.
  const QLocale previous;
  // The Chinese locale collates these names by pinyin, which gives the orders checked below.
  QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
  const auto tree = OpenTree();
  Show(*tree);
  tree->expandAll();
  ASSERT_TRUE(tree->FocusKey("3002"));

  ClickHeader(*tree, 2);  // 余额 ascending: -5, 20, 100; the roots all hold 0 and keep their order
  EXPECT_THAT(ChildKeys(*tree, "3"), ElementsAre("3002", "3003", "3001"));
  // All roots hold 0, and equal values keep their earlier order, so the roots do not move.
  EXPECT_THAT(ChildKeys(*tree), ElementsAre("1", "2", "3"));
  // A second click on the same header reverses the order.
  ClickHeader(*tree, 2);
  EXPECT_THAT(ChildKeys(*tree, "3"), ElementsAre("3001", "3003", "3002"));

  // Long names by pinyin, at every level: 节余 (jie) 收入 (shou) 支出 (zhi); 阿里 (a) 现金 (xian) 中行 (zhong);
  // 工资 (gong) 奖金 (jiang); 基本工资 (ji) 津贴 (jin).
  ClickHeader(*tree, 1);
  // The lmc cells hold whole paths, but siblings share their ancestors' prefix, so they are
  // ordered by their own names.
  EXPECT_THAT(ChildKeys(*tree), ElementsAre("3", "1", "2"));
  EXPECT_THAT(ChildKeys(*tree, "3"), ElementsAre("3002", "3003", "3001"));
  EXPECT_THAT(ChildKeys(*tree, "1001"), ElementsAre("1001001", "1001002"));
  EXPECT_THAT(DisplayedKeys(*tree),
              ElementsAre("3", "3002", "3003", "3001", "1", "1001", "1001001", "1001002", "1002", "2", "2001"));
  // Sorting moves nodes, not the focus or the children.
  EXPECT_EQ(tree->CurrentText("id"), "3002");
  EXPECT_TRUE(tree->isExpanded(tree->Model().IndexOfKey("1001")));

  // The sort outlives a refresh.
  tree->Refresh();
  // The rows re-read by Refresh are sorted by the same column and order.
  EXPECT_THAT(ChildKeys(*tree, "3"), ElementsAre("3002", "3003", "3001"));
  QLocale::setDefault(previous);
}

TEST_F(TreeListTest, RefreshKeepsFocusExpansionAndShowsNewRows) {
  const auto tree = OpenTree();
  tree->expand(tree->Model().IndexOfKey("1"));
  ASSERT_TRUE(tree->FocusKey("1001002"));
  // 1001000 sorts before 1001001 in the query, and 3004 lands under the collapsed 3.
  AddSubject("1001000", "新增");
  AddSubject("3004", "存折");

  QSignalSpy changed(tree.get(), &TreeList::CurrentRowChanged);
  tree->Refresh();
  // Refresh emits exactly one change, even though the same key is focused again.
  EXPECT_EQ(changed.count(), 1);
  EXPECT_EQ(tree->CurrentText("id"), "1001002");
  EXPECT_THAT(ChildKeys(*tree, "1001"), ElementsAre("1001000", "1001001", "1001002"));
  // 1 stays expanded by hand, and 1001 stays open because the focused 1001002 is inside it. 3
  // stays collapsed, so the new 3004 is not on display.
  EXPECT_THAT(DisplayedKeys(*tree), ElementsAre("1", "1001", "1001000", "1001001", "1001002", "1002", "2", "3"));

  // When the focused row is gone the focus goes to its nearest ancestor still loaded.
  ASSERT_EQ(DeleteSubject(db_, "1001002"), DeleteOutcome::kDeleted);
  // 1001002 is no longer loaded, so the focus goes to its parent 1001.
  tree->Refresh();
  EXPECT_EQ(tree->CurrentText("id"), "1001");
}

TEST_F(TreeListTest, DoubleClickReportsTheNodeItMadeCurrent) {
  const auto tree = OpenTree();
  Show(*tree);
  tree->expandAll();
  // Stops the double-click from toggling 1001, so the check after it sees the expansion left by
  // expandAll.
  tree->setExpandsOnDoubleClick(false);
  QSignalSpy picked(tree.get(), &TreeList::RowDoubleClicked);
  std::string seen;
  // Reads the current row inside the slot, which proves the row is already current when the signal
  // fires.
  QObject::connect(tree.get(), &TreeList::RowDoubleClicked, [&] { seen = tree->CurrentText("id"); });

  const QModelIndex salary = tree->Model().IndexOfKey("1001");
  DoubleClick(tree->viewport(), tree->visualRect(salary.siblingAtColumn(1)).center());
  EXPECT_EQ(picked.count(), 1);
  EXPECT_EQ(seen, "1001");
  EXPECT_TRUE(tree->isExpanded(salary));

  // A click below the last node is no double-click on a node.
  DoubleClick(tree->viewport(), QPoint(20, tree->viewport()->height() - 3));
  EXPECT_EQ(picked.count(), 1);
}

TEST_F(TreeListTest, ClickingARowFocusesItOnce) {
  const auto tree = OpenTree();
  Show(*tree);
  QSignalSpy changed(tree.get(), &TreeList::CurrentRowChanged);
  // A single click on the balance cell of 2 moves the focus there and emits one change, not one
  // per event.
  QTest::mouseClick(tree->viewport(), Qt::LeftButton, {},
                    tree->visualRect(tree->Model().IndexOfKey("2").siblingAtColumn(2)).center());
  EXPECT_EQ(changed.count(), 1);
  EXPECT_EQ(tree->CurrentText("id"), "2");
}

TEST_F(TreeListTest, RecordMovesFollowTheQueryOrderAndOpenCollapsedParents) {
  const auto tree = OpenTree();
  // Next follows the query order, not the displayed rows. From the collapsed root 1 it goes to
  // 1001, and the next step to 1001001 expands 1001.
  tree->Next();
  EXPECT_EQ(tree->CurrentText("id"), "1001");
  tree->Next();
  EXPECT_EQ(tree->CurrentText("id"), "1001001");
  EXPECT_TRUE(tree->isExpanded(tree->Model().IndexOfKey("1001")));
  tree->Prior();
  EXPECT_EQ(tree->CurrentText("id"), "1001");
  // Last is 3003, the query's last row, even though 3 is collapsed.
  tree->Last();
  EXPECT_EQ(tree->CurrentText("id"), "3003");
  // Next at the last row and Prior at the first row both stay put.
  tree->Next();
  EXPECT_EQ(tree->CurrentText("id"), "3003");
  tree->First();
  tree->Prior();
  EXPECT_EQ(tree->CurrentText("id"), "1");
}

TEST_F(TreeListTest, PrintTableIsTheDisplayedState) {
  const auto tree = OpenTree();
  tree->expand(tree->Model().IndexOfKey("1"));
  tree->setColumnWidth(0, 150);
  // The print table takes column widths from the view, so the 150 set just before is used.
  const PrintTable table = tree->DisplayedTable();
  ASSERT_EQ(table.columns.size(), 3u);
  EXPECT_EQ(table.columns[0].width, 150);
  EXPECT_EQ(table.columns[2].caption, QString::fromUtf8("余额"));
  EXPECT_TRUE(table.tree_lines);
  // Only 1 is expanded, so the displayed lines are the three roots and the two children of 1.
  ASSERT_EQ(table.lines->LineCount(), 5u);  // 1, 1001, 1002, 2, 3
  const auto row = [&](size_t line) { return table.lines->Line(line); };
  EXPECT_EQ(row(1).cells.at(1), QString::fromUtf8("收入\\工资"));
  EXPECT_EQ(row(0).level, 0);
  EXPECT_TRUE(row(0).has_children && row(0).expanded);
  EXPECT_EQ(row(1).level, 1);
  EXPECT_TRUE(row(1).has_children && !row(1).expanded);
  EXPECT_FALSE(row(2).has_children);
  // The tree lines: 1001 has a later sibling (1002), 1002 none, 2 goes on to 3.
  EXPECT_TRUE(row(1).later_sibling);
  EXPECT_FALSE(row(2).later_sibling);
  // For 1002 at level 1, the one entry belongs to its level-0 ancestor 1, which has a later
  // sibling, so that ancestor's tree line continues.
  EXPECT_EQ(row(2).ancestor_continues, std::vector<bool>{true});
  // 3 is the last root, so no line continues below it.
  EXPECT_FALSE(row(4).later_sibling);
}

// A chart of several thousand subjects in four levels, built in one transaction.
class LargeChartTest : public test::LedgerFixture {
 protected:
  // The count is 3 roots × (20 + 20×20 + 20×20×4) = 6060 subjects, under the three roots 1, 2 and
  // 3. Keys join the root digit and three-digit segments, so the deepest key under 3 is
  // "3019019003".
  LargeChartTest() {
    db_.BeginTrans();
    // The std::string iterates its three characters and not the terminating null.
    for (char root : std::string("123")) {
      for (int a = 0; a < 20; ++a) {
        const std::string level2 = AddSubject(root + Segment(a), "科目" + Segment(a));
        for (int b = 0; b < 20; ++b) {
          const std::string level3 = AddSubject(level2 + Segment(b), "明细" + Segment(b));
          for (int c = 0; c < 4; ++c) AddSubject(level3 + Segment(c), "子目" + Segment(c));
        }
      }
    }
    db_.CommitTrans();
  }
  static std::string Segment(int n) {
    // Four bytes hold three digits and the null. Every n used here is below 1000, so the text is
    // never cut short.
    char text[4];
    std::snprintf(text, sizeof text, "%03d", n);
    return text;
  }
};

TEST_F(LargeChartTest, LoadsRefreshesAndExportsEveryNode) {
  TreeList tree({{"id", "科目编号", 131, ""}, {"lmc", "科目名称", 299, ""}, {"ye", "余额", 142, "0.00;-0.00"}});
  tree.Open(db_.OpenQuery(kChart), "id", "parentid");
  // 3 roots plus 6060 added subjects make 6063 rows.
  EXPECT_EQ(tree.RowCount(), 3u + 3 * (20 + 20 * 20 + 20 * 20 * 4));
  tree.expandAll();
  ASSERT_TRUE(tree.FocusKey("3019019003"));
  tree.Refresh();
  // The focus survives Refresh, and lmc joins all four levels of names.
  EXPECT_EQ(tree.CurrentText("lmc"), "节余\\科目019\\明细019\\子目003");
  const DisplayedTree shown = tree.DisplayedText();
  // After expandAll every loaded node is displayed. The last row is the query's last id.
  ASSERT_EQ(shown.rows.size(), tree.RowCount());
  EXPECT_EQ(shown.rows.back().front(), "3019019003");
}

}  // namespace
}  // namespace money
