/*
 * Posts new journal entries of one kind. Each show resets the form to today's date with empty
 * subjects and memo. Both save buttons go through Save, which checks the form, builds a new entry
 * from both subjects' codes and levels and the logged-in operator, posts it and re-reads the
 * journal. After a save, one button empties the form for the next entry and the other closes the
 * dialog.
 */
#include "transactions/windows/entry_dialog.h"

#include <QDate>
#include <QPushButton>
#include <QShowEvent>

#include "access/login_state.h"
#include "storage/settings_file.h"
#include "subjects/windows/picker_callers.h"
#include "transactions/entry_dialog_kinds.h"
#include "transactions/posting_engine.h"
#include "transactions/windows/subject_entry_form.h"
#include "ui/error_guard.h"
#include "ui/message_service.h"
#include "ui/named_widgets.h"
#include "ui/window_placement.h"

namespace money {

EntryDialog::EntryDialog(EntryKind kind, EntryServices services, QWidget* parent)
    : QDialog(parent), kind_(kind), services_(std::move(services)) {
  const EntryDialogKind& traits = EntryDialogOf(kind_);
  SetUpEntryDialog(*this, traits.form_name, traits.caption, traits.settings_section, services_);
  BuildControls();
  // Registration needs form_, so it comes after BuildControls.
  services_.callers.Register(traits.form_name, *form_);
}

void EntryDialog::BuildControls() {
  const EntryDialogKind& traits = EntryDialogOf(kind_);
  form_ = new SubjectEntryForm(kind_, traits.source_tag, traits.destination_tag, services_, this);
  QPushButton* continue_button = NamedButton("BitBtn3", QStringLiteral("存盘继续"), this);
  QPushButton* close_after_button = NamedButton("BitBtn1", QStringLiteral("存盘退出"), this);
  QPushButton* close_button = NamedButton("BitBtn2", QString::fromUtf8(traits.close_caption), this);
  form_->SetLastStop(*close_after_button);

  LayOutEntryDialog(*this, *form_, {continue_button, close_after_button, close_button});

  connect(continue_button, &QPushButton::clicked, this, &EntryDialog::SaveAndContinue);
  connect(close_after_button, &QPushButton::clicked, this, &EntryDialog::SaveAndClose);
  connect(close_button, &QPushButton::clicked, this, &EntryDialog::reject);
}

void EntryDialog::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (event->spontaneous()) return;
  // The amount is not cleared here, so it stays from the previous showing; spontaneous shows leave
  // the form untouched.
  form_->SetDate(QDate::currentDate());
  form_->ClearSubjectsAndMemo();
  form_->FocusSourceCode();
}

bool EntryDialog::Save() {
  // False from the typed-input check ends the save without a message from here and without
  // posting.
  if (!form_->CheckTypedInput()) return false;
  const SaveCheck check = form_->CheckSave();
  if (!check.ok) {
    services_.messages.Inform(this, QString::fromStdString(check.message));
    return false;
  }
  // Unlike the change the edit dialog sends, a new entry carries each subject's level as well as
  // its code.
  const NewEntry entry{kind_,
                       form_->DateText(),
                       {form_->Code(PickSide::kSource), form_->Level(PickSide::kSource)},
                       {form_->Code(PickSide::kDestination), form_->Level(PickSide::kDestination)},
                       check.amount,
                       form_->Memo(),
                       services_.login.operator_code,
                       services_.login.operator_name};
  const PostingResult result = PostEntry(services_.database, entry);
  if (!result.ok) {
    services_.messages.Inform(this, QString::fromStdString(result.message));
    return false;
  }
  // The entry is in the books whatever the list does: a failed re-read is shown and the save goes on.
  RunGuarded(services_.messages, this, [this] { services_.reload_journal(kind_); });
  // Save still returns true after a failed re-read, so the dialog clears or closes as it does
  // after any other posted entry.
  return true;
}

void EntryDialog::SaveAndContinue() {
  // RunGuarded catches whatever Save or the clearing throws, so the dialog stays open with its
  // input. Unlike a new showing, this path keeps the date.
  RunGuarded(services_.messages, this, [this] {
    if (!Save()) return;
    form_->ClearSubjectsAndMemo();
    form_->ClearAmount();
    form_->FocusSourceCode();
  });
}

void EntryDialog::SaveAndClose() {
  RunGuarded(services_.messages, this, [this] {
    // Only a posted entry closes the dialog.
    if (Save()) accept();
  });
}

void EntryDialog::StorePosition() const {
  SettingsFile settings(services_.settings_file);
  SavePosition(*this, settings, EntryDialogOf(kind_).settings_section);
}

}  // namespace money
