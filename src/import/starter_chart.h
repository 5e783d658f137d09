#pragma once

#include <filesystem>

namespace money {

class LedgerDatabase;

// Where the first-login offer is remembered once declined: the settings file's section and key.
inline constexpr const char* kStarterChartSection = "Import";
inline constexpr const char* kStarterChartDeclinedKey = "StarterChartDeclined";

// A starter chart for a family: incomes, expenses (居住 with 房租/水电燃气/物业) and savings (the wallets).
inline constexpr const char* kStarterChartQuestion =
    "科目表中只有收入、支出、节余三个大类。\n要建立一套家庭常用科目（工资、餐饮、交通、居住、现金、银行卡、支付宝、微信钱包等）吗？";
inline constexpr const char* kStarterChartFailed = " 建立常用科目失败！ ";

// True when the chart holds the three class roots and nothing else.
bool HasOnlyClassRoots(LedgerDatabase& database);

// Lays the starter chart down through the maintenance window's insert, in one transaction: every
// subject or none. Throws DatabaseError (having rolled back), also when a code exists already.
void LayStarterChart(LedgerDatabase& database);

// Writes the bill rules that go with the starter chart into `file` when there is no such file yet:
// the wallets and the common categories of the two bills. Returns false when the file existed.
bool WriteStarterRules(const std::filesystem::path& file);

}  // namespace money
