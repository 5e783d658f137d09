/*
 * Builds and runs the dialog that adds a child under a given parent subject. The constructor
 * builds the shared rows once and adds a segment editor for the digits the operator types. Prepare
 * must run before each showing: it stores the parent, lays the parent's code and the segment
 * editor out as one line, and empties the editors. Save checks the typed segment and name through
 * CheckNewChild, stores the row from NewChildRow, and accepts only when the store takes it. Every
 * refusal leaves the dialog open with the input kept.
 */
#include "subjects/windows/add_subject_dialog.h"

#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>

#include "subjects/windows/subject_dialog_rows.h"
#include "subjects/subject_messages.h"
#include "storage/database_error.h"
#include "storage/save_failure.h"
#include "ui/message_service.h"
#include "ui/named_widgets.h"

namespace money {
namespace {

constexpr int kWidth = 330;
constexpr int kHeight = 226;
constexpr int kButtonsTop = 160;
constexpr int kPixelsPerCodeCharacter = 6;
constexpr int kLargestCodePixels = 12;
constexpr int kSmallestCodePixels = 7;

}  // namespace

AddSubjectDialog::AddSubjectDialog(LedgerDatabase& database, MessageService& messages, QWidget* parent)
    : QDialog(parent), database_(database), messages_(messages) {
  const SubjectDialogRows rows =
      SetUpSubjectDialog(*this, {"TForm7", "科目录入", kWidth, kHeight, kButtonsTop}, messages_, [this] { Save(); });
  parent_code_label_ = rows.code_label;
  name_edit_ = rows.name_edit;
  note_edit_ = rows.note_edit;
  segment_edit_ = NamedEditor("dxMaskEdit1", this);
  // In a Qt mask each '0' allows a digit without requiring one, so up to three digits can be
  // typed; Save's check decides whether the length is enough.
  segment_edit_->setInputMask(QStringLiteral("000;_"));
  setTabOrder(segment_edit_, name_edit_);  // the code line comes first, as it stands
}

// The parent code and the segment read as one code in the width of the other editors: the code takes
// six pixels per character, the segment editor the rest.
void AddSubjectDialog::Prepare(const Subject& parent) {
  parent_ = parent;
  // With the result reset, closing the window without 确定 reads as rejected, and the maintenance
  // window reads result() after the showing to decide whether to expand the parent.
  setResult(QDialog::Rejected);
  setWindowTitle(QStringLiteral("部颁编码录入—下级"));
  // Example: the parent code "3001" has four characters, so the label gets 24 pixels and the
  // segment editor gets the remaining 145 of the 169.
  const int code_width = kPixelsPerCodeCharacter * static_cast<int>(parent.code.size());
  const QString code = QString::fromStdString(parent.code);
  parent_code_label_->setText(code);
  parent_code_label_->setGeometry(kSubjectEditorLeft, kSubjectCodeTop, code_width, kSubjectRowHeight);
  // The largest type in which the whole code fits its six pixels per character.
  QFont code_font = parent_code_label_->font();
  // Sizes from 12 down to 8 pixels are tried. When even 8 is too wide, the loop ends with 8 set,
  // never 7.
  for (int pixels = kLargestCodePixels; pixels > kSmallestCodePixels; --pixels) {
    code_font.setPixelSize(pixels);
    if (QFontMetrics(code_font).horizontalAdvance(code) <= code_width) break;
  }
  parent_code_label_->setFont(code_font);
  segment_edit_->setGeometry(kSubjectEditorLeft + code_width, kSubjectCodeTop, kSubjectEditorWidth - code_width,
                             kSubjectRowHeight);
  segment_edit_->clear();
  name_edit_->clear();
  note_edit_->clear();
  segment_edit_->setFocus();
}

void AddSubjectDialog::Save() {
  const std::string segment = segment_edit_->text().toStdString();
  const std::string name = name_edit_->text().toStdString();
  // The segment and name go in as typed, and the length shown in the message comes from the
  // parent.
  switch (CheckNewChild(parent_, segment, name)) {
    case NewChildProblem::kParentTooDeep:
      messages_.Inform(this, QString::fromUtf8(kSevenLevelsAtMost));
      return;
    case NewChildProblem::kEmptyName:
      messages_.Inform(this, QString::fromUtf8(kFillAllFields));
      return;
    case NewChildProblem::kSegmentLength:
      messages_.Inform(this, QString::fromStdString(SegmentLengthMessage(RequiredChildCodeLength(parent_))));
      return;
    case NewChildProblem::kNone:
      break;
  }
  StoreOutcome outcome;
  try {
    // The note goes in as typed. A DatabaseError is told and keeps the dialog open, while a code
    // that already exists comes back as an outcome rather than an exception.
    outcome = InsertSubject(database_, NewChildRow(parent_, segment, name, note_edit_->text().toStdString()));
  } catch (const DatabaseError& error) {
    messages_.Inform(this, QString::fromStdString(SaveFailedText(error)));
    return;
  }
  switch (outcome) {
    case StoreOutcome::kStored:
      accept();
      return;
    case StoreOutcome::kDuplicateCode:
      messages_.Inform(this, QString::fromUtf8(kDuplicateSubjectCode));
      return;
  }
}

}  // namespace money
