// The document helpers of components and protocols: each reads one "vlt:data" wrapper, makes its
// object and routes the wrapper's children to the element readers. The protocol helper applies
// the version gate.
#pragma once

#include "Xylem/XMLComponentEventHandler.h"
#include "Xylem/XMLEventHandler.h"
#include "Xylem/XMLPropListEventHandler.h"
#include "Xylem/XMLProtocolEventHandler.h"

namespace kestrel {

// The newest wrapper format this reader reads; a later one is refused.
extern const char16_t* const kXMLNewestReadableFormat;  // the product version, "20.1.0.2208"
// The format of the current protocol wrapper, whose content sits in a "vlt:dbitem".
extern const char16_t* const kXMLDatabaseItemFormat;  // "8.0.0"

// A component wrapper: "vlt:component" and the "vlt:proplist" of its data parameters. Without an
// "object" class name it fails with "invalid vlt:data tag in XML file.  Classname of object must be
// specified.".
//
// "Veltrane.CXMLHelperComponent".
class CXMLHelperComponent : public CXMLEventHandler {
    KESTREL_CLASS(CXMLHelperComponent, kNoPool)

    CXMLHelperComponent();
    // Refused: "Unable to clone CXMLHelperComponent".
    CXMLHelperComponent(const CXMLHelperComponent& other);
    ~CXMLHelperComponent() override;

    CXMLEventHandler* start(XMLContext* context, const char16_t* name, const XMLAttributes& names,
                            const XMLAttributes& values) override;
    CXMLEventHandler* startElement(XMLContext* context, const char16_t* name, const XMLAttributes& names,
                                   const XMLAttributes& values) override;
    void characters(XMLContext* context, const char16_t* text) override;
    // Whether characters() would now change nothing, here and in every handler it passes text to.
    bool IgnoresText() const override;
    void endElement(XMLContext* context, const char16_t* name) override;
    CXMLEventHandler* RouteElement(XMLContext* context, const char16_t* name, const XMLAttributes& names,
                                   const XMLAttributes& values, XMLEventHandlerAdaptor*& owner) override;
    bool RoutesElements() const override { return true; }

private:
    CXMLEventHandler* child(XMLContext* context, const char16_t* name, const XMLAttributes& names,
                            const XMLAttributes& values);

    CXMLComponentEventHandler m_component;
    CXMLPropListEventHandler m_propertyList;
    Stack<CXMLEventHandler*> m_stack;
    // The class name in the form the component takes, written over for each wrapper whose class
    // name differs from the one it was made from: the members of a protocol mostly share a class.
    NarrowString m_className;
    WideString m_classNameRead;
    bool m_classNameMade = false;
};

// A protocol wrapper, in the current form (format "8.0.0", its content in a "vlt:dbitem", anything
// after the dbitem ignored) or an older one (content directly under the wrapper). A format later
// than kXMLNewestReadableFormat fails with "You are trying to read a component or protocol created
// with version %ls or later of Quillon; it is not readable by the current version (%ls)", and a
// current-form wrapper whose "vlt:component" stands outside a dbitem with "The XML appears to be
// incorrectly formatted. This version of the xml format should include a <dbitem> tag.".
//
// "Veltrane.CXMLHelperProtocol".
class CXMLHelperProtocol : public CXMLEventHandler {
    KESTREL_CLASS(CXMLHelperProtocol, kNoPool)

    CXMLHelperProtocol();
    // Refused: "Unable to clone CXMLHelperProtocol".
    CXMLHelperProtocol(const CXMLHelperProtocol& other);
    ~CXMLHelperProtocol() override;

    CXMLEventHandler* start(XMLContext* context, const char16_t* name, const XMLAttributes& names,
                            const XMLAttributes& values) override;
    CXMLEventHandler* startElement(XMLContext* context, const char16_t* name, const XMLAttributes& names,
                                   const XMLAttributes& values) override;
    void characters(XMLContext* context, const char16_t* text) override;
    // Whether characters() would now change nothing, here and in every handler it passes text to.
    bool IgnoresText() const override;
    void endElement(XMLContext* context, const char16_t* name) override;
    CXMLEventHandler* RouteElement(XMLContext* context, const char16_t* name, const XMLAttributes& names,
                                   const XMLAttributes& values, XMLEventHandlerAdaptor*& owner) override;
    bool RoutesElements() const override { return true; }

    // How many protocols enclose the protocols this helper reads.
    void SetNesting(int nesting) { m_network.SetNesting(nesting); }

private:
    enum DocumentState { kInitial = 0, kCurrentFormat = 1, kInDatabaseItem = 2, kAfterDatabaseItem = 3 };

    CXMLEventHandler* child(XMLContext* context, const char16_t* name, const XMLAttributes& names,
                            const XMLAttributes& values);

    CXMLProtocolEventHandler m_network;
    CXMLComponentEventHandler m_component;
    CXMLPropListEventHandler m_propertyList;
    Stack<CXMLEventHandler*> m_stack;
    int m_state = kInitial;
};

}  // namespace kestrel
