#include "shell/input_method.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "support/temp_folder.h"

namespace money {
namespace {

// The variable as the test found it, put back when the test ends.
class SavedVariable {
 public:
  explicit SavedVariable(const char* name) : name_(name) {
    if (const char* value = std::getenv(name)) value_ = value;
  }
  ~SavedVariable() {
    if (value_) {
      ::setenv(name_, value_->c_str(), 1);
    } else {
      ::unsetenv(name_);
    }
  }

 private:
  const char* name_;
  std::optional<std::string> value_;
};

// A real process of this user named "fcitx5" (a copy of sleep), ended when the test ends.
class ProcessNamed {
 public:
  ProcessNamed(const test::TempFolder& folder, const char* name) {
    const std::filesystem::path program = folder / name;
    std::filesystem::copy_file("/bin/sleep", program);
    pid_ = ::fork();
    if (pid_ == 0) {
      ::execl(program.c_str(), name, "60", static_cast<char*>(nullptr));
      ::_exit(127);
    }
    // Running once its name shows in the process folder.
    const std::filesystem::path comm = std::filesystem::path("/proc") / std::to_string(pid_) / "comm";
    for (std::string seen; seen != name;) {
      std::ifstream in(comm);
      std::getline(in, seen);
    }
  }
  ~ProcessNamed() {
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
  }

 private:
  pid_t pid_;
};

TEST(InputMethodTest, OwnProcessIsFoundByItsExactName) {
  std::ifstream self("/proc/self/comm");
  std::string own_name;
  std::getline(self, own_name);
  EXPECT_TRUE(OwnProcessRunning(own_name));
  EXPECT_FALSE(OwnProcessRunning(own_name + "x"));
  EXPECT_FALSE(OwnProcessRunning(own_name.substr(0, own_name.size() - 1)));

  test::TempFolder processes;
  std::filesystem::create_directory(processes / "41");
  std::ofstream(processes / "41" / "comm") << "fcitx5-remote\n";
  EXPECT_FALSE(OwnProcessRunning("fcitx5", processes.Path()));
  std::filesystem::create_directory(processes / "42");
  std::ofstream(processes / "42" / "comm") << "fcitx5\n";
  EXPECT_TRUE(OwnProcessRunning("fcitx5", processes.Path()));
  EXPECT_FALSE(OwnProcessRunning("fcitx5", processes / "missing"));
}

// With an fcitx5 daemon running, the program chooses its input module, unless one is chosen already.
TEST(InputMethodTest, RunningFcitxIsUsedUnlessAModuleIsChosen) {
  const SavedVariable saved("QT_IM_MODULE");
  test::TempFolder folder;
  const ProcessNamed daemon(folder, "fcitx5");
  ::setenv("QT_IM_MODULE", "ibus", 1);
  UseRunningInputMethod();
  EXPECT_STREQ(std::getenv("QT_IM_MODULE"), "ibus");
  ::unsetenv("QT_IM_MODULE");
  UseRunningInputMethod();
  EXPECT_STREQ(std::getenv("QT_IM_MODULE"), kFcitxInputModule);
}

}  // namespace
}  // namespace money
