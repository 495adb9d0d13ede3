// CXMLProtocolEventHandler, the reader of a protocol's network: the "vlt:protocol" element.
#pragma once

#include <cstdint>

#include "Xylem/XMLVeltraneDataEventHandler.h"
#include "kestrel/Array.h"
#include "kestrel/Ptr.h"

namespace kestrel {

struct iProtocolInfo;
struct iComponentInfoProvider;

// Reads the members (each a "vlt:data" item of its own, so a subprotocol is read by a further
// protocol reader), the pipes, by local ids ("vlt:connectid") or, in the older form, by member
// positions ("vlt:connect"), and the version, into the context's current protocol. Once
// "vlt:connectid" is seen, "vlt:connect" pipes are dropped.
//
// When the element ends, the members and pipes are put into the protocol, and internal shortcuts
// are tied to the network of their GUID: the first occurrence in the document is mapped in the
// reading context, later ones (written as an empty "vlt:protocol") receive it, shared or copied by
// the context's share-local-references option.
//
// Made directly by the protocol document helper; it has no class tag.
class CXMLProtocolEventHandler : public CXMLEventHandler {
    KESTREL_CLASS(CXMLProtocolEventHandler, kNoPool)

    CXMLProtocolEventHandler();
    CXMLProtocolEventHandler(const CXMLProtocolEventHandler& other);
    ~CXMLProtocolEventHandler() override;

    CXMLEventHandler* start(XMLContext* context, const char16_t* name, const XMLAttributes& names,
                            const XMLAttributes& values) override;
    CXMLEventHandler* startElement(XMLContext* context, const char16_t* name, const XMLAttributes& names,
                                   const XMLAttributes& values) override;
    void characters(XMLContext*, const char16_t*) override {}
    // This one never reads text.
    bool IgnoresText() const override { return true; }
    // "Invalid component index (%d)" when a member does not land at its position, "Invalid
    // component index (%d) in connection table" for a pipe position beyond the members.
    void endElement(XMLContext* context, const char16_t* name) override;

    // How many protocols enclose the ones this reader reads; a protocol nested deeper than the
    // binary form allows fails with "Subprotocols are nested deeper than %d levels".
    void SetNesting(int nesting);

private:
    struct Pipe {
        int source;
        int destination;
        std::uint32_t type;
    };
    enum PipeForm { kNoPipes = 0, kByLocalID = 1, kByPosition = 2 };

    // "Illegal port type" for a type other than "true" or "false"; "Invalid protocol connection
    // data" when "from", "to" or "type" is missing.
    void BuildConnectionPipe(const XMLAttributes& names, const XMLAttributes& values);
    bool MapProtocolComponentInfo(iProtocolInfo* protocol, XMLContext* context);
    bool SetProtocolComponentInfo(XMLContext* context, iProtocolInfo* protocol);
    void ShareContextComponentInfo(XMLContext* context, XMLContext* memberContext, iComponentInfoProvider* provider);
    void FixShortcutsThatLookLikeCopies(XMLContext* context, iProtocolInfo* protocol);
    void resetState();

    iProtocolInfo* m_protocol = nullptr;
    Array<Ptr<CountedObject>> m_members;
    Array<Pipe> m_pipes;
    int m_pipeForm = kNoPipes;
    std::uint32_t m_version = 0;
    int m_nesting = 0;
    XMLVeltraneDataEventHandler m_dataHandler;
};

}  // namespace kestrel
