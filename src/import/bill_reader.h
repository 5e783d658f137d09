#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "import/csv_records.h"

namespace money {

enum class BillSource { kAlipay, kWeChat };

// The wallet's own name, as the rules file and the duplicate memory write it.
const char* WalletName(BillSource source);

// One line of a bill, its fields trimmed of blanks and tabs, under the names of the current layouts.
struct BillRow {
  int line = 0;
  std::string time;          // 交易时间 (older Alipay: 交易创建时间)
  std::string category;      // 交易分类 / 交易类型 (older Alipay: 类型)
  std::string counterparty;  // 交易对方
  std::string goods;         // 商品说明 / 商品 (older Alipay: 商品名称)
  std::string direction;     // 收/支
  std::string amount;        // 金额 / 金额(元) / 金额（元）, as written
  std::string method;        // 收/付款方式 / 支付方式 (older Alipay: none)
  std::string status;        // 交易状态 / 当前状态
  std::string order;         // 交易订单号 / 交易单号 (older Alipay: 交易号)
};

// A line that could not be read, with the message that names it.
struct LineProblem {
  int line = 0;
  std::string message;
};

struct Bill {
  BillSource source = BillSource::kAlipay;
  std::vector<BillRow> rows;
  std::vector<LineProblem> problems;
  // Not empty: the file is no bill that can be read, and nothing of it is imported.
  std::string refusal;
};

// Reads an Alipay or WeChat Pay bill, recognised by its content: a comma-separated text (UTF-8, or
// GBK/GB18030 as Alipay writes it) or an .xlsx workbook. Heading and summary lines are passed over.
Bill ReadBill(const std::filesystem::path& file);

// The bill in already split records (text lines or sheet rows).
Bill BillFromRecords(const std::vector<CsvRecord>& records);

}  // namespace money
