// Binds the XML reader and the parameter collections it makes by class tag to the program that
// compiles this file (the stand-in's tests and program), so that a launch from XML can be read.
// The StandIn library itself does not link them: its other users keep their own class table.
#include "Xylem/XMLReaderFunctions.h"
#include "zqParser/ParameterCollection.h"

namespace {

[[maybe_unused]] const bool xmlReaderBound =
    kestrel::CXMLReaderFunctions::Tag().getName() != nullptr && CParameterCollection::Tag().getName() != nullptr;

}  // namespace
