// CHttpHeaderFields: the header fields of an HTTP answer by name, each with all of its values.
#include "zqcore/HttpHeaderFields.h"

namespace {

bool sameName(const std::string& a, const char* b) {
    // Header names are ASCII tokens; a byte outside A-Z is compared exactly.
    std::size_t i = 0;
    for (; i < a.size() && b[i] != 0; ++i) {
        const auto fold = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        if (fold(a[i]) != fold(b[i])) {
            return false;
        }
    }
    return i == a.size() && b[i] == 0;
}

}  // namespace

void CHttpHeaderFields::Add(const std::string& name, const std::string& value) {
    for (Field& field : m_fields) {
        if (sameName(field.first, name.c_str())) {
            field.second.push_back(value);
            return;
        }
    }
    m_fields.emplace_back(name, std::vector<std::string>{value});
}

const std::vector<std::string>* CHttpHeaderFields::Find(const char* name) const {
    for (const Field& field : m_fields) {
        if (sameName(field.first, name)) {
            return &field.second;
        }
    }
    return nullptr;
}
