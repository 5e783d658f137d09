/*
 * Checks one page of a ReportPainter twice: the placed texts against their values, boxes and cells
 * with the report's font metrics, then what PaintPage really draws on a PaintedTexts device, each
 * drawn piece assigned to the box its baseline falls in.
 */
#pragma once

#include <gtest/gtest.h>

#include <QFontMetricsF>
#include <QPainter>
#include <map>
#include <vector>

#include "support/painted_texts.h"
#include "ui/report_painter.h"

namespace money::test {

// Each text of the page is drawn whole: its lines read the value, each line lies inside its cell, and
// what the painter really draws is exactly those lines, in those places.
inline void ExpectEveryTextWhole(const ReportPainter& report, int page) {
  const std::vector<ReportPainter::PlacedText> placed = report.PageTexts(page);
  const QFontMetricsF metrics(report.Font());
  for (const ReportPainter::PlacedText& text : placed) {
    // Line breaks in the value are not drawn, so the joined lines must equal the value with every
    // CR and LF taken out.
    EXPECT_EQ(text.lines.join(QString()), QString(text.value).remove(QLatin1Char('\n')).remove(QLatin1Char('\r')));
    for (const QString& line : text.lines) {
      EXPECT_LE(metrics.horizontalAdvance(line), text.text.width() + 0.01) << line.toStdString();
    }
    EXPECT_GE(text.text.left(), text.cell.left());
    EXPECT_LE(text.text.right(), text.cell.right());
  }
  // Drawn positions are compared directly with the placed boxes, so the device's resolution is set
  // to the report's units per inch.
  test::PaintedTexts device(QSize(8000, 8000), static_cast<int>(ReportPainter::kUnitsPerInch));
  QPainter painter(&device);
  report.PaintPage(painter, page, ReportPainter::kUnitsPerInch);
  painter.end();
  std::map<size_t, QString> read;
  for (const test::PaintedText& drawn : device.Texts()) {
    EXPECT_FALSE(drawn.text.contains(QChar(0x2026))) << "elided: " << drawn.text.toStdString();
    // placed.size() stands for no box; where boxes overlap the last one holding the baseline wins,
    // and the left edge allows half a unit.
    size_t found = placed.size();
    for (size_t i = 0; i < placed.size(); ++i) {
      const QRectF& box = placed[i].text;
      if (drawn.start.y() > box.top() && drawn.start.y() < box.bottom() && drawn.start.x() >= box.left() - 0.5 &&
          drawn.start.x() < box.right()) {
        found = i;
      }
    }
    ASSERT_LT(found, placed.size()) << "drawn outside every cell: " << drawn.text.toStdString();
    EXPECT_LE(drawn.start.x() + drawn.width, placed[found].text.right() + 0.5) << drawn.text.toStdString();
    // Pieces of a box add up in drawing order; a box nothing was drawn into reads as empty, so it
    // passes only when its lines are empty.
    read[found] += drawn.text;
  }
  for (size_t i = 0; i < placed.size(); ++i) {
    EXPECT_EQ(read[i], placed[i].lines.join(QString())) << placed[i].value.toStdString();
  }
}

}  // namespace money::test
