// xxSubClassWnd: hook chains of widgets on one event filter per hooked widget.
#include "dialogs/ui/SubClassWnd.h"

#include <unordered_map>

#include <QtCore/QEvent>
#include <QtCore/QObject>
#include <QtWidgets/QWidget>

#include "kestrelCore/CatchProtocol.h"

// Stands where the hooked widget's own event handling was: every event of the widget goes through
// it to the first hook of the chain. One per hooked widget.
class SubclassHookProc : public QObject {
public:
    explicit SubclassHookProc(QWidget* window);
    bool eventFilter(QObject* watched, QEvent* event) override;

    // The widget's own handling of the event, as if no hook stood in front of it.
    static bool callWindow(QWidget* window, QEvent* event) { return static_cast<QObject*>(window)->event(event); }

private:
    void detachAll();

    QWidget* m_window;
};

namespace {

struct HookedWindow {
    xxSubClassWnd* first = nullptr;
    SubclassHookProc* proc = nullptr;
};

// The hook map: widget to its chain. UI thread only, so no lock.
std::unordered_map<const QWidget*, HookedWindow>& subclassHookMap() {
    static std::unordered_map<const QWidget*, HookedWindow> map;
    return map;
}

// The event being delivered to a hooked widget on this thread, for PassOnCurrentMessage.
struct CurrentMessage {
    QWidget* window = nullptr;
    QEvent* event = nullptr;
};
thread_local CurrentMessage t_currentHookMessage;

}  // namespace

SubclassHookProc::SubclassHookProc(QWidget* window) : m_window(window) {
    // The widget's end detaches every hook before anything of the widget is gone but its QObject.
    QObject::connect(window, &QObject::destroyed, this, [this] { detachAll(); });
}

void SubclassHookProc::detachAll() {
    QWidget* window = m_window;
    while (xxSubClassWnd* first = GetFirstHook(window)) {
        first->AttachToWindow(nullptr);
    }
}

bool SubclassHookProc::eventFilter(QObject* watched, QEvent* event) {
    if (watched != m_window) {
        return false;
    }
    xxSubClassWnd* first = GetFirstHook(m_window);
    if (first == nullptr) {
        return false;
    }
    const CurrentMessage saved = t_currentHookMessage;
    t_currentHookMessage = CurrentMessage{m_window, event};
    // The chain delivers the event to the widget itself (or keeps it from it), so Qt must not. A
    // hook may detach itself, and so delete this object: nothing of it is touched afterwards. No
    // error crosses Qt's event delivery.
    kestrel::guardedCatch(u"SubclassHookProc", u"eventFilter", [&] { first->HandleMessage(event); });
    t_currentHookMessage = saved;
    return true;
}

void AddHook(QWidget* window, xxSubClassWnd* hook) {
    HookedWindow& hooked = subclassHookMap()[window];
    hook->m_next = hooked.first;
    hook->m_window = window;
    hooked.first = hook;
    if (hooked.proc == nullptr) {
        hooked.proc = new SubclassHookProc(window);
        window->installEventFilter(hooked.proc);
    }
}

void RemoveHook(xxSubClassWnd* hook) {
    auto found = subclassHookMap().find(hook->m_window);
    if (found == subclassHookMap().end()) {
        return;
    }
    HookedWindow& hooked = found->second;
    if (hooked.first == hook) {
        hooked.first = hook->m_next;
    } else {
        xxSubClassWnd* before = hooked.first;
        while (before != nullptr && before->m_next != hook) {
            before = before->m_next;
        }
        if (before == nullptr) {
            return;
        }
        before->m_next = hook->m_next;
    }
    hook->m_next = nullptr;
    if (hooked.first == nullptr) {
        // The widget gets its own handling back (also from the end of a widget being destroyed,
        // whose QObject still stands).
        SubclassHookProc* proc = hooked.proc;
        subclassHookMap().erase(found);
        hook->m_window->removeEventFilter(proc);
        delete proc;
    }
}

xxSubClassWnd* GetFirstHook(const QWidget* window) {
    const auto found = subclassHookMap().find(window);
    return found == subclassHookMap().end() ? nullptr : found->second.first;
}

xxSubClassWnd::~xxSubClassWnd() {
    kestrel::guardedDestructor(u"xxSubClassWnd", [this] {
        if (m_window != nullptr) {
            RemoveHook(this);
            m_window = nullptr;
        }
    });
}

bool xxSubClassWnd::AttachToWnd(QWidget* window) { return AttachToWindow(window); }

bool xxSubClassWnd::AttachToWindow(QWidget* window) {
    if (m_window != nullptr) {
        RemoveHook(this);
        m_window = nullptr;
    }
    if (window != nullptr) {
        AddHook(window, this);
    }
    return true;
}

bool xxSubClassWnd::IsAttached() const { return m_window != nullptr; }

bool xxSubClassWnd::HandleMessage(QEvent* event) {
    if (m_next != nullptr) {
        return m_next->HandleMessage(event);
    }
    if (m_window == nullptr) {
        return false;
    }
    return SubclassHookProc::callWindow(m_window, event);
}

bool xxSubClassWnd::PassOnCurrentMessage() {
    if (t_currentHookMessage.event == nullptr || t_currentHookMessage.window != m_window) {
        return false;
    }
    // The default passing on: a hook's own HandleMessage calls this for what it leaves alone.
    return xxSubClassWnd::HandleMessage(t_currentHookMessage.event);
}
