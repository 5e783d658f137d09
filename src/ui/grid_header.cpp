/*
 * Horizontal grid header that adds a filter button at each section's right end and marks filtered
 * columns. A left press away from the button and the section edges is held back. A mostly vertical
 * move past the drag distance starts a group drag carrying the column's field. A sideways move or
 * a release replays the held press, so the base header moves or sorts as usual. This grid's column
 * data dropped back on the header is reported by field.
 */
#include "ui/grid_header.h"

#include <QApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStyleOption>

#include <algorithm>
#include <cstdlib>

#include "ui/grid_column_drag.h"
#include "ui/grid_model.h"

namespace money {

GridHeader::GridHeader(const QObject* grid, QWidget* parent) : QHeaderView(Qt::Horizontal, parent), grid_(grid) {
  setObjectName("GridHeader");
  setSectionsMovable(true);
  setSortIndicatorClearable(true);
  // Starts with no sort indicator; being clearable lets clicks return the column to unsorted.
  setSortIndicator(-1, Qt::AscendingOrder);
  setStretchLastSection(false);
  setAcceptDrops(true);
  viewport()->setAcceptDrops(true);
}

void GridHeader::SetFilteredSections(std::set<int> logical_indexes) {
  filtered_ = std::move(logical_indexes);
  viewport()->update();
}

void GridHeader::SetFilterButtons(bool shown) {
  filter_buttons_ = shown;
  viewport()->update();
}

QRect GridHeader::FilterButtonRect(int logical_index) const {
  // There is no rect when the buttons are off, for a negative index or for a hidden section, so
  // the press test never hits a button there.
  if (!filter_buttons_ || logical_index < 0 || isSectionHidden(logical_index)) return {};
  const int right = sectionViewportPosition(logical_index) + sectionSize(logical_index);
  // The button takes at most half the section: in a 30-pixel section it is no wider than 15.
  const int width = std::min(kFilterButtonWidth, sectionSize(logical_index) / 2);
  return {right - width, 0, width, height()};
}

void GridHeader::paintSection(QPainter* painter, const QRect& rect, int logical_index) const {
  if (!filter_buttons_) {
    QHeaderView::paintSection(painter, rect, logical_index);
    return;
  }
  const int button_width = std::min(kFilterButtonWidth, rect.width() / 2);
  painter->save();  // the header clips to the section it paints
  QHeaderView::paintSection(painter, rect.adjusted(0, 0, -button_width, 0), logical_index);
  painter->restore();
  // rect.right() is the last pixel inside the section, hence the +1. The button then ends at the
  // section's edge, exactly where FilterButtonRect puts it.
  const QRect button(rect.right() - button_width + 1, rect.top(), button_width, rect.height());
  QStyleOptionHeader section;
  section.initFrom(this);
  section.rect = button;
  style()->drawControl(QStyle::CE_HeaderSection, &section, painter, this);
  // A small downward triangle; blue while the column is filtered.
  const QPointF centre = QRectF(button).center();
  QPainterPath arrow;
  arrow.moveTo(centre.x() - 3.5, centre.y() - 2);
  arrow.lineTo(centre.x() + 3.5, centre.y() - 2);
  arrow.lineTo(centre.x(), centre.y() + 2);
  arrow.closeSubpath();
  painter->save();
  painter->setRenderHint(QPainter::Antialiasing);
  painter->fillPath(arrow, filtered_.count(logical_index) > 0 ? QColor(Qt::blue) : palette().color(QPalette::Dark));
  painter->restore();
}

QSize GridHeader::sectionSizeFromContents(int logical_index) const {
  QSize size = QHeaderView::sectionSizeFromContents(logical_index);
  // Fitting to contents leaves room for the button beside the caption.
  if (filter_buttons_) size.rwidth() += kFilterButtonWidth;
  return size;
}

bool GridHeader::NearSectionEdge(const QPoint& position) const {
  const int section = logicalIndexAt(position);
  if (section < 0) return false;
  const int margin = style()->pixelMetric(QStyle::PM_HeaderGripMargin, nullptr, this);
  const int left = sectionViewportPosition(section);
  const int right = left + sectionSize(section);
  // Presses within the style's grip margin of either edge go straight to the base header, so
  // resizing keeps working.
  return position.x() - left < margin || right - position.x() <= margin;
}

void GridHeader::mousePressEvent(QMouseEvent* event) {
  const QPoint position = event->position().toPoint();
  const int section = logicalIndexAt(position);
  if (event->button() == Qt::LeftButton && section >= 0) {
    if (FilterButtonRect(section).contains(position)) {
      // A press on the button only asks for the filter. The base header never sees it, so it
      // neither sorts nor moves the section.
      emit FilterRequested(section);
      event->accept();
      return;
    }
    if (!NearSectionEdge(position)) {
      // The base header has not seen this press yet, so no section is pressed, moved or sorted
      // until it is replayed.
      press_pending_ = true;
      pressed_section_ = section;
      press_position_ = position;
      event->accept();
      return;
    }
  }
  QHeaderView::mousePressEvent(event);
}

void GridHeader::ReplayPress(QMouseEvent* event) {
  press_pending_ = false;
  // The replay uses the original press position, so a section move starts where the button went
  // down.
  QMouseEvent press(QEvent::MouseButtonPress, press_position_, mapToGlobal(press_position_), Qt::LeftButton,
                    Qt::LeftButton, event->modifiers());
  QHeaderView::mousePressEvent(&press);
}

void GridHeader::mouseMoveEvent(QMouseEvent* event) {
  if (press_pending_) {
    const QPoint moved = event->position().toPoint() - press_position_;
    if (moved.manhattanLength() < QApplication::startDragDistance()) return;
    // A mostly vertical move starts a group drag, and the base header never gets the press.
    // Otherwise the press is replayed and this move handed on, so the base header moves the
    // section.
    if (std::abs(moved.y()) > std::abs(moved.x())) {
      press_pending_ = false;
      StartGroupDrag(pressed_section_);
      return;
    }
    ReplayPress(event);
  }
  QHeaderView::mouseMoveEvent(event);
}

void GridHeader::mouseReleaseEvent(QMouseEvent* event) {
  // A release without a drag replays the press first, so the base header sees a whole click.
  if (press_pending_) ReplayPress(event);
  QHeaderView::mouseReleaseEvent(event);
}

void GridHeader::StartGroupDrag(int logical_index) {
  const auto* grid_model = qobject_cast<const GridModel*>(model());
  // Works only when the model is a GridModel and the index names one of its columns.
  if (grid_model == nullptr || logical_index < 0 || logical_index >= grid_model->columnCount()) return;
  emit GroupDragStarted(logical_index);
  const std::string& field = grid_model->Columns()[static_cast<size_t>(logical_index)].field;
  auto* drag = new QDrag(this);
  drag->setMimeData(ColumnDragData(grid_, field));
  const QRect section(sectionViewportPosition(logical_index), 0, sectionSize(logical_index), height());
  drag->setPixmap(viewport()->grab(section));
  drag->exec(Qt::MoveAction);
}

void GridHeader::dragEnterEvent(QDragEnterEvent* event) {
  // Only drag data carrying a column of this same grid is accepted.
  if (DraggedColumn(event->mimeData(), grid_)) event->acceptProposedAction();
}

void GridHeader::dragMoveEvent(QDragMoveEvent* event) {
  if (DraggedColumn(event->mimeData(), grid_)) event->acceptProposedAction();
}

void GridHeader::dropEvent(QDropEvent* event) {
  const auto field = DraggedColumn(event->mimeData(), grid_);
  if (!field) return;
  event->acceptProposedAction();
  emit ColumnDroppedBack(QString::fromStdString(*field));
}

}  // namespace money

