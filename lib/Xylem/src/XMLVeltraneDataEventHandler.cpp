// XMLVeltraneDataEventHandler and the property-list document helper: "vlt:data" items handed to the
// helper that their "object" class name calls for.
#include "Xylem/XMLVeltraneDataEventHandler.h"

#include "XylemCommon.h"

#include "Xylem/XMLContext.h"
#include "Xylem/XMLDocumentHelpers.h"
#include "Xylem/XmlVocabulary.h"
#include "kestrel/Constants.h"
#include "kestrelCore/CatchProtocol.h"

namespace kestrel {

KESTREL_DEFINE_CLASS(CXMLHelperPropertyList, "Veltrane.CXMLHelperPropertyList", CXMLEventHandler)
KESTREL_DEFINE_CLASS(XMLVeltraneDataEventHandler, "Veltrane.XMLVeltraneDataEventHandler", CXMLEventHandler)

namespace {

constexpr const char16_t* kComponentHelper = u"Veltrane.Component.XMLHelper";
constexpr const char16_t* kPropertyListHelper = u"Veltrane.PropertyList.XMLHelper";
constexpr const char16_t* kProtocolHelper = u"Veltrane.Protocol.XMLHelper";
// Molecules are read by a helper from outside the system, made by this tag.
constexpr const char16_t* kMoleculeHelper = u"Veltrane.Molecule.XMLHelper";

}  // namespace

// ---- The property-list helper

CXMLHelperPropertyList::CXMLHelperPropertyList() { AddToLeakDetector(); }

CXMLHelperPropertyList::CXMLHelperPropertyList(const CXMLHelperPropertyList& other)
    : CountedObject(other), CXMLEventHandler(other) {
    throw Exception(u"Unable to clone CXMLHelperPropertyList");
}

CXMLHelperPropertyList::~CXMLHelperPropertyList() {
    guardedDestructor(u"CXMLHelperPropertyList", [&] { RemoveFromLeakDetector(); });
}

CXMLEventHandler* CXMLHelperPropertyList::start(XMLContext* context, const char16_t*, const XMLAttributes&,
                                                const XMLAttributes&) {
    return guarded(u"CXMLHelperPropertyList::start()", [&]() -> CXMLEventHandler* {
        m_stack.resize(0);
        if (context->GetCountedObject() == nullptr) {
            ObjPtr<Object> made(::kestrel::newInstance(VLT_PropertyCollectionClassTag));
            auto* collection = static_cast<iPropertyCollection*>(made->getAs(iPropertyCollection::Tag()));
            made.release();
            context->SetCountedObject(collection);
        }
        return this;
    });
}

CXMLEventHandler* CXMLHelperPropertyList::startElement(XMLContext* context, const char16_t* name,
                                                       const XMLAttributes& names, const XMLAttributes& values) {
    return guarded(u"CXMLHelperPropertyList::startElement()", [&]() -> CXMLEventHandler* {
        CXMLEventHandler* next = nullptr;
        if (m_stack.getSize() > 0) {
            if (CXMLEventHandler* top = m_stack.top()) {
                next = top->startElement(context, name, names, values);
            }
        } else {
            next = child(context, name, names, values);
        }
        m_stack.push(next);
        return this;
    });
}

CXMLEventHandler* CXMLHelperPropertyList::RouteElement(XMLContext* context, const char16_t* name,
                                                       const XMLAttributes& names, const XMLAttributes& values,
                                                       XMLEventHandlerAdaptor*&) {
    return guarded(u"CXMLHelperPropertyList::startElement()",
                   [&]() -> CXMLEventHandler* { return child(context, name, names, values); });
}

// The handler of a child of the wrapper: the property list's reader, or null.
CXMLEventHandler* CXMLHelperPropertyList::child(XMLContext* context, const char16_t* name, const XMLAttributes& names,
                                                const XMLAttributes& values) {
    return xylem_common::is(name, ZQPROPLISTTAG) ? m_propertyList.start(context, name, names, values) : nullptr;
}

void CXMLHelperPropertyList::characters(XMLContext* context, const char16_t* text) {
    guarded(u"CXMLHelperPropertyList::characters()", [&] {
        if (m_stack.getSize() > 0 && m_stack.top() != nullptr) {
            m_stack.top()->characters(context, text);
        }
    });
}

bool CXMLHelperPropertyList::IgnoresText() const {
    return m_stack.getSize() == 0 || m_stack.top() == nullptr || m_stack.top()->IgnoresText();
}

void CXMLHelperPropertyList::endElement(XMLContext* context, const char16_t* name) {
    guarded(u"CXMLHelperPropertyList::endElement()", [&] {
        if (m_stack.getSize() > 0) {
            if (CXMLEventHandler* top = m_stack.pop()) {
                top->endElement(context, name);
            }
        }
    });
}

// ---- The document handler

XMLVeltraneDataEventHandler::XMLVeltraneDataEventHandler() : m_helpers(31) { AddToLeakDetector(); }

XMLVeltraneDataEventHandler::XMLVeltraneDataEventHandler(const XMLVeltraneDataEventHandler& other)
    : CountedObject(other), CXMLEventHandler(other), m_helpers(31), m_nesting(other.m_nesting) {
    AddToLeakDetector();
}

XMLVeltraneDataEventHandler::~XMLVeltraneDataEventHandler() {
    guardedDestructor(u"XMLVeltraneDataEventHandler", [&] { RemoveFromLeakDetector(); });
}

CXMLEventHandler* XMLVeltraneDataEventHandler::start(XMLContext* context, const char16_t* name,
                                                     const XMLAttributes& names, const XMLAttributes& values) {
    return guarded(u"XMLVeltraneDataEventHandler::start()", [&]() -> CXMLEventHandler* {
        for (std::uint32_t i = 0; i < names.getSize(); ++i) {
            if (names[i] == ZQOBJECTATTR) {
                m_className = values[i];
            }
        }
        if (m_className.isEmpty()) {
            return nullptr;
        }
        if (m_lastHelper == nullptr || m_className != m_lastClassName) {
            m_lastHelper = GetHandler(context, m_className.c_str());
            m_lastClassName = m_className;
        }
        CXMLEventHandler* helper = m_lastHelper;
        m_adaptor.ReleaseObject();
        m_adaptor.SetHandler(helper);
        return m_adaptor.start(context, name, names, values);
    });
}

void XMLVeltraneDataEventHandler::ReadyForNextDocument() {
    m_className = u"";
    m_adaptor.ReleaseObject();
}

CXMLEventHandler* XMLVeltraneDataEventHandler::GetHandler(XMLContext* context, const char16_t* className) {
    return guarded(u"XMLVeltraneDataEventHandler::GetHandler()", [&]() -> CXMLEventHandler* {
        // Looked up by the text itself: a key string is made only for a class name not yet seen.
        const auto cached = m_helpers.find(className);
        if (cached != m_helpers.end()) {
            return cached->getValue();
        }
        WideString helperName(kComponentHelper);
        if (iPropertyCollection* map = context->GetObjectMap()) {
            if (iProperty* entry = map->find(className)) {
                WideString text;
                entry->getValue().getString(text);
                if (!text.isEmpty()) {
                    helperName = text;
                }
            }
        }
        CXMLEventHandler* helper = nullptr;
        if (helperName == kPropertyListHelper) {
            if (m_propertyListHelper.get() == nullptr) {
                m_propertyListHelper = CXMLHelperPropertyList::newInstance();
            }
            helper = m_propertyListHelper.get();
        } else if (helperName == kProtocolHelper) {
            if (m_protocolHelper.get() == nullptr) {
                m_protocolHelper = CXMLHelperProtocol::newInstance();
                m_protocolHelper->SetNesting(m_nesting);
            }
            helper = m_protocolHelper.get();
        } else if (helperName == kComponentHelper) {
            if (m_componentHelper.get() == nullptr) {
                m_componentHelper = CXMLHelperComponent::newInstance();
            }
            helper = m_componentHelper.get();
        } else if (helperName == kMoleculeHelper) {
            // One molecule helper serves every molecule class name: the cache holds plain pointers,
            // so a helper once handed out is never replaced.
            if (m_moleculeHelper.get() == nullptr) {
                ObjPtr<Object> made(::kestrel::newInstance(kMoleculeHelper));
                auto* molecule = static_cast<CXMLEventHandler*>(made->getAs(CXMLEventHandler::Tag()));
                made.release();
                m_moleculeHelper = molecule;
            }
            helper = m_moleculeHelper.get();
        } else {
            throw Exception(u"Unable to create an XML factory for %ls.", className);
        }
        m_helpers.put(WideString(className), helper);
        return helper;
    });
}

}  // namespace kestrel
