#pragma once

#include <memory>

#include "panel/main_window_controls.h"
#include "panel/main_window_view.h"
#include "ui/win32/about_window_win32.h"
#include "ui/win32/top_level_window_win32.h"

namespace quenzart {

class MainWindow;

// The main window built from its plan, created hidden. It forwards the
// clicks, its closing and the end of the session to the handlers and does
// nothing else of its own.
class MainWindowWin32 final : public TopLevelWindow, public MainWindowView {
 public:
  // dpi: what the window and its About window ask the system about dots per inch.
  explicit MainWindowWin32(const DpiQueries& dpi = SystemDpiQueries());
  ~MainWindowWin32() override;

  // From here on, the clicks, the closing of the window and the end of the
  // session go to the form.
  void Connect(MainWindow& form);
  // Shows the window centred, with the focus in the first field.
  void ShowCentred();
  // Ends the program's windows: the About window and this one, with no
  // event of the panel.
  void DestroyWindows();

  HWND Control(MainControlId id) const;
  // The About window while it is open, else null.
  AboutWindowWin32* About() const;

  std::u16string Text(MainControlId textBox) const override;
  void SetText(MainControlId textBox, std::u16string_view text) override;
  bool IsSelected(MainControlId option) const override;
  void Select(MainControlId option) override;
  void SetEnabled(MainControlId button, bool enabled) override;
  void SetCaption(MainControlId label, std::u16string_view caption) override;
  void SetSelection(MainControlId textBox, std::size_t start, std::size_t length) override;
  void ShowAboutWindow() override;

 protected:
  LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
  void OnClick(int key) override;

 private:
  MainWindow* form_ = nullptr;
  std::unique_ptr<AboutWindowWin32> about_;
};

}  // namespace quenzart
