#pragma once

#include <QString>
#include <QWidget>

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <vector>

#include "import/bill_proposals.h"
#include "import/bill_reader.h"
#include "subjects/loaded_subjects.h"
#include "subjects/subject_codes.h"

class QCheckBox;
class QLabel;
class QPushButton;
class QTableWidget;

namespace money {

class LedgerDatabase;
class MessageService;
struct LoginState;

inline constexpr const char* kImportWindowCaption = "导入账单";
inline constexpr const char* kChooseBillCaption = "选择支付宝或微信支付账单";
inline constexpr const char* kBillFileFilter = "账单文件 (*.csv *.xlsx *.txt);;所有文件 (*)";
inline constexpr const char* kNothingToImport = " 请先打开账单！ ";
inline constexpr const char* kRulesProblemsNote = "规则文件中有 %1 行无法识别，已略过。";
inline constexpr const char* kIncludeClosedBox = "交易关闭、失败或全额退款的记录也导入";
inline constexpr const char* kPickSubjectButton = "选择科目...";
inline constexpr const char* kPostingProgress = "正在导入账单……";
inline constexpr const char* kStopPosting = "停止";

// The bill import window, a child window of the main frame opened by 导入账单: it opens an Alipay or
// WeChat Pay bill, shows one row per bill line with the entry proposed for it (subjects from the rules
// file beside the settings file) or the reason it is none, lets the user pick subjects and tick lines
// off, and posts the ticked lines as the logged-in operator, one entry at a time. The summary and the
// reasons stay on the rows afterwards.
// A subject is picked with the subject picker of the cell's class (a double-click on the cell, F2 or
// Enter on it, or 选择科目...); the pick goes to every selected line whose cell takes the same class.
// The two boxes propose the bill again, keeping the subjects and ticks of the lines that stay.
class ImportBillWindow : public QWidget {
  Q_OBJECT

 public:
  // Asks for the bill to open: a path, or empty when the user cancels.
  using BillChooser = std::function<QString(QWidget* owner)>;
  // Shows the subject picker of a class modally: the subject picked, or nothing when it was cancelled.
  using SubjectChooser = std::function<std::optional<ListedSubject>(SubjectClass)>;

  enum Column { kTick, kLine, kDate, kKind, kAmount, kMemo, kSource, kDestination, kNote, kColumnCount };

  ImportBillWindow(LedgerDatabase& database, MessageService& messages, const LoginState& login,
                   std::filesystem::path rules_file, BillChooser choose_bill, SubjectChooser choose_subject,
                   QWidget* parent = nullptr);

  const std::vector<Proposal>& Proposals() const { return proposals_; }

 protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildControls();
  void ChooseBill();
  void OpenBill(const std::filesystem::path& file);
  // Keeping the subjects and ticks the user gave when the bill is proposed again.
  void Propose(bool keep_choices);
  void FillGrid();
  // The subject column a pick fills for a cell: its own when it is a subject cell, else the line's
  // first side without a subject, else the side of the entry's kind that rules rarely know.
  int PickColumn(int row, int column) const;
  void PickSubject(int row, int column);
  void PickCurrent();
  void SetSubject(int row, int column, const std::string& code);
  void TakeTicks();
  void PostTicked();

  LedgerDatabase& database_;
  MessageService& messages_;
  const LoginState& login_;
  std::filesystem::path rules_file_;
  BillChooser choose_bill_;
  SubjectChooser choose_subject_;
  std::optional<Bill> bill_;
  std::vector<Proposal> proposals_;
  std::map<char, std::vector<SubjectChoice>> choices_;
  bool placed_ = false;

  QLabel* file_label_ = nullptr;
  QLabel* rules_label_ = nullptr;
  QCheckBox* transfers_box_ = nullptr;
  QCheckBox* closed_box_ = nullptr;
  QTableWidget* grid_ = nullptr;
  QPushButton* open_button_ = nullptr;
  QPushButton* pick_button_ = nullptr;
  QPushButton* post_button_ = nullptr;
  QPushButton* exit_button_ = nullptr;
};

// The real question for the bill: an open-file dialog.
QString AskForBill(QWidget* owner);

}  // namespace money
