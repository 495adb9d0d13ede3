// appframe::UiDispatcher: hands work from any thread to the UI thread.
#include "appframe/UiDispatcher.h"

#include <QtCore/QThread>

#include "kestrelCore/CatchProtocol.h"

namespace appframe {

struct UiDispatcher::State {
    std::mutex mutex;
    std::condition_variable_any answered;
    // Null once shut down: posts and questions are queued to it under the mutex.
    UiDispatcher* dispatcher = nullptr;
    int waiting = 0;
};

namespace {

// One question between the worker that waits and the UI thread that answers it.
struct Question {
    bool done = false;       // the UI thread has run it
    bool answered = false;   // ... and it did not throw
    bool givenUp = false;    // the worker stopped waiting first
};

}  // namespace

UiDispatcher::UiDispatcher(QObject* parent) : QObject(parent), m_state(std::make_shared<State>()) {
    m_state->dispatcher = this;
}

UiDispatcher::~UiDispatcher() { shutDown(); }

void UiDispatcher::shutDown() {
    {
        std::lock_guard lock(m_state->mutex);
        m_state->dispatcher = nullptr;
    }
    m_state->answered.notify_all();
}

int UiDispatcher::waitingCount() const {
    std::lock_guard lock(m_state->mutex);
    return m_state->waiting;
}

bool UiDispatcher::isShutDown() const {
    std::lock_guard lock(m_state->mutex);
    return m_state->dispatcher == nullptr;
}

UiDispatcher::Target UiDispatcher::addHandler(QObject* window, std::type_index type,
                                              std::function<void(void*)> handler) {
    auto known = m_targetOfWindow.find(window);
    if (known == m_targetOfWindow.end()) {
        const Target target = m_nextTarget++;
        known = m_targetOfWindow.emplace(window, target).first;
        m_targets.emplace(target, TargetEntry{QPointer<QObject>(window), {}});
        connect(window, &QObject::destroyed, this, [this, window, target] {
            m_targets.erase(target);
            m_targetOfWindow.erase(window);
        });
    }
    m_targets[known->second].handlers[type] = std::move(handler);
    return known->second;
}

UiDispatcher::Target UiDispatcher::targetOf(const QObject* window) const {
    const auto known = m_targetOfWindow.find(window);
    return known == m_targetOfWindow.end() ? 0 : known->second;
}

bool UiDispatcher::postErased(Target target, std::type_index type, std::shared_ptr<void> payload) {
    std::lock_guard lock(m_state->mutex);
    if (m_state->dispatcher == nullptr) {
        return false;
    }
    QMetaObject::invokeMethod(
        this, [this, target, type, payload] { deliver(target, type, payload.get()); }, Qt::QueuedConnection);
    return true;
}

void UiDispatcher::deliver(Target target, std::type_index type, void* payload) {
    const auto entry = m_targets.find(target);
    if (entry == m_targets.end() || entry->second.window.isNull()) {
        return;
    }
    const auto handler = entry->second.handlers.find(type);
    if (handler == entry->second.handlers.end()) {
        return;
    }
    // A copy: the handler may close its window, which removes the target.
    const std::function<void(void*)> run = handler->second;
    kestrel::guardedCatch(u"UiDispatcher", u"deliver", [&] { run(payload); });
}

bool UiDispatcher::askErased(std::stop_token stop, std::function<void()> question) {
    if (QThread::currentThread() == thread()) {
        return !isShutDown() && kestrel::guardedCatch(u"UiDispatcher", u"ask", question);
    }
    const std::shared_ptr<State> state = m_state;
    const auto asked = std::make_shared<Question>();
    {
        std::lock_guard lock(state->mutex);
        if (state->dispatcher == nullptr) {
            return false;
        }
        QMetaObject::invokeMethod(
            this,
            [state, asked, question = std::move(question)] {
                {
                    std::lock_guard uiLock(state->mutex);
                    if (asked->givenUp || state->dispatcher == nullptr) {
                        return;
                    }
                }
                // Unlocked while the question runs: a message box runs an event loop of its own.
                const bool ok = kestrel::guardedCatch(u"UiDispatcher", u"ask", question);
                {
                    std::lock_guard uiLock(state->mutex);
                    asked->done = true;
                    asked->answered = ok;
                }
                state->answered.notify_all();
            },
            Qt::QueuedConnection);
    }
    std::unique_lock lock(state->mutex);
    ++state->waiting;
    state->answered.wait(lock, stop, [&] { return asked->done || state->dispatcher == nullptr; });
    --state->waiting;
    if (!asked->done) {
        asked->givenUp = true;
        return false;
    }
    return asked->answered;
}

}  // namespace appframe
