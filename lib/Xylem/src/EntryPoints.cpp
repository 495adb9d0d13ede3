// Xylem's list of its classes, bound to their tags when the library loads, and the registration
// entry points that register those made by tag elsewhere.
#include "Xylem/EntryPoints.h"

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
#include "Xylem/XMLTinyParser.h"
#include "Xylem/XMLVeltraneDataEventHandler.h"
#include "Xylem/XMLWriterFunctions.h"
#include "Xylem/XPathParser.h"
#include "kestrel/KcmLibraryUtils.h"
#include "kestrel/LibraryClasses.h"

namespace Xylem {

namespace {

using kestrel::libraryClass;

// Binding at load lets creation by tag find these classes in any process that has the library
// loaded. The four with a description are registered, in this order, for the deliverables that make
// them by tag without linking the library.
constexpr kestrel::LibraryClass kClasses[] = {
    libraryClass<kestrel::CComponentInfo>(),
    libraryClass<kestrel::CComponentList>(),
    libraryClass<kestrel::CConnectionList>(),
    libraryClass<kestrel::CComponentSetArrayRef>(),
    libraryClass<kestrel::CComponentSetHash>(),
    libraryClass<kestrel::CComponentSetOrdered>(),
    libraryClass<kestrel::CProtocolInfo>(),
    libraryClass<kestrel::CSubprotocolInfoTable>(),
    libraryClass<kestrel::XMLContext>(),
    libraryClass<kestrel::XMLEventHandlerAdaptor>(),
    libraryClass<kestrel::CXMLComponentEventHandler::ArgHandler>(),
    libraryClass<kestrel::CXMLComponentEventHandler>(),
    libraryClass<kestrel::CXMLComponentEventHandler::MetaDataHandler>(),
    libraryClass<kestrel::CXMLComponentWriter>(),
    libraryClass<kestrel::CXMLEventHandler>(),
    libraryClass<kestrel::XMLGenericDataEventHandler>(),
    libraryClass<kestrel::XMLVeltraneDataEventHandler>(),
    libraryClass<kestrel::iXMLReaderEventHandler>(),
    libraryClass<kestrel::CXMLDataWriter>(),
    libraryClass<kestrel::iXMLDataWriter>(),
    libraryClass<kestrel::CXMLHelperComponent>(),
    libraryClass<kestrel::CXMLHelperPropertyList>(),
    libraryClass<kestrel::CXMLHelperProtocol>(),
    libraryClass<kestrel::CXMLPropertyListWriter>(),
    libraryClass<kestrel::CXMLPropListEventHandler>(),
    libraryClass<kestrel::XMLPropListMultiValueHandler>(),
    libraryClass<kestrel::CXMLProtocolWriter>(),
    libraryClass<CXPathParser>("XPathParser"),
    libraryClass<CXPathTextNode>(),
    libraryClass<kestrel::CXMLReaderFunctions>("XMLReaderFunctions"),
    libraryClass<kestrel::CXMLWriterFunctions>("XMLWriterFunctions"),
    libraryClass<CXMLTinyParser>("XMLTinyParser"),
};

[[maybe_unused]] const bool bound = (kestrel::bindLibraryClasses(kClasses), true);

kestrel::CKcmLibraryRegistration& registration() {
    static kestrel::CKcmLibraryRegistration made(kClasses);
    return made;
}

// Stands in for the module entry point: the library's path is recorded when it is loaded.
[[maybe_unused]] const bool attached = (registration(), true);

}  // namespace

kestrel::LibraryClasses libraryClasses() { return kClasses; }

const kestrel::NarrowString& libraryIdentifier() { return registration().path(); }

}  // namespace Xylem

extern "C" std::int32_t DllRegisterServer() { return Xylem::registration().run(true); }

extern "C" std::int32_t DllUnregisterServer() { return Xylem::registration().run(false); }
