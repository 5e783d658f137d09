#include "ui/date_picker.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QSignalBlocker>

#include <optional>

#include "text/typed_date.h"

namespace money {
namespace {

std::optional<QDate> TypedDateOf(const QString& text) {
  const std::optional<TypedDate> date = ReadTypedDate(text.normalized(QString::NormalizationForm_KC).toStdString());
  if (!date) return std::nullopt;
  return QDate(date->year, date->month, date->day);
}

// A key that writes a character, as opposed to moving, stepping or a shortcut.
bool IsTyping(const QKeyEvent* event) {
  return !event->text().isEmpty() && event->text().at(0).isPrint() &&
         !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
}

// Keys that edit or move inside typed text.
bool IsTextEditing(const QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Home:
    case Qt::Key_End:
      return true;
    default:
      return false;
  }
}

bool IsEnter(const QKeyEvent* event) { return event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter; }

}  // namespace

DatePicker::DatePicker(const char* name, QWidget* parent) : QDateEdit(parent) {
  setObjectName(QString::fromUtf8(name));
  setCalendarPopup(true);
  setDisplayFormat(QLocale().dateFormat(QLocale::ShortFormat));
}

// The whole text, or else what was typed over the selection that typing started on (a whole date typed
// over the selected year field).
std::optional<QDate> DatePicker::TypedDate() const {
  const QString text = Text();
  if (const std::optional<QDate> whole = TypedDateOf(text)) return whole;
  if (text.size() < kept_before_.size() + kept_after_.size() || !text.startsWith(kept_before_) ||
      !text.endsWith(kept_after_)) {
    return std::nullopt;
  }
  return TypedDateOf(text.mid(kept_before_.size(), text.size() - kept_before_.size() - kept_after_.size()));
}

bool DatePicker::TakeTypedText() {
  if (!typing_) return true;
  const std::optional<QDate> date = TypedDate();
  if (!date && Text() != textFromDateTime(dateTime())) return false;
  typing_ = false;
  if (!date) return true;
  setDate(*date);
  // The same date set again leaves the typed text standing.
  lineEdit()->setText(textFromDateTime(dateTime()));
  return true;
}

QString DatePicker::Text() const { return lineEdit()->text(); }

// While the operator types, any text may stand; it is read when taken.
QValidator::State DatePicker::validate(QString& input, int& position) const {
  if (typing_) return QValidator::Intermediate;
  return QDateEdit::validate(input, position);
}

// The field-by-field editing would take a "/" or "." as a jump to the next field and the digits after it
// as a new value of that field, and moves the cursor to the fields: typed text goes past it.
void DatePicker::TypeIntoText(QKeyEvent* event) {
  const QSignalBlocker quiet(lineEdit());
  if (!typing_) {
    typing_ = true;
    const QString text = Text();
    const int start = lineEdit()->hasSelectedText() ? lineEdit()->selectionStart() : lineEdit()->cursorPosition();
    const int end = lineEdit()->hasSelectedText() ? lineEdit()->selectionEnd() : start;
    kept_before_ = text.left(start);
    kept_after_ = text.mid(end);
  }
  lineEdit()->event(event);
}

void DatePicker::keyPressEvent(QKeyEvent* event) {
  if (event->matches(QKeySequence::SelectAll)) {
    const QSignalBlocker quiet(lineEdit());
    lineEdit()->selectAll();
    return;
  }
  if (IsTyping(event) || (typing_ && IsTextEditing(event))) {
    TypeIntoText(event);
    return;
  }
  // Enter with text that is no date goes on to the window's default button, which refuses it.
  if (IsEnter(event) && !TakeTypedText()) {
    event->ignore();
    return;
  }
  QDateEdit::keyPressEvent(event);
}

// Coming back to a refused text keeps it for the correction.
void DatePicker::focusInEvent(QFocusEvent* event) {
  if (!typing_) {
    QDateEdit::focusInEvent(event);
    return;
  }
  lineEdit()->event(event);
  QWidget::focusInEvent(event);
}

// Leaving with a text that is no date keeps it, instead of silently going back to the last date.
void DatePicker::focusOutEvent(QFocusEvent* event) {
  if (TakeTypedText()) {
    QDateEdit::focusOutEvent(event);
    return;
  }
  lineEdit()->event(event);
  QWidget::focusOutEvent(event);
}

}  // namespace money
