#pragma once

// Resource identifiers shared by the program's resource script and the
// windows. Plain macros, since the resource compiler reads this file too.
#define QUENZART_PROGRAM_ICON 1
