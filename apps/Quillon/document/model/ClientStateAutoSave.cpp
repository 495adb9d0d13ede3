// QNClientState: the autosave of open protocols: the schedule on the UI thread, the hand-over of
// one pending state, and the writer thread that writes states and deletes those of closed documents.
#include <chrono>
#include <condition_variable>
#include <ctime>
#include <mutex>

#include "document/model/ClientState.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/Exception.h"

namespace {

constexpr const char16_t* kClass = u"QNClientState";

}  // namespace

// What the UI thread and the writer share, under the lock. The writer holds it by shared ownership,
// so a writer that has not ended when the state goes touches nothing freed.
struct QNClientState::Writer {
    std::mutex lock;
    std::condition_variable wake;
    bool stop = false;
    bool finished = false;
    std::vector<std::unique_ptr<ProtocolState>> pending;
    kestrel::Array<kestrel::WideString> removals;
    // The room of the largest XML written lately, handed to the next state that the UI thread
    // builds: a large protocol's XML is then written into memory that is already there, instead of
    // growing a new array (and having the system clear its pages) at every save.
    kestrel::Array<unsigned char> spareXml;
    // The current session's autosave folder, fixed when the writer starts.
    kestrel::WideString folder;
    int pollMilliseconds = 1000;
};

std::int64_t QNClientState::now() const {
    return m_settings.clock ? m_settings.clock() : static_cast<std::int64_t>(std::time(nullptr));
}

void QNClientState::AutoSave(iClientStateDocument& document, bool force) {
    kestrel::guardedCatch(kClass, u"AutoSave", [&] {
        const kestrel::WideString id = document.GetStateID();
        if (id.isEmpty()) {
            return;
        }
        // Asked at every tick: an interval changed in Options applies from now on.
        const int minutes = m_settings.autoSaveMinutes ? m_settings.autoSaveMinutes() : 0;
        m_schedule.SetInterval(minutes > 0 ? static_cast<std::int64_t>(minutes) * m_settings.minuteSeconds : 0);
        const std::int64_t at = now();
        if (!m_schedule.IsDue(id, force, at)) {
            return;
        }
        // Without a session folder there is nowhere of our own to write to; a folder that could not
        // be had is told once.
        if (m_session.get() == nullptr || m_session->GetFolder().isEmpty()) {
            if (m_sessionTried && !m_warnedNoFolder) {
                m_warnedNoFolder = true;
                kestrel::Exception::warn(u"Protocols are not auto-saved: this session has no recovery folder.");
            }
            return;
        }
        if (m_writer == nullptr) {
            startWriter();
        }
        if (!force && hasPending()) {
            return;  // a slow disk drops timer saves rather than building a queue
        }
        // The state is built outside the lock: the writer never waits for the serialisation. A state
        // that could not be built is not handed over, so the last good copy stays.
        auto state = std::make_unique<ProtocolState>();
        {
            std::lock_guard<std::mutex> guard(m_writer->lock);
            state->xml = std::move(m_writer->spareXml);
        }
        if (!document.ConstructProtocolState(*state)) {
            return;
        }
        {
            std::lock_guard<std::mutex> guard(m_writer->lock);
            // A forced save (right after a recovery) is never dropped: it replaces only an older
            // state of its own document, so every recovered protocol reaches this session's folder.
            std::vector<std::unique_ptr<ProtocolState>>& pending = m_writer->pending;
            if (!force && !pending.empty()) {
                return;
            }
            for (auto it = pending.begin(); it != pending.end(); ++it) {
                if ((*it)->id == id) {
                    pending.erase(it);
                    break;
                }
            }
            pending.push_back(std::move(state));
        }
        m_schedule.Saved(id, at);
    });
}

bool QNClientState::hasPending() const {
    std::lock_guard<std::mutex> guard(m_writer->lock);
    return !m_writer->pending.empty();
}

void QNClientState::RemoveAutoSave(const kestrel::WideString& id) {
    kestrel::guardedCatch(kClass, u"RemoveAutoSave", [&] {
        if (id.isEmpty()) {
            return;
        }
        if (m_writer != nullptr) {
            std::lock_guard<std::mutex> guard(m_writer->lock);
            if (m_writer->removals.findNoCase(id.c_str()) == kestrel::Array<kestrel::WideString>::npos) {
                m_writer->removals.add(id);
            }
        }
        m_schedule.Remove(id);
    });
}

void QNClientState::HandoverQueueInfo(QueueInfo& info) {
    if (m_writer == nullptr) {
        return;
    }
    takeQueue(*m_writer, info);
}

void QNClientState::takeQueue(Writer& writer, QueueInfo& info) {
    std::lock_guard<std::mutex> guard(writer.lock);
    info.stop = writer.stop;
    info.pending = std::move(writer.pending);
    writer.pending.clear();
    info.removals = std::move(writer.removals);
    writer.removals.resize(0);
}

void QNClientState::keepRoom(Writer& writer, kestrel::Array<unsigned char>& xml) {
    std::lock_guard<std::mutex> guard(writer.lock);
    if (xml.getCapacity() > writer.spareXml.getCapacity()) {
        writer.spareXml = std::move(xml);
    }
}

void QNClientState::startWriter() {
    auto writer = std::make_shared<Writer>();
    writer->folder = m_session->GetFolderPath(Session::KindAutoSave, nullptr, nullptr);
    writer->pollMilliseconds = m_settings.pollMilliseconds;
    m_thread = std::thread(&QNClientState::AutoSaveProtocol, writer);
    m_writer = std::move(writer);
}

void QNClientState::AutoSaveProtocol(std::shared_ptr<Writer> writer) {
    for (;;) {
        QueueInfo info;
        takeQueue(*writer, info);
        try {
            for (std::unique_ptr<ProtocolState>& state : info.pending) {
                CQNClientStateUtils::WriteOutProtocolState(writer->folder, *state, true);
                keepRoom(*writer, state->xml);
                state.reset();
            }
            CQNClientStateUtils::RemoveProtocolFiles(writer->folder, info.removals);
        } catch (kestrel::Exception& e) {
            e.catchClass(kClass, u"AutoSaveProtocol");
        } catch (...) {
            kestrel::Exception::catchSevereClass(kClass, u"AutoSaveProtocol");
        }
        std::unique_lock<std::mutex> guard(writer->lock);
        if (info.stop) {
            writer->finished = true;
            writer->wake.notify_all();
            return;
        }
        writer->wake.wait_for(guard, std::chrono::milliseconds(writer->pollMilliseconds), [&] { return writer->stop; });
    }
}

void QNClientState::stopWriter() {
    if (m_writer == nullptr) {
        return;
    }
    bool finished = false;
    {
        std::unique_lock<std::mutex> guard(m_writer->lock);
        m_writer->stop = true;
        m_writer->wake.notify_all();
        finished = m_writer->wake.wait_for(guard, std::chrono::milliseconds(m_settings.stopMilliseconds),
                                           [&] { return m_writer->finished; });
    }
    if (finished) {
        m_thread.join();
    } else {
        // A writer held up by the disk is let go: it owns what it still touches.
        m_thread.detach();
    }
    m_writer.reset();
}
