// CWyvNetUtils: a new protocol window whose view is the loaded protocol's.
#include "view/ui/WyvNetLoadedView.h"

#include <functional>

#include "connection/model/WyvNetUtils.h"
#include "document/ui/OpenRequestText.h"
#include "document/ui/WyvNetDoc.h"
#include "appframe/DocumentTemplate.h"
#include "appframe/OpenRequest.h"
#include "kestrelCore/CatchProtocol.h"

CWyvNetDoc* CWyvNetUtils::CreateNewWyvNetDoc(appframe::DocumentTemplate* docTemplate, const char16_t* text,
                                             bool makeVisible) {
    return kestrel::guarded(u"CWyvNetUtils", u"CreateNewWyvNetDoc", [&]() -> CWyvNetDoc* {
        if (docTemplate == nullptr) {
            return nullptr;
        }
        const appframe::OpenRequest request =
            text == nullptr || text[0] == 0 ? appframe::OpenRequest() : OpenRequestFromText(text);
        // The view class of the template is swapped for this one call, and set back however it ends.
        struct ViewClassSwap {
            appframe::DocumentTemplate& docs;
            std::function<appframe::View*()> kept;
            ~ViewClassSwap() { docs.setViewClass(std::move(kept)); }
        } swap{*docTemplate, docTemplate->setViewClass([] { return new CWyvNetLoadedView; })};
        return dynamic_cast<CWyvNetDoc*>(docTemplate->OpenDocumentFile(request, makeVisible));
    });
}
