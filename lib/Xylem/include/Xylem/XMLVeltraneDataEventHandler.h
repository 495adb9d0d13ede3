// XMLVeltraneDataEventHandler, the handler of "vlt:data" item roots, and the document helper of
// property lists that it hands them to (the component and protocol helpers are in
// XMLDocumentHelpers.h).
#pragma once

#include "Xylem/XMLEventHandler.h"
#include "Xylem/XMLPropListEventHandler.h"
#include "kestrel/HashMap.h"

namespace kestrel {

class CXMLHelperComponent;
class CXMLHelperProtocol;

// Reads the property-list wrapper: makes the collection (unless the context already holds an
// object) and starts its property-list reader for a "vlt:proplist" child; other children are ignored.
//
// "Veltrane.CXMLHelperPropertyList".
class CXMLHelperPropertyList : public CXMLEventHandler {
    KESTREL_CLASS(CXMLHelperPropertyList, kNoPool)

    CXMLHelperPropertyList();
    // Refused: "Unable to clone CXMLHelperPropertyList".
    CXMLHelperPropertyList(const CXMLHelperPropertyList& other);
    ~CXMLHelperPropertyList() override;

    void characters(XMLContext* context, const char16_t* text) override;
    // Whether characters() would now change nothing, here and in every handler it passes text to.
    bool IgnoresText() const override;
    void endElement(XMLContext* context, const char16_t* name) override;
    CXMLEventHandler* startElement(XMLContext* context, const char16_t* name, const XMLAttributes& names,
                                   const XMLAttributes& values) override;
    CXMLEventHandler* start(XMLContext* context, const char16_t* name, const XMLAttributes& names,
                            const XMLAttributes& values) override;
    CXMLEventHandler* RouteElement(XMLContext* context, const char16_t* name, const XMLAttributes& names,
                                   const XMLAttributes& values, XMLEventHandlerAdaptor*& owner) override;
    bool RoutesElements() const override { return true; }

private:
    CXMLEventHandler* child(XMLContext* context, const char16_t* name, const XMLAttributes& names,
                            const XMLAttributes& values);

    CXMLPropListEventHandler m_propertyList;
    // The nesting below the wrapper, one entry (null: ignored) per open element.
    Stack<CXMLEventHandler*> m_stack;
};

// The document handler of "vlt:data" items: chooses a helper by the item's "object" class name
// through the reader's helper map and drives it through an adaptor.
//
// "Veltrane.XMLVeltraneDataEventHandler".
class XMLVeltraneDataEventHandler : public CXMLEventHandler {
    KESTREL_CLASS(XMLVeltraneDataEventHandler, kNoPool)

    XMLVeltraneDataEventHandler();
    XMLVeltraneDataEventHandler(const XMLVeltraneDataEventHandler& other);
    ~XMLVeltraneDataEventHandler() override;

    void characters(XMLContext*, const char16_t*) override {}
    // This one never reads text.
    bool IgnoresText() const override { return true; }
    void endElement(XMLContext*, const char16_t*) override {}
    CXMLEventHandler* startElement(XMLContext*, const char16_t*, const XMLAttributes&, const XMLAttributes&) override {
        return nullptr;
    }
    CXMLEventHandler* start(XMLContext* context, const char16_t* name, const XMLAttributes& names,
                            const XMLAttributes& values) override;
    // Ready for another document, as a new handler would be but for the helpers it has made: the
    // class name of the last item and that item's object are let go.
    void ReadyForNextDocument();

    // The helper for the class name; "Unable to create an XML factory for %ls." when the helper map
    // names no helper this library has or can make by its tag.
    CXMLEventHandler* GetHandler(XMLContext* context, const char16_t* className);

    // How many protocols enclose the items this handler reads (0 for a document's own items).
    void SetNesting(int nesting) { m_nesting = nesting; }

private:
    HashMap<WideString, CXMLEventHandler*> m_helpers;
    XMLEventHandlerAdaptor m_adaptor;
    WideString m_className;
    // The class name last looked up and its helper: the items of a protocol mostly share a class,
    // and a helper once found stays the one for its name.
    WideString m_lastClassName;
    CXMLEventHandler* m_lastHelper = nullptr;
    ObjPtr<CXMLHelperPropertyList> m_propertyListHelper;
    ObjPtr<CXMLHelperProtocol> m_protocolHelper;
    ObjPtr<CXMLHelperComponent> m_componentHelper;
    Ptr<CXMLEventHandler> m_moleculeHelper;
    int m_nesting = 0;
};

}  // namespace kestrel
