#pragma once

#include <filesystem>
#include <functional>

class QWidget;

namespace money {

class LedgerDatabase;
class MessageService;

// After a login: to a ledger whose chart holds only the three class roots, offers the starter chart
// (Yes/No, "No" the default). Yes lays it down and writes the bill rules that go with it into
// `rules_file` when there is none; a failure is told and nothing of the chart stays. No is remembered in
// the settings file, and the offer is not made again. `chart_laid` runs once the chart stands: the lists
// read before it (the subject pickers') are read again there. Throws what the ledger or the settings
// file throw.
void OfferStarterChart(LedgerDatabase& database, MessageService& messages, QWidget* owner,
                       const std::filesystem::path& settings_file, const std::filesystem::path& rules_file,
                       const std::function<void()>& chart_laid);

}  // namespace money
