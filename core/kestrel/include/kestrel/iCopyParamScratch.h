// iCopyParamScratch: the scratch record of a parameter-group copy, which the copy fills in its
// prepare step and applies in its execute step. Unlike the other interfaces it is a concrete class
// with data; the parameter library's scratch class derives from it.
#pragma once

#include <cstdint>

#include "kestrel/Array.h"
#include "kestrel/BaseString.h"
#include "kestrel/HashMap.h"
#include "kestrel/Interface.h"
#include "kestrel/Ptr.h"
#include "kestrel/iParameter.h"
#include "kestrel/iProperty.h"

namespace kestrel {

// The members are the group copy's to read and write; what each holds is the copy's business.
struct iCopyParamScratch : public virtual CountedObject {
    KESTREL_CLASS(iCopyParamScratch, kAbstract)

    // Every member empty.
    iCopyParamScratch();
    // The record cannot be copied by construction: builds the members, then throws "Unable to
    // clone iCopyParamScratch".
    iCopyParamScratch(const iCopyParamScratch& other);
    // Copies every member; counted members take a reference on the source's object and release the
    // one they held.
    iCopyParamScratch& operator=(const iCopyParamScratch& other);
    ~iCopyParamScratch() override;

    // Releases the counted members, empties every text and container and zeroes the numbers.
    void clear();

    Ptr<CountedObject> m_held;
    WideString m_groupName;
    WideString m_oldPrefix;
    WideString m_newPrefix;
    CopyParamGroupFlags m_copyFlags{};
    Array<WideString> m_oldNames;
    Array<WideString> m_newNames;
    // By position.
    HashMap<std::uint32_t, iProperty*> m_targets;
    std::uint32_t m_count = 0;
    // Old name to new name, and the old names in the order they were entered.
    HashMapNoCase<WideString, WideString> m_nameMap;
    Array<WideString> m_nameMapOrder;
    bool m_renaming = false;
    Ptr<iProperty> m_sourceGroup;
    Ptr<iParameter> m_sourceGroupParameter;
    Ptr<iPropertyCollection> m_source;
    Ptr<iPropertyCollection> m_target;
    Array<WideString> m_sourceMembers;
    // By position.
    HashMap<std::uint32_t, iParameter*> m_targetParameters;
    Array<WideString> m_previousMembers;
    // Working texts of the script rewriting.
    WideString m_texts[5];
};

}  // namespace kestrel
