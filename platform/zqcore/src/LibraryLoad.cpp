// zqcore's list of its classes, bound to their tags when the library loads, so that creation by tag
// (the cookie store of the SOAP transport) finds them in any process that has zqcore loaded.
#include "zqcore/LibraryClasses.h"

#include "zqcore/HttpCookieStore.h"
#include "zqcore/ProcessContextAdapter.h"
#include "zqcore/SimpleSocket.h"

namespace zqcore {

namespace {

using kestrel::libraryClass;

// The library is linked, never registered: no row has a description.
constexpr kestrel::LibraryClass kClasses[] = {
    libraryClass<CHttpCookie>(),
    libraryClass<CHttpCookieStore>(),
    libraryClass<ProcessContextAdapter>(),
    libraryClass<CSimpleSocket>(),
};

[[maybe_unused]] const bool bound = (kestrel::bindLibraryClasses(kClasses), true);

}  // namespace

kestrel::LibraryClasses libraryClasses() { return kClasses; }

}  // namespace zqcore
