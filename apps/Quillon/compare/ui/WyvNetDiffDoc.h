// CWyvNetDiffDoc: the document of a comparison window, and of each of its two diagram panes.
#pragma once

#include <memory>

#include "compare/model/ProtocolComparer.h"
#include "document/ui/WyvNetDoc.h"

class CSplittedProtocolView;
class CWyvNetView;

// The comparison window's own document owns the comparer and knows the protocol view whose
// comparison it is (none for a comparison opened from elsewhere); it has no root of its own. Each
// diagram pane shows one side in a side document of its own, which answers for the comparison
// through the window's document. Every comparison document is read-only: edits, runs, autosave and
// sticky notes are refused, and closing asks nothing. Used on the UI thread only.
class CWyvNetDiffDoc : public CWyvNetDoc {
public:
    CWyvNetDiffDoc();
    ~CWyvNetDiffDoc() override;

    // The protocol documents refuse edits, runs and autosave for a comparison document.
    bool IsDiffDocument() const override { return true; }
    bool canCloseFrame() override { return true; }

    // ---- The comparison window's document
    void SetProtocolComparer(kestrel::Ptr<CProtocolComparer> comparer);
    // The comparer of the comparison: a side document answers its window document's.
    CProtocolComparer* GetProtocolComparer() const;
    static CProtocolComparer* GetProtocolComparer(appframe::Document* document);
    // The protocol view whose comparison this is; told when the document goes.
    void SetOwnerView(CWyvNetView* view) { m_ownerView = view; }
    CWyvNetView* GetOwnerView() const { return m_ownerView; }
    // The window's view, or null.
    CSplittedProtocolView* GetSplittedView() const;
    // Marks the differences in both panes again and shows the current one; the level, index and
    // item arguments are kept for the callers that pass them ("-1", -1, null, null).
    void Refresh(const char16_t* level, int index, const void* left, const void* right, bool keepScroll);
    // The banner of a side shows its title and the level's difference count.
    void UpdateDiffBannerPane(CProtocolComparer::Side side, const char16_t* level, bool);
    // The window's title: the base side's title, shown as a protocol window shows its own; with the
    // document of the protocol view (when there is one) its title names the left side.
    void SetDiffTitle(CWyvNetDoc* viewDocument, bool);

    // ---- A side document
    void SetComparisonDocument(CWyvNetDiffDoc* document) { m_comparisonDoc = document; }
    CWyvNetDiffDoc* GetComparisonDocument() const { return m_comparisonDoc; }
    // The comparison window's document above a side document, else this one.
    CWyvNetDiffDoc* GetTopLevelDoc() { return m_comparisonDoc != nullptr ? m_comparisonDoc : this; }

protected:
    // A comparison document starts without a protocol.
    void onNewDocument() override {}

private:
    kestrel::Ptr<CProtocolComparer> m_comparer;
    CWyvNetView* m_ownerView = nullptr;
    CWyvNetDiffDoc* m_comparisonDoc = nullptr;
};
