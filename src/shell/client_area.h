#pragma once

#include <QMdiArea>

namespace money {

// The main window's client area, where the child windows live, with the background picture drawn to
// its size whenever that changes (never tiled, never stretched).
class ClientArea : public QMdiArea {
  Q_OBJECT

 public:
  explicit ClientArea(QWidget* parent = nullptr);

  // Puts the shown child windows that are not minimized side by side in rows (as many columns as the
  // square root of their number, rounded up; the last row's windows share its width), within the area
  // as it is. Qt's own tiling makes the main window bigger, beyond the screen, until every child fits at
  // its smallest size, and keeps the area at that size. A child that cannot be as small as its cell
  // keeps its smallest (or fixed) size and is moved inside the area.
  void TileChildren();

 protected:
  void resizeEvent(QResizeEvent* event) override;
};

}  // namespace money
