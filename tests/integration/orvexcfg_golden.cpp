// simcam: --with ControlCenter,Syslog
// Reference outputs of orvexcfg, in the manner of uci's shell tests: each
// file of tests/golden/orvexcfg/ is a transcript of common jobs on a camera
// booted with the camera's own catalogue, and every command's output, error
// lines and exit status must match it exactly.
//
// Transcript form (as cram's): unindented lines are comments; "  $ CMD" runs
// CMD with sh inside the camera ("  > " continues it); the indented lines
// after it are its standard output, then its standard error with each line
// marked "  ! ", then "  [N]" when the exit status N is not 0.
// ORVEX_GOLDEN_UPDATE=1 writes the outputs seen back into the files (review
// the difference before committing it).
#include <dirent.h>
#include <gtest/gtest.h>
#include <limits.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "orvex/ShmFunc.h"
#include "support/Process.h"

using orvex::test::ReadFile;
using orvex::test::RunProgram;
using orvex::test::WriteFile;

namespace {

// The repository, found from the build tree this test belongs to.
std::string SourceDir() {
  if (const char* env = getenv("ORVEX_SOURCE_DIR")) return env;
  char exe[PATH_MAX] = {};
  const ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
  if (n <= 0) return {};
  std::string build(exe, static_cast<size_t>(n));
  build = build.substr(0, build.rfind('/'));  // bin/
  build = build.substr(0, build.rfind('/'));  // the build tree
  std::ifstream cache(build + "/CMakeCache.txt");
  std::string line;
  const std::string key = "CMAKE_HOME_DIRECTORY:INTERNAL=";
  while (std::getline(cache, line))
    if (line.compare(0, key.size(), key) == 0) return line.substr(key.size());
  return {};
}

std::string GoldenDir() { return SourceDir() + "/tests/golden/orvexcfg"; }

std::vector<std::string> Transcripts() {
  std::vector<std::string> names;
  DIR* d = opendir(GoldenDir().c_str());
  if (d == nullptr) return names;
  while (dirent* e = readdir(d)) {
    const std::string name = e->d_name;
    if (name.size() > 2 && name.compare(name.size() - 2, 2, ".t") == 0) names.push_back(name);
  }
  closedir(d);
  std::sort(names.begin(), names.end());
  return names;
}

// One command of a transcript and the lines that follow it.
struct Step {
  std::vector<std::string> before;  // comment lines before the command
  std::string command;
  std::vector<std::string> commandLines;  // as written ("  $ ...", "  > ...")
  std::vector<std::string> expected;      // the output lines, without the indent
};

std::vector<Step> Parse(const std::string& text, std::vector<std::string>& trailing) {
  std::vector<Step> steps;
  std::vector<std::string> comments;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    if (line.compare(0, 4, "  $ ") == 0) {
      Step s;
      s.before = comments;
      comments.clear();
      s.command = line.substr(4);
      s.commandLines.push_back(line);
      steps.push_back(s);
    } else if (line.compare(0, 4, "  > ") == 0 && !steps.empty() && steps.back().expected.empty()) {
      steps.back().command += "\n" + line.substr(4);
      steps.back().commandLines.push_back(line);
    } else if (line.compare(0, 2, "  ") == 0 && !steps.empty() && comments.empty()) {
      steps.back().expected.push_back(line.substr(2));
    } else {
      comments.push_back(line);
    }
  }
  trailing = comments;
  return steps;
}

std::vector<std::string> Lines(const std::string& text, const std::string& mark) {
  std::vector<std::string> out;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) out.push_back(mark + line);
  if (!text.empty() && text.back() != '\n') out.back() += " (no newline at end)";
  return out;
}

std::vector<std::string> RunCommand(const std::string& command) {
  const auto r = RunProgram({"sh", "-c", command}, 60);
  std::vector<std::string> out = Lines(r.out, "");
  for (const auto& l : Lines(r.err, "! ")) out.push_back(l);
  if (r.status != 0) out.push_back("[" + std::to_string(r.status) + "]");
  return out;
}

std::string Render(const std::vector<Step>& steps, const std::vector<std::vector<std::string>>& outputs,
                   const std::vector<std::string>& trailing) {
  std::string text;
  for (size_t i = 0; i < steps.size(); ++i) {
    for (const auto& c : steps[i].before) text += c + "\n";
    for (const auto& c : steps[i].commandLines) text += c + "\n";
    for (const auto& l : outputs[i]) text += "  " + l + "\n";
  }
  for (const auto& c : trailing) text += c + "\n";
  return text;
}

class Golden : public ::testing::TestWithParam<std::string> {
 protected:
  void SetUp() override {
    // A camera with no stored configuration yet: every item at its
    // default (the loader says so with exit status 1).
    const auto boot = RunProgram({"OrvexLoader"}, 60);
    ASSERT_EQ(boot.status, 1) << boot.err;
    ASSERT_EQ(ShmFunc_openSegments(), 0);
    ASSERT_EQ(system("mkdir -p /tmp/golden"), 0);
    ASSERT_EQ(chdir("/tmp/golden"), 0);
  }
};

TEST_P(Golden, OutputsMatchTheTranscript) {
  const std::string path = GoldenDir() + "/" + GetParam();
  const std::string text = ReadFile(path);
  ASSERT_FALSE(text.empty()) << path;
  std::vector<std::string> trailing;
  const std::vector<Step> steps = Parse(text, trailing);
  ASSERT_FALSE(steps.empty()) << path << " holds no command";
  std::vector<std::vector<std::string>> outputs;
  for (const Step& s : steps) {
    outputs.push_back(RunCommand(s.command));
    std::string want, got;
    for (const auto& l : s.expected) want += l + "\n";
    for (const auto& l : outputs.back()) got += l + "\n";
    EXPECT_EQ(got, want) << "$ " << s.command;
  }
  const char* update = getenv("ORVEX_GOLDEN_UPDATE");
  if (update != nullptr && *update == '1') {
    const std::string updated = Render(steps, outputs, trailing);
    if (updated != text) {
      ASSERT_TRUE(WriteFile(path, updated)) << path;
    }
  }
}

std::string TestName(const ::testing::TestParamInfo<std::string>& info) {
  std::string name = info.param.substr(0, info.param.size() - 2);
  for (char& c : name)
    if (!isalnum(static_cast<unsigned char>(c))) c = '_';
  return name;
}

INSTANTIATE_TEST_SUITE_P(Orvexcfg, Golden, ::testing::ValuesIn(Transcripts()), TestName);
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(Golden);

}  // namespace
