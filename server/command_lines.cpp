#include "server/command_lines.h"

#include <vector>

#include "platform/command_line.h"
#include "platform/image_name.h"

namespace quenzart {

std::u16string StatusCommandLine(std::u16string_view localIp, std::u16string_view port) {
  std::u16string line = u"explorer.exe http://";
  line += localIp;
  line += u':';
  line += port;
  return line;
}

std::optional<std::u16string> StopCommandImageName(std::u16string_view commandLine) {
  const std::vector<std::u16string> words = SplitCommandLine(commandLine);
  if (words.size() != 6) return std::nullopt;
  const bool debugger =
      EqualsIgnoringAsciiCase(words[0], u"ntsd") || EqualsIgnoringAsciiCase(words[0], u"ntsd.exe");
  if (!debugger || words[1] != u"-noshell" || words[2] != u"-c" || words[3] != u"q" ||
      words[4] != u"-pn" || words[5].empty()) {
    return std::nullopt;
  }
  return words[5];
}

}  // namespace quenzart
