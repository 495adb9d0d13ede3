// xml_text::isIgnoredBy: each of the library's handler classes answers for its own state.
#include "XMLTextInterest.h"

#include "Xylem/XMLComponentEventHandler.h"
#include "Xylem/XMLDocumentHelpers.h"
#include "Xylem/XMLEventHandler.h"
#include "Xylem/XMLPropListEventHandler.h"
#include "Xylem/XMLProtocolEventHandler.h"
#include "Xylem/XMLVeltraneDataEventHandler.h"
#include "kestrel/Class.h"

namespace kestrel::xml_text {

namespace {

// The class objects of the handlers that can answer, taken once.
struct AnsweringClasses {
    const Class* adaptor = &XMLEventHandlerAdaptor::m_class();
    const Class* componentHelper = &CXMLHelperComponent::m_class();
    const Class* protocolHelper = &CXMLHelperProtocol::m_class();
    const Class* propertyListHelper = &CXMLHelperPropertyList::m_class();
    const Class* documentHandler = &XMLVeltraneDataEventHandler::m_class();
    const Class* protocol = &CXMLProtocolEventHandler::m_class();
    const Class* component = &CXMLComponentEventHandler::m_class();
    const Class* argument = &CXMLComponentEventHandler::ArgHandler::m_class();
    const Class* propertyList = &CXMLPropListEventHandler::m_class();
    const Class* multiValue = &XMLPropListMultiValueHandler::m_class();
};

}  // namespace

bool isIgnoredBy(const CXMLEventHandler* handler) {
    if (handler == nullptr) {
        return true;
    }
    static const AnsweringClasses classes;
    // The class decides, not a cast: a class of another library that derives from one of these has
    // a class object of its own and so takes the text.
    const Class* kind = &handler->getClass();
    if (kind == classes.adaptor) {
        return static_cast<const XMLEventHandlerAdaptor*>(handler)->IgnoresText();
    }
    if (kind == classes.argument) {
        return static_cast<const CXMLComponentEventHandler::ArgHandler*>(handler)->IgnoresText();
    }
    if (kind == classes.component) {
        return static_cast<const CXMLComponentEventHandler*>(handler)->IgnoresText();
    }
    if (kind == classes.componentHelper) {
        return static_cast<const CXMLHelperComponent*>(handler)->IgnoresText();
    }
    if (kind == classes.protocolHelper) {
        return static_cast<const CXMLHelperProtocol*>(handler)->IgnoresText();
    }
    if (kind == classes.protocol) {
        return static_cast<const CXMLProtocolEventHandler*>(handler)->IgnoresText();
    }
    if (kind == classes.propertyList) {
        return static_cast<const CXMLPropListEventHandler*>(handler)->IgnoresText();
    }
    if (kind == classes.multiValue) {
        return static_cast<const XMLPropListMultiValueHandler*>(handler)->IgnoresText();
    }
    if (kind == classes.propertyListHelper) {
        return static_cast<const CXMLHelperPropertyList*>(handler)->IgnoresText();
    }
    if (kind == classes.documentHandler) {
        return static_cast<const XMLVeltraneDataEventHandler*>(handler)->IgnoresText();
    }
    return false;
}

}  // namespace kestrel::xml_text
