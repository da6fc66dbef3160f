// Replays fuzz corpora through a fuzz target's entry point, without the
// fuzzing engine, so that every build (gcc, sanitizers, the camera's
// processor) runs the committed inputs as a regression test.
//   replay_<target> FILE|DIR...
#include <dirent.h>
#include <sys/stat.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

int Replay(const std::string& path) {
  FILE* f = fopen(path.c_str(), "rb");
  if (f == nullptr) {
    perror(path.c_str());
    return 1;
  }
  std::vector<uint8_t> bytes;
  uint8_t buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, f)) > 0) bytes.insert(bytes.end(), buf, buf + n);
  fclose(f);
  LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  int failed = 0, count = 0;
  for (int i = 1; i < argc; ++i) {
    struct stat st {};
    if (stat(argv[i], &st) != 0) {
      perror(argv[i]);
      return 1;
    }
    if (!S_ISDIR(st.st_mode)) {
      failed += Replay(argv[i]);
      ++count;
      continue;
    }
    DIR* d = opendir(argv[i]);
    if (d == nullptr) return 1;
    while (dirent* e = readdir(d)) {
      if (e->d_name[0] == '.') continue;
      failed += Replay(std::string(argv[i]) + "/" + e->d_name);
      ++count;
    }
    closedir(d);
  }
  fprintf(stderr, "replayed %d inputs\n", count);
  return failed == 0 && count > 0 ? 0 : 1;
}
