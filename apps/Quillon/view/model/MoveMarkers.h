// CMoveMarkers: the three properties a node moved by hand under automatic layout leaves on its
// component ("VLT_MovedFrom", "VLT_MoveRight", "VLT_MoveDown"), read and cleared by the next layout.
#pragma once

#include "kestrel/BaseString.h"

namespace kestrel {
struct iComponentInfo;
}

struct MoveMarkerValues {
    // The component's point text before the move.
    kestrel::WideString movedFrom;
    int right = 0;
    int down = 0;
};

class CMoveMarkers {
public:
    static constexpr const char16_t* MovedFrom = u"VLT_MovedFrom";
    static constexpr const char16_t* MoveRight = u"VLT_MoveRight";
    static constexpr const char16_t* MoveDown = u"VLT_MoveDown";

    static void Write(kestrel::iComponentInfo* component, const MoveMarkerValues& values);
    // False when the component carries no "VLT_MovedFrom".
    static bool Read(const kestrel::iComponentInfo* component, MoveMarkerValues& values);
    static void Remove(kestrel::iComponentInfo* component);
};
