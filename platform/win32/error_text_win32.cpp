#include "platform/win32/error_text_win32.h"

#include <windows.h>

#include "platform/decimal_text.h"
#include "platform/failure_texts.h"
#include "platform/win32/wide_text_win32.h"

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

}  // namespace

std::u16string ReasonFromWin32Error(std::uint32_t error) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
      return u"找不到该文件";
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
      return u"找不到该路径";
    case ERROR_ACCESS_DENIED:
      return std::u16string(failure_text::kAccessDenied);
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
      return u"文件正被另一个程序使用";
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return std::u16string(failure_text::kDiskFull);
    case ERROR_WRITE_PROTECT:
      return u"磁盘是写保护的";
    case ERROR_FILE_READ_ONLY:
      return u"文件是只读的";
    case ERROR_DIRECTORY:
      return std::u16string(failure_text::kNameTakenByFolder);
    case ERROR_BAD_EXE_FORMAT:
    case ERROR_EXE_MACHINE_TYPE_MISMATCH:
      return std::u16string(failure_text::kNotAProgram);
    case ERROR_FILENAME_EXCED_RANGE:
      return std::u16string(failure_text::kNameTooLong);
    case ERROR_INVALID_NAME:
      return u"名称无效";
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
      return std::u16string(failure_text::kOutOfMemory);
    case ERROR_TOO_MANY_OPEN_FILES:
      return std::u16string(failure_text::kTooManyOpenFiles);
    case ERROR_NOT_READY:
      return u"设备未就绪";
    default:
      break;
  }
  std::u16string text = SystemText(error);
  if (text.empty()) return u"系统错误 " + DecimalText(error);
  return text;
}

}  // namespace quenzart
