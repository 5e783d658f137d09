#include "storage/busy_wait.h"

#include <sqlite3.h>

#include <algorithm>

namespace money {

namespace {

// The innermost scope of this thread; nullptr outside any step.
thread_local BusyWaitScope* current_scope = nullptr;

// Short sleeps first, so that a lock let go soon costs little; then a tenth of a second at a time.
constexpr int kSleepsMs[] = {1, 2, 5, 10, 15, 20, 25, 25, 25, 50, 50};
constexpr int kLongestSleepMs = 100;

}  // namespace

int BusyWait::Handler(void* wait, int attempts) { return static_cast<BusyWait*>(wait)->Wait(attempts); }

int BusyWait::Wait(int attempts) {
  const auto now = std::chrono::steady_clock::now();
  if (attempts == 0) {
    started_ = now;
    BusyWaitScope* scope = current_scope;
    if (scope != nullptr && scope->told_ == nullptr && observer_.begins) {
      scope->told_ = &observer_;
      try {
        observer_.begins();
      } catch (...) {
        // No exception may cross the engine; the wait goes on untold.
      }
    }
  }
  const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(now - started_);
  if (waited >= limit_) return 0;
  const int sleep = attempts < static_cast<int>(std::size(kSleepsMs)) ? kSleepsMs[attempts] : kLongestSleepMs;
  sqlite3_sleep(static_cast<int>(std::min<long long>(sleep, (limit_ - waited).count())));
  return 1;
}

BusyWaitScope::BusyWaitScope() : outer_(current_scope) { current_scope = this; }

BusyWaitScope::~BusyWaitScope() {
  current_scope = outer_;
  if (told_ != nullptr && told_->ends) {
    try {
      told_->ends();
    } catch (...) {
      // Telling that a wait is over must not turn a finished step into a failure.
    }
  }
}

}  // namespace money
