// Xylem's classes, bound to their tags in one fixed order when the library loads.
#include "Xylem/ComponentInfo.h"
#include "Xylem/ComponentList.h"
#include "Xylem/ComponentReferenceSet.h"
#include "Xylem/ConnectionList.h"
#include "Xylem/ProtocolInfo.h"
#include "Xylem/SubprotocolInfoTable.h"
#include "Xylem/XMLComponentEventHandler.h"
#include "Xylem/XMLComponentWriter.h"
#include "Xylem/XMLContext.h"
#include "Xylem/XMLDataWriter.h"
#include "Xylem/XMLDocumentHelpers.h"
#include "Xylem/XMLEventHandler.h"
#include "Xylem/XMLGenericDataEventHandler.h"
#include "Xylem/XMLPropListEventHandler.h"
#include "Xylem/XMLPropertyListWriter.h"
#include "Xylem/XMLProtocolWriter.h"
#include "Xylem/XMLReaderFunctions.h"
#include "Xylem/XMLVeltraneDataEventHandler.h"
#include "Xylem/XMLWriterFunctions.h"
#include "kestrel/ClassTag.h"

namespace {

// A class's tag, class object and leak detector.
template <class Cls>
void bindClass() {
    Cls::Tag();
    Cls::m_class();
    Cls::m_leakDetector();
}

// The statics are reached through functions, so this is the order of the tags and bindings whatever
// order the files are initialised in; binding at load lets creation by tag find these classes in any
// process that has the library loaded.
bool registerLibraryClasses() {
    bindClass<kestrel::CComponentInfo>();
    bindClass<kestrel::CComponentList>();
    bindClass<kestrel::CConnectionList>();
    bindClass<kestrel::CComponentSetArrayRef>();
    bindClass<kestrel::CComponentSetHash>();
    bindClass<kestrel::CComponentSetOrdered>();
    bindClass<kestrel::CProtocolInfo>();
    bindClass<kestrel::CSubprotocolInfoTable>();
    bindClass<kestrel::XMLContext>();
    bindClass<kestrel::XMLEventHandlerAdaptor>();
    bindClass<kestrel::CXMLComponentEventHandler::ArgHandler>();
    bindClass<kestrel::CXMLComponentEventHandler>();
    bindClass<kestrel::CXMLComponentEventHandler::MetaDataHandler>();
    bindClass<kestrel::CXMLComponentWriter>();
    bindClass<kestrel::CXMLEventHandler>();
    bindClass<kestrel::XMLGenericDataEventHandler>();
    bindClass<kestrel::XMLVeltraneDataEventHandler>();
    bindClass<kestrel::iXMLReaderEventHandler>();
    bindClass<kestrel::CXMLDataWriter>();
    bindClass<kestrel::iXMLDataWriter>();
    bindClass<kestrel::CXMLHelperComponent>();
    bindClass<kestrel::CXMLHelperPropertyList>();
    bindClass<kestrel::CXMLHelperProtocol>();
    bindClass<kestrel::CXMLPropertyListWriter>();
    bindClass<kestrel::CXMLPropListEventHandler>();
    bindClass<kestrel::XMLPropListMultiValueHandler>();
    bindClass<kestrel::CXMLProtocolWriter>();
    bindClass<kestrel::CXMLReaderFunctions>();
    bindClass<kestrel::CXMLWriterFunctions>();
    return true;
}

[[maybe_unused]] const bool registered = registerLibraryClasses();

}  // namespace
