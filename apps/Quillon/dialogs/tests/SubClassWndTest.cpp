// Window hooks on real widgets: the chain's order, removal from the front and the middle, events
// kept from the widget, the current event, and the widget's end detaching every hook.
#include <memory>
#include <string>
#include <vector>

#include <QtCore/QCoreApplication>
#include <QtCore/QEvent>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QPushButton>

#include <gtest/gtest.h>

#include "dialogs/ui/SubClassWnd.h"

namespace {

const QEvent::Type kProbe = static_cast<QEvent::Type>(QEvent::User + 73);

using Log = std::vector<std::string>;

// A button that notes the probe events that reach its own handling.
class ProbeButton : public QPushButton {
public:
    explicit ProbeButton(Log& log) : QPushButton(QStringLiteral("Probe")), m_log(log) {}

protected:
    bool event(QEvent* event) override {
        if (event->type() == kProbe) {
            m_log.push_back("button");
            return true;
        }
        return QPushButton::event(event);
    }

private:
    Log& m_log;
};

// Notes the probes it sees, then passes them on, swallows them, or passes on the current event.
class NamedHook : public xxSubClassWnd {
public:
    enum Mode { PassOn, Swallow, PassOnCurrent };
    NamedHook(std::string name, Log& log, Mode mode = PassOn) : m_name(std::move(name)), m_log(log), m_mode(mode) {}

    bool HandleMessage(QEvent* event) override {
        if (event->type() == QEvent::MouseButtonPress) {
            ++presses;
        }
        if (event->type() != kProbe) {
            return xxSubClassWnd::HandleMessage(event);
        }
        m_log.push_back(m_name);
        if (m_mode == Swallow) {
            return true;
        }
        return m_mode == PassOnCurrent ? PassOnCurrentMessage() : xxSubClassWnd::HandleMessage(event);
    }

    int presses = 0;

private:
    std::string m_name;
    Log& m_log;
    Mode m_mode;
};

class WindowHooks : public ::testing::Test {
protected:
    Log probe() {
        log.clear();
        QEvent event(kProbe);
        QCoreApplication::sendEvent(button.get(), &event);
        return log;
    }

    Log log;
    std::unique_ptr<ProbeButton> button = std::make_unique<ProbeButton>(log);
};

TEST_F(WindowHooks, TheLaterHookSeesEachEventFirstAndTheButtonStillWorks) {
    NamedHook earlier("earlier", log);
    NamedHook later("later", log);
    EXPECT_TRUE(earlier.AttachToWindow(button.get()));
    EXPECT_TRUE(later.AttachToWnd(button.get()));
    EXPECT_EQ(probe(), (Log{"later", "earlier", "button"}));
    EXPECT_EQ(GetFirstHook(button.get()), &later);

    // Real input goes through both hooks and still reaches the button's own handling.
    const QSignalSpy clicked(button.get(), &QPushButton::clicked);
    QTest::mouseClick(button.get(), Qt::LeftButton);
    EXPECT_EQ(clicked.count(), 1);
    EXPECT_EQ(later.presses, 1);
    EXPECT_EQ(earlier.presses, 1);
}

TEST_F(WindowHooks, RemovingHooksFromTheFrontOrTheMiddleKeepsTheOthersInOrder) {
    NamedHook first("first", log);
    NamedHook second("second", log);
    NamedHook third("third", log);
    first.AttachToWindow(button.get());
    second.AttachToWindow(button.get());
    third.AttachToWindow(button.get());
    second.AttachToWindow(nullptr);
    EXPECT_FALSE(second.IsAttached());
    EXPECT_EQ(probe(), (Log{"third", "first", "button"}));
    first.AttachToWindow(nullptr);
    EXPECT_EQ(probe(), (Log{"third", "button"}));
    third.AttachToWindow(nullptr);
    EXPECT_EQ(probe(), (Log{"button"}));
    EXPECT_EQ(GetFirstHook(button.get()), nullptr);
    // A hook attached again goes to the front of the chain it joins.
    first.AttachToWindow(button.get());
    second.AttachToWindow(button.get());
    first.AttachToWindow(button.get());
    EXPECT_EQ(probe(), (Log{"first", "second", "button"}));
}

TEST_F(WindowHooks, AHookCanKeepAnEventFromTheButtonOrPassOnTheCurrentOne) {
    NamedHook current("current", log, NamedHook::PassOnCurrent);
    NamedHook swallow("swallow", log, NamedHook::Swallow);
    current.AttachToWindow(button.get());
    EXPECT_EQ(probe(), (Log{"current", "button"}));
    swallow.AttachToWindow(button.get());
    EXPECT_EQ(probe(), (Log{"swallow"}));
    // Outside any delivery there is no current event to pass on.
    EXPECT_FALSE(current.PassOnCurrentMessage());
}

TEST_F(WindowHooks, DestroyingTheButtonDetachesEveryHook) {
    auto earlier = std::make_unique<NamedHook>("earlier", log);
    auto later = std::make_unique<NamedHook>("later", log);
    earlier->AttachToWindow(button.get());
    later->AttachToWindow(button.get());
    QWidget* gone = button.get();
    button.reset();
    EXPECT_FALSE(earlier->IsAttached());
    EXPECT_FALSE(later->IsAttached());
    EXPECT_EQ(GetFirstHook(gone), nullptr);
    later.reset();
    earlier.reset();
}

TEST_F(WindowHooks, AHookDestroyedWhileAttachedLeavesTheChain) {
    NamedHook stays("stays", log);
    stays.AttachToWindow(button.get());
    {
        NamedHook brief("brief", log);
        brief.AttachToWindow(button.get());
        EXPECT_EQ(probe(), (Log{"brief", "stays", "button"}));
    }
    EXPECT_EQ(probe(), (Log{"stays", "button"}));
}

}  // namespace
