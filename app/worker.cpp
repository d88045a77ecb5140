#include "app/worker.hpp"

#include <utility>

namespace kq73 {

TWorker::TWorker(std::function<void()> wake) : wake_(std::move(wake)) {}

TWorker::~TWorker() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stop_ = true;
    if (waiting_) waiting_->Cancel();
    if (running_) running_->Cancel();
    waiting_.reset();
  }
  changed_.notify_all();
  if (thread_.joinable()) thread_.join();
}

void TWorker::Submit(std::shared_ptr<TWorkerJob> job, bool cancelRunning) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (waiting_) waiting_->Cancel();
    if (cancelRunning && running_) running_->Cancel();
    waiting_ = std::move(job);
    if (!thread_.joinable()) thread_ = std::thread([this] { Loop(); });
  }
  changed_.notify_all();
}

void TWorker::CancelAndWait() {
  std::unique_lock<std::mutex> lock(mutex_);
  if (waiting_) waiting_->Cancel();
  waiting_.reset();
  if (running_) running_->Cancel();
  changed_.wait(lock, [this] { return !running_; });
}

bool TWorker::Busy() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return waiting_ || running_;
}

void TWorker::Loop() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    changed_.wait(lock, [this] { return stop_ || waiting_; });
    if (stop_) return;
    running_ = std::move(waiting_);
    const std::shared_ptr<TWorkerJob> job = running_;
    lock.unlock();
    bool finished = false;
    if (!job->Cancelled()) {
      try {
        TCancelScope scope(job->cancel_);
        job->Run();
        finished = !job->Cancelled();
      } catch (...) {
        // Cancelled, or a failure the job did not handle itself: not done.
      }
    }
    if (finished) job->done_.store(true, std::memory_order_release);
    if (finished && wake_) wake_();
    lock.lock();
    running_.reset();
    changed_.notify_all();
  }
}

}  // namespace kq73
