// Binds the component libraries that cadence reaches only by class tag to the program that
// compiles this file: on Linux nothing registers them in a classes folder for it, so their
// classes are made present by linking them.
#include "zqParser/ParameterCollection.h"
#include "zqSSL/SslInitializer.h"

namespace {

[[maybe_unused]] const bool classesBound =
    CParameterCollection::Tag().getName() != nullptr && CSslInitializer::Tag().getName() != nullptr;

}  // namespace
