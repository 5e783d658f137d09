/*
 * Checks ProposedExportName, which builds the file name offered when a view is saved, from a
 * caption and an extension.
 */
#include "text/file_names.h"

#include <gtest/gtest.h>

namespace money {
namespace {

// Backslash, slash, colon, star, question mark, quote, angle brackets, bar and tab each become
// '-'. A name that already ends in the extension, in any letter case, is kept unchanged. An empty
// caption leaves only ".xls".
TEST(ProposedExportNameTest, EndsInTheExtensionAndHoldsNoCharacterThatFatOrWindowsRefuses) {
  const struct {
    const char* name;
    const char* extension;
    const char* proposed;
  } cases[] = {
      {"科目余额查询", "txt", "科目余额查询.txt"},
      {"期间发生数_ 2005.03.01-2005.03.04", "txt", "期间发生数_ 2005.03.01-2005.03.04.txt"},
      {"期间发生数明细_节余\\中行_2005.01.01-2005.03.31", "xls", "期间发生数明细_节余-中行_2005.01.01-2005.03.31.xls"},
      {"a/b:c*d?e\"f<g>h|i\tj", "xls", "a-b-c-d-e-f-g-h-i-j.xls"},
      {"科目明细_.XLS", "xls", "科目明细_.XLS"},
      {"", "xls", ".xls"},
  };
  // The caption is streamed on failure, so the message shows which row broke.
  for (const auto& c : cases) EXPECT_EQ(ProposedExportName(c.name, c.extension), c.proposed) << c.name;
}

}  // namespace
}  // namespace money
