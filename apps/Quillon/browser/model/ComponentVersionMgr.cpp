// CComponentVersionMgr: loading the version records, the rules of the version operations, and the
// commit of a new version, changed comments, registration tags and removed versions.
#include "browser/model/ComponentVersionMgr.h"

#include <ctime>

#include "Farwire2/XmldbSoap.h"
#include "Xylem/XMLReaderFunctions.h"
#include "Xylem/XMLWriterFunctions.h"
#include "connection/model/RemoteSoapHolder.h"
#include "connection/model/ServerConnection.h"
#include "connection/model/WyvNetUtils.h"
#include "kestrel/ByteArrayValue.h"
#include "kestrel/Constants.h"
#include "kestrel/PropertyUtils.h"
#include "kestrel/StringArrayValue.h"
#include "kestrel/Throw.h"
#include "kestrel/Value.h"
#include "kestrel/iComponentInfo.h"
#include "kestrel/iProperty.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/Clock.h"
#include "kestrelCore/Exception.h"
#include "zqbaseclient/PropertyCollection.h"

using kestrel::WideString;

namespace {

constexpr const char16_t* kVersionMgrClass = u"CComponentVersionMgr";
// How the reader resolves the references of a version read back, and how stored protocols are
// read elsewhere in the designer.
constexpr int kVersionReferenceResolution = 128;
constexpr int kVersionReadReferenceResolution = 254;
constexpr int kHiddenParameter = 8;

WideString decimal(int number) {
    WideString text;
    text.format(u"%d", number);
    return text;
}

WideString textProperty(const kestrel::iPropertyCollection& collection, const char16_t* name) {
    WideString text;
    if (const kestrel::iProperty* property = collection.find(name)) {
        property->getValue().getString(text);
    }
    return text;
}

WideString currentAsctime() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    kestrel::util::localtime(&now, &local);
    char buffer[32];
    kestrel::util::asctime(&local, buffer, sizeof buffer);
    WideString text;
    text = buffer;
    return text;
}

[[noreturn]] void throwRowOutOfRange(int row) {
    throw kestrel::Exception(u"Version row %d is out of range", row);
}

}  // namespace

CQNServerConnection& CComponentVersionMgr::connection() const {
    if (m_item.connection.get() == nullptr) {
        kestrel::throwNullDereference();
    }
    return *m_item.connection;
}

void CComponentVersionMgr::SaveLockState() {
    m_savedLockedBy = m_item.lockedBy;
    m_savedWorkingVersion = m_item.workingVersion;
    m_savedPublicVersion = m_item.lockValue;
    m_savedLatestVersion = m_item.lockLimit;
}

bool CComponentVersionMgr::Reset(const ComponentDefStruct& item, bool loadNow) {
    return kestrel::guarded(kVersionMgrClass, u"Reset", [&] {
        m_versions.clear();
        m_deleted.clear();
        m_item = item;
        SaveLockState();
        m_committed = false;
        if (loadNow) {
            return LoadVersionsInfo();
        }
        m_hasWritePermission = m_item.connection.get() == nullptr || !m_item.connection->IsXMLDBReadOnly();
        return true;
    });
}

bool CComponentVersionMgr::LoadVersionsInfo() {
    return kestrel::guarded(kVersionMgrClass, u"LoadVersionsInfo", [&] {
        m_versions.clear();
        RemoteXmldbHolder database(&connection());
        kestrel::Array<int> numbers;
        database->GetComponentVersions(m_item.path.c_str(), numbers);
        // A record older than the server's state shows nothing rather than versions it does not know.
        if (numbers.getSize() == 0 || numbers[numbers.getSize() - 1] != m_item.lockLimit) {
            return false;
        }
        kestrel::Ptr<kestrel::iPropertyCollection> info;
        database->GetComponentVersionsInfo(m_item.path.c_str(), -1, info);
        if (info.get() == nullptr) {
            return false;
        }
        const bool filtered = ApplyFilter();
        kestrel::CXMLReaderFunctions reader;
        reader.SetReferenceResolutionHandling(kVersionReferenceResolution, &database.get());
        for (std::uint32_t i = numbers.getSize(); i-- > 0;) {
            const int version = numbers[i];
            if (filtered && version > m_item.lockValue) {
                continue;
            }
            const kestrel::iProperty* property = info->find(decimal(version).c_str());
            const auto* bytes = property == nullptr ? nullptr
                                                    : static_cast<const kestrel::ByteArrayValue*>(
                                                          property->getRawValue().findAs(kestrel::ByteArrayValue::Tag()));
            if (bytes == nullptr) {
                continue;
            }
            kestrel::Ptr<kestrel::iPropertyCollection> versionInfo;
            reader.Reset();
            reader.ReadXMLFromBuffer(bytes->getArray(), versionInfo, false, true);
            CacheVersionInfo(version, versionInfo.get());
        }
        const kestrel::iProperty* writable = info->find(VLT_HasWritePermission);
        m_hasWritePermission =
            writable != nullptr && writable->getValue().getBoolean() && !connection().IsXMLDBReadOnly();
        UpdateDisplayTags(true);
        return true;
    });
}

void CComponentVersionMgr::CacheVersionInfo(int version, const kestrel::iPropertyCollection* info) {
    kestrel::guarded(kVersionMgrClass, u"CacheVersionInfo", [&] {
        if (version < 0 || info == nullptr) {
            return;
        }
        ComponentVersionRecord record;
        record.registrationDate = textProperty(*info, VLT_RegistrationDate);
        CWyvNetUtils::GetDisplayAuthor(textProperty(*info, VLT_Registrant).c_str(), record.registrant);
        record.comments = textProperty(*info, VLT_RegistrationComments);
        record.version = version;
        record.registered = true;
        m_versions.push_back(record);
    });
}

void CComponentVersionMgr::UpdateDisplayTags(bool initial) {
    const bool locked = m_item.IsLocked();
    for (ComponentVersionRecord& record : m_versions) {
        if (locked) {
            record.tag = record.version > m_item.lockValue    ? kPrivateTag
                         : record.version == m_item.lockValue ? kPublicTag
                                                              : kArchiveTag;
        } else {
            record.tag = record.version == m_item.lockLimit ? kPublicTag : kArchiveTag;
        }
        record.tagChanged = !initial && record.tag != kArchiveTag;
    }
}

bool CComponentVersionMgr::ApplyFilter() {
    return kestrel::guarded(kVersionMgrClass, u"ApplyFilter", [&] {
        if (!m_item.IsLocked() || connection().IsAdminMode()) {
            return false;
        }
        return !m_item.lockedBy.equalsNoCase(connection().GetUserName());
    });
}

int CComponentVersionMgr::GetPublicVerIndex() const {
    if (!m_item.IsLocked()) {
        return 0;
    }
    for (std::size_t row = 0; row < m_versions.size(); ++row) {
        if (m_versions[row].tag.equalsNoCase(kPublicTag)) {
            return static_cast<int>(row);
        }
    }
    return 0;
}

int CComponentVersionMgr::FindVersionIndex(int version) const {
    for (std::size_t row = 0; row < m_versions.size(); ++row) {
        if (m_versions[row].version == version) {
            return static_cast<int>(row);
        }
    }
    return -1;
}

bool CComponentVersionMgr::HasVersionRights() {
    return kestrel::guarded(kVersionMgrClass, u"HasVersionRights", [&] {
        const WideString& user = connection().GetUserName();
        if (m_item.ownerAccessOnly && !m_item.owner.equalsNoCase(user)) {
            return false;
        }
        if (connection().IsAdminMode()) {
            return true;
        }
        return m_item.IsLocked() && m_item.IsLockedBy(user);
    });
}

bool CComponentVersionMgr::CanPublish(int version) {
    return kestrel::guarded(kVersionMgrClass, u"CanPublish", [&] {
        if (!m_hasWritePermission || !m_item.IsLocked() || !m_item.IsComponentOrProtocol()) {
            return false;
        }
        if (version >= 0) {
            const int row = FindVersionIndex(version);
            if (row < 0 || version <= m_item.lockValue || !m_versions[static_cast<std::size_t>(row)].registered) {
                return false;
            }
        }
        return HasVersionRights();
    });
}

bool CComponentVersionMgr::CanLock(int version) {
    return kestrel::guarded(kVersionMgrClass, u"CanLock", [&] {
        if (!m_hasWritePermission || (version >= 0 && FindVersionIndex(version) < 0) || m_item.IsLocked()) {
            return false;
        }
        return m_item.IsComponentOrProtocol() && connection().CanModify(&m_item);
    });
}

bool CComponentVersionMgr::CanRevertLock() {
    return kestrel::guarded(kVersionMgrClass, u"CanRevertLock", [&] {
        return m_hasWritePermission && m_item.IsLocked() && m_item.IsComponentOrProtocol() && HasVersionRights();
    });
}

bool CComponentVersionMgr::CanDeleteVersions(const std::vector<int>& rows, bool flag) {
    return kestrel::guarded(kVersionMgrClass, u"CanDeleteVersions", [&] {
        if (!m_hasWritePermission || m_item.IsPackageOwned() || m_versions.size() < 2) {
            return false;
        }
        if (m_item.ownerAccessOnly && !m_item.owner.equalsNoCase(connection().GetUserName())) {
            return false;
        }
        const bool locked = m_item.IsLocked();
        if (locked && flag) {
            return false;
        }
        if (rows.empty() || rows.size() >= m_versions.size()) {
            return !locked && flag;
        }
        const int publicRow = GetPublicVerIndex();
        int privateRowsSelected = 0;
        for (const int row : rows) {
            if (row == publicRow) {
                return false;
            }
            if (row < publicRow) {
                ++privateRowsSelected;
            }
        }
        if (!locked || privateRowsSelected == 0) {
            return true;
        }
        // The holder of the lock may drop private versions, but not all of them.
        return m_item.IsLockedBy(connection().GetUserName()) && privateRowsSelected < publicRow;
    });
}

void CComponentVersionMgr::CreateNewVersion() {
    ComponentVersionRecord made = m_versions.front();
    made.comments.format(u"Branched from version: %d", m_versions.front().version);
    made.commentsChanged = true;
    made.registrant = connection().GetUserName();
    made.version = m_versions.front().version + 1;
    made.registered = false;
    made.registrationDate = currentAsctime();
    m_versions.insert(m_versions.begin(), made);
    m_item.lockLimit = made.version;
}

void CComponentVersionMgr::LockComponent(int version, bool commitNow) {
    kestrel::guarded(kVersionMgrClass, u"LockComponent", [&] {
        if ((version >= 0 && FindVersionIndex(version) < 0) || m_versions.empty()) {
            return;
        }
        CreateNewVersion();
        m_item.lockValue = m_versions[1].version;
        m_item.lockedBy = connection().GetUserName();
        m_item.workingVersion = m_versions.front().version;
        m_item.owner = m_item.lockedBy;
        m_item.registrationDate = m_versions.front().registrationDate;
        UpdateDisplayTags(false);
        if (commitNow) {
            Commit();
        }
    });
}

void CComponentVersionMgr::PublishComponent(int version, bool commitNow) {
    kestrel::guarded(kVersionMgrClass, u"PublishComponent", [&] {
        if (m_versions.empty()) {
            return;
        }
        if (version < 0 || FindVersionIndex(version) <= 0) {
            m_item.lockValue = m_item.lockLimit;
            m_item.lockedBy = u"";
        } else {
            m_item.lockValue = version;
        }
        UpdateDisplayTags(false);
        if (commitNow) {
            Commit();
        }
    });
}

void CComponentVersionMgr::RevertLock(bool commitNow) {
    kestrel::guarded(kVersionMgrClass, u"RevertLock", [&] {
        const int publicRow = FindVersionIndex(m_item.lockValue);
        if (m_versions.empty() || publicRow < 0) {
            return;
        }
        const ComponentVersionRecord& publicRecord = m_versions[static_cast<std::size_t>(publicRow)];
        m_item.lockLimit = m_item.lockValue;
        m_item.workingVersion = m_item.lockValue;
        m_item.lockedBy = u"";
        m_item.registrationDate = publicRecord.registrationDate;
        m_item.owner = publicRecord.registrant;
        m_deleted.insert(m_deleted.end(), m_versions.begin(), m_versions.begin() + publicRow);
        m_versions.erase(m_versions.begin(), m_versions.begin() + publicRow);
        UpdateDisplayTags(false);
        if (commitNow) {
            Commit();
        }
    });
}

void CComponentVersionMgr::DeleteHistory(const std::vector<int>& rows) {
    kestrel::guarded(kVersionMgrClass, u"DeleteHistory", [&] {
        for (const int row : rows) {
            DeleteVersion(row);
        }
        UpdateDisplayTags(false);
    });
}

void CComponentVersionMgr::DeleteVersion(int row) {
    kestrel::guarded(kVersionMgrClass, u"DeleteVersion", [&] {
        if (row < 0 || static_cast<std::size_t>(row) >= m_versions.size()) {
            return;
        }
        // An item keeps at least one version: the last is refused before anything changes.
        if (m_versions.size() == 1) {
            throwRowOutOfRange(0);
        }
        m_deleted.push_back(m_versions[static_cast<std::size_t>(row)]);
        m_versions.erase(m_versions.begin() + row);
        m_item.lockLimit = m_versions.front().version;
        if (m_item.lockValue > m_item.lockLimit) {
            m_item.lockValue = m_item.lockLimit;
        }
        if (m_item.workingVersion > m_item.lockLimit) {
            m_item.workingVersion = m_item.lockLimit;
        }
    });
}

void CComponentVersionMgr::RestoreLockState() {
    m_item.lockedBy = m_savedLockedBy;
    m_item.workingVersion = m_savedWorkingVersion;
    m_item.lockValue = m_savedPublicVersion;
    m_item.lockLimit = m_savedLatestVersion;
}

bool CComponentVersionMgr::Commit() {
    return kestrel::guarded(kVersionMgrClass, u"Commit", [&] {
        RemoteXmldbHolder database(&connection());
        SaveNewVersion(database.get());
        kestrel::Ptr<kestrel::iPropertyCollection> changes(CPropertyCollection::newInstance());
        GetVersionsInfoChanges(*changes);
        database->SetComponentVersionsInfo(m_item.path.c_str(), -1, changes.get());
        for (const ComponentVersionRecord& removed : m_deleted) {
            if (removed.registered) {
                WideString version;
                version.format(u"%ls;%d", m_item.path.c_str(), removed.version);
                database->UnRegisterComponent(version.c_str());
            }
        }
        m_deleted.clear();
        SaveLockState();
        m_committed = true;
        return true;
    });
}

void CComponentVersionMgr::SaveNewVersion(CXmldbSoap& database) {
    kestrel::guarded(kVersionMgrClass, u"SaveNewVersion", [&] {
        if (m_versions.empty() || m_versions.front().registered) {
            return;
        }
        if (m_versions.size() < 2) {
            throwRowOutOfRange(1);
        }
        int versionRead = 0;
        WideString fullName;
        CXmldbSoap::Bytes xml;
        database.GetComponentVersion(m_item.path.c_str(), m_versions[1].version, CXmldbSoap::Compressed, versionRead,
                                     fullName, xml);
        kestrel::CXMLReaderFunctions reader;
        reader.SetReferenceResolutionHandling(kVersionReferenceResolution, &database);
        kestrel::Ptr<kestrel::CountedObject> object;
        reader.ReadXMLFromBuffer(xml, object, true, true, nullptr);
        auto* component = object.get() == nullptr ? nullptr
                                                  : static_cast<kestrel::iComponentInfo*>(
                                                        object->findAs(kestrel::iComponentInfo::Tag()));
        if (component == nullptr) {
            kestrel::throwNullDereference();
        }
        component->ConvertErrorHandlingParamsForUIDisplay();
        UpdatePropValue(*component, VLT_RegistrationComments, m_versions.front().comments.c_str());
        UpdatePropValue(*component, VLT_Registrant, connection().GetUserName().c_str());
        UpdatePropValue(*component, VLT_RegistrationDate, m_item.registrationDate.c_str());
        CXmldbSoap::Bytes written;
        kestrel::CXMLWriterFunctions().WriteToBuffer(written, component, false, nullptr);
        const std::uint32_t lastSeparator = m_item.path.findLast(u"\\");
        if (lastSeparator == WideString::npos || lastSeparator == 0) {
            return;
        }
        WideString folder;
        m_item.path.mid(0, lastSeparator, folder);
        WideString guid;
        int version = m_versions.front().version;
        database.RegisterComponent(folder.c_str(), written, guid, version, false);
        m_versions.front().registered = true;
    });
}

void CComponentVersionMgr::UpdatePropValue(kestrel::iComponentInfo& component, const char16_t* name,
                                           const char16_t* text) {
    kestrel::guardedCatch(kVersionMgrClass, u"UpdatePropValue", [&] {
        kestrel::iProperty* property = component.getParameterValues()->find(name);
        if (property == nullptr) {
            component.setParameter(name, VLT_StringType, kHiddenParameter, u"", u"");
            property = component.getParameterValues()->find(name);
        }
        if (property != nullptr) {
            property->setValue(text);
        }
    });
}

void CComponentVersionMgr::GetVersionsInfoChanges(kestrel::iPropertyCollection& changes) const {
    kestrel::guarded(kVersionMgrClass, u"GetVersionsInfoChanges", [&] {
        for (const ComponentVersionRecord& record : m_versions) {
            if (!record.commentsChanged) {
                continue;
            }
            kestrel::Ptr<kestrel::iPropertyCollection> change(CPropertyCollection::newInstance());
            if (change.get() == nullptr) {
                throw kestrel::Exception(
                    u"Failed to create new instance of iPropertyCollection to hold version info changes!");
            }
            change->define(VLT_RegistrationComments, record.comments.c_str(), 0);
            kestrel::iProperty* slot = changes.define(decimal(record.version).c_str(), u"", 0);
            kestrel::util::setPropertyCollectionValue(slot, change.get(), nullptr);
        }
        kestrel::Array<WideString> tags;
        BuildRegistrationTags(m_item, tags);
        changes.define(VLT_RegistrationTags, kestrel::StringArrayValue(tags), 0);
    });
}

void CComponentVersionMgr::BuildRegistrationTags(const ComponentDefStruct& item, kestrel::Array<WideString>& tags) {
    tags.resize(0);
    if (!item.IsLocked()) {
        return;
    }
    WideString publicTag;
    publicTag.format(u"%ls%ls%i", VLT_GAVersionTag, VLT_TagDelimiter, item.lockValue);
    WideString lockTag;
    lockTag.format(u"%ls%ls%ls", VLT_LockedBy, VLT_TagDelimiter, item.lockedBy.c_str());
    tags.add(publicTag);
    tags.add(lockTag);
}

void CComponentVersionMgr::UpdateCache(ComponentDefStruct& record) const {
    if (!m_committed) {
        return;
    }
    if (&record != &m_item) {
        record.lockedBy = m_item.lockedBy;
        record.workingVersion = m_item.workingVersion;
        record.lockValue = m_item.lockValue;
        record.lockLimit = m_item.lockLimit;
    }
    record.registrationDate = m_item.registrationDate;
    record.owner = m_item.owner;
}

bool CComponentVersionMgr::LoadVersionFromDB(int version, int loadFlags, kestrel::Ptr<kestrel::iComponentInfo>& info) {
    return kestrel::guarded(kVersionMgrClass, u"LoadVersionFromDB", [&] {
        RemoteXmldbHolder database(&connection());
        info = kestrel::Ptr<kestrel::iComponentInfo>();
        int asked = version;
        const bool read = database->GetComponentInfo(m_item.path.c_str(), asked, false, info,
                                                     kVersionReadReferenceResolution, (loadFlags & 1) != 0,
                                                     (loadFlags & 2) != 0);
        if (read && info.get() != nullptr) {
            info->ConvertErrorHandlingParamsForUIDisplay();
        }
        return read;
    });
}

bool CComponentVersionMgr::GetComment(int version, WideString& comment) {
    const int row = FindVersionIndex(version);
    if (row < 0) {
        return false;
    }
    comment = m_versions[static_cast<std::size_t>(row)].comments;
    return true;
}

void CComponentVersionMgr::SetComment(int version, const WideString& comment) {
    const int row = FindVersionIndex(version);
    if (row < 0) {
        return;
    }
    ComponentVersionRecord& record = m_versions[static_cast<std::size_t>(row)];
    record.comments = comment;
    record.commentsChanged = true;
}
