#pragma once

#include <QSet>
#include <QString>
#include <QValueAxis>

namespace money::test {

// Whether every tick of a value axis gets a label of its own, written as the axis writes it.
inline bool LabelsDiffer(const QValueAxis& axis) {
  const int ticks = axis.tickCount();
  QSet<QString> labels;
  for (int tick = 0; tick < ticks; ++tick) {
    const double value = axis.min() + tick * (axis.max() - axis.min()) / (ticks - 1);
    labels.insert(QString::asprintf(axis.labelFormat().toUtf8().constData(), value));
  }
  return labels.size() == ticks;
}

}  // namespace money::test
