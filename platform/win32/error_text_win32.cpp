#include "platform/win32/error_text_win32.h"

#include <windows.h>

namespace quenzart {
namespace {

std::u16string SystemText(DWORD error) {
  wchar_t* text = nullptr;
  const DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::u16string reason;
  if (length > 0 && text != nullptr) {
    reason.assign(reinterpret_cast<const char16_t*>(text), length);
  }
  if (text != nullptr) LocalFree(text);
  // The system's texts end in a full stop and a line break; the message adds
  // its own full stop.
  while (!reason.empty() &&
         (reason.back() == u'\r' || reason.back() == u'\n' || reason.back() == u' ' ||
          reason.back() == u'.' || reason.back() == u'。')) {
    reason.pop_back();
  }
  return reason;
}

std::u16string Number(DWORD value) {
  std::u16string digits;
  do {
    digits.insert(digits.begin(), static_cast<char16_t>(u'0' + value % 10));
    value /= 10;
  } while (value != 0);
  return digits;
}

}  // namespace

std::u16string ReasonFromWin32Error(std::uint32_t error) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
      return u"找不到该文件";
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
      return u"找不到该路径";
    case ERROR_ACCESS_DENIED:
      return u"没有权限";
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
      return u"文件正被另一个程序使用";
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return u"磁盘空间不足";
    case ERROR_WRITE_PROTECT:
      return u"磁盘是写保护的";
    case ERROR_FILE_READ_ONLY:
      return u"文件是只读的";
    case ERROR_DIRECTORY:
      return u"该名称已被一个文件夹占用";
    case ERROR_BAD_EXE_FORMAT:
    case ERROR_EXE_MACHINE_TYPE_MISMATCH:
      return u"不是可以执行的程序";
    case ERROR_FILENAME_EXCED_RANGE:
      return u"名称太长";
    case ERROR_INVALID_NAME:
      return u"名称无效";
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
      return u"内存不足";
    case ERROR_TOO_MANY_OPEN_FILES:
      return u"打开的文件太多";
    case ERROR_NOT_READY:
      return u"设备未就绪";
    default:
      break;
  }
  std::u16string text = SystemText(error);
  if (text.empty()) return u"系统错误 " + Number(error);
  return text;
}

}  // namespace quenzart
