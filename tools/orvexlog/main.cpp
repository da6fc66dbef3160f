// orvexlog: shows the camera's system log (the ring files of SysLogLib) to
// people, in the manner of logread and journalctl. It reads through the
// library, so it shows what the camera's management pages show.
//
//   orvexlog [-n N] [-l LEVELS] [-c CATEGORIES] [-S TIME] [-U TIME] [-r] [-f]
//   orvexlog --export FILE
//   orvexlog --clear
//
// Records are listed newest first, one per line:
//   2024-05-01T12:00:00+0000 <level>/<category> name[detail]: message
// Exit status: 0 done, 1 failure, 2 usage.
#include <getopt.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "../ToolTrace.h"
#include "orvex/SysLogLib.h"
#include "platform/SysLogRing.h"

namespace {

volatile sig_atomic_t g_stop = 0;
void OnSignal(int) { g_stop = 1; }

// The log's lock is held only inside a library call; a signal ends the tool
// after the call, never while the lock is held.
void InstallSignals() {
  struct sigaction sa {};
  sa.sa_handler = OnSignal;
  for (int s : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) sigaction(s, &sa, nullptr);
}

void Usage(FILE* out) {
  fprintf(out,
          "usage: orvexlog [options]          list the system log, newest first\n"
          "       orvexlog --export FILE      write the log as text (the camera's export format)\n"
          "       orvexlog --clear            remove the log\n"
          "options:\n"
          "  -n, --lines N          only the N newest matching records\n"
          "  -l, --level LIST       only these level codes (comma-separated)\n"
          "  -c, --category LIST    only these category codes (comma-separated)\n"
          "  -S, --since TIME       records at or after TIME\n"
          "  -U, --until TIME       records at or before TIME\n"
          "  -r, --reverse          oldest first\n"
          "  -f, --follow           list oldest first, then print new records as they arrive\n"
          "  -v, --verbose / -q, --quiet   also show the library's trace / errors only\n"
          "  -h, --help\n"
          "TIME is \"YYYY-MM-DD\", \"YYYY-MM-DD HH:MM[:SS]\" or \"YYYY-MM-DDTHH:MM[:SS]\", in the\n"
          "records' own (camera local) time.\n");
}

// A comparable wall-clock stamp: YYYYMMDDhhmmss.
using Stamp = long long;

// Computed in 64 bits from fields the library has checked to lie in their
// calendar ranges, so no field of a damaged ring can overflow it.
Stamp StampOf(const SysLogTime& t) {
  const Stamp year = static_cast<Stamp>(t.tm_year) + 1900;
  const Stamp month = static_cast<Stamp>(t.tm_mon) + 1;
  return ((((year * 100 + month) * 100 + t.tm_mday) * 100 + t.tm_hour) * 100 + t.tm_min) * 100 + t.tm_sec;
}

bool ParseStamp(const char* text, bool endOfDay, Stamp* out) {
  int y, mo, d, h = 0, mi = 0, s = 0, used = 0;
  if (sscanf(text, "%4d-%2d-%2d%n", &y, &mo, &d, &used) != 3) return false;
  const char* rest = text + used;
  if (*rest == '\0') {
    if (endOfDay) h = 23, mi = 59, s = 59;
  } else {
    if (*rest != ' ' && *rest != 'T') return false;
    int n = 0;
    if (sscanf(rest + 1, "%2d:%2d%n", &h, &mi, &n) != 2) return false;
    rest += 1 + n;
    if (*rest == ':') {
      if (sscanf(rest + 1, "%2d%n", &s, &n) != 1) return false;
      rest += 1 + n;
    } else if (endOfDay) {
      s = 59;
    }
    if (*rest != '\0') return false;
  }
  if (mo < 1 || mo > 12 || d < 1 || d > 31 || h > 23 || mi > 59 || s > 60 || h < 0 || mi < 0 || s < 0) return false;
  *out = ((((static_cast<Stamp>(y) * 100 + mo) * 100 + d) * 100 + h) * 100 + mi) * 100 + s;
  return true;
}

bool ParseList(const char* text, std::set<int>* out) {
  std::string s(text);
  size_t pos = 0;
  while (pos <= s.size()) {
    const size_t comma = s.find(',', pos);
    const std::string tok = s.substr(pos, comma == std::string::npos ? std::string::npos : comma - pos);
    char* end = nullptr;
    errno = 0;
    const long v = strtol(tok.c_str(), &end, 10);
    if (tok.empty() || *end != '\0' || errno != 0) return false;
    out->insert(static_cast<int>(v));
    if (comma == std::string::npos) break;
    pos = comma + 1;
  }
  return true;
}

struct Filter {
  std::set<int> levels, categories;
  bool hasSince = false, hasUntil = false;
  Stamp since = 0, until = 0;

  bool Match(const SysLogRecord& r) const {
    if (!levels.empty() && !levels.count(r.level)) return false;
    if (!categories.empty() && !categories.count(r.category)) return false;
    const Stamp s = StampOf(r.time);
    if (hasSince && s < since) return false;
    if (hasUntil && s > until) return false;
    return true;
  }
};

std::string Field(const char* p, size_t n) { return std::string(p, strnlen(p, n)); }

void Print(const SysLogRecord& r) {
  const std::string name = Field(r.originName, sizeof r.originName);
  const std::string detail = Field(r.originDetail, sizeof r.originDetail);
  printf("%s <%d>/<%d> %s%s%s%s: %s\n", orvex::syslog::FormatRecordTime(r.time).c_str(), r.level, r.category,
         name.empty() && detail.empty() ? "-" : name.c_str(), detail.empty() ? "" : "[", detail.c_str(),
         detail.empty() ? "" : "]", Field(r.message, sizeof r.message).c_str());
}

// The log newest first; false when it cannot be read.
bool Read(std::vector<SysLogRecord>* out) {
  SysLogRecord* records = nullptr;
  const int n = SysLogLib_ReadLog(&records);
  if (n < 0) return false;
  out->assign(records, records + n);
  free(records);
  return true;
}

bool Same(const SysLogRecord& a, const SysLogRecord& b) { return memcmp(&a, &b, sizeof a) == 0; }

// How many records at the front of `now` (newest first) are new since `before`
// was read: `before`'s newest two records are found again in `now`.
size_t NewCount(const std::vector<SysLogRecord>& before, const std::vector<SysLogRecord>& now) {
  if (before.empty()) return now.size();
  for (size_t k = 0; k < now.size(); ++k) {
    if (!Same(now[k], before[0])) continue;
    if (before.size() > 1 && k + 1 < now.size() && !Same(now[k + 1], before[1])) continue;
    return k;
  }
  return now.size();  // cleared, or more new records than the ring holds
}

}  // namespace

int main(int argc, char** argv) {
  orvex::tools::TakeTraceOptions(argc, argv, true);  // -v: the library's trace; -q: errors only
  enum { kExport = 1000, kClear };
  static const option kOptions[] = {
      {"lines", required_argument, nullptr, 'n'},   {"level", required_argument, nullptr, 'l'},
      {"category", required_argument, nullptr, 'c'}, {"since", required_argument, nullptr, 'S'},
      {"until", required_argument, nullptr, 'U'},   {"reverse", no_argument, nullptr, 'r'},
      {"follow", no_argument, nullptr, 'f'},        {"export", required_argument, nullptr, kExport},
      {"clear", no_argument, nullptr, kClear},      {"help", no_argument, nullptr, 'h'},
      {nullptr, 0, nullptr, 0},
  };
  Filter filter;
  long lines = -1;
  bool reverse = false, follow = false, clear = false;
  const char* exportPath = nullptr;
  int opt;
  opterr = 0;
  while ((opt = getopt_long(argc, argv, "n:l:c:S:U:rfh", kOptions, nullptr)) != -1) {
    char* end = nullptr;
    switch (opt) {
      case 'n':
        errno = 0;
        lines = strtol(optarg, &end, 10);
        if (*optarg == '\0' || *end != '\0' || errno != 0 || lines < 0) {
          fprintf(stderr, "orvexlog: bad line count '%s'\n", optarg);
          return 2;
        }
        break;
      case 'l':
        if (!ParseList(optarg, &filter.levels)) {
          fprintf(stderr, "orvexlog: bad level list '%s'\n", optarg);
          return 2;
        }
        break;
      case 'c':
        if (!ParseList(optarg, &filter.categories)) {
          fprintf(stderr, "orvexlog: bad category list '%s'\n", optarg);
          return 2;
        }
        break;
      case 'S':
      case 'U':
        if (!ParseStamp(optarg, opt == 'U', opt == 'S' ? &filter.since : &filter.until)) {
          fprintf(stderr, "orvexlog: bad time '%s'\n", optarg);
          return 2;
        }
        (opt == 'S' ? filter.hasSince : filter.hasUntil) = true;
        break;
      case 'r': reverse = true; break;
      case 'f': follow = true; break;
      case kExport: exportPath = optarg; break;
      case kClear: clear = true; break;
      case 'h': Usage(stdout); return 0;
      default:
        fprintf(stderr, "orvexlog: unknown or incomplete option '%s'\n", argv[optind - 1]);
        Usage(stderr);
        return 2;
    }
  }
  if (optind < argc) {
    fprintf(stderr, "orvexlog: unexpected argument '%s'\n", argv[optind]);
    Usage(stderr);
    return 2;
  }
  const bool listing = lines >= 0 || reverse || follow || !filter.levels.empty() || !filter.categories.empty() ||
                       filter.hasSince || filter.hasUntil;
  if ((exportPath != nullptr) + clear + listing > 1) {
    fprintf(stderr, "orvexlog: --export, --clear and listing options do not go together\n");
    Usage(stderr);
    return 2;
  }
  InstallSignals();

  if (exportPath != nullptr) {
    const int rc = SysLogLib_ExportLog(exportPath);
    if (rc == 0) return 0;
    fprintf(stderr, "orvexlog: %s (%d)\n", rc == -3 ? "cannot write the export file" : "cannot read the log", rc);
    return 1;
  }
  if (clear) {
    if (SysLogLib_ClearSystemLog() == 0) return 0;
    fprintf(stderr, "orvexlog: cannot clear the log\n");
    return 1;
  }

  std::vector<SysLogRecord> all;
  if (!Read(&all)) {
    fprintf(stderr, "orvexlog: cannot read the log\n");
    return 1;
  }
  std::vector<SysLogRecord> shown;
  for (const auto& r : all)
    if (filter.Match(r)) shown.push_back(r);
  if (lines >= 0 && shown.size() > static_cast<size_t>(lines)) shown.resize(static_cast<size_t>(lines));
  if (reverse || follow) std::reverse(shown.begin(), shown.end());
  for (const auto& r : shown) Print(r);
  fflush(stdout);
  if (!follow) return 0;

  while (!g_stop) {
    usleep(200000);
    if (g_stop) break;
    std::vector<SysLogRecord> now;
    if (!Read(&now)) {
      if (g_stop) break;
      fprintf(stderr, "orvexlog: cannot read the log\n");
      return 1;
    }
    const size_t fresh = NewCount(all, now);
    for (size_t i = fresh; i-- > 0;)
      if (filter.Match(now[i])) Print(now[i]);
    fflush(stdout);
    all.swap(now);
  }
  return 0;
}
