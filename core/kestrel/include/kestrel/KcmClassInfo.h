// CKcmClassInfo: the description of one class that a component library serves (ProgID,
// description, flags).
#pragma once

#include "kestrel/BaseString.h"
#include "kestrel/CText.h"

namespace kestrel {

class CKcmClassInfo {
public:
    // The class gets no registration file; filling the factory map makes one instance and keeps it.
    static constexpr int NoRegistrationFile = 1;
    // The registration is a proxy: loading the library binds the class, no factory function is
    // called.
    static constexpr int ProxyRegistration = 2;

    CKcmClassInfo() = default;
    CKcmClassInfo(const char* progID, const char* description, int flags)
        : m_progID(progID), m_description(description), m_flags(flags) {}

    const NarrowString& getProgID() const { return m_progID; }
    const NarrowString& getDescription() const { return m_description; }
    int getFlags() const { return m_flags; }

    // ProgIDs compare with A-Z folded.
    bool operator==(const CKcmClassInfo& other) const {
        return compareNoCase(m_progID.c_str(), other.m_progID.c_str()) == 0;
    }
    bool operator<(const CKcmClassInfo& other) const {
        return compareNoCase(m_progID.c_str(), other.m_progID.c_str()) < 0;
    }

private:
    NarrowString m_progID;
    NarrowString m_description;
    int m_flags = 0;
};

// A slot an array no longer uses gives its texts back.
inline void resetSlot(CKcmClassInfo& slot) {
    slot = CKcmClassInfo();
}

}  // namespace kestrel
