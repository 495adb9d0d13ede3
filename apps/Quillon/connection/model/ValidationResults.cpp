// CValidationResults with its runs and items.
#include "connection/model/ValidationResults.h"

#include <algorithm>
#include "kestrel/Class.h"
#include "kestrelCore/ExceptionKinds.h"
#include "kestrelCore/TextLists.h"

KESTREL_DEFINE_CLASS(CValidationResults, "Veltrane.CValidationResults.1", kestrel::CountedObject)

namespace {

constexpr const char16_t* kActionNames[] = {u"Save", u"Export", u"MailTo", u"Validate"};

int compareFolded(const kestrel::WideString& a, const kestrel::WideString& b, unsigned int flags) {
    return kestrel::util::strcmpAdvanced(a.c_str() != nullptr ? a.c_str() : u"", b.c_str() != nullptr ? b.c_str() : u"",
                                         flags);
}

bool itemBefore(const ValidationItem& a, const ValidationItem& b) {
    if (a.severity != b.severity) {
        return a.severity < b.severity;
    }
    const int byLocation = compareFolded(a.location, b.location,
                                         kestrel::util::strcmpAdvIgnoreCase | kestrel::util::strcmpAdvNumeric);
    if (byLocation != 0) {
        return byLocation < 0;
    }
    return compareFolded(a.message, b.message, kestrel::util::strcmpAdvIgnoreCase) < 0;
}

}  // namespace

// ---- ValidationRun

void ValidationRun::AddItem(const char16_t* message, std::int32_t severity, const char16_t* location,
                            const char16_t* componentName) {
    ValidationItem item;
    item.message = message != nullptr ? message : u"";
    item.severity = severity;
    item.location = location != nullptr ? location : u"";
    item.componentName = componentName != nullptr ? componentName : u"";
    m_items.push_back(item);
}

ValidationItem& ValidationRun::GetItem(std::uint32_t index) {
    if (index >= m_items.size()) {
        throw kestrel::InvalidIndexException(static_cast<int>(index), static_cast<int>(m_items.size()) - 1);
    }
    return m_items[index];
}

const ValidationItem& ValidationRun::GetItem(std::uint32_t index) const {
    return const_cast<ValidationRun*>(this)->GetItem(index);
}

void ValidationRun::SortItems() {
    std::stable_sort(m_items.begin(), m_items.end(), itemBefore);
}

// ---- CValidationResults

CValidationResults::Action CValidationResults::ActionFromName(const char16_t* name) {
    const kestrel::WideString text(name != nullptr ? name : u"");
    for (std::int32_t code = 0; code < 4; ++code) {
        if (text.equalsNoCase(kActionNames[code])) {
            return static_cast<Action>(code);
        }
    }
    return ActionOther;
}

const char16_t* CValidationResults::ActionName(std::int32_t action) {
    return action >= 0 && action < 4 ? kActionNames[action] : u"";
}

void CValidationResults::SetActionName(const char16_t* name) {
    if (name != nullptr && name[0] != 0) {
        m_actionName = name;
    }
}

ValidationRun& CValidationResults::AddValidation(const char16_t* path, CLinkNode* node) {
    ValidationRun run;
    run.actionName = m_actionName;
    run.path = path != nullptr ? path : u"";
    run.node = node;
    m_runs.push_back(run);
    return m_runs.back();
}

ValidationRun& CValidationResults::GetValidation(std::uint32_t index) {
    if (index >= m_runs.size()) {
        throw kestrel::InvalidIndexException(static_cast<int>(index), static_cast<int>(m_runs.size()) - 1);
    }
    return m_runs[index];
}

const ValidationRun& CValidationResults::GetValidation(std::uint32_t index) const {
    return const_cast<CValidationResults*>(this)->GetValidation(index);
}

ValidationRun* CValidationResults::GetLastValidation() {
    return m_runs.empty() ? nullptr : &m_runs.back();
}

void CValidationResults::Clear() {
    m_actionName = u"";
    m_fromOpenProtocol = false;
    m_runs.clear();
    m_cancelled = false;
}

void CValidationResults::Cancel() {
    Clear();
    m_cancelled = true;
}

kestrel::WideString CValidationResults::GetStatusText(std::int32_t status) const {
    const bool validate = GetAction() == ActionValidate;
    if (status == 1 || (status == 3 && validate)) {
        return kestrel::WideString(validate ? u"Validation failed" : u"Action denied");
    }
    if (status == 3) {
        return kestrel::WideString(u"Continue action with validation failures");
    }
    return kestrel::WideString(validate ? u"Validation passed" : u"Action allowed");
}
