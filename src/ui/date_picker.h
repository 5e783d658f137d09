#pragma once

#include <QDateEdit>
#include <QString>

#include <optional>
#include <string>

namespace money {

// Said when the text typed into a date picker is no date; nothing is saved or queried with it.
inline std::string NotADateMessage(const std::string& typed) {
  return "'" + typed + "' 不是有效的日期，请按 2023.07.15 的样式输入。";
}

// A date picker with its calendar drop-down that also reads a date typed over its text whole, in the
// forms a Chinese user types (2023/07/15, 2023-7-15, 2023.07.15, 20230715, full-width digits too),
// instead of field by field. Typed text is taken when the picker is left, on Enter, or by TakeTypedText;
// text that is no date stays as typed, so that the window can refuse it and bring the operator back.
// The arrow keys and the calendar work field by field as before.
class DatePicker : public QDateEdit {
  Q_OBJECT

 public:
  DatePicker(const char* name, QWidget* parent = nullptr);

  // Takes the typed text as the date when it is one. False when the text shown is no date.
  bool TakeTypedText();
  QString Text() const;

 protected:
  QValidator::State validate(QString& input, int& position) const override;
  void keyPressEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  // Hands a key to the text itself, past the field-by-field editing.
  void TypeIntoText(QKeyEvent* event);
  std::optional<QDate> TypedDate() const;

  bool typing_ = false;
  // The text around the selection that typing started on.
  QString kept_before_;
  QString kept_after_;
};

}  // namespace money
