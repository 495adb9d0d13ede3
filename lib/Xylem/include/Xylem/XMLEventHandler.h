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
class XMLEventHandlerAdaptor;

// Attribute names and values arrive as two parallel arrays in document order.
using XMLAttributes = Array<WideString>;
// The attributes as the parser gives them: name, value, name, value ... up to a null, in UTF-8.
using XMLRawAttributes = const char* const*;

// The reader keeps a stack of plain handler pointers, one per open element, and calls the handler on
// top for each start tag (through RouteElement), run of text and end tag. A handler is owned by
// whoever made it.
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

    // Whether characters() would now change nothing; false where the handler cannot tell.
    virtual bool IgnoresText() const { return false; }
    // characters() for a reader that hands the text as it holds it: a handler that keeps the text
    // copies it without measuring it again. By default characters() with its units.
    virtual void TakeCharacters(XMLContext* context, WideString& text);

    // What startElement does, for a reader that keeps one stack of handlers for the whole document:
    // the handler that takes the child element's events itself, passing over handlers that would
    // only hand them on. owner comes in as the adaptor whose child context this handler's starts
    // get (null: the reader's own) and goes out as the one whose child context the returned
    // handler's starts are to get. By default this is startElement, and owner stays.
    virtual CXMLEventHandler* RouteElement(XMLContext* context, const char16_t* name, const XMLAttributes& names,
                                           const XMLAttributes& values, XMLEventHandlerAdaptor*& owner);
    // Whether RouteElement hands out the handler of each element itself, where startElement keeps
    // it on a stack of its own (the library's document helpers, which an adaptor drives); false by
    // default: an adaptor then hands its handler every event below the item.
    virtual bool RoutesElements() const { return false; }

    // RouteElement for a reader that has not widened the element's attributes: a handler that
    // reads them as they stand, widening only the texts it keeps, answers the element's handler
    // with taken set; otherwise it leaves taken false and changes nothing, and the reader widens
    // the attributes and calls RouteElement. Asked only of a handler whose RoutesRawElements() is
    // true, and owner stays as it came.
    virtual CXMLEventHandler* RouteRawElement(XMLContext* context, const char16_t* name,
                                              XMLRawAttributes attributes, bool& taken);
    bool RoutesRawElements() const { return m_routesRawElements; }

protected:
    CXMLEventHandler() = default;
    CXMLEventHandler(const CXMLEventHandler& other) = default;
    CXMLEventHandler& operator=(const CXMLEventHandler&) = default;
    ~CXMLEventHandler() override = default;

    // Set by a handler that overrides RouteRawElement: a plain member, so that the reader asks it
    // of every element without a call.
    bool m_routesRawElements = false;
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
    void ReleaseObject();

    void characters(XMLContext* context, const char16_t* text) override;
    void endElement(XMLContext* context, const char16_t* name) override;
    CXMLEventHandler* startElement(XMLContext* context, const char16_t* name, const XMLAttributes& names,
                                   const XMLAttributes& values) override;
    CXMLEventHandler* start(XMLContext* context, const char16_t* name, const XMLAttributes& names,
                            const XMLAttributes& values) override;
    // No handler, or one that ignores text now.
    bool IgnoresText() const override;

    // A handler that routes its elements hands out the handler of each child of the item, whose
    // starts then get this adaptor's routing context; any other keeps every event, through
    // startElement.
    CXMLEventHandler* RouteElement(XMLContext* context, const char16_t* name, const XMLAttributes& names,
                                   const XMLAttributes& values, XMLEventHandlerAdaptor*& owner) override;
    // The context the starts of the handlers it handed out get: as a child context of
    // startElement's would be, new but for the object map, the reference resolution and the kept
    // object. It is made so when a handler is handed out, and again after each start that got it.
    XMLContext* RoutingContext() { return &m_routingContext; }
    // Drops what a start left in the routing context.
    void SettleRoutingContext();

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
    // The routing context and what it holds besides a new context's options: the caller's object
    // map and reference resolution, taken at each routed start.
    XMLContext m_routingContext;
    iPropertyCollection* m_routingMap = nullptr;
    int m_routingFlags = 0;
    iComponentInfoProvider* m_routingProvider = nullptr;
};

}  // namespace kestrel
