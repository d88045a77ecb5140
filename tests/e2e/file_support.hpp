// Test support for the file fault tests: running kq73-batch or a function in a child process,
// and what a folder holds.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace kq73::test {

// Runs kq73-batch with the arguments (output thrown away); its exit code, -1 after a signal.
// beforeExec runs in the child just before (to set a resource limit, say, or another stderr).
inline int RunBatch(const std::vector<std::string>& args, const std::function<void()>& beforeExec = {}) {
  const pid_t pid = ::fork();
  if (pid < 0) return -2;
  if (pid == 0) {
    std::vector<char*> argv;
    std::string program = KQ73_BATCH;
    argv.push_back(program.data());
    std::vector<std::string> copies(args);
    for (std::string& a : copies) argv.push_back(a.data());
    argv.push_back(nullptr);
    if (FILE* null = std::freopen("/dev/null", "w", stdout)) (void)null;
    if (FILE* null = std::freopen("/dev/null", "w", stderr)) (void)null;
    if (beforeExec) beforeExec();
    ::execv(program.c_str(), argv.data());
    ::_exit(127);
  }
  int status = 0;
  if (::waitpid(pid, &status, 0) != pid) return -2;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Runs f in a child process; its return value is the exit code (-1 after a signal).
inline int InChild(const std::function<int()>& f) {
  const pid_t pid = ::fork();
  if (pid < 0) return -2;
  if (pid == 0) ::_exit(f());
  int status = 0;
  if (::waitpid(pid, &status, 0) != pid) return -2;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The names in a folder (links not followed).
inline std::set<std::string> NamesIn(const std::filesystem::path& dir) {
  std::set<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir)) names.insert(e.path().filename().string());
  return names;
}

}  // namespace kq73::test
