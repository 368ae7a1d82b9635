#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/decimal_text.h"

// The words of the platform's failures that both systems say alike; each
// system maps its own error codes onto the reasons.
namespace quenzart::failure_text {

// Actions.
inline constexpr std::u16string_view kStartProgram = u"启动程序";
inline constexpr std::u16string_view kStopServer = u"结束服务器程序";

// Reasons of a failed start.
inline constexpr std::u16string_view kNoProgramName = u"命令行中没有程序名";
inline constexpr std::u16string_view kProgramNotFound = u"找不到该程序";

// Reasons of a failed stop.
// A copy of the server in the operator's session that the panel may not end:
// Windows refuses a panel without administrator rights the right to end a
// program started with them, and refuses any panel another account's.
inline constexpr std::u16string_view kNoRightToEnd =
    u"它以管理员身份或以另一个帐户运行，面板没有权限结束它；请以同样的身份启动面板"
    u"（例如右键选择“以管理员身份运行”）后再停止";
inline constexpr std::u16string_view kStillRunning = u"已要求该进程结束，但它 5 秒后仍在运行";
inline constexpr std::u16string_view kSessionUnknown = u"无法确定同名的进程是否属于本会话";

// More than one copy of the server, none of which the stop ended: it cannot
// tell which one the operator means.
inline std::u16string SeveralRunning(std::size_t count) {
  return u"同时有 " + DecimalText(count) +
         u" 个同名的进程在运行，面板不知道该结束哪一个，所以一个也没有结束；"
         u"请自行结束要停止的那一个";
}

// Reasons of a failed system call.
inline constexpr std::u16string_view kAccessDenied = u"没有权限";
inline constexpr std::u16string_view kDiskFull = u"磁盘空间不足";
inline constexpr std::u16string_view kNameTakenByFolder = u"该名称已被一个文件夹占用";
inline constexpr std::u16string_view kNotAProgram = u"不是可以执行的程序";
inline constexpr std::u16string_view kNameTooLong = u"名称太长";
inline constexpr std::u16string_view kOutOfMemory = u"内存不足";
inline constexpr std::u16string_view kTooManyOpenFiles = u"打开的文件太多";

}  // namespace quenzart::failure_text
