/*
 * Builds the framed panel of date, source and destination subject codes, amount and memo that the
 * entry and edit dialogs share, and checks what the operator types into it. The code editors, the
 * amount and the date are watched by the panel's own event filter. Each code side and the amount
 * keep a typed flag that only operator edits set. The check runs on the flagged fields either
 * after the focus leaves a field or at once through CheckTypedInput before a command. A picker
 * writes through CodeEditor and NameEditor, then SetLevel clears the side's flag so its code is
 * not looked up again.
 */
#include "transactions/windows/subject_entry_form.h"

#include <QDate>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <optional>

#include "storage/settings_file.h"
#include "subjects/loaded_subjects.h"
#include "transactions/entry_messages.h"
#include "ui/date_picker.h"
#include "ui/message_service.h"
#include "ui/named_widgets.h"
#include "ui/window_placement.h"

namespace money {
namespace {

// The labels of the two subject rows per kind.
struct SideLabels {
  EntryKind kind;
  const char* source;
  const char* destination;
};

// Looked up by position, not by the kind field: the rows must stay in KindNumber order, which
// counts from 1, so Income (1) reads row 0.
constexpr SideLabels kSideLabels[] = {
    {EntryKind::Income, "源(收入)科目：", "目的(节余)科目："},
    {EntryKind::Expense, "源(节余)科目：", "目的(支出)科目："},
    {EntryKind::Transfer, "源(节余)科目：", "目的(节余)科目："},
};

const SideLabels& LabelsOf(EntryKind kind) { return kSideLabels[KindNumber(kind) - 1]; }

constexpr int kHintButtonWidth = 21;

// Right-aligned so that every caption ends against the editors of column 1.
QLabel* RowLabel(const char* name, const char* caption, QWidget* parent) {
  QLabel* label = NamedLabel(name, QString::fromUtf8(caption), parent);
  label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  return label;
}

// The name box is read-only and never takes the focus, so neither Tab nor the Enter chain stops on
// it; only a check or a pick fills it.
QLineEdit* NameEditorOf(const char* name, QWidget* parent) {
  QLineEdit* editor = NamedEditor(name, parent);
  editor->setReadOnly(true);
  editor->setFocusPolicy(Qt::NoFocus);
  QPalette palette = editor->palette();
  palette.setColor(QPalette::Base, QColor(192, 220, 192));  // light green
  editor->setPalette(palette);
  // The box is narrower than a long name: the name shows from its start, and whole as the tooltip.
  QObject::connect(editor, &QLineEdit::textChanged, editor, [editor](const QString& text) {
    editor->setToolTip(text);
    editor->setCursorPosition(0);
  });
  return editor;
}

QPushButton* HintButton(const char* name, QWidget* parent) {
  QPushButton* button = NamedButton(name, QStringLiteral("?"), parent);
  button->setFixedWidth(kHintButtonWidth);
  return button;
}

// Both the main Return key and the keypad Enter count.
bool IsEnter(const QEvent* event) {
  if (event->type() != QEvent::KeyPress) return false;
  const int key = static_cast<const QKeyEvent*>(event)->key();
  return key == Qt::Key_Return || key == Qt::Key_Enter;
}

bool IsRightPress(const QEvent* event) {
  return event->type() == QEvent::MouseButtonPress &&
         static_cast<const QMouseEvent*>(event)->button() == Qt::RightButton;
}

// The operator leaves an editor: not when a message box or another dialog takes the focus for a while.
bool IsLeaving(const QEvent* event) {
  if (event->type() != QEvent::FocusOut) return false;
  const Qt::FocusReason reason = static_cast<const QFocusEvent*>(event)->reason();
  return reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason;
}

}  // namespace

// The class of each side, and so which loaded subjects its code is looked up in and which picker
// opens, follows from the kind.
SubjectEntryForm::SubjectEntryForm(EntryKind kind, std::string_view source_tag, std::string_view destination_tag,
                                   const EntryServices& services, QWidget* parent)
    : QFrame(parent), services_(services) {
  setObjectName(QStringLiteral("Panel1"));
  setFrameStyle(QFrame::Panel | QFrame::Raised);
  source_.subject_class = static_cast<SubjectClass>(SourceClass(kind));
  source_.tag = source_tag;
  destination_.subject_class = static_cast<SubjectClass>(DestinationClass(kind));
  destination_.tag = destination_tag;
  BuildControls(kind);
  // BuildControls must run first because it creates date_; the panel starts on today.
  SetDate(QDate::currentDate());
}

// The controls take their object names through the Named helpers. The grid puts captions in column
// 0, editors in 1, names in 2 and "?" buttons in 3, and the memo spans columns 1 to 3.
void SubjectEntryForm::BuildControls(EntryKind kind) {
  date_ = new DatePicker("DateTimePicker1", this);
  source_.code = NamedEditor("dxEdit1", this);
  source_.name = NameEditorOf("dxEdit2", this);
  source_.hint = HintButton("Button1", this);
  destination_.code = NamedEditor("dxEdit3", this);
  destination_.name = NameEditorOf("dxEdit4", this);
  destination_.hint = HintButton("Button2", this);
  amount_ = NamedEditor("dxCalcEdit1", this);
  amount_->setAlignment(Qt::AlignRight);
  amount_->setText(QStringLiteral("0"));
  memo_ = NamedEditor("dxEdit5", this);

  auto* rows = new QGridLayout(this);
  rows->setContentsMargins(16, 14, 16, 14);
  rows->setVerticalSpacing(10);
  rows->addWidget(RowLabel("Label1", "时间：", this), 0, 0);
  rows->addWidget(date_, 0, 1);
  rows->addWidget(RowLabel("Label2", LabelsOf(kind).source, this), 1, 0);
  rows->addWidget(source_.code, 1, 1);
  rows->addWidget(source_.name, 1, 2);
  rows->addWidget(source_.hint, 1, 3);
  rows->addWidget(RowLabel("Label3", LabelsOf(kind).destination, this), 2, 0);
  rows->addWidget(destination_.code, 2, 1);
  rows->addWidget(destination_.name, 2, 2);
  rows->addWidget(destination_.hint, 2, 3);
  rows->addWidget(RowLabel("Label4", "金额：", this), 3, 0);
  rows->addWidget(amount_, 3, 1);
  rows->addWidget(RowLabel("Label5", "摘要：", this), 4, 0);
  rows->addWidget(memo_, 4, 1, 1, 3);
  // Only the name column grows with the dialog, so long names get the spare width.
  rows->setColumnStretch(2, 1);

  // The source code is the first stop of the keyboard order, the date comes after the memo.
  setTabOrder(source_.code, destination_.code);
  setTabOrder(destination_.code, amount_);
  setTabOrder(amount_, memo_);
  setTabOrder(memo_, date_);

  // The context menu is turned off so that a right press reaches the event filter as a picker
  // request. The typed flag hangs on textEdited, which Qt emits for operator edits and not for
  // setText, so the form's own writes leave it alone.
  for (Side* side : {&source_, &destination_}) {
    side->code->setContextMenuPolicy(Qt::NoContextMenu);
    side->code->installEventFilter(this);
    // The lambda keeps a pointer to a member Side, which is valid as long as the form lives.
    connect(side->code, &QLineEdit::textEdited, this, [side] { side->typed = true; });
    connect(side->hint, &QPushButton::clicked, this, &SubjectEntryForm::ShowPickerHint);
  }
  connect(amount_, &QLineEdit::textEdited, this, [this] { amount_typed_ = true; });
  // Date, amount and memo get the filter for Enter. Only date and amount are also checked when the
  // focus leaves them.
  for (QWidget* stop : {static_cast<QWidget*>(date_), static_cast<QWidget*>(amount_), static_cast<QWidget*>(memo_)}) {
    stop->installEventFilter(this);
  }
}

QLineEdit& SubjectEntryForm::CodeEditor(PickSide side) { return *SideOf(side).code; }

QLineEdit& SubjectEntryForm::NameEditor(PickSide side) { return *SideOf(side).name; }

// Called after the picker has written the code, so clearing typed keeps a later focus-out from
// looking the picked code up again.
void SubjectEntryForm::SetLevel(PickSide side, int level) {
  SideOf(side).level = level;
  SideOf(side).typed = false;
}

int SubjectEntryForm::Level(PickSide side) const { return SideOf(side).level; }

void SubjectEntryForm::SetLastStop(QWidget& control) { last_stop_ = &control; }

QDate SubjectEntryForm::Date() const { return date_->date(); }

void SubjectEntryForm::SetDate(const QDate& date) { date_->setDate(date); }

std::string SubjectEntryForm::DateText() const {
  const QDate date = date_->date();
  return money::DateText({date.year(), date.month(), date.day()});
}

std::string SubjectEntryForm::Code(PickSide side) const { return SideOf(side).code->text().toStdString(); }

// Full-width digits and signs typed through an input method ("１２．５") read as the ASCII ones they show.
std::string SubjectEntryForm::AmountText() const {
  return amount_->text().normalized(QString::NormalizationForm_KC).toStdString();
}

std::string SubjectEntryForm::Memo() const { return memo_->text().toStdString(); }

void SubjectEntryForm::ShowSubject(PickSide side, const std::string& code, const std::string& name) {
  Side& shown = SideOf(side);
  shown.code->setText(QString::fromStdString(code));
  shown.name->setText(QString::fromStdString(name));
  shown.typed = false;
}

// Counts as checked: an amount set by the program is not renormalized when the operator leaves the
// editor.
void SubjectEntryForm::SetAmountText(const std::string& text) {
  amount_->setText(QString::fromStdString(text));
  amount_typed_ = false;
}

void SubjectEntryForm::SetMemo(const std::string& memo) { memo_->setText(QString::fromStdString(memo)); }

// The amount text stays, but clearing amount_typed_ means no typing made in it so far gets checked
// later.
void SubjectEntryForm::ClearSubjectsAndMemo() {
  for (Side* side : {&source_, &destination_}) {
    side->code->clear();
    side->name->clear();
    side->typed = false;
  }
  memo_->clear();
  amount_typed_ = false;
}

// Leaves the amount editor empty rather than at the "0" it starts with.
void SubjectEntryForm::ClearAmount() { SetAmountText({}); }

void SubjectEntryForm::FocusSourceCode() { source_.code->setFocus(Qt::OtherFocusReason); }

// No code editor equals nullptr, so neither side is skipped.
bool SubjectEntryForm::CheckTypedInput() { return CheckTypedExcept(nullptr); }

// Reads the editors as they are and ignores the typed flags; it neither changes the editors nor
// shows a message.
SaveCheck SubjectEntryForm::CheckSave() const {
  return CheckEntrySave(Code(PickSide::kSource), Code(PickSide::kDestination), AmountText());
}

SubjectEntryForm::Side& SubjectEntryForm::SideOf(PickSide side) {
  return side == PickSide::kSource ? source_ : destination_;
}

const SubjectEntryForm::Side& SubjectEntryForm::SideOf(PickSide side) const {
  return side == PickSide::kSource ? source_ : destination_;
}

// Null for the date, amount and memo, which is how eventFilter tells the code editors apart from
// the other watched controls.
SubjectEntryForm::Side* SubjectEntryForm::SideOfEditor(const QObject* editor) {
  if (editor == source_.code) return &source_;
  if (editor == destination_.code) return &destination_;
  return nullptr;
}

// The editor whose picker is opening keeps its typing: a pick replaces it, a cancel leaves it to be
// checked when the operator leaves the editor.
bool SubjectEntryForm::CheckTypedExcept(const QObject* editor) {
  // The order is date, source, destination, then amount. The first refusal ends the run, so the
  // operator sees one message at a time and the focus goes to that control.
  if (!CheckDate()) return false;
  for (Side* side : {&source_, &destination_}) {
    if (side->code != editor && side->typed && !CheckCode(*side)) return false;
  }
  return CheckAmount();
}

// The flag is cleared first, so a refused code also counts as checked until the operator edits it
// again. An empty code is accepted and leaves the name and level as they were. For example, " 1001
// " is looked up as "1001" and written back without the spaces.
bool SubjectEntryForm::CheckCode(Side& side) {
  side.typed = false;
  const QString typed = side.code->text();
  const std::string code = Trimmed(typed.toStdString());
  if (code.empty()) return true;
  const std::optional<ListedSubject> subject = services_.subjects.Find(side.subject_class, code);
  if (!subject) {
    // The message quotes the text as typed, spaces included. The level stays unchanged on a
    // refusal.
    services_.messages.Inform(this, QString::fromStdString(SubjectNotFoundMessage(typed.toStdString())));
    side.code->clear();
    side.name->clear();
    side.code->setFocus(Qt::OtherFocusReason);
    return false;
  }
  side.code->setText(QString::fromStdString(code));
  side.name->setText(QString::fromStdString(subject->name));
  side.level = subject->level;
  return true;
}

// When TakeTypedText fails, the message quotes the picker's current text and the focus returns to
// the picker.
bool SubjectEntryForm::CheckDate() {
  if (date_->TakeTypedText()) return true;
  services_.messages.Inform(this, QString::fromStdString(NotADateMessage(date_->Text().toStdString())));
  date_->setFocus(Qt::OtherFocusReason);
  return false;
}

// The flag is cleared before the check, so after a refusal, leaving the editor without editing it
// again raises no second message. The lookup works on the KC-normalized text, while the message
// quotes the raw text.
bool SubjectEntryForm::CheckAmount() {
  if (!amount_typed_) return true;
  amount_typed_ = false;
  const std::string typed = AmountText();
  const std::optional<std::string> normalized = NormalizedAmountText(typed);
  if (!normalized) {
    services_.messages.Inform(this, QString::fromStdString(InvalidNumberMessage(amount_->text().toStdString())));
    amount_->setFocus(Qt::OtherFocusReason);
    return false;
  }
  amount_->setText(QString::fromStdString(*normalized));
  return true;
}

// Every other typed field is checked first, leaving this side's own typing to the pick. The picker
// then writes back through CodeEditor, NameEditor and SetLevel.
void SubjectEntryForm::OpenPicker(Side& side) {
  if (!CheckTypedExcept(side.code)) return;
  services_.open_picker(side.subject_class, side.tag);
}

// The hint is shown only after the pending checks pass, so a click on "?" cannot skip them.
void SubjectEntryForm::ShowPickerHint() {
  if (!CheckTypedInput()) return;
  services_.messages.Inform(this, QString::fromUtf8(kPickerHint));
}

// Name editors and hint buttons are not in the chain. From the memo, the chain leads to
// last_stop_, which stays null until SetLastStop is called.
QWidget* SubjectEntryForm::NextStop(const QObject* control) const {
  if (control == date_) return source_.code;
  if (control == source_.code) return destination_.code;
  if (control == destination_.code) return amount_;
  if (control == amount_) return memo_;
  if (control == memo_) return last_stop_;
  return nullptr;
}

// Enter is always consumed, even when no next stop exists, so the key never reaches the editor or
// the dialog.
bool SubjectEntryForm::eventFilter(QObject* watched, QEvent* event) {
  if (IsEnter(event)) {
    if (QWidget* next = NextStop(watched)) next->setFocus(Qt::TabFocusReason);
    return true;
  }
  Side* side = SideOfEditor(watched);
  // The right press is consumed, so the editor neither takes the focus nor moves its cursor for
  // it.
  if (side != nullptr && IsRightPress(event)) {
    OpenPicker(*side);
    return true;
  }
  // Checked once the focus has settled, so that a message box never interrupts a click half-way; a
  // command of the dialog checks what is still unchecked before it acts.
  if (IsLeaving(event) && (side != nullptr || watched == amount_ || watched == date_)) {
    // Posting with a zero delay runs the check after the pending focus and click events.
    QTimer::singleShot(0, this, [this, side, watched] {
      // A hidden form, such as a dialog already closing, is not checked.
      if (!isVisible()) return;
      if (side != nullptr) {
        // A command that ran in the meantime may already have checked the code and cleared the
        // flag.
        if (side->typed) CheckCode(*side);
      } else if (watched == date_) {
        // Back in the picker: a command has refused the date already.
        if (!date_->hasFocus()) CheckDate();
      } else {
        CheckAmount();
      }
    });
  }
  // Every other event goes on to the watched control unchanged.
  return QFrame::eventFilter(watched, event);
}

void SetUpEntryDialog(QDialog& dialog, const char* form_name, const char* caption, const char* settings_section,
                      const EntryServices& services) {
  // The dialog opens at this size, and kDefaultPosition is handed to RestorePosition along with
  // the saved section.
  static constexpr QSize kSize(433, 277);
  static constexpr PositionDefaults kDefaultPosition{138, 238};
  dialog.setObjectName(QString::fromUtf8(form_name));
  dialog.setWindowTitle(QString::fromUtf8(caption));
  QFont font(QStringLiteral("新宋体"));
  font.setPixelSize(13);
  dialog.setFont(font);
  dialog.resize(kSize);
  RestorePosition(dialog, SettingsFile(services.settings_file), settings_section, kDefaultPosition);
}

// The loop adds a stretch before each button, and one more follows the last, so n buttons get n +
// 1 equal gaps.
void LayOutEntryDialog(QDialog& dialog, SubjectEntryForm& form, std::initializer_list<QPushButton*> buttons) {
  auto* row = new QHBoxLayout;
  for (QPushButton* button : buttons) {
    row->addStretch();
    row->addWidget(button);
  }
  row->addStretch();
  auto* page = new QVBoxLayout(&dialog);
  page->addWidget(&form);
  page->addLayout(row);
}

}  // namespace money
