// zqcore's classes, bound to their tags in one fixed order when the library loads, so that creation
// by tag (the cookie store of the SOAP transport) finds them in any process that has zqcore loaded.
#include "zqcore/HttpCookieStore.h"
#include "zqcore/ProcessContextAdapter.h"

namespace {

template <class Cls>
void bindClass() {
    Cls::Tag();
    Cls::m_class();
    Cls::m_leakDetector();
}

bool registerLibraryClasses() {
    bindClass<CHttpCookie>();
    bindClass<CHttpCookieStore>();
    bindClass<ProcessContextAdapter>();
    return true;
}

[[maybe_unused]] const bool registered = registerLibraryClasses();

}  // namespace
