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
inline constexpr const char* kPostingProgress = "正在导入账单……";
inline constexpr const char* kStopPosting = "停止";

// The bill import window, a child window of the main frame opened by 导入账单: it opens an Alipay or
// WeChat Pay bill, shows one row per bill line with the entry proposed for it (subjects from the rules
// file beside the settings file) or the reason it is none, lets the user pick subjects and tick lines
// off, and posts the ticked lines as the logged-in operator, one entry at a time. The summary and the
// reasons stay on the rows afterwards.
class ImportBillWindow : public QWidget {
  Q_OBJECT

 public:
  // Asks for the bill to open: a path, or empty when the user cancels.
  using BillChooser = std::function<QString(QWidget* owner)>;

  enum Column { kTick, kLine, kDate, kKind, kAmount, kMemo, kSource, kDestination, kNote, kColumnCount };

  ImportBillWindow(LedgerDatabase& database, MessageService& messages, const LoginState& login,
                   std::filesystem::path rules_file, BillChooser choose_bill, QWidget* parent = nullptr);

  const std::vector<Proposal>& Proposals() const { return proposals_; }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void BuildControls();
  void ChooseBill();
  void OpenBill(const std::filesystem::path& file);
  void Propose();
  void FillGrid();
  void TakeChoices();
  void PostTicked();

  LedgerDatabase& database_;
  MessageService& messages_;
  const LoginState& login_;
  std::filesystem::path rules_file_;
  BillChooser choose_bill_;
  std::optional<Bill> bill_;
  std::vector<Proposal> proposals_;
  std::map<char, std::vector<SubjectChoice>> choices_;
  bool placed_ = false;

  QLabel* file_label_ = nullptr;
  QLabel* rules_label_ = nullptr;
  QCheckBox* transfers_box_ = nullptr;
  QTableWidget* grid_ = nullptr;
  QPushButton* open_button_ = nullptr;
  QPushButton* post_button_ = nullptr;
  QPushButton* exit_button_ = nullptr;
};

// The real question for the bill: an open-file dialog.
QString AskForBill(QWidget* owner);

}  // namespace money
