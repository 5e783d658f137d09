/*
 * Draws one line of text so that glyphs from colour fonts survive on every device. Text with no
 * code point a colour font might draw goes straight to drawText. Any other text is laid out as a
 * single unwrapped line and placed by hand according to the alignment. Each glyph run of that line
 * is then either drawn as glyphs or, when its font carries colour tables, rendered into an image
 * at device resolution and drawn as a picture. A per-thread cache remembers, for each font,
 * whether it is a colour font.
 */
#include "ui/colour_glyphs.h"

#include <QGlyphRun>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QRawFont>
#include <QTextLayout>
#include <algorithm>
#include <cmath>

namespace money {

namespace {

// Code points that a colour font may draw: symbols, pictographs, the emoji variation selector and
// joiner, and everything beyond the basic plane. Other texts are drawn as they always were.
bool MayHoldColourGlyphs(const QString& text) {
  for (const QChar c : text) {
    const char16_t code = c.unicode();
    // A single matching UTF-16 unit sends the whole line down the layout path.
    if (c.isSurrogate() || (code >= 0x2000 && code < 0x2C00) || code == 0xFE0F || code == 0x3030 || code == 0x303D ||
        code == 0x3297 || code == 0x3299) {
      return true;
    }
  }
  return false;
}

// Bitmap colour glyphs (CBDT/CBLC, sbix) or layered colour glyphs (COLR); known per font, as the
// tables of a colour font are megabytes.
bool IsColourFont(const QRawFont& font) {
  // thread_local gives each thread its own cache, so no lock is needed. The newline keeps a family
  // name from running into the style name in the key.
  thread_local QHash<QString, bool> known;
  const QString key = font.familyName() + QLatin1Char('\n') + font.styleName();
  auto found = known.constFind(key);
  if (found == known.constEnd()) {
    // A table the font lacks reads as empty.
    found = known.insert(key, !font.fontTable("CBLC").isEmpty() || !font.fontTable("sbix").isEmpty() ||
                                  !font.fontTable("COLR").isEmpty());
  }
  return *found;
}

// The run's glyph boxes, from its origin.
QRectF BoundsOf(const QGlyphRun& run) {
  // The horizontal span runs from the leftmost pen position to the furthest position plus advance.
  // For example, glyphs at x 0 and 12 with advance 12 span 0 to 24. The vertical span runs from
  // the highest baseline minus the ascent to the lowest baseline plus the descent.
  const QRawFont font = run.rawFont();
  const QList<QPointF> positions = run.positions();
  const QList<QPointF> advances = font.advancesForGlyphIndexes(run.glyphIndexes());
  double left = positions.front().x();
  double right = left;
  double baseline_top = positions.front().y();
  double baseline_bottom = baseline_top;
  for (qsizetype i = 0; i < positions.size(); ++i) {
    left = std::min(left, positions[i].x());
    // An advance list shorter than the position list adds nothing for the missing glyphs.
    right = std::max(right, positions[i].x() + (i < advances.size() ? advances[i].x() : 0));
    baseline_top = std::min(baseline_top, positions[i].y());
    baseline_bottom = std::max(baseline_bottom, positions[i].y());
  }
  return {QPointF(left, baseline_top - font.ascent()), QPointF(right, baseline_bottom + font.descent())};
}

void DrawAsPicture(QPainter& painter, const QPointF& origin, const QGlyphRun& run) {
  const QRectF bounds = BoundsOf(run);
  const QTransform device = painter.deviceTransform();
  // The length of the transform's x column is the device pixels per logical unit, even under
  // rotation.
  const double scale = std::hypot(device.m11(), device.m12());
  // Rounding up, with a floor of 1, keeps the image large enough and never empty. For example,
  // bounds 20 wide at scale 4.17 give 84 pixels.
  const QSize pixels(std::max(1, static_cast<int>(std::ceil(bounds.width() * scale))),
                     std::max(1, static_cast<int>(std::ceil(bounds.height() * scale))));
  QImage picture(pixels, QImage::Format_ARGB32_Premultiplied);
  picture.fill(Qt::transparent);
  {
    QPainter on_picture(&picture);
    on_picture.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
    // Maps the logical bounds onto the whole pixel grid, taking up the rounding of the size.
    on_picture.scale(pixels.width() / bounds.width(), pixels.height() / bounds.height());
    // Puts the bounds' top-left corner at the image origin, since the run's positions are relative
    // to the line origin.
    on_picture.translate(-bounds.topLeft());
    on_picture.drawGlyphRun(QPointF(0, 0), run);
  }
  // The image is drawn back at its logical size, so its pixels land one to one on the device.
  painter.drawImage(QRectF(origin + bounds.topLeft(), bounds.size()), picture);
}

}  // namespace

void DrawTextLine(QPainter& painter, const QRectF& rect, Qt::Alignment alignment, const QString& text) {
  if (!MayHoldColourGlyphs(text)) {
    painter.drawText(rect, alignment | Qt::TextSingleLine, text);
    return;
  }
  // The layout is laid out for the painter's device, so widths match a printer as well as the
  // screen.
  QTextLayout layout(text, painter.font(), painter.device());
  QTextOption option;
  option.setWrapMode(QTextOption::NoWrap);
  layout.setTextOption(option);
  layout.beginLayout();
  QTextLine line = layout.createLine();
  line.setLineWidth(rect.width());
  layout.endLayout();
  const double width = line.naturalTextWidth();
  double left = rect.left();
  if (alignment & Qt::AlignRight) left = rect.right() - width;
  if (alignment & Qt::AlignHCenter) left = rect.left() + (rect.width() - width) / 2;
  double top = rect.top();
  if (alignment & Qt::AlignBottom) top = rect.bottom() - line.height();
  // When both vertical flags are set, VCenter wins because it is tested last; the same holds for
  // HCenter over Right.
  if (alignment & Qt::AlignVCenter) top = rect.top() + (rect.height() - line.height()) / 2;
  const QPointF origin(left, top);
  for (const QGlyphRun& run : line.glyphRuns()) {
    // Skipping empty runs also keeps BoundsOf from reading the first position of an empty list.
    if (run.glyphIndexes().isEmpty()) continue;
    if (IsColourFont(run.rawFont())) {
      DrawAsPicture(painter, origin, run);
    } else {
      painter.drawGlyphRun(origin, run);
    }
  }
}

}  // namespace money
