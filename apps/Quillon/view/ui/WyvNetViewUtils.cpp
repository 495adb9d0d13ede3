// CWyvNetViewUtils: lookups over the objects of a protocol diagram.
#include "view/ui/WyvNetViewUtils.h"

#include "nodes/model/AddOnKinds.h"
#include "nodes/ui/CommentNode.h"
#include "nodes/ui/DiagramLinks.h"
#include "nodes/ui/LinkNode.h"
#include "nodes/ui/LinkNodeProcessData.h"
#include "nodes/ui/LinkNodeText.h"
#include "nodes/ui/NodeBitmap.h"
#include "nodes/ui/PipeStarter.h"

CLinkNode* CWyvNetViewUtils::GetRelatedNode(CGoObject* object, bool toSide) {
    if (object == nullptr) {
        return nullptr;
    }
    if (auto* node = dynamic_cast<CLinkNode*>(object)) {
        return node;
    }
    if (auto* link = dynamic_cast<CLink*>(object)) {
        CLinkNode* from = nullptr;
        CLinkNode* to = nullptr;
        bool fromPass = false;
        CLink::GetLinkInfo(link, from, fromPass, to);
        return toSide && to != nullptr ? to : from;
    }
    if (auto* starter = dynamic_cast<CPipeStarter*>(object)) {
        return starter->GetNode();
    }
    if (auto* time = dynamic_cast<CLinkNodeProcessData*>(object)) {
        return time->GetNode();
    }
    if (auto* note = dynamic_cast<CCommentNode*>(object)) {
        return note->GetLinkNode();
    }
    if (auto* image = dynamic_cast<CAddOnObject*>(object); image != nullptr && image->GetKind() == CAddOnKinds::Checkpoint) {
        return image->GetNode();
    }
    if (dynamic_cast<CLinkNodeText*>(object) != nullptr) {
        return dynamic_cast<CLinkNode*>(object->GetParent());
    }
    return nullptr;
}
