// xxSubClassWnd: a hook that sees the events of a widget that is not its own, several hooks per
// widget, and the process-wide map of hooked widgets.
#pragma once

class QEvent;
class QWidget;

// A hook attaches to any widget. The hooks of one widget form a chain, the most recently attached
// first: each event of the widget goes to the first hook's HandleMessage, whose default passes it on
// to the next hook and, after the last, to the widget's own event handling. A widget is hooked (one
// event filter of ours installed on it) exactly while at least one hook is attached. Destroying the
// widget detaches every hook; destroying a hook detaches it. UI thread only.
class xxSubClassWnd {
public:
    xxSubClassWnd() = default;
    xxSubClassWnd(const xxSubClassWnd&) = delete;
    xxSubClassWnd& operator=(const xxSubClassWnd&) = delete;
    virtual ~xxSubClassWnd();

    // The same as AttachToWindow.
    virtual bool AttachToWnd(QWidget* window);
    // Puts the hook in front of the widget's chain; with null, takes it out of the chain it is in.
    // A hook attached elsewhere leaves that chain first. True.
    virtual bool AttachToWindow(QWidget* window);
    virtual bool IsAttached() const;
    QWidget* GetHookedWindow() const { return m_window; }

    // The event of the hooked widget, first to last hook. The default passes it on: to the next
    // hook, or to the widget's own handling; true when it was handled (the widget's own answer).
    virtual bool HandleMessage(QEvent* event);
    // Passes on the event being delivered on this thread as the default HandleMessage does (false
    // when none is).
    virtual bool PassOnCurrentMessage();

private:
    friend void AddHook(QWidget* window, xxSubClassWnd* hook);
    friend void RemoveHook(xxSubClassWnd* hook);
    friend class SubclassHookProc;

    QWidget* m_window = nullptr;
    xxSubClassWnd* m_next = nullptr;
};

// Puts the hook in front of the widget's chain (installing our filter on a widget not hooked yet).
void AddHook(QWidget* window, xxSubClassWnd* hook);
// Takes the hook out of its widget's chain (the filter goes with the last hook); nothing for a hook
// that is not in a chain.
void RemoveHook(xxSubClassWnd* hook);
// The first hook of the widget's chain, or null.
xxSubClassWnd* GetFirstHook(const QWidget* window);
