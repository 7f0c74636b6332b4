/*
 * Converts text between the locale's encoding and Latin-1, the one-byte encoding the record files
 * use. Conversions go through iconv, except Latin-1 to UTF-8, which is done by hand because each
 * byte maps straight to one or two UTF-8 bytes. Conversion into Latin-1 fails outright on anything
 * it cannot represent, while conversion out of it puts '?' in place of a character the locale
 * lacks.
 */
#include "cli/Text.h"

#include <iconv.h>
#include <langinfo.h>

#include <cerrno>
#include <string_view>

namespace parlomat::text {

namespace {

bool isUtf8(const std::string& encoding) {
  return encoding == "UTF-8" || encoding == "utf-8" || encoding == "UTF8" || encoding == "utf8";
}

// Converts with iconv. A sequence that cannot be converted gives nothing, or, with `replacement`,
// that character in its place (one input byte skipped).
std::optional<std::string> convert(const std::string& to, const std::string& from,
                                   const std::string& in, std::optional<char> replacement) {
  iconv_t cd = iconv_open(to.c_str(), from.c_str());
  if (cd == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
  std::string out;
  std::string_view rest(in);
  char buf[256];
  bool ok = true;
  while (ok && !rest.empty()) {
    char* src = const_cast<char*>(rest.data());
    size_t srcLeft = rest.size();
    char* dst = buf;
    size_t dstLeft = sizeof buf;
    // iconv converts as much as fits in buf. Its output is kept and the consumed input dropped
    // before the result is checked. E2BIG only means buf is full, so the loop goes on. Any other
    // error either fails the whole conversion or, with `replacement`, puts that character in place
    // of one input byte and carries on.
    const size_t r = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
    out.append(buf, static_cast<size_t>(dst - buf));
    rest.remove_prefix(rest.size() - srcLeft);
    if (r != static_cast<size_t>(-1)) break;
    if (errno == E2BIG) continue;
    if (!replacement) {
      ok = false;
    } else {
      out += *replacement;
      rest.remove_prefix(1);
    }
  }
  iconv_close(cd);
  if (!ok) return std::nullopt;
  return out;
}

}  // namespace

std::string localeEncoding() {
  const std::string codeset = nl_langinfo(CODESET);
  if (codeset.empty() || codeset == "ANSI_X3.4-1968" || codeset == "ASCII") return "UTF-8";
  return codeset;
}

std::optional<std::string> latin1FromLocale(const std::string& text) {
  return convert("ISO-8859-1", localeEncoding(), text, std::nullopt);
}

std::string localeFromLatin1(const std::string& latin1) {
  const std::string encoding = localeEncoding();
  if (isUtf8(encoding)) return utf8FromLatin1(latin1);
  // If iconv cannot open this conversion, the Latin-1 bytes come back unchanged.
  return convert(encoding, "ISO-8859-1", latin1, '?').value_or(latin1);
}

std::string utf8FromLatin1(const std::string& latin1) {
  std::string out;
  out.reserve(latin1.size());
  for (unsigned char c : latin1) {
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else {
      // Bytes 0x80–0xFF become two bytes: 0xE9 gives 0xC3 (0xC0|3) and 0xA9 (0x80|0x29).
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

}  // namespace parlomat::text
