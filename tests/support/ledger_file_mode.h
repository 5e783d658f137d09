#pragma once

#include <filesystem>
#include <fstream>

namespace money::test {

// Whether the database file says it is kept with a write-ahead log: its header's read and write versions
// (bytes 18 and 19) are 2 then, and 1 with the rollback journal. Read from the file, not through a
// connection, which might change the mode on opening.
inline bool KeptWithWriteAheadLog(const std::filesystem::path& file) {
  char header[20] = {};
  std::ifstream(file, std::ios::binary).read(header, sizeof header);
  return header[18] == 2 && header[19] == 2;
}

}  // namespace money::test
