// Test support for TForm1: a view held in memory that records what the form did to it, a
// temporary program folder, and file helpers.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "app/form.hpp"
#include "util/text.hpp"

namespace kq73::test {

class FakeView : public TFormView {
 public:
  struct Status {
    std::u16string text;
    bool repaintNow = false;
    int bufferedLines = -1;  // lines in JG's command buffer when the label was set
  };
  struct Grid {
    int cols = 0;
    std::vector<std::u16string> header, cells;
    int row1Height = 0;
  };

  TForm1* form = nullptr;  // receives FormClose when the view closes
  int radio = -1;
  std::u16string edits[kEditCount];
  Grid grids[2];
  std::vector<Status> statuses;
  int left = 0, top = 0;
  int closes = 0;

  bool RadioChecked(int index) const override { return index == radio; }
  void SelectRadio(int index) override { radio = index; }
  std::u16string EditText(int edit) const override { return edits[edit]; }
  void SetEditText(int edit, const std::u16string& text) override { edits[edit] = text; }
  int GridColCount(int grid) const override { return grids[grid].cols; }
  void SetGridColCount(int grid, int cols) override {
    grids[grid].cols = cols;
    grids[grid].header.resize(cols);
    grids[grid].cells.resize(cols);
  }
  std::u16string GridCell(int grid, int col, int row) const override {
    const Grid& g = grids[grid];
    if (col < 0 || col >= g.cols) return {};
    return row == 0 ? g.header[col] : g.cells[col];
  }
  void SetGridCell(int grid, int col, int row, const std::u16string& text) override {
    Grid& g = grids[grid];
    ASSERT_TRUE(col >= 0 && col < g.cols) << "cell outside the grid";
    (row == 0 ? g.header[col] : g.cells[col]) = text;
  }
  void SetGridRowHeight(int grid, int row, int pixels) override {
    if (row == 1) grids[grid].row1Height = pixels;
  }
  void SetStatus(const std::u16string& text, bool repaintNow) override {
    statuses.push_back({text, repaintNow, form && form->JG ? form->JG->t_Mem.Count() : -1});
  }
  int Left() const override { return left; }
  int Top() const override { return top; }
  void SetPosition(int l, int t) override { left = l, top = t; }
  void Close() override {
    ++closes;
    if (form) form->FormClose();
  }
  bool CheckBoxChecked(TCheckBox box) const override { return checks[static_cast<int>(box)]; }
  void SetCheckBox(TCheckBox box, bool checked) override { checks[static_cast<int>(box)] = checked; }
  void EnableInput(TInputGroup group, bool on) override { enabled[static_cast<int>(group)] = on; }
  int PreviewWidth() const override { return 360; }
  int PreviewHeight() const override { return 366; }
  void ShowPreview(const TPreview* preview) override {
    shownPreview = preview;
    ++previewsShown;
  }

  bool checks[kCheckBoxCount] = {true};
  bool enabled[kInputGroupCount] = {true, true, true, true, true, true, true};
  const TPreview* shownPreview = nullptr;
  int previewsShown = 0;
};

// A fresh folder under the system's temporary folder, removed with everything in it.
class TempDir {
 public:
  TempDir() {
    std::random_device rd;
    path_ = std::filesystem::temp_directory_path() / ("kq73-test-" + std::to_string(rd()) + std::to_string(rd()));
    std::filesystem::create_directories(path_);
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& Path() const { return path_; }
  std::filesystem::path File(const std::string& name) const { return path_ / name; }
  std::u16string U16(const std::string& name) const { return Utf8ToU16((path_ / name).string()); }

 private:
  std::filesystem::path path_;
};

inline void WriteBytes(const std::filesystem::path& p, const std::string& bytes) {
  std::ofstream f(p, std::ios::binary);
  f << bytes;
  ASSERT_TRUE(f.good()) << p;
}

inline std::string ReadBytes(const std::filesystem::path& p) {
  std::ifstream f(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), {});
}

// Lines of a file's text (after a UTF-8 byte-order mark), split at CR LF.
inline std::vector<std::string> CrLfLines(std::string bytes) {
  if (bytes.rfind("\xEF\xBB\xBF", 0) == 0) bytes.erase(0, 3);
  std::vector<std::string> lines;
  std::size_t start = 0, pos;
  while ((pos = bytes.find("\r\n", start)) != std::string::npos) {
    lines.push_back(bytes.substr(start, pos - start));
    start = pos + 2;
  }
  if (start < bytes.size()) lines.push_back(bytes.substr(start));
  return lines;
}

// An exchange file in the shape Jw_cad writes, with the given "hp" points (number, x, y).
struct HP {
  int no;
  double x, y;
};
inline std::string ExchangeFile(const std::vector<HP>& pts, const std::string& extra = "") {
  std::string s = "hq\r\nhzs 420 297\r\n" + extra + "lg1\r\nly2\r\nlc3\r\nlt4\r\nlw5\r\n";
  for (const HP& p : pts) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "hp%d%s %.17g %.17g\r\n", p.no, p.no == 1 ? "" : "-", p.x, p.y);
    s += buf;
  }
  return s;
}

// The program folder's settings and exchange file with one form and view on it.
class FormTest : public ::testing::Test {
 protected:
  void SetUp() override { view.form = &form; }
  void Show() { form.FormShow(); }
  void WriteSettings(const std::string& bytes) { WriteBytes(dir.File("kq73.dat"), bytes); }
  void WriteExchange(const std::string& bytes) { WriteBytes(dir.File("JWC_TEMP.TXT"), bytes); }
  std::vector<std::string> SettingsLines() const { return CrLfLines(ReadBytes(dir.File("kq73.dat"))); }
  std::vector<std::string> ExchangeLines() const { return CrLfLines(ReadBytes(dir.File("JWC_TEMP.TXT"))); }

  TempDir dir;
  FakeView view;
  TForm1 form{view, dir.U16("kq73.exe")};
};

// One program folder with its form and view, for tests that run several dialogs side by side.
struct DialogRun {
  DialogRun() { view.form = &form; }
  void WriteExchange(const std::string& bytes) { WriteBytes(dir.File("JWC_TEMP.TXT"), bytes); }
  void WriteSettings(const std::string& bytes) { WriteBytes(dir.File("kq73.dat"), bytes); }
  std::vector<std::string> ExchangeLines() const { return CrLfLines(ReadBytes(dir.File("JWC_TEMP.TXT"))); }
  std::vector<std::string> SettingsLines() const { return CrLfLines(ReadBytes(dir.File("kq73.dat"))); }

  TempDir dir;
  FakeView view;
  TForm1 form{view, dir.U16("kq73.exe")};
};

}  // namespace kq73::test
