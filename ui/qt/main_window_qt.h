#pragma once

#include <QPointer>
#include <QWidget>

#include <map>
#include <vector>

#include "panel/main_window_controls.h"
#include "panel/main_window_view.h"
#include "ui/qt/about_window_qt.h"

class QRadioButton;

namespace quenzart {

class MainWindow;

// The main window built from its plan. It forwards the clicks and its
// closing to the handlers; of its own it only takes the arrow keys as the
// Win32 window does.
class MainWindowQt final : public QWidget, public MainWindowView {
 public:
  MainWindowQt();
  ~MainWindowQt() override;

  void Connect(MainWindow& form);
  // Shows the window centred, with the focus in the first field.
  void ShowCentred();

  QWidget* Widget(MainControlId id) const { return widgets_.at(id); }
  AboutWindowQt* About() const { return about_; }

  std::u16string Text(MainControlId textBox) const override;
  void SetText(MainControlId textBox, std::u16string_view text) override;
  bool IsSelected(MainControlId option) const override;
  void Select(MainControlId option) override;
  void SetEnabled(MainControlId button, bool enabled) override;
  void SetCaption(MainControlId label, std::u16string_view caption) override;
  void SetSelection(MainControlId textBox, std::size_t start, std::size_t length) override;
  void ShowAboutWindow() override;

 protected:
  void closeEvent(QCloseEvent* event) override;
  void changeEvent(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void KeepOneTabStopPerOptionGroup();
  void TakeArrowKeysAsWindowsDoes();

  std::map<MainControlId, QWidget*> widgets_;
  std::vector<std::vector<QRadioButton*>> optionFrames_;  // the plan's option groups
  MainWindow* form_ = nullptr;
  QPointer<AboutWindowQt> about_;
};

}  // namespace quenzart
