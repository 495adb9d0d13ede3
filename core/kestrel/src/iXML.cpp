// The scaffolding of the XML interfaces.
#include "kestrel/iXML.h"

#include "kestrel/Class.h"

namespace kestrel {

VLT_INTERFACE_STATICS(iXMLReaderFunctions, Object)
VLT_INTERFACE_STATICS(iXMLWriterFunctions, Object)
VLT_INTERFACE_STATICS(iXMLTinyParser, Object)
VLT_INTERFACE_STATICS(iXPathParser, Object)
VLT_INTERFACE_STATICS(iObjectXMLWriter, CountedObject)
VLT_INTERFACE_STATICS(iXMLHandler, CountedObject)
VLT_INTERFACE_STATICS(iXMLObjects, CountedObject)

}  // namespace kestrel
