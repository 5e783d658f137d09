#include <gtest/gtest.h>

#include <QApplication>
#include <QDate>
#include <QFontMetricsF>
#include <QHeaderView>
#include <QHelpEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QTimer>
#include <QToolTip>
#include <QTreeView>
#include <QTreeWidget>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "access/operator_store.h"
#include "access/windows/login_dialog.h"
#include "shell/child_window_registry.h"
#include "shell/main_window.h"
#include "shell/startup_windows.h"
#include "storage/ledger_file.h"
#include "subjects/subject_codes.h"
#include "subjects/windows/subject_picker.h"
#include "support/ledger_fixture.h"
#include "support/message_recorder.h"
#include "support/painted_texts.h"
#include "support/save_file_recorder.h"
#include "support/tree_query_reads.h"
#include "ui/column_fit.h"
#include "ui/grid_model.h"
#include "ui/grid_view.h"
#include "ui/group_grid.h"
#include "ui/tree_list.h"

namespace money {
namespace {

// A name of `length` characters, all wide ones.
std::string WideName(const std::string& start, size_t length) {
  QString name = QString::fromStdString(start);
  const QString filler = QStringLiteral("家庭日常开销明细");
  while (static_cast<size_t>(name.size()) < length) name += filler.at(name.size() % filler.size());
  return name.left(static_cast<int>(length)).toStdString();
}

// A 7-level chain of codes below a class root (1001, 1001001, … 1001001001001001001), names of 30
// characters and the deepest one of 40.
std::vector<std::string> DeepChain(char root) {
  std::vector<std::string> codes;
  std::string code(1, root);
  for (int level = 2; level <= 7; ++level) codes.push_back(code += "001");
  return codes;
}

// Where a cell draws its text: the section less the style's text margins and the row's indentation.
int TextRoom(const QTreeView& view, const QModelIndex& index) {
  const int margins = 2 * (view.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &view) + 1);
  int room = view.header()->sectionSize(index.column()) - margins;
  const int tree_column = view.treePosition() < 0 ? view.header()->logicalIndex(0) : view.treePosition();
  if (index.column() == tree_column) {
    int depth = view.rootIsDecorated() ? 1 : 0;
    for (QModelIndex above = index.parent(); above.isValid(); above = above.parent()) ++depth;
    room -= depth * view.indentation();
  }
  return room;
}

// The tooltip the view shows for the cell (a marker shown first tells a stale tooltip apart).
QString ToolTipOf(QTreeView& view, const QModelIndex& index) {
  for (QModelIndex above = index.parent(); above.isValid(); above = above.parent()) view.expand(above);
  view.scrollTo(index);
  const QPoint inside = view.visualRect(index).center();
  QToolTip::showText(view.viewport()->mapToGlobal(inside), QStringLiteral("marker"), view.viewport());
  QHelpEvent help(QEvent::ToolTip, inside, view.viewport()->mapToGlobal(inside));
  QApplication::sendEvent(view.viewport(), &help);
  return QToolTip::text();
}

// A caption as the header really draws it: the texts drawn inside its section (scrolled into view), and
// whether any of them runs past the section's right edge (the header clips a caption, it does not elide).
struct DrawnCaption {
  QString text;
  bool overflows = false;
};

DrawnCaption CaptionAsDrawn(QTreeView& view, int column) {
  QHeaderView& header = *view.header();
  view.horizontalScrollBar()->setValue(header.sectionPosition(column));
  test::PaintedTexts device(header.viewport()->size(), header.logicalDpiX());
  header.viewport()->render(&device);
  const int left = header.sectionViewportPosition(column);
  const int right = left + header.sectionSize(column);
  DrawnCaption caption;
  for (const test::PaintedText& text : device.Texts()) {
    if (text.start.x() < left - 0.5 || text.start.x() >= right) continue;
    caption.text += text.text;
    caption.overflows = caption.overflows || text.start.x() + text.width > right + 0.5;
  }
  view.horizontalScrollBar()->setValue(0);
  return caption;
}

// Every shown column of the view: its caption is drawn whole, and each row's cell shows its whole text
// (font metrics against the room the cell gives it), or, only when the text is wider than a column may
// grow, offers the whole text as its tooltip. Group rows drawn across the row are left out.
void ExpectEveryValueWhole(QTreeView& view, const std::string& where) {
  QApplication::processEvents();
  const auto* grid_model = qobject_cast<const GridModel*>(view.model());
  const QFontMetricsF metrics(view.font());
  QHeaderView& header = *view.header();
  int cells = 0;
  std::vector<QModelIndex> pending;
  for (int row = view.model()->rowCount() - 1; row >= 0; --row) pending.push_back(view.model()->index(row, 0));
  while (!pending.empty()) {
    const QModelIndex row = pending.back();
    pending.pop_back();
    for (int child = view.model()->rowCount(row) - 1; child >= 0; --child) pending.push_back(view.model()->index(child, 0, row));
    if (grid_model != nullptr && grid_model->KindOf(row) == GridModel::RowKind::kGroup) continue;
    for (int column = 0; column < header.count(); ++column) {
      if (header.isSectionHidden(column)) continue;
      const QModelIndex cell = row.siblingAtColumn(column);
      const QString text = cell.data().toString();
      const double width = metrics.horizontalAdvance(text);
      ++cells;
      if (width <= TextRoom(view, cell)) continue;
      EXPECT_GE(header.sectionSize(column), kMaxFittedColumnWidth)
          << where << ": column " << column << " did not grow for " << text.toStdString();
      EXPECT_EQ(ToolTipOf(view, cell), text) << where << ": cut without its tooltip";
    }
  }
  EXPECT_GT(cells, 0) << where;
  for (int column = 0; column < header.count(); ++column) {
    if (header.isSectionHidden(column)) continue;
    const QString caption = view.model()->headerData(column, Qt::Horizontal).toString();
    const DrawnCaption drawn = CaptionAsDrawn(view, column);
    EXPECT_EQ(drawn.text, caption) << where << ": caption " << column;
    EXPECT_FALSE(drawn.overflows) << where << ": caption cut " << caption.toStdString();
  }
}

// A ledger with 7-level codes, 40-character names, 20-character operator names, six-digit serial numbers,
// eight-digit amounts and a memo longer than any column may grow, run as the program runs it.
class WholeValuesTest : public test::LedgerFixture {
 protected:
  WholeValuesTest() {
    for (const char root : {'1', '2', '3'}) {
      const std::vector<std::string> chain = DeepChain(root);
      for (size_t i = 0; i < chain.size(); ++i) {
        AddSubject(chain[i], WideName(std::string(1, root) + "级" + std::to_string(i + 2), i + 1 < chain.size() ? 30 : 40));
      }
    }
    AddSubject("3002", WideName("备用金", 40));
    const std::string operator_name = WideName("操作员", 20);
    for (const char* code : {"0005", "0006"}) EXPECT_EQ(AddOrRenameOperator(db_, code, operator_name), OperatorSaved::kAdded);
    db_.Execute("update B_LSH set lsh=123455 where id=1");
    const std::string today = QDate::currentDate().toString("yyyy.MM.dd").toStdString();
    const std::string income = DeepChain('1').back();
    const std::string expense = DeepChain('2').back();
    const std::string savings = DeepChain('3').back();
    for (int i = 0; i < 3; ++i) {
      PostAs(EntryKind::Income, today, income, savings, 12345678.91 + i, WideName("工资", 60), "0005", operator_name);
      PostAs(EntryKind::Expense, today, savings, expense, 8765432.1 + i, "晚餐", "0006", operator_name);
      PostAs(EntryKind::Transfer, today, savings, "3002", 99999999.99, "存入", "0005", operator_name);
    }
    windows_ = std::make_unique<StartupWindows>(program_db_, messages_, save_files_, folder_ / "money");
    Login().findChild<QLineEdit*>("Edit1")->setText("9999");
    Login().findChild<QLineEdit*>("Edit2")->setText("3947");
    Login().findChild<QPushButton*>("BitBtn1")->click();
    windows_->Main().show();
  }

  LoginDialog& Login() const { return windows_->Login(); }
  MainWindow& Main() const { return windows_->Main(); }
  QWidget* Open(const char* command, const char* form) {
    Main().Command(QString::fromUtf8(command))->trigger();
    QWidget* window = Main().ChildWindows().Find(QString::fromUtf8(form));
    EXPECT_NE(window, nullptr) << form;
    return window;
  }
  // Runs the check while the dialog the action shows modally is up, once the work the showing posted is
  // done, then closes it with the button.
  void WhileModal(const std::function<void()>& action, const std::function<void(QWidget&)>& check, const char* close) {
    bool checked = false;
    QTimer::singleShot(0, [&] {
      QTimer::singleShot(0, [&] {
        QWidget* shown = QApplication::activeModalWidget();
        ASSERT_NE(shown, nullptr);
        check(*shown);
        checked = true;
        shown->findChild<QPushButton*>(close)->click();
      });
    });
    action();
    EXPECT_TRUE(checked);
  }

  LedgerDatabase program_db_;
  test::MessageRecorder messages_;
  test::SaveFileRecorder save_files_;
  std::unique_ptr<StartupWindows> windows_;
};

TEST_F(WholeValuesTest, EveryWindowShowsItsValuesWhole) {
  struct Journal {
    const char* command;
    const char* form;
    const char* grouped;  // "": ungrouped
  };
  for (const Journal& journal : {Journal{"m0101", "TForm8", ""}, Journal{"m0101", "TForm8", "UID"},
                                 Journal{"m0102", "TForm19", ""}, Journal{"m0103", "TForm23", "kmbhd"}}) {
    QWidget* window = Open(journal.command, journal.form);
    ASSERT_NE(window, nullptr);
    auto* grid = window->findChild<GroupGrid*>();
    if (*journal.grouped != '\0') {
      grid->GroupBy(journal.grouped);
      grid->ExpandAll();
    }
    ExpectEveryValueWhole(*grid->View(), std::string(journal.form) + " grouped by " + journal.grouped);
  }

  QWidget* balance = Open("m0201", "TForm13");
  ASSERT_NE(balance, nullptr);
  auto* balance_tree = balance->findChild<TreeList*>("dxDBTreeList1");
  balance_tree->expandAll();
  ExpectEveryValueWhole(*balance_tree, "balance tree");
  ASSERT_TRUE(balance_tree->FocusKey(DeepChain('3').back()));
  for (const char* grouped : {"", "ym"}) {
    WhileModal([&] { balance->findChild<QPushButton*>("BitBtn5")->click(); },
               [&](QWidget& detail) {
                 auto* grid = detail.findChild<GroupGrid*>();
                 if (*grouped != '\0') {
                   grid->GroupBy(grouped);
                   grid->ExpandAll();
                 }
                 ExpectEveryValueWhole(*grid->View(), std::string("subject detail grouped by ") + grouped);
               },
               "BitBtn2");
  }

  WhileModal([&] { Main().Command("m0301")->trigger(); }, [](QWidget&) {}, "BitBtn1");
  auto* period = Main().findChild<SubjectTreeQueryWindow*>("TForm15");
  ASSERT_NE(period, nullptr);
  test::WaitForTreeRead(*period);
  auto* period_tree = period->findChild<TreeList*>("dxDBTreeList1");
  period_tree->expandAll();
  ExpectEveryValueWhole(*period_tree, "period tree");

  QWidget* chart = Open("N107", "TForm6");
  ASSERT_NE(chart, nullptr);
  auto* chart_tree = chart->findChild<TreeList*>("dxDBTreeList1");
  chart_tree->expandAll();
  ExpectEveryValueWhole(*chart_tree, "maintenance tree");

  for (const SubjectClass subject_class : {SubjectClass::kIncome, SubjectClass::kExpense, SubjectClass::kSavings}) {
    SubjectPicker& picker = windows_->Picker(subject_class);
    picker.show();
    picker.findChild<QPushButton*>("BitBtn1")->click();  // 刷新: reads the chart as it is now
    ExpectEveryValueWhole(*picker.findChild<TreeList*>("dxDBTreeList1"), picker.objectName().toStdString());
    picker.hide();
  }

  QWidget* operators = Open("N102", "TForm10");
  ASSERT_NE(operators, nullptr);
  for (const char* list : {"ListView1", "ListView2"}) {
    ExpectEveryValueWhole(*operators->findChild<QTreeWidget*>(list), list);
  }
  EXPECT_TRUE(messages_.errors.isEmpty());
}

}  // namespace
}  // namespace money
