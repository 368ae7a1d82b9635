#include "panel/main_window_layout.h"

namespace quenzart {
namespace {

using K = ControlKind;
using C = MainControlId;

// clang-format off
constexpr MainControlLayout kControls[] = {
  // id            name        idx kind            in         caption or default text        left  top   width height tab font
  {C::ServerNameLabel,  "Label1",    0, K::Label,        {},        u"服务器名",                     240,  360,  975, 255,  3, 10.5},
  {C::ServerNameBox,   "Text1",     0, K::TextBox,      {},        u"Tamberlow",                   1680,  240, 3135, 375,  0,  9},
  {C::LocationLabel,  "Label1",    1, K::Label,        {},        u"服务器所在地",                 5040,  360, 1335, 255,  4, 10.5},
  {C::LocationBox,   "Text1",     1, K::TextBox,      {},        u"",                            7200,  240, 2175, 375,  1,  9},
  {C::HomePageLabel,  "Label1",    2, K::Label,        {},        u"主页",                         240,  960,  975, 255,  5, 10.5},
  {C::HomePageBox,   "Text1",     2, K::TextBox,      {},        u"http://",                     1680,  840, 3135, 375,  2,  9},
  {C::MaxUsersLabel,  "Label1",    3, K::Label,        {},        u"最多用户数",                   5040,  960, 1215, 255,  7, 10.5},
  {C::MaxUsersBox,   "Text1",     3, K::TextBox,      {},        u"50",                          7200,  840, 2175, 375,  6,  9},
  {C::PortLabel,  "Label1",    4, K::Label,        {},        u"服务端口",                      240, 1560,  975, 255,  8, 10.5},
  {C::PortBox,   "Text1",     4, K::TextBox,      {},        u"27888",                       1680, 1440, 1095, 375, 12,  9},
  {C::ServerIpLabel,  "Label1",    6, K::Label,        {},        u"服务器IP",                     5040, 1560, 1095, 255,  9, 10.5},
  {C::ServerIpBox,   "Text1",     5, K::TextBox,      {},        u"",                            7200, 1440, 2175, 375, 16,  9},
  {C::MaxPingLabel,  "Label1",    7, K::Label,        {},        u"最大Ping时间限制 (ms)",          240, 2400, 2415, 255, 10, 10.5},
  {C::MaxPingBox,   "Text1",     8, K::TextBox,      {},        u"0",                           2880, 2280,  975, 375, 20,  9},
  {C::ConnectionTypeFrame,    "Frame1",   -1, K::Frame,        {},        u"联机类型",                     4920, 2160, 4455, 855, 13, 10.5},
  {C::LanOption,   "Option1",  -1, K::OptionButton, C::ConnectionTypeFrame, u"局域网",                        480,  240, 1095, 375, 14,  9},
  {C::InternetOption,   "Option2",  -1, K::OptionButton, C::ConnectionTypeFrame, u"Internet",                     1920,  240, 1335, 375, 15,  9, {.selected = true}},
  {C::MessageLimitFrame,    "Frame2",   -1, K::Frame,        {},        u"消息限制",                      240, 3360, 3615, 1095, 17, 10.5},
  {C::FloodSecondsBox,     "Text3",    -1, K::TextBox,      C::MessageLimitFrame, u"5",                             240,  360,  495, 375, 30, 10.5, {.centred = true}},
  {C::FloodSecondsLabel,    "Label2",   -1, K::Label,        C::MessageLimitFrame, u"秒内允许发送消息",                840,  480, 1455, 255, 18,  9},
  {C::FloodCountBox,     "Text4",    -1, K::TextBox,      C::MessageLimitFrame, u"3",                            2520,  360,  495, 375, 31, 10.5, {.centred = true}},
  {C::FloodCountLabel,    "Label3",   -1, K::Label,        C::MessageLimitFrame, u"条",                           3120,  480,  255, 255, 19,  9},
  {C::WelcomeMessageLabel,  "Label1",    8, K::Label,        {},        u"公告信息",                     4920, 3120, 1575, 255, 11, 10.5},
  {C::WelcomeMessageBox,     "Text2",    -1, K::TextBox,      {},        u"欢迎光临！\r\n",                4920, 3480, 4455, 975, 29,  9, {.multiLine = true}},
  {C::SpeedClassFrame,    "Frame3",   -1, K::Frame,        {},        u"连接速度类型上限",                240, 4800, 9135, 975, 21, 10.5},
  {C::SpeedClassOff, "Option3",   0, K::OptionButton, C::SpeedClassFrame, u"禁用",                          240,  360,  975, 375, 22,  9, {.selected = true}},
  {C::SpeedClass10Fps, "Option3",   1, K::OptionButton, C::SpeedClassFrame, u"差的10fps",                    1440,  360,  975, 375, 23,  9},
  {C::SpeedClass12Fps, "Option3",   2, K::OptionButton, C::SpeedClassFrame, u"低速12fps",                    2640,  360,  975, 375, 24,  9},
  {C::SpeedClass15Fps, "Option3",   3, K::OptionButton, C::SpeedClassFrame, u"一般15fps",                    3840,  360,  975, 375, 25,  9},
  {C::SpeedClass20Fps, "Option3",   4, K::OptionButton, C::SpeedClassFrame, u"好的20fps",                    5040,  360,  975, 375, 26,  9},
  {C::SpeedClass30Fps, "Option3",   5, K::OptionButton, C::SpeedClassFrame, u"较好30fps",                    6240,  360,  975, 375, 27,  9},
  {C::SpeedClass60Fps, "Option3",   6, K::OptionButton, C::SpeedClassFrame, u"局域网速60fps",                 7440,  360, 1335, 375, 28,  9},
  {C::StatusLine,    "Label4",   -1, K::Label,        {},        u"",                             240, 6360, 3495, 375, 32, 10.5, {.bold = true, .highlight = true}},
  {C::StartButton,  "command1", -1, K::Button,       {},        u"服务启动",                     4200, 6240, 1335, 495, 36, 10.5},
  {C::StopButton,  "command2", -1, K::Button,       {},        u"服务停止",                     6000, 6240, 1215, 495, 35, 10.5, {.enabled = false}},
  {C::StatusPageButton,  "Command5", -1, K::Button,       {},        u"查看服务器状态",                 7680, 6240, 1695, 495, 37, 10.5, {.enabled = false}},
  {C::AboutButton,  "Command3", -1, K::Button,       {},        u"关于",                         7680, 6960,  855, 495, 34, 10.5},
  {C::ExitButton,  "command4", -1, K::Button,       {},        u"退出",                         8760, 6960,  735, 495, 33, 10.5},
};
// clang-format on

constexpr MainWindowLayout kMainWindow{kProgramTitle, 9690, 7650, 10.5, true, kControls};

}  // namespace

const MainWindowLayout& MainWindowTable() {
  return kMainWindow;
}

}  // namespace quenzart
