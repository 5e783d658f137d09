/*
 * Reads a list on a worker thread started by the constructor and hands each part of it to the
 * user-interface thread by queued calls, through Hand. The two threads share pending_, the count
 * of handed reads not yet taken, under pending_mutex_, with pending_changed_ waking the worker
 * when it drops or on a stop. reader_ lets Stop reach the live ListReader under reader_mutex_. The
 * handlers run on the user-interface thread only: opened first, then each batch, then finished
 * once the end is read, or failed on an exception unless stopping. The destructor stops before it
 * joins, so the thread never stays blocked.
 */
#include "ui/grid_model_loader.h"

#include <exception>
#include <memory>

#include "storage/row_cache.h"

namespace money {

GridModelLoader::GridModelLoader(std::filesystem::path ledger, ListQuery query, ReadPosition from, Handlers handlers,
                                 QObject* parent)
    : QObject(parent), handlers_(std::move(handlers)) {
  // Assigned in the body, after every member is initialised, so the thread never sees a member not
  // yet made.
  thread_ = std::thread([this, ledger = std::move(ledger), query = std::move(query), from = std::move(from)] {
    Run(ledger, query, from);
  });
}

GridModelLoader::~GridModelLoader() {
  // Without Stop first, join could wait on a thread blocked for a free slot or inside a long read.
  Stop();
  thread_.join();
}

namespace {

// Reads handed over and not yet taken by the user-interface thread, at most.
constexpr int kReadsAhead = 3;

}  // namespace

void GridModelLoader::Stop() {
  // The flag is set before the notify under the lock, so a waiter that has just tested its
  // predicate cannot sleep through the wakeup.
  stopping_ = true;
  {
    const std::lock_guard lock(pending_mutex_);
    pending_changed_.notify_all();
  }
  // Under the same mutex that Forget takes, so the reader cannot be destroyed while Interrupt
  // runs.
  const std::lock_guard lock(reader_mutex_);
  if (reader_ != nullptr) reader_->Interrupt();
}

// Runs on the user-interface thread, unless the loader has gone (or is stopping) by then.
template <typename Call>
void GridModelLoader::Hand(Call call) {
  QMetaObject::invokeMethod(
      this,
      [this, call = std::move(call)]() mutable {
        // Tested when the call runs, so calls queued before a stop are dropped; calls still queued
        // when the loader is destroyed do not run, as Qt drops them with their context object.
        if (!stopping_) call();
      },
      Qt::QueuedConnection);
}

void GridModelLoader::Run(std::filesystem::path ledger, ListQuery query, ReadPosition from) {
  try {
    ListReader reader(ledger, std::move(query));
    {
      const std::lock_guard lock(reader_mutex_);
      reader_ = &reader;
    }
    // Declared after the reader, so it is destroyed first: reader_ is cleared under the lock
    // before the reader goes, on an exception too.
    struct Forget {
      GridModelLoader* loader;
      ~Forget() {
        const std::lock_guard lock(loader->reader_mutex_);
        loader->reader_ = nullptr;
      }
    } forget{this};
    if (handlers_.opened) Hand([this, names = reader.FieldNames()]() mutable { handlers_.opened(std::move(names)); });
    ReadPosition position = std::move(from);
    bool ended = false;
    while (!stopping_ && !ended) {
      // Between reads only: a read waiting for the user-interface thread would keep saves waiting.
      {
        std::unique_lock lock(pending_mutex_);
        // With three reads handed and untaken the worker sleeps; the user-interface thread taking
        // one brings pending_ to 2 and wakes it.
        pending_changed_.wait(lock, [this] { return pending_ < kReadsAhead || stopping_; });
      }
      ReadOnward(reader, position, [&](RowBatch part) {
        // Each part moves the position on, so the next round resumes after it; ended stops the
        // loop at the list's end.
        position = part.after;
        ended = part.ended;
        auto batch = std::make_shared<RowBatch>(std::move(part));
        {
          const std::lock_guard lock(pending_mutex_);
          // Counted before the call is queued, so the decrement on the user-interface thread can
          // never come first.
          ++pending_;
        }
        Hand([this, batch] {
          {
            const std::lock_guard lock(pending_mutex_);
            // Released before the handler runs, so the worker can read on while the handler works.
            --pending_;
            pending_changed_.notify_all();
          }
          handlers_.batch_read(std::move(*batch));
        });
      });
    }
    // A stop leaves ended false: a stopped loader never reports finished.
    if (ended) Hand([this] { handlers_.finished(); });
  } catch (const std::exception& error) {
    // A failure while stopping is not reported: nothing listens for it then.
    if (!stopping_) Hand([this, message = QString::fromUtf8(error.what())] { handlers_.failed(message); });
  } catch (...) {
    if (!stopping_) Hand([this] { handlers_.failed(QStringLiteral("Unknown error")); });
  }
}

}  // namespace money
