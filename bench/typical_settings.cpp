#include "bench/typical_settings.h"

namespace quenzart::bench {

PanelSettings TypicalSettings() {
  return {
      {u"ServerName", std::u16string(kTypicalServerName)},
      {u"Location", u"杭州"},
      {u"URL", u"http://www.example.net/quenzart/"},
      {u"MaxUsers", u"32"},
      {u"Port", u"23456"},
      {u"Public", u"1"},
      {u"IP", u"192.0.2.10", SettingsFiles::ServerConfigOnly},
      {u"FloodMsgNb", u"5"},
      {u"FloodMsgTime", u"10"},
      {u"MinPing", std::u16string(kTypicalMaxPing)},
      {u"MaxConnSet", u"4"},
      {u"MotdLine", u"欢迎光临！\r\n每晚八点开赛，请准时上线。\r\n有事请留言。",
       SettingsFiles::Both, ValueForm::WelcomeMessage},
  };
}

}  // namespace quenzart::bench
