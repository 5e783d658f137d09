#pragma once

namespace money {

// The texts of the bill import: what is told of the file, of each bill line and of the rules file.
// %1 is the line number where a text names one.

// The file as a whole: nothing is imported.
inline constexpr const char* kBillUnreadable = "无法读取账单文件 %1。";
inline constexpr const char* kNotABill = "文件不是支付宝或微信支付账单：没有找到账单的列标题行。";
inline constexpr const char* kUnknownEncoding = "文件的文字编码无法识别（支付宝账单应为 GBK，微信账单应为 UTF-8）。";
inline constexpr const char* kDamagedWorkbook = "账单工作簿已损坏或不完整，读不出其中的工作表。";

// One bill line: that line is not imported, the others are.
inline constexpr const char* kIncompleteLine = "第%1行：字段不全（文件可能不完整），该行未导入。";
inline constexpr const char* kUnterminatedQuote = "第%1行：引号没有结束（文件可能不完整），该行及其后未导入。";
inline constexpr const char* kBadAmount = "第%1行：金额“%2”无法识别，该行未导入。";
inline constexpr const char* kBadDate = "第%1行：交易时间“%2”不是有效的日期，该行未导入。";
inline constexpr const char* kMissingSubject = "第%1行：没有规则匹配，请选择科目。";
inline constexpr const char* kUnknownSubject = "第%1行：科目“%2”不存在或不是该类的明细科目，该行未导入。";
inline constexpr const char* kPostedLine = "第%1行：已记账，流水号 %2。";
inline constexpr const char* kPostFailed = "第%1行：存盘失败（%2），该行未导入。";

// Rows left out on purpose.
inline constexpr const char* kSkippedStatus = "第%1行：交易状态为“%2”，跳过。";
inline constexpr const char* kSkippedZero = "第%1行：金额为零，跳过。";
inline constexpr const char* kSkippedNeutral = "第%1行：不计收支，跳过。";
inline constexpr const char* kSkippedUnticked = "第%1行：未勾选，跳过。";
// A line of a closed or refunded trade that the user chose to import anyway.
inline constexpr const char* kIncludedStatus = "第%1行：交易状态为“%2”，按选择仍导入。";
inline constexpr const char* kDuplicateOrder = "第%1行：订单号 %2 已导入过。";

// The end of an import.
inline constexpr const char* kImportSummary = "导入完成：记账 %1 笔，跳过 %2 笔，重复 %3 笔，拒绝 %4 笔。";

// The rules file.
inline constexpr const char* kRulesUnreadable = "无法读取规则文件 %1。";
inline constexpr const char* kBadRule = "规则文件第%1行：应写作“字段:文本=科目编号”，字段为交易分类、交易类型、交易对方、商品、收/付款方式或钱包。";

}  // namespace money
