#include "ui/qt/about_window_qt.h"

#include <QPushButton>

#include "panel/about_window_layout.h"
#include "ui/qt/window_builder_qt.h"

namespace quenzart {

AboutWindowQt::AboutWindowQt()
    : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint) {
  setAttribute(Qt::WA_DeleteOnClose);
  setObjectName("Form2");
  const WindowPlan& plan = AboutWindowPlan();
  const auto widgets = BuildControls(*this, plan);
  auto* ok = static_cast<QPushButton*>(widgets.at(static_cast<int>(AboutControlId::OkButton)));
  connect(ok, &QPushButton::clicked, this, &QWidget::close);
  widgets.at(plan.FirstFocus())->setFocus();
}

}  // namespace quenzart
