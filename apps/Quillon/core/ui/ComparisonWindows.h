// iComparisonWindows: the comparison windows that protocol views open beside them.
#pragma once

class CProtocolComparer;
class QWidget;
class iDiagramView;
namespace kestrel {
struct iComponentInfo;
}

// Installed once the comparison template is known (Set); without one no comparison opens and there
// is none to refresh or close. A subprotocol window's comparison is its top-level window's. UI
// thread only.
class iComparisonWindows {
public:
    virtual ~iComparisonWindows() = default;

    // The view's protocol compared with other (null: with its database version, or its comparison
    // again) in a comparison window whose tab stands behind the view's; the window is shown with the
    // view's side selected. Failures are shown.
    virtual void Open(iDiagramView& view, kestrel::iComponentInfo* other) {
        (void)view;
        (void)other;
    }
    // The view's comparison, run again when the protocol changed, comes to the front.
    virtual void Switch(iDiagramView& view) { (void)view; }
    // The view's comparison runs again (mode 1: when the protocol changed since, 2: with the
    // protocol as it stands); quiet shows no failure; with syncSelection the view's side is selected.
    virtual void Refresh(iDiagramView& view, int mode, bool quiet, bool syncSelection) {
        (void)view;
        (void)mode;
        (void)quiet;
        (void)syncSelection;
    }
    // The view's comparison window closes.
    virtual void Close(iDiagramView& view) { (void)view; }
    // The hooked subprotocol node, when modified, compared with its database version.
    virtual void CompareSubprotocols(iDiagramView& view) { (void)view; }
    // After the top-level view compared: the pane of the subprotocol window's difference comes
    // forward in its comparison when the difference has one; true when a pane was opened.
    virtual bool OpenSubprotocolPane(iDiagramView& from, iDiagramView& top) {
        (void)from;
        (void)top;
        return false;
    }
    // The comparison of the comparison window that holds the window (or is it); null for any
    // other window and for null.
    virtual CProtocolComparer* GetDiffWndComparer(const QWidget* window) {
        (void)window;
        return nullptr;
    }

    // The process-wide one, or null; the caller keeps it alive while it is set.
    static void Set(iComparisonWindows* windows);
    static iComparisonWindows& Get();
};
