#pragma once

#include <QGuiApplication>

namespace money {

// The busy cursor over every window of the program while the object lives: for a read that keeps the
// window from answering for a moment (more than about 0.3 s on a large ledger).
class BusyCursor {
 public:
  BusyCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
  ~BusyCursor() { QGuiApplication::restoreOverrideCursor(); }
  BusyCursor(const BusyCursor&) = delete;
  BusyCursor& operator=(const BusyCursor&) = delete;
};

}  // namespace money
