#pragma once

#include <QRectF>
#include <QString>
#include <Qt>

class QPainter;

namespace money {

// Draws one line of text in the painter's font and pen, placed in `rect` by `alignment` as drawText
// places it, except that the glyphs of a colour font (the emoji pinyin offers) are painted as pictures
// at the device's resolution: such a font's glyphs are bitmaps without outlines, and a PDF, and so a
// printer, shows nothing where they were drawn as text.
void DrawTextLine(QPainter& painter, const QRectF& rect, Qt::Alignment alignment, const QString& text);

}  // namespace money
