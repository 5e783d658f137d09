#pragma once

// A paint device that keeps every text a painter draws on it, where it is drawn and in which font, so
// that a test can check what a printed page really shows. Everything else drawn is ignored.

#include <QFont>
#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPointF>
#include <QString>
#include <QTextItem>
#include <QTransform>
#include <memory>
#include <vector>

namespace money::test {

struct PaintedText {
  QString text;
  QFont font;
  QPointF start;  // the baseline's start, in device pixels
  double width;   // the text's advance, in device pixels
};

class PaintedTexts : public QPaintDevice {
 public:
  // A page of the given size at the given resolution.
  PaintedTexts(QSize size, int dots_per_inch) : size_(size), dpi_(dots_per_inch), engine_(this) {}
  ~PaintedTexts() override = default;

  QPaintEngine* paintEngine() const override { return &engine_; }
  const std::vector<PaintedText>& Texts() const { return texts_; }

 protected:
  int metric(PaintDeviceMetric metric) const override {
    switch (metric) {
      case PdmWidth:
        return size_.width();
      case PdmHeight:
        return size_.height();
      case PdmWidthMM:
        return static_cast<int>(size_.width() * 25.4 / dpi_);
      case PdmHeightMM:
        return static_cast<int>(size_.height() * 25.4 / dpi_);
      case PdmDpiX:
      case PdmDpiY:
      case PdmPhysicalDpiX:
      case PdmPhysicalDpiY:
        return dpi_;
      case PdmNumColors:
        return 256;
      case PdmDepth:
        return 32;
      case PdmDevicePixelRatio:
        return 1;
      case PdmDevicePixelRatioScaled:
        return static_cast<int>(devicePixelRatioFScale());
      default:
        return 0;
    }
  }

 private:
  class Engine : public QPaintEngine {
   public:
    explicit Engine(PaintedTexts* device) : QPaintEngine(AllFeatures), device_(device) {}
    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState& state) override {
      if (state.state() & DirtyTransform) transform_ = state.transform();
    }
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
    void drawPath(const QPainterPath&) override {}
    void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
    void drawTextItem(const QPointF& p, const QTextItem& item) override {
      const double scale = transform_.m11();
      device_->texts_.push_back(
          {item.text(), item.font(), transform_.map(p), QFontMetricsF(item.font()).horizontalAdvance(item.text()) * scale});
    }
    Type type() const override { return User; }

   private:
    PaintedTexts* device_;
    QTransform transform_;
  };

  QSize size_;
  int dpi_;
  mutable Engine engine_;
  std::vector<PaintedText> texts_;
};

}  // namespace money::test
