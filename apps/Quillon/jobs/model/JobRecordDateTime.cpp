// CJobRecordDateTime: a date cell of the jobs pane.
#include "jobs/model/JobRecordDateTime.h"

#include <ctime>
#include <string>

namespace {

// Turns a count of seconds into a date cell that keeps a status beside the raw number, and gives
// the cell its text and sort order. Both factories lead to the local calendar conversion here,
// FromExpiry after its marker values are taken out. GetCaption converts the stored number again,
// as the cell holds no broken-down parts.
bool LocalParts(std::int64_t seconds, std::tm& parts) {
    if (seconds < 0) {
        return false;
    }
    const std::time_t moment = static_cast<std::time_t>(seconds);
    return localtime_r(&moment, &parts) != nullptr;
}

}  // namespace

CJobRecordDateTime CJobRecordDateTime::FromTime(std::int64_t secondsSinceEpoch) {
    std::tm parts{};
    return LocalParts(secondsSinceEpoch, parts) ? CJobRecordDateTime(Valid, secondsSinceEpoch)
                                                : CJobRecordDateTime(Invalid, secondsSinceEpoch);
}

CJobRecordDateTime CJobRecordDateTime::FromExpiry(std::int64_t expiresTime) {
    // The markers go first: -1 and -2 would otherwise fail as negative times, and 0 would show as
    // the first second of 1970.
    if (expiresTime == 0 || expiresTime == -1) {
        return CJobRecordDateTime(Null, expiresTime);
    }
    if (expiresTime == -2) {
        return CJobRecordDateTime(Never, expiresTime);
    }
    return FromTime(expiresTime);
}

kestrel::WideString CJobRecordDateTime::GetCaption() const {
    if (m_status == Never) {
        return kestrel::WideString(u"Never");
    }
    std::tm parts{};
    if (m_status != Valid || !LocalParts(m_time, parts)) {
        return kestrel::WideString(u"");
    }
    char buffer[256];
    const std::size_t length = std::strftime(buffer, sizeof buffer, "%a %b %d %H:%M:%S %Y", &parts);
    std::u16string text(buffer, buffer + length);
    return kestrel::WideString(text.c_str());
}

int CJobRecordDateTime::Compare(const CJobRecordDateTime& other) const {
    const Status s = m_status;
    const Status t = other.m_status;
    if (s == Null && t == Null) {
        return 0;
    }
    if (s == Never) {
        if (t == Never) {
            return 0;
        }
        if (t == Null) {
            return -1;
        }
    }
    if (s == Null && t == Never) {
        return 1;
    }
    // A valid date against never or an empty cell gives -1 here; with the two swapped, the next
    // test gives 1.
    if (t != Valid) {
        return -1;
    }
    if (s != Valid) {
        return 1;
    }
    // Whole seconds: within half a second is the same second.
    if (m_time == other.m_time) {
        return 0;
    }
    return m_time > other.m_time ? 1 : -1;
}
