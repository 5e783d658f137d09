#pragma once

#include <filesystem>
#include <functional>
#include <string_view>

#include "reports/detail_request.h"
#include "ui/show_modal.h"

namespace money {

class LedgerDatabase;
class MessageService;
class SaveFileService;
class TreeList;

// Shows the chart of the focused subject of a query window's tree, whose key is the named field.
using ShowTreeChart = std::function<void(const TreeList& tree, std::string_view key_field)>;

// What the subject tree query windows work with, handed to them by the main window's factories.
struct TreeQueryServices {
  LedgerDatabase& database;
  MessageService& messages;
  SaveFileService& save_files;
  std::filesystem::path program_folder;  // where the export's save dialog starts
  std::filesystem::path settings_file;
  ShowDetailLedger show_detail;
  ShowModal show_modal;  // how the print preview is shown
  ShowTreeChart show_chart = {};  // "图表"; none: the window has no such button
};

}  // namespace money
