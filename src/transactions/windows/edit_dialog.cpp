/*
 * Changes one stored journal entry. Fill turns the row's date text into a date, keeps the row as
 * the stored entry and loads the form. Confirm checks the form, has ModifyEntry replace the stored
 * entry with the changed one, re-reads the journal and closes. The kind selects the form name,
 * subject tags and settings section through EditDialogOf, which each method looks up again instead
 * of keeping.
 */
#include "transactions/windows/edit_dialog.h"

#include <QDate>
#include <QPushButton>
#include <QShowEvent>

#include <optional>
#include <stdexcept>

#include "access/login_state.h"
#include "storage/settings_file.h"
#include "subjects/windows/picker_callers.h"
#include "transactions/edit_dialog_kinds.h"
#include "transactions/entry_form.h"
#include "transactions/windows/subject_entry_form.h"
#include "ui/error_guard.h"
#include "ui/message_service.h"
#include "ui/named_widgets.h"
#include "ui/window_placement.h"

namespace money {
namespace {

// A stored date text whose parts make no calendar date.
constexpr const char* kInvalidDateMessage = "Invalid argument to date encode";

// A missing part and parts that make no calendar date both give an invalid QDate, so both throw;
// for example, 2023, 2, 30 gives no valid date.
QDate DateOfText(const std::string& text) {
  const std::optional<DateParts> parts = SplitDateText(text);
  const QDate date = parts ? QDate(parts->year, parts->month, parts->day) : QDate();
  if (!date.isValid()) throw std::invalid_argument(kInvalidDateMessage);
  return date;
}

}  // namespace

EditDialog::EditDialog(EntryKind kind, EntryServices services, QWidget* parent)
    : QDialog(parent), kind_(kind), services_(std::move(services)) {
  const EditDialogKind& traits = EditDialogOf(kind_);
  SetUpEntryDialog(*this, traits.form_name, kEditDialogCaption, traits.settings_section, services_);
  BuildControls();
  // Registration comes after BuildControls because it dereferences form_, which is null until the
  // form is made.
  services_.callers.Register(traits.form_name, *form_);
}

void EditDialog::BuildControls() {
  const EditDialogKind& traits = EditDialogOf(kind_);
  form_ = new SubjectEntryForm(kind_, traits.source_tag, traits.destination_tag, services_, this);
  QPushButton* confirm_button = NamedButton("BitBtn1", QStringLiteral("确定"), this);
  QPushButton* cancel_button = NamedButton("BitBtn2", QStringLiteral("取消"), this);
  form_->SetLastStop(*confirm_button);

  LayOutEntryDialog(*this, *form_, {confirm_button, cancel_button});

  connect(confirm_button, &QPushButton::clicked, this,
          [this] { RunGuarded(services_.messages, this, [this] { Confirm(); }); });
  connect(cancel_button, &QPushButton::clicked, this, &EditDialog::reject);
}

void EditDialog::Fill(const JournalRow& row) {
  // The date is converted first, so a throw leaves stored_ and the form as they were.
  const QDate date = DateOfText(row.date);
  stored_ = StoredEntry{kind_, row.serial, row.source, row.destination, row.amount};
  form_->ClearSubjectsAndMemo();
  form_->SetDate(date);
  form_->ShowSubject(PickSide::kSource, row.source, row.source_name);
  form_->ShowSubject(PickSide::kDestination, row.destination, row.destination_name);
  form_->SetMemo(row.memo);
  form_->SetAmountText(AmountForEditing(row.amount));
}

void EditDialog::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Spontaneous shows come from the window system, such as restoring from minimized; only a show
  // the program asks for moves the focus.
  if (!event->spontaneous()) form_->FocusSourceCode();
}

void EditDialog::Confirm() {
  // A false result ends the confirm with nothing written and no message from here.
  if (!form_->CheckTypedInput()) return;
  const SaveCheck check = form_->CheckSave();
  if (!check.ok) {
    services_.messages.Inform(this, QString::fromStdString(check.message));
    return;
  }
  const EntryChange change{.date = form_->DateText(),
                           .source = form_->Code(PickSide::kSource),
                           .destination = form_->Code(PickSide::kDestination),
                           .amount = check.amount,
                           .memo = form_->Memo(),
                           .operator_code = services_.login.operator_code,
                           .operator_name = services_.login.operator_name};
  // No path changes stored_, so a refused change can be confirmed again against the same entry.
  const PostingResult result = ModifyEntry(services_.database, stored_, change);
  if (!result.ok) {
    services_.messages.Inform(this, QString::fromStdString(result.message));
    return;
  }
  // The change is in the books whatever the list does: a failed re-read is shown and the dialog closes.
  RunGuarded(services_.messages, this, [this] { services_.reload_journal(kind_); });
  // The dialog closes even when the re-read above failed, because the guard has already shown that
  // failure.
  accept();
}

void EditDialog::StorePosition() const {
  SettingsFile settings(services_.settings_file);
  SavePosition(*this, settings, EditDialogOf(kind_).settings_section);
}

}  // namespace money
