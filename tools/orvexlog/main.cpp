// orvexlog: shows the camera's system log (the ring files of SysLogLib) to
// people, in the manner of journalctl and logread. It reads through the
// library, so it shows what the camera's management pages show.
//
//   orvexlog [-n N] [-r] [-p LEVEL] [-l LEVELS] [-c CATEGORIES] [-S TIME] [-U TIME]
//            [-g PATTERN] [-o short|json] [-f]
//   orvexlog --export FILE
//   orvexlog --clear [--yes]
//
// Records are listed oldest first (newest first with -r), one per line:
//   2024-05-01T12:00:00+0000 LEVEL/CATEGORY name[detail]: message
// Exit status: 0 done, 1 failure, 2 usage.
#include <getopt.h>
#include <regex.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <set>
#include <string>
#include <vector>

#include "../ToolJson.h"
#include "../ToolTrace.h"
#include "orvex/NewFile.h"
#include "orvex/OrvexVersion.h"
#include "orvex/SysLogLib.h"

namespace {

using orvex::tools::JsonString;

// Set only by OnSignal; the follow loop in main reads it after each sleep and each read, so a
// signal ends the tool between library calls. The volatile sig_atomic_t type keeps the handler's
// write visible to the loop.
volatile sig_atomic_t g_stop = 0;
void OnSignal(int) { g_stop = 1; }

// The log's lock is held only inside a library call; a signal ends the tool
// after the call, never while the lock is held.
void InstallSignals() {
  // Zero-initialized, so the handler runs with no flags and an empty mask; it only sets g_stop,
  // which leaves the actual ending to main.
  struct sigaction sa {};
  sa.sa_handler = OnSignal;
  for (int s : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) sigaction(s, &sa, nullptr);
}

// Level codes follow syslog's severities: the lower, the more severe.
const char* const kLevelNames[] = {"emerg", "alert", "crit", "err", "warning", "notice", "info", "debug"};
// Must equal the number of entries in kLevelNames: ParseLevel, LevelName and Print all bound their
// index into that array by this count.
constexpr int kLevelCount = 8;

// One code-to-name pair; the table is searched both ways, by ParseCategory for names and by
// CategoryNameOf for codes.
struct CategoryName {
  int code;
  const char* name;
};
// Categories the camera's own processes post with (other codes are shown
// and given as numbers).
const CategoryName kCategories[] = {{SYSLOG_CATEGORY_CONFIG, "config"}};

void Usage(FILE* out) {
  fprintf(out,
          "usage: orvexlog [options]          list the system log, oldest first\n"
          "       orvexlog --export FILE      write the whole log to FILE with every field\n"
          "       orvexlog --clear [--yes]    remove the log (asks first on a terminal)\n"
          "options:\n"
          "  -n, --lines N          only the N newest matching records\n"
          "  -r, --reverse          newest first\n"
          "  -p, --priority LEVEL   only LEVEL and the more severe levels; FROM..TO for a range\n"
          "  -l, --level LIST       only these levels (comma-separated names or codes)\n"
          "  -c, --category LIST    only these categories (comma-separated names or codes)\n"
          "  -S, --since TIME       records at or after TIME\n"
          "  -U, --until TIME       records at or before TIME\n"
          "  -g, --grep PATTERN     only records whose message matches PATTERN (an extended\n"
          "                         regular expression; case-insensitive when it has no capital)\n"
          "  -o, --output FORMAT    short (default) or json (one object per line)\n"
          "  -f, --follow           list, then print new records as they arrive\n"
          "      --yes              confirm --clear without a question\n"
          "  -v, --verbose / -q, --quiet   also show the library's trace / errors only\n"
          "  -h, --help             show this help\n"
          "      --version          show the version\n"
          "levels: 0 emerg, 1 alert, 2 crit, 3 err, 4 warning, 5 notice, 6 info, 7 debug\n"
          "categories: 22 config (the configuration changes); others by their number\n"
          "TIME: \"YYYY-MM-DD\", \"YYYY-MM-DD HH:MM[:SS]\", \"YYYY-MM-DDTHH:MM[:SS]\", \"now\",\n"
          "\"today\", \"yesterday\", \"tomorrow\", \"-1h\", \"+30min\" or \"2 days ago\" (units s, min, h,\n"
          "d, w), in the records' own (camera local) time.\n"
          "Exit status: 0 done, 1 failure, 2 usage error.\n");
}

// Returns 2, the usage exit status, so each caller in main can return its result directly.
int UsageError(const std::string& problem) {
  fprintf(stderr, "orvexlog: %s\n", problem.c_str());
  fputs("Try 'orvexlog --help'.\n", stderr);
  return 2;
}

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
  return s;
}

// The whole text must be a base-10 number: "" and "12x" fail, and so does a value beyond long's
// range (strtol sets errno). Signs are accepted, so callers check ranges themselves.
bool ParseNumber(const std::string& text, long* out) {
  if (text.empty()) return false;
  char* end = nullptr;
  errno = 0;
  const long v = strtol(text.c_str(), &end, 10);
  if (*end != '\0' || errno != 0) return false;
  *out = v;
  return true;
}

// A number is tried first and any int is accepted, so codes outside 0..7 can still be filtered.
// Names are matched case-insensitively after the aliases are mapped, e.g. "Warn" becomes
// "warning", which gives 4.
bool ParseLevel(const std::string& text, int* out) {
  long v = 0;
  if (ParseNumber(text, &v)) {
    // long may be wider than int; the range check keeps the cast below from truncating the value.
    if (v < INT32_MIN || v > INT32_MAX) return false;
    *out = static_cast<int>(v);
    return true;
  }
  std::string t = Lower(text);
  if (t == "error") t = "err";
  if (t == "warn") t = "warning";
  if (t == "emergency") t = "emerg";
  if (t == "critical") t = "crit";
  for (int i = 0; i < kLevelCount; ++i)
    if (t == kLevelNames[i]) {
      *out = i;
      return true;
    }
  return false;
}

// Like ParseLevel: a number of any int value, or a name from kCategories compared
// case-insensitively, e.g. "CONFIG" gives SYSLOG_CATEGORY_CONFIG.
bool ParseCategory(const std::string& text, int* out) {
  long v = 0;
  if (ParseNumber(text, &v)) {
    if (v < INT32_MIN || v > INT32_MAX) return false;
    *out = static_cast<int>(v);
    return true;
  }
  for (const auto& c : kCategories)
    if (Lower(text) == c.name) {
      *out = c.code;
      return true;
    }
  return false;
}

// Codes without a name are shown as their number, e.g. 9 gives "9".
std::string LevelName(int level) {
  return level >= 0 && level < kLevelCount ? kLevelNames[level] : std::to_string(level);
}

// Print relies on an unnamed code coming back as exactly std::to_string of the code, which is how
// it detects a missing name.
std::string CategoryNameOf(int category) {
  for (const auto& c : kCategories)
    if (c.code == category) return c.name;
  return std::to_string(category);
}

// Each comma-separated piece must parse on its own, so an empty piece ("3,,4" or a trailing comma)
// fails the whole list. Values are added to what the set already holds, so repeated -l or -c
// options accumulate.
bool ParseList(const char* text, bool (*parse)(const std::string&, int*), std::set<int>* out) {
  const std::string s(text);
  size_t pos = 0;
  while (true) {
    const size_t comma = s.find(',', pos);
    int v = 0;
    // With no further comma, the substring runs to the end of the text.
    if (!parse(s.substr(pos, comma == std::string::npos ? std::string::npos : comma - pos), &v)) return false;
    out->insert(v);
    if (comma == std::string::npos) return true;
    pos = comma + 1;
  }
}

// A comparable wall-clock stamp: YYYYMMDDhhmmss.
using Stamp = long long;

// Packs the fields as decimal digit pairs so that numeric order equals time order for in-range
// fields, e.g. 2024-05-01 12:00:00 gives 20240501120000.
Stamp StampOfFields(long long year, long long month, long long day, long long h, long long mi, long long s) {
  return ((((year * 100 + month) * 100 + day) * 100 + h) * 100 + mi) * 100 + s;
}

// Computed in 64 bits from fields the library has checked to lie in their
// calendar ranges, so no field of a damaged ring can overflow it.
Stamp StampOf(const SysLogTime& t) {
  // SysLogTime counts years from 1900 and months from 0, like struct tm, so both are shifted back
  // to calendar values.
  return StampOfFields(static_cast<Stamp>(t.tm_year) + 1900, static_cast<Stamp>(t.tm_mon) + 1, t.tm_mday, t.tm_hour,
                       t.tm_min, t.tm_sec);
}

// Local time, because the records carry the camera's local wall-clock time and stamps of both
// kinds must compare.
Stamp StampOfLocal(time_t when) {
  struct tm tm {};
  localtime_r(&when, &tm);
  return StampOfFields(tm.tm_year + 1900LL, tm.tm_mon + 1LL, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec);
}

// Local midnight `days` days from today.
Stamp Midnight(int days) {
  const time_t now = time(nullptr);
  struct tm tm {};
  localtime_r(&now, &tm);
  // The day may fall to 0 or pass the month's end; mktime normalizes it, e.g. day 1 minus 1
  // becomes the last day of the previous month.
  tm.tm_mday += days;
  tm.tm_hour = tm.tm_min = tm.tm_sec = 0;
  // -1 lets mktime work out daylight saving for the target date rather than reuse today's setting.
  tm.tm_isdst = -1;
  const time_t t = mktime(&tm);
  return StampOfLocal(t);
}

// Seconds per unit of a relative time; 0 for an unknown unit.
long UnitSeconds(const std::string& unit) {
  // Each unit has up to four spellings; nullptr fills the unused slots.
  static const struct {
    const char* names[4];
    long seconds;
  } kUnits[] = {{{"s", "sec", "second", "seconds"}, 1},
                {{"m", "min", "minute", "minutes"}, 60},
                {{"h", "hour", "hours", "hr"}, 3600},
                {{"d", "day", "days", nullptr}, 86400},
                {{"w", "week", "weeks", nullptr}, 604800}};
  for (const auto& u : kUnits)
    for (const char* n : u.names)
      if (n != nullptr && unit == n) return u.seconds;
  // Two extra plurals that do not fit in the four slots.
  if (unit == "secs" || unit == "mins") return unit == "secs" ? 1 : 60;
  return 0;
}

// "N UNIT" or "NUNIT" (blanks between allowed): the number of seconds.
bool ParseSpan(const std::string& text, long long* out) {
  // Leading blanks are skipped, then a required run of digits, then a required unit: "5" alone
  // fails because UnitSeconds("") is 0. Example: "2 days" gives 2 * 86400 = 172800.
  size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  const size_t digits = i;
  while (i < text.size() && isdigit(static_cast<unsigned char>(text[i]))) ++i;
  // At most 9 digits, so n times the largest unit (604800) stays far inside long long.
  if (i == digits || i - digits > 9) return false;
  const long long n = atoll(text.substr(digits, i - digits).c_str());
  while (i < text.size() && text[i] == ' ') ++i;
  std::string unit = text.substr(i);
  while (!unit.empty() && unit.back() == ' ') unit.pop_back();
  const long seconds = UnitSeconds(Lower(unit));
  if (seconds == 0) return false;
  *out = n * seconds;
  return true;
}

// A date alone means 00:00:00, or 23:59:59 when endOfDay is set. A time without seconds gets :59
// when endOfDay is set. Example: "2024-05-01 12:30" for --until gives 20240501123059.
bool ParseAbsolute(const char* text, bool endOfDay, Stamp* out) {
  int y, mo, d, h = 0, mi = 0, s = 0, used = 0;
  // %n stores the count of characters consumed but is not counted in sscanf's return value, so 3
  // means that all three date fields were read.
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
  // The day is not checked against its month, so "2024-02-31" passes and simply compares as a
  // stamp. A seconds value of 60 is allowed.
  if (mo < 1 || mo > 12 || d < 1 || d > 31 || h > 23 || mi > 59 || s > 60 || h < 0 || mi < 0 || s < 0) return false;
  *out = StampOfFields(y, mo, d, h, mi, s);
  return true;
}

// A time of --since/--until: a date (a date alone ends at 23:59:59 for
// --until), a date and time, a word (now, today, yesterday, tomorrow: the
// words of days are their midnights) or a time relative to now ("-1h",
// "+30min", "2 days ago").
bool ParseTime(const char* text, bool until, Stamp* out) {
  // The absolute form is tried on the original text, so the date-time separator must be a blank or
  // a capital T. The words and relative forms are matched on the lowered copy.
  const std::string t = Lower(text);
  if (ParseAbsolute(text, until, out)) return true;
  // The comma expression stores the stamp and then yields true.
  if (t == "now") return *out = StampOfLocal(time(nullptr)), true;
  if (t == "today") return *out = Midnight(0), true;
  if (t == "yesterday") return *out = Midnight(-1), true;
  if (t == "tomorrow") return *out = Midnight(1), true;
  long long seconds = 0;
  // A sign followed by a span, e.g. "-1h" gives now minus 3600 s and "+30min" gives now plus 1800
  // s.
  if (!t.empty() && (t[0] == '-' || t[0] == '+') && ParseSpan(t.substr(1), &seconds)) {
    *out = StampOfLocal(time(nullptr) + (t[0] == '-' ? -seconds : seconds));
    return true;
  }
  // e.g. "2 days ago" splits into the span "2 days", giving now minus 172800 s.
  const std::string ago = " ago";
  if (t.size() > ago.size() && t.compare(t.size() - ago.size(), ago.size(), ago) == 0 &&
      ParseSpan(t.substr(0, t.size() - ago.size()), &seconds)) {
    *out = StampOfLocal(time(nullptr) - seconds);
    return true;
  }
  return false;
}

// Record fields are fixed-size arrays that need not end in a NUL; strnlen keeps the copy inside
// the array.
std::string Field(const char* p, size_t n) { return std::string(p, strnlen(p, n)); }

// All set conditions must hold together; an empty set or a false has-flag puts no limit on that
// field.
struct Filter {
  std::set<int> levels, categories;
  bool hasPriority = false;
  int priorityFrom = 0, priorityTo = 0;
  bool hasSince = false, hasUntil = false;
  Stamp since = 0, until = 0;
  bool hasPattern = false;
  // Owns the compiled expression while hasPattern is set; copying is deleted so that regfree runs
  // only once.
  regex_t pattern{};

  Filter() = default;
  Filter(const Filter&) = delete;
  Filter& operator=(const Filter&) = delete;
  ~Filter() {
    if (hasPattern) regfree(&pattern);
  }

  // Only the message field is tested against the pattern. Times are compared as stamps, inclusive
  // at both ends.
  bool Match(const SysLogRecord& r) const {
    if (!levels.empty() && !levels.count(r.level)) return false;
    // With -p LEVEL alone, priorityFrom stays 0, so the range covers LEVEL and every more severe
    // level.
    if (hasPriority && (r.level < priorityFrom || r.level > priorityTo)) return false;
    if (!categories.empty() && !categories.count(r.category)) return false;
    const Stamp s = StampOf(r.time);
    if (hasSince && s < since) return false;
    if (hasUntil && s > until) return false;
    if (hasPattern && regexec(&pattern, Field(r.message, sizeof r.message).c_str(), 0, nullptr, 0) != 0) return false;
    return true;
  }
};

// The record's time as the camera's export writes it.
std::string TimeText(const SysLogTime& t) {
  // Gives an empty text when the library cannot format the time.
  char text[SYSLOG_TIME_TEXT_SIZE];
  return SysLogLib_FormatTime(&t, text, sizeof text) < 0 ? std::string() : std::string(text);
}

// "-" when both fields are empty, the name alone when there is no detail, otherwise
// "name[detail]".
std::string Origin(const SysLogRecord& r) {
  const std::string name = Field(r.originName, sizeof r.originName);
  const std::string detail = Field(r.originDetail, sizeof r.originDetail);
  if (name.empty() && detail.empty()) return "-";
  return detail.empty() ? name : name + "[" + detail + "]";
}

enum class Format { kShort, kJson };

// In JSON, level_name and category_name are null for codes without a name; every text goes through
// JsonString.
void Print(const SysLogRecord& r, Format format) {
  const std::string time = TimeText(r.time);
  const std::string message = Field(r.message, sizeof r.message);
  if (format == Format::kJson) {
    const bool levelNamed = r.level >= 0 && r.level < kLevelCount;
    const std::string category = CategoryNameOf(r.category);
    // A category name equal to the number's own text means CategoryNameOf found no name.
    const bool categoryNamed = category != std::to_string(r.category);
    printf("{\"time\":%s,\"level\":%d,\"level_name\":%s,\"category\":%d,\"category_name\":%s,\"origin\":%s,"
           "\"detail\":%s,\"message\":%s}\n",
           JsonString(time).c_str(), r.level, levelNamed ? JsonString(LevelName(r.level)).c_str() : "null",
           r.category, categoryNamed ? JsonString(category).c_str() : "null",
           JsonString(Field(r.originName, sizeof r.originName)).c_str(),
           JsonString(Field(r.originDetail, sizeof r.originDetail)).c_str(), JsonString(message).c_str());
    return;
  }
  printf("%s %s/%s %s: %s\n", time.c_str(), LevelName(r.level).c_str(), CategoryNameOf(r.category).c_str(),
         Origin(r).c_str(), message.c_str());
}

// The log newest first; false when it cannot be read.
bool Read(std::vector<SysLogRecord>* out) {
  // The records are copied out of the library's array, which is then released with free. A count
  // of 0 gives an empty vector.
  SysLogRecord* records = nullptr;
  const int n = SysLogLib_ReadLog(&records);
  if (n < 0) return false;
  out->assign(records, records + n);
  free(records);
  return true;
}

// Every byte of the two records must match, including the bytes after the text terminators.
bool Same(const SysLogRecord& a, const SysLogRecord& b) { return memcmp(&a, &b, sizeof a) == 0; }

// How many records at the front of `now` (newest first) are new since `before`
// was read: `before`'s newest two records are found again in `now`.
size_t NewCount(const std::vector<SysLogRecord>& before, const std::vector<SysLogRecord>& now) {
  if (before.empty()) return now.size();
  for (size_t k = 0; k < now.size(); ++k) {
    if (!Same(now[k], before[0])) continue;
    // The second check is skipped when k is the last index of now, or when before holds only one
    // record.
    if (before.size() > 1 && k + 1 < now.size() && !Same(now[k + 1], before[1])) continue;
    return k;
  }
  return now.size();  // cleared, or more new records than the ring holds
}

// The export: like the camera's own export (a count line, then one numbered
// line per record, newest first, CRLF line ends), with every field of the
// record: "NNNN TIME<tab>LEVEL<tab>CATEGORY<tab>ORIGIN<tab>MESSAGE".
// The file is made new beside `path` and renamed into place (never written
// through a link or a file planted at the path), mode 0644.
int Export(const char* path) {
  std::vector<SysLogRecord> all;
  if (!Read(&all)) {
    fprintf(stderr, "orvexlog: cannot read the log\n");
    return 1;
  }
  // Counts every record, because the export applies no filter.
  std::string text = "Log count : " + std::to_string(all.size()) + "\r\n";
  for (size_t i = 0; i < all.size(); ++i) {
    const SysLogRecord& r = all[i];
    char number[32];
    // Numbered from 1 with four digits; numbers past 9999 simply print wider.
    snprintf(number, sizeof number, "%04zu ", i + 1);
    text += number + TimeText(r.time) + "\t" + LevelName(r.level) + "\t" +
            CategoryNameOf(r.category) + "\t" + Origin(r) + "\t" + Field(r.message, sizeof r.message) + "\r\n";
  }
  char problem[NEWFILE_PROBLEM_SIZE];
  // NEWFILE_MODE_PUBLIC is the mode named in the comment above; on failure the library puts its
  // reason in problem.
  if (NewFile_Write(path, text.data(), text.size(), NEWFILE_MODE_PUBLIC, problem, sizeof problem) != 0) {
    fprintf(stderr, "orvexlog: cannot write %s: %s\n", path, problem);
    return 1;
  }
  return 0;
}

// --clear removes every record for good: on a terminal it asks, elsewhere
// it needs --yes (a script must say so).
int Clear(bool yes) {
  if (!yes) {
    // Without a terminal and without --yes there is nobody to ask, so the result is the usage
    // status 2.
    if (!isatty(STDIN_FILENO)) {
      fprintf(stderr, "orvexlog: --clear removes every record of the log; add --yes to confirm\n");
      return 2;
    }
    fprintf(stderr, "Remove every record of the system log? [y/N] ");
    fflush(stderr);
    char answer[64] = {};
    // Only an answer starting with y or Y clears the log; end of input or any other answer keeps
    // it and gives status 1.
    if (fgets(answer, sizeof answer, stdin) == nullptr || (answer[0] != 'y' && answer[0] != 'Y')) {
      fprintf(stderr, "orvexlog: the log is kept\n");
      return 1;
    }
  }
  if (SysLogLib_ClearSystemLog() == 0) return 0;
  fprintf(stderr, "orvexlog: cannot clear the log\n");
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  orvex::tools::TakeTraceOptions(argc, argv, true);  // -v: the library's trace; -q: errors only
  // The values start above the range of a character, so the long-only options cannot clash with
  // the short option letters.
  enum { kExport = 1000, kClear, kYes, kVersion };
  static const option kOptions[] = {
      {"lines", required_argument, nullptr, 'n'},    {"level", required_argument, nullptr, 'l'},
      {"priority", required_argument, nullptr, 'p'}, {"category", required_argument, nullptr, 'c'},
      {"since", required_argument, nullptr, 'S'},    {"until", required_argument, nullptr, 'U'},
      {"grep", required_argument, nullptr, 'g'},     {"output", required_argument, nullptr, 'o'},
      {"reverse", no_argument, nullptr, 'r'},        {"follow", no_argument, nullptr, 'f'},
      {"export", required_argument, nullptr, kExport}, {"clear", no_argument, nullptr, kClear},
      {"yes", no_argument, nullptr, kYes},           {"help", no_argument, nullptr, 'h'},
      {"version", no_argument, nullptr, kVersion},   {nullptr, 0, nullptr, 0},
  };
  Filter filter;
  // -1 means no limit; 0 is a valid count that lists nothing.
  long lines = -1;
  bool reverse = false, follow = false, clear = false, yes = false, listing = false;
  Format format = Format::kShort;
  const char* exportPath = nullptr;
  int opt;
  // With opterr 0 and the leading ':' in the option string, getopt_long prints nothing itself; it
  // returns ':' for a missing value and '?' for an unknown option, and both are reported through
  // UsageError.
  opterr = 0;
  while ((opt = getopt_long(argc, argv, ":n:l:p:c:S:U:g:o:rfh", kOptions, nullptr)) != -1) {
    // Any option other than --export, --clear and --yes marks a listing, so for instance "--export
    // F -n 5" is rejected below.
    listing = listing || (opt != kExport && opt != kClear && opt != kYes);
    switch (opt) {
      case 'n':
        if (!ParseNumber(optarg, &lines) || lines < 0) return UsageError(std::string("bad line count '") + optarg + "'");
        break;
      case 'l':
        if (!ParseList(optarg, ParseLevel, &filter.levels))
          return UsageError(std::string("bad level list '") + optarg + "'");
        break;
      case 'p': {
        const std::string p = optarg;
        // "-p err" gives 0..3; "-p debug..err" gives 7..3, which is swapped to 3..7.
        const size_t dots = p.find("..");
        int from = 0, to = 0;
        bool ok;
        if (dots == std::string::npos) {
          ok = ParseLevel(p, &to);
        } else {
          ok = ParseLevel(p.substr(0, dots), &from) && ParseLevel(p.substr(dots + 2), &to);
          // journalctl's habit: the range is given from either end.
          if (ok && from > to) std::swap(from, to);
        }
        if (!ok) return UsageError("bad priority '" + p + "' (a level name or code, or FROM..TO)");
        filter.hasPriority = true;
        filter.priorityFrom = from;
        filter.priorityTo = to;
        break;
      }
      case 'c':
        if (!ParseList(optarg, ParseCategory, &filter.categories))
          return UsageError(std::string("bad category list '") + optarg + "'");
        break;
      case 'S':
      case 'U':
        if (!ParseTime(optarg, opt == 'U', opt == 'S' ? &filter.since : &filter.until))
          return UsageError(std::string("bad time '") + optarg + "'");
        (opt == 'S' ? filter.hasSince : filter.hasUntil) = true;
        break;
      case 'g': {
        // A later -g replaces an earlier one; the old compiled expression is freed first so it is
        // not leaked.
        if (filter.hasPattern) regfree(&filter.pattern);
        filter.hasPattern = false;
        bool capital = false;
        // Any capital letter in the pattern turns off case folding.
        for (const char* c = optarg; *c != '\0'; ++c) capital = capital || isupper(static_cast<unsigned char>(*c));
        // REG_NOSUB, because Match needs only whether the message matches, not where.
        const int rc = regcomp(&filter.pattern, optarg, REG_EXTENDED | REG_NOSUB | (capital ? 0 : REG_ICASE));
        if (rc != 0) {
          char why[128];
          regerror(rc, &filter.pattern, why, sizeof why);
          return UsageError(std::string("bad pattern '") + optarg + "': " + why);
        }
        filter.hasPattern = true;
        break;
      }
      case 'o':
        if (strcmp(optarg, "short") == 0) {
          format = Format::kShort;
        } else if (strcmp(optarg, "json") == 0) {
          format = Format::kJson;
        } else {
          return UsageError(std::string("unknown output format '") + optarg + "' (short or json)");
        }
        break;
      case 'r': reverse = true; break;
      case 'f': follow = true; break;
      case kExport: exportPath = optarg; break;
      case kClear: clear = true; break;
      case kYes: yes = true; break;
      case 'h': Usage(stdout); return 0;
      case kVersion: puts("orvexlog (orvex) " ORVEX_VERSION_STRING); return 0;
      case ':': return UsageError(std::string("option '") + argv[optind - 1] + "' needs a value");
      default: return UsageError(std::string("unknown option '") + argv[optind - 1] + "'");
    }
  }
  if (optind < argc) return UsageError(std::string("unexpected argument '") + argv[optind] + "'");
  // The bools add up to the number of modes asked for; more than one is an error.
  if ((exportPath != nullptr) + clear + listing > 1)
    return UsageError("--export, --clear and listing options do not go together");
  if (yes && !clear) return UsageError("--yes goes with --clear only");
  // The follow loop prints new records oldest first after the initial list, which would clash with
  // --reverse.
  if (follow && reverse) return UsageError("--follow lists oldest first: it does not go with --reverse");
  InstallSignals();

  if (exportPath != nullptr) return Export(exportPath);
  if (clear) return Clear(yes);

  std::vector<SysLogRecord> all;
  if (!Read(&all)) {
    fprintf(stderr, "orvexlog: cannot read the log\n");
    return 1;
  }
  // The library gives newest first, so resizing keeps the N newest matches; the list is then
  // reversed for oldest-first output. Example: 10 matches with -n 3 shows the three newest, oldest
  // of them first.
  std::vector<SysLogRecord> shown;  // newest first, as read
  for (const auto& r : all)
    if (filter.Match(r)) shown.push_back(r);
  if (lines >= 0 && shown.size() > static_cast<size_t>(lines)) shown.resize(static_cast<size_t>(lines));
  if (!reverse) std::reverse(shown.begin(), shown.end());
  for (const auto& r : shown) Print(r, format);
  fflush(stdout);
  if (!follow) return 0;

  // Polls the whole log every 200 ms; -n does not limit what follow prints.
  while (!g_stop) {
    usleep(200000);
    // usleep returns early on a signal, so this check ends the loop without another read.
    if (g_stop) break;
    std::vector<SysLogRecord> now;
    if (!Read(&now)) {
      // A read that fails while a signal has arrived ends quietly with status 0.
      if (g_stop) break;
      fprintf(stderr, "orvexlog: cannot read the log\n");
      return 1;
    }
    const size_t fresh = NewCount(all, now);
    // New records sit at the front, newest first, so counting down from fresh-1 to 0 prints them
    // oldest first. Only the new ones are filtered and printed.
    for (size_t i = fresh; i-- > 0;)
      if (filter.Match(now[i])) Print(now[i], format);
    fflush(stdout);
    // The whole unfiltered log becomes the baseline, so the next NewCount compares against the
    // complete ring rather than the shown records.
    all.swap(now);
  }
  return 0;
}
