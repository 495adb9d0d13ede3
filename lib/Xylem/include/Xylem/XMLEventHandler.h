// The element handlers of the XML reader: their interface, their base and the adaptor that drives a
// handler with a private reading context.
#pragma once

#include "Xylem/XMLContext.h"
#include "kestrel/Array.h"
#include "kestrel/BaseString.h"
#include "kestrel/Interface.h"
#include "kestrel/Ptr.h"

namespace kestrel {

class XMLContext;
class CXMLEventHandler;

// Attribute names and values arrive as two parallel arrays in document order.
using XMLAttributes = Array<WideString>;

// The reader keeps a stack of plain handler pointers, one per open element, and calls the handler on
// top for each start tag, run of text and end tag. A handler is owned by whoever made it.
//
// "Veltrane.interface.XMLReaderEventHandler".
struct iXMLReaderEventHandler : public DynamicObject, public virtual CountedObject {
    VLT_INTERFACE(iXMLReaderEventHandler)

    // Everything that stood inside the handler's element since the previous tag, delivered once,
    // just before the next start or end tag.
    virtual void characters(XMLContext* context, const char16_t* text) = 0;
    virtual void endElement(XMLContext* context, const char16_t* name) = 0;
    // The handler of the new child element's events: this one, one it owns, or null (the child and
    // everything inside it are then ignored).
    virtual CXMLEventHandler* startElement(XMLContext* context, const char16_t* name, const XMLAttributes& names,
                                           const XMLAttributes& values) = 0;
    // Called instead of startElement for the element that opens an item.
    virtual CXMLEventHandler* start(XMLContext* context, const char16_t* name, const XMLAttributes& names,
                                    const XMLAttributes& values) = 0;
};

// "Veltrane.interface.XMLEventHandler".
class CXMLEventHandler : public iXMLReaderEventHandler {
    KESTREL_CLASS(CXMLEventHandler, kAbstract)

    // Prepares the handler for the next item root; nothing by default.
    virtual void Reset() {}
    // Prepares the handler for the next repeated item; nothing by default.
    virtual void ResetForNewRepeatTag() {}

protected:
    CXMLEventHandler() = default;
    CXMLEventHandler(const CXMLEventHandler& other) = default;
    CXMLEventHandler& operator=(const CXMLEventHandler&) = default;
    ~CXMLEventHandler() override = default;
};

// Wraps a handler (owned by the adaptor's owner) and keeps the object that its start put into the
// context. A child element reaches the wrapped handler with a fresh context that carries only the
// object map, the reference resolution and the kept object, so nested readers fill that object
// whatever the caller's context holds; text and end tags reach it with the caller's own context.
//
// "Veltrane.XMLEventHandlerAdaptor".
class XMLEventHandlerAdaptor : public CXMLEventHandler {
    KESTREL_CLASS(XMLEventHandlerAdaptor, kNoPool)

    XMLEventHandlerAdaptor();
    XMLEventHandlerAdaptor(const XMLEventHandlerAdaptor& other);
    ~XMLEventHandlerAdaptor() override;

    void SetHandler(CXMLEventHandler* handler) { m_handler = handler; }
    CXMLEventHandler* GetHandler() const { return m_handler; }
    CountedObject* GetObject() const { return m_object.get(); }
    void ReleaseObject() { m_object = nullptr; }

    void characters(XMLContext* context, const char16_t* text) override;
    void endElement(XMLContext* context, const char16_t* name) override;
    CXMLEventHandler* startElement(XMLContext* context, const char16_t* name, const XMLAttributes& names,
                                   const XMLAttributes& values) override;
    CXMLEventHandler* start(XMLContext* context, const char16_t* name, const XMLAttributes& names,
                            const XMLAttributes& values) override;

private:
    class ChildContextLoan;

    void startChild(XMLContext& own, XMLContext* context, const char16_t* name, const XMLAttributes& names,
                    const XMLAttributes& values);

    CXMLEventHandler* m_handler = nullptr;
    Ptr<CountedObject> m_object;
    // The context a child element's start is handed, kept for the next child so that one is not
    // built and destroyed at every element; what it points to is dropped when each call ends, as a
    // context of the call's own would be. A start that comes back in while it is lent gets its own.
    XMLContext m_childContext;
    bool m_childContextLent = false;
};

}  // namespace kestrel
