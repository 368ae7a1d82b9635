#pragma once

#include <cstdint>

#include "panel/layout.h"

namespace quenzart {

// The controls of the About window. Its own names (Frame1, Label1, ...,
// Command1) are a column of its layout table.
enum class AboutControlId : std::uint8_t {
  MakersFrame,
  MakersLabel,
  ContactFrame,
  MailLabel,
  PhoneLabel,
  OkButton
};

using AboutControlLayout = ControlLayoutOf<AboutControlId>;
using AboutWindowLayout = WindowLayoutOf<AboutControlId>;

const AboutWindowLayout& Form2Layout();

}  // namespace quenzart
