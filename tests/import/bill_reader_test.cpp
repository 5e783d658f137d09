/*
 * Tests that ReadBill recognises a bill by its bytes rather than its file name. It reads current
 * and older Alipay text in GBK, and WeChat text or workbooks, into the same BillRow fields. It
 * refuses files that are not bills with a distinct refusal message for each kind. Every case first
 * writes a file into the fixture's temporary folder through a test helper, then reads it back by
 * path. A truncated file keeps its whole lines and reports the cut line as a problem.
 */
#include "import/bill_reader.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "import/bill_files.h"
#include "import/import_messages.h"
#include "storage/text_helpers.h"
#include "support/temp_folder.h"

namespace money {
namespace {

// Lines: 交易时间, 分类, 交易对方, 商品, 收/支, 金额, 收/付款方式, 状态, 订单号.
const test::BillLines kLines = {
    {"2024-03-05 12:30:00", "餐饮美食", "老王面馆", "牛肉面, 加蛋", "支出", "25.00", "花呗", "交易成功", "20240305001"},
    {"2024-03-06 09:00:00", "退款", "老王面馆", "退款\n第二行", "收入", "1,234,567.89", "余额", "退款成功", "20240306002"},
};

// One input format to read. The file names do not match the content (text saved as c.xlsx, a
// workbook saved as d.csv), so the reader has to go by the bytes. When has_method is false, the
// row's method is expected to come back empty.
struct FormatCase {
  const char* name;
  const char* file;
  std::function<void(const std::filesystem::path&)> write;
  BillSource source;
  bool has_method;
};

// Each test gets a fresh temporary folder through folder_.
class BillReaderTest : public ::testing::Test {
 protected:
  test::TempFolder folder_;
};

TEST_F(BillReaderTest, ReadsEveryFormatByItsContent) {
  const FormatCase cases[] = {
      {"Alipay GBK", "a.csv", [](auto& f) { test::WriteFile(f, test::Gbk(test::AlipayText(kLines))); },
       BillSource::kAlipay, true},
      {"older Alipay GBK", "b.txt", [](auto& f) { test::WriteFile(f, test::Gbk(test::AlipayOldText(kLines))); },
       BillSource::kAlipay, false},
      {"WeChat text", "c.xlsx", [](auto& f) { test::WriteFile(f, test::WeChatText(kLines)); }, BillSource::kWeChat,
       true},
      {"WeChat workbook", "d.csv", [](auto& f) { test::WriteWeChatWorkbook(f, kLines); }, BillSource::kWeChat, true},
  };
  for (const FormatCase& c : cases) {
    const std::filesystem::path file = folder_ / c.file;
    c.write(file);
    const Bill bill = ReadBill(file);
    // ASSERT returns from the whole test, not just this case. That keeps rows[0] below from being
    // read on a refused file.
    ASSERT_EQ(bill.refusal, "") << c.name;
    EXPECT_TRUE(bill.problems.empty()) << c.name;
    EXPECT_EQ(bill.source, c.source) << c.name;
    ASSERT_EQ(bill.rows.size(), 2u) << c.name;
    const BillRow& first = bill.rows[0];
    EXPECT_EQ(first.time, "2024-03-05 12:30:00") << c.name;
    EXPECT_EQ(first.category, "餐饮美食") << c.name;
    EXPECT_EQ(first.counterparty, "老王面馆") << c.name;
    EXPECT_EQ(first.goods, "牛肉面, 加蛋") << c.name;
    EXPECT_EQ(first.direction, "支出") << c.name;
    EXPECT_EQ(first.amount, "25.00") << c.name;
    EXPECT_EQ(first.method, c.has_method ? "花呗" : "") << c.name;
    EXPECT_EQ(first.status, "交易成功") << c.name;
    EXPECT_EQ(first.order, "20240305001") << c.name;
    // The second row's goods field holds a newline and its amount has thousands separators. Both
    // must come through unchanged, so the record is not split at the newline and the amount is not
    // normalised.
    EXPECT_EQ(bill.rows[1].goods, "退款\n第二行") << c.name;
    EXPECT_EQ(bill.rows[1].amount, "1,234,567.89") << c.name;
    // Rows keep the file line they start on, not their index, so the second row's line only has to
    // be larger than the first's.
    EXPECT_GT(bill.rows[1].line, first.line) << c.name;
  }
}

TEST_F(BillReaderTest, RefusesFilesThatAreNoBill) {
  struct RefusalCase {
    const char* name;
    std::string bytes;
    std::string refusal;
  };
  // The whole workbook is read back as bytes so that its first half can serve as a damaged
  // workbook.
  std::string workbook_bytes;
  {
    test::WriteWeChatWorkbook(folder_ / "whole.xlsx", kLines);
    std::ifstream in(folder_ / "whole.xlsx", std::ios::binary);
    workbook_bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  // A table with other headers and an empty file are both kNotABill. Text the decoder cannot read
  // gets kUnknownEncoding. A workbook cut in half is reported as damaged, not as unknown.
  const RefusalCase cases[] = {
      {"another table", "日期,摘要,金额\r\n2024-03-05,午餐,25\r\n", kNotABill},
      {"an empty file", "", kNotABill},
      {"UTF-16 text", std::string("\xFF\xFE\x64\x00\x61\x00", 6), kUnknownEncoding},
      {"a cut workbook", workbook_bytes.substr(0, workbook_bytes.size() / 2), kDamagedWorkbook},
  };
  for (const RefusalCase& c : cases) {
    // All cases reuse one file name without an extension, so detection cannot lean on the name.
    test::WriteFile(folder_ / "bill", c.bytes);
    const Bill bill = ReadBill(folder_ / "bill");
    EXPECT_EQ(bill.refusal, c.refusal) << c.name;
    EXPECT_TRUE(bill.rows.empty()) << c.name;
  }
  // A path that does not exist is refused with kBillUnreadable filled with that path, not with
  // kNotABill.
  EXPECT_EQ(ReadBill(folder_ / "missing").refusal, FillPattern(kBillUnreadable, {(folder_ / "missing").string()}));
}

// A file cut in the middle of a line: the whole lines are read, the cut one is named.
TEST_F(BillReaderTest, TruncatedFileNamesTheCutLine) {
  const std::string whole = test::WeChatText(kLines);
  // Cutting at 第二行 ends the text inside the second row's quoted goods field, which already holds a
  // line break.
  const size_t cut_in_field = whole.find("第二行");
  test::WriteFile(folder_ / "quote.csv", whole.substr(0, cut_in_field));
  Bill bill = ReadBill(folder_ / "quote.csv");
  ASSERT_EQ(bill.rows.size(), 1u);
  ASSERT_EQ(bill.problems.size(), 1u);
  // The expected line is the first row's line plus one, the line where the unterminated record
  // began.
  EXPECT_EQ(bill.problems[0].message, FillPattern(kUnterminatedQuote, {std::to_string(bill.rows[0].line + 1)}));

  const std::string gbk = test::Gbk(test::AlipayText(kLines));
  // rfind finds 余额 in the second row's method field. Keeping three more bytes ends the line inside
  // a field and leaves half a character. The half character must be dropped rather than refused,
  // and the line is reported as incomplete.
  const size_t cut_in_line = gbk.rfind(test::Gbk("余额"));
  test::WriteFile(folder_ / "short.csv", gbk.substr(0, cut_in_line + 3));  // half of a GBK character too
  bill = ReadBill(folder_ / "short.csv");
  ASSERT_EQ(bill.rows.size(), 1u);
  ASSERT_EQ(bill.problems.size(), 1u);
  EXPECT_EQ(bill.problems[0].message, FillPattern(kIncompleteLine, {std::to_string(bill.problems[0].line)}));
  EXPECT_GT(bill.problems[0].line, bill.rows[0].line);
}

}  // namespace
}  // namespace money
