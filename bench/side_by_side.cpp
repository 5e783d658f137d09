/*
 * Shared helpers for the side-by-side benchmarks: a process-wide offscreen QApplication, the
 * sample ledger path from the environment, a self-removing temporary folder, and alternating
 * timing of our code against raw SQLite. CompareAlternately runs `prepare` untimed, then both
 * operations in swapping order, and turns the summed times into counters.
 */
#include "side_by_side.h"

#include <stdlib.h>

#include <cstdlib>

#include <chrono>
#include <exception>
#include <stdexcept>

namespace money {

namespace {

double SecondsOf(const std::function<void()>& operation) {
  const auto start = std::chrono::steady_clock::now();
  operation();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

QApplication& OffscreenApplication() {
  // Kept static because QApplication holds on to argc and argv for its whole life.
  static int argc = 1;
  static char name[] = "money_bench";
  static char* argv[] = {name, nullptr};
  // Set before construction, since the platform is chosen then; an explicit setting is kept.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  static QApplication application(argc, argv);
  return application;
}

std::filesystem::path SampleLedgerFile() {
  const char* file = std::getenv("MONEY_BENCH_LEDGER");
  if (file == nullptr || *file == '\0') throw std::runtime_error("MONEY_BENCH_LEDGER names no ledger");
  return file;
}

WorkFolder::WorkFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "money-bench-XXXXXX").string();
  // mkdtemp rewrites the XXXXXX inside the string's buffer, so pattern then names the created
  // folder.
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot create a work folder");
  path_ = pattern;
}

WorkFolder::~WorkFolder() {
  std::error_code ignored;
  // The error_code overload keeps the destructor from throwing.
  std::filesystem::remove_all(path_, ignored);
}

void CompareAlternately(benchmark::State& state, const std::function<void()>& prepare,
                        const std::function<void()>& ours, const std::function<void()>& raw) {
  double ours_seconds = 0;
  double raw_seconds = 0;
  bool ours_first = true;
  for (auto _ : state) {
    prepare();
    double ours_time = 0;
    double raw_time = 0;
    if (ours_first) {
      ours_time = SecondsOf(ours);
      raw_time = SecondsOf(raw);
    } else {
      raw_time = SecondsOf(raw);
      ours_time = SecondsOf(ours);
    }
    ours_first = !ours_first;
    ours_seconds += ours_time;
    raw_seconds += raw_time;
    // The benchmark's own time is ours alone; raw appears only in the counters.
    state.SetIterationTime(ours_time);
  }
  // kAvgIterations divides by the iteration count: 4 iterations totalling 0.008 s give 2000.
  state.counters["ours_us"] = benchmark::Counter(ours_seconds * 1e6, benchmark::Counter::kAvgIterations);
  state.counters["raw_us"] = benchmark::Counter(raw_seconds * 1e6, benchmark::Counter::kAvgIterations);
  // Zero stands in for the ratio when raw measured no time, avoiding division by zero.
  state.counters["ratio"] = raw_seconds > 0 ? ours_seconds / raw_seconds : 0;
}

void Guarded(benchmark::State& state, const std::function<void()>& body) {
  try {
    body();
  } catch (const std::exception& error) {
    state.SkipWithError(error.what());
  }
}

}  // namespace money
