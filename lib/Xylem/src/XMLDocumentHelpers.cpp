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

// Reads the data element around a component or a protocol and directs the events inside it to the
// handlers for its parts. Each helper's start method checks the wrapper's attributes, makes the
// target object if the context has none, and sets its class name. After that a stack mirrors the
// open child elements, with a null entry for an element nobody reads, so that each end tag meets
// the entry of its own start tag. The protocol helper also keeps a state, set by the format
// attribute and moved on by the database item, which decides which children are accepted and when
// the rest is passed over.
KESTREL_DEFINE_CLASS(CXMLHelperComponent, "Veltrane.CXMLHelperComponent", CXMLEventHandler)
KESTREL_DEFINE_CLASS(CXMLHelperProtocol, "Veltrane.CXMLHelperProtocol", CXMLEventHandler)

// The newest format this build reads is its own version.
const char16_t* const kXMLNewestReadableFormat = kestrel::ProductVersionText;
// The data writer puts this same text on a current protocol wrapper, so the two constants have to
// change together. The match is by exact text: 8.0 would not count as 8.0.0.
const char16_t* const kXMLDatabaseItemFormat = u"8.0.0";

namespace {

constexpr const char16_t* kComponentHelperClass = u"CXMLHelperComponent";
constexpr const char16_t* kProtocolHelperClass = u"CXMLHelperProtocol";

Xylem::XmlNameConstant dbItemTag(ZQDBITEMTAG);

using kestrel::xylem_common::is;

// True for an empty text too, which is why narrowInto tests for that separately.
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
        // Narrowing unit by unit is right only below 0x80, where one unit is one UTF-8 byte. A
        // character such as U+00E9 needs two bytes and goes through the encoder.
        narrow = text.c_str();
        return narrow.c_str();
    }
    util::ConvertStringtoUTF8(text.c_str() != nullptr ? text.c_str() : u"", narrow, -1, false);
    return narrow.c_str();
}

// Passes an event on to the innermost open child's handler; a child nobody reads is null.
CXMLEventHandler* passStart(Stack<CXMLEventHandler*>& stack, XMLContext* context, const char16_t* name,
                            const XMLAttributes& names, const XMLAttributes& values) {
    // The stack must not be empty; the callers check its size first. Under a null entry the result
    // is null again, so everything inside an unread element is passed over while the depth stays
    // right.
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
        // The entry is popped even when it is null. An unread element with one child has pushed
        // two nulls, and its two end tags remove them, which leaves the parent's handler on top
        // again.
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
    // The copy fails at run time. Since the constructor does not finish, the destructor does not
    // run, and the leak detector needs no entry for the failed copy.
    throw Exception(u"Unable to clone CXMLHelperComponent");
}

CXMLHelperComponent::~CXMLHelperComponent() {
    guardedDestructor(kComponentHelperClass, [&] { RemoveFromLeakDetector(); });
}

// Begins a wrapper and may be called again for the next one, so it resets what the previous one
// left behind. It returns this helper, which then receives the children.
CXMLEventHandler* CXMLHelperComponent::start(XMLContext* context, const char16_t*, const XMLAttributes& names,
                                             const XMLAttributes& values) {
    return guarded(kComponentHelperClass, u"start()", [&]() -> CXMLEventHandler* {
        const WideString* className = nullptr;
        // The loop runs to the end, so if the attribute were listed twice the last value would
        // count.
        for (std::uint32_t i = 0; i < names.getSize(); ++i) {
            if (is(names[i].c_str(), ZQOBJECTATTR)) {
                className = &values[i];
            }
        }
        if (className == nullptr) {
            throw Exception(u"invalid vlt:data tag in XML file.  Classname of object must be specified.");
        }
        // A read that broke off inside an earlier wrapper can leave entries here, and they would
        // receive this wrapper's events.
        m_stack.resize(0);
        // An object the caller has put in the context is filled in place. A new one is made only
        // when there is none, and the context must then keep it, because the local holder ends
        // with this block.
        if (context->GetCountedObject() == nullptr) {
            Ptr<CComponentInfo> component(CComponentInfo::newInstance());
            context->SetCountedObject(component.get());
        }
        auto* component = static_cast<iComponentInfo*>(context->GetCountedObject()->getAs(iComponentInfo::Tag()));
        // Consecutive wrappers often name the same class, so the narrow form is kept and made
        // again only when the name changes. The flag is needed besides the comparison: before the
        // first conversion an empty class name would equal the still empty remembered one.
        if (!m_classNameMade || !(*className == m_classNameRead)) {
            // Made again from scratch: a failure leaves no half-made pair for the next wrapper.
            m_classNameMade = false;
            narrowInto(*className, m_className);
            m_classNameRead = *className;
            m_classNameMade = true;
        }
        component->setClassName(m_className.c_str());
        return this;
    });
}

// The handler of a child of the wrapper: its component or its data parameters; null for any other.
CXMLEventHandler* CXMLHelperComponent::child(XMLContext* context, const char16_t* name, const XMLAttributes& names,
                                             const XMLAttributes& values) {
    if (is(name, ZQCOMPONENTTAG)) {
        return m_component.start(context, name, names, values);
    }
    if (is(name, ZQPROPLISTTAG)) {
        return m_propertyList.start(context, name, names, values);
    }
    return nullptr;
}

CXMLEventHandler* CXMLHelperComponent::startElement(XMLContext* context, const char16_t* name,
                                                    const XMLAttributes& names, const XMLAttributes& values) {
    return guarded(kComponentHelperClass, u"startElement()", [&]() -> CXMLEventHandler* {
        // Something is pushed for each start tag, null included, because endElement pops once for
        // each end tag. With an open child the event belongs to that child, and the names known to
        // this helper are not looked at.
        m_stack.push(m_stack.getSize() > 0 ? passStart(m_stack, context, name, names, values)
                                           : child(context, name, names, values));
        return this;
    });
}

// Hands back the child's own handler and leaves m_stack alone, unlike startElement, which stacks
// the handler and returns this helper. Null means that nobody reads the child.
CXMLEventHandler* CXMLHelperComponent::RouteElement(XMLContext* context, const char16_t* name,
                                                    const XMLAttributes& names, const XMLAttributes& values,
                                                    XMLEventHandlerAdaptor*&) {
    return guarded(kComponentHelperClass, u"startElement()",
                   [&]() -> CXMLEventHandler* { return child(context, name, names, values); });
}

void CXMLHelperComponent::characters(XMLContext* context, const char16_t* text) {
    guarded(kComponentHelperClass, u"characters()", [&] { passCharacters(m_stack, context, text); });
}

// Text goes nowhere, or to a handler that would ignore it.
bool CXMLHelperComponent::IgnoresText() const { return nothingOnTop(m_stack) || m_stack.top()->IgnoresText(); }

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

// Unlike the component helper, it accepts a wrapper without a class name and then sets an empty
// one. The format decides both whether the item can be read and which form is expected inside.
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
                // Refuses a format newer than this build. If the build were 8.1.0, a wrapper
                // marked 9.0.0 would be refused and one marked 8.1.0 would pass.
                if (util::compareVersions(kXMLNewestReadableFormat, values[i].c_str(), -1) < 0) {
                    throw Exception(u"You are trying to read a component or protocol created with version %ls or "
                                    u"later of Quillon; it is not readable by the current version (%ls)",
                                    values[i].c_str(), kXMLNewestReadableFormat);
                }
                // Other readable formats leave the state at kInitial, where a component may stand
                // directly in the wrapper.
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
        // A protocol is also a component, and its class name is set through that interface.
        auto* component = static_cast<iComponentInfo*>(protocol->getAs(iComponentInfo::Tag()));
        component->setClassName(narrowInto(className, narrow));
        return this;
    });
}

// The handler of a child of the wrapper or of its database item: the item's component, network or
// data parameters; this helper itself for the database item and for anything after it; null for
// any other.
CXMLEventHandler* CXMLHelperProtocol::child(XMLContext* context, const char16_t* name, const XMLAttributes& names,
                                            const XMLAttributes& values) {
    if (m_state == kAfterDatabaseItem) {
        // What follows the database item is for older readers.
        return this;
    }
    if (is(name, ZQCOMPONENTTAG)) {
        // In the current format the component belongs inside the database item, which would have
        // moved the state on. Meeting it in this state means the item's tag is missing.
        if (m_state == kCurrentFormat) {
            throw Exception(u"The XML appears to be incorrectly formatted. This version of the xml format should "
                            u"include a <dbitem> tag.");
        }
        return m_component.start(context, name, names, values);
    }
    if (is(name, ZQPROTOCOLTAG)) {
        return m_network.start(context, name, names, values);
    }
    if (is(name, ZQPROPLISTTAG)) {
        return m_propertyList.start(context, name, names, values);
    }
    if (is(name, ZQDBITEMTAG)) {
        // From here components are accepted again. Returning this helper tells startElement not to
        // stack the element, so the item's children are matched by this same method.
        m_state = kInDatabaseItem;
        return this;
    }
    return nullptr;
}

CXMLEventHandler* CXMLHelperProtocol::startElement(XMLContext* context, const char16_t* name,
                                                   const XMLAttributes& names, const XMLAttributes& values) {
    return guarded(kProtocolHelperClass, u"startElement()", [&]() -> CXMLEventHandler* {
        if (m_stack.getSize() > 0) {
            m_stack.push(passStart(m_stack, context, name, names, values));
            return this;
        }
        // The elements this helper reads itself are not stacked: their children come here again.
        CXMLEventHandler* next = child(context, name, names, values);
        // A null handler differs from this helper and is stacked, so an unread child and its
        // contents are passed over as a unit.
        if (next != this) {
            m_stack.push(next);
        }
        return this;
    });
}

// Goes through child without stacking, but the state still moves on. For a database item, and for
// what follows it, the handler returned is this helper itself.
CXMLEventHandler* CXMLHelperProtocol::RouteElement(XMLContext* context, const char16_t* name,
                                                   const XMLAttributes& names, const XMLAttributes& values,
                                                   XMLEventHandlerAdaptor*&) {
    return guarded(kProtocolHelperClass, u"startElement()",
                   [&]() -> CXMLEventHandler* { return child(context, name, names, values); });
}

void CXMLHelperProtocol::characters(XMLContext* context, const char16_t* text) {
    guarded(kProtocolHelperClass, u"characters()", [&] { passCharacters(m_stack, context, text); });
}

// The empty stack is ruled out first, so top is not asked for an entry that is not there.
bool CXMLHelperProtocol::IgnoresText() const { return nothingOnTop(m_stack) || m_stack.top()->IgnoresText(); }

void CXMLHelperProtocol::endElement(XMLContext* context, const char16_t* name) {
    guarded(kProtocolHelperClass, u"endElement()", [&] {
        // The stack must be empty as well, so that an element of the same name deeper inside a
        // child is popped as usual. For a current wrapper the item's start sets kInDatabaseItem,
        // the component's start and end take the stack to one and back to zero, and the item's end
        // then sets kAfterDatabaseItem.
        if (m_state == kInDatabaseItem && m_stack.getSize() == 0 && dbItemTag.isName(name)) {
            m_state = kAfterDatabaseItem;
            return;
        }
        // Ends of elements that were not stacked, such as those after the database item, find the
        // stack empty and do nothing.
        passEnd(m_stack, context, name);
    });
}

}  // namespace kestrel
