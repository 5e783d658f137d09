#pragma once

#include <QApplication>

#include "reports/windows/subject_tree_query_window.h"

namespace money::test {

// Runs the events until the window's read in the background has handed over its rows (or its failure).
inline void WaitForTreeRead(const SubjectTreeQueryWindow& window) {
  while (window.Reading()) QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
  QApplication::processEvents();
}

}  // namespace money::test
