#pragma once

#include <filesystem>
#include <functional>

#include "reports/detail_request.h"
#include "ui/show_modal.h"

namespace money {

class LedgerDatabase;
class MessageService;
class SaveFileService;
struct LoginState;

// What the chart windows work with, handed to them by the main window's factories.
struct ChartServices {
  LedgerDatabase& database;
  MessageService& messages;
  SaveFileService& save_files;
  std::filesystem::path program_folder;  // where the picture export's save dialog starts
  const LoginState& login;
  ShowDetailLedger show_detail;  // the period detail ledger, for a month's bar
  ShowModal show_modal;          // how the print preview is shown
  std::function<int()> look;     // the main window's bar look: 1 Flat, 2 Enhanced, 3 Standard
  std::filesystem::path settings_file;  // where the chart windows keep their placement
};

}  // namespace money
