#define ORVEX_MODULE "inilib.c"
#include "orvex/inilib.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "common/Log.h"
#include "config/ConfigFile.h"
#include "config/IniText.h"
#include "common/NewFile.h"

namespace {

constexpr size_t kMaxName = INILIB_NAME_SIZE - 1;

// Section names longer than the name field are cut to 31 characters wherever
// they enter the list; lookups cut the wanted name the same way so that a long
// name always denotes the same section.
std::string_view SectionKey(const char* name) {
  return std::string_view(name, strnlen(name, kMaxName));
}

// key == name, without measuring name first: most names differ in their
// first character. A key holding a NUL never equals a C string.
bool NameIs(std::string_view key, const char* name) {
  for (const char c : key) {
    if (c == '\0' || *name != c) return false;
    ++name;
  }
  return *name == '\0';
}

void CopyName(char (&dst)[INILIB_NAME_SIZE], std::string_view name) {
  const size_t n = name.size() < kMaxName ? name.size() : kMaxName;
  memcpy(dst, name.data(), n);
  dst[n] = '\0';
}

bool HasPrefix(const char* name, const char* prefix) {
  return prefix == nullptr || strncmp(name, prefix, strlen(prefix)) == 0;
}

// What the parser reads back exactly as it was written: a section name
// without "]" and line breaks; an item name without "=" and line breaks that
// does not begin as a section line ("[") or a comment (";") does; a value
// without line breaks. Lists that break these rules are refused where items
// are added and where a list is saved, since their file would come back
// with other sections or items than were saved.
bool HasLineBreak(std::string_view s) { return s.find_first_of("\r\n") != std::string_view::npos; }

bool SectionNameRoundTrips(std::string_view name) {
  return !HasLineBreak(name) && name.find(']') == std::string_view::npos;
}

bool ItemNameRoundTrips(std::string_view name) {
  if (HasLineBreak(name) || name.find('=') != std::string_view::npos) return false;
  return name.empty() || (name.front() != '[' && name.front() != ';');
}

// A stored value: also no NUL among its bytes, which the text form would cut.
bool StoredValueRoundTrips(const ItemList* item) {
  if (item->value == nullptr) return item->valueLength == 0;
  const std::string_view v(item->value, item->valueLength);
  return strnlen(item->value, item->valueLength) == item->valueLength && !HasLineBreak(v);
}

SectionList* NewSection(std::string_view name) {
  auto* s = static_cast<SectionList*>(calloc(1, sizeof(SectionList)));
  if (s != nullptr) CopyName(s->name, name);
  return s;
}

// A zero-filled item holding a copy of `length` bytes of `data` plus a NUL.
ItemList* NewItem(std::string_view name, const void* data, size_t length) {
  if (length >= UINT32_MAX) return nullptr;
  auto* item = static_cast<ItemList*>(calloc(1, sizeof(ItemList)));
  if (item == nullptr) return nullptr;
  item->value = static_cast<char*>(calloc(1, length + 1));
  if (item->value == nullptr) {
    free(item);
    return nullptr;
  }
  if (length > 0) memcpy(item->value, data, length);
  CopyName(item->name, name);
  item->valueLength = static_cast<uint32_t>(length);
  return item;
}

void AppendItem(SectionList* s, ItemList* item) {
  if (s->lastItem != nullptr) {
    s->lastItem->next = item;
  } else {
    s->firstItem = item;
  }
  s->lastItem = item;
  ++s->itemCount;
}

void AppendSection(IniListInfo* list, SectionList* s) {
  if (list->lastSection != nullptr) {
    list->lastSection->next = s;
  } else {
    list->firstSection = s;
  }
  list->lastSection = s;
  ++list->sectionCount;
}

void FreeItems(ItemList* item) {
  while (item != nullptr) {
    ItemList* next = item->next;
    free(item->value);
    free(item);
    item = next;
  }
}

void FreeSection(SectionList* s) {
  FreeItems(s->firstItem);
  free(s);
}

IniListInfo* NewHead() {
  auto* list = static_cast<IniListInfo*>(calloc(1, sizeof(IniListInfo)));
  if (list != nullptr) list->allocated = 1;
  return list;
}

// ---- parsing --------------------------------------------------------------

enum class LineResult { kNext, kStop, kFail };

struct ParseState {
  const char* func;  // the public operation, for messages
  IniListInfo* list;
  SectionList* current = nullptr;  // section opened last by this parse
};

// One line of INI text, already cut at its line end. The line is writable:
// the closing bracket and the first '=' are overwritten with NUL.
LineResult ParseLine(char* line, ParseState& st) {
  if (line[0] == '[') {
    char* close = strchr(line + 1, ']');
    if (close == nullptr) return LineResult::kStop;
    *close = '\0';
    SectionList* s = NewSection(SectionKey(line + 1));
    if (s == nullptr) return LineResult::kFail;
    AppendSection(st.list, s);
    st.current = s;
    return LineResult::kNext;
  }
  if (line[0] == ';' || st.current == nullptr) return LineResult::kNext;
  char* eq = strchr(line, '=');
  if (eq == nullptr) return LineResult::kNext;
  *eq = '\0';
  const size_t nameLength = static_cast<size_t>(eq - line);
  if (nameLength > kMaxName) {
    ORVEX_LOG_ERR_AT(st.func, "ItemName Is Too long....\n");
    return LineResult::kFail;
  }
  const char* value = eq + 1;
  ItemList* item = NewItem(std::string_view(line, nameLength), value, strlen(value));
  if (item == nullptr) return LineResult::kFail;
  AppendItem(st.current, item);
  return LineResult::kNext;
}

bool RefuseNonEmpty(const char* func, const IniListInfo* list) {
  if (list == nullptr || list->sectionCount == 0) return false;
  ORVEX_LOG_ERR_AT(func, "pList Is Not Empty...Please Call \"inilib_cleanSectionList\" First !!\n");
  return true;
}

// Head for a parse: the caller's, or a new one (with a message on failure).
IniListInfo* HeadFor(const char* func, IniListInfo* list) {
  if (list != nullptr) return list;
  IniListInfo* head = NewHead();
  if (head == nullptr) ORVEX_LOG_ERR_AT(func, "Alloc IniListInfo Fail....\n");
  return head;
}

// Undoes a failed parse: the caller's head is left empty as it was given,
// a head allocated by this parse is released. A caller may hand back a head
// the library allocated earlier (emptied for reuse); it stays the caller's.
void DiscardParse(IniListInfo* head, const IniListInfo* given) {
  inilib_cleanSectionList(head);
  if (head != given) free(head);
}

// ---- output ---------------------------------------------------------------

void PrintItem(const ItemList* item) {
  fprintf(stdout, "\t [%d] %s = ->%s<-\n", static_cast<int>(item->valueLength), item->name,
          item->value != nullptr ? item->value : "");
}

void PrintSection(const SectionList* s) {
  fprintf(stdout, "[%s]\n", s->name);
  for (const ItemList* item = s->firstItem; item != nullptr; item = item->next) PrintItem(item);
}

bool WriteAll(int fd, const char* data, size_t n) {
  while (n > 0) {
    const ssize_t w = ::write(fd, data, n);
    if (w < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += w;
    n -= static_cast<size_t>(w);
  }
  return true;
}

// Collects the file text in large chunks; lines of any length are written
// whole.
class FileWriter {
 public:
  explicit FileWriter(int fd) : fd_(fd) { buf_.reserve(kChunk); }
  void Put(const char* s) { Put(s, strlen(s)); }
  void Put(const char* s, size_t n) {
    if (!ok_) return;
    buf_.append(s, n);
    if (buf_.size() >= kChunk) Flush();
  }
  bool Flush() {
    if (ok_ && !buf_.empty()) ok_ = WriteAll(fd_, buf_.data(), buf_.size());
    buf_.clear();
    return ok_;
  }

 private:
  static constexpr size_t kChunk = 64 * 1024;
  int fd_;
  bool ok_ = true;
  std::string buf_;
};

}  // namespace

// ---- parsing --------------------------------------------------------------

namespace orvex::ini {

IniListInfo* ParseFileText(const char* data, size_t size, IniListInfo* list, const char* func, const char* name) {
  if (RefuseNonEmpty(func, list)) return nullptr;
  IniListInfo* head = HeadFor(func, list);
  if (head == nullptr) return nullptr;
  ParseState st{func, head};
  std::string line;
  LineResult r = LineResult::kNext;
  int number = 0;
  size_t pos = 0;
  while (r == LineResult::kNext && pos < size) {
    const void* lf = memchr(data + pos, '\n', size - pos);
    const size_t end = lf != nullptr ? static_cast<size_t>(static_cast<const char*>(lf) - data) + 1 : size;
    line.assign(data + pos, end - pos);
    pos = end;
    ++number;
    // A NUL byte would cut the line there and a damaged file would pass for
    // a good one with shortened values: such a file is no INI text.
    if (line.find('\0') != std::string::npos) {
      ORVEX_LOG_ERR_AT(func, "NUL byte in line %d of %s, file refused\n", number, name != nullptr ? name : "text");
      r = LineResult::kFail;
      break;
    }
    line.resize(strcspn(line.c_str(), "\r\n"));  // first CR or LF ends the line
    r = ParseLine(line.data(), st);
  }
  if (r == LineResult::kFail) {
    DiscardParse(head, list);
    return nullptr;
  }
  return head;
}

IniListInfo* LoadFile(const char* path, IniListInfo* list, config::StoredRead* why, const char* func) {
  std::string text;
  const auto read = config::ReadStoredFile(path, kIniFileMax, text);
  if (why != nullptr) *why = read;
  if (read != config::StoredRead::kOk) return nullptr;
  return ParseFileText(text.data(), text.size(), list, func, path);
}

}  // namespace orvex::ini

// The file is read whole first: only a regular file of bounded size is read
// (a FIFO or a device at the path would block or never end), and a read error
// fails the parse instead of passing for the end of the file.
extern "C" IniListInfo* inilib_getIniList(const char* path, IniListInfo* list) {
  if (RefuseNonEmpty(__func__, list)) return nullptr;
  if (path == nullptr) return HeadFor(__func__, list);
  return orvex::ini::LoadFile(path, list, nullptr, __func__);
}

extern "C" IniListInfo* inilib_getIniListFromMem(char* text, IniListInfo* list) {
  if (RefuseNonEmpty(__func__, list)) return nullptr;
  IniListInfo* head = HeadFor(__func__, list);
  if (head == nullptr || text == nullptr) return head;
  ParseState st{__func__, head};
  char* p = text;
  LineResult r = LineResult::kNext;
  while (r == LineResult::kNext) {
    p += strspn(p, "\r\n");  // runs of line ends: no empty lines
    if (*p == '\0') break;
    char* line = p;
    p += strcspn(p, "\r\n");
    if (*p != '\0') {
      const size_t ends = strspn(p, "\r\n");
      memset(p, 0, ends);
      p += ends;
    }
    r = ParseLine(line, st);
  }
  if (r == LineResult::kFail) {
    DiscardParse(head, list);
    return nullptr;
  }
  return head;
}

// ---- lookups --------------------------------------------------------------

extern "C" SectionList* inilib_getSection(IniListInfo* list, const char* section) {
  if (list == nullptr || section == nullptr) return nullptr;
  const std::string_view key = SectionKey(section);
  for (SectionList* s = list->firstSection; s != nullptr; s = s->next) {
    if (NameIs(key, s->name)) return s;
  }
  return nullptr;
}

extern "C" ItemList* inilib_getItem(SectionList* section, const char* item) {
  if (section == nullptr || item == nullptr) return nullptr;
  for (ItemList* it = section->firstItem; it != nullptr; it = it->next) {
    if (strcmp(it->name, item) == 0) return it;
  }
  return nullptr;
}

extern "C" ItemList* inilib_getSectionItem(IniListInfo* list, const char* section, const char* item) {
  return inilib_getItem(inilib_getSection(list, section), item);
}

extern "C" ItemList* inilib_findItemPrefix(IniListInfo* list, const char* section, const char* prefix) {
  SectionList* s = inilib_getSection(list, section);
  if (s == nullptr) return nullptr;
  for (ItemList* it = s->firstItem; it != nullptr; it = it->next) {
    if (HasPrefix(it->name, prefix)) return it;
  }
  return nullptr;
}

extern "C" ItemList* inilib_nextItemPrefix(ItemList* item, const char* prefix) {
  if (item == nullptr) return nullptr;
  for (ItemList* it = item->next; it != nullptr; it = it->next) {
    if (HasPrefix(it->name, prefix)) return it;
  }
  return nullptr;
}

// ---- building -------------------------------------------------------------

extern "C" SectionList* inilib_getOrAddSection(IniListInfo* list, const char* section) {
  if (list == nullptr || section == nullptr || !SectionNameRoundTrips(SectionKey(section))) return nullptr;
  if (SectionList* s = inilib_getSection(list, section)) return s;
  SectionList* s = NewSection(SectionKey(section));
  if (s != nullptr) AppendSection(list, s);
  return s;
}

extern "C" int inilib_addItemData(IniListInfo** list, const char* section, const char* item, const void* data,
                                  uint32_t length) {
  if (list == nullptr || section == nullptr || section[0] == '\0' || item == nullptr || item[0] == '\0' ||
      data == nullptr) {
    return -1;
  }
  // An item name that does not fit the name field is refused, as the parser
  // refuses it; so is anything the parser would read back differently.
  if (strlen(item) > kMaxName) return -1;
  if (!SectionNameRoundTrips(SectionKey(section)) || !ItemNameRoundTrips(item) ||
      HasLineBreak(std::string_view(static_cast<const char*>(data), length)))
    return -1;

  IniListInfo* head = *list;
  const bool newHead = head == nullptr;
  if (newHead && (head = NewHead()) == nullptr) return -1;

  SectionList* s = inilib_getSection(head, section);
  const bool newSection = s == nullptr;
  if (newSection && (s = NewSection(SectionKey(section))) == nullptr) {
    if (newHead) free(head);
    return -1;
  }
  ItemList* it = NewItem(item, data, length);
  if (it == nullptr) {
    if (newSection) free(s);
    if (newHead) free(head);
    return -1;
  }
  AppendItem(s, it);
  if (newSection) AppendSection(head, s);  // linked only once it holds its item
  *list = head;
  return 0;
}

extern "C" int inilib_insertItem2Section(SectionList* section, const char* item, const char* value) {
  if (section == nullptr || item == nullptr || value == nullptr || strlen(item) > kMaxName) {
    ORVEX_LOG_ERR("Invalid Parameter Is Too long....\n");
    return -1;
  }
  if (!ItemNameRoundTrips(item) || HasLineBreak(value)) {
    ORVEX_LOG_ERR("Invalid Character In Name Or Value....\n");
    return -1;
  }
  auto* it = static_cast<ItemList*>(calloc(1, sizeof(ItemList)));
  if (it == nullptr) {
    ORVEX_LOG_ERR("Alloc ItemList Fail...\n");
    return -1;
  }
  const size_t length = strlen(value);
  it->value = length < UINT32_MAX ? static_cast<char*>(calloc(1, length + 1)) : nullptr;
  if (it->value == nullptr) {
    free(it);
    return -1;
  }
  memcpy(it->value, value, length);
  CopyName(it->name, item);
  it->valueLength = static_cast<uint32_t>(length);
  AppendItem(section, it);
  return 0;
}

// ---- output ---------------------------------------------------------------

extern "C" void inilib_dumpIniList(IniListInfo* list) {
  if (list == nullptr) return;
  fprintf(stdout, "Section Count = %d\n", static_cast<int>(list->sectionCount));
  for (const SectionList* s = list->firstSection; s != nullptr; s = s->next) PrintSection(s);
  fflush(stdout);
}

extern "C" void inilib_dumpSection(SectionList* section) {
  if (section == nullptr) return;
  PrintSection(section);
  fflush(stdout);
}

extern "C" void inilib_dumpItem(ItemList* item) {
  if (item == nullptr) return;
  PrintItem(item);
  fflush(stdout);
}

// The new text goes to a temporary file beside the target, is flushed to the
// disk and then renamed over the target, so a power cut leaves either the old
// or the new file, never a missing or partial one.
extern "C" int inilib_saveIniList(IniListInfo* list, const char* path) {
  if (list == nullptr || path == nullptr || path[0] == '\0') return -1;
  // The file is left untouched when its text would not parse back the same.
  for (const SectionList* s = list->firstSection; s != nullptr; s = s->next) {
    const std::string_view name(s->name, strnlen(s->name, sizeof s->name));
    if (!SectionNameRoundTrips(name)) {
      ORVEX_LOG_ERR("Section [%.31s] Cannot Be Saved....\n", s->name);
      return -1;
    }
    for (const ItemList* it = s->firstItem; it != nullptr; it = it->next) {
      if (!ItemNameRoundTrips(std::string_view(it->name, strnlen(it->name, sizeof it->name))) ||
          !StoredValueRoundTrips(it)) {
        ORVEX_LOG_ERR("Item [%.31s] Of Section [%.31s] Cannot Be Saved....\n", it->name, s->name);
        return -1;
      }
    }
  }
  // A new file under an unpredictable name beside the target (never a link
  // or a file someone planted), renamed over it; the permissions are those
  // a fresh file at `path` would get.
  orvex::NewFile file;
  if (!file.Create(path, 0666)) {
    ORVEX_LOG_ERR("%s: %s\n", path, file.problem().c_str());
    return -1;
  }

  fprintf(stdout, "Section Count = %d\n", static_cast<int>(list->sectionCount));
  fflush(stdout);
  FileWriter out(file.fd());
  for (const SectionList* s = list->firstSection; s != nullptr; s = s->next) {
    out.Put("[");
    out.Put(s->name);
    out.Put("]\n");
    for (const ItemList* it = s->firstItem; it != nullptr; it = it->next) {
      out.Put(it->name);
      out.Put("=");
      out.Put(it->value != nullptr ? it->value : "");
      out.Put("\n");
    }
  }
  // The temporary file is removed when anything fails.
  return out.Flush() && file.Commit() ? 0 : -1;
}

// ---- release --------------------------------------------------------------

extern "C" void inilib_cleanSectionList(IniListInfo* list) {
  if (list == nullptr) return;
  SectionList* s = list->firstSection;
  while (s != nullptr) {
    SectionList* next = s->next;
    FreeSection(s);
    s = next;
  }
  list->sectionCount = 0;
  list->firstSection = nullptr;
  list->lastSection = nullptr;
}

extern "C" void inilib_freeIniList(IniListInfo* list) {
  if (list == nullptr) return;
  inilib_cleanSectionList(list);
  if (list->allocated == 1) free(list);
}
