// appframe::IdlePass: handlers run once the event queue has emptied after something happened.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include <QtCore/QObject>
#include <QtCore/QPointer>

class QTimer;

namespace appframe {

// The idle pass of the UI thread: when the event loop has dealt with what happened and is about to
// wait again, a zero timer runs every registered handler once (the update handlers of the visible
// command bars among them). Painting, layout and the pass's own doings do not count as something
// happening, so an idle loop runs no second pass until input, a timer or a posted call comes.
//
// Made on the UI thread after the QApplication; handlers run there, in the order added. A handler that throws is logged
// and the others still run.
class IdlePass : public QObject {
    Q_OBJECT

public:
    explicit IdlePass(QObject* parent = nullptr);
    ~IdlePass() override;

    // Adds a handler that lives as long as owner (never null); returns its id for remove().
    std::uint64_t add(QObject* owner, std::function<void()> handler);
    void remove(std::uint64_t id);

    // Runs the pass now (for a caller that needs the state of the controls at once).
    void runNow();
    // How many passes have run: for tests.
    std::uint64_t passCount() const { return m_passes; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void onAboutToBlock();

    struct Entry {
        std::uint64_t id;
        QPointer<QObject> owner;
        std::function<void()> handler;
    };
    std::vector<Entry> m_entries;
    std::uint64_t m_nextId = 1;
    std::uint64_t m_passes = 0;
    bool m_somethingHappened = true;
    bool m_running = false;
    QTimer* m_timer;
};

}  // namespace appframe
