#pragma once

#include <QString>
#include <QStringList>
#include <vector>

#include "ui/report_painter.h"

namespace money::test {

// Every text of every page laid out so far, with its page and cell, one string per text: two reports
// with equal strings print the same pages.
inline std::vector<QString> PagesOf(const ReportPainter& report) {
  std::vector<QString> texts;
  for (int page = 0; page < report.PageCount(); ++page) {
    for (const ReportPainter::PlacedText& text : report.PageTexts(page)) {
      texts.push_back(QString("%1 %2,%3 %4x%5 %6")
                          .arg(page)
                          .arg(text.cell.left())
                          .arg(text.cell.top())
                          .arg(text.cell.width())
                          .arg(text.cell.height())
                          .arg(text.lines.join('|')));
    }
  }
  return texts;
}

}  // namespace money::test
