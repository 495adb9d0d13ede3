// zqSafeCreateInstance: creation of an object by its registered program name. Such objects come from
// a component technology that this platform does not have, so there is never one to create; callers
// already take null as "not available" and go on without it.
#pragma once

inline void* zqSafeCreateInstance(const char16_t* /*interfaceName*/, const char16_t* /*programName*/) {
    return nullptr;
}
