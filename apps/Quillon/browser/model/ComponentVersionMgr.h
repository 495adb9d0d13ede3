// CComponentVersionMgr: the version history of one component or protocol of a server's protocol
// database and the user's version operations on it (lock, publish, revert, delete, comments),
// collected on a copy of the item's record and written to the server at Commit.
#pragma once

#include <vector>

#include "connection/model/ComponentDefStruct.h"
#include "connection/model/PublicationRequest.h"
#include "kestrel/Array.h"
#include "kestrel/BaseString.h"
#include "kestrel/Ptr.h"

class CXmldbSoap;
namespace kestrel {
struct iComponentInfo;
struct iPropertyCollection;
}  // namespace kestrel

// One stored (or, until the commit, new) version of the item.
struct ComponentVersionRecord {
    // The asctime form that kestrel::util::ConvertTime reads.
    kestrel::WideString registrationDate;
    kestrel::WideString registrant;
    int version = 0;
    // "Public", "Private" or "Archive".
    kestrel::WideString tag;
    bool tagChanged = false;
    kestrel::WideString comments;
    bool commentsChanged = false;
    // The version exists on the server.
    bool registered = false;
};

class CComponentVersionMgr : public iComponentVersionMgr {
public:
    static constexpr const char16_t* kPublicTag = u"Public";
    static constexpr const char16_t* kPrivateTag = u"Private";
    static constexpr const char16_t* kArchiveTag = u"Archive";

    // Empties both lists and takes a copy of the item with its lock state. With loadNow the answer
    // is LoadVersionsInfo's; otherwise the write permission follows the database's read-only state.
    bool Reset(const ComponentDefStruct& item, bool loadNow) override;
    // The server's versions, newest first (only up to the public one for a user who does not hold
    // the lock); false, nothing loaded, when the server's newest is not the record's latest.
    bool LoadVersionsInfo();
    void GetCompFullName(kestrel::WideString& path) const { path = m_item.path; }

    // -1 stands for any version.
    bool CanPublish(int version);
    bool CanLock(int version);
    bool CanRevertLock();
    // rows: row indexes; flag: the rows are all but the newest ("delete all but the most recent").
    bool CanDeleteVersions(const std::vector<int>& rows, bool flag);
    bool HasVersionRights();
    // Versions above the public one are hidden from a user who neither holds the lock nor is an
    // administrator.
    bool ApplyFilter();

    void PublishComponent(int version, bool commitNow);
    void LockComponent(int version, bool commitNow);
    void RevertLock(bool commitNow);
    // Rows from the highest to the lowest, so that no removal shifts a row still to come.
    void DeleteHistory(const std::vector<int>& rows);
    void DeleteVersion(int row);

    // New version, changed comments and registration tags, removed versions: all to the server.
    bool Commit() override;
    // After a commit: the record takes the item's version fields, registration date and owner.
    void UpdateCache(ComponentDefStruct& record) const;
    // The lock state of the last Reset or Commit.
    void RestoreLockState();
    // The version read from the database with its references resolved; bit 0 of the flags shares
    // internal shortcuts, bit 1 keeps shortcut copies.
    bool LoadVersionFromDB(int version, int loadFlags, kestrel::Ptr<kestrel::iComponentInfo>& info);

    int GetPublicVerIndex() const;
    int FindVersionIndex(int version) const;

    // "GA Version;<public>" and "Locked By;<holder>" while the item is locked, else none.
    static void BuildRegistrationTags(const ComponentDefStruct& item, kestrel::Array<kestrel::WideString>& tags);

    // iComponentVersionMgr: the comments of the version's record.
    bool GetComment(int version, kestrel::WideString& comment) override;
    void SetComment(int version, const kestrel::WideString& comment) override;

    const std::vector<ComponentVersionRecord>& Versions() const { return m_versions; }
    const std::vector<ComponentVersionRecord>& DeletedVersions() const { return m_deleted; }
    const ComponentDefStruct& Item() const { return m_item; }
    bool IsCommitted() const { return m_committed; }
    bool HasWritePermission() const { return m_hasWritePermission; }

private:
    CQNServerConnection& connection() const;
    void CacheVersionInfo(int version, const kestrel::iPropertyCollection* info);
    void UpdateDisplayTags(bool initial);
    void CreateNewVersion();
    void SaveNewVersion(CXmldbSoap& database);
    void GetVersionsInfoChanges(kestrel::iPropertyCollection& changes) const;
    static void UpdatePropValue(kestrel::iComponentInfo& component, const char16_t* name, const char16_t* text);
    void SaveLockState();

    std::vector<ComponentVersionRecord> m_versions;  // row 0: the newest
    std::vector<ComponentVersionRecord> m_deleted;
    ComponentDefStruct m_item;
    kestrel::WideString m_savedLockedBy;
    int m_savedWorkingVersion = 0;
    int m_savedPublicVersion = 0;
    int m_savedLatestVersion = 0;
    bool m_committed = false;
    bool m_hasWritePermission = true;
};
