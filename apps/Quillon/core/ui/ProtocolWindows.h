// iProtocolWindows: the open protocol windows as a whole: the application's document templates
// they open through, the error marks of their nodes, and the file a protocol is exported to.
#pragma once

#include <vector>

#include "kestrel/BaseString.h"

class iDiagramView;
class iProtocolDocument;
namespace appframe {
class DocumentTemplate;
}

// Installed by the main window while it lives (Set); without one there is no template and no
// window to mark. UI thread only.
class iProtocolWindows {
public:
    virtual ~iProtocolWindows() = default;

    // The diagram view of the active window when that is a protocol window, else null.
    virtual iDiagramView* GetActiveWyvNetView() { return nullptr; }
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
