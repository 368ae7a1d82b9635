#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

#include "settings/panel_settings.h"

namespace quenzart::testing {

// The values of a new window, with the local address filled in, as the
// panel hands them to the files.
inline PanelSettings NewWindowSettings(std::u16string localIp = u"10.0.0.5") {
  return {
      {u"ServerName", u"Tamberlow"},
      {u"Location", u""},
      {u"URL", u"http://"},
      {u"MaxUsers", u"50"},
      {u"Port", u"27888"},
      {u"Public", u"1"},
      {u"IP", std::move(localIp), SettingsFiles::ServerConfigOnly},
      {u"FloodMsgNb", u"3"},
      {u"FloodMsgTime", u"5"},
      {u"MinPing", u"0"},
      {u"MaxConnSet", u"0"},
      {u"MotdLine", u"欢迎光临！\r\n", SettingsFiles::Both, ValueForm::WelcomeMessage},
  };
}

// The value of one key of the settings, to change it.
inline std::u16string& ValueOf(PanelSettings& settings, std::u16string_view key) {
  for (SettingsValue& setting : settings) {
    if (setting.key == key) return setting.value;
  }
  throw std::out_of_range("no such key in the settings");
}

// The two files that Start writes for a new window, with the local address
// 10.0.0.5: as text, and as the bytes on disk in code page 936.
inline constexpr std::u16string_view kNewWindowConfig =
    u"ServerName=Tamberlow\r\nLocation=\r\nURL=http://\r\nMaxUsers=50\r\nPort=27888\r\n"
    u"Public=1\r\nIP=10.0.0.5\r\nFloodMsgNb=3\r\nFloodMsgTime=5\r\nMinPing=0\r\n"
    u"MaxConnSet=0\r\nMotdLine=欢迎光临！\r\nMotdLine=\r\nAllowWebAccess=1";
inline constexpr std::u16string_view kNewWindowSavedSettings =
    u"[Last]\r\nServerName=Tamberlow\r\nLocation=\r\nURL=http://\r\nMaxUsers=50\r\n"
    u"Port=27888\r\nPublic=1\r\nFloodMsgNb=3\r\nFloodMsgTime=5\r\nMinPing=0\r\n"
    u"MaxConnSet=0\r\nMotdLine=欢迎光临！@@\r\n";
inline constexpr std::string_view kNewWindowConfigBytes =
    "ServerName=Tamberlow\r\nLocation=\r\nURL=http://\r\nMaxUsers=50\r\nPort=27888\r\n"
    "Public=1\r\nIP=10.0.0.5\r\nFloodMsgNb=3\r\nFloodMsgTime=5\r\nMinPing=0\r\n"
    "MaxConnSet=0\r\nMotdLine=\xBB\xB6\xD3\xAD\xB9\xE2\xC1\xD9\xA3\xA1\r\nMotdLine=\r\n"
    "AllowWebAccess=1";
inline constexpr std::string_view kNewWindowSavedSettingsBytes =
    "[Last]\r\nServerName=Tamberlow\r\nLocation=\r\nURL=http://\r\nMaxUsers=50\r\n"
    "Port=27888\r\nPublic=1\r\nFloodMsgNb=3\r\nFloodMsgTime=5\r\nMinPing=0\r\n"
    "MaxConnSet=0\r\nMotdLine=\xBB\xB6\xD3\xAD\xB9\xE2\xC1\xD9\xA3\xA1@@\r\n";

}  // namespace quenzart::testing
