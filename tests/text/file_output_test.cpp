/*
 * Checks that WriteFileBytes swaps in a file's new bytes completely and that a failed replacement
 * throws a runtime_error naming the file. A TempFolder gives each test its own empty directory, so
 * counting its entries shows whether anything was left beside the target.
 */
#include "text/file_output.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

#include "support/temp_folder.h"

namespace money {
namespace {

// Binary mode keeps the bytes as written, with no line-end translation; a file that cannot be
// opened reads as "".
std::string ReadFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(WriteFileBytesTest, ReplacesTheFileAndLeavesNothingElseBeside) {
  test::TempFolder folder;
  const std::filesystem::path file = folder / "明细.xls";
  { std::ofstream(file) << std::string(10000, 'x'); }
  WriteFileBytes(file, "new");
  EXPECT_EQ(ReadFile(file), "new");
  // One entry means any temporary file written on the way was moved onto the name or removed.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path()), {}), 1);
}

// The new bytes cannot take the name (a folder stands there): the error names the file, and nothing
// written on the way stays behind.
TEST(WriteFileBytesTest, AFailedReplacementLeavesWhatWasThere) {
  test::TempFolder folder;
  const std::filesystem::path file = folder / "out.txt";
  // A non-empty directory at the target name makes the replacement fail, while the "kept" file
  // inside shows whether it was disturbed.
  std::filesystem::create_directory(file);
  { std::ofstream(file / "kept") << "kept"; }
  try {
    WriteFileBytes(file, "new");
    FAIL() << "no error for " << file;
  } catch (const std::runtime_error& error) {
    // rfind with start position 0 matches only at the beginning, so this is a starts-with check on
    // the message.
    EXPECT_EQ(std::string(error.what()).rfind("Cannot write file \"" + file.string() + "\". ", 0), 0u) << error.what();
  }
  EXPECT_EQ(ReadFile(file / "kept"), "kept");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path()), {}), 1);
}

}  // namespace
}  // namespace money
