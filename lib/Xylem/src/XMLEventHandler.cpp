// The element handler interface and base, and XMLEventHandlerAdaptor.
#include "Xylem/XMLEventHandler.h"

#include "Xylem/XMLContext.h"
#include "kestrelCore/CatchProtocol.h"

namespace kestrel {

KESTREL_DEFINE_CLASS(iXMLReaderEventHandler, "Veltrane.interface.XMLReaderEventHandler", DynamicObject)
KESTREL_DEFINE_CLASS(CXMLEventHandler, "Veltrane.interface.XMLEventHandler", iXMLReaderEventHandler)
KESTREL_DEFINE_CLASS(XMLEventHandlerAdaptor, "Veltrane.XMLEventHandlerAdaptor", CXMLEventHandler)

namespace {

constexpr const char16_t* kClass = u"XMLEventHandlerAdaptor";

// Whether a context holds the options a new one starts with (the ones its start does not set).
bool hasFreshOptions(const XMLContext& context) {
    return !context.GetShareLocalReferences() && context.GetKeepShortcutCopies() && context.GetAllowDecryption() &&
           !context.GetPadAttributes() && !context.GetFlatteningMode() &&
           context.GetMissingValueString().getString().c_str() == nullptr && context.GetEncryptionSecret()[0] == 0;
}

}  // namespace

// Lends the kept child context for one start and takes it back however the start ends: the objects
// the start left in it are dropped then, and options it changed are put back to a new context's.
class XMLEventHandlerAdaptor::ChildContextLoan {
public:
    explicit ChildContextLoan(XMLEventHandlerAdaptor& adaptor) : m_adaptor(adaptor) { m_adaptor.m_childContextLent = true; }
    ChildContextLoan(const ChildContextLoan&) = delete;
    ChildContextLoan& operator=(const ChildContextLoan&) = delete;
    ~ChildContextLoan() {
        guardedDestructor(kClass, [&] {
            XMLContext& kept = m_adaptor.m_childContext;
            kept.SetObjectMap(nullptr);
            kept.SetCountedObject(nullptr);
            if (kept.GetComponentInfoMap() != nullptr) {
                kept.SetComponentInfoMap(nullptr);
            }
            if (!hasFreshOptions(kept)) {
                kept = XMLContext();
            }
        });
        m_adaptor.m_childContextLent = false;
    }

private:
    XMLEventHandlerAdaptor& m_adaptor;
};

CXMLEventHandler* CXMLEventHandler::RouteElement(XMLContext* context, const char16_t* name, const XMLAttributes& names,
                                                const XMLAttributes& values, XMLEventHandlerAdaptor*&) {
    return startElement(context, name, names, values);
}

CXMLEventHandler* CXMLEventHandler::RouteRawElement(XMLContext*, const char16_t*, XMLRawAttributes, bool& taken) {
    taken = false;
    return nullptr;
}

void CXMLEventHandler::TakeCharacters(XMLContext* context, WideString& text) {
    characters(context, text.c_str() != nullptr ? text.c_str() : u"");
}

XMLEventHandlerAdaptor::XMLEventHandlerAdaptor() { AddToLeakDetector(); }

XMLEventHandlerAdaptor::XMLEventHandlerAdaptor(const XMLEventHandlerAdaptor& other)
    : CountedObject(other), CXMLEventHandler(other), m_handler(other.m_handler), m_object(other.m_object) {
    AddToLeakDetector();
}

XMLEventHandlerAdaptor::~XMLEventHandlerAdaptor() {
    guardedDestructor(kClass, [&] { RemoveFromLeakDetector(); });
}

void XMLEventHandlerAdaptor::ReleaseObject() {
    m_object = nullptr;
    m_routingContext.SetCountedObject(nullptr);
}

CXMLEventHandler* XMLEventHandlerAdaptor::start(XMLContext* context, const char16_t* name, const XMLAttributes& names,
                                                const XMLAttributes& values) {
    return guarded(kClass, u"start", [&]() -> CXMLEventHandler* {
        if (m_handler != nullptr) {
            m_handler->start(context, name, names, values);
        }
        m_object = context->GetCountedObject();
        return this;
    });
}

CXMLEventHandler* XMLEventHandlerAdaptor::startElement(XMLContext* context, const char16_t* name,
                                                       const XMLAttributes& names, const XMLAttributes& values) {
    return guarded(kClass, u"startElement", [&]() -> CXMLEventHandler* {
        if (m_handler == nullptr) {
            return this;
        }
        if (m_childContextLent) {
            XMLContext own;
            startChild(own, context, name, names, values);
            return this;
        }
        ChildContextLoan loan(*this);
        startChild(m_childContext, context, name, names, values);
        return this;
    });
}

// The child reaches the wrapped handler with only the object map, the reference resolution and the
// kept object of the caller's context.
void XMLEventHandlerAdaptor::startChild(XMLContext& own, XMLContext* context, const char16_t* name,
                                        const XMLAttributes& names, const XMLAttributes& values) {
    own.SetObjectMap(context->GetObjectMap());
    own.SetReferenceResolutionHandling(context->GetReferenceResolutionFlags(), context->GetComponentInfoProvider());
    own.SetCountedObject(m_object.get());
    m_handler->startElement(&own, name, names, values);
}

CXMLEventHandler* XMLEventHandlerAdaptor::RouteElement(XMLContext* context, const char16_t* name,
                                                      const XMLAttributes& names, const XMLAttributes& values,
                                                      XMLEventHandlerAdaptor*& owner) {
    if (m_handler == nullptr || !m_handler->RoutesElements()) {
        return startElement(context, name, names, values);
    }
    return guarded(kClass, u"startElement", [&]() -> CXMLEventHandler* {
        m_routingMap = context->GetObjectMap();
        m_routingFlags = context->GetReferenceResolutionFlags();
        m_routingProvider = context->GetComponentInfoProvider();
        SettleRoutingContext();
        CXMLEventHandler* next = m_handler->RouteElement(&m_routingContext, name, names, values, owner);
        SettleRoutingContext();
        owner = this;
        return next;
    });
}

// Only what differs from the context a child's start is to find is set: most starts leave it as
// they found it.
void XMLEventHandlerAdaptor::SettleRoutingContext() {
    XMLContext& routing = m_routingContext;
    if (routing.GetComponentInfoMap() != nullptr || !hasFreshOptions(routing)) {
        routing = XMLContext();
    }
    if (routing.GetObjectMap() != m_routingMap) {
        routing.SetObjectMap(m_routingMap);
    }
    if (routing.GetReferenceResolutionFlags() != m_routingFlags ||
        routing.GetComponentInfoProvider() != m_routingProvider) {
        routing.SetReferenceResolutionHandling(m_routingFlags, m_routingProvider);
    }
    if (routing.GetCountedObject() != m_object.get()) {
        routing.SetCountedObject(m_object.get());
    }
}

bool XMLEventHandlerAdaptor::IgnoresText() const { return m_handler == nullptr || m_handler->IgnoresText(); }

void XMLEventHandlerAdaptor::characters(XMLContext* context, const char16_t* text) {
    guarded(kClass, u"characters", [&] {
        if (m_handler != nullptr) {
            m_handler->characters(context, text);
        }
    });
}

void XMLEventHandlerAdaptor::endElement(XMLContext* context, const char16_t* name) {
    guarded(kClass, u"endElement", [&] {
        if (m_handler != nullptr) {
            m_handler->endElement(context, name);
        }
    });
}

}  // namespace kestrel
