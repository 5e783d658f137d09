#pragma once

#include <QObject>
#include <QString>

#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "storage/row_cache_reader.h"

namespace money {

// Reads a list on from where it stands to its end on a thread of its own, with a read-only connection of
// its own, and hands each read to the user-interface thread by queued call: the window repaints, scrolls
// what it has and can be closed meanwhile. It runs at most a few reads ahead of the user-interface
// thread, so rows wait in memory only once. Stopping interrupts the read under way; the loader waits for
// its thread when it goes, and what it had not handed over yet is dropped, so nothing outlives it.
class GridModelLoader : public QObject {
  Q_OBJECT

 public:
  struct Handlers {
    std::function<void(RowBatch batch)> batch_read;
    std::function<void()> finished;  // every row read
    std::function<void(const QString& message)> failed;
    // When given: the list's field names, before its first read.
    std::function<void(std::vector<std::string> field_names)> opened = {};
  };

  GridModelLoader(std::filesystem::path ledger, ListQuery query, ReadPosition from, Handlers handlers,
                  QObject* parent = nullptr);
  ~GridModelLoader() override;

  void Stop();

 private:
  void Run(std::filesystem::path ledger, ListQuery query, ReadPosition from);
  template <typename Call>
  void Hand(Call call);

  Handlers handlers_;
  std::atomic<bool> stopping_{false};
  std::mutex pending_mutex_;
  std::condition_variable pending_changed_;
  int pending_ = 0;  // reads handed over and not taken yet
  std::mutex reader_mutex_;
  ListReader* reader_ = nullptr;  // while the thread has one
  std::thread thread_;
};

}  // namespace money
