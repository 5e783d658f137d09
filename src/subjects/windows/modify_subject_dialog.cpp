/*
 * Runs the dialog that renames a subject and changes its note; the code is shown but never edited.
 * Prepare must run before each showing to take the subject and fill the editors. Save trims both
 * texts, refuses an empty name, and hands the rest to RenameSubject, accepting only after it
 * returns.
 */
#include "subjects/windows/modify_subject_dialog.h"

#include <QLabel>
#include <QLineEdit>

#include "storage/database_error.h"
#include "subjects/subject_codes.h"
#include "subjects/windows/subject_dialog_rows.h"
#include "subjects/subject_messages.h"
#include "storage/save_failure.h"
#include "ui/message_service.h"

namespace money {
namespace {

constexpr int kWidth = 330;
constexpr int kHeight = 243;
constexpr int kButtonsTop = 172;

}  // namespace

ModifySubjectDialog::ModifySubjectDialog(LedgerDatabase& database, MessageService& messages, QWidget* parent)
    : QDialog(parent), database_(database), messages_(messages) {
  const SubjectDialogRows rows =
      SetUpSubjectDialog(*this, {"TForm5", "修改科目", kWidth, kHeight, kButtonsTop}, messages_, [this] { Save(); });
  code_label_ = rows.code_label;
  // The label takes the full editor width, since no segment editor stands beside the code here.
  code_label_->setGeometry(kSubjectEditorLeft, kSubjectCodeTop, kSubjectEditorWidth, kSubjectRowHeight);
  name_edit_ = rows.name_edit;
  note_edit_ = rows.note_edit;
}

void ModifySubjectDialog::Prepare(const Subject& subject) {
  subject_ = subject;
  // The result is reset so that only a save that reaches accept() makes the maintenance window
  // re-read its tree.
  setResult(QDialog::Rejected);
  code_label_->setText(QString::fromStdString(subject.code));
  name_edit_->setText(QString::fromStdString(subject.name));
  note_edit_->setText(QString::fromStdString(subject.note));
  name_edit_->setFocus();
}

void ModifySubjectDialog::Save() {
  // A name made only of what Trimmed removes comes out empty and is refused like no name at all.
  const std::string name = Trimmed(name_edit_->text().toStdString());
  if (name.empty()) {
    messages_.Inform(this, QString::fromUtf8(kFillAllFields));
    return;
  }
  try {
    RenameSubject(database_, subject_, name, Trimmed(note_edit_->text().toStdString()));
  } catch (const DatabaseError& error) {
    messages_.Inform(this, QString::fromStdString(SaveFailedText(error)));
    return;
  }
  accept();
}

}  // namespace money
