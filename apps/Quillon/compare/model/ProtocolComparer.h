// CProtocolComparer: two protocols side by side, their differences found by the comparison engine,
// and the questions the comparison views ask of them (which node or pipe differs, in what order
// the differences are visited).
#pragma once

#include <cstdint>

#include "connection/model/ServerConnection.h"
#include "XylemClient/DiffItemInterfaces.h"
#include "kestrel/BaseString.h"
#include "kestrel/Class.h"
#include "kestrel/Object.h"
#include "kestrel/Ptr.h"
#include "kestrel/iComponentInfo.h"

// The left side is the protocol being looked at (a protocol window's own, or the first of two
// files); the right side is the base it is compared with. What only the right side holds counts as
// deleted, what only the left side holds as new. Levels are named by paths of local ids: "-1" is
// the top level, "4" the inside of the top level's component 4, "4:7" the inside of its component
// 7. Made by its class tag ("Veltrane.data.CProtocolComparer") and held by counted references. Used
// on the UI thread only.
class CProtocolComparer : public kestrel::CountedObject {
    KESTREL_CLASS(CProtocolComparer, kestrel::kNoPool)

public:
    enum Side : int { LeftSide = 0, RightSide = 1 };
    using ProtocolDiffs = kestrel::iProtocolDiffItem::ProtocolDiffs;
    using DiffType = kestrel::iProtocolDiffItem::ProtocolDiffItemType;
    static constexpr const char16_t* TopLevel = u"-1";

    // One side of a comparison: the protocol model, its server, the component's full path, the
    // document title, the component GUID and the source version of the document it came from.
    class CDiffProtocolInfo {
    public:
        // copy: the side keeps a copy of the model, so later edits of the original do not reach
        // the comparison; keepTitle: the title and GUID stay as set before.
        void SetDiffProtocol(kestrel::iComponentInfo* model, CQNServerConnection* server, bool copy, bool keepTitle);
        kestrel::iComponentInfo* GetModel() const { return m_model.get(); }
        // The model's protocol, or null.
        kestrel::iProtocolInfo* GetProtocol() const;
        CQNServerConnection* GetServer() const { return m_server.get(); }
        const kestrel::WideString& GetPath() const { return m_path; }
        void SetPath(const char16_t* path) { m_path = path; }
        const kestrel::WideString& GetTitle() const { return m_title; }
        void SetTitle(const char16_t* title) { m_title = title; }
        const kestrel::WideString& GetGuid() const { return m_guid; }
        void SetGuid(const char16_t* guid) { m_guid = guid; }
        int GetSourceVersion() const { return m_sourceVersion; }
        void SetSourceVersion(int version) { m_sourceVersion = version; }

    private:
        kestrel::Ptr<kestrel::iComponentInfo> m_model;
        kestrel::Ptr<CQNServerConnection> m_server;
        kestrel::WideString m_path;
        kestrel::WideString m_title;
        kestrel::WideString m_guid;
        int m_sourceVersion = 0;
    };

    CDiffProtocolInfo& GetSide(Side side) { return side == LeftSide ? m_left : m_right; }
    const CDiffProtocolInfo& GetSide(Side side) const { return side == LeftSide ? m_left : m_right; }
    CDiffProtocolInfo& GetLeftSide() { return m_left; }
    CDiffProtocolInfo& GetRightSide() { return m_right; }

    // The right side becomes the protocol database's version of the left side on the left side's
    // server: the item the explorer found for it (its path; null or empty for none), else the left
    // side's own path when that names a database item (DatabasePathOfLeft). False, with the reason
    // in error, when there is neither.
    bool ConfigureDiff(const char16_t* itemPath, kestrel::WideString& error);
    // The database path of the left side's protocol: its path when it is one ("Unknown", A-Z folded,
    // and empty are none) and the protocol came from the database (source version -4 or from -2 on)
    // or, opened by its path, carries an identity of its own (neither empty nor the new protocol's);
    // empty otherwise.
    kestrel::WideString DatabasePathOfLeft() const;
    // The stored version a protocol window is compared with, of the item's stored versions: the
    // version the window read (windowVersion), or, once it has saved, the version before the newest
    // (the one it saved), so that the comparison shows what the window changed rather than nothing;
    // -1 (the newest) when the item holds no such version.
    static int GetBaseVersion(const kestrel::Array<int>& stored, int windowVersion, bool savedSinceOpen);
    // The right side's version becomes the base version of the window's protocol among the stored
    // versions of the right side's item; it stays the newest when they cannot be listed.
    void ProposeBaseVersion(int windowVersion, bool savedSinceOpen);
    // Reads the right side's protocol from its server's database by its path (at the side's source
    // version from 1, else the newest) into model and the right side; false when it cannot be read or is no protocol. A component read that is no
    // protocol leaves the reason in error (a failed read reports its own and leaves it empty).
    bool LoadBaseProtocol(kestrel::Ptr<kestrel::iComponentInfo>& model, kestrel::WideString& error);
    // Reads a side's protocol by its path (and version) from its server's database; false as above.
    bool LoadProtocolFromDiffInfo(Side side, kestrel::Ptr<kestrel::iComponentInfo>& model, kestrel::WideString& error);

    // Compares the two sides; the differences found replace those held and the visit starts again
    // before the first. False, with the reason in error, when a side holds no protocol or the
    // engine fails; the differences held stay as they were.
    bool Compare(kestrel::WideString& error);
    // Whether the last comparison ran.
    bool HasCompared() const { return m_compared; }
    // The component-information provider that loads subprotocols taken by reference on one side
    // only; may be null.
    void SetProvider(kestrel::iComponentInfoProvider* provider) { m_provider = provider; }

    // ---- The differences of one level; a path that names no compared level has none.
    const ProtocolDiffs* GetLevel(const char16_t* level) const;
    std::uint32_t GetDiffItemCount(const char16_t* level) const;
    // The item at an index of the level, or null.
    kestrel::iProtocolDiffItem* GetDiffItem(const char16_t* level, int index) const;
    // The kind of the item at an index of the level; NotSet when there is none.
    DiffType GetDiffType(const char16_t* level, int index) const;
    // The index of the level's item that concerns the node of the local id as drawn on the side (a
    // new component is drawn only on the left, a deleted one only on the right; pipes and the
    // protocol itself are no node); labelNumber is the index plus 1. -1 and 0 when none.
    int IsADifferenceNode(Side side, const char16_t* level, int localId, int& labelNumber) const;
    // The index of the level's first new or deleted pipe with the ends and the port (1 pass, 2
    // fail), and its kind; -1 and NotSet when there is none or the level path is empty.
    int IsADifferenceLink(Side side, const char16_t* level, int fromId, int toId, int port, DiffType& kind) const;
    // Whether the subprotocol at the run-time path ("4", "4:7") differs: the index of its item in
    // the level that holds it.
    bool IsADifferentProtocol(const char16_t* runtimeId, int& index) const;
    // The item's text (CProtocolDiffText), names taken from both sides' protocols at that level.
    kestrel::WideString GetDiffText(const char16_t* level, int index) const;

    // ---- Visiting the top level's differences in the engine's order. The current one is -1
    // before the first.
    int GetCurrentDiff() const { return m_current; }
    // direction 0 previous, 1 next.
    bool CanNavigateDiff(int direction) const;
    // Moves to the previous or next difference; the new current index, or -1 when there is none
    // that way (the current one then stays).
    int NavigateDiff(int direction);
    // Makes an index of the top level current; false when it names no item.
    bool SetCurrentDiff(int index);

    // Whether the comparison shows a protocol window's own protocol on its left, so that its
    // window can be switched back to; 0 for a comparison of two protocols from elsewhere.
    std::int32_t GetSideState() const { return m_sideState; }
    void SetSideState(std::int32_t state) { m_sideState = state; }
    // What a refresh must do for a document last changed at the time: 3 (load the left side again
    // and compare) when it changed since the left side was taken from it, else 0.
    int GetRecompareMode(std::uint64_t documentChangedAt) const;
    void SetLeftTakenAt(std::uint64_t documentChangedAt) { m_leftTakenAt = documentChangedAt; }

private:
    CDiffProtocolInfo m_left;
    CDiffProtocolInfo m_right;
    kestrel::iComponentInfoProvider* m_provider = nullptr;
    ProtocolDiffs m_diffs;
    bool m_compared = false;
    int m_current = -1;
    std::int32_t m_sideState = 0;
    std::uint64_t m_leftTakenAt = 0;
};
