// orvexcfg get | show | changes | describe: reading the configuration.
//
// Each prints in the form chosen on the command line (cli.h): the plain form
// people have always read (get: bare values; show: SECTION.ITEM=VALUE with
// "(pending: VALUE)" appended), the uci form (section.item='value', quoted for
// sh; a pending value on a line of its own, section.item.pending='value') or
// JSON. changes prints the uci form unless --json. Secrets show as "***" in
// every form.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "cli.h"
#include "orvex/ConfigTypes.h"
#include "orvex/ShmFunc.h"
#include "orvex/StoredConfig.h"
#include "orvex/VariableListLib.h"
#include "orvex/inilib.h"

namespace {

constexpr const char* kSecretText = CONFIG_SECRET_TEXT;

// One item as the commands show it.
struct ItemView {
  std::string section;
  std::string item;
  const ConfigRecord* record = nullptr;
  const ConfigItemDef* def = nullptr;
  bool secret = false;

  std::string Name() const { return section + "." + item; }
  std::string Value() const { return secret ? kSecretText : Bounded(record->value, sizeof record->value); }
  bool Pending() const { return (record->flags & CONFIG_STATE_CHANGED) != 0; }
  std::string PendingValue() const {
    return secret ? kSecretText : Bounded(record->pendingValue, sizeof record->pendingValue);
  }
  std::string Default() const {
    if (def == nullptr) return {};
    return secret ? kSecretText : Bounded(def->defaultValue, sizeof def->defaultValue);
  }
};

ItemView View(const std::string& section, const ConfigRecord& r) {
  ItemView v;
  v.section = section;
  v.item = Bounded(r.name, sizeof r.name);
  v.record = &r;
  v.def = ShmFunc_getDefaultConfig(section.c_str(), v.item.c_str());
  v.secret = ConfigValueIsSecret(v.def, &r) != 0;
  return v;
}

bool Lookup(const Name& n, ItemView& out) {
  const ConfigRecord* r = ShmFunc_getIniElement(n.section.c_str(), n.item.c_str());
  if (r == nullptr) return false;
  out = View(n.section, *r);
  return true;
}

// Every section in the current segment's order, with its items.
struct SectionView {
  std::string name;
  std::vector<ItemView> items;
};

int AddSection(const ConfigSectionView* sec, void* context) {
  SectionView s;
  s.name = Bounded(sec->header->name, sizeof sec->header->name);
  for (uint32_t i = 0; i < sec->itemCount; ++i) s.items.push_back(View(s.name, sec->firstItem[i]));
  static_cast<std::vector<SectionView>*>(context)->push_back(std::move(s));
  return 1;
}

std::vector<SectionView> AllSections() {
  std::vector<SectionView> out;
  ShmFunc_forEachSection(AddSection, &out);
  return out;
}

bool OpenForReading(Session& s) {
  if (s.Open(false)) return true;
  fprintf(stderr, "orvexcfg: the configuration is not available\n");
  return false;
}

// ---- the output forms -------------------------------------------------------

void PrintPlainLine(const ItemView& v) {
  printf("%s=%s", v.Name().c_str(), v.Value().c_str());
  if (v.Pending()) printf(" (pending: %s)", v.PendingValue().c_str());
  printf("\n");
}

void PrintUciLine(const ItemView& v) {
  printf("%s=%s\n", v.Name().c_str(), ShellQuoted(v.Value()).c_str());
  if (v.Pending()) printf("%s.pending=%s\n", v.Name().c_str(), ShellQuoted(v.PendingValue()).c_str());
}

std::string JsonItem(const ItemView& v) {
  std::string out = "{\"section\": " + JsonString(v.section) + ", \"item\": " + JsonString(v.item) +
                    ", \"value\": " + JsonString(v.Value());
  if (v.Pending()) out += ", \"pending\": " + JsonString(v.PendingValue());
  if (v.secret) out += ", \"secret\": true";
  return out + "}";
}

void PrintJsonList(const std::vector<std::string>& objects) {
  if (objects.empty()) {
    printf("[]\n");
    return;
  }
  printf("[\n");
  for (size_t i = 0; i < objects.size(); ++i) printf("  %s%s\n", objects[i].c_str(), i + 1 < objects.size() ? "," : "");
  printf("]\n");
}

void PrintItems(const std::vector<ItemView>& items, Format format) {
  if (format == Format::kJson) {
    std::vector<std::string> objects;
    for (const auto& v : items) objects.push_back(JsonItem(v));
    PrintJsonList(objects);
    return;
  }
  for (const auto& v : items) {
    if (format == Format::kUci) {
      PrintUciLine(v);
    } else {
      PrintPlainLine(v);
    }
  }
}

}  // namespace

// "get NAME...": the bare values, one line each in the order asked (or the
// uci/JSON form). Every name is looked up first: a missing one fails the
// command before anything is printed, so that a script never reads a
// shifted list.
int CmdGet(const std::vector<std::string>& args, const Options& o) {
  if (args.empty()) return UsageError("get needs SECTION.ITEM");
  std::vector<Name> names;
  for (const auto& a : args) {
    Name n;
    if (!ParseName(a, false, n)) return UsageError("get needs SECTION.ITEM, not " + a);
    names.push_back(n);
  }
  Session s;
  if (!OpenForReading(s)) return kExitFailed;
  std::vector<ItemView> items;
  bool missing = false;
  for (const auto& n : names) {
    ItemView v;
    if (!Lookup(n, v)) {
      ReportError(Joined(n), SHMFUNC_ITEM_NOT_EXIST);
      missing = true;
      continue;
    }
    items.push_back(v);
  }
  if (missing) return kExitFailed;
  if (o.format == Format::kPlain) {
    for (const auto& v : items) printf("%s\n", v.Value().c_str());
  } else {
    PrintItems(items, o.format);
  }
  return kExitOk;
}

// "show": the sections with their item counts (plain form), or every item
// (uci and JSON forms, as uci show); "show SECTION..." or "show --all": the
// items; "show SECTION.ITEM": that item.
int CmdShow(const std::vector<std::string>& args, const Options& o) {
  bool all = false;
  std::vector<std::string> names;
  for (const auto& a : args) {
    if (a == "--all") {
      all = true;
    } else {
      names.push_back(a);
    }
  }
  if (o.format == Format::kPlain && names.size() > 1)
    return UsageError("show takes at most one SECTION or SECTION.ITEM (--uci or --json for several)");
  if (all && !names.empty()) return UsageError("show --all takes no SECTION");
  Session s;
  if (!OpenForReading(s)) return kExitFailed;
  const std::vector<SectionView> sections = AllSections();
  if (names.empty() && !all && o.format == Format::kPlain) {
    for (const auto& sec : sections) printf("%s %zu\n", sec.name.c_str(), sec.items.size());
    return kExitOk;
  }
  std::vector<ItemView> items;
  if (names.empty()) {
    for (const auto& sec : sections) items.insert(items.end(), sec.items.begin(), sec.items.end());
  }
  bool missing = false;
  for (const auto& text : names) {
    Name n;
    if (text.find('.') != std::string::npos) {
      if (!ParseName(text, false, n)) return UsageError("show needs SECTION or SECTION.ITEM, not " + text);
      ItemView v;
      if (!Lookup(n, v)) {
        ReportError(text, SHMFUNC_ITEM_NOT_EXIST);
        missing = true;
        continue;
      }
      items.push_back(v);
      continue;
    }
    bool found = false;
    for (const auto& sec : sections) {
      if (sec.name != text) continue;
      items.insert(items.end(), sec.items.begin(), sec.items.end());
      found = true;
      break;  // the first section of that name, as every lookup finds
    }
    if (!found) {
      ReportError(text, SHMFUNC_ITEM_NOT_EXIST);
      missing = true;
    }
  }
  if (missing) return kExitFailed;
  PrintItems(items, o.format);
  return kExitOk;
}

// ---- changes -------------------------------------------------------------------

namespace {

// The values on flash: the copy the next boot reads first (the marker's
// choice, else the other copy), when it is whole. Items it does not hold
// boot at their defaults.
struct FlashValues {
  bool read = false;  // a whole copy was found
  std::string path;
  std::map<std::string, std::string> values;  // "section.item" -> value
};

FlashValues ReadFlash() {
  FlashValues out;
  const char* order[2] = {CONFIG_MAIN_FILE, CONFIG_BACKUP_FILE};
  if (StoredConfig_BackupFirst() == 1) std::swap(order[0], order[1]);
  for (const char* path : order) {
    char* data = nullptr;
    size_t size = 0;
    if (StoredConfig_Read(path, &data, &size) != STOREDCONFIG_OK) continue;
    IniListInfo* ini = StoredConfig_Judge(data, size, nullptr, 0) == 0
                           ? inilib_parseFileText(data, size, nullptr, path)
                           : nullptr;
    free(data);
    if (ini == nullptr) continue;
    for (const SectionList* sec = ini->firstSection; sec != nullptr; sec = sec->next) {
      const std::string section(sec->name, strnlen(sec->name, sizeof sec->name));
      for (const ItemList* it = sec->firstItem; it != nullptr; it = it->next) {
        const std::string item(it->name, strnlen(it->name, sizeof it->name));
        // The first of repeated names counts, as the import's lookup finds it.
        out.values.emplace(section + "." + item, std::string(it->value != nullptr ? it->value : "", it->valueLength));
      }
    }
    inilib_freeIniList(ini);
    out.read = true;
    out.path = path;
    break;
  }
  return out;
}

struct Change {
  ItemView view;
  bool differsFromDefault = false;
  bool unsaved = false;
  std::string flash;  // the value the next boot gets (shown form)
};

}  // namespace

// "changes [SECTION...]": the items whose current value differs from the
// default, whose change is pending, or whose current value is not the one on
// flash (the next boot would not have it). Status and fixed items are left
// out: they are never saved and start from their defaults at every boot.
int CmdChanges(const std::vector<std::string>& args, const Options& o) {
  for (const auto& a : args)
    if (a.empty() || a.find('.') != std::string::npos) return UsageError("changes takes SECTION names, not " + a);
  Session s;
  if (!OpenForReading(s)) return kExitFailed;
  const std::vector<SectionView> sections = AllSections();
  bool missing = false;
  for (const auto& a : args) {
    bool found = false;
    for (const auto& sec : sections) found = found || sec.name == a;
    if (!found) {
      ReportError(a, SHMFUNC_ITEM_NOT_EXIST);
      missing = true;
    }
  }
  if (missing) return kExitFailed;
  const FlashValues flash = ReadFlash();
  std::vector<Change> changes;
  for (const auto& sec : sections) {
    if (!args.empty()) {
      bool wanted = false;
      for (const auto& a : args) wanted = wanted || a == sec.name;
      if (!wanted) continue;
    }
    for (const auto& v : sec.items) {
      if ((v.record->flags & (CONFIG_FLAG_STATUS | CONFIG_FLAG_FIXED)) != 0 || v.def == nullptr) continue;
      const std::string value = Bounded(v.record->value, sizeof v.record->value);
      const std::string def = Bounded(v.def->defaultValue, sizeof v.def->defaultValue);
      const auto stored = flash.values.find(v.Name());
      const std::string onFlash = stored != flash.values.end() ? stored->second : def;
      Change c;
      c.view = v;
      c.differsFromDefault = value != def;
      c.unsaved = value != onFlash;
      c.flash = v.secret ? kSecretText : onFlash;
      if (c.differsFromDefault || c.unsaved || v.Pending()) changes.push_back(c);
    }
  }
  if (o.format == Format::kJson) {
    std::vector<std::string> objects;
    for (const auto& c : changes) {
      std::string obj = JsonItem(c.view);
      obj.pop_back();  // the closing brace
      obj += ", \"default\": " + JsonString(c.view.Default());
      obj += std::string(", \"saved\": ") + (c.unsaved ? "false" : "true");
      if (c.unsaved) obj += ", \"flash\": " + JsonString(c.flash);
      obj += "}";
      objects.push_back(obj);
    }
    PrintJsonList(objects);
    return kExitOk;
  }
  // section.item='value', with an sh comment where the value is not on flash
  // yet (the value the next boot would have), or is the default again.
  for (const auto& c : changes) {
    std::string line = c.view.Name() + "=" + ShellQuoted(c.view.Value());
    std::string notes;
    if (!c.differsFromDefault) notes = "default";
    if (c.unsaved) notes += std::string(notes.empty() ? "" : "; ") + "not saved, flash has " + ShellQuoted(c.flash);
    if (!notes.empty()) line += "  # " + notes;
    printf("%s\n", line.c_str());
    if (c.view.Pending()) printf("%s.pending=%s\n", c.view.Name().c_str(), ShellQuoted(c.view.PendingValue()).c_str());
  }
  return kExitOk;
}

// ---- describe -------------------------------------------------------------------

namespace {

// A variable of the published list: its strings or integers.
struct Variable {
  bool found = false;
  uint32_t type = 0;
  std::vector<std::string> strings;
  std::vector<int32_t> ints;
  std::vector<std::pair<int32_t, int32_t>> pairs;
};

Variable FetchVariable(int32_t id) {
  Variable v;
  if (id == 0) return v;
  VariableInfo info{};
  if (VariableListLib_GetVariableByID(static_cast<uint32_t>(id), &info) != 0) return v;
  const auto* data = static_cast<const char*>(VariableListLib_GetData(&info));
  if (data == nullptr) return v;
  v.found = true;
  v.type = info.type;
  for (uint32_t i = 0; i < info.elementCount; ++i) {
    const char* at = data + static_cast<size_t>(i) * info.elementLength;
    switch (info.type) {
      case VT_STRING:
      case VT_ASSIGN_STRING:
        v.strings.push_back(Bounded(at, info.elementLength));
        break;
      case VT_ASSIGN_INTEGER: {
        int32_t n;
        memcpy(&n, at, sizeof n);
        v.ints.push_back(n);
        break;
      }
      case VT_COORDINATE: {
        int32_t lo, hi;
        memcpy(&lo, at, sizeof lo);
        memcpy(&hi, at + 4, sizeof hi);
        v.pairs.emplace_back(lo, hi);
        break;
      }
      default:
        break;
    }
  }
  return v;
}

// The characters an item's sets allow, as one text.
std::string Characters(const ConfigItemDef& d) {
  std::string out;
  for (const int32_t id : {d.params[2], d.params[3]}) {
    const Variable v = FetchVariable(id);
    if (v.found && v.type == VT_STRING && !v.strings.empty()) out += v.strings[0];
  }
  return out;
}

// A value of an enumeration with the label its label list gives it (empty
// when it has none).
struct Choice {
  std::string value;
  std::string label;
  std::string Text() const { return label.empty() ? value : value + "=" + label; }
};

// Values of an enumeration paired with the labels of its label list by
// position: 1=DHCP, 3=DHCP + DHCP option 66/67, ...
std::vector<Choice> Choices(const ConfigItemDef& d) {
  const Variable values = FetchVariable(d.params[0]);
  const Variable labels = FetchVariable(d.params[1]);
  std::vector<Choice> out;
  if (!values.found) return out;
  const size_t count = values.type == VT_ASSIGN_INTEGER ? values.ints.size() : values.strings.size();
  for (size_t i = 0; i < count; ++i) {
    Choice c;
    c.value = values.type == VT_ASSIGN_INTEGER ? std::to_string(values.ints[i]) : values.strings[i];
    if (labels.found && i < labels.strings.size() && labels.strings[i] != c.value) c.label = labels.strings[i];
    out.push_back(c);
  }
  return out;
}

// The description of an item: named texts in order; a list of values is
// kept apart (each with its label).
struct Fields {
  std::vector<std::pair<std::string, std::string>> texts;
  std::vector<Choice> choices;
  void emplace_back(const std::string& key, const std::string& text) { texts.emplace_back(key, text); }
};

// Whether the check of the item's type accepts an empty value.
bool EmptyAllowed(const ConfigItemDef& d) {
  switch (d.valueType) {
    case VT_NONE:
      return true;
    case VT_TIME_HM_24:
    case VT_MULTICAST_IP:
    case VT_REAL_DATE:
    case VT_REAL_TIME:
      return false;
    case VT_STRING:
    case VT_PASSWORD:
    case VT_LOCAL_PASSWORD:
    case VT_EMAIL_STRING:
    case VT_HOSTURL:
    case VT_UTF8:
      return d.params[0] == 0 || d.allowEmpty != 0;
    default:
      return d.allowEmpty != 0;
  }
}

std::string Range(int32_t lo, int32_t hi) { return std::to_string(lo) + " to " + std::to_string(hi); }

// The type of an item in words, with its limits and format.
void DescribeType(const ConfigItemDef& d, Fields& f) {
  const int32_t* p = d.params;
  std::string kind;
  std::string format;
  switch (d.valueType) {
    case VT_NONE: kind = "any text"; break;
    case VT_BOOLEAN: kind = "boolean"; format = "0 (off) or 1 (on)"; break;
    case VT_INTEGER: kind = "integer"; format = Range(p[0], p[1]); break;
    case VT_STRING:
    case VT_PASSWORD:
    case VT_LOCAL_PASSWORD:
      kind = d.valueType == VT_STRING ? "text" : "password";
      format = Range(p[0], p[1]) + " bytes";
      break;
    case VT_UTF8: kind = "UTF-8 text"; format = Range(p[0], p[1]) + " characters"; break;
    case VT_IP: kind = "IPv4 address"; format = "a unicast address, e.g. 192.168.0.10"; break;
    case VT_NETMASK_IP: kind = "IPv4 network mask"; format = "e.g. 255.255.255.0"; break;
    case VT_MULTICAST_IP: kind = "IPv4 multicast address"; format = "224.0.1.0 to 239.255.255.255"; break;
    case VT_IPV6: kind = "IPv6 address"; break;
    case VT_ASSIGN_STRING: kind = "one of a list"; break;
    case VT_ASSIGN_INTEGER: kind = "one of a list"; break;
    case VT_GROUP_INTEGER: kind = "sum of flags from a list"; break;
    case VT_GROUP_STRING: kind = "names from a list"; format = "joined by '|'"; break;
    case VT_TIME_HM_24: kind = "time of day"; format = "HH:MM, 24-hour, 00:00 to 23:59"; break;
    case VT_TIME:
    case VT_REAL_TIME: kind = "time"; format = "HH:MM:SS, 00:00:00 to 23:59:59"; break;
    case VT_DATE:
    case VT_REAL_DATE: kind = "date"; format = "YYYY/MM/DD, years 1998 to 2064"; break;
    case VT_STRING_HEX: {
      char range[64];
      snprintf(range, sizeof range, "%X to %X", static_cast<unsigned>(p[0]), static_cast<unsigned>(p[1]));
      kind = "hexadecimal number";
      format = range;
      break;
    }
    case VT_FLOAT: kind = "decimal number"; format = Range(p[0], p[1]); break;
    case VT_EMAIL_STRING:
      kind = p[2] == 1 ? "e-mail addresses" : "e-mail address";
      format = "up to " + std::to_string(p[1]) + " bytes" + (p[2] == 1 ? ", several separated by ';'" : "");
      break;
    case VT_HOSTURL: kind = "host name or IPv4 address"; format = "up to " + std::to_string(p[1]) + " bytes"; break;
    case VT_REMOTE_TCP_PORT: kind = "TCP port"; format = Range(p[0], p[1]); break;
    case VT_REMOTE_UDP_PORT: kind = "UDP port"; format = Range(p[0], p[1]); break;
    case VT_LOCAL_TCP_PORT: kind = "local TCP port"; format = Range(p[0], p[1]) + ", free on the camera"; break;
    case VT_LOCAL_UDP_PORT: kind = "local UDP port"; format = Range(p[0], p[1]) + ", free on the camera"; break;
    case VT_FILE: kind = "file"; format = "path of an existing file"; break;
    case VT_COORDINATE: {
      kind = "coordinates";
      const Variable v = FetchVariable(p[0]);
      format = "(";
      for (size_t i = 0; i < v.pairs.size(); ++i)
        format += (i > 0 ? "," : "") + std::to_string(v.pairs[i].first) + ".." + std::to_string(v.pairs[i].second);
      format += ")";
      break;
    }
    case VT_UINTEGER: kind = "unsigned integer"; format = "0 to " + std::to_string(static_cast<uint32_t>(p[0])); break;
    default: kind = "unknown type " + std::to_string(d.valueType); break;
  }
  const char* name = ShmFunc_getValueTypeName(d.valueType);
  f.emplace_back("type", kind + " (" + (d.valueType == VT_UINTEGER ? "VT_UINTEGER" : name) + ")");
  if (!format.empty()) f.emplace_back(d.valueType == VT_INTEGER || d.valueType == VT_FLOAT ? "range" : "format", format);
  if (d.valueType == VT_STRING || d.valueType == VT_PASSWORD || d.valueType == VT_LOCAL_PASSWORD ||
      d.valueType == VT_UTF8) {
    const std::string chars = Characters(d);
    if (!chars.empty()) f.emplace_back("characters", chars);
  }
  if (d.valueType == VT_ASSIGN_INTEGER || d.valueType == VT_ASSIGN_STRING || d.valueType == VT_GROUP_INTEGER ||
      d.valueType == VT_GROUP_STRING) {
    f.choices = Choices(d);
    f.emplace_back("values", "");  // where the list is shown
  }
  f.emplace_back("empty", EmptyAllowed(d) ? "allowed" : "not allowed");
}

Fields DescribeItem(const ItemView& v) {
  Fields f;
  if (v.def != nullptr) DescribeType(*v.def, f);
  f.emplace_back("default", v.Default());
  f.emplace_back("value", v.Value());
  if (v.Pending()) f.emplace_back("pending", v.PendingValue());
  std::string access = (v.record->access & CONFIG_ACCESS_WRITE) != 0 ? "writable" : "read-only (set needs -p)";
  if ((v.record->flags & CONFIG_FLAG_STATUS) != 0) access = "status (never saved, cannot be set)";
  if ((v.record->flags & CONFIG_FLAG_FIXED) != 0) access = "fixed (never saved, cannot be set)";
  f.emplace_back("access", access);
  if (v.secret) f.emplace_back("secret", "yes (the value is shown as ***)");
  return f;
}

void PrintDescription(const ItemView& v, const Fields& f, Format format, bool last) {
  if (format == Format::kUci) {
    for (const auto& [key, text] : f.texts) {
      if (key != "values") {
        printf("%s.%s=%s\n", v.Name().c_str(), key.c_str(), ShellQuoted(text).c_str());
        continue;
      }
      // One line per value, numbered: section.item.valuesN='VALUE=LABEL'.
      for (size_t i = 0; i < f.choices.size(); ++i)
        printf("%s.values%zu=%s\n", v.Name().c_str(), i + 1, ShellQuoted(f.choices[i].Text()).c_str());
    }
    return;
  }
  if (format == Format::kJson) {
    std::string out = "  {\"section\": " + JsonString(v.section) + ", \"item\": " + JsonString(v.item);
    for (const auto& [key, text] : f.texts) {
      if (key != "values") {
        out += ", " + JsonString(key) + ": " + JsonString(text);
        continue;
      }
      out += ", \"values\": [";
      for (size_t i = 0; i < f.choices.size(); ++i) {
        out += (i > 0 ? ", " : "") + std::string("{\"value\": ") + JsonString(f.choices[i].value);
        if (!f.choices[i].label.empty()) out += ", \"label\": " + JsonString(f.choices[i].label);
        out += "}";
      }
      out += "]";
    }
    printf("%s}%s\n", out.c_str(), last ? "" : ",");
    return;
  }
  printf("%s\n", v.Name().c_str());
  for (const auto& [key, text] : f.texts) {
    if (key == "values") {
      for (size_t i = 0; i < f.choices.size(); ++i)
        printf("  %-11s %s\n", i == 0 ? "values:" : "", f.choices[i].Text().c_str());
      continue;
    }
    const bool value = key == "default" || key == "value" || key == "pending";
    printf("  %-11s %s\n", (key + ":").c_str(), value && text.empty() ? "(empty)" : text.c_str());
  }
}

}  // namespace

// "describe SECTION.ITEM|SECTION...": each item in words: its type with range
// or list (values with their labels), format of dates and times, default,
// current and pending value, whether it can be set, and whether it is secret.
int CmdDescribe(const std::vector<std::string>& args, const Options& o) {
  if (args.empty()) return UsageError("describe needs SECTION.ITEM or SECTION");
  Session s;
  if (!OpenForReading(s)) return kExitFailed;
  std::vector<SectionView> sections;
  std::vector<ItemView> items;
  bool missing = false;
  for (const auto& a : args) {
    Name n;
    if (!ParseName(a, true, n)) return UsageError("describe needs SECTION.ITEM or SECTION, not " + a);
    if (!n.item.empty()) {
      ItemView v;
      if (!Lookup(n, v)) {
        ReportError(a, SHMFUNC_ITEM_NOT_EXIST);
        missing = true;
        continue;
      }
      items.push_back(v);
      continue;
    }
    if (sections.empty()) sections = AllSections();
    bool found = false;
    for (const auto& sec : sections) {
      if (sec.name != n.section) continue;
      items.insert(items.end(), sec.items.begin(), sec.items.end());
      found = true;
      break;
    }
    if (!found) {
      ReportError(a, SHMFUNC_ITEM_NOT_EXIST);
      missing = true;
    }
  }
  if (missing) return kExitFailed;
  if (o.format == Format::kJson) printf("[\n");
  for (size_t i = 0; i < items.size(); ++i) {
    if (o.format == Format::kPlain && i > 0) printf("\n");
    PrintDescription(items[i], DescribeItem(items[i]), o.format, i + 1 == items.size());
  }
  if (o.format == Format::kJson) printf("]\n");
  return kExitOk;
}
