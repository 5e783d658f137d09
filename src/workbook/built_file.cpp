/*
 * Puts a whole file in place in one step. The contents are built into a new file beside the
 * target, flushed to the disk, then renamed over the target, so the target's path names either the
 * old file or the complete new one. Failure messages join the failed action, the path and the
 * system's text for errno.
 */
#include "workbook/built_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <stdexcept>

namespace money {

namespace {

// A name beside the file that no other writer of this process or another one takes.
std::filesystem::path TemporaryBeside(const std::filesystem::path& file) {
  // The process id and this counter together keep names apart between processes and between
  // threads of one process.
  static std::atomic<unsigned> next{0};
  return file.string() + ".~" + std::to_string(getpid()) + "-" + std::to_string(next++);
}

}  // namespace

std::string SystemFailure(const char* failure, const std::filesystem::path& file) {
  return std::string(failure) + " \"" + file.string() + "\". " + std::strerror(errno);
}

void PlaceBuiltFile(const std::filesystem::path& file, const std::function<void(const std::filesystem::path&)>& build) {
  const std::filesystem::path built = TemporaryBeside(file);
  // With O_EXCL, creation fails if the name already exists, so a file this code did not make is
  // never written or unlinked here.
  const int created = ::open(built.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (created < 0) throw std::runtime_error(SystemFailure("Cannot create file", file));
  ::close(created);
  try {
    build(built);
    // The file is reopened after `build` so that fsync reaches the bytes it wrote through its own
    // handle.
    const int descriptor = ::open(built.c_str(), O_WRONLY | O_CLOEXEC);
    const bool synced = descriptor >= 0 && ::fsync(descriptor) == 0;
    if (descriptor >= 0) ::close(descriptor);
    // The rename comes only after a successful fsync, so the target's name never points to
    // contents not yet on the disk.
    if (!synced || std::rename(built.c_str(), file.c_str()) != 0) {
      throw std::runtime_error(SystemFailure("Cannot write file", file));
    }
  } catch (...) {
    ::unlink(built.c_str());
    throw;
  }
}

}  // namespace money
