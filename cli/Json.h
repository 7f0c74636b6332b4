#pragma once
// Just enough JSON writing for the CLI's output. The control's text is Latin-1; JSON is written as
// UTF-8, so every string is valid for a strict reader.
#include <cstdio>
#include <string>

#include "cli/Text.h"

namespace parlomat::json {

// `bytes` between quotes with JSON's escapes; bytes above 127 are kept as they are.
inline std::string escape(const std::string& bytes) {
  std::string out = "\"";
  for (unsigned char c : bytes) {
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (c < 0x20) {
          char buf[8];
          std::snprintf(buf, sizeof buf, "\\u%04x", c);
          out += buf;
        } else {
          out += static_cast<char>(c);
        }
    }
  }
  return out + "\"";
}

// Latin-1 text of the control as a JSON string in UTF-8.
inline std::string quote(const std::string& latin1) {
  return escape(text::utf8FromLatin1(latin1));
}

// Latin-1 text of the control quoted the same way for the plain output, in the locale's encoding.
inline std::string quotePlain(const std::string& latin1) {
  return escape(text::localeFromLatin1(latin1));
}

}  // namespace parlomat::json
