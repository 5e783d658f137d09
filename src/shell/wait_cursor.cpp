/*
 * Shows Qt's wait cursor while a wait lasts, then restores the cursor before it.
 */
#include "shell/wait_cursor.h"

#include <QApplication>

namespace money {

BusyWaitObserver WaitCursorWhileBusy() {
  return {[] { QApplication::setOverrideCursor(Qt::WaitCursor); }, [] { QApplication::restoreOverrideCursor(); }};
}

}  // namespace money
