#pragma once

#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QPageLayout>
#include <QRectF>
#include <functional>
#include <vector>

#include "ui/print_table.h"

class QPainter;
class QPrinter;

namespace money {

// Lays a table out on report pages and paints them: the column headers on every page, grid lines, the
// lines in Times New Roman 8 pt, for a tree its tree lines and expand buttons, group rows with their
// group text across the line, and after the last line the table's summary footer, if it has one. No
// title, and no page header or page footer text.
//
// Nothing is ever cut: columns are as wide as their content (captions, footer, and the values of the
// first lines); the report turns to landscape when portrait is too narrow for them, and where even
// landscape is too narrow the widest columns give way and their texts wrap onto more lines of the
// row; a later value wider than its column wraps the same way.
//
// Only where each page starts is kept; a page's lines are made again from the source when it is
// painted, so the memory does not grow with the number of lines. Pages are broken as far as they are
// asked for: a preview shows its first page at once and lays the rest out as it goes, and the breaks do
// not depend on how far each step went. Sizes are in report units, tenths of a point, from the printable
// area's top left corner.
class ReportPainter {
 public:
  static constexpr double kUnitsPerInch = 720;
  // Called now and then while laying out with the number of lines laid out so far; false stops it.
  using Progress = std::function<bool(size_t lines_done)>;

  explicit ReportPainter(PrintTable table);

  // Fits the columns and chooses the orientation; no page is laid out yet.
  void Start();
  // Breaks lines into pages until the page is laid out (its last line known) or every page is; false when
  // the progress callback stopped it (the pages laid out so far stay).
  bool LayOutThrough(int page, const Progress& progress = {});
  // Breaks at most the next `lines` lines into pages.
  void LayOutLines(size_t lines);
  // Start, then every page; false when the progress callback stopped it.
  bool LayOut(const Progress& progress = {});
  // Every page is laid out: PageCount() is the report's.
  bool Complete() const { return complete_; }
  // The pages laid out so far.
  int PageCount() const { return static_cast<int>(page_starts_.size()) - 1; }
  size_t LinesLaidOut() const { return next_line_; }
  size_t FirstLineOf(int page) const { return page_starts_[static_cast<size_t>(page)]; }

  QPageLayout::Orientation Orientation() const { return orientation_; }
  size_t LineCount() const;  // the source's lines and the footer line
  // The page layout of the paper: Letter, 12.7 mm margins, in the chosen orientation.
  QPageLayout PageLayout() const;
  // Left edge of each column and, last, the right edge of the table.
  const std::vector<double>& ColumnEdges() const { return edges_; }
  // The height of a row of one text line, and the font the texts are measured and drawn in.
  double LineHeight() const { return text_height_ + 2 * row_padding_; }
  const QFont& Font() const { return font_; }

  // What a page shows: each text in its rectangle, split into the lines it is drawn as.
  struct PlacedText {
    QRectF cell;   // the cell (or the group row's span) the text belongs to
    QRectF text;   // inside it, where the text lines go
    QString value;  // the whole value
    QStringList lines;
    Qt::Alignment alignment;
  };
  std::vector<PlacedText> PageTexts(int page) const;

  // Paints a page on a painter whose origin is the printable area's top left, for a device of the
  // given resolution.
  void PaintPage(QPainter& painter, int page, double dots_per_inch) const;

 private:
  struct Line {
    PrintRow row;
    bool footer = false;
    size_t index = 0;
    double top = 0;
    double height = 0;
  };

  double TextWidth(const QString& text) const;
  QStringList Wrap(const QString& text, double width) const;
  double CellTextLeft(size_t column, const PrintRow& row) const;
  double IndentOf(const PrintRow& row) const;
  void FitColumns();
  void LayOutNextLine();
  double RowHeight(const Line& line) const;
  const std::vector<Line>& LinesOf(int page) const;
  Line LineAt(size_t line) const;
  QRectF HeaderCell(size_t column) const;
  void PaintTreeLines(QPainter& painter, const Line& line) const;

  PrintTable table_;
  QFont font_;
  QFontMetricsF metrics_;
  mutable QHash<char32_t, double> advances_;
  double text_height_ = 0;
  double padding_ = 0;
  double row_padding_ = 0;
  double indent_ = 0;
  QPageLayout::Orientation orientation_ = QPageLayout::Portrait;
  double page_width_ = 0;
  double page_height_ = 0;
  double header_height_ = 0;
  std::vector<double> natural_;  // per column, the width its content asks for
  std::vector<double> edges_;
  double room_ = 0;                   // below the column headers
  std::vector<size_t> page_starts_;  // the first line of each page laid out, then of the page being filled
  size_t next_line_ = 0;             // the first line not yet laid out
  double used_ = 0;                  // of the page being filled
  bool complete_ = false;            // then page_starts_ ends with the line count
  mutable int kept_page_ = -1;
  mutable std::vector<Line> kept_lines_;
};

// Paints every page of the report on the printer, in order, with the report's page layout, laying out each
// page as it comes to it; `progress` is called with each page about to be printed and stops the printing
// when it answers false.
void PrintReportOn(QPrinter& printer, ReportPainter& report, const std::function<bool(int page)>& progress = {});

}  // namespace money
