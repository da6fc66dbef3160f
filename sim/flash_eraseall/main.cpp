// Stand-in for the camera's flash erase command: the partitions of the
// simulated camera are plain files, and erasing one sets every byte of it to
// 0xFF in place (same file, same size), as erased flash reads.
//   flash_eraseall [-q] DEVICE
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

int main(int argc, char** argv) {
  const char* path = nullptr;
  for (int i = 1; i < argc; ++i) {
    if (argv[i][0] == '-') continue;  // options of the real tool (-q, -j) change nothing here
    path = argv[i];
  }
  if (path == nullptr) {
    fprintf(stderr, "usage: flash_eraseall [-q] DEVICE\n");
    return 2;
  }
  const int fd = open(path, O_WRONLY);
  if (fd < 0) {
    fprintf(stderr, "flash_eraseall: %s: %s\n", path, strerror(errno));
    return 1;
  }
  struct stat st {};
  if (fstat(fd, &st) != 0) {
    fprintf(stderr, "flash_eraseall: %s: %s\n", path, strerror(errno));
    close(fd);
    return 1;
  }
  std::vector<unsigned char> ones(65536, 0xFF);
  off_t done = 0;
  while (done < st.st_size) {
    const size_t chunk = static_cast<size_t>(st.st_size - done) < ones.size() ? static_cast<size_t>(st.st_size - done)
                                                                               : ones.size();
    const ssize_t n = pwrite(fd, ones.data(), chunk, done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      fprintf(stderr, "flash_eraseall: %s: %s\n", path, strerror(errno));
      close(fd);
      return 1;
    }
    done += n;
  }
  if (fsync(fd) != 0 && errno != EINVAL) {
    fprintf(stderr, "flash_eraseall: %s: %s\n", path, strerror(errno));
  }
  close(fd);
  printf("Erased %lld bytes of %s\n", static_cast<long long>(st.st_size), path);
  return 0;
}
