// CImportExportHelper: components and protocols between the protocol database and the disk: a
// diagram node exported to a file that the user picks, database items exported into a folder, and
// a folder tree of XML files imported into a database folder.
#pragma once

#include <functional>
#include <vector>

#include "kestrel/BaseString.h"

class CLinkNode;
class CQNServerConnection;
class QWidget;
class iExplorerTree;
struct ComponentDefStruct;
namespace kestrel {
struct iComponentInfo;
}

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

    // The items into the target folder, one file each (below it by the database path without the
    // folder part of the base path); the answer is shared by the run (2: ask when a file exists).
    // False when the run was cancelled, without a connection, or after a failure it reported.
    static bool Export(const std::vector<ComponentDefStruct*>& items, const kestrel::WideString& basePath,
                       const kestrel::WideString& targetFolder, int& answer, CQNServerConnection* connection);
    // The export folder chosen by the user, from and into "Options"/"FileDialogInitDir"; false when
    // none was chosen or after a failure it reported.
    static bool GetExportPath(kestrel::WideString& folder, QWidget* parent);
    // One node into one file, an existing file resolved through the answer (0: written at once).
    static void WriteOutComponent(const kestrel::WideString& path, CLinkNode* node, int& answer);
    // The local folder with everything below it into the database folder: its files into
    // folder + "\" + the local folder's name. Failures are reported.
    static void ImportFolder(iExplorerTree* tree, const kestrel::WideString& databaseFolder,
                             const kestrel::WideString& localFolder, CQNServerConnection* connection);
    // The walk of ImportFolder: false stops the whole import. Links to folders are not followed.
    static bool ImportDirectory(iExplorerTree* tree, const kestrel::WideString& databaseFolder,
                                const kestrel::WideString& localFolder, int& answer, CQNServerConnection* connection);

    // The diagram node of a loaded item (a protocol node for a protocol), which the export owns;
    // set at start-up by the shell, where the node kinds are known. The previous one is answered.
    using NodeMaker = std::function<CLinkNode*(CQNServerConnection* connection, kestrel::iComponentInfo* item,
                                               bool isProtocol)>;
    static NodeMaker SetNodeMaker(NodeMaker maker);

    // "Successfully exported " + the path.
    static const char16_t* const kExported;
    // "Unable to Export %ls open failed."
    static const char16_t* const kOpenFailed;
};
