#pragma once

#include <QString>
#include <QWidget>

#include <map>

class QHeaderView;
class QTreeView;

namespace money {

// The summary footer below a grid's rows: one line of texts, each under its column, following the
// columns as they are moved, resized and scrolled. Filled by the window (e.g. from a totals query).
// `header` is the header the view shows (the grid gives the view its own header after making it).
class GridFooter : public QWidget {
  Q_OBJECT

 public:
  GridFooter(QTreeView* view, QHeaderView* header, QWidget* parent = nullptr);

  // Space kept on each side of a cell's text.
  static constexpr int kTextMargin = 3;

  // Widens the column when the text does not fit in it.
  void SetText(int logical_column, const QString& text, Qt::Alignment alignment);
  QString Text(int logical_column) const;
  Qt::Alignment AlignmentOf(int logical_column) const;
  void Clear();
  // The cell of a column, in footer coordinates.
  QRect CellRect(int logical_column) const;
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  struct Cell {
    QString text;
    Qt::Alignment alignment;
  };

  QTreeView* view_;
  QHeaderView* header_;
  std::map<int, Cell> cells_;
};

}  // namespace money
