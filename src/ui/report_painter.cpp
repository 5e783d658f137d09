/*
 * Lays a PrintTable out on report pages and paints them. Start measures each column's natural
 * width from the captions, the first lines and the footer, and FitColumns uses those widths to
 * choose the orientation and the column edges. LayOutNextLine then adds row heights to the page
 * being filled and records in page_starts_ where each page begins. LayOutThrough, LayOutLines and
 * PrintReportOn all drive that same step, so Start must run first and the page breaks do not
 * depend on how the layout was split into steps. LinesOf rebuilds a page's lines from the source
 * and caches the last page, and both PageTexts and PaintPage draw from it.
 */
#include "ui/report_painter.h"

#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <algorithm>
#include <limits>

#include "ui/colour_glyphs.h"

namespace money {

namespace {

constexpr double kScreenPixel = ReportPainter::kUnitsPerInch / 96;  // the on-screen sizes below, in units
// The pixel size is in report units, which PaintPage scales to device dots, so the text is 80
// tenths of a point on any device.
constexpr int kFontUnits = 80;                                     // 8 pt
constexpr double kCellPadding = 3 * kScreenPixel;                  // left and right of a cell's text
constexpr double kRowPadding = 2 * kScreenPixel;                   // above and below a row's text
constexpr double kIndent = 16 * kScreenPixel;                      // per tree level
constexpr double kButtonSize = 9 * kScreenPixel;                   // the expand button's side
constexpr double kMarginMm = 12.7;
constexpr size_t kWidthSample = 2000;  // lines whose values set the column widths
// The progress callback is consulted only when the next line's index is a multiple of this.
constexpr size_t kProgressEvery = 1024;
const QColor kGridColor(128, 128, 128);
const QColor kHeaderBackground(212, 208, 200);
const QColor kTreeLineColor(96, 96, 96);
// Wrap breaks a line only after one of these characters, or else at the character that overflows.
const QString kBreakAfter = QStringLiteral(" \\/-_");

QFont ReportFont() {
  QFont font(QStringLiteral("Times New Roman"));
  font.setPixelSize(kFontUnits);
  font.setHintingPreference(QFont::PreferNoHinting);
  return font;
}

}  // namespace

// metrics_ and text_height_ are built from font_ in this list; that works only because the members
// are declared in this order.
ReportPainter::ReportPainter(PrintTable table)
    : table_(std::move(table)),
      font_(ReportFont()),
      metrics_(font_),
      text_height_(metrics_.height()),
      padding_(kCellPadding),
      row_padding_(kRowPadding),
      indent_(kIndent) {}

// The footer counts as one extra line after the source's lines; LineAt maps that last index to the
// footer.
size_t ReportPainter::LineCount() const { return table_.lines->LineCount() + (table_.footer.empty() ? 0 : 1); }

QPageLayout ReportPainter::PageLayout() const {
  return QPageLayout(QPageSize(QPageSize::Letter), orientation_, QMarginsF(kMarginMm, kMarginMm, kMarginMm, kMarginMm),
                     QPageLayout::Millimeter);
}

// The sum of the characters' advances: kept per character, since a report measures millions of texts.
double ReportPainter::TextWidth(const QString& text) const {
  double width = 0;
  for (qsizetype i = 0; i < text.size(); ++i) {
    // A high surrogate followed by a low one is one character: its code point is the cache key and
    // both units are measured together. A lone surrogate is measured on its own.
    const bool pair = text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate();
    const char32_t code = pair ? QChar::surrogateToUcs4(text[i], text[i + 1]) : text[i].unicode();
    auto found = advances_.constFind(code);
    // On a cache miss the character is measured once with the font metrics; after that each use is
    // a hash lookup.
    if (found == advances_.constEnd()) found = advances_.insert(code, metrics_.horizontalAdvance(text.mid(i, pair ? 2 : 1)));
    width += *found;
    if (pair) ++i;
  }
  return width;
}

// Greedy, character by character (Chinese has no spaces), breaking after a blank, "\", "/", "-" or "_"
// where one lies in the second half of the line; a line break in the text is kept.
QStringList ReportPainter::Wrap(const QString& text, double width) const {
  // The common case: with no line break and a fitting width, the text comes back whole and
  // unscanned.
  if (!text.contains(QLatin1Char('\n')) && TextWidth(text) <= width) return {text};
  QStringList lines;
  QString line;
  double used = 0;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text[i];
    // A carriage return is dropped, so CR LF gives one break, not two.
    if (c == QLatin1Char('\r')) continue;
    if (c == QLatin1Char('\n')) {
      lines << line;
      line.clear();
      used = 0;
      continue;
    }
    // A surrogate pair is taken as one unit so that it is never split across lines.
    const qsizetype length = c.isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
    const QString unit = text.mid(i, length);
    const double advance = TextWidth(unit);
    // The line is full. For example, "abcdefg-hi" (ten characters) with the next character
    // overflowing: the scan finds '-' at index 7, which is at least 10/2, so "abcdefg-" is emitted
    // and "hi" carries on.
    if (used + advance > width && !line.isEmpty()) {
      qsizetype cut = line.size();
      // Only the second half of the line is searched, so a break never leaves a first piece
      // shorter than half the line. When no break character is found, cut stays at the end and the
      // whole line is emitted.
      for (qsizetype b = line.size() - 1; b >= line.size() / 2 && b > 0; --b) {
        if (kBreakAfter.contains(line[b])) {
          cut = b + 1;
          break;
        }
      }
      lines << line.left(cut);
      line = line.mid(cut);
      used = TextWidth(line);
      // If even the carried remainder cannot take the next character, the remainder becomes a line
      // of its own.
      if (used + advance > width && !line.isEmpty()) {
        lines << line;
        line.clear();
        used = 0;
      }
    }
    line += unit;
    used += advance;
    i += length - 1;
  }
  // The last piece is always appended, so empty text yields one empty line and a trailing line
  // break yields an empty last line.
  lines << line;
  return lines;
}

double ReportPainter::IndentOf(const PrintRow& row) const {
  // Each level takes one more indent, and level 0 already takes one for its button. With indent_
  // at 120 units, a level 2 row is indented 360.
  return table_.tree_lines ? indent_ * (row.level + 1) : 0;
}

double ReportPainter::CellTextLeft(size_t column, const PrintRow& row) const {
  return edges_[column] + padding_ + (column == 0 ? IndentOf(row) : 0);
}

ReportPainter::Line ReportPainter::LineAt(size_t line) const {
  Line made;
  // Indices past the source's lines are the footer line, made from the footer cells' texts.
  if (line < table_.lines->LineCount()) {
    made.row = table_.lines->Line(line);
    return made;
  }
  made.footer = true;
  for (const PrintCell& cell : table_.footer) made.row.cells << cell.text;
  return made;
}

// Columns as wide as their content; past the paper's width, the widest give way down to a common cap.
void ReportPainter::FitColumns() {
  // The portrait area is always measured: landscape uses the same area with width and height
  // swapped.
  const QPageLayout portrait(QPageSize(QPageSize::Letter), QPageLayout::Portrait,
                             QMarginsF(kMarginMm, kMarginMm, kMarginMm, kMarginMm), QPageLayout::Millimeter);
  const QRectF area = portrait.paintRect(QPageLayout::Inch);
  double total = 0;
  for (const double width : natural_) total += width;
  // Portrait is chosen when the natural widths add up to no more than the portrait printable
  // width; otherwise the page is landscape.
  orientation_ = total <= area.width() * kUnitsPerInch ? QPageLayout::Portrait : QPageLayout::Landscape;
  page_width_ = (orientation_ == QPageLayout::Portrait ? area.width() : area.height()) * kUnitsPerInch;
  page_height_ = (orientation_ == QPageLayout::Portrait ? area.height() : area.width()) * kUnitsPerInch;

  std::vector<double> floor(natural_.size());
  for (size_t c = 0; c < natural_.size(); ++c) {
    // A column may shrink to two wide characters plus padding, plus one indent for a tree's first
    // column. A column whose natural width is already smaller keeps that natural width.
    floor[c] = std::min(natural_[c], 2 * padding_ + TextWidth(QStringLiteral("中中")) +
                                         (c == 0 && table_.tree_lines ? indent_ : 0));
  }
  // Clamps each column to the cap, but never below its floor.
  const auto widths_under = [&](double cap) {
    std::vector<double> widths(natural_.size());
    for (size_t c = 0; c < natural_.size(); ++c) widths[c] = std::max(floor[c], std::min(natural_[c], cap));
    return widths;
  };
  const auto sum = [](const std::vector<double>& widths) {
    double s = 0;
    for (const double w : widths) s += w;
    return s;
  };
  std::vector<double> widths = natural_;
  if (total > page_width_) {
    double low = 0;
    double high = *std::max_element(natural_.begin(), natural_.end());
    // Bisects over 60 halvings for the largest cap at which the summed widths fit the page width.
    // low moves only to caps that fit, so the result is the largest fitting cap found, or the
    // floors when no cap fits.
    for (int step = 0; step < 60; ++step) {
      const double cap = (low + high) / 2;
      (sum(widths_under(cap)) > page_width_ ? high : low) = cap;
    }
    widths = widths_under(low);
  }
  // edges_ starts at 0 and gains a right edge per column, so it holds one more entry than there
  // are columns.
  edges_.assign(1, 0);
  for (const double width : widths) edges_.push_back(edges_.back() + width);

  // The header is as tall as the caption that wraps onto the most lines.
  size_t caption_lines = 1;
  for (size_t c = 0; c < table_.columns.size(); ++c) {
    const QRectF cell = HeaderCell(c);
    caption_lines = std::max<size_t>(caption_lines, Wrap(table_.columns[c].caption, cell.width() - 2 * padding_).size());
  }
  header_height_ = static_cast<double>(caption_lines) * text_height_ + 2 * row_padding_;
}

QRectF ReportPainter::HeaderCell(size_t column) const {
  return QRectF(edges_[column], 0, edges_[column + 1] - edges_[column], header_height_);
}

double ReportPainter::RowHeight(const Line& line) const {
  size_t lines = 1;
  if (!line.row.spanning.isEmpty()) {
    // A group row wraps its text across the whole table, from its first column's text start to the
    // table's right edge less the padding.
    lines = Wrap(line.row.spanning, edges_.back() - padding_ - CellTextLeft(0, line.row)).size();
  } else {
    // Cells beyond the last column are ignored. The tallest wrapped cell sets the height.
    for (qsizetype c = 0; c < line.row.cells.size() && c + 1 < static_cast<qsizetype>(edges_.size()); ++c) {
      const auto column = static_cast<size_t>(c);
      const double width = edges_[column + 1] - padding_ - CellTextLeft(column, line.row);
      lines = std::max<size_t>(lines, Wrap(line.row.cells[c], width).size());
    }
  }
  return static_cast<double>(lines) * text_height_ + 2 * row_padding_;
}

// Only the captions, the first kWidthSample lines and the footer set the natural widths; any later
// value that is wider wraps in its row.
void ReportPainter::Start() {
  const size_t columns = table_.columns.size();
  natural_.assign(columns, 0);
  const auto widen = [&](size_t column, const QString& text, double indent) {
    if (column < columns) natural_[column] = std::max(natural_[column], indent + 2 * padding_ + TextWidth(text));
  };
  for (size_t c = 0; c < columns; ++c) widen(c, table_.columns[c].caption, 0);
  const size_t count = LineCount();
  const auto widen_to = [&](const Line& line) {
    if (!line.row.spanning.isEmpty()) return;
    for (qsizetype c = 0; c < line.row.cells.size(); ++c) {
      widen(static_cast<size_t>(c), line.row.cells[c], c == 0 ? IndentOf(line.row) : 0);
    }
  };
  const size_t sample = std::min(count, kWidthSample);
  for (size_t i = 0; i < sample; ++i) widen_to(LineAt(i));
  // The footer is always the last line, at index count - 1.
  if (!table_.footer.empty()) widen_to(LineAt(count - 1));
  FitColumns();

  // Resets the layout. kept_page_ is cleared because the widths, and with them every page's lines,
  // may have changed.
  room_ = page_height_ - header_height_;
  kept_page_ = -1;
  page_starts_.assign(1, 0);
  next_line_ = 0;
  used_ = 0;
  complete_ = false;
  // With no lines, this one call completes the layout: page_starts_ becomes {0, 0}, which is a
  // single page showing only the headers.
  if (count == 0) LayOutNextLine();
}

// A line goes on the page being filled, or starts the next page where it does not fit under the lines
// already there; after the last line the last page is complete.
void ReportPainter::LayOutNextLine() {
  const size_t count = LineCount();
  if (next_line_ < count) {
    const double height = RowHeight(LineAt(next_line_));
    // used_ > 0 keeps a line taller than the room on a page by itself, so it can never start an
    // empty page. With a room of 1000 and five lines of 400, the page starts are 0, 2 and 4.
    if (used_ > 0 && used_ + height > room_) {
      page_starts_.push_back(next_line_);
      used_ = 0;
    }
    used_ += height;
    ++next_line_;
  }
  // This is checked after the line is added, so the step that lays out the last line also pushes
  // the count as the end. In the example, page_starts_ becomes {0, 2, 4, 5} and PageCount is 3.
  if (next_line_ == count) {
    page_starts_.push_back(count);
    complete_ = true;
  }
}

bool ReportPainter::LayOutThrough(int page, const Progress& progress) {
  // PageCount counts only pages whose end is known, so page p is laid out once PageCount exceeds
  // p. A stop by the callback leaves the state as it is, and a later call resumes from it.
  while (!complete_ && PageCount() <= page) {
    if (progress && next_line_ % kProgressEvery == 0 && !progress(next_line_)) return false;
    LayOutNextLine();
  }
  return true;
}

void ReportPainter::LayOutLines(size_t lines) {
  for (size_t i = 0; i < lines && !complete_; ++i) LayOutNextLine();
}

bool ReportPainter::LayOut(const Progress& progress) {
  Start();
  // Asking for the largest int as the page lays the pages out until the layout is complete.
  return LayOutThrough(std::numeric_limits<int>::max(), progress);
}

// The last page asked for is kept: painting a page uses its lines twice, and a preview repaints the page
// shown while its lay-out reads on elsewhere in the source.
const std::vector<ReportPainter::Line>& ReportPainter::LinesOf(int page) const {
  // The cache is keyed only by page, and Start resets it.
  if (page == kept_page_) return kept_lines_;
  kept_lines_.clear();
  double top = header_height_;
  // Lines are read again from the source, and their tops accumulate from the bottom of the header.
  for (size_t i = page_starts_[static_cast<size_t>(page)]; i < page_starts_[static_cast<size_t>(page) + 1]; ++i) {
    Line line = LineAt(i);
    line.index = i;
    line.top = top;
    line.height = RowHeight(line);
    top += line.height;
    kept_lines_.push_back(std::move(line));
  }
  kept_page_ = page;
  return kept_lines_;
}

std::vector<ReportPainter::PlacedText> ReportPainter::PageTexts(int page) const {
  std::vector<PlacedText> texts;
  const auto place = [&](const QRectF& cell, double left, const QString& value, Qt::Alignment alignment) {
    // The text area runs from the given left to the cell's right padding and sits inside the row
    // padding; its lines are wrapped to that width, the same width RowHeight measured with.
    const QRectF text(left, cell.top() + row_padding_, cell.right() - padding_ - left,
                      cell.height() - 2 * row_padding_);
    texts.push_back({cell, text, value, Wrap(value, text.width()), alignment});
  };
  for (size_t c = 0; c < table_.columns.size(); ++c) {
    const QRectF cell = HeaderCell(c);
    place(cell, cell.left() + padding_, table_.columns[c].caption, Qt::AlignLeft);
  }
  for (const Line& line : LinesOf(page)) {
    if (!line.row.spanning.isEmpty()) {
      const QRectF span(edges_.front(), line.top, edges_.back() - edges_.front(), line.height);
      place(span, CellTextLeft(0, line.row), line.row.spanning, Qt::AlignLeft);
      continue;
    }
    for (qsizetype c = 0; c < line.row.cells.size() && c < static_cast<qsizetype>(table_.columns.size()); ++c) {
      const auto column = static_cast<size_t>(c);
      const QRectF cell(edges_[column], line.top, edges_[column + 1] - edges_[column], line.height);
      // A footer cell takes its alignment from the footer cell in its column, and a source line
      // takes it from its column.
      const Qt::Alignment alignment =
          line.footer ? table_.footer[column].alignment : table_.columns[column].alignment;
      place(cell, CellTextLeft(column, line.row), line.row.cells[c], alignment);
    }
  }
  return texts;
}

void ReportPainter::PaintPage(QPainter& painter, int page, double dots_per_inch) const {
  painter.save();
  // This maps report units to device dots: at 600 dpi, one unit is 600 / 720 ≈ 0.83 dots.
  painter.scale(dots_per_inch / kUnitsPerInch, dots_per_inch / kUnitsPerInch);
  painter.setFont(font_);
  // A pen width of 0 is cosmetic, so the grid is one device pixel wide whatever the scale.
  const QPen grid(kGridColor, 0);
  for (size_t c = 0; c < table_.columns.size(); ++c) {
    painter.fillRect(HeaderCell(c), kHeaderBackground);
    painter.setPen(grid);
    painter.drawRect(HeaderCell(c));
  }
  // Fills, grid and tree lines are painted before any text, so no fill covers a text.
  for (const Line& line : LinesOf(page)) {
    const QRectF whole(edges_.front(), line.top, edges_.back() - edges_.front(), line.height);
    if (line.footer) painter.fillRect(whole, kHeaderBackground);
    painter.setPen(grid);
    if (!line.row.spanning.isEmpty()) {
      painter.drawRect(whole);
    } else {
      for (size_t c = 0; c + 1 < edges_.size(); ++c) {
        painter.drawRect(QRectF(edges_[c], line.top, edges_[c + 1] - edges_[c], line.height));
      }
    }
    // The footer has no node, so it gets no tree lines.
    if (table_.tree_lines && !line.footer) PaintTreeLines(painter, line);
  }
  painter.setPen(Qt::black);
  for (const PlacedText& text : PageTexts(page)) {
    for (qsizetype l = 0; l < text.lines.size(); ++l) {
      const QRectF at(text.text.left(), text.text.top() + static_cast<double>(l) * text_height_, text.text.width(),
                      text_height_);
      DrawTextLine(painter, at, text.alignment | Qt::AlignTop, text.lines[l]);
    }
  }
  painter.restore();
}

void ReportPainter::PaintTreeLines(QPainter& painter, const Line& line) const {
  const double top = line.top;
  const double bottom = top + line.height;
  // The connectors meet the middle of the first text line, not the middle of a wrapped, taller
  // row.
  const double middle = top + std::min(line.height, LineHeight()) / 2;
  const PrintRow& node = line.row;
  // The centre of the indent slot for the given level, measured from the table's left edge.
  const auto centre = [&](size_t level) { return edges_.front() + indent_ * static_cast<double>(level) + indent_ / 2; };

  painter.setPen(QPen(kTreeLineColor, 0, Qt::DotLine));
  for (size_t level = 0; level < node.ancestor_continues.size(); ++level) {
    if (node.ancestor_continues[level]) painter.drawLine(QPointF(centre(level), top), QPointF(centre(level), bottom));
  }
  const size_t level = static_cast<size_t>(node.level);
  const double x = centre(level);
  // The very first line's stem starts at its middle, so nothing is drawn above the first node. The
  // stem runs on to the bottom only when a later sibling follows; then a short arm reaches over to
  // the text.
  painter.drawLine(QPointF(x, line.index == 0 ? middle : top), QPointF(x, node.later_sibling ? bottom : middle));
  painter.drawLine(QPointF(x, middle), QPointF(x + indent_ / 2, middle));

  if (node.has_children) {
    const double half = kButtonSize / 2;
    const QRectF button(x - half, middle - half, 2 * half, 2 * half);
    painter.setPen(QPen(kTreeLineColor, 0));
    painter.fillRect(button, Qt::white);
    painter.drawRect(button);
    painter.setPen(QPen(Qt::black, 0));
    const double arm = half - 2 * kScreenPixel;
    painter.drawLine(QPointF(x - arm, middle), QPointF(x + arm, middle));
    // An expanded node shows a minus; a collapsed one also gets the vertical stroke, which makes a
    // plus.
    if (!node.expanded) painter.drawLine(QPointF(x, middle - arm), QPointF(x, middle + arm));
  }
}

void PrintReportOn(QPrinter& printer, ReportPainter& report, const std::function<bool(int page)>& progress) {
  printer.setPageLayout(report.PageLayout());
  // The printer's page numbers start at 1, and 0 means no range was chosen; the range becomes
  // 0-based, from the first page to the last.
  const int from = printer.fromPage() > 0 ? printer.fromPage() - 1 : 0;
  const int to = printer.toPage() > 0 ? printer.toPage() - 1 : std::numeric_limits<int>::max();
  report.LayOutThrough(from);
  const int first = std::min(from, report.PageCount() - 1);  // a range past the end prints the last page
  QPainter painter(&printer);
  for (int page = first; page <= to; ++page) {
    report.LayOutThrough(page);
    // When the layout completes before `to`, printing stops after the report's last page.
    if (page >= report.PageCount()) break;
    if (progress && !progress(page)) {
      printer.abort();
      return;
    }
    // A new page is started only between pages, never before the first.
    if (page > first) printer.newPage();
    report.PaintPage(painter, page, printer.resolution());
  }
}

}  // namespace money
