// The component and protocol document helpers, and the version gate of protocol wrappers.
#include "Xylem/XMLDocumentHelpers.h"
#include "XylemCommon.h"

#include "XmlNameConstant.h"
#include "Xylem/ComponentInfo.h"
#include "Xylem/ProtocolInfo.h"
#include "Xylem/XMLContext.h"
#include "Xylem/XmlVocabulary.h"
#include "kestrel/Versions.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/ProductVersion.h"
#include "kestrelCore/Unicode.h"

namespace kestrel {

KESTREL_DEFINE_CLASS(CXMLHelperComponent, "Veltrane.CXMLHelperComponent", CXMLEventHandler)
KESTREL_DEFINE_CLASS(CXMLHelperProtocol, "Veltrane.CXMLHelperProtocol", CXMLEventHandler)

// The newest format this build reads is its own version.
const char16_t* const kXMLNewestReadableFormat = kestrel::ProductVersionText;
const char16_t* const kXMLDatabaseItemFormat = u"8.0.0";

namespace {

constexpr const char16_t* kComponentHelperClass = u"CXMLHelperComponent";
constexpr const char16_t* kProtocolHelperClass = u"CXMLHelperProtocol";

Xylem::XmlNameConstant dbItemTag(ZQDBITEMTAG);

using kestrel::xylem_common::is;

bool isAscii(const WideString& text) {
    const char16_t* units = text.c_str();
    for (std::uint32_t i = 0, n = text.getLength(); i < n; ++i) {
        if (units[i] >= 0x80) {
            return false;
        }
    }
    return true;
}

// The text's UTF-8 form, written over narrow's content.
const char* narrowInto(const WideString& text, NarrowString& narrow) {
    // Class names are ASCII, whose UTF-8 is the same units as bytes: copied without the encoder.
    if (!text.isEmpty() && isAscii(text)) {
        narrow = text.c_str();
        return narrow.c_str();
    }
    util::ConvertStringtoUTF8(text.c_str() != nullptr ? text.c_str() : u"", narrow, -1, false);
    return narrow.c_str();
}

// Passes an event on to the innermost open child's handler; a child nobody reads is null.
CXMLEventHandler* passStart(Stack<CXMLEventHandler*>& stack, XMLContext* context, const char16_t* name,
                            const XMLAttributes& names, const XMLAttributes& values) {
    CXMLEventHandler* top = stack.top();
    return top != nullptr ? top->startElement(context, name, names, values) : nullptr;
}

void passCharacters(Stack<CXMLEventHandler*>& stack, XMLContext* context, const char16_t* text) {
    if (stack.getSize() > 0 && stack.top() != nullptr) {
        stack.top()->characters(context, text);
    }
}

// Whether text passed on now would go nowhere.
bool nothingOnTop(const Stack<CXMLEventHandler*>& stack) { return stack.getSize() == 0 || stack.top() == nullptr; }

void passEnd(Stack<CXMLEventHandler*>& stack, XMLContext* context, const char16_t* name) {
    if (stack.getSize() > 0) {
        if (CXMLEventHandler* top = stack.pop()) {
            top->endElement(context, name);
        }
    }
}

}  // namespace

// ---- Components

CXMLHelperComponent::CXMLHelperComponent() { AddToLeakDetector(); }

CXMLHelperComponent::CXMLHelperComponent(const CXMLHelperComponent& other)
    : CountedObject(other), CXMLEventHandler(other) {
    throw Exception(u"Unable to clone CXMLHelperComponent");
}

CXMLHelperComponent::~CXMLHelperComponent() {
    guardedDestructor(kComponentHelperClass, [&] { RemoveFromLeakDetector(); });
}

CXMLEventHandler* CXMLHelperComponent::start(XMLContext* context, const char16_t*, const XMLAttributes& names,
                                             const XMLAttributes& values) {
    return guarded(kComponentHelperClass, u"start()", [&]() -> CXMLEventHandler* {
        const WideString* className = nullptr;
        for (std::uint32_t i = 0; i < names.getSize(); ++i) {
            if (is(names[i].c_str(), ZQOBJECTATTR)) {
                className = &values[i];
            }
        }
        if (className == nullptr) {
            throw Exception(u"invalid vlt:data tag in XML file.  Classname of object must be specified.");
        }
        m_stack.resize(0);
        if (context->GetCountedObject() == nullptr) {
            Ptr<CComponentInfo> component(CComponentInfo::newInstance());
            context->SetCountedObject(component.get());
        }
        auto* component = static_cast<iComponentInfo*>(context->GetCountedObject()->getAs(iComponentInfo::Tag()));
        component->setClassName(narrowInto(*className, m_className));
        return this;
    });
}

CXMLEventHandler* CXMLHelperComponent::startElement(XMLContext* context, const char16_t* name,
                                                    const XMLAttributes& names, const XMLAttributes& values) {
    return guarded(kComponentHelperClass, u"startElement()", [&]() -> CXMLEventHandler* {
        CXMLEventHandler* next = nullptr;
        if (m_stack.getSize() > 0) {
            next = passStart(m_stack, context, name, names, values);
        } else if (is(name, ZQCOMPONENTTAG)) {
            next = m_component.start(context, name, names, values);
        } else if (is(name, ZQPROPLISTTAG)) {
            next = m_propertyList.start(context, name, names, values);
        }
        m_stack.push(next);
        return this;
    });
}

void CXMLHelperComponent::characters(XMLContext* context, const char16_t* text) {
    guarded(kComponentHelperClass, u"characters()", [&] { passCharacters(m_stack, context, text); });
}

// Text goes nowhere, or to a handler one of the helper's own readers handed out and that would ignore it.
bool CXMLHelperComponent::IgnoresText() const {
    if (nothingOnTop(m_stack)) {
        return true;
    }
    const CXMLEventHandler* top = m_stack.top();
    bool ignored = false;
    return (m_component.AnswersForText(top, ignored) || m_propertyList.AnswersForText(top, ignored)) && ignored;
}

void CXMLHelperComponent::endElement(XMLContext* context, const char16_t* name) {
    guarded(kComponentHelperClass, u"endElement()", [&] { passEnd(m_stack, context, name); });
}

// ---- Protocols

CXMLHelperProtocol::CXMLHelperProtocol() { AddToLeakDetector(); }

CXMLHelperProtocol::CXMLHelperProtocol(const CXMLHelperProtocol& other)
    : CountedObject(other), CXMLEventHandler(other) {
    throw Exception(u"Unable to clone CXMLHelperProtocol");
}

CXMLHelperProtocol::~CXMLHelperProtocol() {
    guardedDestructor(kProtocolHelperClass, [&] { RemoveFromLeakDetector(); });
}

CXMLEventHandler* CXMLHelperProtocol::start(XMLContext* context, const char16_t*, const XMLAttributes& names,
                                            const XMLAttributes& values) {
    return guarded(kProtocolHelperClass, u"start()", [&]() -> CXMLEventHandler* {
        WideString className;
        // Each wrapper says its own form: a wrapper without the current format is read in the older
        // form, whatever the helper's previous item was.
        m_state = kInitial;
        for (std::uint32_t i = 0; i < names.getSize(); ++i) {
            if (is(names[i].c_str(), ZQOBJECTATTR)) {
                className = values[i];
            } else if (is(names[i].c_str(), ZQFORMATATTR)) {
                if (util::compareVersions(kXMLNewestReadableFormat, values[i].c_str(), -1) < 0) {
                    throw Exception(u"You are trying to read a component or protocol created with version %ls or "
                                    u"later of Quillon; it is not readable by the current version (%ls)",
                                    values[i].c_str(), kXMLNewestReadableFormat);
                }
                if (values[i] == kXMLDatabaseItemFormat) {
                    m_state = kCurrentFormat;
                }
            }
        }
        m_stack.resize(0);
        if (context->GetCountedObject() == nullptr) {
            Ptr<CProtocolInfo> protocol(CProtocolInfo::newInstance());
            context->SetCountedObject(protocol.get());
        }
        auto* protocol = static_cast<iProtocolInfo*>(context->GetCountedObject()->getAs(iProtocolInfo::Tag()));
        NarrowString narrow;
        auto* component = static_cast<iComponentInfo*>(protocol->getAs(iComponentInfo::Tag()));
        component->setClassName(narrowInto(className, narrow));
        return this;
    });
}

CXMLEventHandler* CXMLHelperProtocol::startElement(XMLContext* context, const char16_t* name,
                                                   const XMLAttributes& names, const XMLAttributes& values) {
    return guarded(kProtocolHelperClass, u"startElement()", [&]() -> CXMLEventHandler* {
        if (m_state == kAfterDatabaseItem) {
            // What follows the database item is for older readers.
            return this;
        }
        CXMLEventHandler* next = nullptr;
        if (m_stack.getSize() > 0) {
            next = passStart(m_stack, context, name, names, values);
        } else if (is(name, ZQCOMPONENTTAG)) {
            if (m_state == kCurrentFormat) {
                throw Exception(u"The XML appears to be incorrectly formatted. This version of the xml format should "
                                u"include a <dbitem> tag.");
            }
            next = m_component.start(context, name, names, values);
        } else if (is(name, ZQPROTOCOLTAG)) {
            next = m_network.start(context, name, names, values);
        } else if (is(name, ZQPROPLISTTAG)) {
            next = m_propertyList.start(context, name, names, values);
        } else if (is(name, ZQDBITEMTAG)) {
            m_state = kInDatabaseItem;
            return this;
        }
        m_stack.push(next);
        return this;
    });
}

void CXMLHelperProtocol::characters(XMLContext* context, const char16_t* text) {
    guarded(kProtocolHelperClass, u"characters()", [&] { passCharacters(m_stack, context, text); });
}

bool CXMLHelperProtocol::IgnoresText() const {
    if (nothingOnTop(m_stack)) {
        return true;
    }
    const CXMLEventHandler* top = m_stack.top();
    bool ignored = false;
    return (m_network.AnswersForText(top, ignored) || m_component.AnswersForText(top, ignored) ||
            m_propertyList.AnswersForText(top, ignored)) &&
           ignored;
}

void CXMLHelperProtocol::endElement(XMLContext* context, const char16_t* name) {
    guarded(kProtocolHelperClass, u"endElement()", [&] {
        if (m_state == kInDatabaseItem && m_stack.getSize() == 0 && dbItemTag.isName(name)) {
            m_state = kAfterDatabaseItem;
            return;
        }
        passEnd(m_stack, context, name);
    });
}

}  // namespace kestrel
