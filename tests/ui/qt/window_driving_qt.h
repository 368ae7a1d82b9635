#pragma once

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

#include "panel/main_window.h"
#include "tests/support/fakes.h"
#include "ui/qt/main_window_qt.h"

namespace quenzart::testing {

// The Qt main window and its handlers over recording fakes: loaded, shown,
// active, with the focus in the first field.
struct QtPanel {
  QtPanel() {
    window.Connect(form);
    form.Load();
    window.ShowCentred();
    QApplication::setActiveWindow(&window);
    if (!QTest::qWaitForWindowActive(&window)) ADD_FAILURE() << "the window did not become active";
    window.Widget(MainControlId::ServerNameBox)->setFocus();
  }

  template <typename T>
  T* Get(MainControlId id) const {
    return qobject_cast<T*>(window.Widget(id));
  }

  FakePlatform fake;
  MainWindowQt window;
  MainWindow form{window, fake.program, fake.platform};
};

}  // namespace quenzart::testing
