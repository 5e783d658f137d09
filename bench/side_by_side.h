#pragma once

#include <benchmark/benchmark.h>

#include <QApplication>

#include <filesystem>
#include <functional>
#include <string>

namespace money {

// Times our operation and raw SQLite's alternately, each going first every other iteration, so that caches
// and the disk treat both alike; `prepare` runs untimed before each pair. The benchmark's own time is ours;
// the counters give both means ("ours_us", "raw_us") and "ratio", ours over raw.
void CompareAlternately(benchmark::State& state, const std::function<void()>& prepare,
                        const std::function<void()>& ours, const std::function<void()>& raw);

// The application object of the benchmarks that drive windows, on the offscreen platform unless told.
QApplication& OffscreenApplication();
// The large sample ledger the window benchmarks read (MONEY_BENCH_LEDGER, a copy). Throws when unset.
std::filesystem::path SampleLedgerFile();

// A temporary folder removed with its files.
class WorkFolder {
 public:
  WorkFolder();
  ~WorkFolder();
  WorkFolder(const WorkFolder&) = delete;
  WorkFolder& operator=(const WorkFolder&) = delete;

  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

// Runs a benchmark's body, reporting any failure as the benchmark's error.
void Guarded(benchmark::State& state, const std::function<void()>& body);

}  // namespace money
