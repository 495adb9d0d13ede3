// kestrel::NamedCondition over a named automatic-reset event.
#include "kestrelCore/NamedCondition.h"

#include "kestrelCore/CatchProtocol.h"

namespace kestrel {

const char16_t* const NamedCondition::ClassName = u"NamedCondition";

namespace {
constexpr int kEventOpenRetries = 10;
constexpr int kEventOpenRetryWait = 50;
}  // namespace

NamedCondition::NamedCondition(const char16_t* name) {
    guarded(ClassName, u"Condition()", [&] { createCondition(name); });
}

NamedCondition::NamedCondition() {
    throw Exception(u"You must use the const char16_t* constructor for NamedCondition");
}

NamedCondition::NamedCondition(const NamedCondition&) {
    throw Exception(u"Copy constructor is not available for NamedCondition");
}

NamedCondition& NamedCondition::operator=(const NamedCondition&) {
    throw Exception(u"operator = is not available for NamedCondition");
}

NamedCondition::~NamedCondition() {
    guardedDestructor(ClassName, [this] { closeCondition(); });
}

void NamedCondition::createCondition(const char16_t* name) {
    guarded(ClassName, u"createCondition", [&] {
        closeCondition();
        m_name = name;
        WideString reason;
        m_event = ObtainAccessableEvent(0, 0, name, kEventOpenRetries, kEventOpenRetryWait, reason);
        if (m_event == nullptr) {
            throw Exception(u"Failed to create condition '%ls': %ls", name, reason.c_str());
        }
    });
}

void NamedCondition::closeCondition() {
    guarded(ClassName, u"closeCondition", [this] {
        if (m_event != nullptr) {
            CloseNamedHandle(m_event);
            m_event = nullptr;
        }
        m_name = u"";
    });
}

void NamedCondition::signal() {
    guarded(ClassName, u"signal", [this] {
        if (m_event != nullptr && !SetNamedEvent(m_event)) {
            throw Exception(u"Failed to set event.");
        }
    });
}

bool NamedCondition::wait(int milliseconds) {
    return guarded(ClassName, u"wait", [&] {
        if (m_event == nullptr) {
            return false;
        }
        const unsigned int limit =
            milliseconds < 0 ? NamedWaitInfinite : static_cast<unsigned int>(milliseconds);
        return WaitForNamedEvent(m_event, limit) == NamedWaitResult::Signalled;
    });
}

}  // namespace kestrel
