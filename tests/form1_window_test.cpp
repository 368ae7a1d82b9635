#include <QApplication>
#include <QDeadlineTimer>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTextDocument>

#include "panel/form1.h"
#include "panel/form1_layout.h"
#include "tests/fakes.h"
#include "tests/form1_key_table.h"
#include "ui/qt/about_window.h"
#include "ui/qt/form1_window.h"
#include "ui/qt/text_box_text.h"
#include "ui/qt/window_builder.h"

using quenzart::ControlId;
using quenzart::Form1;
using quenzart::Form1Window;
using C = quenzart::ControlId;

namespace {

// The window with its handlers over recording fakes.
struct Panel {
  quenzart::testing::FakePlatform fake;
  Form1Window window;
  Form1 form{window, fake.program, fake.platform};
  Panel() {
    window.Connect(form);
    form.Load();
    window.ShowCentred();
    QApplication::setActiveWindow(&window);
    if (!QTest::qWaitForWindowActive(&window)) qWarning("the window did not become active");
    window.Widget(ControlId::ServerNameBox)->setFocus();
  }
  template <typename T>
  T* Get(ControlId id) {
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
    QCOMPARE(border.top(), caption.center().y());
    QVERIFY(caption.left() > border.left() && caption.right() < border.right());
    const QRect inside = border.adjusted(2, 2, -2, -2);
    for (const QWidget* child : frame->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
      const QString what = frame->title() + " / " + child->objectName();
      QVERIFY2(inside.contains(child->geometry()), qPrintable(what));
    }
  }
}

QString Q(std::u16string_view text) {
  return QString::fromStdU16String(std::u16string(text));
}

// A key as the window system delivers it: Shift+Tab comes as Backtab.
std::pair<Qt::Key, Qt::KeyboardModifiers> QtKeyOf(quenzart::testing::Key key) {
  using K = quenzart::testing::Key;
  switch (key) {
    case K::Escape:
      return {Qt::Key_Escape, Qt::NoModifier};
    case K::Enter:
      return {Qt::Key_Return, Qt::NoModifier};
    case K::Tab:
      return {Qt::Key_Tab, Qt::NoModifier};
    case K::ShiftTab:
      return {Qt::Key_Backtab, Qt::ShiftModifier};
    case K::Up:
      return {Qt::Key_Up, Qt::NoModifier};
    case K::Down:
      return {Qt::Key_Down, Qt::NoModifier};
    case K::Left:
      return {Qt::Key_Left, Qt::NoModifier};
    case K::Right:
      return {Qt::Key_Right, Qt::NoModifier};
    case K::Space:
      return {Qt::Key_Space, Qt::NoModifier};
  }
  return {Qt::Key_unknown, Qt::NoModifier};
}

// Where one case of the key table went otherwise than the table says: one
// line per difference.
QStringList DifferencesFromTheTable(Panel& panel, const quenzart::testing::KeyCase& c) {
  using quenzart::testing::PanelState;
  const quenzart::testing::KeyOutcome& expected = c.outcome;
  QWidget* control = panel.window.Widget(c.control);
  const quenzart::ControlKind kind = quenzart::LayoutOf(c.control).kind;
  if (kind == quenzart::ControlKind::OptionButton) {
    QTest::mouseClick(control, Qt::LeftButton);
  }
  const std::u16string before =
      kind == quenzart::ControlKind::TextBox ? panel.window.Text(c.control) : u"";
  control->setFocus();
  if (auto* line = qobject_cast<QLineEdit*>(control)) line->end(false);
  if (auto* box = qobject_cast<QPlainTextEdit*>(control)) box->moveCursor(QTextCursor::End);
  const auto [key, modifiers] = QtKeyOf(c.key);
  QTest::keyClick(control, key, modifiers);

  QStringList differences;
  auto expect = [&differences](bool holds, const QString& what) {
    if (!holds) differences << what;
  };
  expect(panel.window.isVisible(), "the window closed");
  const auto effects = quenzart::testing::EffectsIn(panel.fake.journal);
  expect(effects == expected.effects,
         "the journal holds " + QString::fromStdString(effects.empty() ? "nothing" : effects[0]));
  expect(panel.form.ServerRunning == (expected.stateAfter == PanelState::Running),
         "the server's state changed");
  QWidget* about = panel.window.About();
  expect((about != nullptr && about->isVisible()) == expected.aboutOpens,
         "the About window is " + QString(about != nullptr ? "open" : "closed"));
  QWidget* focus = QApplication::focusWidget();
  if (expected.focus) {
    expect(focus == panel.window.Widget(*expected.focus),
           "the focus is in " + (focus != nullptr ? focus->objectName() : QString("nothing")));
  } else if (about != nullptr) {
    expect(QTest::qWaitFor([about] {
             return QApplication::focusWidget() != nullptr &&
                    QApplication::focusWidget()->window() == about;
           }),
           "the About window has no focus");
  }
  if (expected.selected) {
    expect(panel.Get<QRadioButton>(*expected.selected)->isChecked(),
           "the option selected is not " +
               QString::fromStdString(quenzart::testing::Named(*expected.selected)));
  }
  if (kind == quenzart::ControlKind::TextBox) {
    expect(panel.window.Text(c.control) == before + expected.typed,
           "the text is " + Q(panel.window.Text(c.control)));
  }
  return differences;
}

}  // namespace

class Form1WindowTest : public QObject {
  Q_OBJECT

 private slots:
  void opensWithTheDefaultsInTheInitialState() {
    Panel panel;
    QCOMPARE(panel.window.windowTitle(), QStringLiteral("QuenzartServer GUI"));
    QCOMPARE(panel.window.size(), QSize(646, 510));
    const std::pair<C, const char16_t*> texts[] = {{C::ServerNameBox, u"Tamberlow"},
                                                   {C::LocationBox, u""},
                                                   {C::HomePageBox, u"http://"},
                                                   {C::MaxUsersBox, u"50"},
                                                   {C::PortBox, u"27888"},
                                                   {C::ServerIpBox, u"10.0.0.5"},
                                                   {C::MaxPingBox, u"0"},
                                                   {C::FloodSecondsBox, u"5"},
                                                   {C::FloodCountBox, u"3"}};
    for (const auto& [id, text] : texts) QCOMPARE(panel.Get<QLineEdit>(id)->text(), Q(text));
    QCOMPARE(panel.window.Text(C::WelcomeMessageBox), std::u16string(u"欢迎光临！\r\n"));
    QVERIFY(panel.Get<QRadioButton>(C::InternetOption)->isChecked());
    QVERIFY(!panel.Get<QRadioButton>(C::LanOption)->isChecked());
    QVERIFY(panel.Get<QRadioButton>(C::SpeedClassOff)->isChecked());
    QVERIFY(panel.Get<QPushButton>(C::StartButton)->isEnabled());
    QVERIFY(!panel.Get<QPushButton>(C::StopButton)->isEnabled());
    QVERIFY(!panel.Get<QPushButton>(C::StatusPageButton)->isEnabled());
    QCOMPARE(panel.Get<QLabel>(C::StatusLine)->text(), QString());
    QVERIFY(panel.Get<QLineEdit>(C::ServerNameBox)->hasFocus());
  }

  void controlsStandWhereTheTableSays() {
    Panel panel;
    for (const auto& control : quenzart::Form1Layout().controls) {
      QWidget* widget = panel.window.Widget(control.id);
      QCOMPARE(widget->pos(), QPoint(control.left / 15, control.top / 15));
      QCOMPARE(widget->height(), control.height / 15);
      // Captions may grow into free room; nothing else changes size.
      QVERIFY(widget->width() >= control.width / 15);
      if (control.kind != quenzart::ControlKind::Label &&
          control.kind != quenzart::ControlKind::OptionButton) {
        QCOMPARE(widget->width(), control.width / 15);
      }
      QCOMPARE(widget->font().pointSizeF(), control.fontPoints);
      QCOMPARE(widget->font().bold(), control.flags.bold);
      QCOMPARE(widget->font().families().first(), QStringLiteral("宋体"));
    }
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
      const int room =
          i + 1 < 7
              ? panel.Get<QRadioButton>(quenzart::kSpeedClassOptions[i + 1])->x() - option->x() - 2
              : option->parentWidget()->width() - option->x() - 2;
      QVERIFY2(option->width() >= std::min(option->sizeHint().width(), room),
               qPrintable(option->text()));
    }
    for (int i = 0; i + 1 < 7; ++i) {
      QVERIFY(panel.Get<QRadioButton>(quenzart::kSpeedClassOptions[i])->geometry().right() <
              panel.Get<QRadioButton>(quenzart::kSpeedClassOptions[i + 1])->x());
    }
  }

  void tabOrderRunsAsListed() {
    Panel panel;
    const C order[] = {C::ServerNameBox, C::LocationBox,       C::HomePageBox,     C::MaxUsersBox,
                       C::PortBox,       C::InternetOption,    C::ServerIpBox,     C::MaxPingBox,
                       C::SpeedClassOff, C::WelcomeMessageBox, C::FloodSecondsBox, C::FloodCountBox,
                       C::ExitButton,    C::AboutButton,       C::StartButton};
    panel.Get<QWidget>(C::ServerNameBox)->setFocus();
    for (std::size_t i = 1; i < std::size(order); ++i) {
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
      QCOMPARE(QApplication::focusWidget(), panel.window.Widget(order[i]));
    }
    // The option frames are one stop each, at the selected button.
    panel.Get<QRadioButton>(C::LanOption)->setChecked(true);
    panel.Get<QWidget>(C::PortBox)->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), panel.window.Widget(C::LanOption));
  }

  void optionFramesAreIndependent() {
    Panel panel;
    QTest::mouseClick(panel.Get<QRadioButton>(C::SpeedClass20Fps), Qt::LeftButton);
    QVERIFY(panel.Get<QRadioButton>(C::InternetOption)->isChecked());
    QVERIFY(!panel.Get<QRadioButton>(C::SpeedClassOff)->isChecked());
    QTest::mouseClick(panel.Get<QRadioButton>(C::LanOption), Qt::LeftButton);
    QVERIFY(panel.Get<QRadioButton>(C::SpeedClass20Fps)->isChecked());
    QVERIFY(!panel.Get<QRadioButton>(C::InternetOption)->isChecked());
  }

  void clicksMoveBetweenTheStates() {
    Panel panel;
    panel.Click(C::StopButton);  // disabled: nothing
    panel.Click(C::StatusPageButton);
    QVERIFY(panel.fake.journal.empty());
    panel.Click(C::StartButton);
    QVERIFY(panel.form.ServerRunning);
    QVERIFY(!panel.Get<QPushButton>(C::StartButton)->isEnabled());
    QCOMPARE(panel.Get<QLabel>(C::StatusLine)->text(),
             QStringLiteral("Quenzart服务器端正在运行....."));
    QCOMPARE(panel.Get<QPlainTextEdit>(C::WelcomeMessageBox)->textCursor().position(),
             6);  // after the last line
    panel.Click(C::StatusPageButton);
    QCOMPARE(panel.fake.journal.back(),
             std::string("launch explorer.exe http://10.0.0.5:27888 mode 2"));
    panel.Click(C::StopButton);
    QVERIFY(!panel.form.ServerRunning);
    QCOMPARE(panel.Get<QLabel>(C::StatusLine)->text(),
             QStringLiteral("Quenzart服务器端已停止运行"));
    QVERIFY(panel.Get<QPushButton>(C::StartButton)->isEnabled());
    QVERIFY(!panel.Get<QPushButton>(C::StatusPageButton)->isEnabled());
  }

  void welcomeBoxKeepsItsTextExactly() {
    Panel panel;
    const std::u16string text = u"a\u00A0b\r\n\r\nc  ";
    panel.window.SetText(C::WelcomeMessageBox, text);
    QCOMPARE(panel.window.Text(C::WelcomeMessageBox), text);
    auto* box = panel.Get<QPlainTextEdit>(C::WelcomeMessageBox);
    box->setFocus();
    box->moveCursor(QTextCursor::End);
    QTest::keyClick(box, Qt::Key_Return);
    QTest::keyClicks(box, "d");
    QCOMPARE(panel.window.Text(C::WelcomeMessageBox), text + u"\r\nd");
    QTest::keyClick(box, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), panel.window.Widget(C::FloodSecondsBox));
  }

  // Every key in every control, as the key table says. A panel serves the
  // next case of its state when the key left it as it was but for a text or
  // a selection, which are put back; otherwise the next case gets a new one.
  void everyKeyInEveryControlDoesWhatTheTableSays() {
    using quenzart::testing::PanelState;
    std::unique_ptr<Panel> panels[2];
    QStringList failures;
    for (const quenzart::testing::KeyCase& c : quenzart::testing::KeyTable()) {
      std::unique_ptr<Panel>& panel = panels[static_cast<int>(c.state)];
      if (panel == nullptr) {
        panel = std::make_unique<Panel>();
        if (c.state == PanelState::Running) panel->Click(C::StartButton);
      }
      panel->fake.journal.clear();
      const bool textBox = quenzart::LayoutOf(c.control).kind == quenzart::ControlKind::TextBox;
      const std::u16string before = textBox ? panel->window.Text(c.control) : u"";
      const QStringList differences = DifferencesFromTheTable(*panel, c);
      if (!differences.isEmpty()) {
        failures << QString::fromStdString(quenzart::testing::Describe(c)) + ": " +
                        differences.join("; ");
      }
      const bool asItWas = panel->fake.journal.empty() && panel->window.About() == nullptr &&
                           panel->form.ServerRunning == (c.state == PanelState::Running);
      if (!asItWas || !differences.isEmpty()) {
        panel.reset();
      } else {
        if (textBox) panel->window.SetText(c.control, before);
        panel->window.Select(C::InternetOption);
        panel->window.Select(C::SpeedClassOff);
      }
    }
    for (const QString& failure : failures) qWarning("%s", qPrintable(failure));
    QVERIFY2(failures.isEmpty(), "cases went otherwise than the key table says");
  }

  void closingRunsTheUnloadOnce() {
    Panel panel;
    panel.Click(C::StartButton);
    panel.fake.journal.clear();
    panel.window.close();
    QCOMPARE(panel.fake.journal,
             (quenzart::testing::Journal{"launch ntsd -noshell -c q -pn quenzartsrv.exe mode 0",
                                         "end program"}));
  }

  void framesHoldTheirControlsInsideTheBorder() {
    Panel panel;
    CheckFramesHoldTheirControls(panel.window);
    panel.Click(C::AboutButton);
    CheckFramesHoldTheirControls(*panel.window.About());
  }

  void aboutWindowIsOneModelessWindow() {
    Panel panel;
    panel.Click(C::AboutButton);
    panel.Click(C::AboutButton);
    int open = 0;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
      if (dynamic_cast<quenzart::AboutWindow*>(widget) && widget->isVisible()) ++open;
    }
    QCOMPARE(open, 1);
    QWidget* about = panel.window.About();
    QVERIFY(about->parent() == nullptr);
    QVERIFY(!about->isModal());
    QCOMPARE(about->windowTitle(), QStringLiteral("关于"));
    QCOMPARE(about->size(), QSize(312, 226));
    QCOMPARE(about->minimumSize(), about->maximumSize());
    QVERIFY(!about->windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
    const QStringList captions = [&] {
      QStringList all;
      for (auto* label : about->findChildren<QLabel*>()) all << label->text();
      for (auto* frame : about->findChildren<QGroupBox*>()) all << frame->title();
      return all;
    }();
    QVERIFY(captions.contains(QStringLiteral("制作人")));
    QVERIFY(captions.contains(QStringLiteral("联系方式")));
    QVERIFY(captions.contains(QStringLiteral("QuenzartServer GUI 开发组")));

    // The main window works while it is open.
    panel.Click(C::StartButton);
    QVERIFY(panel.form.ServerRunning);

    QPointer<QWidget> watched(about);
    QTest::mouseClick(about->findChild<QPushButton*>("Command1"), Qt::LeftButton);
    QTRY_VERIFY(watched.isNull());
    panel.Click(C::AboutButton);
    QVERIFY(panel.window.About() != nullptr);
    QVERIFY(panel.window.About()->isVisible());
  }
};

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  Form1WindowTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "form1_window_test.moc"
