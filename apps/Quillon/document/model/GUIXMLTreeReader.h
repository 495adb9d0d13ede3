// GUIXMLTreeReader: the reader that turns the protocol database's folder XML into explorer tree
// items, and the tree-build context it works in.
#pragma once

#include <exception>
#include <memory>

#include "document/model/ExplorerTreeSink.h"
#include "connection/model/ServerConnection.h"
#include "kestrel/Array.h"
#include "kestrel/BaseString.h"
#include "kestrel/ExpatImpl.h"
#include "kestrel/Ptr.h"

class CXMLRead;
class GUIXMLTabHandler;
class GUIXMLTreeHandler;

// Where the items go: one or two trees, each with the database path of its current folder and its
// current parent item. The reader works on its own copy; the handlers move the paths and items.
struct GUIXMLTreeBuildContext {
    kestrel::WideString firstTreePath;
    iExplorerTreeSink::Item firstTreeItem = nullptr;
    iExplorerTreeSink* firstTree = nullptr;  // optional
    kestrel::WideString secondTreePath;
    iExplorerTreeSink::Item secondTreeItem = nullptr;
    iExplorerTreeSink* secondTree = nullptr;  // always given
    kestrel::Ptr<CQNServerConnection> connection;
};

// An event reader over expat: a stack of element handlers follows the nesting of the XML. The root
// element must be "Tab" (A-Z folded); its "Folder" and "Component" children (exact names) become
// folder and component items, other children are ignored with all they hold. Inside a folder,
// "folder" matches with A-Z folded, "Component" only as spelt. Every item gets a new ComponentDefStruct, which
// its tree owns. UI thread only; one reader for one call.
class GUIXMLTreeReader : private kestrel::CExpatImpl {
public:
    explicit GUIXMLTreeReader(iExplorerItemLookups& lookups);
    ~GUIXMLTreeReader() override;

    // Reads the bytes into the context's trees. Every failure is logged under "GUIXMLTreeReader"
    // and answers false; the items inserted before it stay in the trees.
    virtual bool BuildTreeFromXML(const GUIXMLTreeBuildContext& context, const kestrel::Array<unsigned char>& bytes);
    // Reads the input in pieces of 2048 bytes; true at its end. Failures pass on: the parse error
    // ("XML Parse error line %d, character %d[ in '%ls']: %ls") or a handler's own error.
    bool Parse(const GUIXMLTreeBuildContext& context, CXMLRead& input);
    // The same for a document at hand, parsed where its bytes lie in one step (none copied into
    // the parser's buffer); failures pass on as Parse's.
    bool ParseBytes(const GUIXMLTreeBuildContext& context, const kestrel::Array<unsigned char>& bytes);

private:
    void CreateParser();
    void FreeParser();
    // What stopped the parse raised: the handler's own failure, else the parse error.
    [[noreturn]] void raiseParseFailure(const char16_t* sourceName);

    void OnPostCreate() override;
    void OnStartElement(const char* name, const char** attributes) override;
    void OnEndElement(const char* name) override;
    void OnCharacterData(const char* data, int length) override;
    // Runs a callback's work; its failure stops the parse and is kept for Parse to raise.
    template <class Body>
    void inCallback(Body&& body);
    void startElement(const char* name, const char** attributes);
    void endElement(const char* name);

    std::unique_ptr<GUIXMLTabHandler> m_rootHandler;
    kestrel::Array<GUIXMLTreeHandler*> m_handlers;  // not owned; null for an ignored element
    GUIXMLTreeBuildContext m_context;
    kestrel::Array<kestrel::WideString> m_attributeNames;
    kestrel::Array<kestrel::WideString> m_attributeValues;
    kestrel::WideString m_elementName;
    // The element name is that of the element started last and not yet ended: the end of an
    // element without children (most of them) finds its name widened already.
    bool m_nameOfOpenElement = false;
    kestrel::WideString m_text;
    bool m_textPending = false;
    std::exception_ptr m_failure;
};
