// kestrel::CComponentInfo: construction, pooling and copying, names, identifiers and metadata.
#include "Xylem/ComponentInfo.h"
#include "LocalIdChanges.h"

#include <cstddef>
#include <string>

#include "kestrel/CText.h"
#include "kestrel/ContextParamsPushPop.h"
#include "kestrel/IntegerValue.h"
#include "kestrel/ObjPtr.h"
#include "kestrel/Value.h"
#include "kestrel/iContext.h"
#include "kestrel/iParameter.h"
#include "kestrel/iProperty.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/ExceptionKinds.h"
#include "kestrelCore/ListParsing.h"
#include "kestrelCore/NumberText.h"
#include "zqbaseclient/MetaData.h"

namespace kestrel {

KESTREL_DEFINE_CLASS(CComponentInfo, kComponentInfoClassTag, iComponentInfo)

namespace {

constexpr const char16_t* kClass = u"CComponentInfo";
constexpr std::uint32_t kMaxAutoDisplayName = 128;
// Buffers up to this capacity are kept for the next user of a pooled object.
constexpr std::uint32_t kKeptCapacity = 1001;

// The text value of the named property, or false when the collection has none.
bool textOf(const iPropertyCollection* parameters, const char16_t* name, WideString& out) {
    const iProperty* property = parameters == nullptr ? nullptr : parameters->find(name);
    if (property == nullptr) {
        return false;
    }
    property->getValue().getString(out);
    return true;
}

void trimWhiteSpace(WideString& text) {
    std::uint32_t length = text.getLength();
    std::uint32_t start = 0;
    while (start < length && isWhiteSpace(text.c_str()[start])) {
        ++start;
    }
    while (length > start && isWhiteSpace(text.c_str()[length - 1])) {
        --length;
    }
    text.setLength(length);
    text.remove(0, start);
}

template <class T>
void emptyKeepingSmallBuffer(BaseString<T>& text) {
    if (text.getCapacity() >= kKeptCapacity) {
        text = BaseString<T>();
    } else {
        text.setLength(0);
    }
}

// The location metric of a "ComponentPoint" whose first two numbers are these: x - y * 2^24, with
// -y taken in 32 bits, as the stored metrics were computed.
std::int64_t metricOfPoint(int x, int y) {
    const auto negatedY = static_cast<std::int32_t>(0u - static_cast<std::uint32_t>(y));
    return static_cast<std::int64_t>(x) + static_cast<std::int64_t>(negatedY) * 16777216;
}

// The tag of the parameter collections, looked up by its name once: making the class loads its
// library if need be, and the tag that its registration left stays valid for the process, so that
// every later component is made without a search by name under the tag registry's lock.
const ClassTag& parameterCollectionTag() {
    static const ClassTag tag = [] {
        Class::getClass(ClassTag::lookup(kParameterCollectionClassTag));
        return ClassTag::lookup(kParameterCollectionClassTag);
    }();
    return tag;
}

}  // namespace

CComponentInfo::CComponentInfo() {
    AddToLeakDetector();
    makeParameters();
}

CComponentInfo::CComponentInfo(const CComponentInfo& other)
    : CountedObject(other), iComponentInfo(other), PooledObject(other) {
    AddToLeakDetector();
    guarded(kClass, u"copy constructor", [&] { copy(other); });
}

CComponentInfo& CComponentInfo::operator=(const CComponentInfo& other) {
    if (this != &other) {
        guarded(kClass, u"assignment operator", [&] { copy(other); });
    }
    return *this;
}

CComponentInfo::~CComponentInfo() {
    guardedDestructor(kClass, [&] {
        releaseParameters();
        RemoveFromLeakDetector();
    });
}

void CComponentInfo::makeParameters() {
    ObjPtr<Object> made(::kestrel::newInstance(parameterCollectionTag()));
    auto* collection = static_cast<iParameterCollection*>(made->findAs(iParameterCollection::Tag()));
    auto* properties = static_cast<iPropertyCollection*>(made->findAs(iPropertyCollection::Tag()));
    if (collection == nullptr || properties == nullptr) {
        throwNullDereference();
    }
    m_parameters = collection;
    made.release();
    m_parameterProperties = properties;
}

void CComponentInfo::releaseParameters() {
    m_parameterProperties = nullptr;
    m_parameters = nullptr;
}

void CComponentInfo::copy(const CComponentInfo& other) {
    setName(other.getName());
    if (other.m_parameters.get() == nullptr) {
        throwNullDereference();
    }
    ObjPtr<Object> cloned(other.m_parameters->clone());
    auto* collection = static_cast<iParameterCollection*>(cloned->findAs(iParameterCollection::Tag()));
    auto* properties = static_cast<iPropertyCollection*>(cloned->findAs(iPropertyCollection::Tag()));
    if (collection == nullptr || properties == nullptr) {
        throwNullDereference();
    }
    m_parameters = collection;
    cloned.release();
    m_parameterProperties = properties;
    m_className = other.m_className;
    m_localID = other.m_localID;
    xylem_common::localIdChanges.note();
    m_locationMetric = other.m_locationMetric;
    m_referencedComponentId = other.m_referencedComponentId;
    m_outputClassTags = other.m_outputClassTags;
    if (const iMetaData* info = other.findInfo(); info != nullptr) {
        getInfo()->assignMetaDataFrom(info);
    } else {
        m_metaData = nullptr;
    }
}

// ---- Pooling

void CComponentInfo::onActivate() {
    guarded(kClass, u"onActivate", [&] {
        m_locationMetric = -1;
        m_localID = -1;
        xylem_common::localIdChanges.note();
        m_pointCoordinates.resize(0);
        clearConnections();
        makeParameters();
    });
}

void CComponentInfo::onDeactivate() {
    guarded(kClass, u"onDeactivate", [&] {
        releaseParameters();
        m_metaData = nullptr;
        m_outputClassTags.clear();
        emptyKeepingSmallBuffer(m_runtimeID);
        // The binary form tells a null name and class name from empty ones, so a component from
        // the pool starts with null ones, as a new component does.
        m_name = WideString();
        emptyKeepingSmallBuffer(m_displayName);
        m_className = NarrowString();
        emptyKeepingSmallBuffer(m_pluginClassName);
        emptyKeepingSmallBuffer(m_referencedComponentId);
        emptyKeepingSmallBuffer(m_scratchText);
    });
}

// ---- Names

const char16_t* CComponentInfo::getName() const { return m_name.c_str(); }

void CComponentInfo::setName(const char16_t* name) {
    guarded(kClass, u"setName", [&] { m_name = name; });
}

void CComponentInfo::getComponentDisplayName(const iComponentInfo* component, WideString& out) {
    guardedCatch(kClass, u"getComponentDisplayName", [&] {
        out.setLength(0);
        if (component == nullptr) {
            return;
        }
        const iPropertyCollection* parameters = component->getParameterValues();
        if (textOf(parameters, u"ComponentDisplayName", out) && !out.isEmpty()) {
            return;
        }
        out.setLength(0);
        const iProperty* script = parameters == nullptr ? nullptr : parameters->find(u"ComponentAutoDisplayName");
        if (script == nullptr) {
            return;
        }
        ObjPtr<Object> made(::kestrel::newInstance(kValidationContextClassTag));
        auto* context = static_cast<iContext*>(made->findAs(iContext::Tag()));
        if (context == nullptr) {
            throwNullDereference();
        }
        const Ptr<iContext> held(context);
        made.release();
        try {
            const ContextParamsPushPop pushed(context, const_cast<iComponentInfo*>(component), nullptr);
            script->getValue().getString(out);
        } catch (Exception& e) {
            out.setLength(0);
            const iProperty* localID = parameters->find(u"ComponentLocalID");
            const long id = localID == nullptr ? -1 : localID->getValue().getInteger();
            e.appendMessage(u"%ls: Error in ComponentAutoDisplayName in component \"%ls\" [localId %ld]", kClass,
                            component->getName(), id);
            WideString raw;
            script->getRawValue().getString(raw);
            e.appendMessage(u"%ls: ComponentAutoDisplayName script is:\n%ls\n", kClass, raw.c_str());
            throw;
        }
        trimWhiteSpace(out);
        if (out.getLength() > kMaxAutoDisplayName) {
            out.setLength(kMaxAutoDisplayName);
        }
    });
}

const char16_t* CComponentInfo::getDisplayName() const {
    getComponentDisplayName(this, m_displayName);
    if (m_displayName.isEmpty()) {
        m_displayName = getName();
    }
    return m_displayName.c_str();
}

const char* CComponentInfo::getClassName() const {
    return guarded(kClass, u"getClassName", [&]() -> const char* {
        if (m_className.isEmpty()) {
            return nullptr;
        }
        if (!m_className.equalsNoCase("Veltrane.PlugIn.1")) {
            return m_className.c_str();
        }
        m_parameterProperties->get(u"Class Identifier")->getValue().getString(m_scratchText);
        m_pluginClassName = m_scratchText.c_str();
        return m_pluginClassName.c_str();
    });
}

void CComponentInfo::setClassName(const char* name) {
    guarded(kClass, u"setClassName", [&] { m_className = name; });
}

// ---- Identifiers

void CComponentInfo::setLocalID(int id) {
    guarded(kClass, u"setLocalID", [&] {
        if (id == m_localID && id != -1) {
            return;
        }
        iProperty* parameter = m_parameterProperties->find(u"ComponentLocalID");
        if (parameter == nullptr) {
            iParameter* declared = m_parameters->declare(u"ComponentLocalID");
            declared->setType(u"LongType");
            declared->setHelp(u"Local Component Identifier");
            parameter = static_cast<iProperty*>(declared->getAs(iProperty::Tag()));
        }
        parameter->setValue(IntegerValue(id));
        m_localID = id;
        xylem_common::localIdChanges.note();
        m_runtimeID.setLength(0);
    });
}

int CComponentInfo::getLocalID(bool refresh) const {
    return guarded(kClass, u"getLocalID", [&] {
        if (m_localID == -1 || refresh) {
            if (const iProperty* parameter = m_parameterProperties->find(u"ComponentLocalID"); parameter != nullptr) {
                m_localID = parameter->getValue().getInteger();
                xylem_common::localIdChanges.note();
                m_runtimeID.setLength(0);
            }
        }
        return m_localID;
    });
}

void CComponentInfo::setRuntimeID(const char16_t* id) {
    guarded(kClass, u"setRuntimeID", [&] { m_runtimeID = id; });
}

const char16_t* CComponentInfo::getRuntimeID() const { return m_runtimeID.c_str(); }

const char16_t* CComponentInfo::getReferencedComponentId() const { return m_referencedComponentId.c_str(); }

void CComponentInfo::setReferencedComponentId(const char16_t* id) {
    guarded(kClass, u"setReferencedComponentId", [&] { m_referencedComponentId = id; });
}

// ---- Location

std::int64_t CComponentInfo::getLocationMetric() const {
    return guarded(kClass, u"getTopologicalMetric", [&]() -> std::int64_t {
        if (m_locationMetric != -1) {
            return m_locationMetric;
        }
        if (!textOf(m_parameterProperties, u"ComponentPoint", m_scratchText)) {
            return -1;
        }
        util::stringToIntegerArray(m_scratchText.c_str(), m_pointCoordinates, false);
        if (m_pointCoordinates.getSize() < 2) {
            return -1;
        }
        m_locationMetric = metricOfPoint(m_pointCoordinates[0], m_pointCoordinates[1]);
        return m_locationMetric;
    });
}

void CComponentInfo::reCalcLocationMetric() { m_locationMetric = -1; }

void CComponentInfo::setComponentPoint(int first, int second, iProperty* point) {
    guarded(kClass, u"setComponentPoint", [&] {
        if (m_parameterProperties == nullptr) {
            throwNullDereference();
        }
        // The text is made on the stack rather than in the component's buffers, which a layout of
        // a large protocol finds cold in every member: 11 units a number at most, a space and the
        // terminator.
        char16_t text[24];
        util::Int64ToStr(first, text, 12);
        const std::size_t used = std::char_traits<char16_t>::length(text);
        text[used] = u' ';
        util::Int64ToStr(second, text + used + 1, 12);
        // A define of a present property with no options sets its value, as this does.
        if (point != nullptr) {
            point->setValue(text);
        } else {
            m_parameterProperties->define(u"ComponentPoint", text, 0);
        }
        m_locationMetric = metricOfPoint(first, second);
    });
}

// ---- Parameters and metadata

iPropertyCollection* CComponentInfo::getParameterValues() { return m_parameterProperties; }
const iPropertyCollection* CComponentInfo::getParameterValues() const { return m_parameterProperties; }
iParameterCollection* CComponentInfo::getParameterValuesAsParameterCollection() { return m_parameters.get(); }
const iParameterCollection* CComponentInfo::getParameterValuesAsParameterCollection() const {
    return m_parameters.get();
}

iMetaData* CComponentInfo::getInfo() {
    return guarded(kClass, u"getInfo", [&] {
        if (m_metaData.get() == nullptr) {
            m_metaData = CMetaData::newInstance();
        }
        return m_metaData.get();
    });
}

const iMetaData* CComponentInfo::findInfo() const { return m_metaData.get(); }

void CComponentInfo::clearInfo() {
    guarded(kClass, u"clearInfo", [&] { m_metaData = nullptr; });
}

}  // namespace kestrel
