// The unnamed automatic-reset event behind kestrel::Condition.
#include "LocalEvent.h"

#include "Deadline.h"

namespace kestrel::detail {

int LocalEvent::create() {
    int result = pthread_mutex_init(&m_mutex, nullptr);
    if (result != 0) {
        return result;
    }
    // The monotonic clock: a change of the wall clock neither shortens nor stretches a wait.
    pthread_condattr_t attributes;
    pthread_condattr_init(&attributes);
    pthread_condattr_setclock(&attributes, CLOCK_MONOTONIC);
    result = pthread_cond_init(&m_changed, &attributes);
    pthread_condattr_destroy(&attributes);
    if (result != 0) {
        pthread_mutex_destroy(&m_mutex);
    }
    m_set = false;
    return result;
}

void LocalEvent::destroy() {
    pthread_cond_destroy(&m_changed);
    pthread_mutex_destroy(&m_mutex);
}

int LocalEvent::set() {
    int result = pthread_mutex_lock(&m_mutex);
    if (result != 0) {
        return result;
    }
    m_set = true;
    result = pthread_cond_signal(&m_changed);
    pthread_mutex_unlock(&m_mutex);
    return result;
}

bool LocalEvent::wait(int milliseconds) {
    const timespec deadline =
        monotonicDeadline(milliseconds > 0 ? static_cast<unsigned int>(milliseconds) : 0);
    if (pthread_mutex_lock(&m_mutex) != 0) {
        return false;
    }
    int result = 0;
    while (!m_set && result == 0 && milliseconds != 0) {
        result = milliseconds < 0 ? pthread_cond_wait(&m_changed, &m_mutex)
                                  : pthread_cond_timedwait(&m_changed, &m_mutex, &deadline);
    }
    const bool had = m_set;
    m_set = false;
    pthread_mutex_unlock(&m_mutex);
    return had;
}

}  // namespace kestrel::detail
