/*
 * Builds what the add and modify dialogs share: the form name, caption and fixed size, the code,
 * name and note rows, and the two buttons. The code label gets no geometry here, because each
 * dialog places it itself: the add dialog beside its segment editor, the modify dialog at full
 * width.
 */
#include "subjects/windows/subject_dialog_rows.h"

#include <QDialog>
#include <QPushButton>

#include "ui/error_guard.h"
#include "ui/named_widgets.h"

namespace money {

namespace {

constexpr int kLabelLeft = 40;
constexpr int kLabelWidth = 44;
constexpr int kNameTop = 64;
constexpr int kNoteTop = 104;
constexpr int kNameLength = 40;
constexpr int kNoteLength = 240;
constexpr int kSaveLeft = 72;
constexpr int kCancelLeft = 184;
constexpr int kButtonWidth = 75;
constexpr int kButtonHeight = 25;

}  // namespace

SubjectDialogRows SetUpSubjectDialog(QDialog& dialog, const SubjectDialogLook& look, MessageService& messages,
                                     std::function<void()> save) {
  dialog.setObjectName(QString::fromUtf8(look.form_name));
  dialog.setWindowTitle(QString::fromUtf8(look.caption));
  dialog.setFixedSize(look.width, look.height);

  SubjectDialogRows rows{};
  NamedLabel("Label1", "编号:", &dialog)->setGeometry(kLabelLeft, kSubjectCodeTop, kLabelWidth, kSubjectRowHeight);
  rows.code_label = NamedLabel("Label3", "", &dialog);
  QFont code_font = rows.code_label->font();
  code_font.setUnderline(true);
  // Only the code label is underlined; the font is copied, changed and set back on it.
  rows.code_label->setFont(code_font);

  NamedLabel("Label2", "名称:", &dialog)->setGeometry(kLabelLeft, kNameTop, kLabelWidth, kSubjectRowHeight);
  rows.name_edit = NamedEditor("dxEdit2", &dialog, kNameLength);
  rows.name_edit->setGeometry(kSubjectEditorLeft, kNameTop, kSubjectEditorWidth, kSubjectRowHeight);
  NamedLabel("Label4", "备注:", &dialog)->setGeometry(kLabelLeft, kNoteTop, kLabelWidth, kSubjectRowHeight);
  rows.note_edit = NamedEditor("dxEdit1", &dialog, kNoteLength);
  rows.note_edit->setGeometry(kSubjectEditorLeft, kNoteTop, kSubjectEditorWidth, kSubjectRowHeight);

  QPushButton* save_button = NamedButton("BitBtn1", "确定", &dialog);
  // As the default button, 确定 also runs when Enter is pressed in an editor.
  save_button->setDefault(true);
  save_button->setGeometry(kSaveLeft, look.buttons_top, kButtonWidth, kButtonHeight);
  QPushButton* cancel_button = NamedButton("BitBtn2", "取消", &dialog);
  cancel_button->setGeometry(kCancelLeft, look.buttons_top, kButtonWidth, kButtonHeight);
  // The lambda owns `save` and holds references to the dialog and to `messages`, so the message
  // service must outlive the dialog. The dialog is the connection's context, so the connection
  // ends with it. RunGuarded turns a failure in save into a message instead of letting it leave
  // the click.
  QObject::connect(save_button, &QPushButton::clicked, &dialog,
                   [&dialog, &messages, save = std::move(save)] { RunGuarded(messages, &dialog, save); });
  // 取消 only rejects, so nothing typed is stored.
  QObject::connect(cancel_button, &QPushButton::clicked, &dialog, &QDialog::reject);
  return rows;
}

}  // namespace money
