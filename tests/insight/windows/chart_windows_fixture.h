#pragma once

#include <QDialog>

#include <chrono>
#include <filesystem>
#include <vector>

#include "access/login_state.h"
#include "insight/windows/chart_services.h"
#include "support/ledger_fixture.h"
#include "support/message_recorder.h"
#include "support/save_file_recorder.h"

namespace money::test {

// A small ledger of expenses under two branches, one posted on a parent itself, one refund, and a
// savings subject whose balance moves; the chart windows' services record what they are asked to show.
class ChartWindowsFixture : public LedgerFixture {
 protected:
  ChartWindowsFixture() {
    AddSubject("2001", "餐饮");
    AddSubject("2001001", "早餐");
    AddSubject("2002", "交通");
    AddSubject("3001", "中行");
    AddSubject("3002", "现金");
    PostAs(EntryKind::Expense, "2005.02.10", "3001", "2001001", 10, "", "9999", "");
    PostAs(EntryKind::Expense, "2005.03.01", "3001", "2001001", 12.5, "", "9999", "");
    PostAs(EntryKind::Expense, "2005.03.02", "3002", "2001", 10, "", "9999", "");
    PostAs(EntryKind::Expense, "2005.03.15", "3001", "2002", 3, "", "9999", "");
    PostAs(EntryKind::Transfer, "2005.03.20", "3001", "3002", 100, "", "9999", "");
  }

  ChartServices Services() {
    return {db_,
            messages_,
            saves_,
            folder_.Path(),
            login_,
            [this](const DetailRequest& request) { details_.push_back(request); },
            [this](QDialog& dialog) { shown_.push_back(&dialog); if (on_modal_) on_modal_(dialog); },
            [this] { return look_; },
            folder_ / "money.INI"};
  }

  MessageRecorder messages_;
  SaveFileRecorder saves_;
  LoginState login_{"9999", "系统管理员",
                    std::chrono::year_month_day{std::chrono::year{2005}, std::chrono::month{3}, std::chrono::day{31}}};
  std::vector<DetailRequest> details_;
  std::vector<QDialog*> shown_;
  std::function<void(QDialog&)> on_modal_;
  int look_ = 1;
};

}  // namespace money::test
