// The JSON description of an item's value type and limits
// (ShmFunc_getValueTypeRange).
#include <cstdarg>
#include <cstdio>
#include <cstdlib>

#include "config/ValueCheckParts.h"

namespace orvex::config {

using detail::RangeShape;

namespace {

// The format attribute lets the compiler check each call's arguments against its printf-style
// format string.
void AppendF(std::string& out, const char* fmt, ...) __attribute__((format(printf, 2, 3)));
void AppendF(std::string& out, const char* fmt, ...) {
  char small[256];
  va_list ap;
  va_start(ap, fmt);
  va_list ap2;
  va_copy(ap2, ap);
  // The first pass formats into a 256-byte stack buffer. vsnprintf returns the full length it
  // needed, so a longer result is formatted a second time, with the copied va_list, straight into
  // the grown string. That copy is needed because the first call has already used up ap.
  const int n = vsnprintf(small, sizeof small, fmt, ap);
  va_end(ap);
  if (n >= 0 && static_cast<size_t>(n) < sizeof small) {
    out.append(small, static_cast<size_t>(n));
  } else if (n > 0) {
    const size_t old = out.size();
    // One byte more than the text is reserved for the terminator that vsnprintf writes; the
    // following resize removes it again.
    out.resize(old + static_cast<size_t>(n) + 1);
    vsnprintf(out.data() + old, static_cast<size_t>(n) + 1, fmt, ap2);
    out.resize(old + static_cast<size_t>(n));
  }
  va_end(ap2);
}

// Every double quote preceded by a backslash.
void AppendEscapedQuotes(std::string& out, std::string_view text) {
  for (char ch : text) {
    if (ch == '"') out.push_back('\\');
    out.push_back(ch);
  }
}

// Elements are joined with commas and wrapped in quotes without any escaping, so a quote inside an
// element ends up in the JSON as it is.
void AppendStringList(std::string& out, const VariableRef& v) {
  for (uint32_t i = 0; i < v.StringCount(); ++i) {
    if (i > 0) out += ",";
    out += "\"";
    out += v.StringAt(i);
    out += "\"";
  }
}

void AppendIntList(std::string& out, const VariableRef& v) {
  for (uint32_t i = 0; i < v.IntCount(); ++i) {
    if (i > 0) out += ",";
    AppendF(out, "%d", v.IntAt(i));
  }
}

}  // namespace

// Returns -1 and appends nothing when the type is outside the table or its shape is kNone.
// Otherwise it appends one JSON object, built from the type name, allowempty and the shape's
// arguments, and returns 0.
int AppendValueTypeRange(const ConfigItemDef& def, const char* passwordMinLenCurrent,
                         const VariableSource& vars, std::string& out) {
  const int type = def.valueType;
  const detail::TypeTraits* traits = detail::TraitsOf(type);
  const RangeShape shape = traits != nullptr ? traits->range : RangeShape::kNone;
  if (shape == RangeShape::kNone) return -1;
  const int allowEmpty = def.allowEmpty;
  // An id of 0 means the parameter names no variable, so the lookup is skipped.
  auto find = [&](int32_t id, VariableRef& v) {
    return id != 0 && vars.FindById(static_cast<uint32_t>(id), v);
  };

  out += "{\n";
  AppendF(out, "\t\"type\":\"%s\",\n", ValueTypeName(type));
  switch (shape) {
    case RangeShape::kPlain:
      AppendF(out, "\t\"allowempty\": %d\n", allowEmpty);
      break;
    case RangeShape::kMinMax:
      AppendF(out, "\t\"allowempty\": %d,\n", allowEmpty);
      AppendF(out, "\t\"arg\": [%d, %d]\n", def.params[0], def.params[1]);
      break;
    case RangeShape::kCharSet:
    case RangeShape::kPassword: {
      std::string chars;
      VariableRef v;
      if (find(def.params[2], v)) AppendEscapedQuotes(chars, v.Text());
      if (find(def.params[3], v)) AppendEscapedQuotes(chars, v.Text());
      int minimum = def.params[0];
      // For a password, the minimum shown is the current setting parsed by atoi rather than
      // params[0]; a text that does not start with a number shows 0.
      if (shape == RangeShape::kPassword && passwordMinLenCurrent != nullptr)
        minimum = atoi(passwordMinLenCurrent);
      AppendF(out, "\t\"allowempty\": %d,\n", allowEmpty);
      // The characters of both sets become a third, quoted argument; when neither set is found,
      // only the two lengths are written.
      if (!chars.empty()) {
        AppendF(out, "\t\"arg\": [%d, %d, \"", minimum, def.params[1]);
        out += chars;
        out += "\"]\n";
      } else {
        AppendF(out, "\t\"arg\": [%d, %d]\n", minimum, def.params[1]);
      }
      break;
    }
    case RangeShape::kStringList:
    case RangeShape::kIntList: {
      // This "allowempty" line carries no trailing comma, so each optional block below begins with
      // its own "\t," line to separate it from what came before.
      AppendF(out, "\t\"allowempty\": %d\n", allowEmpty);
      VariableRef v;
      if (find(def.params[0], v)) {
        out += "\t,\n";
        out += "\t\"arg\": [\n";
        if (shape == RangeShape::kStringList) {
          AppendStringList(out, v);
        } else {
          AppendIntList(out, v);
        }
        out += "\t]\n";
      }
      if (find(def.params[1], v)) {
        out += "\t,\n";
        out += "\t\"argstr\": [\n";
        AppendStringList(out, v);
        out += "\t]\n";
      }
      break;
    }
    case RangeShape::kCoordinate: {
      AppendF(out, "\t\"allowempty\": %d,\n", allowEmpty);
      out += "\t\"arg\":[\n";
      VariableRef v;
      // Each pair becomes a nested two-element array, with a "\t," line between arrays; when the
      // variable is missing, "arg" stays an empty array.
      if (find(def.params[0], v)) {
        for (uint32_t i = 0; i < v.PairCount(); ++i) {
          if (i > 0) out += "\t,\n";
          out += "\t[\n";
          AppendF(out, "\t%d,%d\n", v.PairMin(i), v.PairMax(i));
          out += "\t]\n";
        }
      }
      out += "\t]\n";
      break;
    }
    case RangeShape::kNone:
      break;
  }
  out += "}\n";
  return 0;
}

}  // namespace orvex::config
