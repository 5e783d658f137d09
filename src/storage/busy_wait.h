#pragma once

#include <chrono>
#include <functional>

namespace money {

// What the program does while a statement waits for another program to let go of the ledger file: told
// once when a wait begins and once when it is over (the statement went on, or gave up as busy).
struct BusyWaitObserver {
  std::function<void()> begins;
  std::function<void()> ends;
};

// How long a statement waits for a busy ledger file before it gives up.
inline constexpr std::chrono::milliseconds kBusyWaitLimit{15000};

// A connection's waiting for its file: installed as the engine's busy handler, it sleeps a little at a
// time until the limit and tells the observer of the wait. A wait is told only inside a BusyWaitScope of
// the same thread (a step of a Statement), which tells that the wait is over when the step returns.
class BusyWait {
 public:
  BusyWait() = default;
  BusyWait(const BusyWait&) = delete;
  BusyWait& operator=(const BusyWait&) = delete;

  void SetObserver(BusyWaitObserver observer) { observer_ = std::move(observer); }
  void SetLimit(std::chrono::milliseconds limit) { limit_ = limit; }

  // The engine's busy handler (sqlite3_busy_handler) with a BusyWait as its data: 1 to try again.
  static int Handler(void* wait, int attempts);

 private:
  friend class BusyWaitScope;
  int Wait(int attempts);

  BusyWaitObserver observer_;
  std::chrono::milliseconds limit_ = kBusyWaitLimit;
  std::chrono::steady_clock::time_point started_;
};

// Lives for one step of a statement: the end of a wait that began inside it is told when it goes.
class BusyWaitScope {
 public:
  BusyWaitScope();
  ~BusyWaitScope();
  BusyWaitScope(const BusyWaitScope&) = delete;
  BusyWaitScope& operator=(const BusyWaitScope&) = delete;

 private:
  BusyWaitScope* outer_;
  const BusyWaitObserver* told_ = nullptr;

  friend class BusyWait;
};

}  // namespace money
