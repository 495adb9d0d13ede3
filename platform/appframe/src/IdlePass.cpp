// appframe::IdlePass: the idle pass of the UI thread.
#include "appframe/IdlePass.h"

#include <QtCore/QAbstractEventDispatcher>
#include <QtCore/QCoreApplication>
#include <QtCore/QEvent>
#include <QtCore/QTimer>

#include "kestrelCore/CatchProtocol.h"

namespace appframe {

IdlePass::IdlePass(QObject* parent) : QObject(parent), m_timer(new QTimer(this)) {
    m_timer->setSingleShot(true);
    m_timer->setInterval(0);
    connect(m_timer, &QTimer::timeout, this, &IdlePass::runNow);
    QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance(thread());
    if (dispatcher != nullptr) {
        connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, &IdlePass::onAboutToBlock);
    }
    // Made before the QApplication (which a program should not do), it only runs when asked.
    if (QCoreApplication::instance() != nullptr) {
        QCoreApplication::instance()->installEventFilter(this);
    }
}

IdlePass::~IdlePass() = default;

std::uint64_t IdlePass::add(QObject* owner, std::function<void()> handler) {
    const std::uint64_t id = m_nextId++;
    m_entries.push_back(Entry{id, QPointer<QObject>(owner), std::move(handler)});
    return id;
}

void IdlePass::remove(std::uint64_t id) {
    std::erase_if(m_entries, [id](const Entry& entry) { return entry.id == id; });
}

bool IdlePass::eventFilter(QObject* watched, QEvent* event) {
    if (m_running || m_somethingHappened) {
        return false;
    }
    switch (event->type()) {
    // What the pass's own changes bring about (repainting, new layouts) must not start another.
    case QEvent::Paint:
    case QEvent::UpdateRequest:
    case QEvent::UpdateLater:
    case QEvent::LayoutRequest:
    case QEvent::Polish:
    case QEvent::PolishRequest:
    case QEvent::ChildPolished:
    case QEvent::DeferredDelete:
        break;
    case QEvent::Timer:
        m_somethingHappened = watched != m_timer;
        break;
    default:
        m_somethingHappened = true;
        break;
    }
    return false;
}

void IdlePass::onAboutToBlock() {
    if (m_somethingHappened && !m_timer->isActive()) {
        m_somethingHappened = false;
        m_timer->start();
    }
}

void IdlePass::runNow() {
    if (m_running) {
        return;
    }
    m_running = true;
    ++m_passes;
    std::erase_if(m_entries, [](const Entry& entry) { return entry.owner.isNull(); });
    // A handler may add or remove handlers: the pass runs over the ones there were when it began.
    const std::vector<Entry> entries = m_entries;
    for (const Entry& entry : entries) {
        if (!entry.owner.isNull()) {
            kestrel::guardedCatch(u"IdlePass", u"runNow", entry.handler);
        }
    }
    m_running = false;
}

}  // namespace appframe
