// iProtocolWindows: the open protocol windows as a whole: the application's document templates
// they open through, the error marks of their nodes, and the file a protocol is exported to.
#pragma once

#include <vector>

#include "kestrel/BaseString.h"

class CProtocolNode;
class QWidget;
class iDiagramView;
class iProtocolDocument;
namespace appframe {
class DocumentTemplate;
}
namespace kestrel {
struct iProtocolInfo;
}

// Installed by the main window while it lives (Set); without one there is no template and no
// window to mark. UI thread only.
class iProtocolWindows {
public:
    virtual ~iProtocolWindows() = default;

    // The window on top in the active child frame (for a protocol window, its view), or null.
    virtual QWidget* GetTopWindow() { return nullptr; }
    // The diagram view of the active window when that is a protocol window, else null.
    virtual iDiagramView* GetActiveWyvNetView() { return nullptr; }
    // The root node of the active protocol window's document, and the top-level document that
    // governs it (the document itself when it is one); null without an active protocol window.
    virtual CProtocolNode* GetActiveProtocolNode() { return nullptr; }
    virtual iProtocolDocument* GetActiveRootDoc() { return nullptr; }
    // The first open protocol document, in the protocol template's order, whose diagram holds the
    // protocol's node; null when none does.
    virtual iProtocolDocument* FindProtocolDoc(kestrel::iProtocolInfo* protocol) {
        (void)protocol;
        return nullptr;
    }
    // The application's templates, the protocol template first; none before they are made.
    virtual std::vector<appframe::DocumentTemplate*> GetDocumentTemplates() { return {}; }
    // The error marks of the protocol windows' nodes follow the run errors again (show), or all are
    // taken off; with a governing document, only the windows of its protocol are touched.
    virtual void ShowErrorsOnNodes(bool show, iProtocolDocument* governing) {
        (void)show;
        (void)governing;
    }

    // The export file chooser over the main window, starting in the folder last used: true on OK,
    // with the path and the name typed. False without a main window.
    virtual bool ChooseExportFile(kestrel::WideString& path, kestrel::WideString& name, bool isComponent) {
        (void)path;
        (void)name;
        (void)isComponent;
        return false;
    }

    // The process-wide one, or null; the caller keeps it alive while it is set.
    static void Set(iProtocolWindows* windows);
    static iProtocolWindows& Get();
};
