// CQNTemplates: the server's protocol templates: their folder, finding them in the explorer's
// protocol tree, loading one, and the template used last; iProtocolsTree, the tree they are found in.
#pragma once

#include "kestrel/Array.h"
#include "kestrel/BaseString.h"
#include "kestrel/Ptr.h"

class CQNServerConnection;
struct ComponentDefStruct;
namespace kestrel {
struct iComponentInfo;
}

// The explorer's protocol tree of the primary server, as the templates ask it; the explorer pane
// implements it (UI thread).
class iProtocolsTree {
public:
    virtual ~iProtocolsTree() = default;
    // Whether the database folder is an item of the tree.
    virtual bool HasFolder(const char16_t* path) = 0;
    // How many components and protocols lie below the folder, sub-folders searched, folders not counted.
    virtual int CountChildComponents(const char16_t* path) = 0;
    // The item record of the path searched from the tree's top; null when none.
    virtual const ComponentDefStruct* FindItem(const char16_t* path) = 0;
    // The folder's child items.
    virtual void GetChildren(const char16_t* path, kestrel::Array<const ComponentDefStruct*>& items) = 0;
};

class CQNTemplates {
public:
    static constexpr const char16_t* kTemplatesFolder = u"Protocols\\Utilities\\Internals\\Templates";
    static constexpr const char16_t* kLastUsedTemplate = u"LastUsedTemplate";

    static const char16_t* GetTemplatesFolder() { return kTemplatesFolder; }
    // "/" counts as "\" and A-Z fold. The folder itself; the folder and "\" alone; with sub-folders
    // also anything below it. More letters after the folder's name never count.
    static bool IsTemplatesFolder(const char16_t* path, bool subFolders);

    // The tree (null: none, so no templates are found); it outlives its use.
    static void SetProtocolsTree(iProtocolsTree* tree);
    static iProtocolsTree* GetProtocolsTree();
    // The templates folder is in the tree and holds a protocol.
    static bool HasProtocolTemplates();
    // Empties the items; for the folder or a path below it, its child items.
    static void GetTemplatesFolderContents(const char16_t* path, kestrel::Array<const ComponentDefStruct*>& items);
    // The item of a path at or below the templates folder; null for any other path or without a tree.
    static const ComponentDefStruct* FindTemplate(const char16_t* path);
    static bool IsTemplateProtocol(const char16_t* path);

    // The template's component read from the connection's database (retired identities and class
    // names followed); null when it cannot be read.
    static void GetComponentInfo(CQNServerConnection* connection, const char16_t* path,
                                 kestrel::Ptr<kestrel::iComponentInfo>& component);

    // The help of the template protocol read from the connection's database, formatted for display
    // with the server's address completing its image links; empty for an empty path or without
    // help. Failures pass on.
    static void GetTemplateHelp(CQNServerConnection* connection, const char16_t* path, kestrel::WideString& help);

    // "LastUsedTemplate" under the user's Favorites key; read trimmed, empty when missing.
    static void SetLastUsedTemplate(const char16_t* path);
    static void GetLastUsedTemplate(kestrel::WideString& path);
};
