#pragma once

#include <optional>
#include <string>
#include <vector>

// One table of saved-settings files and lookups that drives both the POSIX
// lookup's tests and the tests of the Windows build's lookup, which is the
// system's own: the two must agree, and where the system's gives something
// else the case says what and why. Those answers are Wine's, where the
// Windows tests run; a real Windows has not been asked.
namespace quenzart::testing {

struct ProfileLookupCase {
  const char* name;
  std::string file;  // the bytes of the file
  const char* section;
  const char* key;
  // The value's bytes in code page 936, as the panel takes them: up to the
  // first zero byte of the 255-byte buffer.
  std::string expected;
  // What the system's own lookup gives under Wine where it differs.
  std::optional<std::string> underWine = std::nullopt;
};

inline std::vector<ProfileLookupCase> ProfileLookupCases() {
  using namespace std::string_literals;
  const std::string a253(253, 'a');
  return {
      {"plain value", "[Last]\r\nPort=27888\r\n", "Last", "Port", "27888"},
      {"names without regard to case", "[LAST]\r\nport=1\r\n", "last", "PORT", "1"},
      {"blanks around names and values", "  [Last]  \r\n\t Port \t=  2 7  \r\n", "Last", "Port",
       "2 7"},
      {"one pair of double quotes", "[Last]\r\nURL=\"http://a/\"\r\n", "Last", "URL", "http://a/"},
      {"one pair of single quotes", "[Last]\r\nURL='x'\r\n", "Last", "URL", "x"},
      {"unmatched quote stays", "[Last]\r\nURL=\"x\r\n", "Last", "URL", "\"x"},
      {"equals sign inside the value", "[Last]\r\nURL=a=b\r\n", "Last", "URL", "a=b"},
      {"empty value", "[Last]\r\nPort=\r\n", "Last", "Port", ""},
      {"key without equals sign", "[Last]\r\nPort\r\n", "Last", "Port", ""},
      {"missing section", "[Other]\r\nPort=1\r\n", "Last", "Port", ""},
      {"missing key", "[Last]\r\nPort=1\r\n", "Last", "URL", ""},
      {"the key in another section", "[Other]\r\nPort=1\r\n[Last]\r\nURL=u\r\n", "Last", "Port",
       ""},
      {"the first of two keys", "[Last]\r\nPort=1\r\nPort=2\r\n", "Last", "Port", "1"},
      {"line feeds alone", "[Last]\nURL=u\nPort=3\n", "Last", "Port", "3"},
      {"no line break at the end", "[Last]\r\nPort=4", "Last", "Port", "4"},
      {"a semicolon line is a key of its own", "[Last]\r\n;Port=5\r\n", "Last", "Port", ""},
      {"code page 936", "[Last]\r\nServerName=\xBB\xB6\xD3\xAD\r\n", "Last", "ServerName",
       "\xBB\xB6\xD3\xAD"},
      {"UTF-8 with a byte-order mark",
       "\xEF\xBB\xBF[Last]\r\nServerName=\xE6\xAC\xA2\xE8\xBF\x8E\r\n", "Last", "ServerName",
       "\xBB\xB6\xD3\xAD"},
      {"UTF-16LE with a byte-order mark",
       "\xFF\xFE[\0L\0a\0s\0t\0]\0\n\0S\0e\0r\0v\0e\0r\0N\0a\0m\0e\0=\0\x22\x6B\xCE\x8F"s, "Last",
       "ServerName", "\xBB\xB6\xD3\xAD"},
      // 乚 is 81 5D: its second byte is "]".
      {"a trail byte never closes a section name", "[\x81\x5D\x41]\r\nK=v\r\n", "\x81\x5D\x41", "K",
       "v"},
      // Wine reads FF and FE as private-use characters, which it writes back
      // as the same bytes; POSIX reads them as "?". A lone lead byte at the
      // end is "?" on both.
      {"bytes that are no character", "[Last]\r\nURL=\xFF\xFE\x80\x81\r\n", "Last", "URL",
       "??\x80?", "\xFF\xFE\x80?"},
      // Wine reads a lead byte and the blank after it as one "?"; POSIX keeps
      // the blank.
      {"a lead byte before a blank", "[Last]\r\nURL=\xD6 x\r\n", "Last", "URL", "? x", "?x"},
      {"a zero byte ends the value", "[Last]\r\nURL=ab\0cd\r\n"s, "Last", "URL", "ab"},
      {"254 bytes fit", "[Last]\r\nMotdLine=" + std::string(254, 'a') + "\r\n", "Last", "MotdLine",
       std::string(254, 'a')},
      {"longer values are cut to 254 bytes",
       "[Last]\r\nMotdLine=" + std::string(1000, 'a') + "\r\n", "Last", "MotdLine",
       std::string(254, 'a')},
      // Wine counts 254 here although it writes 253 bytes and a zero.
      {"a double-byte character that does not fit is left out",
       "[Last]\r\nMotdLine=" + a253 + "\xBB\xB6\r\n", "Last", "MotdLine", a253},
      {"a double-byte character that fits is kept",
       "[Last]\r\nMotdLine=" + std::string(252, 'a') + "\xBB\xB6\r\n", "Last", "MotdLine",
       std::string(252, 'a') + "\xBB\xB6"},
  };
}

}  // namespace quenzart::testing
