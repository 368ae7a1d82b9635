// Runs every benchmark of the panel and prints one table: the median and
// spread of each figure over repeated runs, its floor measured in the same
// runs (interleaved run by run, the order swapped every other run), and how
// the two compare against the goal.
//
//   quenzart-bench [--quick] [--windows=TARGET=LIST]...
//
// --quick runs each figure a few times only, to see that everything works.
// --windows adds the figures of a Windows build under Wine (in the prefix
// that WINEPREFIX names): LIST is the bench-files.txt of that build, TARGET
// its name (win32, win64).

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/measure.h"
#include "bench/restore_bench.h"
#include "bench/start_bench.h"
#include "bench/window_runs.h"
#include "bench/windows_runs.h"

namespace {

namespace fs = std::filesystem;
using namespace quenzart::bench;

struct Plan {
  int startupPairs = 25;
  int memoryPairs = 15;
  int memoryIdleMs = 500;
  int startPairs = 30;
  int typicalRestorePairs = 30;
  int typicalRestoreBatch = 200;
  int largeRestorePairs = 15;
  int windowsStartupPairs = 15;
  int windowsStartPairs = 30;
  std::vector<std::pair<std::string, std::string>> windowsBuilds;  // target, list
};

std::string MakeWorkDirectory() {
  const char* tmp = std::getenv("TMPDIR");
  std::string pattern =
      std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/quenzart-bench.XXXXXX";
  if (mkdtemp(pattern.data()) == nullptr) {
    throw std::runtime_error("cannot make a directory under " + pattern);
  }
  return pattern;
}

// Under a real display when there is one, else on Qt's offscreen platform.
std::string ChooseDisplay() {
  const char* x11 = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  const char* chosen = std::getenv("QT_QPA_PLATFORM");
  if (chosen != nullptr && *chosen != '\0')
    return std::string("QT_QPA_PLATFORM=") + chosen + " as set";
  if (x11 != nullptr && *x11 != '\0') return std::string("DISPLAY=") + x11;
  if (wayland != nullptr && *wayland != '\0') return std::string("WAYLAND_DISPLAY=") + wayland;
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  return "no DISPLAY: QT_QPA_PLATFORM=offscreen";
}

// The Windows figures of one build under Wine: the shipped program file's
// size and imports, start-up to the first paint against a bare window, and
// Start against its floor. Says in notes what it could not measure.
void AddWindowsFigures(const Plan& plan, const WindowsBuild& build, const std::string& work,
                       std::vector<Figure>& figures, std::vector<std::string>& notes,
                       bool& importsMet) {
  const std::string& target = build.target;
  const std::string directory = work + "/" + target;
  fs::create_directories(directory);
  if (!build.Has("program")) {
    notes.push_back(target + ": this build has no quenzartsrv-gui.exe; no figures of the program");
  } else {
    const std::string& program = build.File("program");
    // Goal: the 32-bit program well under 1 MB.
    figures.push_back({target + ": program file (stripped)",
                       "KiB",
                       {static_cast<double>(fs::file_size(program)) / 1024.0},
                       {},
                       target == "win32" ? Figure::Goal::AtMost : Figure::Goal::None,
                       1024});
    std::string imports;
    for (const std::string& dll : ImportedDlls(program)) {
      imports += (imports.empty() ? "" : ", ") + dll;
      if (!IsSystemDll(dll)) {
        importsMet = false;
        imports += " (NOT part of Windows)";
      }
    }
    notes.push_back(target + ": the program imports " + imports);

    // The window programs start in a folder with saved settings, as for an
    // operator, so that the panel's restore runs.
    const std::string window = directory + "/window";
    fs::create_directories(window);
    std::ofstream(window + "/quenzartsrv.ini", std::ios::binary) << TypicalSavedSettings();
    // Against the window that creates the same controls and does nothing else.
    if (build.Has("content_window")) {
      const std::string content = RunUnderWine(
          {build.File("startup"), WindowsPath(program), WindowsPath(build.File("content_window")),
           WindowsPath(window), std::to_string(plan.windowsStartupPairs)},
          directory + "/startup-content.log");
      const PairedSamples paintContent = ParseSamples(content, 0);
      figures.push_back({target + ": start-up to first paint, against the content floor", "ms",
                         paintContent.product, paintContent.floor, Figure::Goal::RatioAtMost,
                         1.05});
    } else {
      notes.push_back(target + ": this build has no content floor; no figure against it");
    }
    // Against the bare window themed as the panel is, which the goal is
    // for, and against the plain one.
    const std::string themed = RunUnderWine(
        {build.File("startup"), WindowsPath(program), WindowsPath(build.File("themed_bare_window")),
         WindowsPath(window), std::to_string(plan.windowsStartupPairs)},
        directory + "/startup-themed.log");
    const PairedSamples paint = ParseSamples(themed, 0);
    const PairedSamples lifetime = ParseSamples(themed, 1);
    figures.push_back({target + ": start-up to first paint (Wine)", "ms", paint.product,
                       paint.floor, Figure::Goal::RatioAtMost, 1.2});
    figures.push_back({target + ": start-up, whole process (Wine)", "ms", lifetime.product,
                       lifetime.floor, Figure::Goal::None, 0});
    const std::string plain = RunUnderWine(
        {build.File("startup"), WindowsPath(program), WindowsPath(build.File("bare_window")),
         WindowsPath(window), std::to_string(plan.windowsStartupPairs)},
        directory + "/startup-plain.log");
    const PairedSamples paintPlain = ParseSamples(plain, 0);
    figures.push_back({target + ": first paint, against a plain window", "ms", paintPlain.product,
                       paintPlain.floor, Figure::Goal::None, 0});
  }
  if (!build.Has("start")) {
    notes.push_back(target + ": this build has no Windows platform; no Start figure");
  } else {
    const std::string output = RunUnderWine(
        {build.File("start"), WindowsPath(directory + "/start"),
         WindowsPath(build.File("ends_at_once")), std::to_string(plan.windowsStartPairs)},
        directory + "/start.log");
    const PairedSamples start = ParseSamples(output, 0);
    figures.push_back({target + ": Start (the Start button, Wine)", "ms", start.product,
                       start.floor, Figure::Goal::RatioAtMost, 1.5});
  }
}

int Run(const Plan& plan) {
  const std::string display = ChooseDisplay();
  BecomeSubreaper();
  const std::string work = MakeWorkDirectory();
  std::vector<Figure> figures;
  std::string platform;
  std::string qtVersion;

  {
    // Both window programs start in a directory with a saved-settings file,
    // so that the panel's restore runs as it does for an operator.
    const std::string directory = work + "/window";
    fs::create_directories(directory);
    FILE* saved = std::fopen((directory + "/quenzartsrv.ini").c_str(), "wb");
    const std::string bytes = TypicalSavedSettings();
    std::fwrite(bytes.data(), 1, bytes.size(), saved);
    std::fclose(saved);

    // Warm the page cache and the font caches for all alike.
    const WindowRun warm = RunWindowProgram(QUENZART_BENCH_PANEL, directory, 0);
    RunWindowProgram(QUENZART_BENCH_CONTENT, directory, 0);
    RunWindowProgram(QUENZART_BENCH_BARE, directory, 0);
    platform = warm.platform;
    qtVersion = warm.qtVersion;

    // The panel against two floors from the same runs: the window drawing
    // the same texts with no widgets, and the bare window of one label.
    Figure paintContent{"start-up to first paint, against the content floor",
                        "ms",
                        {},
                        {},
                        Figure::Goal::RatioAtMost,
                        1.05};
    Figure paint{"start-up to first paint", "ms", {}, {}, Figure::Goal::RatioAtMost, 1.10};
    Figure lifetime{"start-up, whole process (to exit)", "ms", {}, {}, Figure::Goal::None, 0};
    Figure cpu{"start-up, processor time (to exit)", "ms", {}, {}, Figure::Goal::None, 0};
    RunRotated(plan.startupPairs,
               {[&] {
                  const WindowRun run = RunWindowProgram(QUENZART_BENCH_PANEL, directory, 0);
                  paint.product.push_back(run.firstPaintMs);
                  lifetime.product.push_back(run.lifetimeMs);
                  cpu.product.push_back(run.cpuMs);
                },
                [&] {
                  const WindowRun run = RunWindowProgram(QUENZART_BENCH_CONTENT, directory, 0);
                  paintContent.floor.push_back(run.firstPaintMs);
                },
                [&] {
                  const WindowRun run = RunWindowProgram(QUENZART_BENCH_BARE, directory, 0);
                  paint.floor.push_back(run.firstPaintMs);
                  lifetime.floor.push_back(run.lifetimeMs);
                  cpu.floor.push_back(run.cpuMs);
                }});
    paintContent.product = paint.product;
    figures.push_back(paintContent);
    figures.push_back(paint);
    figures.push_back(lifetime);
    figures.push_back(cpu);

    Figure memoryContent{"peak resident memory, against the content floor",
                         "MiB",
                         {},
                         {},
                         Figure::Goal::ExcessAtMost,
                         1};
    Figure memory{
        "peak resident memory, shown and idle", "MiB", {}, {}, Figure::Goal::ExcessAtMost, 5};
    Figure own{"private resident memory (RssAnon), idle", "MiB", {}, {}, Figure::Goal::Excess, 0};
    RunRotated(plan.memoryPairs,
               {[&] {
                  const WindowRun run =
                      RunWindowProgram(QUENZART_BENCH_PANEL, directory, plan.memoryIdleMs);
                  memory.product.push_back(run.peakMib);
                  own.product.push_back(run.privateMib);
                },
                [&] {
                  const WindowRun run =
                      RunWindowProgram(QUENZART_BENCH_CONTENT, directory, plan.memoryIdleMs);
                  memoryContent.floor.push_back(run.peakMib);
                },
                [&] {
                  const WindowRun run =
                      RunWindowProgram(QUENZART_BENCH_BARE, directory, plan.memoryIdleMs);
                  memory.floor.push_back(run.peakMib);
                  own.floor.push_back(run.privateMib);
                }});
    memoryContent.product = memory.product;
    figures.push_back(memoryContent);
    figures.push_back(memory);
    figures.push_back(own);
  }

  {
    const PairedSamples start = RunStartBench(work + "/start", plan.startPairs);
    figures.push_back({"Start (the Start button)", "ms", start.product, start.floor,
                       Figure::Goal::RatioAtMost, 1.5});
  }
  {
    const PairedSamples typical =
        RunRestoreBench(work + "/restore-typical", TypicalSavedSettings(), plan.typicalRestorePairs,
                        plan.typicalRestoreBatch);
    auto microseconds = [](std::vector<double> values) {
      for (double& value : values) value *= 1000;
      return values;
    };
    figures.push_back({"restore, typical saved settings", "µs", microseconds(typical.product),
                       microseconds(typical.floor), Figure::Goal::None, 0});
    const PairedSamples large = RunRestoreBench(
        work + "/restore-10mb", HandEditedSettings(10u << 20), plan.largeRestorePairs, 1);
    figures.push_back({"restore, 10 MB hand-edited file", "ms", large.product, large.floor,
                       Figure::Goal::RatioAtMost, 2.0});
  }

  std::vector<std::string> windowsNotes;
  bool importsMet = true;
  for (const auto& [target, list] : plan.windowsBuilds) {
    AddWindowsFigures(plan, ReadWindowsBuild(target, list), work + "/windows", figures,
                      windowsNotes, importsMet);
  }

  std::error_code ignored;
  fs::remove_all(work, ignored);

  for (const std::string& line : DescribeMachine()) std::printf("%s\n", line.c_str());
  std::printf("Qt: %s, platform %s (%s)\n\n", qtVersion.c_str(), platform.c_str(), display.c_str());
  PrintTable(figures);
  std::printf(
      "\nFloors: start-up and memory, against the content floor: a bare 646x510 window drawing\n"
      "every text the panel shows at its first paint, each in its place and font, no widgets;\n"
      "otherwise a bare 646x510 window with one label in the panel's font;\n"
      "Start: the same two files' bytes written with the same durability and one detached\n"
      "launch of the same program; restore: one read and one parse of the decoded file.\n");
  if (!plan.windowsBuilds.empty()) {
    std::printf(
        "Windows, under Wine: start-up to first paint: from CreateProcessW until a visible\n"
        "top-level window of the process and all its controls have no update region left,\n"
        "against a bare window of the panel's client size and caption with one label in\n"
        "宋体 10.5 pt, or, against the content floor, a window creating the same 38 controls\n"
        "(classes, styles, texts, font, places) and nothing else; Start: the same bytes\n"
        "written with the same durability (flush, move with write-through) and one hidden\n"
        "launch of the same program.\n");
    for (const std::string& note : windowsNotes) std::printf("%s\n", note.c_str());
  }
  const bool allMet = importsMet && std::all_of(figures.begin(), figures.end(), MeetsGoal);
  return allMet ? 0 : 2;
}

}  // namespace

int main(int argc, char** argv) {
  Plan plan;
  for (int index = 1; index < argc; ++index) {
    const std::string argument = argv[index];
    const auto equals = argument.find('=', std::strlen("--windows="));
    if (argument == "--quick") {
      const auto builds = plan.windowsBuilds;
      plan = Plan{3, 2, 200, 3, 3, 20, 2, 2, 3, builds};
    } else if (argument.rfind("--windows=", 0) == 0 && equals != std::string::npos) {
      const std::size_t start = std::strlen("--windows=");
      plan.windowsBuilds.emplace_back(argument.substr(start, equals - start),
                                      argument.substr(equals + 1));
    } else {
      std::fprintf(stderr, "usage: %s [--quick] [--windows=TARGET=LIST]...\n", argv[0]);
      return 64;
    }
  }
  try {
    return Run(plan);
  } catch (const std::exception& failure) {
    std::fprintf(stderr, "quenzart-bench: %s\n", failure.what());
    return 1;
  }
}
