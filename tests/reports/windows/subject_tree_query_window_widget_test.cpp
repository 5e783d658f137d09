/*
 * Tests the subject tree query window for its two kinds, balance and period activity. Each window
 * is opened over a small ledger, and its background read is awaited. The tests then press buttons
 * by object name and check the rows shown, the exported text files, the save-dialog requests, the
 * detail requests and the preview page layout. A derived fixture opens the windows inside a
 * QMdiArea through ChildWindowRegistry to check where they open and what they write to the YEFrm
 * and FSSFrm settings sections. A further fixture gives the period window a select text that never
 * ends or fails once a third entry exists, so that stopping and failing reads can be tested.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCursor>
#include <QHeaderView>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPageSize>
#include <QPointer>
#include <QPrinter>
#include <QProgressDialog>
#include <QPushButton>
#include <fstream>
#include <iterator>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "reports/balance_queries.h"
#include "reports/period_queries.h"
#include "reports/query_messages.h"
#include "reports/windows/subject_tree_query_window.h"
#include "shell/child_window_registry.h"
#include "storage/settings_file.h"
#include "subjects/subject_codes.h"
#include "support/ledger_fixture.h"
#include "support/message_recorder.h"
#include "support/save_file_recorder.h"
#include "support/tree_query_reads.h"
#include "transactions/posting_engine.h"
#include "ui/print_preview.h"
#include "ui/read_waiting.h"
#include "ui/tree_list.h"
#include "ui/tree_list_model.h"

namespace money {
namespace {

using Lines = std::vector<std::vector<std::string>>;

// The two ranges split March, so the fixture's income on 03.01 falls only in the early range and
// its expense on 03.05 only in the late one.
const DateRange kEarlyMarch{"2005.03.01", "2005.03.04"};
const DateRange kLateMarch{"2005.03.05", "2005.03.31"};

// Binary mode keeps the export's "\r\n" line ends untranslated, so they compare byte for byte. A
// file that cannot be opened reads as an empty string, because both stream iterators are then at
// end.
std::string ReadFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A button that is not found records a non-fatal failure naming it and returns null. Callers that
// go on to use the result check it first, as the layout test does with ASSERT_NE.
QPushButton* Button(QWidget& window, const char* name) {
  auto* button = window.findChild<QPushButton*>(QString::fromUtf8(name));
  EXPECT_NE(button, nullptr) << name;
  return button;
}

// A chart with a used income branch, an unused income subject (balance 0) and a savings subject in the red.
class TreeQueryWindowTest : public test::LedgerFixture {
 protected:
  // Two postings give the worked balances the tests expect. The income of 100 goes from 1001001
  // into 3001, and the expense of 12.5 goes from 3002 into 2001, so branch 3 nets 100 - 12.5 =
  // 87.5 and 3002 stands at -12.5. Subject 1002 is never used.
  TreeQueryWindowTest() {
    AddSubject("1001", "工资");
    AddSubject("1001001", "基本");
    AddSubject("1002", "奖金");
    AddSubject("2001", "餐饮");
    AddSubject("3001", "中行");
    AddSubject("3002", "现金");
    Post(EntryKind::Income, "2005.03.01", "1001001", "3001", 100);
    Post(EntryKind::Expense, "2005.03.05", "3002", "2001", 12.5);
  }

  // Each side of the entry carries its code with the level LevelOfCode derives from it. A failing
  // ASSERT here returns only from this helper, not from the calling test.
  void Post(EntryKind kind, const std::string& date, const std::string& source, const std::string& destination,
            double amount) {
    const NewEntry entry{
        kind, date, {source, LevelOfCode(source)}, {destination, LevelOfCode(destination)}, amount, "", "9999", ""};
    ASSERT_TRUE(PostEntry(db_, entry).ok);
  }

  // The settings file lives in the temporary folder. The placement tests read it back, and one
  // test creates a directory at this path so that writes to it are refused.
  std::filesystem::path SettingsPath() const { return folder_ / "money.INI"; }

  // The export folder and the settings path come from the fixture. Detail requests are appended to
  // details_ in click order. The preview callback expects a PrintPreview parented to the most
  // recently opened window and records only its page layout, so previews are only checked for
  // windows opened through Open.
  TreeQueryServices Services() {
    return {db_,
            messages_,
            saves_,
            folder_.Path(),
            SettingsPath(),
            [this](const DetailRequest& request) { details_.push_back(request); },
            [this](QDialog& dialog) {
              auto* preview = qobject_cast<PrintPreview*>(&dialog);
              ASSERT_NE(preview, nullptr);
              EXPECT_EQ(preview->parentWidget(), opened_.back().get());
              previews_.push_back(preview->Report().PageLayout());
            }};
  }

  // opened_ owns the window, so it lives until the fixture ends. The size is set before show, and
  // the read is awaited so that callers see a filled tree.
  SubjectTreeQueryWindow& Open(const SubjectTreeQueryKind& kind, TreeQueryTexts texts) {
    opened_.push_back(std::make_unique<SubjectTreeQueryWindow>(kind, std::move(texts), Services()));
    opened_.back()->resize(1000, 500);
    opened_.back()->show();
    test::WaitForTreeRead(*opened_.back());
    return *opened_.back();
  }
  SubjectTreeQueryWindow& OpenBalance() { return Open(kBalanceQueryKind, BalanceQueryTexts()); }
  SubjectTreeQueryWindow& OpenPeriod(const DateRange& range) { return Open(kPeriodQueryKind, PeriodQueryTexts(db_, range)); }

  // Chooses the file in the save dialog and presses the export button.
  void Export(SubjectTreeQueryWindow& window, const std::filesystem::path& file) {
    // The answer is queued before the click because the recorder hands out queued answers in
    // order. The balance window's export button is BitBtn3 and the period window's is BitBtn1, as
    // in the second entry of each button list below.
    saves_.answers.push_back(QString::fromStdString(file.string()));
    Button(window, window.objectName() == "TForm13" ? "BitBtn3" : "BitBtn1")->click();
  }

  // Collects error and information messages and the queued answers to questions.
  test::MessageRecorder messages_;
  test::SaveFileRecorder saves_;
  // Holds detail requests in the order the buttons were clicked.
  std::vector<DetailRequest> details_;
  std::vector<QPageLayout> previews_;
  // Declared last so it is destroyed first, while the recorders and vectors the windows' callbacks
  // refer to still exist.
  std::vector<std::unique_ptr<SubjectTreeQueryWindow>> opened_;
};

// Expected looks of one window kind. The buttons are listed in the same order as the shared
// captions and distances in the test below.
struct KindLooks {
  const SubjectTreeQueryKind* kind;
  const char* form;
  std::vector<const char*> captions;
  std::vector<int> widths;
  // Right to left: exit, export, detail, collapse, expand, preview.
  std::vector<const char*> buttons;
};

TEST_F(TreeQueryWindowTest, EachKindShowsItsColumnsAndButtonsAnchoredToTheRight) {
  const KindLooks kinds[] = {
      {&kBalanceQueryKind,
       "TForm13",
       {"科目编号", "科目名称", "余额"},
       {131, 299, 142},
       {"BitBtn2", "BitBtn3", "BitBtn5", "BitBtn1", "BitBtn4", "BitBtn6"}},
      {&kPeriodQueryKind,
       "TForm15",
       {"科目编号", "科目名称", "发生数"},
       {161, 326, 117},
       {"BitBtn2", "BitBtn1", "BitBtn5", "BitBtn4", "BitBtn3", "BitBtn6"}},
  };
  const char* captions[] = {"退   出", "存为文本文件", "查看明细", "全部收缩", "全部展开", "打印预览"};
  // Each distance runs from the button's left edge to the right edge of its parent. With width 97,
  // the exit button at W-121 ends at W-24, and the 108-wide export button at W-234 ends at W-126,
  // leaving 5 pixels before exit.
  const int distances[] = {121, 234, 336, 438, 540, 642};
  for (const KindLooks& looks : kinds) {
    SCOPED_TRACE(looks.form);
    SubjectTreeQueryWindow& window =
        Open(*looks.kind, looks.kind == &kBalanceQueryKind ? BalanceQueryTexts() : PeriodQueryTexts(db_, kEarlyMarch));
    EXPECT_EQ(window.objectName(), looks.form);
    TreeList& tree = window.Tree();
    EXPECT_EQ(tree.objectName(), "dxDBTreeList1");
    ASSERT_EQ(tree.model()->columnCount(), 3);
    for (int column = 0; column < 3; ++column) {
      EXPECT_EQ(tree.model()->headerData(column, Qt::Horizontal).toString(), QString::fromUtf8(looks.captions[column]));
      EXPECT_EQ(tree.columnWidth(column), looks.widths[column]);
    }
    // The distances are checked at two window widths, so every button must move with the right
    // edge rather than keep a fixed x.
    for (const int width : {1000, 700}) {
      window.resize(width, 400);
      for (size_t i = 0; i < 6; ++i) {
        QPushButton* button = Button(window, looks.buttons[i]);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->text(), QString::fromUtf8(captions[i]));
        // Only the export button, index 1, is wider.
        EXPECT_EQ(button->size(), QSize(i == 1 ? 108 : 97, 33));
        EXPECT_EQ(button->x(), button->parentWidget()->width() - distances[i]) << looks.buttons[i];
        // The button panel's bottom row is the window's last row, so the panel stays pinned to the
        // bottom when the window is resized.
        EXPECT_EQ(button->parentWidget()->geometry().bottom(), window.height() - 1);
      }
    }
  }
}

TEST_F(TreeQueryWindowTest, BalanceTreeShowsEverySubjectWithItsBalanceInTwoDecimals) {
  SubjectTreeQueryWindow& window = OpenBalance();
  EXPECT_EQ(window.windowTitle(), "科目余额查询");
  // BitBtn4 is the balance window's expand-all button. The name column shows the path joined by
  // backslashes, and the unused 1002 still appears with 0.00.
  Button(window, "BitBtn4")->click();
  const Lines expected = {
      {"1", "收入", "100.00"},        {"1001", "收入\\工资", "100.00"}, {"1001001", "收入\\工资\\基本", "100.00"},
      {"1002", "收入\\奖金", "0.00"}, {"2", "支出", "12.50"},           {"2001", "支出\\餐饮", "12.50"},
      {"3", "节余", "87.50"},         {"3001", "节余\\中行", "100.00"}, {"3002", "节余\\现金", "-12.50"}};
  EXPECT_EQ(window.Tree().DisplayedText().rows, expected);
  // Double-clicking must not start editing, so a double click is left for other uses.
  EXPECT_FALSE(window.Tree().editTriggers() & QAbstractItemView::DoubleClicked);
}

// Collapsed, the file holds the header, the empty line and the roots; expanded, every node.
TEST_F(TreeQueryWindowTest, TextExportWritesTheNodesOnDisplay) {
  SubjectTreeQueryWindow& window = OpenBalance();
  // Expanding and then collapsing with BitBtn1 leaves only the roots on display. The name given
  // without an extension comes out as collapsed.txt.
  Button(window, "BitBtn4")->click();
  Button(window, "BitBtn1")->click();
  Export(window, folder_ / "collapsed");
  EXPECT_EQ(ReadFile(folder_ / "collapsed.txt"),
            "科目编号\t科目名称\t余额\r\n\r\n1\t收入\t100.00\r\n2\t支出\t12.50\r\n3\t节余\t87.50\r\n");
  // The single save request proposes the window title plus .txt in the fixture folder, with a
  // text-file filter and txt as the default suffix.
  ASSERT_EQ(saves_.requests.size(), 1);
  EXPECT_EQ(saves_.requests.front(), (SaveFileRequest{"数据存为txt表", QString::fromStdString(folder_.Path().string()),
                                                      "科目余额查询.txt", "文本文件 (*.txt)", "txt"}));

  Button(window, "BitBtn4")->click();
  // A name that already ends in .txt is written as given, with no second suffix.
  Export(window, folder_ / "expanded.txt");
  EXPECT_EQ(ReadFile(folder_ / "expanded.txt"),
            "科目编号\t科目名称\t余额\r\n\r\n"
            "1\t收入\t100.00\r\n1001\t收入\\工资\t100.00\r\n1001001\t收入\\工资\\基本\t100.00\r\n"
            "1002\t收入\\奖金\t0.00\r\n2\t支出\t12.50\r\n2001\t支出\\餐饮\t12.50\r\n"
            "3\t节余\t87.50\r\n3001\t节余\\中行\t100.00\r\n3002\t节余\\现金\t-12.50\r\n");
  EXPECT_TRUE(messages_.errors.isEmpty());
}

TEST_F(TreeQueryWindowTest, CancelledExportWritesNothingAndAFailedOneIsShownInTheErrorBox) {
  SubjectTreeQueryWindow& window = OpenBalance();
  // A null answer stands for a cancelled dialog. It must leave no .txt file and raise no error.
  saves_.answers.push_back(std::nullopt);
  Button(window, "BitBtn3")->click();
  EXPECT_EQ(saves_.requests.size(), 1);
  for (const auto& entry : std::filesystem::directory_iterator(folder_.Path())) {
    EXPECT_NE(entry.path().extension(), ".txt") << entry.path();
  }
  EXPECT_TRUE(messages_.errors.isEmpty());

  const std::filesystem::path unwritable = folder_ / "no such folder" / "out.txt";
  // A path in a folder that does not exist makes the write fail. The test expects exactly one
  // error naming the path, no information message and an unchanged tree.
  Export(window, unwritable);
  ASSERT_EQ(messages_.errors.size(), 1);
  EXPECT_TRUE(
      messages_.errors.front().startsWith("Cannot create file \"" + QString::fromStdString(unwritable.string())))
      << messages_.errors.front().toStdString();
  EXPECT_TRUE(messages_.informed.isEmpty());
  EXPECT_EQ(window.Tree().RowCount(), 9u);
}

TEST_F(TreeQueryWindowTest, DetailOfTheFocusedSubjectOrOfAnEmptyTree) {
  SubjectTreeQueryWindow& balance = OpenBalance();
  // The detail request carries the focused subject's code and its backslash path name.
  ASSERT_TRUE(balance.Tree().FocusKey("3001"));
  Button(balance, "BitBtn5")->click();
  ASSERT_EQ(details_.size(), 1u);
  EXPECT_EQ(details_.back(), SubjectDetailRequest("3001", "节余\\中行"));

  // With foreign-key enforcement off, every row of B_KM is deleted, so the next balance window
  // reads no rows.
  db_.ExecuteOwn("pragma foreign_keys=off", {});
  db_.Execute("delete from B_KM");
  SubjectTreeQueryWindow& empty = OpenBalance();
  EXPECT_EQ(empty.Tree().RowCount(), 0u);
  Button(empty, "BitBtn5")->click();
  ASSERT_EQ(details_.size(), 2u);
  // With nothing focused, the request has an empty code and name, and its caption keeps the
  // separator between the two empty parts.
  EXPECT_EQ(details_.back(), SubjectDetailRequest("", ""));
  EXPECT_EQ(details_.back().caption, "科目明细 _ ");
  EXPECT_TRUE(messages_.errors.isEmpty());
}

TEST_F(TreeQueryWindowTest, PreviewShowsTheTreeOnTheReportPage) {
  SubjectTreeQueryWindow& window = OpenBalance();
  Button(window, "BitBtn6")->click();
  ASSERT_EQ(previews_.size(), 1u);
  // The layout is checked as equivalent rather than equal: Letter, portrait, with 12.7 mm margins
  // on every side.
  EXPECT_TRUE(previews_.front().isEquivalentTo(QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait,
                                                           QMarginsF(12.7, 12.7, 12.7, 12.7), QPageLayout::Millimeter)));
}

// Each window keeps its own range: caption, rows, export name and detail range; a refresh re-runs it.
TEST_F(TreeQueryWindowTest, PeriodWindowsKeepTheirOwnRanges) {
  SubjectTreeQueryWindow& early = OpenPeriod(kEarlyMarch);
  SubjectTreeQueryWindow& late = OpenPeriod(kLateMarch);
  EXPECT_EQ(early.windowTitle(), "期间发生数_ 2005.03.01-2005.03.04");
  EXPECT_EQ(late.windowTitle(), "期间发生数_ 2005.03.05-2005.03.31");
  // BitBtn3 is the period window's expand-all button.
  for (SubjectTreeQueryWindow* window : {&early, &late}) Button(*window, "BitBtn3")->click();
  // Only subjects with activity in the range appear, so 1002 and the expense branch are absent in
  // the early window. In the late window branch 3 shows -12.50 for the cash paid out.
  EXPECT_EQ(early.Tree().DisplayedText().rows, (Lines{{"1", "收入", "100.00"},
                                                      {"1001", "收入\\工资", "100.00"},
                                                      {"1001001", "收入\\工资\\基本", "100.00"},
                                                      {"3", "节余", "100.00"},
                                                      {"3001", "节余\\中行", "100.00"}}));
  EXPECT_EQ(late.Tree().DisplayedText().rows, (Lines{{"2", "支出", "12.50"},
                                                     {"2001", "支出\\餐饮", "12.50"},
                                                     {"3", "节余", "-12.50"},
                                                     {"3002", "节余\\现金", "-12.50"}}));

  // The range's full stops do not stand for an extension: the proposed name ends in ".txt".
  const std::filesystem::path proposed = folder_ / "期间发生数_ 2005.03.01-2005.03.04.txt";
  // The proposed name is built from the window title, range dots included, with .txt added.
  Export(early, proposed);
  EXPECT_EQ(saves_.requests.back().file_name, "期间发生数_ 2005.03.01-2005.03.04.txt");
  EXPECT_TRUE(ReadFile(proposed).starts_with("科目编号\t科目名称\t发生数\r\n\r\n1\t收入\t100.00\r\n"));
  // Each window proposes a name from its own range, even when the chosen file name differs.
  Export(late, folder_ / "late");
  EXPECT_EQ(saves_.requests.back().file_name, "期间发生数_ 2005.03.05-2005.03.31.txt");

  // The late window is used before the early one, and each request still carries the range of the
  // window that made it.
  ASSERT_TRUE(late.Tree().FocusKey("3002"));
  Button(late, "BitBtn5")->click();
  ASSERT_TRUE(early.Tree().FocusKey("1001"));
  Button(early, "BitBtn5")->click();
  EXPECT_EQ(details_, (std::vector<DetailRequest>{PeriodDetailRequest(kLateMarch, "3002", "节余\\现金"),
                                                  PeriodDetailRequest(kEarlyMarch, "1001", "收入\\工资")}));

  // The new income of 40 into 3002 on 03.20 falls in the late range only. After the refresh, 3002
  // in the late window shows -12.5 + 40 = 27.5 and 1002 appears, while the early window keeps its
  // 5 rows.
  Post(EntryKind::Income, "2005.03.20", "1002", "3002", 40);
  early.Tree().Refresh();
  late.Tree().Refresh();
  test::WaitForTreeRead(early);
  test::WaitForTreeRead(late);
  EXPECT_EQ(early.Tree().RowCount(), 5u);
  ASSERT_TRUE(late.Tree().FindRow("1002"));
  EXPECT_EQ(late.Tree().FindRow("3002")->Number("ye"), 27.5);
  EXPECT_TRUE(messages_.errors.isEmpty());
}

// The rows read in the background are those of the window's query read directly, values and kinds of
// value alike, in the query's order.
TEST_F(TreeQueryWindowTest, PeriodRowsAreThoseOfItsQuery) {
  // This transfer lies outside both March ranges but inside the all-time range. The reversed
  // range, whose start is after its end, selects nothing.
  Post(EntryKind::Transfer, "2005.04.02", "3001", "3002", 7.25);
  const DateRange ranges[] = {kEarlyMarch, kLateMarch, {"1900.01.01", "2999.12.31"}, {"2005.03.31", "2005.03.01"}};
  for (const DateRange& range : ranges) {
    SCOPED_TRACE(range.start + "-" + range.end);
    SubjectTreeQueryWindow& window = OpenPeriod(range);
    const TreeListModel& shown = window.Tree().Model();
    size_t row = 0;
    // Each query row is mapped to its tree node through IndexOfQueryRow. The four fields are
    // compared as values, so both the value and its kind must match, and the final count check
    // rules out extra nodes.
    for (QueryDataset query = db_.OpenQuery(PeriodActivityQuery(db_, range)); !query.Eof(); query.Next(), ++row) {
      ASSERT_LT(row, shown.NodeCount());
      const TreeRow tree_row = shown.RowOf(shown.IndexOfQueryRow(row));
      for (const char* field : {"kmbh", "lmc", "parentid", "ye"}) {
        EXPECT_EQ(tree_row.Value(field), query.Value(field)) << field << " of row " << row;
      }
    }
    EXPECT_EQ(shown.NodeCount(), row);
  }
  EXPECT_TRUE(messages_.errors.isEmpty());
}

TEST_F(TreeQueryWindowTest, EmptyPeriodGivesAnEmptyTreeAndADetailOfEveryLineInTheRange) {
  // The reversed range yields no rows. Its detail request has empty code and name, and its caption
  // joins the start and end with a dash.
  SubjectTreeQueryWindow& window = OpenPeriod({"2005.03.31", "2005.03.01"});
  EXPECT_EQ(window.Tree().RowCount(), 0u);
  Button(window, "BitBtn5")->click();
  ASSERT_EQ(details_.size(), 1u);
  EXPECT_EQ(details_.front().caption, "期间发生数明细__2005.03.31-2005.03.01");
  EXPECT_EQ(details_.front(), PeriodDetailRequest({"2005.03.31", "2005.03.01"}, "", ""));
}

// The windows inside the main frame's client area, opened through the registry as the main window does.
class TreeQueryPlacementTest : public TreeQueryWindowTest {
 protected:
  // The frame is shown at a fixed size before any child window opens.
  TreeQueryPlacementTest() {
    frame_.resize(1200, 900);
    frame_.show();
  }
  QMdiSubWindow* OpenFrame(const QString& key, const SubjectTreeQueryKind& kind, const TreeQueryTexts& texts) {
    // Returns the sub-window that wraps the query window after its first read, or null when the
    // registry gives no window.
    QWidget* window = registry_.Open(key, [&] { return new SubjectTreeQueryWindow(kind, texts, Services()); });
    if (window == nullptr) return nullptr;
    test::WaitForTreeRead(*qobject_cast<SubjectTreeQueryWindow*>(window));
    return qobject_cast<QMdiSubWindow*>(window->parentWidget());
  }
  QMdiSubWindow* OpenBalanceFrame() { return OpenFrame("TForm13", kBalanceQueryKind, BalanceQueryTexts()); }
  QMdiSubWindow* OpenPeriodFrame(const DateRange& range) {
    // The key includes the period caption, so windows over different ranges are registered
    // separately.
    return OpenFrame(QString::fromStdString("TForm15 " + PeriodCaption(range)), kPeriodQueryKind,
                     PeriodQueryTexts(db_, range));
  }
  static void Exit(QMdiSubWindow* frame) {
    Button(*frame->widget(), "BitBtn2")->click();
    // The exit button only schedules deletion, so deferred deletes are flushed before the caller
    // checks the window and the settings.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  // Reads Windows, Top, Left, Width and Height in that order, with -1 for a missing key. For
  // example, {0, 40, 30, 500, 300} means not maximized, top 40, left 30, and 500 by 300.
  std::vector<int> Keys(const char* section) const {
    std::vector<int> keys;
    for (const char* key : {"Windows", "Top", "Left", "Width", "Height"})
      keys.push_back(SettingsFile(SettingsPath()).ReadInteger(section, key, -1));
    return keys;
  }

  QMdiArea frame_;
  ChildWindowRegistry registry_{frame_};
};

// The balance window first opens maximized. Its normal bounds set before exit are stored in YEFrm,
// and it reopens normal at those bounds, while FSSFrm is left untouched.
TEST_F(TreeQueryPlacementTest, BalanceWindowOpensMaximizedAndKeepsItsStateInYEFrm) {
  QMdiSubWindow* opened = OpenBalanceFrame();
  ASSERT_NE(opened, nullptr);
  EXPECT_TRUE(opened->isMaximized());
  opened->showNormal();
  opened->setGeometry(30, 40, 500, 300);
  QPointer<QMdiSubWindow> closing = opened;
  Exit(opened);
  EXPECT_TRUE(closing.isNull());
  EXPECT_EQ(registry_.Find("TForm13"), nullptr);
  EXPECT_EQ(Keys("YEFrm"), (std::vector<int>{0, 40, 30, 500, 300}));

  QMdiSubWindow* reopened = OpenBalanceFrame();
  ASSERT_NE(reopened, nullptr);
  EXPECT_FALSE(reopened->isMaximized());
  EXPECT_EQ(reopened->geometry(), QRect(30, 40, 500, 300));
  EXPECT_EQ(Keys("FSSFrm"), (std::vector<int>{-1, -1, -1, -1, -1}));
}

// Every period window reads FSSFrm and writes it when it closes: the last one closed decides.
TEST_F(TreeQueryPlacementTest, PeriodWindowsOpenAtTheDefaultBoundsAndTheLastClosedDecides) {
  // Both period windows open at the same default bounds. Closing late and then early leaves
  // early's bounds in FSSFrm, and the next period window opens there.
  QMdiSubWindow* early = OpenPeriodFrame(kEarlyMarch);
  QMdiSubWindow* late = OpenPeriodFrame(kLateMarch);
  ASSERT_NE(early, nullptr);
  ASSERT_NE(late, nullptr);
  for (QMdiSubWindow* opened : {early, late}) {
    EXPECT_FALSE(opened->isMaximized());
    EXPECT_EQ(opened->geometry(), QRect(2, 2, 707, 457));
  }
  early->setGeometry(10, 20, 600, 400);
  late->setGeometry(50, 60, 650, 420);
  Exit(late);
  EXPECT_EQ(Keys("FSSFrm"), (std::vector<int>{0, 60, 50, 650, 420}));
  early->close();
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(Keys("FSSFrm"), (std::vector<int>{0, 20, 10, 600, 400}));
  EXPECT_EQ(Keys("YEFrm"), (std::vector<int>{-1, -1, -1, -1, -1}));

  QMdiSubWindow* next = OpenPeriodFrame(kLateMarch);
  ASSERT_NE(next, nullptr);
  EXPECT_EQ(next->geometry(), QRect(10, 20, 600, 400));
}

// With the chart button too, a period window at its opening bounds shows every button whole.
TEST_F(TreeQueryPlacementTest, PeriodWindowShowsEveryButtonAtItsOpeningWidth) {
  TreeQueryServices services = Services();
  // Setting show_chart adds a seventh button, the chart button, which must also fit at the opening
  // width.
  services.show_chart = [](const TreeList&, std::string_view) {};
  QWidget* window = registry_.Open("TForm15 chart", [&] {
    return new SubjectTreeQueryWindow(kPeriodQueryKind, PeriodQueryTexts(db_, kEarlyMarch), services);
  });
  ASSERT_NE(window, nullptr);
  QApplication::processEvents();
  QList<QPushButton*> buttons = window->findChildren<QPushButton*>();
  // Drops buttons whose top-level window differs from the query window's, such as those of a
  // dialog it owns.
  buttons.removeIf([window](const QPushButton* button) { return button->window() != window->window(); });
  ASSERT_EQ(buttons.size(), 7);
  for (const QPushButton* button : buttons) {
    EXPECT_GE(button->x(), 0) << button->text().toStdString();
    EXPECT_LE(button->geometry().right(), button->parentWidget()->width() - 1) << button->text().toStdString();
    // The text plus 12 pixels must fit inside the button, so no caption is clipped.
    EXPECT_LE(button->fontMetrics().horizontalAdvance(button->text()) + 12, button->width()) << button->text().toStdString();
  }
}

TEST_F(TreeQueryPlacementTest, RefusedSettingsWriteKeepsTheWindowOpen) {
  // A directory at the settings path makes the settings write fail. On exit the window shows one
  // error and stays open.
  std::filesystem::create_directory(SettingsPath());
  QMdiSubWindow* opened = OpenPeriodFrame(kEarlyMarch);
  ASSERT_NE(opened, nullptr);
  Exit(opened);
  ASSERT_EQ(messages_.errors.size(), 1);
  EXPECT_TRUE(messages_.errors.front().startsWith("Unable to write to ")) << messages_.errors.front().toStdString();
  EXPECT_TRUE(opened->isVisible());
}

// A period window over a query of the test's own: one row, the sum of 1 to 3 while the ledger has at most
// two entries; with a third, the sum runs on without end (or fails), until it is stopped.
class PeriodReadTest : public TreeQueryPlacementTest {
 protected:
  // Counts rows of B_SZ to pick the recursion bound. With the fixture's two entries the bound is
  // 3, so the one row's ye is 1 + 2 + 3 = 6; with a third entry the bound becomes so large that
  // the read does not finish in practice.
  static constexpr const char* kEndlessWithAThirdEntry =
      "with recursive n(i) as (select 1 union all select i+1 from n where i < (select case when count(*) > 2 "
      "then 9000000000000000000 else 3 end from B_SZ)) "
      "select '1' as kmbh, '收入' as lmc, '' as parentid, total(i) as ye from n";
  // With two entries the value is 6, matching the endless query's first read. With a third entry
  // the expression works out to the smallest 64-bit integer, and abs of it raises SQLite's integer
  // overflow error.
  static constexpr const char* kFailingWithAThirdEntry =
      "select '1' as kmbh, '收入' as lmc, '' as parentid, "
      "case when n > 2 then abs(n - n - 9223372036854775807 - 1) else 6 end as ye from (select count(*) as n from B_SZ)";

  // Only the select text is replaced. Every window opened here uses the key "TForm15 own", so the
  // tests can check its removal from the registry. The read is not awaited.
  SubjectTreeQueryWindow* OpenReading(const char* select_text) {
    TreeQueryTexts texts = PeriodQueryTexts(db_, kEarlyMarch);
    texts.select_text = select_text;
    return qobject_cast<SubjectTreeQueryWindow*>(
        registry_.Open("TForm15 own", [&] { return new SubjectTreeQueryWindow(kPeriodQueryKind, texts, Services()); }));
  }
  // The third entry switches both queries into their endless or failing form.
  void PostAThirdEntry() { Post(EntryKind::Income, "2005.03.06", "1002", "3002", 1); }
  static QProgressDialog& Progress(SubjectTreeQueryWindow& window) {
    auto* progress = window.findChild<QProgressDialog*>();
    EXPECT_NE(progress, nullptr);
    return *progress;
  }
  // The read runs on: after 0.3 s the busy cursor, after 1 s the progress with its 取消.
  static QPushButton* StopButtonShownBy(SubjectTreeQueryWindow& window) {
    QProgressDialog& progress = Progress(window);
    while (!progress.isVisible()) QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    EXPECT_EQ(window.cursor().shape(), Qt::BusyCursor);
    const QString summing = QString::fromUtf8(kSummingText);
    EXPECT_TRUE(progress.labelText().startsWith(summing.left(summing.indexOf("%1")))) << progress.labelText().toStdString();
    for (QPushButton* button : progress.findChildren<QPushButton*>()) {
      if (button->text() == QString::fromUtf8(kStopReadingText)) return button;
    }
    ADD_FAILURE() << "no stop button";
    return nullptr;
  }
  static std::vector<bool> ButtonsEnabled(SubjectTreeQueryWindow& window) {
    std::vector<bool> enabled;
    // Same order as the period kind's button list: exit, export, detail, collapse, expand and
    // preview.
    for (const char* name : {"BitBtn2", "BitBtn1", "BitBtn5", "BitBtn4", "BitBtn3", "BitBtn6"}) {
      enabled.push_back(Button(window, name)->isEnabled());
    }
    return enabled;
  }
};

// Stopping a read that has shown nothing yet closes the window, whether by 取消 or by closing the window;
// it stops the statement (else the window's going would wait for it without end) and says nothing.
TEST_F(PeriodReadTest, StoppingTheFirstReadClosesTheWindow) {
  // The third entry is posted before opening, so the first read never finishes. While it runs only
  // the exit button is enabled.
  PostAThirdEntry();
  const std::vector<std::pair<const char*, std::function<void(SubjectTreeQueryWindow&)>>> stops = {
      {"取消", [](SubjectTreeQueryWindow& window) { StopButtonShownBy(window)->click(); }},
      {"退   出", [](SubjectTreeQueryWindow& window) { Button(window, "BitBtn2")->click(); }},
  };
  for (const auto& [how, stop] : stops) {
    SCOPED_TRACE(how);
    SubjectTreeQueryWindow* window = OpenReading(kEndlessWithAThirdEntry);
    ASSERT_NE(window, nullptr);
    QPointer<SubjectTreeQueryWindow> watched = window;
    EXPECT_TRUE(window->Reading());
    EXPECT_EQ(ButtonsEnabled(*window), (std::vector<bool>{true, false, false, false, false, false}));
    stop(*window);
    // Flushing deferred deletes lets the QPointer show whether the window was destroyed.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(watched.isNull());
    EXPECT_EQ(registry_.Find("TForm15 own"), nullptr);
  }
  EXPECT_TRUE(messages_.errors.isEmpty());
}

// 取消 of a refresh keeps the window and the rows it showed; the window answers and can be refreshed again.
TEST_F(PeriodReadTest, StoppingARefreshKeepsTheRowsShown) {
  // Opened before the third entry, the first read finishes with the single row worth 6, and all
  // buttons are enabled.
  SubjectTreeQueryWindow* window = OpenReading(kEndlessWithAThirdEntry);
  ASSERT_NE(window, nullptr);
  test::WaitForTreeRead(*window);
  ASSERT_EQ(window->Tree().RowCount(), 1u);
  EXPECT_EQ(window->Tree().FindRow("1")->Number("ye"), 6);
  EXPECT_EQ(ButtonsEnabled(*window), std::vector<bool>(6, true));

  PostAThirdEntry();
  window->Tree().Refresh();
  EXPECT_TRUE(window->Reading());
  StopButtonShownBy(*window)->click();
  // Reading must be false straight after the click, before any deferred events run.
  EXPECT_FALSE(window->Reading());
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  ASSERT_EQ(registry_.Find("TForm15 own"), window);
  // The stopped refresh leaves the previous value, the arrow cursor and a hidden progress dialog.
  EXPECT_EQ(window->Tree().FindRow("1")->Number("ye"), 6);
  EXPECT_EQ(window->cursor().shape(), Qt::ArrowCursor);
  EXPECT_FALSE(Progress(*window).isVisible());
  EXPECT_TRUE(messages_.errors.isEmpty());
}

// A read that fails on the worker's connection is said once: the first one closes the window, which
// showed nothing yet; a refresh that fails keeps the rows shown.
TEST_F(PeriodReadTest, AFailingReadIsSaidOnce) {
  // With two entries the failing query reads normally, giving one row.
  SubjectTreeQueryWindow* window = OpenReading(kFailingWithAThirdEntry);
  ASSERT_NE(window, nullptr);
  test::WaitForTreeRead(*window);
  ASSERT_EQ(window->Tree().RowCount(), 1u);

  PostAThirdEntry();
  window->Tree().Refresh();
  test::WaitForTreeRead(*window);
  // The refresh fails after the third entry. The failure is reported once and the earlier row is
  // kept.
  ASSERT_EQ(messages_.errors.size(), 1);
  EXPECT_TRUE(messages_.errors.front().contains(QStringLiteral("overflow"))) << messages_.errors.front().toStdString();
  EXPECT_EQ(window->Tree().FindRow("1")->Number("ye"), 6);
  EXPECT_EQ(registry_.Find("TForm15 own"), window);
  Button(*window, "BitBtn2")->click();
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

  // Now the very first read fails. The loop waits until the window is destroyed or stops reading,
  // and the failure brings the error count to two.
  QPointer<SubjectTreeQueryWindow> failing = OpenReading(kFailingWithAThirdEntry);
  ASSERT_FALSE(failing.isNull());
  while (!failing.isNull() && failing->Reading()) QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(failing.isNull());
  EXPECT_EQ(registry_.Find("TForm15 own"), nullptr);
  EXPECT_EQ(messages_.errors.size(), 2);
}

}  // namespace
}  // namespace money
