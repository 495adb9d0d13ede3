// CProtocolViewComparisons: the comparison windows of protocol views: opened beside a view,
// refreshed and shown as its protocol changes, closed with it.
#pragma once

#include "core/ui/ComparisonWindows.h"
#include "kestrel/BaseString.h"
#include "kestrel/Ptr.h"

class CProtocolComparer;
class CWyvNetView;

// Installed by CProtocolDiffHelper once it has its templates; it keeps nothing of its own: each
// view holds its comparison document. Failures are shown as "Protocol comparison failed: \n\n%ls".
// UI thread only.
class CProtocolViewComparisons : public iComparisonWindows {
public:
    static const char16_t* const kComparisonFailed;

    void Open(iDiagramView& view, kestrel::iComponentInfo* other) override;
    void Switch(iDiagramView& view) override;
    void Refresh(iDiagramView& view, int mode, bool quiet, bool syncSelection) override;
    void Close(iDiagramView& view) override;
    void CompareSubprotocols(iDiagramView& view) override;
    bool OpenSubprotocolPane(iDiagramView& from, iDiagramView& top) override;
    CProtocolComparer* GetDiffWndComparer(const QWidget* window) override;

private:
    // Whether the view's comparison runs again for the mode (1: when the protocol changed since,
    // bit 2: the left side read again from the document).
    static bool PrepareForRecompare(CWyvNetView& view, int mode);
    static bool DoComparison(CWyvNetView& view, bool quiet);
    // A comparer whose left side is the view's protocol, and the database path of the explorer's
    // item for that protocol (found by its path, else its identity; empty when there is none or the
    // protocol never came from the database).
    static void PrepareComparer(CWyvNetView& view, kestrel::Ptr<CProtocolComparer>& comparer,
                                kestrel::WideString& itemPath);
};
