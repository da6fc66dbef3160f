// The simulated camera, for sim/simcam (which execs it): it makes a sandbox
// folder, and its child, the first process of fresh IPC, mount, PID, network
// and UTS namespaces, builds the camera's root there, starts the stand-ins,
// runs the program and copies the camera's storage out. Doing this with system
// calls instead of one command per mount takes a few milliseconds where the
// shell needed most of a second, which every integration test pays.
//
//   simcam-ns PROGRAM [ARGS...]
//
// The rest comes from the environment that sim/simcam exports: SIMCAM_BUILD,
// SIMCAM_STANDINS, SIMCAM_SEED, SIMCAM_WITH, SIMCAM_REGISTRY, SIMCAM_OUT,
// SIMCAM_BOOT, SIMCAM_CWD, SIMCAM_HERE (sim/) and SIMCAM_REPO; the sandbox
// folder is made under TMPDIR (default /tmp). Exit status: PROGRAM's (128+N
// when a signal ended it), 1 when the camera could not be built or booted, 2
// for a seed that reaches outside the camera's paths, 128+N when simcam itself
// was ended by signal N.
//
// The sandbox folder never outlives the camera: the launcher removes it when
// the camera ends, and when the launcher is killed, even by SIGKILL, the
// camera's first process learns it (its parent-death signal), ends every
// process of the camera and removes the folder itself. SIGTERM, SIGHUP, and a
// SIGINT sent to the launcher (not the terminal's Ctrl-C, which reaches the
// program as it always did) end the camera's processes (SIGTERM, then SIGKILL
// after 2 s) and the folder likewise.
#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <net/if.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/utsname.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <linux/capability.h>

#include <string>
#include <vector>

namespace {

std::string sandbox;  // the sandbox folder on the host
std::string root;     // the camera's root, SANDBOX/root

// Ends the camera when a signal asked for it (see OnEndSignal).
void CheckEnd();

[[noreturn]] void Fail(const std::string& what) {
  fprintf(stderr, "simcam: %s: %s\n", what.c_str(), strerror(errno));
  exit(1);
}

std::string Env(const char* name) {
  const char* v = getenv(name);
  return v != nullptr ? v : "";
}

void Mount(const char* source, const std::string& target, const char* type, unsigned long flags,
           const char* data = nullptr) {
  if (mount(source, target.c_str(), type, flags, data) != 0) Fail("mount " + target);
}

void Tmpfs(const std::string& target, const char* mode) {
  const std::string data = std::string("mode=") + mode;
  Mount("simcam", target, "tmpfs", 0, data.c_str());
}

// A recursive bind of `source` at `target`, its top mount then made
// read-only with the flags it had kept (nosuid, nodev, ... cannot be dropped
// by a bind remount).
void ReadOnlyBind(const std::string& source, const std::string& target) {
  Mount(source.c_str(), target, nullptr, MS_BIND | MS_REC);
  struct statvfs st {};
  unsigned long kept = 0;
  if (statvfs(target.c_str(), &st) == 0) {
    if (st.f_flag & ST_NOSUID) kept |= MS_NOSUID;
    if (st.f_flag & ST_NODEV) kept |= MS_NODEV;
    if (st.f_flag & ST_NOEXEC) kept |= MS_NOEXEC;
    if (st.f_flag & ST_NOATIME) kept |= MS_NOATIME;
    if (st.f_flag & ST_NODIRATIME) kept |= MS_NODIRATIME;
    if (st.f_flag & ST_RELATIME) kept |= MS_RELATIME;
  }
  Mount(nullptr, target, nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY | kept);
}

void MakeDir(const std::string& path, mode_t mode = 0755) {
  if (mkdir(path.c_str(), mode) != 0 && errno != EEXIST) Fail("mkdir " + path);
}

// mkdir -p, failures ignored (the directory may lie in a read-only tree
// where it already exists).
void MakePath(const std::string& path) {
  for (size_t at = 1; at <= path.size(); ++at)
    if (at == path.size() || path[at] == '/') mkdir(path.substr(0, at).c_str(), 0755);
}

void WriteFile(const std::string& path, const void* data, size_t size, mode_t mode) {
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode);
  if (fd < 0) Fail("create " + path);
  const char* p = static_cast<const char*>(data);
  while (size > 0) {
    const ssize_t n = write(fd, p, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) Fail("write " + path);
    p += n;
    size -= static_cast<size_t>(n);
  }
  if (fchmod(fd, mode) != 0 || close(fd) != 0) Fail("write " + path);
}

bool ReadFile(const std::string& path, std::string* out) {
  FILE* f = fopen(path.c_str(), "rb");
  if (f == nullptr) return false;
  char buf[8192];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, f)) > 0) out->append(buf, n);
  fclose(f);
  return true;
}

void Symlink(const std::string& to, const std::string& at) {
  if (symlink(to.c_str(), at.c_str()) != 0) Fail("symlink " + at);
}

// Runs a host command to completion (used for the copies, where cp's
// handling of modes, links and times is wanted as it is).
int RunHost(const std::vector<std::string>& argv) {
  const pid_t pid = fork();
  if (pid < 0) Fail("fork");
  if (pid == 0) {
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execvp(args[0], args.data());
    _exit(127);
  }
  int status = 0;
  while (waitpid(pid, &status, 0) < 0)
    if (errno != EINTR) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// The host's directories, read-only; the camera's own places are left out.
void HostTree() {
  DIR* d = opendir("/");
  if (d == nullptr) Fail("opendir /");
  static const char* const kOwn[] = {"proc", "sys", "dev", "tmp", "mnt", "userdisk", "run", "lost+found"};
  while (const dirent* e = readdir(d)) {
    const std::string n = e->d_name;
    if (n[0] == '.') continue;
    bool own = false;
    for (const char* o : kOwn) own = own || n == o;
    if (own) continue;
    const std::string host = "/" + n, inside = root + "/" + n;
    struct stat st {};
    if (lstat(host.c_str(), &st) != 0) continue;
    if (S_ISLNK(st.st_mode)) {
      char to[4096];
      const ssize_t len = readlink(host.c_str(), to, sizeof to - 1);
      if (len < 0) Fail("readlink " + host);
      to[len] = '\0';
      Symlink(to, inside);
    } else if (S_ISDIR(st.st_mode)) {
      MakeDir(inside);
      ReadOnlyBind(host, inside);
    }
  }
  closedir(d);
  for (const char* o : {"proc", "sys", "dev", "tmp", "mnt", "userdisk", "run"}) MakeDir(root + "/" + o);
  Mount("proc", root + "/proc", "proc", 0);
  ReadOnlyBind("/sys", root + "/sys");
}

void Devices() {
  const std::string dev = root + "/dev";
  Tmpfs(dev, "755");
  for (const char* n : {"null", "zero", "full", "random", "urandom", "tty"}) {
    const std::string host = std::string("/dev/") + n;
    if (access(host.c_str(), F_OK) != 0) continue;
    WriteFile(dev + "/" + n, "", 0, 0644);
    Mount(host.c_str(), dev + "/" + n, nullptr, MS_BIND);
  }
  MakeDir(dev + "/shm");
  MakeDir(dev + "/pts");
  Tmpfs(dev + "/shm", "1777");
  struct stat st {};
  if (stat("/dev/pts", &st) == 0 && S_ISDIR(st.st_mode) &&
      mount("/dev/pts", (dev + "/pts").c_str(), nullptr, MS_BIND, nullptr) == 0)
    Symlink("pts/ptmx", dev + "/ptmx");  // new terminals (script, expect) from the same instance
  Symlink("/proc/self/fd", dev + "/fd");
  Symlink("/proc/self/fd/0", dev + "/stdin");
  Symlink("/proc/self/fd/1", dev + "/stdout");
  Symlink("/proc/self/fd/2", dev + "/stderr");
}

constexpr size_t kPartitionBytes = 131072;

void CameraLayout(const std::string& here) {
  Tmpfs(root + "/mnt", "755");
  for (const char* d : {"orvex_config", "orvex_config_bk", "orvex_log", "orvex_log_bk", "orvex_data"})
    MakeDir(root + "/mnt/" + d);
  Tmpfs(root + "/userdisk", "755");
  std::string script;
  if (!ReadFile(here + "/orvex_mount/orvex_mount", &script)) Fail("read " + here + "/orvex_mount/orvex_mount");
  WriteFile(root + "/userdisk/orvex_mount", script.data(), script.size(), 0755);
  Tmpfs(root + "/tmp", "1777");
  for (const char* d : {"venc", "venc/c0", "aenc", "aenc/c0", "simcam"}) MakeDir(root + "/tmp/" + d);
  Tmpfs(root + "/run", "755");
  const std::string erased(kPartitionBytes, '\xff');
  for (const char* p : {"mtd2", "mtd3"}) WriteFile(root + "/dev/" + p, erased.data(), erased.size(), 0644);
}

void LoopbackUp() {
  const int s = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (s < 0) Fail("socket");
  ifreq ifr {};
  strncpy(ifr.ifr_name, "lo", IFNAMSIZ - 1);
  if (ioctl(s, SIOCGIFFLAGS, &ifr) != 0) Fail("lo flags");
  ifr.ifr_flags = static_cast<short>(ifr.ifr_flags | IFF_UP);
  if (ioctl(s, SIOCSIFFLAGS, &ifr) != 0) Fail("lo up");
  close(s);
}

// Copies the seed's tree over the camera's paths; anything else is refused.
void Seed(const std::string& seed) {
  DIR* d = opendir(seed.c_str());
  if (d == nullptr) Fail("opendir " + seed);
  while (const dirent* e = readdir(d)) {
    const std::string n = e->d_name;
    if (n == "." || n == "..") continue;
    const std::string s = seed + "/" + n;
    if (n == "mnt" || n == "userdisk" || n == "tmp") {
      if (RunHost({"cp", "-a", s + "/.", root + "/" + n + "/"}) != 0) exit(1);
      // cp -a gives the camera's folder the seed folder's owner and mode: the
      // camera's /tmp stays what every /tmp is, root's, sticky and
      // world-writable.
      if (n == "tmp" && (chown((root + "/tmp").c_str(), 0, 0) != 0 || chmod((root + "/tmp").c_str(), 01777) != 0))
        Fail("chmod " + root + "/tmp");
    } else if (n == "dev") {
      DIR* dd = opendir(s.c_str());
      if (dd == nullptr) Fail("opendir " + s);
      while (const dirent* f = readdir(dd)) {
        const std::string fn = f->d_name;
        if (fn[0] == '.') continue;
        if (fn != "mtd2" && fn != "mtd3") {
          fprintf(stderr, "simcam: seed may not create /dev/%s\n", fn.c_str());
          exit(2);
        }
        if (RunHost({"cp", s + "/" + fn, root + "/dev/" + fn}) != 0) exit(1);
      }
      closedir(dd);
    } else {
      fprintf(stderr, "simcam: seed holds %s/: only mnt/, userdisk/, tmp/ and dev/mtd2|mtd3 can be seeded\n",
              n.c_str());
      exit(2);
    }
  }
  closedir(d);
}

// A program built for 32-bit ARM, on a host that is not ARM, runs under
// qemu-arm (ELF magic at 0, e_machine 40 at 18).
bool Foreign(const std::string& path) {
  unsigned char h[20] = {};
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool read = ::read(fd, h, sizeof h) == static_cast<ssize_t>(sizeof h);
  close(fd);
  if (!read || memcmp(h, "\x7f" "ELF", 4) != 0 || h[18] != 0x28 || h[19] != 0) return false;
  utsname u {};
  uname(&u);
  return strncmp(u.machine, "arm", 3) != 0 && strcmp(u.machine, "aarch64") != 0;
}

std::string Lookup(const std::string& prog, const std::string& path) {
  if (prog.find('/') != std::string::npos) return prog;
  size_t at = 0;
  while (at <= path.size()) {
    size_t end = path.find(':', at);
    if (end == std::string::npos) end = path.size();
    const std::string candidate = (end == at ? std::string(".") : path.substr(at, end - at)) + "/" + prog;
    struct stat st {};
    if (stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(candidate.c_str(), X_OK) == 0)
      return candidate;
    at = end + 1;
  }
  return "";
}

// The capabilities that reach past the sandbox.
constexpr int kNoCaps[] = {CAP_SYS_TIME,   CAP_WAKE_ALARM, CAP_SYS_BOOT,   CAP_SYS_MODULE,
                           CAP_SYS_RAWIO,  CAP_MKNOD,      CAP_SYS_ADMIN,  CAP_SYSLOG,
                           CAP_SYS_PACCT,  CAP_MAC_ADMIN,  CAP_MAC_OVERRIDE};

std::string cameraPath;  // PATH inside the camera

// Starts `argv` inside the camera: chrooted, in `cwd` (or / when it does not
// exist there), without the capabilities above, output to `output` when given.
pid_t Spawn(const std::vector<std::string>& argv, const std::string& cwd, const std::string& output) {
  const pid_t pid = fork();
  if (pid < 0) Fail("fork");
  if (pid != 0) return pid;
  if (!output.empty()) {
    const int in = open("/dev/null", O_RDONLY);
    const int out = open(output.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    if (in < 0 || out < 0 || dup2(in, 0) < 0 || dup2(out, 1) < 0 || dup2(out, 2) < 0) _exit(1);
    close(in);
    close(out);
  }
  if (chroot(root.c_str()) != 0 || chdir("/") != 0) _exit(1);
  if (!cwd.empty() && chdir(cwd.c_str()) != 0 && chdir("/") != 0) _exit(1);
  for (int cap : kNoCaps)
    if (prctl(PR_CAPBSET_DROP, cap, 0, 0, 0) != 0 && errno != EINVAL) _exit(1);
  setenv("PATH", cameraPath.c_str(), 1);
  setenv("ORVEX_SIMCAM", "1", 1);
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  const std::string prog = Lookup(argv[0], cameraPath);
  if (prog.empty()) {
    fprintf(stderr, "run-target: %s: not found\n", argv[0].c_str());
    _exit(127);
  }
  std::vector<char*> args;
  if (Foreign(prog)) args.push_back(const_cast<char*>("qemu-arm"));
  args.push_back(const_cast<char*>(prog.c_str()));
  for (size_t i = 1; i < argv.size(); ++i) args.push_back(const_cast<char*>(argv[i].c_str()));
  args.push_back(nullptr);
  execvp(args[0], args.data());
  fprintf(stderr, "simcam: %s: %s\n", args[0], strerror(errno));
  _exit(errno == ENOENT ? 127 : 126);
}

int StatusOf(int status) { return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status); }

// This is the first process of the namespace: orphans come to it, and
// whatever ends is reaped here, its status kept for a later Await.
std::vector<std::pair<pid_t, int>> ended;

bool Reap(int flags) {
  int status = 0;
  const pid_t got = waitpid(-1, &status, flags);
  if (got > 0) ended.emplace_back(got, StatusOf(status));
  return got > 0 || (got < 0 && errno == EINTR);
}

bool Ended(pid_t pid, int* status) {
  for (const auto& [p, s] : ended)
    if (p == pid) {
      *status = s;
      return true;
    }
  return false;
}

// Waits for `pid` to end; -1 when it is not a child.
int Await(pid_t pid) {
  int status = -1;
  while (!Ended(pid, &status))
    if (!Reap(0)) return -1;
  return status;
}

void Pause(long ms) {
  timespec t{ms / 1000, (ms % 1000) * 1000000L};
  while (nanosleep(&t, &t) != 0 && errno == EINTR) {
  }
}

void StartStandIn(const std::string& standins, const std::string& name, std::vector<pid_t>* pids) {
  const std::string ready = "/run/" + name + ".ready";
  unlink((root + ready).c_str());
  std::vector<std::string> argv{standins + "/bin/" + name, "--ready-file", ready};
  if (name == "registry") argv.insert(argv.end(), {"--state-file", "/tmp/simcam/registry.state"});
  const std::string log = root + "/tmp/simcam/" + name + ".log";
  const pid_t pid = Spawn(argv, "", log);
  pids->push_back(pid);
  int status = 0;
  for (int i = 0; i < 2500 && !Ended(pid, &status); ++i) {
    CheckEnd();
    if (access((root + ready).c_str(), F_OK) == 0) return;
    while (Reap(WNOHANG)) {
    }
    Pause(2);
  }
  fprintf(stderr, "simcam: stand-in %s did not become ready; its log:\n", name.c_str());
  std::string text;
  ReadFile(log, &text);
  fputs(text.c_str(), stderr);
  exit(1);
}

// ---- ending: signals, the sandbox folder --------------------------------------

// The signal that ends the camera (0 while it runs) and, in the launcher, the
// camera's first process to pass it on to.
volatile sig_atomic_t g_endSignal = 0;
volatile pid_t g_camera = 0;
bool g_isCamera = false;

void OnEndSignal(int sig, siginfo_t* info, void*) {
  // The terminal's Ctrl-C and Ctrl-\ reach every process of the foreground
  // group, the program included: the program decides what they do.
  if ((sig == SIGINT || sig == SIGQUIT) && info != nullptr && info->si_code == SI_KERNEL) return;
  if (sig == SIGQUIT) return;
  if (g_endSignal == 0) g_endSignal = sig;
  if (g_isCamera) {
    // Every other process of the camera is asked to end, and killed if it
    // has not after 2 s (the first process is never among them).
    kill(-1, SIGTERM);
    alarm(2);
  } else if (g_camera > 0) {
    kill(g_camera, sig);
  }
}

void OnAlarm(int) {
  if (g_endSignal != 0) kill(-1, SIGKILL);
}

void InstallEndSignals() {
  struct sigaction sa {};
  sa.sa_sigaction = OnEndSignal;
  sa.sa_flags = SA_SIGINFO;  // no SA_RESTART: a wait returns to look at the flag
  sigemptyset(&sa.sa_mask);
  for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) sigaction(sig, &sa, nullptr);
  struct sigaction alarmAction {};
  alarmAction.sa_handler = OnAlarm;
  sigaction(SIGALRM, &alarmAction, nullptr);
}

// The sandbox folder holds nothing but the mount point of the camera's root
// on the host's side; each of the camera's first process and the launcher
// removes it when it ends (whichever comes first).
void RemoveSandbox() {
  if (g_isCamera) umount2(root.c_str(), MNT_DETACH);
  rmdir(root.c_str());
  rmdir(sandbox.c_str());
}

// The repository and build trees are bound into the camera at their own
// paths; when those lie in one of the camera's own trees (a repository under
// /tmp) the binds are taken away again before the storage is copied out, so
// that --out copies the camera's files and not the trees. The folders made
// for them go too, as far as they are empty.
void UnbindTrees() {
  for (const char* var : {"SIMCAM_STANDINS", "SIMCAM_BUILD", "SIMCAM_REPO"}) {
    const std::string d = Env(var);
    if (d.empty()) continue;
    bool own = false;
    for (const char* top : {"/tmp/", "/mnt/", "/userdisk/"}) own = own || d.compare(0, strlen(top), top) == 0;
    if (!own) continue;
    while (umount2((root + d).c_str(), MNT_DETACH) == 0) {
    }
    for (std::string p = d; p.size() > 1 && p.find('/', 1) != std::string::npos; p.erase(p.rfind('/')))
      if (rmdir((root + p).c_str()) != 0) break;
  }
}

// Ends the camera: every process of it (asked, then killed), the folder.
[[noreturn]] void EndCamera(int rc) {
  kill(-1, SIGTERM);
  for (int i = 0; i < 200; ++i) {
    while (waitpid(-1, nullptr, WNOHANG) > 0) {
    }
    if (kill(-1, 0) != 0 && errno == ESRCH) break;
    Pause(10);
  }
  kill(-1, SIGKILL);
  while (waitpid(-1, nullptr, 0) > 0 || errno == EINTR) {
  }
  exit(rc);
}

void CheckEnd() {
  if (g_endSignal != 0) EndCamera(128 + g_endSignal);
}

// OrvexLoader before the program (--boot), its output kept in
// /tmp/simcam/OrvexLoader.log and shown only when the boot fails. The loader
// ends with 1 after a boot.
void Boot(const std::string& build) {
  const std::string log = "/tmp/simcam/OrvexLoader.log";
  const int status = Await(Spawn({build + "/bin/OrvexLoader"}, "", root + log));
  CheckEnd();
  if (status == 1) return;
  fprintf(stderr, "simcam: --boot: OrvexLoader failed (exit status %d); its output (%s in the camera):\n", status,
          log.c_str());
  std::string text;
  ReadFile(root + log, &text);
  fputs(text.c_str(), stderr);
  EndCamera(1);
}

int Camera(int launcherAlive, int argc, char** argv);

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    fprintf(stderr, "usage: simcam-ns PROGRAM [ARGS...]\n");
    return 2;
  }
  const char* base = getenv("TMPDIR");
  std::string pattern = std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/simcam.XXXXXX";
  if (mkdtemp(pattern.data()) == nullptr) Fail("mkdtemp " + pattern);
  sandbox = pattern;
  root = sandbox + "/root";
  if (mkdir(root.c_str(), 0755) != 0) {
    const int err = errno;
    rmdir(sandbox.c_str());
    errno = err;
    Fail("mkdir " + root);
  }
  InstallEndSignals();
  // The camera's first process learns of the launcher's end by its
  // parent-death signal, or, when the launcher ended before it asked for
  // that, by this pipe's end.
  int alive[2];
  if (pipe2(alive, O_CLOEXEC) != 0 || unshare(CLONE_NEWPID) != 0) {
    RemoveSandbox();
    Fail("unshare");
  }
  fflush(nullptr);
  const pid_t camera = fork();
  if (camera < 0) {
    RemoveSandbox();
    Fail("fork");
  }
  if (camera == 0) {
    close(alive[1]);
    g_isCamera = true;
    return Camera(alive[0], argc, argv);
  }
  close(alive[0]);
  g_camera = camera;
  if (g_endSignal != 0) kill(camera, g_endSignal);
  int status = 0;
  while (waitpid(camera, &status, 0) < 0) {
    if (errno != EINTR) {
      status = 1 << 8;
      break;
    }
  }
  RemoveSandbox();
  return StatusOf(status);
}

namespace {

int Camera(int launcherAlive, int argc, char** argv) {
  prctl(PR_SET_PDEATHSIG, SIGHUP);
  pollfd gone{launcherAlive, POLLIN, 0};
  if (poll(&gone, 1, 0) > 0) {
    RemoveSandbox();
    _exit(128 + SIGHUP);
  }
  atexit(RemoveSandbox);
  if (unshare(CLONE_NEWIPC | CLONE_NEWNS | CLONE_NEWNET | CLONE_NEWUTS) != 0) Fail("unshare");
  const std::string here = Env("SIMCAM_HERE"), build = Env("SIMCAM_BUILD");

  if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) Fail("make / private");
  Tmpfs(root, "755");
  HostTree();
  Devices();
  CameraLayout(here);
  for (const char* var : {"SIMCAM_REPO", "SIMCAM_BUILD", "SIMCAM_STANDINS"}) {
    const std::string d = Env(var);
    if (d.empty()) continue;
    MakePath(root + d);
    Mount(d.c_str(), root + d, nullptr, MS_BIND);
  }
  LoopbackUp();
  if (!Env("SIMCAM_SEED").empty()) Seed(Env("SIMCAM_SEED"));

  // Programs built for another processor are reached through wrappers that
  // start them under emulation, wherever they are started from.
  std::string bindir = build + "/bin";
  std::string probe = bindir + "/registry";
  if (access(probe.c_str(), F_OK) != 0) probe = bindir + "/OrvexLoader";
  if (Foreign(probe)) {
    bindir = "/run/simcam-bin";
    MakeDir(root + bindir);
    if (DIR* d = opendir((build + "/bin").c_str())) {
      while (const dirent* e = readdir(d)) {
        const std::string f = build + "/bin/" + e->d_name;
        struct stat st {};
        if (e->d_name[0] == '.' || stat(f.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || access(f.c_str(), X_OK) != 0)
          continue;
        const std::string wrapper = "#!/bin/sh\nexec " + here + "/run-target " + f + " \"$@\"\n";
        WriteFile(root + bindir + "/" + e->d_name, wrapper.data(), wrapper.size(), 0755);
      }
      closedir(d);
    }
  }
  cameraPath = bindir + ":" + Env("PATH");

  std::vector<pid_t> standins;
  const std::string standinTree = Env("SIMCAM_STANDINS").empty() ? build : Env("SIMCAM_STANDINS");
  if (Env("SIMCAM_REGISTRY") == "1") StartStandIn(standinTree, "registry", &standins);
  const std::string with = Env("SIMCAM_WITH");
  for (size_t at = 0; at <= with.size();) {
    size_t end = with.find(',', at);
    if (end == std::string::npos) end = with.size();
    if (end > at) StartStandIn(standinTree, with.substr(at, end - at), &standins);
    at = end + 1;
  }
  CheckEnd();
  if (Env("SIMCAM_BOOT") == "1") Boot(build);

  std::vector<std::string> program(argv + 1, argv + argc);
  if (program[0].find('/') == std::string::npos && access((build + "/bin/" + program[0]).c_str(), X_OK) == 0)
    program[0] = build + "/bin/" + program[0];
  int rc = Await(Spawn(program, Env("SIMCAM_CWD"), ""));
  if (rc < 0) rc = 1;
  CheckEnd();

  for (auto it = standins.rbegin(); it != standins.rend(); ++it) kill(*it, SIGTERM);
  for (pid_t p : standins) Await(p);
  CheckEnd();

  const std::string out = Env("SIMCAM_OUT");
  if (!out.empty()) {
    UnbindTrees();
    MakePath(out + "/dev");
    if (RunHost({"cp", "-a", root + "/mnt", root + "/userdisk", root + "/tmp", out + "/"}) != 0 ||
        RunHost({"cp", root + "/dev/mtd2", root + "/dev/mtd3", out + "/dev/"}) != 0)
      rc = rc != 0 ? rc : 1;
  }
  CheckEnd();
  // What the program left running ends with the camera's first process.
  exit(rc);
}

}  // namespace
