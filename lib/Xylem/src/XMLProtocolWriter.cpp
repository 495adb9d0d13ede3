// kestrel::CXMLProtocolWriter: a protocol's component element, its members, pipes and version, and
// the short form of internal shortcuts.
#include "Xylem/XMLProtocolWriter.h"
#include "XylemCommon.h"

#include "Xylem/ComponentIdentity.h"
#include "Xylem/ExportVersion.h"
#include "Xylem/XMLWriterFunctions.h"
#include "Xylem/XmlVocabulary.h"
#include "kestrel/Class.h"
#include "kestrel/iComponentInfo.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/Exception.h"

namespace kestrel {

KESTREL_DEFINE_CLASS(CXMLProtocolWriter, "Veltrane.CXMLProtocolWriter", CXMLComponentWriter)

namespace {

constexpr const char16_t* kClass = u"CXMLProtocolWriter";
// Flags of getConnections: the types too; member positions instead of local ids.
constexpr int kConnectionsWithTypes = 0x1;
constexpr int kConnectionsAsIndices = 0x8;

// The writer's keep-references flags, put back when the scope ends however it ends.
class KeepReferencesScope {
public:
    KeepReferencesScope(CXMLWriterFunctions& writer, int flags)
        : m_writer(writer), m_saved(writer.GetKeepReferencesFlags()) {
        writer.SetKeepReferencesFlags(flags);
    }
    ~KeepReferencesScope() { m_writer.SetKeepReferencesFlags(m_saved); }
    KeepReferencesScope(const KeepReferencesScope&) = delete;
    KeepReferencesScope& operator=(const KeepReferencesScope&) = delete;

private:
    CXMLWriterFunctions& m_writer;
    int m_saved;
};

using kestrel::xylem_common::componentOf;

}  // namespace

CXMLProtocolWriter::CXMLProtocolWriter() { AddToLeakDetector(); }

CXMLProtocolWriter::CXMLProtocolWriter(const CXMLProtocolWriter& other)
    : CountedObject(other), iXMLDataWriter(other), CXMLComponentWriter(other) {
    AddToLeakDetector();
}

CXMLProtocolWriter::~CXMLProtocolWriter() {
    guardedDestructor(kClass, [&] { RemoveFromLeakDetector(); });
}

void CXMLProtocolWriter::WriteData(CXMLWriterFunctions* writer, const CountedObject* object) {
    guarded(kClass, u"WriteData()", [&] {
        if (object == nullptr) {
            throw Exception(u"%ls", u"Cannot dereference a NULL pointer");
        }
        const auto* protocol = static_cast<const iProtocolInfo*>(object->getAs(iProtocolInfo::Tag()));
        bool isShortcut = false;
        bool first = false;
        // Export versions after 7.5 know the short form of internal shortcuts.
        static const ExportVersion shortcutsAfter(7, 5);
        if (writer->GetExportVersion() > shortcutsAfter.versionNumber) {
            first = IsInternalShortcut(writer, protocol, isShortcut);
        }
        if (!isShortcut) {
            WriteProtocol(writer, protocol);
            return;
        }
        // A local shortcut still called "SubProtocol" is written as "Local Shortcut"; the rename is
        // the model's own repair and stays after the write.
        FixInternalSubprotocolShortcutName(const_cast<iProtocolInfo*>(protocol));
        if (first || writer->IsWriterFlagSet(CXMLWriterFunctions::ExpandInternalShortcuts)) {
            WriteProtocol(writer, protocol);
        } else {
            WriteInternalShortcut(writer, protocol);
        }
    });
}

bool CXMLProtocolWriter::IsInternalShortcut(CXMLWriterFunctions* writer, const iProtocolInfo* protocol,
                                            bool& isShortcut) {
    return guarded(kClass, u"IsInternalShortcut", [&] {
        WideString guid;
        if (GetInternalSubprotocolShortcutGuid(protocol, guid)) {
            isShortcut = true;
            return writer->AddShortcutGuid(guid.c_str());
        }
        isShortcut = false;
        return false;
    });
}

void CXMLProtocolWriter::WriteProtocol(CXMLWriterFunctions* writer, const iProtocolInfo* protocol) {
    guarded(kClass, u"WriteProtocol", [&] {
        WriteComponent(writer, componentOf(protocol));
        ResetAttrs();
        StartElement(writer, ZQPROTOCOLTAG);
        {
            KeepReferencesScope noReferences(*writer, 0);
            const Array<Ptr<iComponentInfo>>& members = protocol->getComponents();
            for (std::uint32_t i = 0; i < members.getSize(); ++i) {
                if (members[i].get() == nullptr) {
                    throw Exception(u"%ls", u"Cannot dereference a NULL pointer");
                }
                CXMLDataWriter::WriteData(writer, members[i].get());
            }
        }
        Array<int> sources;
        Array<int> destinations;
        Array<unsigned int> types;
        if (writer->IsWriterFlagSet(CXMLWriterFunctions::LegacyProtocolLayout)) {
            protocol->getConnections(sources, destinations, types, kConnectionsWithTypes | kConnectionsAsIndices);
            for (std::uint32_t i = 0; i < sources.getSize(); ++i) {
                ResetAttrs();
                AddAttr(ZQCONNFROMATTR, static_cast<unsigned int>(sources[i]));
                AddAttr(ZQCONNTOATTR, static_cast<unsigned int>(destinations[i]));
                // The older form knows only pass and fail pipes: anything else is kept as a fail
                // pipe, as older readers expect, but not silently.
                if (types[i] != 1 && types[i] != 2) {
                    Exception::warnClass(kClass, u"WriteProtocol",
                                         u"The pipe from position %d to position %d of type %u is written as a fail pipe",
                                         sources[i], destinations[i], types[i]);
                }
                AddAttr(ZQTYPEATTR, types[i] == 1 ? u"true" : u"false");
                WriteElement(writer, ZQCONNECTTAG);
            }
        } else {
            protocol->getConnections(sources, destinations, types, kConnectionsWithTypes);
            for (std::uint32_t i = 0; i < sources.getSize(); ++i) {
                if (types[i] != 1 && types[i] != 2) {
                    throw Exception(u"%ls", u"Illegal port");
                }
                ResetAttrs();
                AddAttr(ZQCONNFROMATTR, static_cast<long>(sources[i]));
                AddAttr(ZQCONNTOATTR, static_cast<long>(destinations[i]));
                AddAttr(ZQTYPEATTR, types[i] == 1 ? u"true" : u"false");
                WriteElement(writer, ZQCONNECTIDTAG);
            }
        }
        if (protocol->getVersion() != 0) {
            ResetAttrs();
            AddAttr(ZQINTVALATTR, static_cast<unsigned int>(protocol->getVersion()));
            WriteElement(writer, ZQINTERNALVERSIONTAG);
        }
        ResetAttrs();
        EndElement(writer, ZQPROTOCOLTAG);
    });
}

void CXMLProtocolWriter::WriteInternalShortcut(CXMLWriterFunctions* writer, const iProtocolInfo* protocol) {
    guarded(kClass, u"WriteInternalShortcut", [&] {
        // The component element carries the GUID and the "ByLocalReference" flag, all that the
        // reader needs to find the network written earlier in the document.
        WriteComponent(writer, componentOf(protocol));
        ResetAttrs();
        WriteElement(writer, ZQPROTOCOLTAG);
    });
}

}  // namespace kestrel
