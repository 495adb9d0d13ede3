// CHttpHeaderFields: the header fields of an HTTP answer by name, each with all of its values.
#pragma once

#include <string>
#include <utility>
#include <vector>

// Names keep the order of their first line; the values of one name keep the order of their lines.
// Names are looked up with A-Z folded. The status line of the answer stands under the pseudo name
// kStatusLineName.
class CHttpHeaderFields {
public:
    static constexpr const char* kStatusLineName = "HTTP Response";

    using Field = std::pair<std::string, std::vector<std::string>>;

    void Clear() { m_fields.clear(); }
    void Add(const std::string& name, const std::string& value);
    // The values of the name, or null when the answer has none.
    const std::vector<std::string>* Find(const char* name) const;
    const std::vector<Field>& Fields() const { return m_fields; }

private:
    std::vector<Field> m_fields;
};
