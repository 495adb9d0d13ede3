// JobScheduleRules: the schedule dialog's rules.
#include "jobs/model/JobScheduleRules.h"

#include <cwctype>
#include <string>

#include "kestrelCore/Exception.h"

namespace jobschedule {

namespace {

// Holds the rules for scheduling a task: the chosen moment and days become a cron entry, an expiry
// is split into a number and a unit, input is checked, and a text of names is read back into
// flags. GetCronEntry builds its lists with GetCronField, which gives an empty text when nothing
// is selected. Validate rejects such a choice for weekly and monthly tasks, so it belongs before
// the entry is built. The only data kept between calls are constant name tables.
std::u16string Number(std::int64_t value) {
    const std::string digits = std::to_string(value);
    return std::u16string(digits.begin(), digits.end());
}

std::u16string Trimmed(const char16_t* text) {
    std::u16string value = text != nullptr ? text : u"";
    const auto blank = [](char16_t c) { return c == u' ' || c == u'\t'; };
    while (!value.empty() && blank(value.front())) {
        value.erase(value.begin());
    }
    while (!value.empty() && blank(value.back())) {
        value.pop_back();
    }
    return value;
}

bool ScheduleTextIs(const std::u16string& a, const char16_t* b) { return kestrel::WideString(a.c_str()).equalsNoCase(b); }

bool Any(const std::vector<bool>& flags) {
    for (bool flag : flags) {
        if (flag) {
            return true;
        }
    }
    return false;
}

}  // namespace

kestrel::WideString GetCronField(const std::vector<bool>& selected) {
    std::u16string field;
    const int count = static_cast<int>(selected.size());
    for (int i = 0; i < count;) {
        if (!selected[i]) {
            ++i;
            continue;
        }
        // Finds the end of a run of selected flags. A run of one gives a number, two give a pair
        // and three or more a range: flags 0, 1, 3, 4 and 5 become "1,2,4-6". Numbers are the flag
        // positions plus 1.
        int last = i;
        while (last + 1 < count && selected[last + 1]) {
            ++last;
        }
        if (!field.empty()) {
            field += u',';
        }
        field += Number(i + 1);
        if (last - i == 1) {
            field += u',' + Number(last + 1);
        } else if (last - i >= 2) {
            field += u'-' + Number(last + 1);
        }
        i = last + 1;
    }
    return kestrel::WideString(field.c_str());
}

kestrel::WideString GetCronEntry(const Choice& choice) {
    const Moment& w = choice.when;
    // Every entry starts with second, minute and hour, followed by day of month, month, day of
    // week and year. The "?" stands in whichever of the two day fields the frequency doesn't use.
    // Weekly at 8:30:00 with flags 1 and 3 gives "0 30 8 ? * 2,4 *".
    std::u16string entry = Number(w.second) + u' ' + Number(w.minute) + u' ' + Number(w.hour) + u' ';
    switch (choice.frequency) {
        // Day and month are written as they stand, while the flag positions of the other cases
        // gain 1 in GetCronField.
        case OneTime: entry += Number(w.day) + u' ' + Number(w.month) + u" ? " + Number(w.year); break;
        case Daily: entry += u"* * ? *"; break;
        case Weekly: entry += std::u16string(u"? * ") + GetCronField(choice.daysOfWeek).c_str() + u" *"; break;
        case Monthly:
            entry += std::u16string(GetCronField(choice.daysOfMonth).c_str()) + u' ' + GetCronField(choice.months).c_str() +
                     u" ? *";
            break;
        // An unknown frequency drops the time already written and gives an empty text.
        default: return kestrel::WideString(u"");
    }
    return kestrel::WideString(entry.c_str());
}

const std::vector<const char16_t*>& ExpiryUnits() {
    static const std::vector<const char16_t*> units = {u"Seconds", u"Minutes", u"Hours", u"Days",
                                                       u"Weeks",   u"Months",  u"Years"};
    return units;
}

ExpiryDisplay ExpiryForDisplay(std::int64_t seconds) {
    // The order matters, largest unit first, because the first size that divides evenly wins:
    // 1209600 seconds show as 2 Weeks, not 14 Days. A month counts as 31 days and a year as 365,
    // so 30 days (2592000) stay 30 Days, and 90 seconds stay 90 Seconds.
    static const struct {
        std::int64_t size;
        const char16_t* unit;
    } units[] = {{31536000, u"Years"}, {2678400, u"Months"}, {604800, u"Weeks"},
                 {86400, u"Days"},     {3600, u"Hours"},     {60, u"Minutes"}};
    for (const auto& u : units) {
        // Zero divides evenly by every size and would show as 0 Years; the test sends it on to 0
        // Seconds.
        if (seconds != 0 && seconds % u.size == 0) {
            return {seconds / u.size, kestrel::WideString(u.unit)};
        }
    }
    return {seconds, kestrel::WideString(u"Seconds")};
}

bool IsInteger(const char16_t* text) {
    const std::u16string value = Trimmed(text);
    // Skips one leading sign; a sign alone or a blank text leaves no digits and fails.
    std::size_t i = (!value.empty() && (value[0] == u'-' || value[0] == u'+')) ? 1 : 0;
    if (i >= value.size()) {
        return false;
    }
    for (; i < value.size(); ++i) {
        if (value[i] < u'0' || value[i] > u'9') {
            return false;
        }
    }
    return true;
}

kestrel::WideString Validate(const Choice& choice, std::int64_t scheduleSeconds, std::int64_t nowSeconds, bool expire,
                             const char16_t* expiryText) {
    // The rules run in order and the first one broken gives the message; an empty text means that
    // all hold. A one-time moment equal to now is already too late, and the other frequencies
    // don't look at the moment.
    if (choice.frequency == OneTime && scheduleSeconds <= nowSeconds) {
        return kestrel::WideString(u"For one time tasks, you must select a time and date in the future.");
    }
    if (choice.frequency == Weekly && !Any(choice.daysOfWeek)) {
        return kestrel::WideString(u"You must select at least one day of the week for weekly tasks.");
    }
    if (choice.frequency == Monthly && (!Any(choice.daysOfMonth) || !Any(choice.months))) {
        return kestrel::WideString(u"You must select at least one month and day for monthly tasks.");
    }
    // The expiry text counts only when an expiry is wanted, so whatever it holds otherwise is
    // ignored.
    if (expire && !IsInteger(expiryText)) {
        return kestrel::WideString(u"You must enter a valid integer for the expiration.");
    }
    return kestrel::WideString(u"");
}

kestrel::WideString TaskProtocolPath(const char16_t* path) {
    std::u16string value = path != nullptr ? path : u"";
    for (char16_t& c : value) {
        if (c == u'\\') {
            c = u'/';
        }
    }
    return kestrel::WideString(value.c_str());
}

kestrel::WideString NewTaskId(std::uint64_t nowSeconds, const char16_t* protocolPath) {
    std::uint32_t hash = 0;
    for (const char16_t* c = protocolPath; c != nullptr && *c != 0; ++c) {
        // Unsigned arithmetic wraps at 32 bits, so a long path can't overflow into undefined
        // behaviour. Only the low byte of each character counts. "ab" gives 97 * 31 + 98 = 3105,
        // so at second 1000 the id is "1000_3105"; a null path hashes to 0.
        hash = hash * 31u + static_cast<std::uint32_t>(*c & 0xff);
    }
    const std::string text = std::to_string(nowSeconds) + "_" + std::to_string(hash);
    return kestrel::WideString(std::u16string(text.begin(), text.end()).c_str());
}

// The order is part of the meaning: ReadSelection sets the flag at a name's index and GetCronField
// writes index plus 1, which makes Sunday 1 and Saturday 7.
const std::vector<const char16_t*>& DayNames() {
    static const std::vector<const char16_t*> names = {u"Sunday",   u"Monday", u"Tuesday", u"Wednesday",
                                                       u"Thursday", u"Friday", u"Saturday"};
    return names;
}

const std::vector<const char16_t*>& MonthNames() {
    static const std::vector<const char16_t*> names = {u"January", u"February", u"March",     u"April",
                                                       u"May",     u"June",     u"July",      u"August",
                                                       u"September", u"October", u"November", u"December"};
    return names;
}

std::vector<bool> ReadSelection(const char16_t* text, const std::vector<const char16_t*>& names,
                                const char16_t* invalidFormat) {
    std::vector<bool> selected(names.size(), false);
    const std::u16string all = text != nullptr ? text : u"";
    std::size_t start = 0;
    // "Monday; friday" is cut at 6 and then at its end, 14, and sets flags 1 and 5 of the day
    // names. The last part moves start to size + 1, which ends the loop. Empty parts are skipped,
    // so a trailing ";" or a null text does no harm.
    while (start <= all.size()) {
        std::size_t end = all.find(u';', start);
        if (end == std::u16string::npos) {
            end = all.size();
        }
        const std::u16string part = Trimmed(all.substr(start, end - start).c_str());
        if (!part.empty()) {
            bool found = false;
            for (std::size_t i = 0; i < names.size(); ++i) {
                if (ScheduleTextIs(part, names[i])) {
                    selected[i] = true;
                    found = true;
                }
            }
            if (!found) {
                // One unknown name fails the whole text, so a caller never gets a partly read
                // selection.
                throw kestrel::Exception(invalidFormat, part.c_str());
            }
        }
        start = end + 1;
    }
    return selected;
}

}  // namespace jobschedule
