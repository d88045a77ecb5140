// Support for the kq73-batch tests: the executable run on a temporary program folder with
// what it prints captured, a snapshot of a folder, and the fixture files.
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "app/form_fixture.hpp"

namespace kq73::test {

// The text as one shell word.
inline std::string Quote(const std::string& s) {
  std::string q = "'";
  for (char c : s) {
    if (c == '\'')
      q += "'\\''";
    else
      q += c;
  }
  q += '\'';
  return q;
}

// Every entry of the folder (recursively) with its kind and bytes.
inline std::map<std::string, std::string> Snapshot(const std::filesystem::path& dir) {
  std::map<std::string, std::string> files;
  for (const auto& e : std::filesystem::recursive_directory_iterator(dir)) {
    const std::string name = std::filesystem::relative(e.path(), dir).string();
    const auto st = e.symlink_status();
    if (std::filesystem::is_symlink(st))
      files[name] = "link to " + std::filesystem::read_symlink(e.path()).string();
    else if (std::filesystem::is_regular_file(st))
      files[name] = ReadBytes(e.path());
    else
      files[name] = std::filesystem::is_directory(st) ? "<folder>" : "<special>";
  }
  return files;
}

inline std::string FixtureBytes(const std::string& name) {
  const std::filesystem::path p = std::filesystem::path(KQ73_FIXTURES) / name;
  EXPECT_TRUE(std::filesystem::exists(p)) << "missing fixture " << p;
  return ReadBytes(p);
}

inline std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0, pos;
  while ((pos = text.find('\n', start)) != std::string::npos) {
    lines.push_back(text.substr(start, pos - start));
    start = pos + 1;
  }
  if (start < text.size()) lines.push_back(text.substr(start));
  return lines;
}

// One program folder (dir) and a second folder (aux) for pictures and what the tool prints.
class Batch : public ::testing::Test {
 protected:
  struct Result {
    int code = -1;
    std::string out;
    std::vector<std::string> errLines;
  };

  // Runs kq73-batch with the arguments, in the folder cwd when one is given. A run that
  // hangs is ended after five minutes (a long run under the sanitizers on a busy machine takes
  // over one) and reported as code -1.
  // stdinFile, when given, is the program's standard input; shellPrefix runs before it in the
  // same shell (a limit set with ulimit, for instance).
  Result Run(const std::vector<std::string>& args, const std::string& cwd = "", const std::string& stdinFile = "",
             const std::string& shellPrefix = "") {
    std::string cmd = shellPrefix;
    if (!cwd.empty()) cmd += "cd " + Quote(cwd) + " && ";
    cmd += "timeout 300 " + Quote(KQ73_BATCH);
    for (const std::string& a : args) {
      cmd += ' ';
      cmd += Quote(a);
    }
    const std::string outFile = (out.Path() / "stdout.txt").string(), errFile = (out.Path() / "stderr.txt").string();
    cmd += " >" + Quote(outFile) + " 2>" + Quote(errFile);
    cmd += " <" + Quote(stdinFile.empty() ? std::string("/dev/null") : stdinFile);
    const int rc = std::system(cmd.c_str());
    Result r;
    r.code = WIFEXITED(rc) && WEXITSTATUS(rc) != 124 ? WEXITSTATUS(rc) : -1;
    r.out = ReadBytes(outFile);
    r.errLines = SplitLines(ReadBytes(errFile));
    return r;
  }
  std::string Dir() const { return dir.Path().string(); }
  std::string Aux(const std::string& name) const { return aux.File(name).string(); }
  void WriteExchange(const std::string& bytes) { WriteBytes(dir.File("JWC_TEMP.TXT"), bytes); }
  void WriteSettings(const std::string& bytes) { WriteBytes(dir.File("kq73.dat"), bytes); }
  std::vector<std::string> Lines(const std::string& name) const { return CrLfLines(ReadBytes(dir.File(name))); }
  // "DIR" and "AUX" anywhere in an argument stand for the two folders.
  std::string Expand(std::string a) const {
    for (const auto& [key, value] : {std::pair<std::string, std::string>{"DIR", Dir()}, {"AUX", aux.Path().string()}}) {
      for (std::size_t p = a.find(key); p != std::string::npos; p = a.find(key, p + value.size()))
        a.replace(p, key.size(), value);
    }
    return a;
  }
  std::vector<std::string> Expand(const std::vector<std::string>& args) const {
    std::vector<std::string> out;
    for (const std::string& a : args) out.push_back(Expand(a));
    return out;
  }

  TempDir dir, aux, out;
};

}  // namespace kq73::test
