// CCheckpointStateHolder: a diagram node's checkpoint and its stored form.
#include "nodes/model/CheckpointStateHolder.h"

#include "nodes/model/NodeText.h"
#include "kestrel/Constants.h"
#include "kestrel/Guid.h"
#include "kestrel/StringArrayValue.h"
#include "kestrel/iComponentInfo.h"
#include "kestrel/iProperty.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/TextLists.h"

namespace {
// Keeps a checkpoint's state bits, kind flags and time stamps in step and mirrors them into a
// text-list parameter of the component. The two kind setters share one order: change the flag,
// make an identifier if a flag is left, derive the state from the flags, then write or remove the
// stored form. SetState and Clear change memory only, so a caller that wants the stored form to
// follow must call UpdateCheckpointParameter afterwards.
constexpr const char16_t* kClass = u"CCheckpointStateHolder";
}

CCheckpointStateHolder::~CCheckpointStateHolder() { m_state = 0; }

int CCheckpointStateHolder::SetState(int state) {
    const int old = m_state;
    m_state = state;
    // The XOR leaves the bits that differ. From 9 to 5 the set bit and the presence of data both
    // stay, so the stamp survives; from 9 to 1 no data bit is left and it is zeroed.
    const bool setChanged = ((old ^ state) & StateSet) != 0;
    const bool dataBefore = (old & (StateFilling | StateFull)) != 0;
    const bool dataNow = (state & (StateFilling | StateFull)) != 0;
    if ((setChanged && dataBefore == dataNow) || !dataNow) {
        m_dataTimeStamp = 0;
    }
    return old;
}

void CCheckpointStateHolder::ValidateID(bool needed) {
    // An identifier already there is kept, so switching a flag off and on again reuses it.
    if (needed && m_identifier.isEmpty()) {
        kestrel::util::newGuidText(m_identifier);
    }
}

void CCheckpointStateHolder::SetUserCheckpoint(bool on) {
    kestrel::guarded(kClass, u"SetUserCheckpoint", [&] {
        m_flags = on ? (m_flags | FlagUser) : (m_flags & ~FlagUser);
        ValidateID(m_flags != 0);
        // Assigning plain 1 drops the data bits too: state 9 becomes 1 even when the other flag
        // stays on.
        SetState(m_flags != 0 ? StateSet : 0);
        UpdateCheckpointParameter();
    });
}

void CCheckpointStateHolder::SetDesignModeCache(bool on, bool keepData) {
    kestrel::guarded(kClass, u"SetDesignModeCache", [&] {
        m_flags = on ? (m_flags | FlagDesignCache) : (m_flags & ~FlagDesignCache);
        ValidateID(m_flags != 0);
        SetState(m_flags != 0 ? StateSet : 0);
        if (!keepData) {
            forgetData();
        }
        UpdateCheckpointParameter();
    });
}

void CCheckpointStateHolder::forgetData() {
    m_recordCount = -1;
    m_dataTimeStamp = 0;
    m_cachedProperties.resize(0);
    m_cacheTimeStamp = 0;
}

void CCheckpointStateHolder::Clear() {
    SetState(0);
    forgetData();
    m_flags = 0;
}

void CCheckpointStateHolder::UpdateCheckpointParameter() {
    kestrel::guarded(kClass, u"UpdateCheckpointParameter", [&] {
        kestrel::iPropertyCollection* parameters = m_component != nullptr ? m_component->getParameterValues() : nullptr;
        if (parameters == nullptr) {
            return;
        }
        kestrel::iProperty* stored = parameters->find(VLT_ComponentCheckpoint);
        if (!IsSet()) {
            if (stored != nullptr) {
                m_component->deleteParameter(VLT_ComponentCheckpoint);
            }
            return;
        }
        if (stored == nullptr) {
            m_component->setParameter(VLT_ComponentCheckpoint, VLT_StringType, 0, VLT_ComponentCheckpointUI, u"");
        }
        // Readers take these by position, so the order must not change: a full user checkpoint
        // with 20 records is [identifier, 9, 20, 1].
        kestrel::Array<kestrel::WideString> list;
        list.add(GetIdentifier());
        kestrel::WideString number;
        number.format(u"%d", m_state);
        list.add(number);
        number.format(u"%d", m_recordCount);
        list.add(number);
        number.format(u"%d", m_flags);
        list.add(number);
        NodeText::SetList(parameters, VLT_ComponentCheckpoint, list);
    });
}

void CCheckpointStateHolder::SetCacheProperties(const char16_t* text) {
    kestrel::guarded(kClass, u"SetCacheProperties", [&] {
        // Ties the names to the current data: once the data stamp moves on, HasCachedProperties
        // answers false although the names are still held.
        m_cacheTimeStamp = m_dataTimeStamp;
        m_cachedProperties.resize(0);
        if (text != nullptr && text[0] != 0) {
            kestrel::util::singleStringToMultipleStrings(text, u";", m_cachedProperties, true);
        }
    });
}
