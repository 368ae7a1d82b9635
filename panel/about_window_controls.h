#pragma once

#include <cstdint>

namespace quenzart {

// The controls of the About window, named for what they are. Its own names
// (Frame1, Label1, ..., Command1) are a column of its layout table.
enum class AboutControlId : std::uint8_t {
  MakersFrame,
  MakersLabel,
  ContactFrame,
  MailLabel,
  PhoneLabel,
  OkButton
};

}  // namespace quenzart
