// kestrel::CXMLProtocolWriter, which writes a protocol as its own "vlt:component" followed by its
// network, a "vlt:protocol" element with the members, the pipes and the version.
#pragma once

#include "Xylem/XMLComponentWriter.h"

namespace kestrel {

struct iProtocolInfo;

// Members are written through the data writer's choice of writer, so a subprotocol comes out as a
// full protocol of its own, at any depth; members never carry references, whatever the caller asked
// for the protocol itself.
//
// Internal subprotocol shortcuts (export versions after 7.5): the first occurrence of a shortcut's
// GUID in a document is written in full, every later one as its "vlt:component" and an empty
// "vlt:protocol", which the reader completes from the first. The writer entry object keeps the
// GUIDs written in the current document; its flag ExpandInternalShortcuts writes every one in full.
//
// "Veltrane.CXMLProtocolWriter".
class CXMLProtocolWriter : public CXMLComponentWriter {
    KESTREL_CLASS(CXMLProtocolWriter, kNoPool)

    CXMLProtocolWriter();
    CXMLProtocolWriter(const CXMLProtocolWriter& other);
    CXMLProtocolWriter& operator=(const CXMLProtocolWriter&) = delete;
    ~CXMLProtocolWriter() override;

    // The protocol, in full or as a shortcut. A shortcut still named "SubProtocol" is renamed
    // "Local Shortcut" first.
    void WriteData(CXMLWriterFunctions* writer, const CountedObject* object) override;
    void WriteProtocol(CXMLWriterFunctions* writer, const iProtocolInfo* protocol);
    void WriteInternalShortcut(CXMLWriterFunctions* writer, const iProtocolInfo* protocol);
    // isShortcut: whether the protocol is an internal shortcut; the result: whether its network is
    // written in full here, the first time its GUID comes in the document.
    bool IsInternalShortcut(CXMLWriterFunctions* writer, const iProtocolInfo* protocol, bool& isShortcut);
};

}  // namespace kestrel
