#pragma once

#include <QTreeView>

namespace money {

// The rows of a group grid: whole-row selection, no editing, group rows drawn across all columns,
// grouped columns dragged back from the group panel taken here. Whenever the rows are read, sorted,
// grouped or filtered, the columns grow to show their first rows whole (group footers included, the
// first column with the groups' indentation); a cell still too narrow shows its text as a tooltip.
class GridView : public QTreeView {
  Q_OBJECT

 public:
  // `grid` marks the drags this view accepts.
  GridView(const QObject* grid, QWidget* parent = nullptr);

  // Keeps the tree's branches in the first column shown (a grouped column is hidden).
  void UpdateTreePosition();
  // Lays the rows out without the tree view's own fetch of one more batch.
  void doItemsLayout() override;
  void setModel(QAbstractItemModel* model) override;

 signals:
  void ColumnDroppedBack(const QString& field);
  // Ctrl+Home / Ctrl+End: the grid moves to its real first or last row (the view knows only the rows
  // read so far).
  void JumpRequested(bool to_end);

 protected:
  void drawRow(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  bool viewportEvent(QEvent* event) override;

 private:
  // A group row is drawn across the columns: its text is not a cell's.
  static bool IsGroupRow(const QModelIndex& index);
  // Once the arrangement the grid makes around a change of rows is in place.
  void FitColumnsLater();

  const QObject* grid_;
  bool fit_pending_ = false;
};

}  // namespace money
