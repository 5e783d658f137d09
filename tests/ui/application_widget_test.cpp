#include <gtest/gtest.h>

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>
#include <memory>

namespace money {
namespace {

// The texts a user reads, stripped of mnemonics ("(&U)") and shortcuts ("\tCtrl+Z").
QStringList ReadTexts(const QList<QAction*>& actions) {
  QStringList texts;
  for (const QAction* action : actions) {
    if (action->isSeparator()) continue;
    texts << action->text().section(QLatin1Char('\t'), 0, 0).remove(QRegularExpression("\\(&.\\)|&"));
  }
  return texts;
}

QStringList ReadTexts(const QWidget& widget) {
  QStringList texts;
  for (const QLabel* label : widget.findChildren<QLabel*>()) texts << label->text().remove(QRegularExpression("\\(&.\\)|&"));
  for (const QAbstractButton* button : widget.findChildren<QAbstractButton*>()) {
    texts << button->text().remove(QRegularExpression("\\(&.\\)|&"));
  }
  return texts;
}

// Where Qt speaks for the program (the program's application object has set itself up before every
// widget test), a Chinese user reads no English: the text boxes' context menus, a child window's
// system menu, the file and print dialogs.
TEST(ApplicationTest, QtsOwnMenusAndDialogsSpeakChinese) {
  QLineEdit line;
  line.setText("3947");
  QPlainTextEdit memo("你好");
  QMdiArea area;
  QMdiSubWindow* child = area.addSubWindow(new QWidget);
  QFileDialog file_dialog(nullptr, "数据存为txt表", QString(), "文本文件 (*.txt)");
  file_dialog.setAcceptMode(QFileDialog::AcceptSave);
  QPrinter printer;
  QPrintDialog print_dialog(&printer);

  const std::unique_ptr<QMenu> line_menu(line.createStandardContextMenu());
  const std::unique_ptr<QMenu> memo_menu(memo.createStandardContextMenu());
  const struct {
    const char* where;
    QStringList texts;
    QStringList expected;
  } cases[] = {
      {"text box", ReadTexts(line_menu->actions()), {"撤消", "重做", "剪切", "复制", "粘贴", "删除", "全选"}},
      {"memo", ReadTexts(memo_menu->actions()), {"撤消", "重做", "剪切", "复制", "粘贴", "删除", "全选"}},
      {"child window", ReadTexts(child->systemMenu()->actions()),
       {"恢复", "移动", "大小", "最小化", "最大化", "置顶", "关闭"}},
      {"file dialog", ReadTexts(file_dialog), {"查找范围：", "文件名称：", "文件类型：", "保存", "取消"}},
      {"print dialog", ReadTexts(print_dialog), {"名称：", "位置：", "类型：", "属性", "打印", "取消"}},
  };
  const QRegularExpression latin_word("[A-Za-z][a-z]+");  // an English word; "PDF" is read as it is
  for (const auto& [where, texts, expected] : cases) {
    SCOPED_TRACE(where);
    for (const QString& text : expected) EXPECT_TRUE(texts.contains(text)) << text.toStdString() << " missing";
    for (const QString& text : texts) EXPECT_FALSE(text.contains(latin_word)) << text.toStdString();
  }
}

}  // namespace
}  // namespace money
