/*
 * Finds the bill table in a file and turns its lines into BillRows. ReadBill first tries the file
 * as a workbook and, when it is none, decodes its bytes as text and splits them into
 * comma-separated records. Either way BillFromRecords looks for the first record that holds every
 * heading of a known layout, maps each field to its column, and reads the records after it until a
 * line of dashes. Short lines become problems rather than rows, and a text file that ends inside a
 * quote gets one more problem.
 */
#include "import/bill_reader.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <iterator>
#include <optional>

#include "import/bill_text.h"
#include "import/import_messages.h"
#include "import/xlsx_sheet.h"
#include "storage/text_helpers.h"

namespace money {
namespace {

// The fields of a BillRow in this order: time, category, counterparty, goods, direction, amount, method,
// status, order. An empty heading: the layout has no such column.
constexpr size_t kFieldCount = 9;

// The headings follow BillRow's field order, and an empty one leaves that field empty in every
// row.
struct Layout {
  BillSource source;
  std::array<const char*, kFieldCount> headings;
};

// Tried in this order against each record; the first layout whose headings are all present is
// used.
constexpr Layout kLayouts[] = {
    // Alipay, current export.
    {BillSource::kAlipay,
     {"交易时间", "交易分类", "交易对方", "商品说明", "收/支", "金额", "收/付款方式", "交易状态", "交易订单号"}},
    // Alipay, older export.
    {BillSource::kAlipay,
     {"交易创建时间", "类型", "交易对方", "商品名称", "收/支", "金额（元）", "", "交易状态", "交易号"}},
    // WeChat Pay, text and workbook.
    {BillSource::kWeChat,
     {"交易时间", "交易类型", "交易对方", "商品", "收/支", "金额(元)", "支付方式", "当前状态", "交易单号"}},
};

// Indexed by the BillSource value, so its order must follow the enum's.
constexpr const char* kWalletNames[] = {"支付宝", "微信"};

// The column of each field of the layout in this heading record, or nothing when a heading is missing.
std::optional<std::array<int, kFieldCount>> Columns(const Layout& layout, const CsvRecord& record) {
  std::array<int, kFieldCount> columns{};
  for (size_t field = 0; field < kFieldCount; ++field) {
    columns[field] = -1;
    // A field the layout lacks keeps column -1 and does not make the heading record fail.
    if (*layout.headings[field] == '\0') continue;
    for (size_t column = 0; column < record.fields.size(); ++column) {
      // When a heading repeats, the last column with it is used.
      if (Trimmed(record.fields[column]) == layout.headings[field]) columns[field] = static_cast<int>(column);
    }
    if (columns[field] < 0) return std::nullopt;
  }
  return columns;
}

size_t FilledFields(const CsvRecord& record) {
  return static_cast<size_t>(std::count_if(record.fields.begin(), record.fields.end(),
                                           [](const std::string& field) { return !Trimmed(field).empty(); }));
}

// A field with column -1 stays empty.
BillRow RowOf(const CsvRecord& record, const std::array<int, kFieldCount>& columns) {
  std::array<std::string, kFieldCount> values;
  for (size_t field = 0; field < kFieldCount; ++field) {
    if (columns[field] >= 0) values[field] = Trimmed(record.fields[columns[field]]);
  }
  return BillRow{record.line, values[0], values[1], values[2], values[3], values[4],
                 values[5],   values[6], values[7], values[8]};
}

Bill Refused(std::string message) {
  Bill bill;
  bill.refusal = std::move(message);
  return bill;
}

}  // namespace

const char* WalletName(BillSource source) { return kWalletNames[static_cast<int>(source)]; }

// Records before the heading, such as titles and account details, are passed over. A record only
// becomes a row if it has at least `needed` fields: with the highest column at 10, needed is 11.
Bill BillFromRecords(const std::vector<CsvRecord>& records) {
  for (auto heading = records.begin(); heading != records.end(); ++heading) {
    for (const Layout& layout : kLayouts) {
      const std::optional<std::array<int, kFieldCount>> columns = Columns(layout, *heading);
      if (!columns) continue;
      Bill bill;
      bill.source = layout.source;
      const size_t needed = static_cast<size_t>(*std::max_element(columns->begin(), columns->end())) + 1;
      for (auto record = std::next(heading); record != records.end(); ++record) {
        // A line of dashes ends the table (the totals follow); notes fill one field, an empty row none.
        if (!record->fields.empty() && Trimmed(record->fields.front()).starts_with("---")) break;
        // Skips empty rows and note rows, which have at most one filled field.
        if (FilledFields(*record) <= 1) continue;
        if (record->fields.size() < needed) {
          bill.problems.push_back({record->line, FillPattern(kIncompleteLine, {std::to_string(record->line)})});
          continue;
        }
        bill.rows.push_back(RowOf(*record, *columns));
      }
      return bill;
    }
  }
  // No record holds all the headings of any layout.
  return Refused(kNotABill);
}

Bill ReadBill(const std::filesystem::path& file) {
  const SheetRows sheet = ReadFirstSheet(file);
  if (sheet.status == SheetRows::Status::kDamaged) return Refused(kDamagedWorkbook);
  // Any other workbook status means the file is no workbook, so it is read as text.
  if (sheet.status == SheetRows::Status::kRead) return BillFromRecords(sheet.records);

  std::ifstream stream(file, std::ios::binary);
  if (!stream) return Refused(FillPattern(kBillUnreadable, {file.string()}));
  const std::string bytes((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
  const std::optional<std::string> text = DecodeBillText(bytes);
  if (!text) return Refused(kUnknownEncoding);
  const CsvText csv = ReadCsv(*text);
  Bill bill = BillFromRecords(csv.records);
  // The unterminated quote is reported only for an accepted bill, under the line where the quote
  // opened.
  if (bill.refusal.empty() && csv.unterminated_line > 0) {
    bill.problems.push_back(
        {csv.unterminated_line, FillPattern(kUnterminatedQuote, {std::to_string(csv.unterminated_line)})});
  }
  return bill;
}

}  // namespace money
