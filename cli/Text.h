#pragma once
// Text between the command line and the control. The control and its record files hold text one
// byte a character in Latin-1 (ISO 8859-1); arguments and the terminal use the locale's encoding,
// and JSON is UTF-8.
#include <optional>
#include <string>

namespace parlomat::text {

// The locale's character encoding as iconv names it; UTF-8 where the locale names nothing beyond
// ASCII (the C locale), as a UTF-8 terminal is what such a program meets today.
std::string localeEncoding();

// `text`, in the locale's encoding, as Latin-1; nothing when it is not valid in that encoding or
// holds a character Latin-1 lacks.
std::optional<std::string> latin1FromLocale(const std::string& text);
// Latin-1 text in the locale's encoding; a character the locale lacks shows as '?'.
std::string localeFromLatin1(const std::string& latin1);
// Latin-1 text as UTF-8.
std::string utf8FromLatin1(const std::string& latin1);

}  // namespace parlomat::text
