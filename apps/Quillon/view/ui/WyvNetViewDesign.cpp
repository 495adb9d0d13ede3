// CWyvNetView: design mode in the view: the change reports of its edits and the design-mode banner.
#include <unordered_set>
#include <vector>

#include <QtGui/QPainter>
#include <QtWidgets/QGraphicsView>

#include "core/ui/CurrentNode.h"
#include "view/ui/WyvNetViewPrivate.h"
#include "view/ui/DesignModeBanner.h"
#include "nodes/ui/DiagramLinks.h"
#include "nodes/ui/LinkNode.h"
#include "nodes/ui/ProtocolNode.h"
#include "nodes/ui/WatchWindowGuard.h"
#include "diagram/GoLink.h"
#include "diagram/GoSelection.h"
#include "kestrelCore/CatchProtocol.h"

namespace {

constexpr const char16_t* kViewDesignClass = u"CWyvNetView";
constexpr const char16_t* kAutoRunText = u"You are in Design Mode - Auto Run.";

CWyvNetView::QuickHelpShower& quickHelpShower() {
    static CWyvNetView::QuickHelpShower shower;
    return shower;
}

// Objects in the order first met, each once, and asked after in one step: a delete of thousands
// of components meets each of them many times.
class ObjectList {
public:
    bool has(const CGoObject* object) const { return m_listed.count(object) != 0; }
    // False when the object was listed already.
    bool add(CGoObject* object) {
        if (!m_listed.insert(object).second) {
            return false;
        }
        m_objects.push_back(object);
        return true;
    }
    const std::vector<CGoObject*>& objects() const { return m_objects; }

private:
    std::vector<CGoObject*> m_objects;
    std::unordered_set<const CGoObject*> m_listed;
};

}  // namespace

void CWyvNetView::UpdateDesignFeatures(int code) { UpdateDesignFeatures(code, std::vector<CGoObject*>()); }

void CWyvNetView::UpdateDesignFeatures(int code, const std::vector<CGoObject*>& objects) {
    kestrel::guarded(kViewDesignClass, u"UpdateDesignFeatures", [&] {
        if (CWyvNetDoc* doc = GetWyvNetDoc()) {
            doc->UpdateDesignFeatures(code, objects);
        }
    });
}

void CWyvNetView::UpdateDesignFeatures(int code, const kestrel::Array<CLinkNode*>& nodes) {
    ObjectList objects;
    for (std::uint32_t i = 0; i < nodes.getSize(); ++i) {
        objects.add(nodes[i]);
    }
    UpdateDesignFeatures(code, objects.objects());
}

std::vector<CGoObject*> CWyvNetView::nodesAffectedByDelete() {
    const std::vector<CGoObject*>& selection = GetSelection()->GetObjects();
    ObjectList deleted;
    for (CGoObject* object : selection) {
        if (auto* node = dynamic_cast<CLinkNode*>(object)) {
            deleted.add(node);
        }
    }
    ObjectList downstream;
    // The sources of deleted pipes that stay and are not listed yet: only a walk round a loop
    // could list one of them after its own walk, so while there is one every walk is made.
    std::unordered_set<const CGoObject*> unlistedSources;
    const auto listDownstreamOf = [&](CLinkNode* start) {
        // A node listed already was met by an earlier walk, which went on past it: what lies
        // downstream of it is listed too, the starts of the earlier walks aside.
        if (unlistedSources.empty() && downstream.has(start)) {
            return;
        }
        kestrel::Array<CLinkNode*> found;
        GetNodesToTheRight(start, found, true, false);
        for (std::uint32_t i = 0; i < found.getSize(); ++i) {
            if (downstream.add(found[i])) {
                unlistedSources.erase(found[i]);
            }
        }
    };
    for (CGoObject* object : selection) {
        if (auto* node = dynamic_cast<CLinkNode*>(object)) {
            listDownstreamOf(node);
        } else if (auto* link = dynamic_cast<CGoLink*>(object); link != nullptr && link->GetToPort() != nullptr) {
            auto* from = dynamic_cast<CPort*>(link->GetFromPort());
            if (CLinkNode* source = from != nullptr ? from->GetNode() : nullptr) {
                if (!deleted.has(source) && !downstream.has(source)) {
                    unlistedSources.insert(source);
                }
                listDownstreamOf(source);
            }
        }
    }
    std::vector<CGoObject*> affected;
    for (CGoObject* object : downstream.objects()) {
        if (!deleted.has(object)) {
            affected.push_back(object);
        }
    }
    if (!affected.empty()) {
        return affected;
    }
    // Nothing downstream: the components the deleted ones were joined to lose a neighbour.
    ObjectList neighbours;
    for (CGoObject* object : deleted.objects()) {
        const auto* node = static_cast<const CLinkNode*>(object);
        for (int type = 0; type < 3; ++type) {
            const CPort* port = node->GetPort(type);
            for (const CGoLink* link : port != nullptr ? port->GetLinks() : std::vector<CGoLink*>()) {
                auto* far = dynamic_cast<CPort*>(link->GetFromPort() == port ? link->GetToPort() : link->GetFromPort());
                CLinkNode* other = far != nullptr ? far->GetNode() : nullptr;
                if (other != nullptr && !deleted.has(other)) {
                    neighbours.add(other);
                }
            }
        }
    }
    return neighbours.objects();
}

// ---- The banner

bool CWyvNetView::ShowsDesignModeBanner() {
    CWyvNetDoc* doc = GetWyvNetDoc();
    return doc != nullptr && !doc->IsSubprotocolDocument() && !doc->IsDiffDocument() && doc->IsInDesignMode();
}

void CWyvNetView::PositionDesignModeBanner() {
    if (d->m_banner) {
        const int right = GetClientRectLP().right;
        d->m_banner->SetBoundingRect(GoRect::fromTopLeft(QPoint(CDesignModeBanner::kLeft, 0),
                                                      QSize(right + CDesignModeBanner::kExtraWidth, CDesignModeBanner::kHeight)));
    }
}

void CWyvNetView::ChangeDesignModeText() {
    CWyvNetDoc* doc = GetWyvNetDoc();
    if (!d->m_banner || doc == nullptr) {
        return;
    }
    const char16_t* text = doc->GetDMAutoRun() ? kAutoRunText : CDesignModeBannerRules::kBannerText;
    if (!d->m_banner->GetComment().equalsNoCase(text)) {
        d->m_banner->SetComment(text);
    }
}

void CWyvNetView::DrawAutoKestrelBanner(QPainter& painter) {
    kestrel::guardedCatch(kViewDesignClass, u"DrawAutoKestrelBanner", [&] {
        if (!d->m_banner) {
            d->m_banner = std::make_unique<CDesignModeBanner>(this);
        }
        PositionDesignModeBanner();
        ChangeDesignModeText();
        d->m_banner->Draw(painter);
    });
}

void CWyvNetView::RemoveAutoKestrelBanner() {
    if (d->m_banner) {
        d->m_banner.reset();
        canvas().viewport()->update();
    }
}

CWyvNetView::QuickHelpShower CWyvNetView::SetQuickHelpShower(QuickHelpShower shower) {
    QuickHelpShower old = std::move(quickHelpShower());
    quickHelpShower() = std::move(shower);
    return old;
}

void CWyvNetView::OnShowDMQuickHelpMsg() {
    if (quickHelpShower()) {
        quickHelpShower()(*this);
    }
}

bool CWyvNetView::DoMouseMove(int flags, QPoint client, QPoint document) {
    if (d->m_banner && d->m_banner->DoMouseMove(document)) {
        canvas().viewport()->update();
    }
    if (followWatchPress(flags, client, document)) {
        return true;
    }
    // The watch windows are not refreshed in the middle of a mouse move.
    CWatchWindowGuard guard(false, false);
    return CGoGridView::DoMouseMove(flags, client, document);
}

void CWyvNetView::OnClickOnBackground(QPoint document) {
    if (d->m_banner && d->m_banner->PtInObject(document) && d->m_banner->DoLButtonClick(document)) {
        OnShowDMQuickHelpMsg();
        return;
    }
    CGoGridView::OnClickOnBackground(document);
    // With nothing selected the parameters shown are the protocol's own.
    CWyvNetDoc* doc = GetWyvNetDoc();
    if (doc != nullptr && GetSelection()->IsEmpty()) {
        iCurrentNode::Get().SetCurrent(doc->GetRootNode());
        canvas().setFocus();
    }
}
