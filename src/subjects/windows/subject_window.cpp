/*
 * Runs the chart-of-subjects maintenance window: a tree of every subject beside an editable note
 * for the focused one, with buttons to add a child, delete, modify and exit. The focused subject
 * is re-read from the store each time it is needed. The note typed for it is stored whenever the
 * focus moves and before each button's action, so StoreTypedNote runs ahead of every change.
 * Adding and modifying go through the shared dialogs, which are prepared here and shown through
 * show_modal_; the tree is refreshed according to the result they leave. Placement, resizing and
 * closing act on the surrounding frame through FrameOf.
 */
#include "subjects/windows/subject_window.h"

#include <QCloseEvent>
#include <QDialog>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextCursor>
#include <QVBoxLayout>
#include <optional>

#include "storage/database_error.h"
#include "storage/save_failure.h"
#include "storage/ledger_database.h"
#include "storage/settings_file.h"
#include "subjects/chart_queries.h"
#include "subjects/subject_codes.h"
#include "subjects/subject_messages.h"
#include "subjects/subject_store.h"
#include "subjects/windows/add_subject_dialog.h"
#include "subjects/windows/modify_subject_dialog.h"
#include "ui/error_guard.h"
#include "ui/message_service.h"
#include "ui/tree_list.h"
#include "ui/window_placement.h"

namespace money {
namespace {

constexpr const char* kSection = "KMFrm";
constexpr PositionDefaults kDefaultPosition{120, 128};
constexpr QSize kOpeningSize(619, 442);
constexpr int kButtonWidth = 89;
constexpr int kButtonHeight = 33;
// This is the same 240-character limit as the note editor in the subject dialogs.
constexpr int kNoteLength = 240;

TreeColumns ChartColumns() {
  return {{"id", "科目编号", 172, ""},
          {"mc", "科目名称", 129, ""},
          {"parentid", "上级编号", 66, ""},
          {"js", "级数", 37, ""}};
}

}  // namespace

SubjectMaintenanceWindow::SubjectMaintenanceWindow(LedgerDatabase& database, MessageService& messages,
                                                   AddSubjectDialog& add_dialog, ModifySubjectDialog& modify_dialog,
                                                   std::filesystem::path settings_file, ShowModal show_modal,
                                                   QWidget* parent)
    : QWidget(parent),
      database_(database),
      messages_(messages),
      add_dialog_(add_dialog),
      modify_dialog_(modify_dialog),
      settings_file_(std::move(settings_file)),
      show_modal_(std::move(show_modal)) {
  setObjectName(QStringLiteral("TForm6"));
  DeclareFixedSize(*this, kOpeningSize);
  setWindowTitle(QStringLiteral("科目维护"));
  BuildControls();
  // The id and parentid fields give each row its key and its parent's key, which turns the flat
  // query into the tree.
  tree_->Open(database_.OpenQuery(kChartQuery), "id", "parentid");
}

// The tree and the note view go before the rest of the window: no more signals from them.
SubjectMaintenanceWindow::~SubjectMaintenanceWindow() {
  // After this body runs, the members, note_code_ among them, are destroyed before the QWidget
  // base deletes the children. A signal from a dying child would otherwise reach a half-destroyed
  // window.
  disconnect(tree_, nullptr, this, nullptr);
  disconnect(note_, nullptr, this, nullptr);
}

void SubjectMaintenanceWindow::BuildControls() {
  tree_ = new TreeList(ChartColumns(), this);
  tree_->setObjectName(QStringLiteral("dxDBTreeList1"));
  note_ = new QPlainTextEdit(this);
  note_->setObjectName(QStringLiteral("dxDBMemo1"));

  auto* add_button = new QPushButton(QStringLiteral("填加下级"), this);
  add_button->setObjectName(QStringLiteral("BitBtn2"));
  auto* delete_button = new QPushButton(QStringLiteral("删除"), this);
  delete_button->setObjectName(QStringLiteral("BitBtn3"));
  auto* modify_button = new QPushButton(QStringLiteral("修改"), this);
  modify_button->setObjectName(QStringLiteral("BitBtn1"));
  auto* exit_button = new QPushButton(QStringLiteral("退出"), this);
  exit_button->setObjectName(QStringLiteral("BitBtn4"));

  auto* lists = new QHBoxLayout;
  // The tree takes three parts of the width and the note view one part.
  lists->addWidget(tree_, 3);
  lists->addWidget(note_, 1);
  auto* buttons = new QHBoxLayout;
  for (QPushButton* button : {add_button, delete_button, modify_button, exit_button}) {
    button->setFixedSize(kButtonWidth, kButtonHeight);
    // A stretch before each button and one after the last spread the four buttons evenly.
    buttons->addStretch();
    buttons->addWidget(button);
  }
  buttons->addStretch();
  auto* page = new QVBoxLayout(this);
  page->addLayout(lists, 1);
  page->addLayout(buttons);

  // Turns a member handler into a slot that runs it under RunGuarded, so a failure in the handler
  // is told in a message instead of escaping the click.
  const auto guarded = [this](void (SubjectMaintenanceWindow::*handler)()) {
    return [this, handler] { RunGuarded(messages_, this, [this, handler] { (this->*handler)(); }); };
  };
  connect(add_button, &QPushButton::clicked, this, guarded(&SubjectMaintenanceWindow::AddChild));
  connect(delete_button, &QPushButton::clicked, this, guarded(&SubjectMaintenanceWindow::DeleteFocused));
  connect(modify_button, &QPushButton::clicked, this, guarded(&SubjectMaintenanceWindow::ModifyFocused));
  connect(exit_button, &QPushButton::clicked, this, [this] { FrameOf(*this).close(); });
  connect(tree_, &TreeList::CurrentRowChanged, this, &SubjectMaintenanceWindow::FocusedSubjectChanged);
  // Every change to the note, typed or pasted, is checked against the column length.
  connect(note_, &QPlainTextEdit::textChanged, this, &SubjectMaintenanceWindow::KeepNoteWithinColumn);
}

// Placed when first shown, by then inside its frame.
void SubjectMaintenanceWindow::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // placed_ keeps a later showing from moving the frame back to the stored position.
  if (placed_) return;
  placed_ = true;
  QWidget& frame = FrameOf(*this);
  // The opening size is set before the stored position is applied.
  frame.resize(kOpeningSize);
  RestorePosition(frame, SettingsFile(settings_file_), kSection, kDefaultPosition);
}

// A position the settings file refuses keeps the window open.
void SubjectMaintenanceWindow::closeEvent(QCloseEvent* event) {
  // A failed note store is told but does not stop the close; only the result of saving the
  // position decides whether the window closes.
  RunGuarded(messages_, this, [this] { StoreTypedNote(); });
  const bool saved = RunGuarded(messages_, this, [this] {
    SettingsFile settings(settings_file_);
    SavePosition(FrameOf(*this), settings, kSection);
  });
  if (saved) {
    event->accept();
  } else {
    event->ignore();
  }
}

void SubjectMaintenanceWindow::AddChild() {
  // If the typed note cannot be stored, the exception leaves this handler, the guard around the
  // click reports it, and no dialog opens.
  StoreTypedNote();
  const std::optional<Subject> parent = FocusedSubject();
  if (!parent) {
    messages_.Inform(this, QString::fromUtf8(kSelectRecordFirst));
    return;
  }
  // The same level ceiling that CheckNewChild applies is checked here, before the dialog opens.
  if (parent->level >= kMaxSubjectLevel) {
    messages_.Inform(this, QString::fromUtf8(kSevenLevelsAtMost));
    return;
  }
  add_dialog_.Prepare(*parent);
  show_modal_(add_dialog_);
  // Saved or not, the focus returns to the parent; a new child shows under it.
  tree_->Refresh();
  tree_->FocusKey(parent->code);
  // This expands the parent, which FocusKey has just focused.
  if (add_dialog_.result() == QDialog::Accepted) tree_->expand(tree_->currentIndex());
}

void SubjectMaintenanceWindow::DeleteFocused() {
  StoreTypedNote();
  const std::optional<TreeRow> row = tree_->CurrentRow();
  // With no focused row, delete does nothing and says nothing, unlike add and modify.
  if (!row) return;
  DeleteOutcome outcome;
  try {
    // The code comes straight from the tree row, and DeleteSubject itself tells class roots,
    // parents and subjects in use apart.
    outcome = DeleteSubject(database_, row->Text("id"));
  } catch (const DatabaseError& error) {
    messages_.Inform(this, QString::fromStdString(SaveFailedText(error)));
    return;
  }
  switch (outcome) {
    case DeleteOutcome::kDeleted:
      // The tree is re-read only after a deletion; every refusal leaves it as it was.
      tree_->Refresh();
      return;
    case DeleteOutcome::kClassRoot:
      messages_.Inform(this, QString::fromUtf8(kCannotDeleteClassRoot));
      return;
    case DeleteOutcome::kHasChildren:
      messages_.Inform(this, QString::fromUtf8(kDeleteLowestLevelFirst));
      return;
    case DeleteOutcome::kInUse:
      messages_.Inform(this, QString::fromUtf8(kSubjectAlreadyUsed));
      return;
  }
}

void SubjectMaintenanceWindow::ModifyFocused() {
  StoreTypedNote();
  const std::optional<Subject> subject = FocusedSubject();
  // A class root is recognised by the length of its code, not by its stored level, and this check
  // comes before the check for no selection.
  if (subject && LevelOfCode(subject->code) == 1) {
    messages_.Inform(this, QString::fromUtf8(kCannotModifyClassRoot));
    return;
  }
  if (!subject) {
    messages_.Inform(this, QString::fromUtf8(kSelectRecordFirst));
    return;
  }
  modify_dialog_.Prepare(*subject);
  show_modal_(modify_dialog_);
  // Only a stored rename changes what the tree shows, so only then is the tree re-read.
  if (modify_dialog_.result() == QDialog::Accepted) tree_->Refresh();
}

// The subject as stored: the tree's copy of its row does not follow a note stored since it was read.
std::optional<Subject> SubjectMaintenanceWindow::FocusedSubject() {
  const std::optional<TreeRow> row = tree_->CurrentRow();
  if (!row) return std::nullopt;
  // The result is also empty when the row's code is no longer in the store.
  return FindSubject(database_, row->Text("id"));
}

void SubjectMaintenanceWindow::FocusedSubjectChanged() {
  RunGuarded(messages_, this, [this] {
    StoreTypedNote();
    ShowFocusedNote();
  });
}

void SubjectMaintenanceWindow::StoreTypedNote() {
  // With no subject bound there is nothing to store, and an unmodified document means nothing has
  // been typed since the note was shown or last stored.
  if (!note_->document()->isModified() || note_code_.empty()) return;
  const std::string code = note_code_;
  const std::string note = note_->toPlainText().toStdString();
  UpdateNote(database_, code, note);
  // Only a stored note counts as kept: after a failure the typed text is still offered again.
  note_->document()->setModified(false);
}

// Nothing typed reaches a subject until the view shows that subject's note.
void SubjectMaintenanceWindow::ShowFocusedNote() {
  // The binding is cleared and write access removed first, so that if FindSubject throws, the view
  // stays read-only and bound to no subject.
  note_code_.clear();
  note_->setReadOnly(true);
  const std::optional<Subject> subject = FocusedSubject();
  note_->setPlainText(subject ? QString::fromStdString(subject->note) : QString());
  // The loaded text does not count as typed, so moving through the tree stores nothing unless the
  // operator edits the note.
  note_->document()->setModified(false);
  if (!subject) return;
  note_->setReadOnly(false);
  note_code_ = subject->code;
}

// The note column holds 240 characters; typing stops there.
void SubjectMaintenanceWindow::KeepNoteWithinColumn() {
  // characterCount includes the final paragraph separator, hence the minus one. Example: 245 typed
  // characters give a count of 246, so the cursor selects from 240 to the end and the last five
  // are removed. That removal changes the text and calls back here once more, and the second call
  // returns at once.
  if (note_->document()->characterCount() - 1 <= kNoteLength) return;
  QTextCursor cursor(note_->document());
  cursor.setPosition(kNoteLength);
  cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
  cursor.removeSelectedText();
}

}  // namespace money
