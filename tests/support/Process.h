// Test support: run a program (or a function in a child process) and collect
// its exit status and output.
#pragma once

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace orvex::test {

struct RunResult {
  int status = -1;  // exit status, or 128 + signal
  std::string out;
  std::string err;
};

inline std::string ReadAll(int fd) {
  std::string s;
  char buf[4096];
  for (;;) {
    const ssize_t n = read(fd, buf, sizeof buf);
    if (n <= 0) break;
    s.append(buf, static_cast<size_t>(n));
  }
  return s;
}

inline int DecodeStatus(int st) {
  if (WIFEXITED(st)) return WEXITSTATUS(st);
  if (WIFSIGNALED(st)) return 128 + WTERMSIG(st);
  return -1;
}

// Runs `body` in a forked child whose stdout/stderr go to temporary files;
// the child's exit status is body's result.
inline RunResult RunChild(const std::function<int()>& body) {
  FILE* out = tmpfile();
  FILE* err = tmpfile();
  fflush(stdout);
  fflush(stderr);
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(fileno(out), STDOUT_FILENO);
    dup2(fileno(err), STDERR_FILENO);
    const int rc = body();
    fflush(stdout);
    fflush(stderr);
    _exit(rc);
  }
  RunResult r;
  int st = 0;
  waitpid(pid, &st, 0);
  r.status = DecodeStatus(st);
  lseek(fileno(out), 0, SEEK_SET);
  lseek(fileno(err), 0, SEEK_SET);
  r.out = ReadAll(fileno(out));
  r.err = ReadAll(fileno(err));
  fclose(out);
  fclose(err);
  return r;
}

// Runs a program found in PATH (inside the simulated camera the project's
// built programs come first). With `alarmSeconds` the program is ended by
// SIGALRM after that long (the alarm survives exec): a hang fails the test.
inline RunResult RunProgram(const std::vector<std::string>& argv, unsigned alarmSeconds = 0) {
  return RunChild([&argv, alarmSeconds]() {
    if (alarmSeconds > 0) alarm(alarmSeconds);
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execvp(args[0], args.data());
    perror("execvp");
    return 127;
  });
}

inline std::string ReadFile(const std::string& path) {
  FILE* f = fopen(path.c_str(), "rb");
  if (f == nullptr) return {};
  std::string s;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, f)) > 0) s.append(buf, n);
  fclose(f);
  return s;
}

inline bool WriteFile(const std::string& path, const std::string& data) {
  FILE* f = fopen(path.c_str(), "wb");
  if (f == nullptr) return false;
  const bool ok = fwrite(data.data(), 1, data.size(), f) == data.size();
  return fclose(f) == 0 && ok;
}

// The process that registered `task`, as the registry stand-in of the
// simulated camera lists it in its state file; 0 when not listed.
inline pid_t RegisteredPid(const std::string& task) {
  std::ifstream in("/tmp/simcam/registry.state");
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    std::string name, field;
    words >> name;
    if (name != task) continue;
    while (words >> field)
      if (field.rfind("pid=", 0) == 0) return static_cast<pid_t>(std::stol(field.substr(4)));
  }
  return 0;
}

}  // namespace orvex::test
