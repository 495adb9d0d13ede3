// iCopyParamScratch: the scratch record of a parameter-group copy.
#include "kestrel/iCopyParamScratch.h"

#include "kestrel/Class.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/Exception.h"

namespace kestrel {

// Holds the working state of one parameter-group copy: names, prefixes, flags, source and target,
// and the maps between them. Assignment copies that state member by member, and clear() puts the
// same members back to empty so that the record can be used again. A member added to the class
// therefore has to be added to both.
KESTREL_DEFINE_CLASS(iCopyParamScratch, "Veltrane.interface.iCopyParamScratch", CountedObject)

namespace {

// The old-to-new name map is created with 31 buckets; the two maps by position start the same.
constexpr std::uint32_t kBuckets = 31;

}  // namespace

iCopyParamScratch::iCopyParamScratch()
    : m_targets(kBuckets), m_nameMap(kBuckets), m_targetParameters(kBuckets) {}

// Delegates to the default constructor first, so the members are fully built when the body throws
// and the destructor then tears them down. Copying into an existing record goes through operator=
// instead.
iCopyParamScratch::iCopyParamScratch(const iCopyParamScratch&) : iCopyParamScratch() {
    throw Exception(u"Unable to clone iCopyParamScratch");
}

iCopyParamScratch& iCopyParamScratch::operator=(const iCopyParamScratch& other) {
    if (this == &other) {
        return *this;
    }
    CountedObject::operator=(other);
    m_held = other.m_held;
    m_groupName = other.m_groupName;
    m_oldPrefix = other.m_oldPrefix;
    m_newPrefix = other.m_newPrefix;
    m_copyFlags = other.m_copyFlags;
    m_oldNames = other.m_oldNames;
    m_newNames = other.m_newNames;
    m_targets = other.m_targets;
    m_count = other.m_count;
    m_nameMap = other.m_nameMap;
    m_nameMapOrder = other.m_nameMapOrder;
    m_renaming = other.m_renaming;
    m_sourceGroup = other.m_sourceGroup;
    m_sourceGroupParameter = other.m_sourceGroupParameter;
    m_source = other.m_source;
    m_target = other.m_target;
    m_sourceMembers = other.m_sourceMembers;
    m_targetParameters = other.m_targetParameters;
    m_previousMembers = other.m_previousMembers;
    for (std::uint32_t i = 0; i < std::size(m_texts); ++i) {
        m_texts[i] = other.m_texts[i];
    }
    return *this;
}

iCopyParamScratch::~iCopyParamScratch() = default;

// The lists shrink to size 0 and the maps are emptied rather than rebuilt, so the bucket count
// given at construction is not passed again.
void iCopyParamScratch::clear() {
    guarded(u"iCopyParamScratch", u"clear", [this] {
        m_held = nullptr;
        m_sourceGroup = nullptr;
        m_sourceGroupParameter = nullptr;
        m_source = nullptr;
        m_target = nullptr;
        for (WideString* text : {&m_groupName, &m_oldPrefix, &m_newPrefix}) {
            *text = WideString();
        }
        for (WideString& text : m_texts) {
            text = WideString();
        }
        for (Array<WideString>* list :
             {&m_oldNames, &m_newNames, &m_nameMapOrder, &m_sourceMembers, &m_previousMembers}) {
            list->resize(0);
        }
        m_targets.clear();
        m_nameMap.clear();
        m_targetParameters.clear();
        m_copyFlags = CopyParamGroupFlags{};
        m_count = 0;
        m_renaming = false;
    });
}

}  // namespace kestrel
