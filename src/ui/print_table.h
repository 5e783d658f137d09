#pragma once

#include <QString>
#include <QStringList>
#include <Qt>
#include <cstddef>
#include <memory>
#include <vector>

namespace money {

// A control's current state as the print preview draws it: its visible columns and displayed lines.
struct PrintColumn {
  QString caption;
  int width = 0;  // pixels on the screen
  Qt::Alignment alignment = Qt::AlignLeft;
};

struct PrintCell {
  QString text;
  Qt::Alignment alignment = Qt::AlignLeft;
};

// One displayed line: its cells, or for a group row one text across the whole line.
struct PrintRow {
  QStringList cells;
  int level = 0;  // depth in the tree, 0 for a top-level node
  bool has_children = false;
  bool expanded = false;
  // Where the tree lines run: down from the node when it has a later sibling, and through the line for
  // each ancestor level that has one.
  bool later_sibling = false;
  std::vector<bool> ancestor_continues;
  QString spanning;  // a group row's text ("年月 : 2005.03  合计 = 12.5"); then `cells` are not drawn
};

// The lines of a report, made when they are laid out or painted, so that a report of a million lines
// holds only the lines of the page at hand.
class PrintSource {
 public:
  virtual ~PrintSource() = default;
  virtual size_t LineCount() const = 0;
  virtual PrintRow Line(size_t line) const = 0;
};

// Lines held in memory (a tree's displayed nodes); the tree line flags are worked out from the levels.
class ListPrintSource : public PrintSource {
 public:
  explicit ListPrintSource(std::vector<PrintRow> rows);
  size_t LineCount() const override { return rows_.size(); }
  PrintRow Line(size_t line) const override { return rows_[line]; }

 private:
  std::vector<PrintRow> rows_;
};

struct PrintTable {
  std::vector<PrintColumn> columns;
  std::shared_ptr<const PrintSource> lines = std::make_shared<ListPrintSource>(std::vector<PrintRow>{});
  bool tree_lines = false;        // draw tree lines and expand buttons in the first column
  std::vector<PrintCell> footer;  // a summary footer under the columns, after the last line; empty: none
};

}  // namespace money
