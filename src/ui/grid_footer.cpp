/*
 * Paints one line of texts beneath a tree view. Each text is keyed by logical column, so it
 * follows its column as header sections are moved, resized, hidden or scrolled. Repaints come from
 * the header's resize and move signals and from the view's horizontal scroll bar. SetText may
 * widen a section, which repaints through that same resize signal.
 */
#include "ui/grid_footer.h"

#include <QHeaderView>
#include <QPainter>
#include <QScrollBar>
#include <QTreeView>

namespace money {

GridFooter::GridFooter(QTreeView* view, QHeaderView* header, QWidget* parent)
    : QWidget(parent), view_(view), header_(header) {
  setObjectName("GridFooter");
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  connect(header_, &QHeaderView::sectionResized, this, qOverload<>(&QWidget::update));
  connect(header_, &QHeaderView::sectionMoved, this, qOverload<>(&QWidget::update));
  connect(view_->horizontalScrollBar(), &QScrollBar::valueChanged, this, qOverload<>(&QWidget::update));
}

// A text wider than its column widens the column: a cut count would read as a complete, wrong number.
void GridFooter::SetText(int logical_column, const QString& text, Qt::Alignment alignment) {
  cells_[logical_column] = Cell{text, alignment};
  // Example: a text 60 pixels wide needs 66 with both 3-pixel margins, so a 60-pixel section is
  // resized to 66. Sections are only widened here, never narrowed.
  const int needed = fontMetrics().horizontalAdvance(text) + 2 * kTextMargin;
  if (needed > header_->sectionSize(logical_column)) header_->resizeSection(logical_column, needed);
  update();
}

QString GridFooter::Text(int logical_column) const {
  const auto found = cells_.find(logical_column);
  return found == cells_.end() ? QString() : found->second.text;
}

Qt::Alignment GridFooter::AlignmentOf(int logical_column) const {
  const auto found = cells_.find(logical_column);
  // A column with no text reports left alignment.
  return found == cells_.end() ? Qt::Alignment(Qt::AlignLeft) : found->second.alignment;
}

void GridFooter::Clear() {
  cells_.clear();
  update();
}

// The 200 is only a preferred width; the height is one text line plus 8 pixels.
QSize GridFooter::sizeHint() const { return {200, fontMetrics().height() + 8}; }

QRect GridFooter::CellRect(int logical_column) const {
  // A hidden column gives an empty rect, which paintEvent skips.
  if (header_->isSectionHidden(logical_column)) return {};
  // The header gives positions relative to the view's viewport, so the viewport's left edge inside
  // the view is added.
  const int left = view_->viewport()->geometry().left() + header_->sectionViewportPosition(logical_column);
  return {left, 0, header_->sectionSize(logical_column), height()};
}

void GridFooter::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), palette().button());
  painter.setPen(palette().mid().color());
  painter.drawLine(rect().topLeft(), rect().topRight());
  painter.setPen(palette().buttonText().color());
  for (const auto& [column, cell] : cells_) {
    const QRect box = CellRect(column);
    if (!box.isEmpty()) painter.drawText(box.adjusted(kTextMargin, 0, -kTextMargin, 0), static_cast<int>(cell.alignment | Qt::AlignVCenter), cell.text);
  }
}

}  // namespace money
