// The byte block and its array, and the job and checkpoint records.
#include <cstring>

#include "DataClassSupport.h"

using Farwire2::detail::assignRecords;
using Farwire2::detail::checkCount;
using Farwire2::detail::checkIndex;
using Farwire2::detail::copyOf;
using Farwire2::detail::kOnlyUninitialised;
using Farwire2::detail::refuse;
using Farwire2::detail::resizeRecords;

// ---- xsd__base64Binary

xsd__base64Binary::xsd__base64Binary() : __ptr(nullptr), __size(0), soap(nullptr) {}

xsd__base64Binary::xsd__base64Binary(int size) : xsd__base64Binary() { Resize(size); }

xsd__base64Binary::xsd__base64Binary(const xsd__base64Binary& other) : xsd__base64Binary() { *this = other; }

xsd__base64Binary::~xsd__base64Binary() = default;

// The new bytes past the kept ones are not cleared.
void xsd__base64Binary::Resize(int size) {
    checkCount(size);
    if (size == __size && (__ptr != nullptr || size == 0)) {
        return;
    }
    auto* block = static_cast<unsigned char*>(SoapUtils::Allocate(soap, size == 0 ? 1 : size));
    if (__ptr != nullptr) {
        std::memcpy(block, __ptr, std::min(size, __size));
    }
    __ptr = block;
    __size = size;
}

xsd__base64Binary& xsd__base64Binary::operator=(const xsd__base64Binary& other) {
    if (this == &other) {
        return *this;
    }
    if (other.__ptr == nullptr) {
        __ptr = nullptr;
        __size = 0;
        return *this;
    }
    auto* block = static_cast<unsigned char*>(SoapUtils::Allocate(soap, other.__size == 0 ? 1 : other.__size));
    std::memcpy(block, other.__ptr, other.__size);
    __ptr = block;
    __size = other.__size;
    return *this;
}

unsigned char& xsd__base64Binary::operator[](int index) {
    checkIndex(*this, index, true);
    return __ptr[index];
}

unsigned char xsd__base64Binary::operator[](int index) const {
    checkIndex(*this, index, true);
    return __ptr[index];
}

int xsd__base64Binary::GetSize() const { return __size; }

unsigned char* xsd__base64Binary::GetData() const { return __ptr; }

// The block is left to the context that holds it.
void xsd__base64Binary::Clear() {
    __ptr = nullptr;
    __size = 0;
}

void xsd__base64Binary::TakeFrom(xsd__base64Binary& other) {
    if (this == &other) {
        return;
    }
    __ptr = other.__ptr;
    __size = other.__size;
    other.__ptr = nullptr;
    other.__size = 0;
}

// ---- Base64BinaryArray

namespace {
void copyBytes(xsd__base64Binary& target, const xsd__base64Binary& source) { target = source; }
}  // namespace

Base64BinaryArray::Base64BinaryArray() : __ptr(nullptr), __size(0), soap(nullptr) {}

Base64BinaryArray::Base64BinaryArray(int count) : Base64BinaryArray() { Resize(count); }

Base64BinaryArray::Base64BinaryArray(const Base64BinaryArray& other) : Base64BinaryArray() { *this = other; }

Base64BinaryArray::~Base64BinaryArray() = default;

Base64BinaryArray& Base64BinaryArray::operator=(const Base64BinaryArray& other) {
    assignRecords(*this, other, copyBytes);
    return *this;
}

void Base64BinaryArray::Resize(int count) { resizeRecords(*this, count, copyBytes); }

xsd__base64Binary& Base64BinaryArray::operator[](int index) {
    checkIndex(*this, index, false);
    return __ptr[index];
}

const xsd__base64Binary& Base64BinaryArray::operator[](int index) const {
    checkIndex(*this, index, false);
    return __ptr[index];
}

// ---- vlt__Job and JobArray

vlt__Job::vlt__Job() : jobID(nullptr), jobHostEndPoint(nullptr), soap(nullptr) {}

// The copy lives in the other's context.
vlt__Job::vlt__Job(const vlt__Job& other) : vlt__Job() { *this = other; }

vlt__Job::~vlt__Job() = default;

vlt__Job& vlt__Job::operator=(const vlt__Job& other) {
    if (this == &other) {
        return *this;
    }
    // A record that has a context keeps it, so that a copy made from another context outlives that
    // context; one without takes the other's.
    struct soap* const target = soap != nullptr ? soap : other.soap;
    char* copiedID = SoapUtils::CopyString(target, other.jobID);
    char* copiedEndPoint = SoapUtils::CopyString(target, other.jobHostEndPoint);
    soap = target;
    jobID = copiedID;
    jobHostEndPoint = copiedEndPoint;
    return *this;
}

void vlt__Job::Clear() {
    jobID = nullptr;
    jobHostEndPoint = nullptr;
}

void vlt__Job::TakeFrom(vlt__Job& other) {
    if (this == &other) {
        return;
    }
    jobID = other.jobID;
    jobHostEndPoint = other.jobHostEndPoint;
    soap = other.soap;
    other.jobID = nullptr;
    other.jobHostEndPoint = nullptr;
    other.soap = nullptr;
}

JobArray::JobArray() : __ptr(nullptr), __size(0), soap(nullptr) {}

JobArray::JobArray(int count) : JobArray() { Resize(count); }

JobArray::JobArray(const JobArray& other) : JobArray() { *this = other; }

JobArray::~JobArray() = default;

void JobArray::Resize(int count) {
    if (__ptr != nullptr) {
        refuse("Need to fix resize");
    }
    resizeRecords(*this, count, [](vlt__Job&, const vlt__Job&) {});
}

// The records are built in this array's context and keep it.
JobArray& JobArray::operator=(const JobArray& other) {
    assignRecords(*this, other, [](vlt__Job& target, const vlt__Job& source) { target = source; });
    return *this;
}

vlt__Job& JobArray::operator[](int index) {
    checkIndex(*this, index, true);
    return __ptr[index];
}

const vlt__Job& JobArray::operator[](int index) const {
    checkIndex(*this, index, true);
    return __ptr[index];
}

// ---- vlt__JobErrors, vlt__JobData, vlt__JobInfo, vlt__JobInfoDetail

vlt__JobErrors::vlt__JobErrors() : errors(nullptr), componentIDs(nullptr), soap(nullptr) {}

vlt__JobErrors::vlt__JobErrors(const vlt__JobErrors&) {
    refuse("Called vlt__JobErrors::vlt__JobErrors(const vlt__JobErrors &jobErrors)");
}

vlt__JobErrors::~vlt__JobErrors() = default;

vlt__JobErrors& vlt__JobErrors::operator=(const vlt__JobErrors& other) {
    return kestrel::guarded(u"vlt__JobErrors::operator=", [&]() -> vlt__JobErrors& {
        if (errors != nullptr || componentIDs != nullptr) {
            refuse(kOnlyUninitialised);
        }
        StringArray* copiedErrors = copyOf(soap, other.errors);
        StringArray* copiedIDs = copyOf(soap, other.componentIDs);
        errors = copiedErrors;
        componentIDs = copiedIDs;
        return *this;
    });
}

vlt__JobData::vlt__JobData()
    : time(0), numOutsTrue(nullptr), numOutsFalse(nullptr), componentStatusFlags(nullptr), componentIDs(nullptr),
      statusState(0), soap(nullptr) {}

vlt__JobData::vlt__JobData(const vlt__JobData&) {
    refuse("Called vlt__JobData::vlt__JobData(const vlt__JobData &jobData)");
}

vlt__JobData::~vlt__JobData() = default;

vlt__JobData& vlt__JobData::operator=(const vlt__JobData& other) {
    return kestrel::guarded(u"vlt__JobData::operator=", [&]() -> vlt__JobData& {
        if (numOutsTrue != nullptr || numOutsFalse != nullptr || componentStatusFlags != nullptr ||
            componentIDs != nullptr) {
            refuse(kOnlyUninitialised);
        }
        IntArray* copiedTrue = copyOf(soap, other.numOutsTrue);
        IntArray* copiedFalse = copyOf(soap, other.numOutsFalse);
        IntArray* copiedFlags = copyOf(soap, other.componentStatusFlags);
        StringArray* copiedIDs = copyOf(soap, other.componentIDs);
        numOutsTrue = copiedTrue;
        numOutsFalse = copiedFalse;
        componentStatusFlags = copiedFlags;
        componentIDs = copiedIDs;
        statusState = other.statusState;
        time = other.time;
        return *this;
    });
}

vlt__JobInfo::vlt__JobInfo()
    : jobID(nullptr), statusState(0), protocolName(nullptr), elapsedTime(0), startDate(0), endDate(0), soap(nullptr) {}

vlt__JobInfo::vlt__JobInfo(const vlt__JobInfo& other) : vlt__JobInfo() { *this = other; }

vlt__JobInfo::~vlt__JobInfo() = default;

vlt__JobInfo& vlt__JobInfo::operator=(const vlt__JobInfo& other) {
    if (this == &other) {
        return *this;
    }
    char* copiedID = SoapUtils::CopyString(soap, other.jobID);
    char* copiedName = SoapUtils::CopyString(soap, other.protocolName);
    jobID = copiedID;
    protocolName = copiedName;
    statusState = other.statusState;
    elapsedTime = other.elapsedTime;
    startDate = other.startDate;
    endDate = other.endDate;
    return *this;
}

// The texts are left to the context that holds them.
void vlt__JobInfo::Clear() {
    jobID = nullptr;
    protocolName = nullptr;
}

void vlt__JobInfo::TakeFrom(vlt__JobInfo& other) {
    if (this == &other) {
        return;
    }
    jobID = other.jobID;
    statusState = other.statusState;
    protocolName = other.protocolName;
    elapsedTime = other.elapsedTime;
    startDate = other.startDate;
    endDate = other.endDate;
    soap = other.soap;
    other.jobID = nullptr;
    other.statusState = 0;
    other.protocolName = nullptr;
    other.elapsedTime = 0;
    other.startDate = 0;
    other.endDate = 0;
    other.soap = nullptr;
}

vlt__JobInfoDetail::vlt__JobInfoDetail()
    : info(nullptr), protocolXML(nullptr), runErrors(nullptr), runData(nullptr), runResults(nullptr), soap(nullptr) {}

vlt__JobInfoDetail::vlt__JobInfoDetail(const vlt__JobInfoDetail&) {
    refuse("Called vlt__JobInfoDetail::vlt__JobInfoDetail(const vlt__JobInfoDetail& jobDetail)");
}

vlt__JobInfoDetail::~vlt__JobInfoDetail() = default;

vlt__JobInfoDetail& vlt__JobInfoDetail::operator=(const vlt__JobInfoDetail& other) {
    return kestrel::guarded(u"vlt__JobInfoDetail::operator=", [&]() -> vlt__JobInfoDetail& {
        if (info != nullptr || protocolXML != nullptr || runErrors != nullptr || runData != nullptr ||
            runResults != nullptr) {
            refuse(kOnlyUninitialised);
        }
        vlt__JobInfo* copiedInfo = copyOf(soap, other.info);
        xsd__base64Binary* copiedXML = copyOf(soap, other.protocolXML);
        vlt__JobErrors* copiedErrors = copyOf(soap, other.runErrors);
        vlt__JobData* copiedData = copyOf(soap, other.runData);
        NameValuePairArray* copiedResults = copyOf(soap, other.runResults);
        info = copiedInfo;
        protocolXML = copiedXML;
        runErrors = copiedErrors;
        runData = copiedData;
        runResults = copiedResults;
        return *this;
    });
}

// ---- Checkpoint records

vlt__CheckpointStatusData::vlt__CheckpointStatusData()
    : checkpointTimeStamps(nullptr), componentIDs(nullptr), soap(nullptr) {}

vlt__CheckpointStatusData::vlt__CheckpointStatusData(const vlt__CheckpointStatusData&) {
    refuse("Called vlt__CheckpointStatusData::vlt__CheckpointStatusData(const vlt__CheckpointStatusData &cpData)");
}

vlt__CheckpointStatusData::~vlt__CheckpointStatusData() = default;

vlt__CheckpointStatusData& vlt__CheckpointStatusData::operator=(const vlt__CheckpointStatusData& other) {
    return kestrel::guarded(u"vlt__CheckpointStatusData::operator=", [&]() -> vlt__CheckpointStatusData& {
        IntArray* copiedStamps = copyOf(soap, other.checkpointTimeStamps);
        StringArray* copiedIDs = copyOf(soap, other.componentIDs);
        checkpointTimeStamps = copiedStamps;
        componentIDs = copiedIDs;
        return *this;
    });
}

vlt__CheckpointPropsData::vlt__CheckpointPropsData() : cachedPropsAvail(false), properties(nullptr), soap(nullptr) {}

vlt__CheckpointPropsData::vlt__CheckpointPropsData(const vlt__CheckpointPropsData& other)
    : vlt__CheckpointPropsData() {
    soap = other.soap;
    *this = other;
}

vlt__CheckpointPropsData::~vlt__CheckpointPropsData() = default;

vlt__CheckpointPropsData& vlt__CheckpointPropsData::operator=(const vlt__CheckpointPropsData& other) {
    if (this == &other) {
        return *this;
    }
    StringArray* copiedProperties = copyOf(soap, other.properties);
    cachedPropsAvail = other.cachedPropsAvail;
    properties = copiedProperties;
    return *this;
}
