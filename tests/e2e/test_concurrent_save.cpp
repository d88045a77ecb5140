// Saves that meet in one folder: runs that save the same file at the same moment each either
// replace it with their own complete output and say so, or leave it and say that; the file is
// never a mixture or a prefix, and no run removes another's temporary file. The windows
// between the steps of a save are widened by a hook that waits before every step.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "app/form_fixture.hpp"
#include "e2e/file_support.hpp"
#include "exchange/jgdata.hpp"
#include "platform/platform.hpp"

namespace kq73::test {
namespace {

namespace fs = std::filesystem;

// Pairs of saves started together.
constexpr int kPairs = 24;
// Segments per save: a few chunks of a streamed save.
constexpr int kSegments = 90000;

void Draw(TJGdata& g, int who) {
  g.SendMem(u"hd");
  for (int i = 0; i < kSegments; ++i) g.S_Line(i, who, i + 1, who + 0.5);
}

// The outcome of one save in a child: 0 saved, 1 failed.
int SaveInChild(const std::u16string& fn, int who, bool streamed, unsigned seed) {
  std::mt19937 rng(seed);
  // Waits up to 3 ms before each step, so that the steps of the two saves interleave.
  platform::SetSaveFaultHook([&rng](platform::SaveStep) {
    std::this_thread::sleep_for(std::chrono::microseconds(rng() % 3000));
    return false;
  });
  TJGdata g;
  if (streamed) g.BeginSave(fn);
  Draw(g, who);
  return g.SaveTempFile(fn) ? 0 : 1;
}

// Starts kq73-batch with the arguments, its output thrown away and its messages written to
// the file messages; its process id.
pid_t StartBatch(const std::vector<std::string>& args, const std::string& messages) {
  std::vector<std::string> copies{KQ73_BATCH};
  copies.insert(copies.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& a : copies) argv.push_back(a.data());
  argv.push_back(nullptr);
  const pid_t pid = ::fork();
  if (pid == 0) {
    const int null = ::open("/dev/null", O_WRONLY);
    const int said = ::open(messages.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ::dup2(null, 1);
    ::dup2(said, 2);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  return pid;
}

int ExitCode(pid_t pid) {
  int status = 0;
  if (::waitpid(pid, &status, 0) != pid) return -2;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(ConcurrentSaves, EachSavesItsWholeOutputOrSaysItFailed) {
  TempDir dir;
  const fs::path file = dir.File("JWC_TEMP.TXT");
  const std::u16string fn = dir.U16("JWC_TEMP.TXT");
  const std::string old = "hq\r\nhp1 0 0\r\n";
  std::string outputs[2];
  for (int who = 0; who < 2; ++who) {
    TJGdata g;
    Draw(g, who);
    outputs[who] = g.OutputBytes();
  }
  int bothSaved = 0;
  for (int pair = 0; pair < kPairs; ++pair) {
    SCOPED_TRACE(testing::Message() << "pair " << pair);
    WriteBytes(file, old);
    pid_t pids[2];
    for (int who = 0; who < 2; ++who) {
      // The two paths meet too: saved at once and streamed while drawn.
      const bool streamed = (pair + who) % 2 == 0 || pair % 3 == 0;
      pids[who] = ::fork();
      ASSERT_GE(pids[who], 0);
      if (pids[who] == 0) ::_exit(SaveInChild(fn, who, streamed, static_cast<unsigned>(pair * 2 + who)));
    }
    int codes[2];
    for (int who = 0; who < 2; ++who) {
      int status = 0;
      ASSERT_EQ(::waitpid(pids[who], &status, 0), pids[who]);
      ASSERT_TRUE(WIFEXITED(status));
      codes[who] = WEXITSTATUS(status);
    }
    const std::string now = ReadBytes(file);
    if (now == old) {
      EXPECT_TRUE(codes[0] != 0 && codes[1] != 0) << "a run said it saved, but the file is the old one";
    } else if (now == outputs[0] || now == outputs[1]) {
      EXPECT_EQ(codes[now == outputs[0] ? 0 : 1], 0) << "the file holds the output of a run that said it failed";
    } else {
      ADD_FAILURE() << "the file is a mixture or a prefix: " << now.size() << " bytes";
    }
    bothSaved += codes[0] == 0 && codes[1] == 0;
    EXPECT_EQ(NamesIn(dir.Path()), std::set<std::string>{"JWC_TEMP.TXT"}) << "a temporary file was left";
  }
  // Nothing makes a save fail here: every run saves.
  EXPECT_EQ(bothSaved, kPairs);
}

// The same with kq73-batch: pairs of runs on one folder, each drawing another kind; every
// outcome is a complete output of one of the runs, and each run saves unless the other
// replaced the file while it was still reading it (on a busy machine that happens).
TEST(ConcurrentSaves, KqBatchRunsOnOneFolder) {
  TempDir dir;
  std::vector<HP> points;
  for (int k = 1; k <= 30; ++k) points.push_back({k, 100.0 * k, 300.0 * ((k * 7) % 5)});
  const std::string input = ExchangeFile(points);
  const std::string kinds[2] = {"7", "13"};
  std::string outputs[2];
  for (int who = 0; who < 2; ++who) {
    WriteBytes(dir.File("JWC_TEMP.TXT"), input);
    ASSERT_EQ(RunBatch({"--kind", kinds[who], "--n", "300", "--force", dir.Path().string()}), 0);
    outputs[who] = ReadBytes(dir.File("JWC_TEMP.TXT"));
  }
  ASSERT_NE(outputs[0], outputs[1]);
  // A run that starts reading only after the other has saved draws on that one's output (which
  // holds no points): a complete output too.
  std::set<std::string> complete{outputs[0], outputs[1]};
  for (int who = 0; who < 2; ++who) {
    WriteBytes(dir.File("JWC_TEMP.TXT"), outputs[1 - who]);
    ASSERT_EQ(RunBatch({"--kind", kinds[who], "--n", "300", "--force", dir.Path().string()}), 0);
    complete.insert(ReadBytes(dir.File("JWC_TEMP.TXT")));
  }
  TempDir messages;  // outside the folder, whose names are checked
  for (int pair = 0; pair < 6; ++pair) {
    SCOPED_TRACE(testing::Message() << "pair " << pair);
    WriteBytes(dir.File("JWC_TEMP.TXT"), input);
    pid_t pids[2];
    for (int who = 0; who < 2; ++who)
      pids[who] = StartBatch({"--kind", kinds[who], "--n", "300", "--force", dir.Path().string()},
                             messages.File(std::to_string(who)).string());
    const int codes[2] = {ExitCode(pids[0]), ExitCode(pids[1])};
    const std::string now = ReadBytes(dir.File("JWC_TEMP.TXT"));
    EXPECT_EQ(complete.count(now), 1u) << "the file is no run's complete output: " << now.size() << " bytes";
    // A run whose file was replaced by the other's save while it read it says so and writes
    // nothing: the other run saved, and the file is its output on the input.
    for (int who = 0; who < 2; ++who) {
      if (codes[who] == 0) continue;
      const std::string said = ReadBytes(messages.File(std::to_string(who)));
      EXPECT_EQ(codes[who], 1) << said;
      EXPECT_NE(said.find("changed or replaced while it was read; nothing was written"), std::string::npos) << said;
      EXPECT_EQ(codes[1 - who], 0);
      EXPECT_EQ(now, outputs[1 - who]);
    }
    std::set<std::string> names = NamesIn(dir.Path());
    EXPECT_EQ(names, (std::set<std::string>{"JWC_TEMP.TXT", "kq73.dat", "kq73.history"}));
  }
}

}  // namespace
}  // namespace kq73::test
