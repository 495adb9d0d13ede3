// CWyvNetDocRules: the protocol document's rules over plain values: reading order, node map keys,
// window titles, the texts a document is opened from, run ids and node paths, and link order.
#pragma once

#include <cstdint>

#include "kestrel/Array.h"
#include "kestrel/BaseString.h"

// Stateless; no Qt. The document (document/ui) applies them to its diagram.
class CWyvNetDocRules {
public:
    // ---- Reading order: the diagram's y grows upwards, so a node higher on the page (larger y)
    // reads first; at equal y the one further left (smaller x).
    static bool ReadsBefore(int x, int y, int otherX, int otherY);

    // ---- Node map. A node is kept under its component's local id when it has a component with an
    // id of 0 or more (true). Otherwise false, and key is the key under which the map keeps it when
    // no repair is asked: -1 without a component, else its negative id.
    static bool NodeMapKey(bool hasComponent, int localId, int& key);

    // ---- Titles
    static constexpr const char16_t* NewProtocolPrefix = u"New Protocol";
    static constexpr std::uint32_t TitleLimit = 90;
    // "New Protocol" and the number, without a blank.
    static kestrel::WideString NewProtocolTitle(int number);
    // Whether the title begins with "New Protocol" (letters A-Z in any case).
    static bool IsNewProtocolTitle(const char16_t* title);
    // The plain title: line breaks ("\r\n") become blanks; a title beginning with "{" (a GUID) is
    // replaced by the component path when the root has one.
    static kestrel::WideString PlainTitle(const char16_t* title, const char16_t* componentPath);
    // The title shown for a plain title: its part after the last path delimiter; for a subprotocol
    // window in a parent (hasParent) prefixed by the parent's shown title and "\", the parent's
    // modified mark "*" moving to the end; for any other window "*" appended when modified. A result
    // longer than 90 characters that holds a path delimiter becomes "..." and its part from the
    // first delimiter on.
    static kestrel::WideString ShownTitle(const char16_t* plainTitle, bool hasParent, const char16_t* parentShown,
                                          bool modified);
    // What a window's tab shows and its tooltip says, so that two windows of the same name tell
    // apart: a protocol read from a local file (localFile, its whole path, whose path without
    // extension is the plain title) shows the file's name with its extension and the modified mark
    // of the shown title, its whole path in the tooltip; one of the protocol database (its path
    // with a delimiter is the plain title) shows the shown title and, in the tooltip, the path and
    // the version it was loaded from (version above 0). Any other window shows the shown title
    // and no tooltip.
    struct TabLabel {
        kestrel::WideString text;
        kestrel::WideString toolTip;
    };
    static TabLabel WindowTabLabel(const char16_t* plainTitle, const char16_t* shownTitle, const char16_t* localFile,
                                   bool subprotocol, int version);
    // The tab of a comparison names both sides: each side's shown title (its part after the last
    // path delimiter), "↔" between them; the tooltip gives both whole titles, a line each.
    static TabLabel ComparisonTabLabel(const char16_t* leftTitle, const char16_t* rightTitle);
    // What a subprotocol window's title is given again when its parent's title changed: the shown
    // title's part after its last delimiter, without a trailing "*"; false for a shown title without
    // a delimiter (left alone).
    static bool RetitleText(const char16_t* shown, kestrel::WideString& title);

    // ---- The texts a document is opened from (a command-line value, a dropped path). A relative
    // text is first taken under the current folder ("/" joins them). Under the current folder, a
    // text beginning with "http:" or "https:" is a web address (every "\" becomes "/", runs of
    // separators after the scheme one, and the scheme gets its "//"), one without an XML ending a
    // path in the server's protocol database (the part after the folder, in the server's own form);
    // everything else is a local file, the absolute path. The comparison with the folder ignores the
    // case of A-Z, as the designer's paths always did.
    enum class OpenKind { LocalFile, Url, DatabasePath };
    struct OpenText {
        OpenKind kind = OpenKind::LocalFile;
        kestrel::WideString text;
    };
    static OpenText ClassifyOpenText(const char16_t* currentFolder, const char16_t* text);

    // ---- Run ids and node paths
    // The run id of the enclosing run: everything before the last ":" when that stands after the
    // first character, else "top". False, and nothing changed, for an empty run id.
    static bool GetParentRunID(kestrel::WideString& runId);
    // The ids of a node path ("4:17:2"), each read as an integer (white space around it skipped, an
    // optional sign); false for an empty path.
    static bool SplitNodePath(const char16_t* path, kestrel::Array<int>& ids);

    // ---- Link order: one port's links, each with the reading position of its target node; sorted
    // by group, then by position.
    struct LinkPlace {
        int position = 0;
        int group = 0;
        int link = 0;  // the caller's index of the link
    };
    static void OrderLinks(kestrel::Array<LinkPlace>& links);
};
