// CWyvNetUtils: the designer's helpers for version texts, package versions on the primary server,
// help availability, expiry delays and the platform version, the file context of server files,
// and the lookups of documents, views and nodes that every window uses.
#pragma once

#include <cstdint>

#include "Xylem/ExportVersion.h"
#include "kestrel/Array.h"
#include "kestrel/BaseString.h"
#include "kestrel/HashMap.h"
#include "kestrel/Ptr.h"

class CLinkNode;
class CProtocolNode;
class CQNServerConnection;
class CWyvNetDoc;
class CWyvNetHtmlViewBase;
class CWyvNetView;
class CSplittedProtocolView;
class CWyvNetTiledView;
class QWidget;
class CXmldbSoap;
class CGoObject;
struct ComponentDefStruct;
namespace appframe {
class Document;
class DocumentTemplate;
}  // namespace appframe
namespace kestrel {
struct iComponentInfo;
struct iFileContext;
struct iPropertyCollection;
struct iProtocolInfo;
}  // namespace kestrel

// Stateless functions, called on the user-interface thread. Failures pass on with the class
// "CWyvNetUtils" and the function's name.
class CWyvNetUtils {
public:
    // Where the helpers show a message to the user: the designer's window layer sets one, tests
    // answer it. Without one, the message goes to the error log as a warning.
    class MessageUi {
    public:
        virtual ~MessageUi() = default;
        // An information message with an OK button.
        virtual void ShowInformation(const kestrel::WideString& text) = 0;
    };
    // The process-wide one (null for none); the caller keeps it alive while it is set.
    static void SetMessageUi(MessageUi* ui);

    // -1, 0 or 1 as left is lower, equal or higher, comparing the leading dot-separated integers one
    // by one, at most depth of them (a missing number counts as 0, blanks around numbers are read,
    // a null text reads as 0).
    static int CompareVersions(const char16_t* left, const char16_t* right, int depth);

    // The version of the package installed on the primary server, read from the server's check
    // page (the older page when the newer cannot be opened); the line read is trimmed. False, the
    // version empty, for an empty path or when neither page opens. Without a server,
    // InvalidIndexException (0, -1).
    static bool GetPackageVersion(const char16_t* packagePath, kestrel::WideString& version);

    // Whether the server's online help ("veltrane/docs") is at least the required version; when it
    // is older, the user is told so. True when nothing is required or the help version cannot be
    // read.
    static bool MeetHelpVersionRequirement(const char16_t* requiredVersion);

    // Seconds from now until now plus the delay (amount of "Seconds", "Minutes", "Hours", "Days",
    // "Weeks", "Months" or "Years", letters A-Z in any case); an unknown unit adds nothing.
    static std::int64_t GetExpirationSecondsFromDelay(const char16_t* amount, const char16_t* unit);

    // The Windows version tests of callers written for Windows: this platform counts as a version
    // after Vista.
    static bool IsWinVistaOrHigher() { return true; }
    static bool IsWinVista() { return false; }

    // The author as shown: the display name of the package whose path the author is, else the
    // author itself; empty for an empty author.
    static void GetDisplayAuthor(const char16_t* author, kestrel::WideString& display);

    // ---- Protocol file names, file-dialog filters and export formats (WyvNetUtilsFiles.cpp). The
    // filters are in the "|" form ("description|patterns|...|"); the file dialog turns them into
    // its own. The protocol extensions are ".qnxml" and ".xml" (zqFileName's mask 23).

    // Whether the name ends with a protocol extension, so that the protocol database takes it.
    static bool CanFileBeXMLDBItem(const char16_t* path);
    // The name without its protocol extension and that extension: true. For a name without one,
    // the name itself, ".xml" and false.
    static bool SplitStandardXmlFilename(const kestrel::WideString& name, kestrel::WideString& base,
                                         kestrel::WideString& extension);
    // Kind 0 (open and import): one entry for both extensions, ending in "||"; kind 1 (export): one
    // entry per extension, without a closing "|"; any other kind leaves the filter. The default
    // extension is "*.qnxml" for every kind.
    static void GetFileOperationTemplates(int kind, kestrel::WideString& filter, kestrel::WideString& defaultExtension);
    // The formats a protocol can be exported in; index 0 is the current one (8.0), the only one.
    static int GetExportFileVersionCount();
    // The format at the index; the current one for an index outside the table.
    static kestrel::ExportVersion GetExportFileVersion(int index);
    // The export filter of kind 1, an entry for each older format, and one closing "|"; the filter.
    static kestrel::WideString GetExportFileTypeFilter(kestrel::WideString& filter, kestrel::WideString& defaultExtension);
    // Appends the export filter as one element, then the name of each older format.
    static void GetExportFileTypeList(kestrel::Array<kestrel::WideString>& list);

    // The order of database items in lists: folders first, then names in natural order (A-Z folded,
    // runs of digits by value); 0 when either is null.
    static int CompareExplorerItems(const ComponentDefStruct* a, const ComponentDefStruct* b);

    // Reads the server data object at the path as a property list and gives each name's value
    // text (WyvNetUtilsDataObjects.cpp). The first names-count values are emptied first (a shorter
    // values array is InvalidIndexException); names without a property stay empty. False when the
    // object has no bytes or holds no property list.
    static bool GetPropertiesFromDataObject(CXmldbSoap* database, const char16_t* dataObjectPath,
                                            const kestrel::Array<kestrel::WideString>& names,
                                            kestrel::Array<kestrel::WideString>& values);

    // ---- Server files (WyvNetUtilsFileContext.cpp)
    // A new file context carrying the connection's session id, in the caller's pointer (what it held
    // is released). It sends the session with no request until told to (below).
    static void CreateFileContext(CQNServerConnection* connection, kestrel::Ptr<kestrel::iFileContext>& context);
    // The context sends its session with requests only when the address lies on the connection's
    // own server (its root or secure root: scheme, host and port); another host never gets it.
    static void SetSendSessionToOwnServer(kestrel::iFileContext* context, CQNServerConnection* connection,
                                          const char16_t* address);

    // ---- Lookups (document/ui, WyvNetUtilsLookups.cpp). Null arguments give null, false or -1.
    // The object itself when it is of the class, else null.
    static CWyvNetDoc* GetCWyvNetDoc(appframe::Document* document);
    static CLinkNode* GetLinkNode(CGoObject* object);
    static CProtocolNode* GetProtocolNode(CGoObject* object);
    static CWyvNetDoc* GetDocRootDoc(CWyvNetDoc* doc);
    // The subprotocol node of the top-level diagram that, through any nesting, holds the document.
    static CProtocolNode* GetSubNodeInTopLevelDoc(CWyvNetDoc* doc);
    static bool HasOpenSubprotocolDocument(CProtocolNode* node);
    // An empty top-level document titled "New Protocol..." (A-Z in any case).
    static bool IsBlankNewProtocol(CWyvNetDoc* doc);
    static CWyvNetDoc* GetSearchDocument(CWyvNetDoc* doc);
    // The document of the active window of the multi-document area, when it is a protocol document
    // (WyvNetUtilsRunLookups.cpp).
    static CWyvNetDoc* GetActiveWyvNetDoc();
    // The view of the active window when it shows one of the designer's HTML pages, else null.
    static CWyvNetHtmlViewBase* GetActiveHtmlView();
    // The content of the active window when it is a comparison window, and its diagram pane that has
    // the focus (compare/ui ProtocolDiffLookups.cpp); null otherwise.
    static CSplittedProtocolView* GetActiveDiffWnd();
    static CWyvNetTiledView* GetActiveDiffPane();
    // Whether the widget is a comparison window or a part of one; false for null.
    static bool IsDiffWnd(const QWidget* widget);
    // The node a run from a checkpoint starts from: of the top-level checkpoints holding data, the
    // single one, else the first by location that can run from here; null without one.
    static CLinkNode* GetFirstFilledCheckpoint(CWyvNetDoc* doc);
    // The node map's entry (not refreshed); null for id -1.
    static CLinkNode* FindNodeInDocByID(CWyvNetDoc* doc, int id);
    static CLinkNode* FindNodeInDoc(CWyvNetDoc* doc, kestrel::iComponentInfo* component);
    static CProtocolNode* FindProtocolInDoc(CWyvNetDoc* doc, kestrel::iProtocolInfo* protocol);
    // The document that a node path ("4:17:2") leads to from doc, every id but the last naming a
    // subprotocol node with an open document; lastId the last id (-1 for a path of one id, which is
    // doc itself). Null when the path leads nowhere; failures are logged and give null.
    static CWyvNetDoc* FindNodeOwnerDoc(CWyvNetDoc* doc, const char16_t* path, int& lastId);
    // The run id of the enclosing run ("4:17:2" gives "4:17", "4" and ":5" give "top"); false for an
    // empty one.
    static bool GetParentRunID(kestrel::WideString& runId);
    // Appends each node of the document's diagram once, in the kit's order; with fromTopLevel a
    // subprotocol document's top-level document is walked instead, and with recurse the documents
    // of open subprotocols too.
    static void GetNodesInDocRecursive(CWyvNetDoc* doc, kestrel::Array<CLinkNode*>& list, bool fromTopLevel,
                                       bool recurse);
    // Every node highlight off in the document and in its open subprotocols' documents.
    static void ClearHighlightsRecursive(CWyvNetDoc* doc);
    static void GetDownstreamLinkNodes(CWyvNetDoc* doc, CLinkNode* start, kestrel::Array<CLinkNode*>& list);
    static void GetUpstreamLinkNodes(CWyvNetDoc* doc, CLinkNode* start, kestrel::Array<CLinkNode*>& list);
    // The affected nodes downstream of the node's place in the top-level diagram (the subprotocol
    // node that holds it, or the node itself) reset their run state with the flags.
    static void ResetTopLevelDownstreamAffectedNodes(std::uint32_t flags, CLinkNode* node);
    // The nodes of the whole network the node is in (itself included), after the document brought
    // its protocol up to date; components without a node in the document are left out.
    static void GetMyNetwork(CWyvNetDoc* doc, CLinkNode* node, kestrel::Array<CLinkNode*>& out);
    // Opens a document through the template with the view that never shows the empty-protocol
    // prompt, for that one call; the template's view class is set back also when the call fails.
    static CWyvNetDoc* CreateNewWyvNetDoc(appframe::DocumentTemplate* docTemplate, const char16_t* text,
                                          bool makeVisible);

    // ---- Checkpoints, components and messages (WyvNetUtilsCheckpoints.cpp)
    // Checkpoint identifier -> component (exact keys; the components are not owned).
    using CheckpointMap = kestrel::HashMap<kestrel::WideString, kestrel::iComponentInfo*>;
    // The component's "ComponentCheckpoint" parameter: identifier, two integers and the kind bits
    // (missing elements are empty or 0). False without a component or without the parameter.
    static bool GetCheckpointType(const kestrel::iComponentInfo* component, kestrel::WideString& identifier,
                                  int& second, int& third, int& kinds);
    // Every component of the protocol whose checkpoint kind bits share a bit with kinds, under its
    // checkpoint identifier (a later one replaces an earlier one); with recursive the members of
    // subprotocols follow their subprotocol. The protocol's ids are confirmed first.
    static void GetAllCheckpointComponents(kestrel::iProtocolInfo* protocol, CheckpointMap& map, bool recursive,
                                           unsigned int kinds);
    // Removes, for each runtime id in order, the entries without component and the entries of the
    // component run with that id (A-Z folded), with withInside also those of the components inside
    // it (ids beginning with the id and ":").
    static void RemoveCheckpointComponents(CheckpointMap& map, const kestrel::Array<kestrel::WideString>& runtimeIds,
                                           bool withInside);
    // "Component Path", its "$(Username)" (any case) replaced by the connection's user name (cut off
    // without a connection); without that property the display name. Empty for null parameters.
    static void GetComponentFullPath(const kestrel::iPropertyCollection* parameters, CQNServerConnection* connection,
                                     kestrel::WideString& path);
    // True when the name holds no "/" or "\"; with repair both become blanks, the name is trimmed and
    // the answer is true.
    static bool IsComponentNameValid(kestrel::WideString& name, bool repair);
    // "Action "<action>" is blocked on load-balanced server - <host:port>. The protocol database on
    // this server is read-only." (the quoted action only when there is one).
    static kestrel::WideString BlockedActionOnLoadBalancerText(const char16_t* action, const char16_t* hostAndPort);
    // That text for the connection's server, as an information message; nothing without a connection.
    static void PromptBlockedActionOnLoadBalancer(CQNServerConnection* connection, const char16_t* action);
};
