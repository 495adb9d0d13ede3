// kestrel::NamedCondition: a named automatic-reset event that the processes of one user share.
#pragma once

#include "kestrel/BaseString.h"
#include "kestrelCore/CriticalSection.h"
#include "kestrelCore/NamedObjects.h"

namespace kestrel {

class NamedCondition {
public:
    static const char16_t* const ClassName;  // "NamedCondition"

    // Opens the event of that name, or creates it unsignalled; failure throws.
    explicit NamedCondition(const char16_t* name);
    // Not available: they throw.
    NamedCondition();
    NamedCondition(const NamedCondition& other);
    NamedCondition& operator=(const NamedCondition& other);
    ~NamedCondition();

    // Closes any event held and opens the one of that name.
    void createCondition(const char16_t* name);
    void closeCondition();

    // Releases one waiter in any process; with none waiting, the next wait returns at once.
    // Nothing without an event.
    void signal();
    // Whether the event was signalled within that time (negative: without limit); false without
    // an event.
    bool wait(int milliseconds);

private:
    ForcedCriticalSection m_lock;  // kept with the object; no operation needs it
    NamedHandle m_event = nullptr;
    WideString m_name;
};

}  // namespace kestrel
