#include "platform/win32/codec_win32.h"

#include <windows.h>

#include <climits>

#include "platform/decimal_text.h"
#include "platform/utf.h"
#include "platform/win32/error_text_win32.h"

namespace quenzart {
namespace {

// How WideCharToMultiByte may be called for a code page, as Windows
// documents it.
enum class Conversion {
  kWhole,      // holds every character: no flags, no default character
  kPlain,      // takes no flags and no default character
  kNoBestFit,  // "?" for what the code page cannot hold
};

Conversion ConversionFor(UINT codePage) {
  switch (codePage) {
    case CP_UTF8:
    case 54936:  // GB18030
      return Conversion::kWhole;
    case 42:  // symbol
    case 50220:
    case 50221:
    case 50222:
    case 50225:
    case 50227:
    case 50229:
    case CP_UTF7:
      return Conversion::kPlain;
    default:
      return codePage >= 57002 && codePage <= 57011 ? Conversion::kPlain : Conversion::kNoBestFit;
  }
}

Failure Refused(UINT codePage, DWORD error) {
  const std::u16string name = u"代码页 " + DecimalText(codePage);
  return Failure{u"转换文字", name,
                 u"系统无法按" + name + u" 转换文字（" + ReasonFromWin32Error(error) + u"）"};
}

// Converts a run of text in pieces that fit an int; false, with the error in
// error, when Windows refuses.
bool EncodeRun(const CodePageCalls& calls, UINT codePage, Conversion conversion,
               std::u16string_view run, std::string& bytes, DWORD& error) {
  constexpr std::size_t kPiece = 1 << 20;
  const DWORD flags = conversion == Conversion::kNoBestFit ? WC_NO_BEST_FIT_CHARS : 0;
  const char* defaultChar = conversion == Conversion::kNoBestFit ? "?" : nullptr;
  while (!run.empty()) {
    std::size_t length = std::min(run.size(), kPiece);
    // A piece ends between the two halves of a surrogate pair only when it must.
    if (length < run.size() && IsHighSurrogate(run[length - 1])) --length;
    const int units = static_cast<int>(length);
    const auto* wide = reinterpret_cast<const wchar_t*>(run.data());
    const int needed =
        calls.wideCharToMultiByte(codePage, flags, wide, units, nullptr, 0, defaultChar, nullptr);
    if (needed <= 0) {
      error = GetLastError();
      return false;
    }
    const std::size_t start = bytes.size();
    bytes.resize(start + static_cast<std::size_t>(needed));
    if (calls.wideCharToMultiByte(codePage, flags, wide, units, bytes.data() + start, needed,
                                  defaultChar, nullptr) != needed) {
      error = GetLastError();
      return false;
    }
    run.remove_prefix(length);
  }
  return true;
}

}  // namespace

Result<std::string> AnsiCodePageCodec::Encode(std::u16string_view text) const {
  const Conversion conversion = ConversionFor(codePage_);
  DWORD error = ERROR_SUCCESS;
  if (conversion == Conversion::kWhole) {
    std::string bytes;
    if (!EncodeRun(calls_, codePage_, conversion, text, bytes, error))
      return Refused(codePage_, error);
    return bytes;
  }
  // Windows itself would write one "?" per surrogate; one per character
  // writes the same bytes as on every other system the panel runs on.
  bool refused = false;
  std::string bytes = EncodeOutsideSurrogates(text, [&](std::u16string_view run, std::string& out) {
    if (!refused && !EncodeRun(calls_, codePage_, conversion, run, out, error)) refused = true;
  });
  if (refused) return Refused(codePage_, error);
  return bytes;
}

Result<std::u16string> AnsiCodePageCodec::Decode(std::string_view bytes) const {
  if (bytes.empty()) return std::u16string();
  if (bytes.size() > static_cast<std::size_t>(INT_MAX / 2)) bytes = bytes.substr(0, INT_MAX / 2);
  const int length = static_cast<int>(bytes.size());
  const int needed = calls_.multiByteToWideChar(codePage_, 0, bytes.data(), length, nullptr, 0);
  if (needed <= 0) return Refused(codePage_, GetLastError());
  std::u16string text(static_cast<std::size_t>(needed), u'\0');
  if (calls_.multiByteToWideChar(codePage_, 0, bytes.data(), length,
                                 reinterpret_cast<wchar_t*>(text.data()), needed) != needed) {
    return Refused(codePage_, GetLastError());
  }
  return text;
}

}  // namespace quenzart
