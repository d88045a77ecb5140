// TWorker: the one thread beside the dialog's window thread that runs its long computations
// (the preview, OK's curve), so that the window never waits for one. Jobs run one at a time in
// the order submitted, but only the newest waiting job is kept: a job submitted while another
// waits replaces it. Submitting can also cancel the job running now (a newer input makes it
// useless). A job that ends without being cancelled is marked done and the owner is woken
// (the wake function runs on the worker thread and must only hand over, e.g. post a message
// to the window); the owner then takes the job's result on its own thread.
#pragma once

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "curves/cancel.hpp"

namespace kq73 {

class TWorkerJob {
 public:
  virtual ~TWorkerJob() = default;

  // Cancels the job: it does not start, or it stops at its next cancellation point; it is
  // then never marked done. Any thread.
  void Cancel() noexcept { cancel_.Cancel(); }
  bool Cancelled() const noexcept { return cancel_.Cancelled(); }
  // The job ran to its end without being cancelled; its results may be read from then on.
  bool Done() const noexcept { return done_.load(std::memory_order_acquire); }

 protected:
  // The computation, on the worker thread inside the job's cancel scope. An exception that
  // leaves it (TCancelled included) ends the job without marking it done.
  virtual void Run() = 0;

 private:
  friend class TWorker;
  TCancelFlag cancel_;
  std::atomic<bool> done_{false};
};

class TWorker {
 public:
  explicit TWorker(std::function<void()> wake);
  // Cancels every job and waits for the thread to end.
  ~TWorker();
  TWorker(const TWorker&) = delete;
  TWorker& operator=(const TWorker&) = delete;

  // Queues job to run next, dropping (and cancelling) a job still waiting; with
  // cancelRunning the job running now is cancelled too. Starts the thread on first use.
  void Submit(std::shared_ptr<TWorkerJob> job, bool cancelRunning);
  // Cancels the running and the waiting job and returns once no job runs any more, so that
  // whatever the jobs read may be changed again. The thread stays for the next job.
  void CancelAndWait();
  // True while a job runs or waits.
  bool Busy() const;

 private:
  void Loop();

  std::function<void()> wake_;
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::shared_ptr<TWorkerJob> waiting_, running_;
  bool stop_ = false;
  std::thread thread_;
};

}  // namespace kq73
