// Job status predicates, launch options, the run environment and component names as file names.
#include "kestrel/RunnerUtils.h"

#include "kestrel/Array.h"
#include "kestrel/Constants.h"
#include "kestrel/Value.h"
#include "kestrel/iContext.h"
#include "kestrel/iNode.h"
#include "kestrel/iProperty.h"
#include "kestrel/iSession.h"
#include "kestrelCore/CatchProtocol.h"

namespace kestrel::util {

namespace {

constexpr const char16_t* kClass = u"kestrel::util";

std::uint32_t code(JobStatus status) { return static_cast<std::uint32_t>(status); }

// The property of the global configuration (the first node of the global data), or null when the
// context has no global data, the data has no first node or the node lacks the property.
const iProperty* findGlobalProperty(const iContext* context, const char16_t* name) {
    const iDataTree* global = context->getGlobalData();
    if (global == nullptr || global->getNumberOfChildren() == 0) {
        return nullptr;
    }
    const iNode* first = global->getChildAt(0);
    if (first == nullptr || !first->hasProperties()) {
        return nullptr;
    }
    const iPropertyCollection* properties = first->getProperties();
    return properties != nullptr ? properties->find(name) : nullptr;
}

void readGlobalProperty(const iContext* context, const char16_t* name, WideString& text) {
    text = u"";
    const iProperty* property = findGlobalProperty(context, name);
    if (property != nullptr) {
        property->getValue().getString(text);
    }
}

// The log-on's session when the context has credentials, else null.
const iSession* findSession(const iContext* context) {
    const Object* credentials = context->_getCredentials(false);
    if (credentials == nullptr) {
        return nullptr;
    }
    return static_cast<const iSession*>(credentials->getAs(iSession::Tag()));
}

bool mustEscape(char16_t unit) {
    if (unit < 0x20) {
        return true;
    }
    switch (unit) {
        case u'!': case u'"': case u'%': case u'\'': case u'*': case u'.':
        case u':': case u';': case u'<': case u'>': case u'?': case u'|':
            return true;
        default:
            return false;
    }
}

int hexDigit(char16_t unit) {
    if (unit >= u'0' && unit <= u'9') return unit - u'0';
    if (unit >= u'a' && unit <= u'f') return unit - u'a' + 10;
    if (unit >= u'A' && unit <= u'F') return unit - u'A' + 10;
    return -1;
}

}  // namespace

bool isInitializing(JobStatus s) { return code(s) == 0 || code(s) == 1 || code(s) == 12; }
bool isRunning(JobStatus s) { return code(s) == 2 || code(s) == 13; }
bool isRunningClientStats(JobStatus s) { return code(s) <= 3 || code(s) == 12 || code(s) == 13; }
bool isPaused(JobStatus s) { return code(s) == 3 || code(s) == 11; }
bool isDone(JobStatus s) { return code(s) >= 4 && code(s) <= 9; }
bool isDoneWithError(JobStatus s) { return code(s) >= 7 && code(s) <= 9; }
bool isDoneWithTermination(JobStatus s) { return code(s) == 4 || code(s) == 5; }
bool isDoneWithProcessExited(JobStatus s) { return code(s) >= 5 && code(s) <= 9; }

JobStatus ShutdownStatus(JobStatus status) {
    const std::int32_t value = status;
    if (value == 4) return JobStatus{5};
    if (value >= 5 && value <= 9) return status;
    if (value == 12) return JobStatus{9};
    return JobStatus{7};
}

bool ShouldInitJobStats(const iPropertyCollection* launchOptions) {
    return guarded(u"kestrel::RunnerUtils", u"ShouldInitJobStats", [&] {
        if (launchOptions == nullptr) {
            return true;
        }
        for (const char16_t* name : {VLT_RunFromCheckpoint, VLT_RunFromGivenComponent, VLT_RunSinglePipeOnly}) {
            const iProperty* property = launchOptions->find(name);
            if (property != nullptr) {
                Array<int> items;
                property->getValue().getArray(items);
                return items.getSize() == 0;
            }
        }
        return true;
    });
}

void getLocalRunDirectory(const iContext* context, WideString& text) {
    guarded(kClass, u"getLocalRunDirectory", [&] { readGlobalProperty(context, VLT_RunDirectoryLocal, text); });
}

void getRootDirectory(const iContext* context, WideString& text) {
    guarded(kClass, u"getRootDirectory", [&] { readGlobalProperty(context, VLT_VeltraneRoot, text); });
}

void getUserName(const iContext* context, WideString& text) {
    guarded(kClass, u"getUserName", [&] {
        const iSession* session = findSession(context);
        if (session != nullptr) {
            text = session->GetUsername();
        } else {
            readGlobalProperty(context, VLT_UserName_TopLevel, text);
        }
    });
}

void getTenantId(const iContext* context, WideString& text) {
    guarded(kClass, u"getTenantId", [&] {
        const iSession* session = findSession(context);
        if (session != nullptr) {
            text = session->GetTenantID();
        } else {
            readGlobalProperty(context, VLT_TenantID_TopLevel, text);
        }
    });
}

void getSessionID(const iContext* context, WideString& text) {
    guarded(kClass, u"getSessionID", [&] {
        const iSession* session = findSession(context);
        if (session != nullptr) {
            text = session->GetSessionString();
        } else {
            readGlobalProperty(context, VLT_SessionID_TopLevel, text);
        }
    });
}

void getJobID(const iContext* context, WideString& text) {
    guarded(kClass, u"getJobID", [&] { text = context->getContextIdentifier(); });
}

void ConvertComponentNameToFileName(WideString& name, const char16_t* prefix) {
    static constexpr char16_t kHex[] = u"0123456789abcdef";
    WideString result(prefix != nullptr ? prefix : u"");
    const std::uint32_t length = name.getLength();
    const char16_t* units = name.c_str();
    for (std::uint32_t i = 0; i < length; ++i) {
        const char16_t unit = units[i];
        if (mustEscape(unit)) {
            const char16_t escaped[] = {u'%', kHex[(unit >> 4) & 0xF], kHex[unit & 0xF], 0};
            result += escaped;
        } else if (unit == u'/') {
            result += u"\\";
        } else {
            result += unit;
        }
    }
    name = result;
}

void ConvertFileNameToComponentName(WideString& name) {
    const WideString source(name);
    const std::uint32_t length = source.getLength();
    const char16_t* units = source.c_str();
    WideString result(u"");
    for (std::uint32_t i = 0; i < length; ++i) {
        char16_t unit = units[i];
        if (unit == u'%') {
            const int high = i + 1 < length ? hexDigit(units[i + 1]) : -1;
            const int low = i + 2 < length ? hexDigit(units[i + 2]) : -1;
            if (high < 0 || low < 0) {
                // What was rebuilt so far, then the rest as it came.
                result += units + i;
                name = result;
                throw Exception(u"Illegal character in file name");
            }
            unit = static_cast<char16_t>(high * 16 + low);
            i += 2;
        }
        const char16_t single[] = {unit, 0};
        result += single;
    }
    name = result;
}

}  // namespace kestrel::util
