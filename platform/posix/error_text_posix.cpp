#include "platform/posix/error_text_posix.h"

#include <cerrno>
#include <cstring>

#include "platform/failure_texts.h"
#include "platform/utf.h"

namespace quenzart {

std::u16string ReasonFromErrno(int error) {
  switch (error) {
    case ENOENT:
      return u"找不到该文件或目录";
    case EACCES:
    case EPERM:
      return std::u16string(failure_text::kAccessDenied);
    case EROFS:
      return u"文件系统是只读的";
    case ENOSPC:
    case EDQUOT:
      return std::u16string(failure_text::kDiskFull);
    case EISDIR:
      return std::u16string(failure_text::kNameTakenByFolder);
    case ENOTDIR:
      return u"路径中的某一项不是文件夹";
    case ENOEXEC:
      return std::u16string(failure_text::kNotAProgram);
    case ETXTBSY:
      return u"文件正被使用";
    case EIO:
      return u"读写设备时出错";
    case ENAMETOOLONG:
      return std::u16string(failure_text::kNameTooLong);
    case ENOMEM:
      return std::u16string(failure_text::kOutOfMemory);
    case EMFILE:
    case ENFILE:
      return std::u16string(failure_text::kTooManyOpenFiles);
    case EAGAIN:
      return u"系统资源暂时不足";
    case EBUSY:
      return u"文件或设备正忙";
    case ELOOP:
      return u"符号链接太多";
    default:
      break;
  }
  char buffer[256];
  // The GNU strerror_r returns the text, not necessarily in the buffer.
  const char* text = strerror_r(error, buffer, sizeof buffer);
  return FromUtf8(text);
}

}  // namespace quenzart
