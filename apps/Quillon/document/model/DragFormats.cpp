// The designer's own drag formats as MIME types, made from the process's start-up GUID.
#include "document/model/DragFormats.h"

#include "Xylem/ComponentIdentity.h"

namespace dragformats {
namespace {

kestrel::WideString typeOf(const char16_t* name) {
    kestrel::WideString type(u"application/x-");
    type += name;
    type += StartupGuid();
    return type;
}

}  // namespace

const kestrel::WideString& StartupGuid() {
    static const kestrel::WideString guid = kestrel::CreateNewComponentGuid();
    return guid;
}

kestrel::WideString TreeElementType() { return typeOf(u"VeltraneTreeElement_"); }
kestrel::WideString TreeElementsType() { return typeOf(u"VeltraneTreeElementMultiple_"); }
kestrel::WideString ServerFileListType() { return typeOf(u"VeltraneServerFileList_"); }

}  // namespace dragformats
