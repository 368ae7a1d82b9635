#pragma once

#include <cstdint>

namespace quenzart {

// The controls of the main window, named for what they are. The window's own
// names and indices (Text1(4) for the port box) are columns of its layout table.
// clang-format off
enum class MainControlId : std::uint8_t {
  ServerNameLabel, ServerNameBox, LocationLabel, LocationBox, HomePageLabel, HomePageBox,
  MaxUsersLabel, MaxUsersBox, PortLabel, PortBox, ServerIpLabel, ServerIpBox,
  MaxPingLabel, MaxPingBox,
  ConnectionTypeFrame, LanOption, InternetOption,
  MessageLimitFrame, FloodSecondsBox, FloodSecondsLabel, FloodCountBox, FloodCountLabel,
  WelcomeMessageLabel, WelcomeMessageBox,
  SpeedClassFrame, SpeedClassOff, SpeedClass10Fps, SpeedClass12Fps, SpeedClass15Fps,
  SpeedClass20Fps, SpeedClass30Fps, SpeedClass60Fps,
  StatusLine, StartButton, StopButton, StatusPageButton, AboutButton, ExitButton,
};
// clang-format on

// The speed-class buttons in the order of their index, 0..6.
inline constexpr MainControlId kSpeedClassOptions[] = {
    MainControlId::SpeedClassOff,   MainControlId::SpeedClass10Fps, MainControlId::SpeedClass12Fps,
    MainControlId::SpeedClass15Fps, MainControlId::SpeedClass20Fps, MainControlId::SpeedClass30Fps,
    MainControlId::SpeedClass60Fps,
};

}  // namespace quenzart
