// CMoveMarkers: the move properties of a component in its parameter values.
#include "view/model/MoveMarkers.h"

#include "kestrel/IntegerValue.h"
#include "kestrel/iComponentInfo.h"
#include "kestrel/iProperty.h"
#include "kestrelCore/CatchProtocol.h"

namespace {

// Keeps the record of a hand move as three properties among a component's parameter values. The
// MovedFrom property alone decides whether a record exists; the two distances only accompany it.
// Each public method runs its body through kestrel::guarded with this class name and its own name.
constexpr const char16_t* kMarkersClass = u"CMoveMarkers";

// A missing number counts as 0, so a record with only MovedFrom still reads as a move by nothing.
int markerNumber(const kestrel::iPropertyCollection& values, const char16_t* name) {
    const kestrel::iProperty* property = values.find(name);
    return property != nullptr ? property->getRawValue().getInteger() : 0;
}

}  // namespace

void CMoveMarkers::Write(kestrel::iComponentInfo* component, const MoveMarkerValues& values) {
    kestrel::guarded(kMarkersClass, u"Write", [&] {
        // Writing needs a component and throws without one, whereas Read and Remove take null to
        // mean that there is no record.
        if (component == nullptr) {
            kestrel::throwNullDereference();
        }
        kestrel::iPropertyCollection* parameters = component->getParameterValues();
        parameters->define(MovedFrom, values.movedFrom.c_str(), 0);
        parameters->define(MoveRight, kestrel::IntegerValue(values.right), 0);
        parameters->define(MoveDown, kestrel::IntegerValue(values.down), 0);
    });
}

bool CMoveMarkers::Read(const kestrel::iComponentInfo* component, MoveMarkerValues& values) {
    return kestrel::guarded(kMarkersClass, u"Read", [&] {
        // Cleared first, so that a false result leaves no values from a component read earlier.
        values = MoveMarkerValues{};
        const kestrel::iPropertyCollection* parameters = component != nullptr ? component->getParameterValues() : nullptr;
        const kestrel::iProperty* from = parameters != nullptr ? parameters->find(MovedFrom) : nullptr;
        // One test covers a null component, a null collection and a missing property; past it,
        // parameters is known not to be null.
        if (from == nullptr) {
            return false;
        }
        from->getRawValue().getString(values.movedFrom);
        values.right = markerNumber(*parameters, MoveRight);
        values.down = markerNumber(*parameters, MoveDown);
        return true;
    });
}

void CMoveMarkers::Remove(kestrel::iComponentInfo* component) {
    kestrel::guarded(kMarkersClass, u"Remove", [&] {
        kestrel::iPropertyCollection* parameters = component != nullptr ? component->getParameterValues() : nullptr;
        if (parameters == nullptr) {
            return;
        }
        // If MovedFrom stayed behind, Read would report the same move again.
        parameters->remove(MovedFrom);
        parameters->remove(MoveRight);
        parameters->remove(MoveDown);
    });
}
