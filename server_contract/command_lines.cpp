#include "server_contract/command_lines.h"

namespace quenzart {

WebPage StatusPage(std::u16string_view localIp, std::u16string_view port) {
  std::u16string address = u"http://";
  address += localIp;
  address += u':';
  address += port;
  return WebPage{address, u"explorer.exe " + address};
}

}  // namespace quenzart
