#pragma once

#include <string_view>

// The words of the platform's failures that both systems say alike; each
// system maps its own error codes onto the reasons.
namespace quenzart::failure_text {

// Actions.
inline constexpr std::u16string_view kStartProgram = u"启动程序";
inline constexpr std::u16string_view kStopServer = u"结束服务器程序";

// Reasons of a failed start.
inline constexpr std::u16string_view kNoProgramName = u"命令行中没有程序名";
inline constexpr std::u16string_view kProgramNotFound = u"找不到该程序";

// Reasons of a failed system call.
inline constexpr std::u16string_view kAccessDenied = u"没有权限";
inline constexpr std::u16string_view kDiskFull = u"磁盘空间不足";
inline constexpr std::u16string_view kNameTakenByFolder = u"该名称已被一个文件夹占用";
inline constexpr std::u16string_view kNotAProgram = u"不是可以执行的程序";
inline constexpr std::u16string_view kNameTooLong = u"名称太长";
inline constexpr std::u16string_view kOutOfMemory = u"内存不足";
inline constexpr std::u16string_view kTooManyOpenFiles = u"打开的文件太多";

}  // namespace quenzart::failure_text
