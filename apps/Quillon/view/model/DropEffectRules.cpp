// CDropEffectRules: the drop effect on entering a diagram view.
#include "view/model/DropEffectRules.h"

// Chooses the drop effect by the first test that settles it, so the order ranks the offers: a
// server file list beats files, and files beat a tree element.
int CDropEffectRules::EffectOnDragEnter(bool activeView, bool comparisonPane, const DragOffer& offer,
                                        const std::vector<ComponentDefStruct>* records) {
    if (!activeView) {
        return kDropEffectNone;
    }
    if (offer.serverFileList) {
        return kDropEffectLink;
    }
    if (offer.files || offer.fileGroupWithContents) {
        return kDropEffectCopy;
    }
    if (!offer.treeElement || records == nullptr) {
        return kDropEffectNone;
    }
    // The comparison pane turns away tree elements only; file offers were answered above. The
    // empty test must precede front().
    if (records->empty() || comparisonPane) {
        return kDropEffectNone;
    }
    const ComponentDefStruct& first = records->front();
    if (first.guid.equalsNoCase(u"{FavoriteFolderGUID}")) {
        return kDropEffectNone;
    }
    if (first.isFolder) {
        return kDropEffectNone;
    }
    return first.dragMode == 1 ? kDropEffectMove : kDropEffectCopy;
}
