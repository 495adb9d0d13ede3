// The binding and the registration array of a library's list of its classes.
#include "kestrel/LibraryClasses.h"

#include "kestrelCore/CatchProtocol.h"

namespace kestrel {

void bindLibraryClasses(LibraryClasses classes) {
    for (const LibraryClass& row : classes) {
        row.tag();
        row.classObject();
        row.leakDetector();
    }
}

Array<CKcmClassInfo> BuildClassArray(LibraryClasses classes) {
    return guarded(u"BuildClassArray", [&] {
        Array<CKcmClassInfo> registered;
        for (const LibraryClass& row : classes) {
            if (row.description != nullptr) {
                registered.add(CKcmClassInfo(row.tag().getName(), row.description, CKcmClassInfo::ProxyRegistration));
            }
        }
        return registered;
    });
}

}  // namespace kestrel
