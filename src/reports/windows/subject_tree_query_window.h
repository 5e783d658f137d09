#pragma once

#include <QElapsedTimer>
#include <QWidget>
#include <memory>
#include <utility>
#include <vector>

#include "reports/subject_tree_query_kinds.h"
#include "reports/windows/tree_query_services.h"
#include "reports/tree_query_texts.h"
#include "ui/tree_row.h"

class QPushButton;
class QTimer;

namespace money {

class GridModelLoader;
class ReadWaiting;
class TreeList;

// While a query read in the background runs: the progress, by the seconds it has taken so far.
inline constexpr const char* kSummingText = "正在汇总各科目的发生数，已用 %1 秒…";

// A subject tree query, a child window of the main frame: the balance query TForm13 "科目余额查询" (the
// whole chart with each balance) or a period activity window TForm15 (each subject with lines in a date
// range, with its net change), one class configured by its kind and its texts. It reads its query once,
// when created; the record navigator's refresh reads it again. Read-only. On its bottom panel, from the
// right: "退   出", the text export of the displayed tree, the detail ledger of the focused subject,
// collapse all, expand all, print preview. It opens as kept in its section of the settings file and
// writes all five keys whenever it is closed; ending the program with it open writes nothing.
// A kind that reads in the background (the period activity, all years of a large ledger take seconds)
// opens at once with an empty tree and its buttons but "退   出" disabled, and reads its query on a thread
// with a read-only connection of its own, shown as ReadWaiting shows it; the window answers meanwhile and
// can be closed, which stops the read. 取消 stops it too and closes the window, which showed nothing yet; a
// read that fails is said once and closes it as well. The refresh reads in the background the same way,
// the rows shown until then staying (also when it is stopped or fails).
class SubjectTreeQueryWindow : public QWidget {
  Q_OBJECT

 public:
  // Runs the query at once, or starts reading it; a DatabaseError passes through (no window).
  SubjectTreeQueryWindow(const SubjectTreeQueryKind& kind, TreeQueryTexts texts, TreeQueryServices services,
                         QWidget* parent = nullptr);
  ~SubjectTreeQueryWindow() override;

  TreeList& Tree() const { return *tree_; }
  // A read in the background runs (its rows are not shown yet).
  bool Reading() const { return loader_ != nullptr; }

 signals:
  // Rows read in the background are shown (the first time, or after a refresh).
  void RowsShown();

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildControls();
  // Buttons keep their distance from the panel's right edge.
  void PlaceButtons();
  void ExportText();
  void ShowDetail();
  void ShowPreview();
  // Starts reading the query in the background, stopping a read under way.
  void ReadInBackground();
  void ShowReadRows();
  void ReadFailed(const QString& message);
  void EndWaiting();
  // After a read that brought no rows to show: the window closes when it has shown none yet.
  void CloseUnlessShown();

  const SubjectTreeQueryKind& kind_;
  TreeQueryTexts texts_;
  TreeQueryServices services_;
  bool placed_ = false;

  TreeList* tree_ = nullptr;
  QWidget* panel_ = nullptr;
  std::vector<std::pair<QPushButton*, int>> anchored_;  // each button and its left edge's distance from the right

  std::unique_ptr<GridModelLoader> loader_;  // while a read runs in the background
  TreeRows read_rows_;                       // what it has read so far
  bool rows_shown_ = false;
  ReadWaiting* waiting_ = nullptr;
  QElapsedTimer elapsed_;
  QTimer* clock_ = nullptr;  // the seconds in the progress
};

}  // namespace money
