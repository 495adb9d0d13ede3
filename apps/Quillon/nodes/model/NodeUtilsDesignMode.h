// CNodeUtils::DesignMode: a protocol's design-mode switch, automatic-run switch and cache limit, the
// three elements of its "RunInDesignMode" parameter.
#pragma once

#include <cstdint>

#include "nodes/model/NodeUtils.h"

namespace kestrel {
struct iComponentInfo;
struct iProperty;
}  // namespace kestrel

class CNodeUtils::DesignMode {
public:
    // The parameter of the protocol, made (a three-element text array "0", "0", "0") when create is
    // set and it is missing; null without a protocol or parameter values.
    static kestrel::iProperty* GetDMParam(kestrel::iComponentInfo* protocol, bool create);
    // Element index read as an integer; 0 for an index of 3 or more, a missing parameter, a value
    // that is no text array or an index beyond it.
    static std::int32_t GetDesignModeParam(const kestrel::iComponentInfo* protocol, std::uint32_t index);
    // Element index set to the value in decimal (the array made three long first); nothing for a
    // null protocol or an index of 3 or more.
    static void SetDesignModeParam(kestrel::iComponentInfo* protocol, std::uint32_t index, std::int32_t value);

    static bool IsInDesignMode(const kestrel::iComponentInfo* protocol) { return GetDesignModeParam(protocol, 0) != 0; }
    static bool IsAutoRun(const kestrel::iComponentInfo* protocol) { return GetDesignModeParam(protocol, 1) != 0; }
    static std::int32_t GetCacheLimit(const kestrel::iComponentInfo* protocol) { return GetDesignModeParam(protocol, 2); }
    static void SetInDesignMode(kestrel::iComponentInfo* protocol, bool on) { SetDesignModeParam(protocol, 0, on ? 1 : 0); }
    static void SetAutoRun(kestrel::iComponentInfo* protocol, bool on) { SetDesignModeParam(protocol, 1, on ? 1 : 0); }
    static void SetCacheLimit(kestrel::iComponentInfo* protocol, std::int32_t limit) {
        SetDesignModeParam(protocol, 2, limit);
    }
};
