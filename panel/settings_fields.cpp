#include "panel/settings_fields.h"

#include <cmath>

#include "panel/decimal_number.h"
#include "settings/welcome_message.h"

namespace quenzart {
namespace {

using C = MainControlId;
using K = FieldKind;
constexpr SettingsFiles kBoth = SettingsFiles::Both;

// Three restore lookups ask for "last" in small letters; section names match
// whatever their case.
// clang-format off
constexpr SettingsField kFields[] = {
  // control              label                    key             kind               files                             restore
  {C::ServerNameBox,      C::ServerNameLabel,      u"ServerName",   K::Text,           kBoth,                             1, u"Last"},
  {C::LocationBox,        C::LocationLabel,        u"Location",     K::Text,           kBoth,                             2, u"Last"},
  {C::HomePageBox,        C::HomePageLabel,        u"URL",          K::Text,           kBoth,                             3, u"Last"},
  {C::MaxUsersBox,        C::MaxUsersLabel,        u"MaxUsers",     K::Text,           kBoth,                             4, u"Last"},
  {C::PortBox,            C::PortLabel,            u"Port",         K::Text,           kBoth,                             5, u"Last"},
  {C::ConnectionTypeFrame, std::nullopt,           u"Public",       K::ConnectionType, kBoth,                            10, u"Last"},
  {C::ServerIpBox,        C::ServerIpLabel,        u"IP",           K::Text,           SettingsFiles::ServerConfigOnly,   0, u""},
  {C::FloodCountBox,      C::FloodCountLabel,      u"FloodMsgNb",   K::Text,           kBoth,                             8, u"Last"},
  {C::FloodSecondsBox,    C::FloodSecondsLabel,    u"FloodMsgTime", K::Text,           kBoth,                             7, u"last"},
  {C::MaxPingBox,         C::MaxPingLabel,         u"MinPing",      K::Text,           kBoth,                             6, u"Last"},
  {C::SpeedClassFrame,    std::nullopt,            u"MaxConnSet",   K::SpeedClass,     kBoth,                             9, u"last"},
  {C::WelcomeMessageBox,  C::WelcomeMessageLabel,  u"MotdLine",     K::WelcomeMessage, kBoth,                            11, u"last"},
};
// clang-format on

std::optional<int> SelectedSpeedClass(const MainWindowView& view) {
  for (int index = 0; index < 7; ++index) {
    if (view.IsSelected(kSpeedClassOptions[index])) return index;
  }
  return std::nullopt;
}

}  // namespace

std::span<const SettingsField> SettingsFields() {
  return kFields;
}

std::optional<MainControlId> LabelOf(MainControlId field) {
  for (const SettingsField& entry : kFields) {
    if (entry.control == field) return entry.label;
  }
  return std::nullopt;
}

PanelSettings SettingsShownIn(const MainWindowView& view) {
  PanelSettings settings;
  for (const SettingsField& field : kFields) {
    SettingsValue setting{field.key, {}, field.files, ValueForm::Line};
    switch (field.kind) {
      case K::Text:
        setting.value = view.Text(field.control);
        break;
      case K::ConnectionType:
        setting.value = view.IsSelected(C::InternetOption) ? u"1" : u"0";
        break;
      case K::SpeedClass: {
        const std::optional<int> index = SelectedSpeedClass(view);
        if (!index) continue;
        setting.value = std::u16string(1, static_cast<char16_t>(u'0' + *index));
        break;
      }
      case K::WelcomeMessage:
        setting.value = view.Text(field.control);
        setting.form = ValueForm::WelcomeMessage;
        break;
    }
    settings.push_back(std::move(setting));
  }
  return settings;
}

void RestoreField(MainWindowView& view, const SettingsField& field, const std::u16string& value) {
  switch (field.kind) {
    case K::Text:
      view.SetText(field.control, value);
      break;
    case K::ConnectionType:
      if (const auto number = ParseDecimalNumber(value)) {
        view.Select(*number == 1 ? C::InternetOption : C::LanOption);
      }
      break;
    case K::SpeedClass:
      // Only a whole number that names a button is applied; anything else
      // leaves the selection the window was created with.
      if (const auto number = ParseDecimalNumber(value)) {
        const double index = *number;
        if (index >= 0 && index <= 6 && std::floor(index) == index) {
          view.Select(kSpeedClassOptions[static_cast<int>(index)]);
        }
      }
      break;
    case K::WelcomeMessage:
      // The window's contract: the stored text is set as it is, read back,
      // and set again decoded from what the box holds.
      view.SetText(field.control, value);
      view.SetText(field.control, DecodeWelcomeMessage(view.Text(field.control)));
      break;
  }
}

}  // namespace quenzart
