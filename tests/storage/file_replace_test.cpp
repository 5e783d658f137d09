#include "storage/file_replace.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

#include "support/file_faults.h"
#include "support/temp_folder.h"

namespace money {
namespace {

namespace fs = std::filesystem;

long FileCount(const fs::path& folder) { return std::distance(fs::directory_iterator(folder), {}); }

// The umask of the test, set for its duration.
class Umask {
 public:
  explicit Umask(mode_t mask) : before_(::umask(mask)) {}
  ~Umask() { ::umask(before_); }

 private:
  mode_t before_;
};

TEST(FileReplaceTest, ReplacesTheFileAndLeavesNothingElseBeside) {
  test::TempFolder folder;
  const fs::path file = folder / "明细.xls";
  { std::ofstream(file) << std::string(10000, 'x'); }
  WriteFileBytes(file, "new");
  EXPECT_EQ(test::ReadWholeFile(file), "new");
  EXPECT_EQ(FileCount(folder.Path()), 1);
}

// A replaced file keeps its permissions; a new one gets what the user's umask leaves, never more.
TEST(FileReplaceTest, KeepsTheReplacedFilesModeAndMakesNewOnesByTheUmask) {
  test::TempFolder folder;
  const Umask umask(027);
  const fs::path kept = folder / "money.INI";
  { std::ofstream(kept) << "old"; }
  fs::permissions(kept, fs::perms::owner_read | fs::perms::owner_write | fs::perms::others_read);
  WriteFileBytes(kept, "new");
  EXPECT_EQ(fs::status(kept).permissions(), fs::perms::owner_read | fs::perms::owner_write | fs::perms::others_read);

  const fs::path made = folder / "新.txt";
  WriteFileBytes(made, "x");
  EXPECT_EQ(fs::status(made).permissions(), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

// Every way the replacement can fail leaves what was there, and nothing written on the way.
TEST(FileReplaceTest, AFailedReplacementLeavesWhatWasThere) {
  test::TempFolder folder;
  const fs::path file = folder / "Tool.ini";
  { std::ofstream(file) << "[Layout]\nState=kept\n"; }

  {
    const test::FileSizeLimit full_disk(8);
    EXPECT_THROW(WriteFileBytes(file, std::string(100, 'x')), FileReplaceError);
  }
  EXPECT_THROW(PlaceBuiltFile(file, [](const fs::path&) { throw std::runtime_error("build failed"); }),
               std::runtime_error);
  EXPECT_THROW(PlaceBuiltFile(
                   file, [](const fs::path& built) { std::ofstream(built) << "x"; }, ExistingFile::kRefuse),
               FileReplaceError);
  EXPECT_EQ(test::ReadWholeFile(file), "[Layout]\nState=kept\n");
  EXPECT_EQ(FileCount(folder.Path()), 1);

  // The new bytes cannot take the name (a folder stands there): the error names the file.
  const fs::path taken = folder / "out.txt";
  fs::create_directory(taken);
  try {
    WriteFileBytes(taken, "new");
    FAIL() << "no error for " << taken;
  } catch (const FileReplaceError& error) {
    EXPECT_EQ(std::string(error.what()).rfind("Cannot write file \"" + taken.string() + "\". ", 0), 0u)
        << error.what();
  }
  EXPECT_TRUE(fs::is_directory(taken));
  EXPECT_EQ(FileCount(folder.Path()), 2);
}

}  // namespace
}  // namespace money
