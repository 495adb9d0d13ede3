// QNPackageUtils: package paths, display names and namespaces of the application's collections.
#include "connection/model/QNPackageUtils.h"

#include "connection/model/Collections.h"
#include "kestrel/CText.h"
#include "kestrelCore/CatchProtocol.h"

namespace QNPackageUtils {

namespace {

constexpr const char16_t* kClass = u"CWyvNetUtils";

bool isEmpty(const char16_t* text) { return text == nullptr || text[0] == 0; }

}  // namespace

bool IsValidPackageID(const char16_t* id) {
    return kestrel::guarded(kClass, u"QNPackageUtils::IsValidPackageID", [&] {
        return !isEmpty(id) && CQNCollections::GetInstance().FindCollectionByID(id) >= 0;
    });
}

const char16_t* GetPkgPathFromDisplayName(const char16_t* displayName) {
    return kestrel::guarded(kClass, u"QNPackageUtils::GetPkgPathFromDisplayName", [&]() -> const char16_t* {
        const CQNCollections& collections = CQNCollections::GetInstance();
        const int index = collections.FindCollectionByDisplayName(displayName);
        return index < 0 ? nullptr : collections.GetCollection(index).id.c_str();
    });
}

const char16_t* GetPkgDisplayNameFromPath(const char16_t* id) {
    return kestrel::guarded(kClass, u"QNPackageUtils::GetPkgDisplayNameFromPath", [&]() -> const char16_t* {
        const CQNCollections& collections = CQNCollections::GetInstance();
        const int index = collections.FindCollectionByID(id);
        return index < 0 ? nullptr : collections.GetCollection(index).displayName.c_str();
    });
}

bool GetPkgIDsFromNamespace(const char16_t* space, kestrel::Array<kestrel::WideString>& ids) {
    return kestrel::guarded(kClass, u"QNPackageUtils::GetPkgIDsFromNamespace", [&] {
        ids.resize(0);
        if (isEmpty(space)) {
            return false;
        }
        const CQNCollections& collections = CQNCollections::GetInstance();
        for (int i = 0; i < collections.GetCount(); ++i) {
            const CQNCollections::Collection& record = collections.GetCollection(i);
            const kestrel::WideString recordSpace = record.GetNamespace();
            if (!recordSpace.isEmpty() && kestrel::compareNoCase(recordSpace.c_str(), space) == 0) {
                ids.add(record.id);
            }
        }
        return ids.getSize() > 0;
    });
}

}  // namespace QNPackageUtils
