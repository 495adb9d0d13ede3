// Copying (assign) or moving (attach) every value of one property collection or node into another.
#include "kestrel/ArrayValue.h"
#include "kestrel/MetaDataFlags.h"
#include "kestrel/MissingValue.h"
#include "kestrel/NullValue.h"
#include "kestrel/ObjPtr.h"
#include "kestrel/PropertyUtils.h"
#include "kestrel/Value.h"
#include "kestrel/iNode.h"
#include "kestrel/iProperty.h"
#include "kestrelCore/CatchProtocol.h"

namespace kestrel::util {

namespace {

constexpr const char16_t* kClass = u"kestrel::util";

// Whether the mode lets the source property through, given whether the destination has it.
bool modeTakes(AssignMode mode, bool destinationHasIt) {
    switch (mode) {
        case AssignNew: return !destinationHasIt;
        case AssignExisting: return destinationHasIt;
        case AssignAll: return true;
    }
    throw Exception(u"assignValuesTo: Invalid assignment mode: %d", static_cast<int>(mode));
}

// Null and missing values are never copied or moved.
bool holdsNothing(const iProperty& property) {
    const ClassTag& tag = property.getRawValue().getClassTag();
    return tag == NullValue::Tag() || tag == MissingValue::Tag();
}

// Whether the destination's value already holds a value equal to the new one.
bool holdsEqual(const Value& held, const Value& added) {
    const void* part = held.findAs(ArrayValue::Tag());
    if (part == nullptr) {
        return held.compare(added) == 0;
    }
    const auto* items = static_cast<const ArrayValue*>(part);
    for (std::uint32_t i = 0; i < items->getSize(); ++i) {
        ObjPtr<Value> item;
        items->getIthValue(i, item);
        if (item.get() != nullptr && item->compare(added) == 0) {
            return true;
        }
    }
    return false;
}

// The source's metadata collection, or null.
const iPropertyCollection* sourceMetaData(const iMetaData* info) {
    return info != nullptr ? info->findMetaData() : nullptr;
}

}  // namespace

void assignValuesTo(const iPropertyCollection* source, iPropertyCollection* destination, AssignMode mode,
                    bool append, bool unique) {
    guarded(kClass, u"assignValuesTo", [&] {
        const std::uint32_t size = source->getSize();
        for (std::uint32_t i = 0; i < size; ++i) {
            const iProperty* from = source->get(i);
            iProperty* to = destination->find(from->getName());
            if (!modeTakes(mode, to != nullptr) || holdsNothing(*from)) {
                continue;
            }
            const Value& value = from->getRawValue();
            if (to == nullptr) {
                to = destination->define(from->getName(), value, 0);
            } else if (!append) {
                to->setValue(value);
            } else if (unique && holdsEqual(to->getRawValue(), value)) {
                continue;
            } else {
                to->appendValue(value);
            }
            // Every assigned property loses its flags and its metadata, except the read-only flag: a
            // read-only property that accepted an equal value stays read-only.
            if (iMetaData* info = to->getInfo()) {
                const bool readOnly = info->getMetaDataFlags().isSet(MetaDataFlags::ReadOnly);
                info->clearMetaData();
                if (readOnly) {
                    info->getMetaDataFlags().set(MetaDataFlags::ReadOnly);
                }
            }
            if (const iPropertyCollection* metadata = sourceMetaData(from->findInfo())) {
                assignValuesTo(metadata, to->getInfo()->getMetaData(), mode, append, unique);
            }
        }
    });
}

void attachValuesTo(const iPropertyCollection* source, iPropertyCollection* destination, AssignMode mode,
                    bool append) {
    guarded(kClass, u"attachValuesTo", [&] {
        const std::uint32_t size = source->getSize();
        for (std::uint32_t i = 0; i < size; ++i) {
            iProperty* from = source->get(i);
            iProperty* to = destination->find(from->getName());
            if (!modeTakes(mode, to != nullptr) || holdsNothing(*from)) {
                continue;
            }
            if (to != nullptr && append) {
                to->appendValue(from->getRawValue());
            } else {
                if (to == nullptr) {
                    to = destination->define(from->getName(), 0u);
                }
                to->attachValueFrom(from);
            }
            if (const iPropertyCollection* metadata = sourceMetaData(from->findInfo())) {
                attachValuesTo(metadata, to->getInfo()->getMetaData(), mode, append);
            }
        }
    });
}

void assignValuesTo(const iNode* source, iNode* destination, AssignMode mode, bool append, bool unique) {
    guarded(kClass, u"assignValuesTo", [&] {
        if (const iPropertyCollection* metadata = sourceMetaData(source->findInfo())) {
            assignValuesTo(metadata, destination->getInfo()->getMetaData(), mode, append, unique);
        }
        assignValuesTo(source->getProperties(), destination->getProperties(), mode, append, unique);
    });
}

void attachValuesTo(const iNode* source, iNode* destination, AssignMode mode, bool append) {
    guarded(kClass, u"attachValuesTo", [&] {
        if (const iPropertyCollection* metadata = sourceMetaData(source->findInfo())) {
            attachValuesTo(metadata, destination->getInfo()->getMetaData(), mode, append);
        }
        attachValuesTo(source->getProperties(), destination->getProperties(), mode, append);
    });
}

}  // namespace kestrel::util
