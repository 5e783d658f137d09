#include "import/bill_text.h"

#include <gtest/gtest.h>

#include "import/bill_files.h"

namespace money {
namespace {

TEST(BillTextTest, DecodesUtf8AndGbkAndRefusesWhatIsNeither) {
  EXPECT_EQ(DecodeBillText("\xEF\xBB\xBF交易时间,金额"), "交易时间,金额");
  EXPECT_EQ(DecodeBillText(test::Gbk("支付宝交易明细,餐饮美食,￥25")), "支付宝交易明细,餐饮美食,￥25");
  // A four-byte GB18030 sequence (beyond GBK) reads too.
  EXPECT_EQ(DecodeBillText(test::Gbk("€𠀀")), "€𠀀");
  // A character cut by the end of a truncated file is left out.
  EXPECT_EQ(DecodeBillText(test::Gbk("餐饮").substr(0, 3)), "餐");
  // UTF-16 (a NUL in every ASCII character) and bytes that are no GB18030 are no bill text.
  EXPECT_FALSE(DecodeBillText(std::string("\xFF\xFE\x61\x00", 4)));
  EXPECT_FALSE(DecodeBillText(std::string("\x81\x20\x81\x20", 4)));
}

TEST(BillTextTest, CutsWholeCharacters) {
  EXPECT_EQ(CutToCharacters("餐饮美食abc", 3), "餐饮美");
  EXPECT_EQ(CutToCharacters("ab", 5), "ab");
  EXPECT_EQ(CutToCharacters("a𠀀b", 2), "a𠀀");
}

}  // namespace
}  // namespace money
