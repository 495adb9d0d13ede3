// Links the XML library and the parameter library into the program that compiles this file (the
// stand-in's tests and program): each binds the classes of its list when it loads, so that a launch
// from XML can be read with the XML reader and the parameter collections it makes by class tag. The
// StandIn library itself does not link them: its other users keep their own class table.
#include "Xylem/EntryPoints.h"
#include "zqParser/EntryPoints.h"

namespace {

[[maybe_unused]] const bool xmlReaderBound = !Xylem::libraryClasses().empty() && !zqParser::libraryClasses().empty();

}  // namespace
