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

}  // namespace

XMLEventHandlerAdaptor::XMLEventHandlerAdaptor() { AddToLeakDetector(); }

XMLEventHandlerAdaptor::XMLEventHandlerAdaptor(const XMLEventHandlerAdaptor& other)
    : CountedObject(other), CXMLEventHandler(other), m_handler(other.m_handler), m_object(other.m_object) {
    AddToLeakDetector();
}

XMLEventHandlerAdaptor::~XMLEventHandlerAdaptor() {
    guardedDestructor(kClass, [&] { RemoveFromLeakDetector(); });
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
        if (m_handler != nullptr) {
            XMLContext own;
            own.SetObjectMap(context->GetObjectMap());
            own.SetReferenceResolutionHandling(context->GetReferenceResolutionFlags(),
                                               context->GetComponentInfoProvider());
            own.SetCountedObject(m_object.get());
            m_handler->startElement(&own, name, names, values);
        }
        return this;
    });
}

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
