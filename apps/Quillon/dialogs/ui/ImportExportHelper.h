// CImportExportHelper: a diagram node exported to a file that the user picks.
#pragma once

#include <functional>

#include "kestrel/BaseString.h"

class CLinkNode;

class CImportExportHelper {
public:
    // Exports the node's component or protocol XML to a file chosen in the export file dialog,
    // where the user may also rename the component: the file holds the new name (and, for a node
    // whose title is still a placeholder, the new title), while the node keeps its own. Validated
    // first when the primary server's export rule asks for it (validateAsNode: the node itself,
    // else its XML); a refusal or a cancel ends it. The path is one the caller may pass; it does
    // not preset the dialog. Failures pass on.
    static void ExportNode(const kestrel::WideString& path, CLinkNode* node, bool validateAsNode);

    // The file dialog: the chosen path and the (edited) name, false when the user cancelled. The
    // main frame's export chooser, or the one a test sets; the previous one is answered.
    using FileChooser = std::function<bool(kestrel::WideString& path, kestrel::WideString& name, bool isComponent)>;
    static FileChooser SetFileChooser(FileChooser chooser);

    // "Successfully exported " + the path.
    static const char16_t* const kExported;
    // "Unable to Export %ls open failed."
    static const char16_t* const kOpenFailed;
};
