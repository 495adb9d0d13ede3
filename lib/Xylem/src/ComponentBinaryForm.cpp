// kestrel::CComponentInfo: the binary form of a component (its record) and the names of the
// parameters that implement its definition.
#include "Xylem/ComponentInfo.h"
#include "LocalIdChanges.h"

#include <utility>

#include "kestrel/ByteStream.h"
#include "kestrel/ComponentRegistry.h"
#include "kestrel/Value.h"
#include "kestrel/iParameter.h"
#include "kestrel/iProperty.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/Exception.h"
#include "zqbaseclient/MetaData.h"

namespace kestrel {

namespace {

constexpr const char16_t* kClass = u"CComponentInfo";

// The record versions: 73005 carried a second name, 73006 no metadata.
constexpr std::int32_t kVersionWithSecondName = 73005;
constexpr std::int32_t kVersionWithoutMetaData = 73006;
constexpr std::int32_t kVersion = 73007;
// The least an output takes in the record: two null texts.
constexpr std::uint32_t kMinOutputBytes = 2;

// The tag of an output's class as the record names it. A registered name is used as it is. A name
// new to this process is registered only when the installation has a registration for it: the
// record is outside data, and a name registered on its behalf would stay for the life of the process
// and could take the hash of a class that a library declares later.
ClassTag outputClassTag(const NarrowString& name) {
    if (name.isEmpty()) {
        return ClassTag();
    }
    const ClassTag known = ClassTag::lookup(name.c_str());
    if (known.isRegistered()) {
        return known;
    }
    if (!isClassNameRegistered(name.c_str())) {
        throw Exception("Class %hs not registered.", name.c_str());
    }
    return ClassTag(name);
}

}  // namespace

void CComponentInfo::serialize(iByteOutputStream& out) const {
    guarded(kClass, u"serialize", [&] { InternalSerialize(out, nullptr); });
}

void CComponentInfo::serializeImplementation(iByteOutputStream& out) const {
    guarded(kClass, u"serializeImplementation", [&] {
        Array<WideString> names;
        GetImplParams(names);
        InternalSerialize(out, &names);
    });
}

void CComponentInfo::InternalSerialize(iByteOutputStream& out, Array<WideString>* names) const {
    guarded(kClass, u"internalSerialize", [&] {
        if (m_parameters.get() == nullptr) {
            throwNullDereference();
        }
        out.writeInt(kVersion);
        out.writeString(m_name);
        out.writeString(m_className);
        out.writeInt(static_cast<std::int32_t>(m_outputClassTags.size()));
        for (const OutputClassTag& output : m_outputClassTags) {
            out.writeString(output.output);
            out.writeString(output.tag.getName());
        }
        if (names != nullptr) {
            m_parameters->serializeSubset(out, names);
        } else {
            m_parameters->serialize(out);
        }
        CMetaDataImpl::Serialize(m_metaData.get(), out);
    });
}

void CComponentInfo::deserialize(iByteInputStream& in) {
    guarded(kClass, u"deserialize", [&] {
        const Ptr<CComponentInfo> read(CComponentInfo::newInstance());
        read->readRecord(in);
        takeRecord(*read);
    });
}

void CComponentInfo::takeRecord(CComponentInfo& read) noexcept {
    std::swap(m_name, read.m_name);
    std::swap(m_className, read.m_className);
    std::swap(m_outputClassTags, read.m_outputClassTags);
    std::swap(m_parameters, read.m_parameters);
    std::swap(m_parameterProperties, read.m_parameterProperties);
    std::swap(m_metaData, read.m_metaData);
    m_localID = -1;
    xylem_common::localIdChanges.note();
    m_locationMetric = -1;
}

void CComponentInfo::readRecord(iByteInputStream& in) {
    guarded(kClass, u"deserialize", [&] {
        m_outputClassTags.clear();
        std::int32_t version = 0;
        in.readInt(version);
        if (version != kVersionWithSecondName && version != kVersionWithoutMetaData && version != kVersion) {
            throw Exception(u"Version mismatch (%ld , %ld)", version, kVersion);
        }
        in.readString(m_name);
        if (version == kVersionWithSecondName) {
            WideString discarded;
            in.readString(discarded);
        }
        // A buffer first, so that an empty class name reads back as empty rather than null.
        m_className = "";
        in.readString(m_className);
        std::int32_t outputs = 0;
        in.readInt(outputs);
        // Room only for what the stream can hold; a negative count is refused here.
        m_outputClassTags.reserve(in.allocatableCount(outputs, kMinOutputBytes));
        WideString output;
        NarrowString tagName;
        for (std::int32_t i = 0; i < outputs; ++i) {
            in.readString(output);
            in.readString(tagName);
            setOutputClassTag(output.c_str(), outputClassTag(tagName));
        }
        if (m_parameters.get() == nullptr) {
            throwNullDereference();
        }
        m_parameters->deserialize(in);
        if (version == kVersion) {
            CMetaDataImpl::SetFromSerialized(m_metaData, in);
        } else {
            m_metaData = nullptr;
        }
    });
}

void CComponentInfo::GetImplParams(Array<WideString>& out) const {
    guarded(kClass, u"getImplParams", [&] {
        WideString guid;
        if (const iProperty* property = m_parameterProperties->find(u"ComponentGUID"); property != nullptr) {
            property->getValue().getString(guid);
        }
        const char16_t* guidText = guid.isNull() ? u"" : guid.c_str();
        const std::uint32_t count = m_parameterProperties->getSize();
        for (std::uint32_t i = 0; i < count; ++i) {
            const iProperty* property = m_parameterProperties->get(i);
            const auto* parameter = static_cast<const iParameter*>(property->findAs(iParameter::Tag()));
            if (parameter == nullptr || !parameter->isImplementation(guidText)) {
                continue;
            }
            const WideString name(property->getName());
            if (!name.equalsNoCase(u"ComponentHelp")) {
                out.add(name);
            }
        }
    });
}

}  // namespace kestrel
