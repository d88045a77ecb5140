// A dialog view held in memory with a message loop, for the benchmarks of the dialog's logic:
// the form gets a worker, whose wakes WaitForPreview hands to the form on the calling thread
// as the window's loop does.
#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "app/form.hpp"

namespace kq73::bench {

class TLoopView final : public TFormView {
 public:
  TForm1* form = nullptr;
  int radio = -1;
  std::u16string edits[kEditCount];
  std::vector<std::u16string> cells[2][2];
  bool checks[kCheckBoxCount] = {true, false, false, false};
  int shown = 0;

  bool RadioChecked(int index) const override { return index == radio; }
  void SelectRadio(int index) override { radio = index; }
  std::u16string EditText(int edit) const override { return edits[edit]; }
  void SetEditText(int edit, const std::u16string& text) override { edits[edit] = text; }
  int GridColCount(int grid) const override { return static_cast<int>(cells[grid][0].size()); }
  void SetGridColCount(int grid, int cols) override {
    cells[grid][0].resize(cols);
    cells[grid][1].resize(cols);
  }
  std::u16string GridCell(int grid, int col, int row) const override { return cells[grid][row][col]; }
  void SetGridCell(int grid, int col, int row, const std::u16string& text) override { cells[grid][row][col] = text; }
  void SetGridRowHeight(int, int, int) override {}
  void SetStatus(const std::u16string&, bool) override {}
  int Left() const override { return 0; }
  int Top() const override { return 0; }
  void SetPosition(int, int) override {}
  void Close() override {}
  bool CheckBoxChecked(TCheckBox box) const override { return checks[static_cast<int>(box)]; }
  void SetCheckBox(TCheckBox box, bool checked) override { checks[static_cast<int>(box)] = checked; }
  void EnableInput(TInputGroup, bool) override {}
  int PreviewWidth() const override { return 352; }
  int PreviewHeight() const override { return 326; }
  void ShowPreview(const TPreview* p) override { shown += p != nullptr; }
  std::function<void()> WorkerWake() override {
    return [this] {
      std::lock_guard<std::mutex> lock(mutex_);
      ++wakes_;
      cv_.notify_all();
    };
  }

  // Hands wakes to the form until it has shown the preview of the current input.
  void WaitForPreview() {
    while (form->Computing()) {
      std::unique_lock<std::mutex> lock(mutex_);
      cv_.wait(lock, [&] { return wakes_ > handled_; });
      ++handled_;
      lock.unlock();
      form->WorkerDone();
    }
  }

 private:
  std::mutex mutex_;
  std::condition_variable cv_;
  int wakes_ = 0, handled_ = 0;
};

}  // namespace kq73::bench
