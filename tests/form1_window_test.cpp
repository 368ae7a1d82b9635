/*
 * Runs a Qt test of Form1Window with Form1's handlers connected to recording fakes. Each slot
 * builds a fresh Panel, which loads, shows, activates and focuses the window. The slots check
 * widget positions, sizes and fonts against Form1Layout, the fit of the speed class captions,
 * frame children inside the drawn border, and how the About window is owned, sized and deleted.
 */
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "panel/form1.h"
#include "panel/form1_layout.h"
#include "tests/fakes.h"
#include "ui/qt/about_window.h"
#include "ui/qt/form1_window.h"
#include "ui/qt/window_builder.h"

using quenzart::ControlId;
using quenzart::Form1;
using quenzart::Form1Window;
using C = quenzart::ControlId;

namespace {

// The window with its handlers over recording fakes.
struct Panel {
  // fake and window are declared before form, so both exist when form takes them and are destroyed
  // after it.
  quenzart::testing::FakePlatform fake;
  Form1Window window;
  Form1 form{window, fake.program, fake.platform};
  Panel() {
    // The window is connected to form and filled by Load before it is shown, then made active so
    // that focus and mouse clicks reach it.
    window.Connect(form);
    form.Load();
    window.ShowCentred();
    QApplication::setActiveWindow(&window);
    // A window that does not become active only causes a warning, so the checks still run.
    if (!QTest::qWaitForWindowActive(&window)) qWarning("the window did not become active");
    window.Widget(ControlId::ServerNameBox)->setFocus();
  }
  template <typename T>
  T* Get(ControlId id) {
    // qobject_cast returns null when the widget is not a T.
    return qobject_cast<T*>(window.Widget(id));
  }
  void Click(ControlId id) { QTest::mouseClick(Get<QPushButton>(id), Qt::LeftButton); }
};

// Every control inside a frame stands clear of the frame's drawn border, and
// the caption sits on the border's top line.
void CheckFramesHoldTheirControls(QWidget& window) {
  const auto frames = window.findChildren<quenzart::FrameBox*>();
  QVERIFY(!frames.isEmpty());
  for (const quenzart::FrameBox* frame : frames) {
    const QRect border = frame->BorderRect();
    const QRect caption = frame->CaptionRect();
    // The caption's vertical centre must lie exactly on the border's top line, and its sides
    // strictly inside the border's sides.
    QCOMPARE(border.top(), caption.center().y());
    QVERIFY(caption.left() > border.left() && caption.right() < border.right());
    // Direct children must fit in the border shrunk by 2 pixels on each side, so none touch the
    // drawn line.
    const QRect inside = border.adjusted(2, 2, -2, -2);
    for (const QWidget* child : frame->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
      const QString what = frame->title() + " / " + child->objectName();
      QVERIFY2(inside.contains(child->geometry()), qPrintable(what));
    }
  }
}

}  // namespace

class Form1WindowTest : public QObject {
  Q_OBJECT

 private slots:
  void controlsStandWhereTheTableSays() {
    Panel panel;
    QCOMPARE(panel.window.size(), QSize(646, 510));
    for (const auto& control : quenzart::Form1Layout().controls) {
      QWidget* widget = panel.window.Widget(control.id);
      // The layout table is in twips; dividing by 15 gives pixels, so a left of 1500 lands at x
      // 100.
      QCOMPARE(widget->pos(), QPoint(control.left / 15, control.top / 15));
      QCOMPARE(widget->height(), control.height / 15);
      // Captions may grow into free room; nothing else changes size.
      QVERIFY(widget->width() >= control.width / 15);
      // Labels and option buttons may be wider than the table says; every other kind must match it
      // exactly.
      if (control.kind != quenzart::ControlKind::Label &&
          control.kind != quenzart::ControlKind::OptionButton) {
        QCOMPARE(widget->width(), control.width / 15);
      }
      QCOMPARE(widget->font().pointSizeF(), control.fontPoints);
      QCOMPARE(widget->font().bold(), control.flags.bold);
      QCOMPARE(widget->font().families().first(), QStringLiteral("宋体"));
    }
    // Maximising is switched off, minimising on.
    QVERIFY(!panel.window.windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
    QVERIFY(panel.window.windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
    auto* message = panel.Get<QPlainTextEdit>(C::WelcomeMessageBox);
    QCOMPARE(message->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    QCOMPARE(message->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    QCOMPARE(panel.Get<QLineEdit>(C::FloodSecondsBox)->alignment() & Qt::AlignHCenter,
             Qt::AlignHCenter);
    QCOMPARE(panel.Get<QLineEdit>(C::ServerIpBox)->accessibleName(), QStringLiteral("服务器IP"));
  }

  void captionsFitWithoutOverlapping() {
    Panel panel;
    // Each caption shows whole, or takes all the room up to its neighbour.
    for (int i = 0; i < 7; ++i) {
      auto* option = panel.Get<QRadioButton>(quenzart::kSpeedClassOptions[i]);
      // room is the gap to the next option's x less 2 pixels; for the last option it is what is
      // left of its parent's width.
      const int room =
          i + 1 < 7
              ? panel.Get<QRadioButton>(quenzart::kSpeedClassOptions[i + 1])->x() - option->x() - 2
              : option->parentWidget()->width() - option->x() - 2;
      QVERIFY2(option->width() >= std::min(option->sizeHint().width(), room),
               qPrintable(option->text()));
    }
    // Neighbouring options must not overlap: each right edge lies left of the next option's x.
    for (int i = 0; i + 1 < 7; ++i) {
      QVERIFY(panel.Get<QRadioButton>(quenzart::kSpeedClassOptions[i])->geometry().right() <
              panel.Get<QRadioButton>(quenzart::kSpeedClassOptions[i + 1])->x());
    }
  }

  void framesHoldTheirControlsInsideTheBorder() {
    Panel panel;
    CheckFramesHoldTheirControls(panel.window);
    panel.Click(C::AboutButton);
    // The click opens the About window, whose frames are checked the same way.
    CheckFramesHoldTheirControls(*panel.window.About());
  }

  // The About window is a window of its own, neither owned nor modal, of a
  // fixed size; closed, it is deleted.
  void aboutWindowIsUnownedModelessAndFixed() {
    Panel panel;
    panel.Click(C::AboutButton);
    QWidget* about = panel.window.About();
    QVERIFY(about != nullptr);
    QVERIFY(about->parent() == nullptr);
    QVERIFY(!about->isModal());
    QCOMPARE(about->size(), QSize(312, 226));
    QCOMPARE(about->minimumSize(), about->maximumSize());
    QVERIFY(!about->windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
    // QPointer becomes null once the window is deleted, and QTRY_VERIFY keeps polling, so a
    // deletion made from the event loop is still seen.
    QPointer<QWidget> watched(about);
    QTest::mouseClick(about->findChild<QPushButton*>("Command1"), Qt::LeftButton);
    QTRY_VERIFY(watched.isNull());
  }
};

// QApplication must exist before any widget; qExec runs each private slot as one test.
int main(int argc, char** argv) {
  QApplication application(argc, argv);
  Form1WindowTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "form1_window_test.moc"
