#pragma once

#include <QWidget>

#include <filesystem>
#include <functional>
#include <optional>

#include "insight/entry_search.h"
#include "transactions/windows/edit_dialog.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;

namespace money {

class GroupGrid;
class LedgerDatabase;
class MessageService;
struct LoginState;

// What the search window works with, handed to it by the main window's factory.
struct EntrySearchServices {
  LedgerDatabase& database;
  MessageService& messages;
  const LoginState& login;
  // Fills the edit dialog of the kind with the row and shows it modally; returns once it is closed.
  std::function<void(EntryKind, const JournalRow&)> edit_entry;
  std::filesystem::path settings_file;  // where the window keeps its placement
};

// "查找": a child window that looks for entries of every kind by a piece of their memo, with optional
// filters (date range, kind, subject with the subjects below it, amount range, operator). The entries
// found are listed newest first in a group grid; a double-click opens the entry's edit dialog, and the
// search runs again once the dialog is closed, so a change shows at once.
class EntrySearchWindow : public QWidget {
  Q_OBJECT

 public:
  // Reads the subjects and operators for the filters; lists nothing until the first search.
  explicit EntrySearchWindow(EntrySearchServices services, QWidget* parent = nullptr);
  // The size it opens at in the frame.
  QSize sizeHint() const override { return {900, 560}; }

  GroupGrid& Grid() const { return *grid_; }
  // Runs the search of the controls; an amount that is not a number is refused with a message.
  void Search();

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void BuildControls();
  void FillChoices();
  // The search the controls describe; nothing (after the message) when an amount is not a number.
  std::optional<EntrySearch> ReadControls();
  void ShowCount();
  void EditFocused();

  EntrySearchServices services_;
  QLineEdit* memo_ = nullptr;
  QCheckBox* dates_on_ = nullptr;
  QDateEdit* date_from_ = nullptr;
  QDateEdit* date_to_ = nullptr;
  QComboBox* kind_ = nullptr;
  QComboBox* subject_ = nullptr;
  QLineEdit* amount_from_ = nullptr;
  QLineEdit* amount_to_ = nullptr;
  QComboBox* operator_ = nullptr;
  QLabel* found_ = nullptr;
  GroupGrid* grid_ = nullptr;
  std::optional<EntrySearch> searched_;  // the search the grid lists
};

}  // namespace money
