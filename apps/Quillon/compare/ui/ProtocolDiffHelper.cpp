// CProtocolDiffHelper: making comparers and comparison windows.
#include "compare/ui/ProtocolDiffHelper.h"

#include <QtWidgets/QMdiArea>

#include "compare/ui/ChildDiffFrame.h"
#include "nodes/ui/LinkNode.h"
#include "compare/model/ProtocolDiffPreferences.h"
#include "connection/model/ServerConnection.h"
#include "compare/ui/SplittedProtocolView.h"
#include "compare/ui/WyvNetDiffDoc.h"
#include "compare/ui/ProtocolViewComparisons.h"
#include "core/ui/DocumentTemplates.h"
#include "view/ui/WyvNetView.h"
#include "appframe/DocumentTemplate.h"
#include "kestrel/OnFailure.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/Exception.h"

namespace {

constexpr const char16_t* kClass = u"CProtocolDiffHelper";

// Returns a reference to the one stored pointer, so the same function reads and sets it. It is
// null until SetDocTemplates is called.
iDocumentTemplates*& diffTemplates() {
    static iDocumentTemplates* factory = nullptr;
    return factory;
}

// A null document, or a view outside a comparison window, leads to a null frame and nothing is
// closed. That lets OpenComparison call it at whatever point it failed.
void closeWindowOf(CWyvNetDiffDoc* doc) {
    CSplittedProtocolView* view = doc != nullptr ? doc->GetSplittedView() : nullptr;
    if (CChildDiffFrame* frame = CChildDiffFrame::FrameOf(view)) {
        frame->close();
    }
}

}  // namespace

void CProtocolDiffHelper::SetDocTemplates(iDocumentTemplates* factory) {
    diffTemplates() = factory;
    // The views' comparison windows open through the diffTemplates; they keep nothing else, so they
    // stay installed once they were, for the windows that close after the diffTemplates went.
    static CProtocolViewComparisons comparisons;
    // Runs for a null factory too, which is how the comparisons stay installed after the templates
    // went.
    iComparisonWindows::Set(&comparisons);
}

void CProtocolDiffHelper::CreateProtocolComparer(kestrel::Ptr<CProtocolComparer>& comparer, bool fromView) {
    kestrel::guarded(kClass, u"CreateProtocolComparer", [&] {
        kestrel::Object* made = kestrel::newInstance(CProtocolComparer::Tag());
        // Covers two failures at once: no object made for the tag, and an object of another class.
        // Both end in the exception below.
        auto* created = made != nullptr ? dynamic_cast<CProtocolComparer*>(made) : nullptr;
        if (created == nullptr) {
            throw kestrel::Exception(u"Unable to create CProtocolComparer instance!");
        }
        // The caller's pointer is set only here, once the object is known to be a comparer.
        comparer = kestrel::Ptr<CProtocolComparer>(created);
        // ID_SWITCH_VIEW reads this state back through GetSideState when a comparison window is
        // active.
        comparer->SetSideState(fromView ? 1 : 0);
    });
}

CWyvNetDiffDoc* CProtocolDiffHelper::CreateDiffDoc() {
    return kestrel::guarded(kClass, u"CreateDiffDoc", [&] {
        // Without templates no window can be made, so this ends with a clear message before the
        // pointer is used.
        if (diffTemplates() == nullptr) {
            throw kestrel::Exception(u"No document template for protocol comparisons");
        }
        appframe::DocumentTemplate* diffs = diffTemplates()->GetWyvNetDocTemplate(iDocumentTemplates::DiffTemplateId);
        // The template hands back a general document. Both a failed opening and a document of
        // another class give null here and throw below, so callers never get null.
        auto* doc = dynamic_cast<CWyvNetDiffDoc*>(diffs->OpenDocumentFile(appframe::OpenRequest(), false));
        if (doc == nullptr) {
            kestrel::throwNullDereference();
        }
        return doc;
    });
}

void CProtocolDiffHelper::ShowProtocolDiff(CWyvNetDiffDoc* doc) {
    kestrel::guarded(kClass, u"ShowProtocolDiff", [&] {
        // The window is found from the split view, so a document whose view does not sit in a
        // comparison window ends in the exception.
        CChildDiffFrame* frame = CChildDiffFrame::FrameOf(doc != nullptr ? doc->GetSplittedView() : nullptr);
        if (frame == nullptr) {
            kestrel::throwNullDereference();
        }
        frame->show();
        // Outside an MDI area the window is shown but there is nothing to activate it in.
        if (QMdiArea* area = frame->mdiArea()) {
            area->setActiveSubWindow(frame);
        }
    });
}

// The document has no influence on the scale, which is why OpenComparison can pass null.
int CProtocolDiffHelper::GetDiffScale(CWyvNetDoc*) { return CProtocolDiffPreferences::GetInstance().GetDefaultDiffScale(); }

// Takes over the comparer, compares first, and only then makes the window, fills it and shows it.
// Null means the comparison itself failed, with the reason in error; failures in the later steps
// throw.
CWyvNetDiffDoc* CProtocolDiffHelper::OpenComparison(kestrel::Ptr<CProtocolComparer> comparer, CWyvNetView* owner,
                                                    kestrel::WideString& error) {
    return kestrel::guarded(kClass, u"OpenComparison", [&]() -> CWyvNetDiffDoc* {
        if (comparer.get() == nullptr) {
            kestrel::throwNullDereference();
        }
        // A comparison that fails opens no window.
        if (!comparer->Compare(error)) {
            return nullptr;
        }
        CWyvNetDiffDoc* doc = CreateDiffDoc();
        // From here on an exception closes the half-made window, so none is left behind. It must
        // stand after CreateDiffDoc, which gives it the document to close.
        const kestrel::OnFailure closeWindow([doc] { closeWindowOf(doc); });
        // The comparer belongs to the document now; the local pointer must not be used below this
        // line.
        doc->SetProtocolComparer(std::move(comparer));
        CSplittedProtocolView* view = doc->GetSplittedView();
        if (view == nullptr) {
            kestrel::throwNullDereference();
        }
        view->OnInitialComparison(GetDiffScale(nullptr));
        // A comparison of two protocols from elsewhere has no owner, and its title is made without
        // a document.
        doc->SetDiffTitle(owner != nullptr ? owner->GetWyvNetDoc() : nullptr, false);
        view->UpdateDiffResults();
        // Told last: a window closed on a failure above must not clear the view's comparison.
        doc->SetOwnerView(owner);
        ShowProtocolDiff(doc);
        return doc;
    });
}

// Sets up both sides from the given models and leaves the rest to OpenComparison, with no owner
// view. The unnamed int has no effect.
bool CProtocolDiffHelper::CompareProtocols(kestrel::iComponentInfo* first, const char16_t* firstPath,
                                           kestrel::iComponentInfo* second, const char16_t* secondPath,
                                           CQNServerConnection* server, int, kestrel::WideString* error) {
    return kestrel::guarded(kClass, u"CompareProtocols", [&] {
        kestrel::Ptr<CProtocolComparer> comparer;
        CreateProtocolComparer(comparer, false);
        comparer->SetProvider(server);
        // One table for both sides, so left and right get the same treatment: first is the left
        // side, second the right.
        const struct {
            CProtocolComparer::Side side;
            kestrel::iComponentInfo* model;
            const char16_t* path;
        } sides[] = {{CProtocolComparer::LeftSide, first, firstPath}, {CProtocolComparer::RightSide, second, secondPath}};
        for (const auto& side : sides) {
            CProtocolComparer::CDiffProtocolInfo& info = comparer->GetSide(side.side);
            info.SetDiffProtocol(side.model, server, false, false);
            // A null or empty path leaves the side's path and title as they were.
            if (side.path != nullptr && *side.path != 0) {
                info.SetPath(side.path);
                info.SetTitle(side.path);
            }
        }
        kestrel::WideString reason;
        if (OpenComparison(std::move(comparer), nullptr, reason) == nullptr) {
            // The reason goes in as an argument and not as the format, so a percent sign in it is
            // plain text. It is reported here even when the caller gave no error to fill.
            kestrel::Exception(u"%ls", reason.c_str()).catchClass(kClass, u"CompareProtocols");
            if (error != nullptr) {
                *error = reason;
            }
            return false;
        }
        return true;
    });
}

// The text is emptied first, so no old label remains. A number of 3 gives "3"; 0, a negative
// number or a null node gives the empty text.
void CProtocolDiffHelper::GetDiffLabel(CLinkNode* node, kestrel::WideString& text) {
    text = u"";
    const int label = node != nullptr ? node->GetDiffState().GetLabelNumber() : 0;
    if (label > 0) {
        text.format(u"%d", label);
    }
}
