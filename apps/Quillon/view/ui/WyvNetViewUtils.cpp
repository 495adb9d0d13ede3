// CWyvNetViewUtils: lookups over the objects of a protocol diagram.
#include "WyvNetViewUtils.h"

#include "AddOnKinds.h"
#include "CommentNode.h"
#include "DiagramLinks.h"
#include "LinkNode.h"
#include "LinkNodeProcessData.h"
#include "LinkNodeText.h"
#include "NodeBitmap.h"
#include "PipeStarter.h"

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
