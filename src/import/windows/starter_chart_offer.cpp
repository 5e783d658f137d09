/*
 * Offers the starter chart after a login. A stored refusal or a chart with more than the class
 * roots ends it silently. A No is stored as 1, so the offer is skipped from then on. A Yes lays
 * the chart first.
 */
#include "import/windows/starter_chart_offer.h"

#include <exception>

#include "import/starter_chart.h"
#include "storage/settings_file.h"
#include "ui/message_service.h"

namespace money {

void OfferStarterChart(LedgerDatabase& database, MessageService& messages, QWidget* owner,
                       const std::filesystem::path& settings_file, const std::filesystem::path& rules_file,
                       const std::function<void()>& chart_laid) {
  SettingsFile settings(settings_file);
  if (settings.ReadInteger(kStarterChartSection, kStarterChartDeclinedKey, 0) == 1) return;
  if (!HasOnlyClassRoots(database)) return;
  if (messages.Ask(owner, QString::fromUtf8(kStarterChartQuestion)) == Answer::kNo) {
    settings.WriteInteger(kStarterChartSection, kStarterChartDeclinedKey, 1);
    return;
  }
  try {
    LayStarterChart(database);
  } catch (const std::exception&) {
    messages.Inform(owner, QString::fromUtf8(kStarterChartFailed));
    return;
  }
  // Reached only after the chart was laid; a failed chart leaves the rules file and the callback
  // untouched.
  WriteStarterRules(rules_file);
  chart_laid();
}

}  // namespace money
