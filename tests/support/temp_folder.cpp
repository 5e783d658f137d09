#include "support/temp_folder.h"

#include <stdexcept>
#include <string>

#include <stdlib.h>
#include <unistd.h>

namespace money::test {

namespace {

// Scratch ledgers sync every commit to disk; on tmpfs (/dev/shm, where the machine has one) that costs
// nothing. A TMPDIR set by the caller wins.
std::filesystem::path ScratchRoot() {
  const std::filesystem::path memory = "/dev/shm";
  if (getenv("TMPDIR") == nullptr && access(memory.c_str(), W_OK | X_OK) == 0) return memory;
  return std::filesystem::temp_directory_path();
}

}  // namespace

TempFolder::TempFolder() {
  std::string pattern = (ScratchRoot() / "money-test-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot create a temporary folder");
  path_ = pattern;
}

TempFolder::~TempFolder() {
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

}  // namespace money::test
