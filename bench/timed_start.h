#pragma once

#include <stdexcept>

#include "bench/measure.h"
#include "panel/main_window.h"
#include "tests/support/fakes.h"

namespace quenzart::bench {

// One click of Start, timed from the click to its return, in milliseconds,
// the journal cleared before it; throws when Start reports a failure, which
// would time something else than a Start.
inline double TimeOneStart(MainWindow& form, testing::FakeProgram& program,
                           testing::Journal& journal) {
  journal.clear();
  const Clock::time_point start = Clock::now();
  form.Click(MainControlId::StartButton);
  const double elapsed = MillisecondsSince(start);
  if (!program.reports.empty()) {
    throw std::runtime_error("Start failed: " + testing::Narrow(program.reports.front()));
  }
  return elapsed;
}

}  // namespace quenzart::bench
