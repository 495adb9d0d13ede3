// zqParser's list of its classes, bound to their tags when the library loads, and the registration
// entry points that register those made by tag elsewhere.
#include "zqParser/EntryPoints.h"

#include "kestrel/KcmLibraryUtils.h"
#include "kestrel/LibraryClasses.h"
#include "zqParser/CopyParamScratch.h"
#include "zqParser/ExpressionList.h"
#include "zqParser/ExpressionParser.h"
#include "zqParser/Parameter.h"
#include "zqParser/ParameterCollection.h"
#include "zqParser/ValidationContext.h"

namespace zqParser {

namespace {

using kestrel::libraryClass;

// Binding at load lets creation by tag find these classes in any process that has the library
// loaded. The four with a description are registered, in this order, so that a process that has not
// loaded the library finds it by their tags.
constexpr kestrel::LibraryClass kClasses[] = {
    libraryClass<zqBasicExpressionListImp>(),
    libraryClass<zqExpressionListImp>(),
    libraryClass<zqExpressionParser>("Expression Parser"),
    libraryClass<CParameter>("Component Parameter"),
    libraryClass<CCopyParamScratch>(),
    libraryClass<CParameterCollection>("Component Parameter Collection"),
    libraryClass<CValidationContext>("Validation Context"),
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

}  // namespace zqParser

extern "C" std::int32_t DllRegisterServer() { return zqParser::registration().run(true); }

extern "C" std::int32_t DllUnregisterServer() { return zqParser::registration().run(false); }
