// A save killed at any moment (kill -9 of the process) leaves the exchange file either as it
// was or complete: never cut short. A heavy save is forked many times and each child is killed
// after a different delay, from before the first byte to after the rename; both save paths
// are run: the buffer saved at once, and the save that streams while the curve is drawn. The
// next save removes what a killed one left. Slow (label "slow").
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <set>
#include <string>
#include <thread>

#include "app/form_fixture.hpp"
#include "e2e/file_support.hpp"
#include "exchange/jgdata.hpp"

namespace kq73::test {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Moments at which a save is killed, spread evenly over a little more than one whole save.
constexpr int kKillMoments = 40;
// Segment lines of the heavy result: about 17 MB in the file.
constexpr int kSegments = 600000;

// True when name is a save's temporary file (".kq73-" and six letters or digits).
bool IsTemporary(const std::string& name) { return name.size() == 12 && name.rfind(".kq73-", 0) == 0; }

class KillDuringSave : public testing::TestWithParam<bool> {};  // true: the streamed save

TEST_P(KillDuringSave, FileIsTheOldOneOrTheCompleteNewOne) {
  const bool streamed = GetParam();
  TempDir dir;
  const fs::path file = dir.File("JWC_TEMP.TXT");
  const std::u16string fn = dir.U16("JWC_TEMP.TXT");
  const std::string old = ExchangeFile({{1, 0, 0}, {2, 10, 5}, {3, 20, 0}});

  const auto draw = [](TJGdata& into) {
    into.SendMem(u"hd");
    into.S_LGrp(1);
    for (int i = 0; i < kSegments; ++i) into.S_Line(i * 0.001, 0.5 + i, i * 0.001 + 1e-3, 0.25 - i);
  };
  // Saved at once, the curve is built here and every child inherits it and only saves; the
  // streamed save draws in the child while it writes.
  TJGdata g;
  draw(g);
  const std::string complete = g.OutputBytes();
  ASSERT_GT(complete.size(), 12u << 20);

  // Starts a child that saves and ends; returns its process id.
  const auto startSave = [&] {
    const pid_t pid = ::fork();
    if (pid == 0) {
      if (!streamed) ::_exit(g.SaveTempFile(fn) ? 0 : 1);
      TJGdata child;
      child.BeginSave(fn);
      draw(child);
      ::_exit(child.SaveTempFile(fn) ? 0 : 1);
    }
    return pid;
  };
  const auto wait = [](pid_t pid) {
    int status = 0;
    ::waitpid(pid, &status, 0);
    return status;
  };

  // How long one save takes here, to spread the moments over it (no assertion on time).
  WriteBytes(file, old);
  const auto t0 = Clock::now();
  const pid_t first = startSave();
  ASSERT_GT(first, 0);
  const int firstStatus = wait(first);
  const auto saveTime = Clock::now() - t0;
  ASSERT_TRUE(WIFEXITED(firstStatus) && WEXITSTATUS(firstStatus) == 0) << "the save itself failed";
  ASSERT_TRUE(ReadBytes(file) == complete);

  int sawOld = 0, sawNew = 0;
  for (int k = 0; k < kKillMoments; ++k) {
    // Most moments spread over the save; the last few well after it, so that a loaded
    // machine, on which a save can take longer than the first one did, still sees both ends.
    constexpr int kLate = 4;
    const double share = k < kKillMoments - kLate ? k * 1.1 / (kKillMoments - kLate - 1)
                                                  : 2.0 * (k - (kKillMoments - kLate) + 1);
    const auto delay = saveTime * share;
    SCOPED_TRACE(testing::Message() << "killed after " << std::chrono::duration<double>(delay).count() << " s");
    WriteBytes(file, old);
    const pid_t pid = startSave();
    ASSERT_GT(pid, 0);
    std::this_thread::sleep_for(delay);
    ::kill(pid, SIGKILL);
    wait(pid);
    const std::string now = ReadBytes(file);
    if (now == old) {
      ++sawOld;
    } else if (now == complete) {
      ++sawNew;
    } else {
      ADD_FAILURE() << "the file is neither the old one nor the complete new one: " << now.size() << " bytes";
    }
    // Besides the file, at most the temporary file of the killed save is left.
    std::set<std::string> names = NamesIn(dir.Path());
    std::erase_if(names, IsTemporary);
    EXPECT_EQ(names, std::set<std::string>{"JWC_TEMP.TXT"});
    EXPECT_LE(NamesIn(dir.Path()).size(), 2u) << "left-overs of earlier kills were not removed";
  }
  EXPECT_GT(sawOld, 0) << "no kill came before the rename";
  EXPECT_GT(sawNew, 0) << "no kill came after the rename";

  // The next save replaces whatever a killed one left.
  WriteBytes(file, old);
  ASSERT_TRUE(g.SaveTempFile(fn));
  EXPECT_TRUE(ReadBytes(file) == complete);
  EXPECT_EQ(NamesIn(dir.Path()), std::set<std::string>{"JWC_TEMP.TXT"});
}

INSTANTIATE_TEST_SUITE_P(SavePaths, KillDuringSave, testing::Bool(),
                         [](const auto& info) { return std::string(info.param ? "Streamed" : "AtOnce"); });

}  // namespace
}  // namespace kq73::test
