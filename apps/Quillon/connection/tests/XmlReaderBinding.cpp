// Links the XML library into the designer's model tests: it binds its classes when it loads, so that
// the readers made by class tag (the scheduler's answers, the server's data objects) are there, as
// the program reaches them through its registration files.
#include "Xylem/EntryPoints.h"

namespace {

[[maybe_unused]] const bool xmlReaderBound = !Xylem::libraryClasses().empty();

}  // namespace
