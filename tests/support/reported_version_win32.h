#pragma once

namespace quenzart::testing {

// Whether this test program is the copy to which Wine reports Windows XP.
bool RunsAsWindowsXp();

}  // namespace quenzart::testing
