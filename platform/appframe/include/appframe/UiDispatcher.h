// appframe::UiDispatcher: hands work from any thread to the UI thread: typed posts and questions.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <typeindex>

#include <QtCore/QObject>
#include <QtCore/QPointer>

namespace appframe {

// The UI thread alone touches widgets; a worker reaches them through the dispatcher, made on the UI
// thread. A window takes posts of a payload type by giving a handler for it (onPost); any thread then
// posts payloads of that type to the window's target id, and the handler gets each one on the UI
// thread, in the order posted. A payload is dropped when its window is gone or has no handler of its
// type by the time it arrives: posting to a closed window is harmless, as the worker cannot know.
//
// A worker that needs an answer of the UI thread (a message box, say) asks it: the question runs on
// the UI thread and the worker waits for its answer. The wait ends without an answer when the worker
// is asked to stop (its stop token) or the dispatcher shuts down, so that a worker waiting on a
// question never holds up the shut-down that joins it. A question that is given up before the UI
// thread reaches it is not shown.
//
// After shutDown() posts are refused and questions answered with nothing. Workers are stopped and
// joined before the dispatcher is destroyed; one that is still waiting when shutDown() comes is let
// go at once.
class UiDispatcher : public QObject {
    Q_OBJECT

public:
    using Target = std::uint64_t;

    explicit UiDispatcher(QObject* parent = nullptr);
    ~UiDispatcher() override;

    // UI thread. Gives window a handler for payloads of type Payload and answers the window's target
    // id, the same for every handler of the window while it lives. A second handler of the same type
    // replaces the first.
    template <class Payload>
    Target onPost(QObject* window, std::function<void(Payload&)> handler) {
        return addHandler(window, std::type_index(typeid(Payload)),
                          [handler = std::move(handler)](void* payload) { handler(*static_cast<Payload*>(payload)); });
    }

    // UI thread. The target id of a window that takes posts, 0 for one that has no handler.
    Target targetOf(const QObject* window) const;

    // Any thread. Queues payload for the target's handler of its type; false when the dispatcher has
    // shut down (the payload is dropped).
    template <class Payload>
    bool post(Target target, Payload payload) {
        return postErased(target, std::type_index(typeid(Payload)), std::make_shared<Payload>(std::move(payload)));
    }

    // UI thread. Hands payload to the target's handler of its type at once, as a window message that
    // is sent rather than posted; nothing when the target or its handler is gone.
    template <class Payload>
    void send(Target target, Payload& payload) {
        deliver(target, std::type_index(typeid(Payload)), &payload);
    }

    // Any thread. Runs question on the UI thread and returns its answer; nothing when the wait ended
    // first (stop requested, dispatcher shut down) or the question threw (it is logged). On the UI
    // thread itself the question runs at once.
    template <class Answer>
    std::optional<Answer> ask(std::stop_token stop, std::function<Answer()> question) {
        auto answer = std::make_shared<std::optional<Answer>>();
        const bool answered =
            askErased(std::move(stop), [answer, question = std::move(question)] { answer->emplace(question()); });
        if (!answered) {
            return std::nullopt;
        }
        return std::move(*answer);
    }

    // Refuses posts and questions from now on and lets every waiting worker go. Idempotent.
    void shutDown();
    bool isShutDown() const;
    // How many workers wait for an answer now: for tests.
    int waitingCount() const;

private:
    struct State;
    struct TargetEntry {
        QPointer<QObject> window;
        std::map<std::type_index, std::function<void(void*)>> handlers;
    };

    Target addHandler(QObject* window, std::type_index type, std::function<void(void*)> handler);
    bool postErased(Target target, std::type_index type, std::shared_ptr<void> payload);
    bool askErased(std::stop_token stop, std::function<void()> question);
    void deliver(Target target, std::type_index type, void* payload);

    // Shared with the workers that wait, so that a wait let go by the shut-down ends safely even when
    // the dispatcher is destroyed right after.
    std::shared_ptr<State> m_state;
    // UI thread only.
    std::map<Target, TargetEntry> m_targets;
    std::map<const QObject*, Target> m_targetOfWindow;
    Target m_nextTarget = 1;
};

}  // namespace appframe
