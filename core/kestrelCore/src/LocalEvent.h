// An unnamed automatic-reset event of one process: a mutex, a condition variable on the
// monotonic clock and a flag.
#pragma once

#include <pthread.h>

namespace kestrel::detail {

class LocalEvent {
public:
    // Answers 0 or the error number of the failed set-up.
    int create();
    void destroy();

    // Sets the flag and wakes one waiter; with none waiting the flag stays set for the next wait.
    int set();
    // Takes the flag, waiting at most that long (negative: without limit). Answers whether the
    // flag was had.
    bool wait(int milliseconds);

private:
    pthread_mutex_t m_mutex;
    pthread_cond_t m_changed;
    bool m_set = false;
};

}  // namespace kestrel::detail
