// CMakeShortcutsLocalShortcuts: every database shortcut of a root protocol, also inside other
// database shortcuts, that refers to a stored protocol now held in a local shortcut group joins that
// group; database shortcuts are expanded from the database only to look inside them.
#pragma once

#include "kestrel/Array.h"
#include "kestrel/BaseString.h"
#include "kestrel/HashMap.h"
#include "kestrel/Ptr.h"

namespace kestrel {
struct iComponentInfo;
struct iComponentInfoProvider;
struct iProtocolInfo;
}  // namespace kestrel

// One per command: made with the sources, DoIt once, then discarded. Failures pass on with
// "CMakeShortcutsLocalShortcuts" and the operation's name.
class CMakeShortcutsLocalShortcuts {
public:
    // A stored protocol's GUID (A-Z folded) to the source member of its local group.
    using SourceMap = kestrel::HashMapNoCase<kestrel::WideString, kestrel::Ptr<kestrel::iProtocolInfo>>;

    // While armed, leaving its scope by an error collapses the expanded shortcut again: when it is
    // still a by-reference copy, its components are cleared and "SubProtocolMadeLinkIntoCopy" goes.
    class SubprotocolFixer {
    public:
        explicit SubprotocolFixer(kestrel::iProtocolInfo* shortcut) : m_shortcut(shortcut) {}
        ~SubprotocolFixer();
        SubprotocolFixer(const SubprotocolFixer&) = delete;
        SubprotocolFixer& operator=(const SubprotocolFixer&) = delete;
        void Arm(kestrel::iProtocolInfo* shortcut) { m_shortcut = shortcut; }
        void Reset();

    private:
        kestrel::iProtocolInfo* m_shortcut;
    };

    explicit CMakeShortcutsLocalShortcuts(const SourceMap& sources);

    // A null protocol fails with "Cannot make shortcuts in a null protocol into local shortcuts.", a
    // null provider with "Cannot make shortcuts into local shortcuts with a null component
    // provider.". Database shortcuts are expanded only through a server connection.
    void DoIt(kestrel::iProtocolInfo* root, kestrel::iComponentInfoProvider* provider);

    // Both "ByReference" and "SubProtocolMadeLinkIntoCopy" are set.
    static bool CheckByReferenceCopy(const kestrel::iProtocolInfo* protocol);
    // One database shortcut to the stored protocol of the GUID joins that GUID's group (a new group
    // when the source recorded is none); the expanded shortcuts around it become modified copies. A
    // GUID that is not a key of the sources fails with "Cannot convert subprotocol shortcut: have an
    // identifier without a corresponding local shortcut source.".
    void ConvertOneSubprotocolShortcut(kestrel::iProtocolInfo* protocol, const kestrel::WideString& guid);

private:
    void ConvertSubprotocolShortcuts(kestrel::iProtocolInfo* protocol, kestrel::iComponentInfoProvider* provider);
    bool IsRepeatLocalShortcut(const kestrel::WideString& guid);
    void MarkShortcutStackModified();
    void PopulateSubprotocolShortcuts(const kestrel::WideString& guid, kestrel::iProtocolInfo* protocol,
                                      kestrel::iComponentInfoProvider* provider);
    void DepopulateSubprotocolShortcuts(kestrel::iProtocolInfo* protocol);
    static kestrel::Ptr<kestrel::iComponentInfo> CreateComponent(const kestrel::WideString& guid,
                                                                 kestrel::iComponentInfoProvider* provider);
    bool OnGuidPath(const kestrel::WideString& guid) const;
    void ConvertChildren(kestrel::iProtocolInfo* protocol, kestrel::iComponentInfoProvider* provider);

    SourceMap m_sources;
    kestrel::HashMapNoCase<kestrel::WideString, bool> m_seenGroups;
    kestrel::Stack<kestrel::WideString> m_guidPath;
    kestrel::Stack<kestrel::iProtocolInfo*> m_expanded;
};
