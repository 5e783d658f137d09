#pragma once

#include <functional>

class QDialog;
class QLabel;
class QLineEdit;

namespace money {

class MessageService;

// What tells the two subject dialogs apart when they are set up.
struct SubjectDialogLook {
  const char* form_name;
  const char* caption;
  int width;
  int height;
  int buttons_top;
};

// The editors both subject dialogs share: "编号:" with the underlined code (Label3), "名称:" with the name
// (dxEdit2, 40 characters), "备注:" with the note (dxEdit1, 240 characters).
struct SubjectDialogRows {
  QLabel* code_label;
  QLineEdit* name_edit;
  QLineEdit* note_edit;
};

// Sets a subject dialog up: its form name, caption and fixed size, the shared rows, and 确定 (BitBtn1, the
// default button) and 取消 (BitBtn2) in a row at the look's `buttons_top`. 确定 runs `save`, whose failure
// is told, never thrown; 取消 closes the dialog.
SubjectDialogRows SetUpSubjectDialog(QDialog& dialog, const SubjectDialogLook& look, MessageService& messages,
                                     std::function<void()> save);

// Where the editors stand: the code line shares their left edge and width.
inline constexpr int kSubjectEditorLeft = 88;
inline constexpr int kSubjectEditorWidth = 169;
inline constexpr int kSubjectRowHeight = 23;
inline constexpr int kSubjectCodeTop = 24;

}  // namespace money
