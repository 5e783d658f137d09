/*
 * A QMdiArea that draws its background picture at the viewport's size, once when it is created and
 * again on every resize. It also tiles its own children within its current size.
 */
#include "shell/client_area.h"

#include <QMdiSubWindow>
#include <QResizeEvent>

#include <cmath>

#include "ui/pictures.h"
#include "ui/window_placement.h"

namespace money {

ClientArea::ClientArea(QWidget* parent) : QMdiArea(parent) {
  setObjectName(QStringLiteral("ClientArea"));
  setBackground(BackgroundPicture(viewport()->size()));
}

void ClientArea::resizeEvent(QResizeEvent* event) {
  QMdiArea::resizeEvent(event);
  setBackground(BackgroundPicture(viewport()->size()));
}

void ClientArea::TileChildren() {
  QList<QMdiSubWindow*> children;
  for (QMdiSubWindow* child : subWindowList(QMdiArea::CreationOrder)) {
    if (child->isVisible() && !child->isMinimized()) children << child;
  }
  if (children.isEmpty()) return;
  const int count = static_cast<int>(children.size());
  // Example with 5 children: columns = ceil(sqrt 5) = 3 and rows = (5 + 2) / 3 = 2. The first row
  // holds 3 windows, each a third of the width; the last row has in_row = 5 - 3 = 2, each half the
  // width.
  const int columns = static_cast<int>(std::ceil(std::sqrt(count)));
  const int rows = (count + columns - 1) / columns;
  const QRect room = viewport()->rect();
  for (int index = 0; index < count; ++index) {
    QMdiSubWindow& child = *children[index];
    const int row = index / columns;
    const int in_row = row == rows - 1 ? count - row * columns : columns;
    const int column = index % columns;
    const QRect cell(room.left() + column * room.width() / in_row, room.top() + row * room.height() / rows,
                     room.width() / in_row, room.height() / rows);
    // A maximized or shaded child is first set back to normal, so the geometry below applies to
    // its normal state.
    child.showNormal();
    const QSize size =
        cell.size().expandedTo(child.minimumSizeHint()).expandedTo(child.minimumSize()).boundedTo(child.maximumSize());
    child.setGeometry(QRect(cell.topLeft(), size));
    KeepInsideParent(child);
  }
}

}  // namespace money
