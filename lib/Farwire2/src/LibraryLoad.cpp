// Farwire2's classes, bound to their tags in one fixed order when the library loads.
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
// process that has the library loaded, as the registration files of the proxied classes expect.
bool registerLibraryClasses() {
    bindClass<CFileSoap>();
    bindClass<CLocatorSoap>();
    bindClass<iLocatorSoapImpl>();
    bindClass<CLogSoap>();
    bindClass<CRemoteWrapperUI>();
    bindClass<CRemoteWrapperUIForConsole>();
    bindClass<CRunnerSoap>();
    bindClass<CSessionSettings>();
    bindClass<CSessionSettingsHashWrapper>();
    bindClass<CSoapBase>();
    bindClass<CTestSoap>();
    bindClass<CXmldbSoap>();
    return true;
}

[[maybe_unused]] const bool registered = registerLibraryClasses();

}  // namespace
