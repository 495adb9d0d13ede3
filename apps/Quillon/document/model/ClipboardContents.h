// CClipboardContents: the designer's own copy-and-paste container: live copies of diagram objects with
// the correspondence between every copied object and its copy.
#pragma once

#include <cstdint>

#include "kestrel/Array.h"
#include "kestrel/BaseString.h"
#include "kestrel/HashMap.h"

class CGoObject;
class iShortcutNode;

// Hashes a diagram object by its address.
struct ClipboardObjectHash {
    std::uint64_t operator()(const CGoObject* object) const { return reinterpret_cast<std::uintptr_t>(object); }
};

// The main frame's instance (flags 0) lives as long as the main frame; collapse and expand use
// scratch instances with flag 1. A source object appears at most once; the object list, the copy
// map and the reverse map hold the same pairs. The contents own their copies when a reset deletes
// them. Objects are deleted and asked about through iShortcutDocuments. UI thread only. Failures
// pass on with "CClipboardContents" and the operation's name.
class CClipboardContents {
public:
    using ObjectList = kestrel::Array<CGoObject*>;
    using ObjectMap = kestrel::HashMap<CGoObject*, CGoObject*, ClipboardObjectHash>;
    // A position of the walks: 0 before the first and past the last.
    using Position = std::uint32_t;

    explicit CClipboardContents(int flags = 0);
    // Deletes every copy still listed; failures are logged and swallowed.
    virtual ~CClipboardContents();
    CClipboardContents(const CClipboardContents&) = delete;
    CClipboardContents& operator=(const CClipboardContents&) = delete;

    // Ignored when either is null or the source was copied already. A subprotocol node added first
    // becomes the first protocol node; the GUID of an internal shortcut it holds is recorded.
    void AddObject(CGoObject* source, CGoObject* copy);
    void SetAt(CGoObject* source, CGoObject* copy);
    bool Lookup(CGoObject* source, CGoObject*& copy) const;
    CGoObject* FindCopy(CGoObject* source) const;
    CGoObject* FindOriginal(CGoObject* copy) const;
    bool HasOriginal(CGoObject* object) const;
    bool HasCopy(CGoObject* object) const;

    // The objects a paste leaves out; the view fills them.
    void AddExcludedObject(CGoObject* object);
    bool IsExcludedObject(CGoObject* object) const;
    void ClearExcludedObjects();
    // The held subprotocol nodes that would nest a local shortcut inside itself when pasted into
    // the root's window become the excluded objects (the others stop being excluded).
    void ExcludeObjectFromPasting(iShortcutNode* root);
    // The number of copies; without countExcluded, less the excluded objects.
    int GetCount(bool countExcluded) const;
    int GetExcludedCount() const;
    // Whether a copied subprotocol node holds an internal shortcut.
    bool HasPipes() const { return m_shortcutGuids.getCount() > 0; }

    void GetObjects(ObjectList& objects) const;
    const ObjectList& GetObjectList() const { return m_objects; }
    Position GetHeadPosition() const { return m_objects.getSize() > 0 ? 1 : 0; }
    CGoObject* GetNextObject(Position& position) const;
    // Not for empty contents: callers ask GetCount first.
    CGoObject* GetHeadObject() const { return m_objects[0]; }
    CGoObject* GetTailObject() const { return m_objects[m_objects.getSize() - 1]; }

    const ObjectMap& GetCopyMap() const { return m_copies; }
    // The copy map in the order the pairs were added.
    Position GetStartPosition() const { return GetHeadPosition(); }
    void GetNextAssoc(Position& position, CGoObject*& source, CGoObject*& copy) const;

    // The first protocol node while the active root protocol still holds it; once it is gone,
    // null from then on.
    CGoObject* GetOriginal();

    void SetSourceProtocol(iShortcutNode* protocol);
    iShortcutNode* GetSourceProtocol() const { return m_sourceProtocol; }
    // True when the recorded or the given protocol is null, or both are the same.
    bool IsSourceProtocol(const iShortcutNode* protocol) const;

    bool HasFlag(int mask) const { return (m_flags & mask) != 0; }
    void SetFlag(int mask) { m_flags |= mask; }
    void ClearFlag(int mask) { m_flags &= ~mask; }

    void Reset(bool clearFirstProtocolNode, bool deleteCopies, bool clearExcluded);
    // Forgets the pairs without deleting the copies (someone else owns them now).
    void RemoveAll();

private:
    void add(CGoObject* source, CGoObject* copy);

    ObjectList m_objects;
    ObjectMap m_copies{10};
    ObjectMap m_reverse{10};
    CGoObject* m_firstProtocolNode = nullptr;
    iShortcutNode* m_sourceProtocol = nullptr;
    ObjectMap m_excluded{10};
    kestrel::HashMap<kestrel::WideString, void*> m_shortcutGuids{10};
    int m_flags;
};
