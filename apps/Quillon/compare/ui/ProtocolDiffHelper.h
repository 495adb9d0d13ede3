// CProtocolDiffHelper: making comparers and comparison windows.
#pragma once

#include <memory>

#include "compare/model/ProtocolComparer.h"

class CLinkNode;
class CQNServerConnection;
class CWyvNetDiffDoc;
class CWyvNetDoc;
class iDocumentTemplates;
class CWyvNetView;

class CProtocolDiffHelper {
public:
    // The application's templates, where the comparison windows' template (156) lives; null unsets.
    static void SetDocTemplates(iDocumentTemplates* factory);

    // A new comparer, made by its class tag; fromView: its left side will be a protocol window's own
    // protocol, which the window can be switched back to. "Unable to create CProtocolComparer
    // instance!" when the tag makes none.
    static void CreateProtocolComparer(kestrel::Ptr<CProtocolComparer>& comparer, bool fromView);
    // A new comparison window's document, its window not shown yet.
    static CWyvNetDiffDoc* CreateDiffDoc();
    // Shows the comparison window and brings it to the front.
    static void ShowProtocolDiff(CWyvNetDiffDoc* doc);
    // The scale of a comparison's diagrams: the user's default comparison scale.
    static int GetDiffScale(CWyvNetDoc* doc);
    // The difference text shown on a node of a comparison diagram: the number of its difference in
    // the comparison's list; empty for a node that is no difference.
    static void GetDiffLabel(CLinkNode* node, kestrel::WideString& text);

    // Compares the comparer's two sides and opens their comparison window, the view (when given)
    // being the protocol window whose comparison it is. Null, with the reason in error, when the
    // comparison fails: no window is left then.
    static CWyvNetDiffDoc* OpenComparison(kestrel::Ptr<CProtocolComparer> comparer, CWyvNetView* owner,
                                          kestrel::WideString& error);
    // Opens the comparison of two protocols from elsewhere (files, say), titled by their paths, the
    // server's connection drawing them and loading what they take by reference; false on failure,
    // with the comparison's reason in error when one is given.
    static bool CompareProtocols(kestrel::iComponentInfo* first, const char16_t* firstPath,
                                 kestrel::iComponentInfo* second, const char16_t* secondPath,
                                 CQNServerConnection* server, int flags, kestrel::WideString* error = nullptr);
};
