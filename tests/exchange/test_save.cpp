// Saving the command buffer: file layout and encodings, failures that leave the old file as it
// was, and the round trip of every entity kind through the reader.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "exchange/jgdata.hpp"
#include "platform/platform.hpp"
#include "support/save_faults.hpp"
#include "util/text.hpp"

namespace kq73 {
namespace {

namespace fs = std::filesystem;

const std::string kBom = "\xEF\xBB\xBF";

// A fresh folder per test, removed afterwards.
class Save : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string tmpl = (fs::temp_directory_path() / "kq73-save-XXXXXX").string();
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    dir_ = tmpl;
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  std::u16string Path(const std::string& name) const { return Utf8ToU16((dir_ / name).string()); }
  static std::string ReadAll(const std::u16string& path) {
    std::ifstream in(U16ToUtf8(path), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

  fs::path dir_;
};

TEST_F(Save, FileLayoutAndEncodings) {
  struct Case {
    const char* name;
    bool utf8;
    std::vector<std::u16string> lines;
    std::string bytes;
  } cases[] = {
      {"nothing buffered", false, {}, "hq\r\n"},
      {"nothing buffered, UTF-8", true, {}, kBom + "hq\r\n"},
      {"every line ends with CR LF, a quote does not join lines", false,
       {u"hd", u"ch 0 0 1 0 \"a\"", u"0 0 1 1", u""}, "hd\r\nch 0 0 1 0 \"a\"\r\n0 0 1 1\r\n\r\n"},
      {"ASCII in UTF-8 gets the byte-order mark", true, {u"hd"}, kBom + "hd\r\n"},
      {"Japanese text in code page 932", false, {u"h#曲線", u"hd"}, "h#\x8B\xC8\x90\xFC\r\nhd\r\n"},
      {"Japanese text in UTF-8", true, {u"h#曲線"}, kBom + "h#\xE6\x9B\xB2\xE7\xB7\x9A\r\n"},
      {"a character code page 932 lacks becomes ?", false, {u"h#a한b", u"hd"}, "h#a?b\r\nhd\r\n"},
      {"a line break inside a text stays inside its line", false, {u"h#a\nb", u"hd"},
       "h#a b\r\nhd\r\n"},
      {"a NUL inside a text is written as a space", false, {std::u16string(u"h#a\0b", 5), u"hd"},
       "h#a b\r\nhd\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TJGdata g;
    g.MojiCode = c.utf8;
    for (const auto& l : c.lines) g.SendMem(l);
    EXPECT_EQ(g.OutputBytes(), c.bytes);
    const std::u16string fn = Path("JWC_TEMP.TXT");
    EXPECT_TRUE(g.SaveTempFile(fn));
    EXPECT_EQ(ReadAll(fn), c.bytes);
  }
}

TEST_F(Save, ReplacesAnOlderLongerFileAndCanSaveTwice) {
  const std::u16string fn = Path("JWC_TEMP.TXT");
  std::ofstream(U16ToUtf8(fn), std::ios::binary) << std::string(10000, 'x');
  TJGdata g;
  g.SendMem(u"hd");
  g.S_Line(0, 0, 1, 1);
  ASSERT_TRUE(g.SaveTempFile(fn));
  EXPECT_EQ(ReadAll(fn), "hd\r\n0 0 1 1\r\n");
  ASSERT_TRUE(g.SaveTempFile(fn));
  EXPECT_EQ(ReadAll(fn), "hd\r\n0 0 1 1\r\n");
  EXPECT_EQ(g.t_MemN, 2);  // the buffer stays as it was
}

TEST_F(Save, FailedSavesReportWhyAndTouchNothing) {
  fs::create_directory(dir_ / "folder");
  struct Case {
    const char* name;
    std::u16string path;
    platform::FileStatus status;
  } cases[] = {
      {"the path is a folder", Path("folder"), platform::FileStatus::NotRegular},
      {"the folder does not exist", Path("missing/JWC_TEMP.TXT"), platform::FileStatus::Missing},
      {"an empty path", u"", platform::FileStatus::Missing},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TJGdata g;
    g.SendMem(u"hd");
    bool ok = true;
    EXPECT_NO_THROW(ok = g.SaveTempFile(c.path));
    EXPECT_FALSE(ok);
    EXPECT_EQ(g.SaveStatus, c.status);
    EXPECT_EQ(g.t_MemN, 1);
  }
  EXPECT_TRUE(fs::is_directory(dir_ / "folder"));  // never deletes a folder
  EXPECT_TRUE(fs::is_empty(dir_ / "folder"));
  EXPECT_FALSE(fs::exists(dir_ / "missing"));
}

// Each step of the save failing, in both encodings: the exchange file Jw_cad wrote stays byte
// for byte, nothing else is left in the folder, and the status names the step.
TEST_F(Save, FailedStepKeepsJwcadsFileByteForByte) {
  const std::string jwcad = "hq\r\nhzs 420 297\r\nhp1 0 0\r\nhp2- 10 0\r\n";
  const std::u16string fn = Path("JWC_TEMP.TXT");
  for (const bool utf8 : {false, true}) {
    for (const test::TSaveFault& c : test::kSaveFaults) {
      SCOPED_TRACE(testing::Message() << c.name << (utf8 ? ", UTF-8" : ", code page 932"));
      std::ofstream(U16ToUtf8(fn), std::ios::binary) << jwcad;
      TJGdata g;
      g.MojiCode = utf8;
      g.SendMem(u"h#曲線");
      for (int i = 0; i < 60000; ++i) g.S_Line(i, 0.5, i + 1, 0.25);  // more than one write chunk
      bool ok = true;
      {
        test::SaveFault fault(c);
        ok = g.SaveTempFile(fn);
      }
      EXPECT_FALSE(ok);
      EXPECT_EQ(g.SaveStatus, c.status);
      EXPECT_EQ(ReadAll(fn), jwcad);
      std::vector<std::string> names;
      for (const auto& e : fs::directory_iterator(dir_)) names.push_back(e.path().filename().string());
      EXPECT_EQ(names, std::vector<std::string>{"JWC_TEMP.TXT"});
      // The same buffer saves once nothing fails.
      ASSERT_TRUE(g.SaveTempFile(fn));
      EXPECT_EQ(g.SaveStatus, platform::FileStatus::Ok);
      EXPECT_EQ(ReadAll(fn), g.OutputBytes());
    }
  }
}

// A text with NUL in it is written and read back with every line: the file is not cut at the NUL.
TEST_F(Save, TextWithNulIsReadBackWithAllItsLines) {
  for (const bool utf8 : {false, true}) {
    SCOPED_TRACE(utf8 ? "UTF-8" : "code page 932");
    const std::u16string fn = Path("JWC_TEMP.TXT");
    TJGdata w;
    w.MojiCode = utf8;
    w.S_Init();
    w.SendMem(u"hd");
    w.S_Text(1, 5, 6, 0.5, 0.75, std::u16string(u"ab\0cd\0", 6));
    w.S_Line(0, 0, 1, 1);
    ASSERT_TRUE(w.SaveTempFile(fn));
    EXPECT_EQ(ReadAll(fn).find('\0'), std::string::npos);
    TJGdata r;
    ASSERT_TRUE(r.OpenTempFile(fn));
    EXPECT_FALSE(r.ReadFailed);
    ASSERT_EQ(r.EntN, 2);
    EXPECT_EQ(r.EntNo[0].yn, kEntText);
    EXPECT_EQ(r.EntText[0].st, u"ab cd ");
    EXPECT_EQ(r.EntNo[1].yn, kEntLine);
    EXPECT_EQ(r.EntLine[0].x2, 1);
  }
}

// A buffer that could not store a line (out of memory) would save an incomplete drawing.
TEST_F(Save, BufferThatLostLinesIsNotSaved) {
  const std::u16string fn = Path("JWC_TEMP.TXT");
  std::ofstream(U16ToUtf8(fn), std::ios::binary) << "hq\r\n";
  TJGdata g;
  g.SendMem(u"hd");
  g.t_Mem.NoteFailure();
  g.S_Line(0, 0, 1, 1);
  EXPECT_TRUE(g.OutputBytes().empty());
  EXPECT_FALSE(g.SaveTempFile(fn));
  EXPECT_EQ(g.SaveStatus, platform::FileStatus::OutOfMemory);
  EXPECT_EQ(ReadAll(fn), "hq\r\n");  // Jw_cad's own file stays: it draws nothing
}

// A save that fails half-way (here: the file size limit is reached) leaves the old file and
// no temporary file. Runs in a child process so that the limit does not touch the test program.
TEST_F(Save, SaveFailingHalfWayLeavesTheOldFile) {
  for (bool utf8 : {false, true}) {
    SCOPED_TRACE(utf8 ? "UTF-8" : "code page 932");
    const std::u16string fn = Path("JWC_TEMP.TXT");
    std::ofstream(U16ToUtf8(fn), std::ios::binary) << "hq\r\nhp1 0 0\r\n";
    const pid_t pid = fork();
    ASSERT_NE(pid, -1);
    if (pid == 0) {
      struct rlimit lim = {16384, 16384};
      signal(SIGXFSZ, SIG_IGN);
      if (setrlimit(RLIMIT_FSIZE, &lim) != 0) _exit(10);
      TJGdata g;
      g.MojiCode = utf8;
      g.SendMem(u"h#曲線");
      for (int i = 0; i < 20000; ++i) g.S_Line(i, 0.5, i + 1, 0.25);
      bool ok = true;
      try {
        ok = g.SaveTempFile(fn);
      } catch (...) {
        _exit(11);  // an exception left the save
      }
      if (ok) _exit(12);  // reported success for a truncated file
      if (g.SaveStatus != platform::FileStatus::WriteFailed) _exit(13);
      _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "11: threw, 12: reported success, 13: another status";
    EXPECT_EQ(ReadAll(fn), "hq\r\nhp1 0 0\r\n");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
  }
}

// ---- The streamed save: written while the buffer fills ----

// Fills g like a heavy curve: a few text lines the code page must convert, then segments
// worth several chunks (about 6 MiB of them by default).
void FillHeavy(TJGdata& g, double y, int segments = 150000) {
  g.SendMem(u"hd");
  g.SendMem(u"h#曲線");
  for (int i = 0; i < segments; ++i) {
    g.S_Line(i * 0.125, y + i, i * 0.125 + 1, y - i);
    if (i % 40000 == 0) g.SendMem(u"h#点");
  }
}

// The file a streamed save writes holds exactly the bytes of the same lines saved at once, in
// both encodings; meanwhile the buffer holds at most about one chunk, and Jw_cad's file stays
// as it was until SaveTempFile.
TEST_F(Save, StreamedSaveWritesTheSameBytesInLittleMemory) {
  const std::string jwcad = "hq\r\nhp1 0 0\r\n";
  const std::u16string fn = Path("JWC_TEMP.TXT");
  for (const bool utf8 : {false, true}) {
    for (const bool empty : {false, true}) {
      SCOPED_TRACE(testing::Message() << (utf8 ? "UTF-8" : "code page 932") << (empty ? ", nothing buffered" : ""));
      std::ofstream(U16ToUtf8(fn), std::ios::binary) << jwcad;
      TJGdata whole, streamed;
      whole.MojiCode = streamed.MojiCode = utf8;
      ASSERT_TRUE(streamed.BeginSave(fn));
      std::size_t most = 0;
      if (!empty) {
        FillHeavy(whole, 0.5);
        streamed.SendMem(u"hd");
        streamed.SendMem(u"h#曲線");
        for (int i = 0; i < 150000; ++i) {
          streamed.S_Line(i * 0.125, 0.5 + i, i * 0.125 + 1, 0.5 - i);
          if (i % 40000 == 0) streamed.SendMem(u"h#点");
          most = std::max(most, streamed.t_Mem.Bytes().size());
        }
        EXPECT_GT(streamed.t_Mem.First(), 0);
      }
      EXPECT_LT(most, kSpillChunk + 1024);
      EXPECT_EQ(streamed.t_MemN, whole.t_MemN);
      EXPECT_EQ(ReadAll(fn), jwcad);
      ASSERT_TRUE(streamed.SaveTempFile(fn));
      const std::string expected = whole.OutputBytes();
      EXPECT_GT(expected.size(), empty ? 0u : 3 * kSpillChunk);
      EXPECT_TRUE(ReadAll(fn) == expected) << "the streamed file differs from the whole buffer's bytes";
      std::vector<std::string> names;
      for (const auto& e : fs::directory_iterator(dir_)) names.push_back(e.path().filename().string());
      EXPECT_EQ(names, std::vector<std::string>{"JWC_TEMP.TXT"});
    }
  }
}

// A streamed save that is dropped (Cancel, an error while drawing) or fails at any step
// leaves Jw_cad's file byte for byte and no temporary file, and says why.
TEST_F(Save, StreamedSaveThatEndsEarlyLeavesTheFile) {
  using platform::FileStatus;
  using platform::SaveStep;
  struct Case {
    const char* name;
    std::function<void()> fault;
    std::function<bool(TJGdata&, const std::u16string&)> end;  // the save's end; true: it was saved
    FileStatus status;
    int segments = 150000;
  };
  std::atomic<bool> flushedEarly{false};
  const Case cases[] = {
      {"dropped: the object goes before SaveTempFile", [] {}, [](TJGdata&, const std::u16string&) { return false; },
       FileStatus::Ok},
      {"a chunk's write fails part-way",
       [] { platform::SetSaveFaultHook([n = 0](SaveStep s) mutable { return s == SaveStep::Write && ++n == 2; }); },
       [](TJGdata& g, const std::u16string& fn) { return g.SaveTempFile(fn); }, FileStatus::WriteFailed},
      {"the flush fails", [] { platform::SetSaveFaultHook([](SaveStep s) { return s == SaveStep::Flush; }); },
       [](TJGdata& g, const std::u16string& fn) { return g.SaveTempFile(fn); }, FileStatus::FlushFailed},
      // Over 8 MiB the file is flushed while it streams: about 18 MiB are drawn, of which at
      // most five pieces of 1 MiB wait, so the first flush has failed before SaveTempFile.
      {"a flush while the file streams fails",
       [&flushedEarly] {
         flushedEarly = false;
         platform::SetSaveFaultHook([&flushedEarly](SaveStep s) { return s == SaveStep::Flush && (flushedEarly = true); });
       },
       [&flushedEarly](TJGdata& g, const std::u16string& fn) {
         EXPECT_TRUE(flushedEarly) << "no flush while the file streamed";
         return g.SaveTempFile(fn);
       },
       FileStatus::FlushFailed, 400000},
      {"the rename fails", [] { platform::SetSaveFaultHook([](SaveStep s) { return s == SaveStep::Rename; }); },
       [](TJGdata& g, const std::u16string& fn) { return g.SaveTempFile(fn); }, FileStatus::RenameFailed},
      {"a line was lost (out of memory)", [] {},
       [](TJGdata& g, const std::u16string& fn) {
         g.t_Mem.NoteFailure();
         return g.SaveTempFile(fn);
       },
       FileStatus::OutOfMemory},
  };
  const std::string jwcad = "hq\r\nhp1 0 0\r\nhp2- 10 0\r\n";
  const std::u16string fn = Path("JWC_TEMP.TXT");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::ofstream(U16ToUtf8(fn), std::ios::binary) << jwcad;
    bool saved = true;
    FileStatus status = FileStatus::Ok;
    {
      TJGdata g;
      c.fault();
      ASSERT_TRUE(g.BeginSave(fn));
      FillHeavy(g, 0.25, c.segments);
      saved = c.end(g, fn);
      status = g.SaveStatus;
      platform::SetSaveFaultHook({});
    }
    EXPECT_FALSE(saved);
    EXPECT_EQ(status, c.status);
    EXPECT_EQ(ReadAll(fn), jwcad);
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir_)) names.push_back(e.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"JWC_TEMP.TXT"});
  }
}

// Emptying the buffer while a save streams starts the file over; a save that cannot stream
// (its temporary file cannot be made) keeps every line and saves them at once.
TEST_F(Save, StreamedSaveFollowsTheBuffer) {
  const std::u16string fn = Path("JWC_TEMP.TXT");
  {
    TJGdata g;
    ASSERT_TRUE(g.BeginSave(fn));
    FillHeavy(g, 0.5);
    g.StopJwwGaibu();
    g.SendMem(u"hd");
    ASSERT_TRUE(g.SaveTempFile(fn));
    EXPECT_EQ(ReadAll(fn), "hd\r\n");
  }
  {
    TJGdata g, whole;
    platform::SetSaveFaultHook([](platform::SaveStep s) { return s == platform::SaveStep::CreateTemp; });
    EXPECT_FALSE(g.BeginSave(fn));
    platform::SetSaveFaultHook({});
    EXPECT_EQ(g.SaveStatus, platform::FileStatus::OpenFailed);
    FillHeavy(g, 0.5);
    FillHeavy(whole, 0.5);
    EXPECT_EQ(g.t_Mem.First(), 0);
    ASSERT_TRUE(g.SaveTempFile(fn));
    EXPECT_TRUE(ReadAll(fn) == whole.OutputBytes());
  }
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir_)) names.push_back(e.path().filename().string());
  EXPECT_EQ(names, std::vector<std::string>{"JWC_TEMP.TXT"});
}

// ---- Round trip: what the writer writes, the reader reads back as the same records ----

struct RoundTrip {
  const char* name;
  std::function<void(TJGdata&)> write;
  std::vector<int> kinds;  // the kind codes the reader must find, in order
  std::function<void(const TJGdata&)> check;
};

void ExpectAttr(const TJwwEntAttr& a, int col, int attr = 0) {
  EXPECT_EQ(a.LGrp, 3);
  EXPECT_EQ(a.Lay, 10);
  EXPECT_EQ(a.Col, col);
  EXPECT_EQ(a.Ltp, 2);
  EXPECT_EQ(a.Wid, 7);
  EXPECT_EQ(a.Attr, attr);
}

const std::vector<RoundTrip>& RoundTrips() {
  static const std::vector<RoundTrip> rows = {
      {"line with attribute flags",
       [](TJGdata& w) { w.S_Attr(9); w.S_Line(0.25, -1, 10, 5e-5); },
       {kEntLine},
       [](const TJGdata& r) {
         const auto& e = r.EntLine[0];
         ExpectAttr(e.att, 5, 9);
         EXPECT_EQ(e.CrvNo, 0);
         EXPECT_EQ(e.x1, 0.25);
         EXPECT_EQ(e.y1, -1);
         EXPECT_EQ(e.x2, 10);
         EXPECT_EQ(e.y2, 5e-5);
       }},
      {"polyline block",
       [](TJGdata& w) { w.S_PLineSet(0, 0, 1, 1); w.S_PLineSet(1, 1, 2.5, 0); w.S_PLine(); },
       {kEntLine, kEntLine},
       [](const TJGdata& r) {
         for (int i = 0; i < 2; ++i) {
           ExpectAttr(r.EntLine[i].att, 5);
           EXPECT_EQ(r.EntLine[i].CrvNo, 1);
         }
         EXPECT_EQ(r.EntLine[1].x1, 1);
         EXPECT_EQ(r.EntLine[1].x2, 2.5);
       }},
      {"circle", [](TJGdata& w) { w.S_Circle(1, 2, 3.75); }, {kEntCirc},
       [](const TJGdata& r) {
         const auto& e = r.EntCirc[0];
         ExpectAttr(e.att, 5);
         EXPECT_EQ(e.cx, 1);
         EXPECT_EQ(e.cy, 2);
         EXPECT_EQ(e.cr, 3.75);
       }},
      {"arc", [](TJGdata& w) { w.S_Arc(1.5, -2, 3, 10, 200.125, 0.5, 30); }, {kEntArc},
       [](const TJGdata& r) {
         const auto& e = r.EntArc[0];
         ExpectAttr(e.att, 5);
         EXPECT_EQ(e.cx, 1.5);
         EXPECT_EQ(e.cy, -2);
         EXPECT_EQ(e.cr, 3);
         EXPECT_EQ(e.sa, 10);
         EXPECT_EQ(e.ea, 200.125);
         EXPECT_EQ(e.he, 0.5);
         EXPECT_EQ(e.ka, 30);
       }},
      {"text with free size, code and font",
       [](TJGdata& w) {
         w.S_Mjs(0, 2.5, 3.5, 0.5, 4, 0);
         w.S_Mbs(3);
         w.S_Font(u"<ＭＳ 明朝>");
         w.S_Text(1, 5, 6, 0.5, 0.75, u" 曲線 \"text\"");
       },
       {kEntText},
       [](const TJGdata& r) {
         const auto& e = r.EntText[0];
         ExpectAttr(e.att, 4);  // a text takes the colour of its size
         EXPECT_EQ(e.no, 1);
         EXPECT_EQ(e.cc, 3);
         EXPECT_EQ(e.cn, 0);
         EXPECT_EQ(e.mw, 2.5);
         EXPECT_EQ(e.mh, 3.5);
         EXPECT_EQ(e.md, 0.5);
         EXPECT_EQ(e.x1, 5);
         EXPECT_EQ(e.y1, 6);
         EXPECT_EQ(e.x2, 0.5);
         EXPECT_EQ(e.y2, 0.75);
         EXPECT_EQ(e.fo, u"<ＭＳ 明朝>");
         EXPECT_EQ(e.st, u" 曲線 \"text\"");
       }},
      {"point", [](TJGdata& w) { w.S_PCol(6, 0); w.S_Ten(7, -8); }, {kEntPnt},
       [](const TJGdata& r) {
         ExpectAttr(r.EntPnt[0].att, 6);
         EXPECT_EQ(r.EntPnt[0].px, 7);
         EXPECT_EQ(r.EntPnt[0].py, -8);
       }},
      {"mark", [](TJGdata& w) { w.S_PCol(102, 0); w.S_Mark(9, 10, 2, 45, -7); }, {kEntMark},
       [](const TJGdata& r) {
         const auto& e = r.EntMark[0];
         ExpectAttr(e.att, 102);
         EXPECT_EQ(e.px, 9);
         EXPECT_EQ(e.py, 10);
         EXPECT_EQ(e.bai, 2);
         EXPECT_EQ(e.ang, 45);
         EXPECT_EQ(e.cod, -7);
       }},
      {"dimension with measured text", [](TJGdata& w) { w.S_Dim(0, 0, 30, 40, 15, 22, 1, 0, u""); },
       {kEntDim},
       [](const TJGdata& r) {
         const auto& e = r.EntDim[0];
         ExpectAttr(e.lin.att, 5);
         EXPECT_EQ(e.lin.x2, 30);
         EXPECT_EQ(e.lin.y2, 40);
         EXPECT_EQ(e.txt.no, 2);
         EXPECT_EQ(e.txt.x1, 15);
         EXPECT_EQ(e.txt.y1, 22);
         EXPECT_EQ(e.txt.st, u"50");
       }},
      {"dimension with given text", [](TJGdata& w) { w.S_Dim(0, 0, 30, 40, 15, 22, 0, 1, u"全長 50"); },
       {kEntDim}, [](const TJGdata& r) { EXPECT_EQ(r.EntDim[0].txt.st, u"全長 50"); }},
      {"the seven solids with their colour",
       [](TJGdata& w) {
         w.S_SColRGB(10, 20, 30);
         w.S_Solid2(0, 0, 1, 1);
         w.S_Solid3(0, 0, 1, 0, 1, 1);
         w.S_Solid4(0, 0, 1, 0, 1, 1, 0, 1);
         w.S_SolidC(1, 2, 3, 1, 0, 0, 360, 5);
         w.S_SolidD(1, 2, 3, 0.5, 30, 10, 90, 100);
         w.S_SolidO(0, 0, 3, 1, 0, 0, 360, 1);
         w.S_SolidG(0, 0, 3, -1, 0, 0, 360, 2.5);
       },
       {kEntSld2, kEntSld3, kEntSld4, kEntSldC, kEntSldE, kEntSldO, kEntSldG},
       [](const TJGdata& r) {
         const int colour = MakeRGB(10, 20, 30);
         for (const TJwwEntAttr* a : {&r.EntSld2[0].att, &r.EntSld3[0].att, &r.EntSld4[0].att,
                                      &r.EntSldC[0].att, &r.EntSldE[0].att, &r.EntSldO[0].att,
                                      &r.EntSldG[0].att})
           ExpectAttr(*a, 10);
         for (int c : {r.EntSld2[0].Color, r.EntSld3[0].Color, r.EntSld4[0].Color,
                       r.EntSldC[0].Color, r.EntSldE[0].Color, r.EntSldO[0].Color,
                       r.EntSldG[0].Color})
           EXPECT_EQ(c, colour);
         EXPECT_EQ(r.EntSld2[0].y2, 1);
         EXPECT_EQ(r.EntSld3[0].x3, 1);
         EXPECT_EQ(r.EntSld4[0].y4, 1);
         EXPECT_EQ(r.EntSldC[0].cr, 3);
         EXPECT_EQ(r.EntSldC[0].da, 360);
         EXPECT_EQ(r.EntSldC[0].fl, 5);
         EXPECT_EQ(r.EntSldE[0].he, 0.5);
         EXPECT_EQ(r.EntSldE[0].ka, 30);
         EXPECT_EQ(r.EntSldE[0].sa, 10);
         EXPECT_EQ(r.EntSldE[0].fl, 100);
         EXPECT_EQ(r.EntSldO[0].ri, 1);
         EXPECT_EQ(r.EntSldG[0].he, -1);
         EXPECT_EQ(r.EntSldG[0].ri, 2.5);
       }},
  };
  return rows;
}

TEST_F(Save, ReaderGetsBackEveryEntityKindInBothEncodings) {
  for (bool utf8 : {false, true}) {
    for (const RoundTrip& row : RoundTrips()) {
      SCOPED_TRACE(testing::Message() << row.name << (utf8 ? ", UTF-8" : ", code page 932"));
      TJGdata w;
      w.MojiCode = utf8;
      w.WidF = true;
      w.S_Init();
      w.SendMem(u"hd");
      w.S_LGrp(3);
      w.S_Lay(10);
      w.S_Col(5, 0);
      w.S_Ltp(2, 0);
      w.S_Wid(7);
      row.write(w);

      TJGdata r;
      r.LoadBytes(w.OutputBytes());
      EXPECT_EQ(r.MojiCode, utf8);
      EXPECT_EQ(r.CurLGrp, 3);
      EXPECT_EQ(r.CurLay, 10);
      EXPECT_EQ(r.CurCol, 5);
      EXPECT_EQ(r.CurLtp, 2);
      EXPECT_EQ(r.CurWid, 7);
      EXPECT_TRUE(r.WidF);
      ASSERT_EQ(r.EntN, static_cast<int>(row.kinds.size()));
      for (int i = 0; i < r.EntN; ++i) EXPECT_EQ(r.EntNo[i].yn, row.kinds[i]) << "entity " << i;
      row.check(r);
    }
  }
}

}  // namespace
}  // namespace kq73
