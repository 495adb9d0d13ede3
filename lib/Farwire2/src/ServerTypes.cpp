// The server information, folder entry, configuration, administration and blocking-launch records
// and their arrays.
#include "DataClassSupport.h"

using Farwire2::detail::assignRecords;
using Farwire2::detail::checkIndex;
using Farwire2::detail::copyOf;
using Farwire2::detail::kOnlyUninitialised;
using Farwire2::detail::refuse;
using Farwire2::detail::resizeRecords;

// ---- vlt__ServerInfo

vlt__ServerInfo::vlt__ServerInfo()
    : serverApiVersion(-1), serverVersion(nullptr), versionComparisonEnum(ServerClientSame),
      clientCompatibleEnum(CompatibilityTrue), clientInstallDownloadsPermitted(true), soap(nullptr) {}

vlt__ServerInfo::vlt__ServerInfo(const vlt__ServerInfo&) : vlt__ServerInfo() {
    refuse("Called vlt__ServerInfo::vlt__ServerInfo(const vlt__ServerInfo& serverInfo)");
}

vlt__ServerInfo::~vlt__ServerInfo() = default;

vlt__ServerInfo& vlt__ServerInfo::operator=(const vlt__ServerInfo&) {
    refuse("Called vlt__ServerInfo &vlt__ServerInfo::operator=(const vlt__ServerInfo &serverInfo)");
}

// ---- vlt__FileData, vlt__AdminJobDescriptor

vlt__FileData::vlt__FileData() : name(nullptr), isFolder(false), size(nullptr), lastModified(nullptr), soap(nullptr) {}

// The copy lives in the other's context.
vlt__FileData::vlt__FileData(const vlt__FileData& other) : vlt__FileData() {
    soap = other.soap;
    *this = other;
}

vlt__FileData::~vlt__FileData() = default;

vlt__FileData& vlt__FileData::operator=(const vlt__FileData& other) {
    if (this == &other) {
        return *this;
    }
    char* copiedName = SoapUtils::CopyString(soap, other.name);
    char* copiedSize = SoapUtils::CopyString(soap, other.size);
    char* copiedModified = SoapUtils::CopyString(soap, other.lastModified);
    isFolder = other.isFolder;
    name = copiedName;
    size = copiedSize;
    lastModified = copiedModified;
    return *this;
}

vlt__AdminJobDescriptor::vlt__AdminJobDescriptor()
    : m_Pid(0), m_ProtocolName(nullptr), m_StartTimeMS(0), m_LckLinkName(nullptr), m_Client(nullptr),
      m_StartTime(nullptr), m_StartDate(nullptr), m_UserName(nullptr), m_LogFilePos(nullptr), m_JobID(nullptr),
      soap(nullptr) {}

vlt__AdminJobDescriptor::vlt__AdminJobDescriptor(const vlt__AdminJobDescriptor& other) : vlt__AdminJobDescriptor() {
    soap = other.soap;
    *this = other;
}

vlt__AdminJobDescriptor::~vlt__AdminJobDescriptor() = default;

vlt__AdminJobDescriptor& vlt__AdminJobDescriptor::operator=(const vlt__AdminJobDescriptor& other) {
    if (this == &other) {
        return *this;
    }
    char* const vlt__AdminJobDescriptor::*const texts[] = {
        &vlt__AdminJobDescriptor::m_ProtocolName, &vlt__AdminJobDescriptor::m_LckLinkName,
        &vlt__AdminJobDescriptor::m_Client,       &vlt__AdminJobDescriptor::m_StartTime,
        &vlt__AdminJobDescriptor::m_StartDate,    &vlt__AdminJobDescriptor::m_UserName,
        &vlt__AdminJobDescriptor::m_LogFilePos,   &vlt__AdminJobDescriptor::m_JobID};
    char* copies[std::size(texts)];
    for (std::size_t i = 0; i < std::size(texts); ++i) {
        copies[i] = SoapUtils::CopyString(soap, other.*texts[i]);
    }
    for (std::size_t i = 0; i < std::size(texts); ++i) {
        const_cast<char*&>(this->*texts[i]) = copies[i];
    }
    m_Pid = other.m_Pid;
    m_StartTimeMS = other.m_StartTimeMS;
    return *this;
}

// ---- FileDataArray, AdminJobDescriptorArray, ServerConfigDetailArray: the items are carried over
// by their own assignment (member by member for the first two).

#define FARWIRE2_COPYING_ARRAY(Array, Item)                                                          \
    Array::Array() : __ptr(nullptr), __size(0), soap(nullptr) {}                                     \
    Array::Array(int count) : Array() { Resize(count); }                                             \
    Array::~Array() = default;                                                                       \
    Array& Array::operator=(const Array& other) {                                                    \
        assignRecords(*this, other, [](Item& target, const Item& source) { target = source; });    \
        return *this;                                                                                \
    }                                                                                                \
    void Array::Resize(int count) {                                                                  \
        resizeRecords(*this, count, [](Item& target, const Item& source) { target = source; });    \
    }                                                                                                \
    Item& Array::operator[](int index) {                                                             \
        checkIndex(*this, index, true);                                                              \
        return __ptr[index];                                                                         \
    }                                                                                                \
    const Item& Array::operator[](int index) const {                                                 \
        checkIndex(*this, index, true);                                                              \
        return __ptr[index];                                                                         \
    }

FARWIRE2_COPYING_ARRAY(FileDataArray, vlt__FileData)
FARWIRE2_COPYING_ARRAY(AdminJobDescriptorArray, vlt__AdminJobDescriptor)
FARWIRE2_COPYING_ARRAY(ServerConfigDetailArray, vlt__ServerConfigDetail)
#undef FARWIRE2_COPYING_ARRAY

// The copies live in the other's context.
FileDataArray::FileDataArray(const FileDataArray& other) : FileDataArray() {
    soap = other.soap;
    *this = other;
}

AdminJobDescriptorArray::AdminJobDescriptorArray(const AdminJobDescriptorArray& other) : AdminJobDescriptorArray() {
    soap = other.soap;
    *this = other;
}

ServerConfigDetailArray::ServerConfigDetailArray(const ServerConfigDetailArray&) : ServerConfigDetailArray() {
    refuse("Called ServerConfigDetailArray::ServerConfigDetailArray(const ServerConfigDetailArray& other)");
}

// ---- vlt__ServerConfigDetail

vlt__ServerConfigDetail::vlt__ServerConfigDetail() : configDetail(nullptr), soap(nullptr) {}

vlt__ServerConfigDetail::vlt__ServerConfigDetail(const vlt__ServerConfigDetail&) : vlt__ServerConfigDetail() {
    refuse("Called vlt__ServerConfigDetail::vlt__ServerConfigDetail(const vlt__ServerConfigDetail& other)");
}

vlt__ServerConfigDetail::~vlt__ServerConfigDetail() = default;

vlt__ServerConfigDetail& vlt__ServerConfigDetail::operator=(const vlt__ServerConfigDetail& other) {
    return kestrel::guarded(u"vlt__ServerConfigDetail::operator=", [&]() -> vlt__ServerConfigDetail& {
        if (configDetail != nullptr) {
            refuse(kOnlyUninitialised);
        }
        configDetail = copyOf(soap, other.configDetail);
        return *this;
    });
}

// ---- vlt__BlockingJobData

vlt__BlockingJobData::vlt__BlockingJobData()
    : jobID(nullptr), status(0), responseFlags(0), runResults(nullptr), soap(nullptr) {}

vlt__BlockingJobData::vlt__BlockingJobData(const vlt__BlockingJobData&) : vlt__BlockingJobData() {
    refuse("Called vlt__BlockingJobData::vlt__BlockingJobData(const vlt__BlockingJobData &pOther)");
}

vlt__BlockingJobData::~vlt__BlockingJobData() = default;

vlt__BlockingJobData& vlt__BlockingJobData::operator=(const vlt__BlockingJobData& other) {
    if (this == &other) {
        return *this;
    }
    char* copiedID = SoapUtils::CopyString(soap, other.jobID);
    NameValuePairArray* copiedResults = copyOf(soap, other.runResults);
    jobID = copiedID;
    status = other.status;
    responseFlags = other.responseFlags;
    runResults = copiedResults;
    return *this;
}
