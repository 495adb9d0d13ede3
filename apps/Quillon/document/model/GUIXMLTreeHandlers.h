// The element handlers of GUIXMLTreeReader: the root "Tab", folders and components.
#pragma once

#include <cstdint>
#include <memory>
#include <utility>

#include "connection/model/SharedRecordText.h"
#include "document/model/ExplorerTreeSink.h"
#include "kestrel/Array.h"
#include "kestrel/BaseString.h"
#include "kestrel/TimeText.h"

struct GUIXMLTreeBuildContext;

using GUIXMLTexts = kestrel::Array<kestrel::WideString>;

// Makes the text empty, as assigning u"" does, keeping its buffer: the reader empties its texts
// at every element.
inline void emptyTreeText(kestrel::WideString& text) {
    if (text.isNull()) {
        text = u"";
    } else {
        text.setLength(0);
    }
}

// One kind of element. OnStart answers the handler of the element being entered, OnChild that of
// a child element (null ignores the child and all it holds); OnText gets the element's collected
// character data, which it may take (the reader empties the text after), OnEnd its end.
class GUIXMLTreeHandler {
public:
    virtual ~GUIXMLTreeHandler() = default;
    virtual void OnText(kestrel::WideString& text) = 0;
    virtual void OnEnd(GUIXMLTreeBuildContext& context, const kestrel::WideString& name) = 0;
    virtual GUIXMLTreeHandler* OnChild(GUIXMLTreeBuildContext& context, const kestrel::WideString& name,
                                       const GUIXMLTexts& names, const GUIXMLTexts& values) = 0;
    virtual GUIXMLTreeHandler* OnStart(GUIXMLTreeBuildContext& context, const GUIXMLTexts& names,
                                       const GUIXMLTexts& values) = 0;
};

// A component: collects its child elements and inserts the item when the component ends.
class GUIXMLComponentHandler : public GUIXMLTreeHandler {
public:
    explicit GUIXMLComponentHandler(iExplorerItemLookups& lookups) : m_lookups(lookups) {}
    void OnText(kestrel::WideString& text) override { std::swap(m_text, text); }
    void OnEnd(GUIXMLTreeBuildContext& context, const kestrel::WideString& name) override;
    GUIXMLTreeHandler* OnChild(GUIXMLTreeBuildContext& context, const kestrel::WideString& name,
                               const GUIXMLTexts& names, const GUIXMLTexts& values) override;
    GUIXMLTreeHandler* OnStart(GUIXMLTreeBuildContext& context, const GUIXMLTexts& names,
                               const GUIXMLTexts& values) override;

private:
    // What a component's records in both trees take from its fields alike, worked out once: the
    // lookups are asked once a component, not once a tree.
    struct Derived {
        bool returnsPass = false;
        bool returnsFail = false;
        bool takesInput = false;
        bool subprotocol = false;
        std::int32_t image = 0;
        std::int64_t registrationTime = -1;
        SharedRecordText icon;
        SharedRecordText owner;
        // A package's item, by its name or by its owner ("/" in either).
        bool packageItem = false;
    };

    void readVersionSummary();
    // The name the icon catalogue knows the component's icon by.
    const char16_t* iconLookupName();
    Derived derive();
    void insert(iExplorerTreeSink& tree, const kestrel::WideString& treePath, iExplorerTreeSink::Item parent,
                const GUIXMLTreeBuildContext& context, const Derived& derived);

    iExplorerItemLookups& m_lookups;
    // The registration times of a document's records: the time zone read once, not per record.
    kestrel::util::LocalTimeConverter m_times;
    bool m_protocol = false;
    kestrel::WideString m_text;
    kestrel::WideString m_name;
    kestrel::WideString m_comment;
    kestrel::WideString m_icon;
    kestrel::WideString m_guid;
    kestrel::WideString m_ports;
    kestrel::WideString m_registrationDate;
    kestrel::WideString m_registeredOwner;
    kestrel::WideString m_dragByRef;
    kestrel::WideString m_ownerAccessOnly;
    // Kept between components so that their buffers are reused: a protocol's icon name without its
    // extension, the owner as shown.
    kestrel::WideString m_iconBase;
    kestrel::WideString m_owner;
    // The parts of the version summary: latest version, working version, holder of the private
    // versions, public version.
    std::int32_t m_version1 = 0;
    std::int32_t m_version2 = 0;
    std::int32_t m_version4 = 0;
    kestrel::WideString m_versionText;
};

// A folder, nested folders included (one object for all levels).
class GUIXMLFolderHandler : public GUIXMLTreeHandler {
public:
    explicit GUIXMLFolderHandler(iExplorerItemLookups& lookups) : m_components(lookups) {}
    void OnText(kestrel::WideString&) override {}
    void OnEnd(GUIXMLTreeBuildContext& context, const kestrel::WideString& name) override;
    GUIXMLTreeHandler* OnChild(GUIXMLTreeBuildContext& context, const kestrel::WideString& name,
                               const GUIXMLTexts& names, const GUIXMLTexts& values) override;
    GUIXMLTreeHandler* OnStart(GUIXMLTreeBuildContext& context, const GUIXMLTexts& names,
                               const GUIXMLTexts& values) override;

private:
    void open(iExplorerTreeSink& tree, kestrel::WideString& treePath, iExplorerTreeSink::Item& item,
              const kestrel::WideString& name, const GUIXMLTreeBuildContext& context);
    static void close(iExplorerTreeSink& tree, kestrel::WideString& treePath, iExplorerTreeSink::Item& item,
                      std::int64_t pathLength);

    GUIXMLComponentHandler m_components;
    // Per open folder, for each tree: the length of the tree's path before the folder, or -1 for a
    // folder without a name, which opens no level.
    kestrel::Array<std::int64_t> m_firstPathLengths;
    kestrel::Array<std::int64_t> m_secondPathLengths;
};

// The root "Tab".
class GUIXMLTabHandler : public GUIXMLTreeHandler {
public:
    explicit GUIXMLTabHandler(iExplorerItemLookups& lookups) : m_folders(lookups), m_components(lookups) {}
    void OnText(kestrel::WideString&) override {}
    void OnEnd(GUIXMLTreeBuildContext&, const kestrel::WideString&) override {}
    GUIXMLTreeHandler* OnChild(GUIXMLTreeBuildContext& context, const kestrel::WideString& name,
                               const GUIXMLTexts& names, const GUIXMLTexts& values) override;
    GUIXMLTreeHandler* OnStart(GUIXMLTreeBuildContext&, const GUIXMLTexts&, const GUIXMLTexts&) override {
        return this;
    }

private:
    GUIXMLFolderHandler m_folders;
    GUIXMLComponentHandler m_components;
};
