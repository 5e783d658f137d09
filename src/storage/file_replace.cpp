#include "storage/file_replace.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <string>

namespace money {

namespace {

constexpr const char* kCannotCreateFile = "Cannot create file";
constexpr const char* kCannotWriteFile = "Cannot write file";
constexpr const char* kFileExists = "File exists";

FileReplaceError FileError(const char* failure, const std::filesystem::path& file, int error) {
  return FileReplaceError(std::string(failure) + " \"" + file.string() + "\". " + std::strerror(error), error);
}

// A name beside the file that no other writer of this process or another one takes.
std::filesystem::path TemporaryBeside(const std::filesystem::path& file) {
  static std::atomic<unsigned> next{0};
  return file.string() + ".~" + std::to_string(getpid()) + "-" + std::to_string(next++);
}

std::filesystem::path FolderOf(const std::filesystem::path& file) {
  return file.parent_path().empty() ? std::filesystem::path(".") : file.parent_path();
}

class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int Get() const { return fd_; }
  // 0 when closed cleanly, else the reason.
  int Close() {
    const int fd = fd_;
    fd_ = -1;
    return ::close(fd) == 0 ? 0 : errno;
  }

 private:
  int fd_;
};

// 0 when every byte is written, else the reason.
int WriteAll(int descriptor, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(descriptor, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written < 0) return errno;
    if (written == 0) return EIO;
    bytes.remove_prefix(static_cast<size_t>(written));
  }
  return 0;
}

// Flushes the built file and gives it the mode it is to have; 0 or the reason.
int Settle(const std::filesystem::path& built, const struct stat* replaced) {
  Descriptor file(::open(built.c_str(), O_RDWR | O_CLOEXEC));
  if (file.Get() < 0) return errno;
  if (replaced != nullptr && ::fchmod(file.Get(), replaced->st_mode & 07777) != 0) return errno;
  if (::fsync(file.Get()) != 0) return errno;
  return file.Close();
}

// Puts the built file at its name; 0 or the reason.
int MoveIntoPlace(const std::filesystem::path& built, const std::filesystem::path& file, ExistingFile existing) {
  if (existing == ExistingFile::kReplace) return std::rename(built.c_str(), file.c_str()) == 0 ? 0 : errno;
  // A link fails when the name is taken, so a file that appeared meanwhile is not overwritten either.
  if (::link(built.c_str(), file.c_str()) != 0) return errno;
  ::unlink(built.c_str());
  return 0;
}

}  // namespace

std::string SystemFailure(const char* failure, const std::filesystem::path& file) {
  return std::string(failure) + " \"" + file.string() + "\". " + std::strerror(errno);
}

void PlaceBuiltFile(const std::filesystem::path& file, const std::function<void(const std::filesystem::path&)>& build,
                    ExistingFile existing) {
  struct stat replaced {};
  const bool exists = ::stat(file.c_str(), &replaced) == 0;
  if (exists && existing == ExistingFile::kRefuse) throw FileError(kCannotCreateFile, file, EEXIST);
  const std::filesystem::path built = TemporaryBeside(file);
  // Made here, empty, so that a folder that takes no new file is told under the target's name. The mode
  // asked for is filtered by the umask, as for any file the user makes.
  Descriptor created(::open(built.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
  if (created.Get() < 0) throw FileError(kCannotCreateFile, file, errno);
  created.Close();
  try {
    build(built);
  } catch (...) {
    ::unlink(built.c_str());
    throw;
  }
  int error = Settle(built, exists && S_ISREG(replaced.st_mode) ? &replaced : nullptr);
  if (error == 0) error = MoveIntoPlace(built, file, existing);
  if (error != 0) {
    ::unlink(built.c_str());
    throw FileError(error == EEXIST ? kFileExists : kCannotWriteFile, file, error);
  }
  Descriptor folder(::open(FolderOf(file).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (folder.Get() >= 0) ::fsync(folder.Get());
}

void WriteFileBytes(const std::filesystem::path& file, std::string_view bytes) {
  PlaceBuiltFile(file, [&](const std::filesystem::path& built) {
    Descriptor out(::open(built.c_str(), O_WRONLY | O_CLOEXEC));
    if (out.Get() < 0) throw FileError(kCannotWriteFile, file, errno);
    int error = WriteAll(out.Get(), bytes);
    if (error == 0) error = out.Close();
    if (error != 0) throw FileError(kCannotWriteFile, file, error);
  });
}

}  // namespace money
