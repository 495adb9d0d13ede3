// Farwire2's list of its classes, bound to their tags when the library loads, and the registration
// entry points that register those other deliverables make by tag.
#include "Farwire2/EntryPoints.h"

#include "Farwire2/FileSoap.h"
#include "Farwire2/LocatorSoap.h"
#include "Farwire2/LogSoap.h"
#include "Farwire2/RemoteWrapperUI.h"
#include "Farwire2/RunnerSoap.h"
#include "Farwire2/SessionSettings.h"
#include "Farwire2/SoapBase.h"
#include "Farwire2/TestSoap.h"
#include "Farwire2/XmldbSoap.h"
#include "Farwire2/iLocatorSoapImpl.h"
#include "kestrel/KcmLibraryUtils.h"
#include "kestrel/LibraryClasses.h"

namespace Farwire2 {

namespace {

using kestrel::libraryClass;

// Binding at load lets creation by tag find these classes in any process that has the library
// loaded, as the registration files of the two registered classes expect: their files mark the
// library as their proxy, and they are registered in this order (the runner first).
constexpr kestrel::LibraryClass kClasses[] = {
    libraryClass<CFileSoap>(),
    libraryClass<CLocatorSoap>(),
    libraryClass<CRunnerSoap>("Runner Soap"),
    libraryClass<iLocatorSoapImpl>("iLocatorSoapImpl"),
    libraryClass<CLogSoap>(),
    libraryClass<CRemoteWrapperUI>(),
    libraryClass<CRemoteWrapperUIForConsole>(),
    libraryClass<CSessionSettings>(),
    libraryClass<CSessionSettingsHashWrapper>(),
    libraryClass<CSoapBase>(),
    libraryClass<CTestSoap>(),
    libraryClass<CXmldbSoap>(),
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

}  // namespace Farwire2

extern "C" std::int32_t DllRegisterServer() { return Farwire2::registration().run(true); }

extern "C" std::int32_t DllUnregisterServer() { return Farwire2::registration().run(false); }
