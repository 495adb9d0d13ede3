// The scaffolding of the XML interfaces.
#include "kestrel/iXML.h"

#include "kestrel/Class.h"

namespace kestrel {

// Splits the XML interfaces by base. The reader and writer functions and the two parsers name
// plain Object, while the object writer, the handler and iXMLObjects name CountedObject, which is
// the line to check before holding one by a counted pointer.
KESTREL_DEFINE_CLASS(iXMLReaderFunctions, "Veltrane.interface.iXMLReaderFunctions", Object)
KESTREL_DEFINE_CLASS(iXMLWriterFunctions, "Veltrane.interface.iXMLWriterFunctions", Object)
KESTREL_DEFINE_CLASS(iXMLTinyParser, "Veltrane.interface.iXMLTinyParser", Object)
KESTREL_DEFINE_CLASS(iXPathParser, "Veltrane.interface.iXPathParser", Object)
KESTREL_DEFINE_CLASS(iObjectXMLWriter, "Veltrane.interface.iObjectXMLWriter", CountedObject)
KESTREL_DEFINE_CLASS(iXMLHandler, "Veltrane.interface.iXMLHandler", CountedObject)
KESTREL_DEFINE_CLASS(iXMLObjects, "Veltrane.interface.iXMLObjects", CountedObject)

}  // namespace kestrel
