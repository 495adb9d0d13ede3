// CLinkOptionsMapping: the mapping read once, the reporting components' identities, the format rows.
#include "dialogs/model/LinkOptionsMapping.h"

#include "kestrel/Value.h"
#include "kestrel/iProperty.h"

namespace {

// The reporting components whose format list still offers "Link Options".
constexpr const char16_t* kListedComponents[] = {
    u"{0E3BECE7-3E61-4b57-A9C5-7FEA51AC4C97}", u"{3960C3E3-AE43-417C-B33D-95DB94B89DCA}",
    u"{4DE1D2E5-8558-4e65-9111-3105C7863339}", u"{B1C53F5C-21BE-48DF-9070-24714C3CC54D}",
    u"{9838594A-4535-4ED9-A721-E7AB6DB54C2C}", u"{74ED26A9-C794-4F1C-B277-0F7F0D01EB31}",
    u"{EB2E16E8-D13E-4C7F-BB46-0E06502A6833}", u"{D04A4385-EF59-48B0-A47C-C70528AD228F}",
    u"{05647D4E-E1FC-4501-9680-1721EE863666}", u"{19397963-A348-4DA8-998D-84577B41CDED}",
    u"{E9866B87-332F-434e-95FA-980BBA9F88B7}", u"{36A1F6F1-8AFD-4AF6-8610-A84043F0BB04}",
    u"{2F5CCAEE-F4F7-4f03-93EE-90F3E5DF03CF}", u"{6AC8133A-27AF-4a7e-A64E-C04734043FF3}",
    u"{1E636219-B49B-4662-B7FE-10007FFF4CF8}", u"{18EC3917-FF6E-4031-A70C-5C9E94335D50}",
    u"{A68E38DD-8F8C-4ADE-8A01-8B26319170E5}", u"{0CD9328B-0296-4716-8AA6-C2521A6422B5}",
    u"{0632917B-9451-48A5-AA8A-C76A0561D820}", u"{10E9270F-7811-494D-9946-FFA4296068B2}",
    u"{5D697158-1CFF-49B3-89F8-E2409B4CBFD3}", u"{4254F636-5F3E-488f-9BB8-78A77584CE1A}",
    u"{704768EE-29F2-44b7-99FE-2059C4BE6B82}", u"{A28703A7-E701-4D34-9A93-1D24AC2039CC}",
    u"{AF035CE8-32D7-4672-885C-A8489AC89254}", u"{07BA2ACE-48B1-4be0-BAD8-F840F8AD7D1E}",
    u"{681F3397-92B9-4ddd-9037-76B95B2529B5}", u"{2E58F8C2-684F-42FB-BE01-9BD71E08D443}",
    u"{A0939FC4-5BD1-4728-9E2B-69D9069449EF}", u"{62F0D4E4-153D-4563-9CDF-E38E60581F2D}",
    u"{A13A80BA-3576-403a-8177-A7797894DD32}", u"{649488F9-CEAC-4A36-A9B4-C330732F2E04}",
    u"{24D4CE03-AA57-442E-8BCC-505C01EDC59A}", u"{8DD32465-CB99-4A1E-870D-1A2F56D2C249}",
    u"{34E6C845-4ACB-4212-BBA3-7422213D458F}", u"{842C5D9F-9D7D-404A-8486-D2FA58D70483}",
    u"{EC41C3CB-606F-4d7d-828A-7A4AE0A879B3}", u"{1A59E782-CC6A-4655-8C57-7C868DAC6D69}",
    u"{DDD69C6F-63BC-41c0-8320-86BE1D88E458}", u"{A9F47CF9-42C0-4835-BD09-FEDD2358F036}",
    u"{46178E56-4F3D-4179-9EC1-2FA6419C4E65}", u"{242480E2-8426-4FD6-B753-4980C3CEB542}",
    u"{93710D31-EF56-4EC7-9283-22BFD7049B71}", u"{E4A9A037-DEBB-40c2-BC38-B331314BF62B}",
    u"{603D9F6B-4C27-4E8A-909B-83AC6E85BAF8}",
};

constexpr const char16_t* kResultsDisplayComponent = u"{0632917B-9451-48A5-AA8A-C76A0561D820}";
constexpr const char16_t* kResultsDisplayWithFormComponent = u"{24D4CE03-AA57-442E-8BCC-505C01EDC59A}";

bool optionIsNoCase(const kestrel::WideString& a, const char16_t* b) { return !a.isNull() && a.equalsNoCase(b); }

kestrel::WideString trimmedOption(const kestrel::WideString& text) {
    kestrel::WideString out(text.isNull() ? u"" : text.c_str());
    out.trimLeft();
    out.trimRight();
    return out;
}

}  // namespace

CLinkOptionsMapping::CLinkOptionsMapping(kestrel::iPropertyCollection* component) : m_component(component) {
    if (component == nullptr) {
        return;
    }
    const kestrel::iProperty* mapping = component->find(u"Link Options Mapping");
    if (mapping == nullptr) {
        return;
    }
    m_hasMapping = true;
    Texts names;
    mapping->getValue().getArray(names);
    if (names.getSize() > 1) {
        m_formatParameter = names[0];
        m_linkOptionsParameter = names[1];
    }
}

CLinkOptionsMapping::~CLinkOptionsMapping() = default;

bool CLinkOptionsMapping::IsListedComponent(const char16_t* guid) {
    const kestrel::WideString identity(guid != nullptr ? guid : u"");
    if (identity.isEmpty()) {
        return false;
    }
    for (const char16_t* listed : kListedComponents) {
        if (identity.equalsNoCase(listed)) {
            return true;
        }
    }
    return false;
}

bool CLinkOptionsMapping::IsLinkOptionsFormatAllowed() {
    if (m_component.get() == nullptr || m_hasMapping) {
        return false;
    }
    if (m_listed == Listed::Untested) {
        kestrel::WideString guid;
        GetComponentGUID(guid);
        m_listed = IsListedComponent(guid.c_str()) ? Listed::Yes : Listed::No;
    }
    return m_listed == Listed::Yes;
}

bool CLinkOptionsMapping::GetMappedFormatValue(Texts& out) const {
    if (m_component.get() == nullptr) {
        return false;
    }
    const kestrel::iProperty* format = m_component->find(m_formatParameter.c_str());
    if (format == nullptr) {
        return false;
    }
    out.resize(0);
    format->getValue().getArray(out);
    return true;
}

int CLinkOptionsMapping::GetComponentKind() const {
    kestrel::WideString guid;
    GetComponentGUID(guid);
    if (optionIsNoCase(guid, kResultsDisplayComponent)) {
        return 1;
    }
    if (optionIsNoCase(guid, kResultsDisplayWithFormComponent)) {
        return 2;
    }
    return 0;
}

void CLinkOptionsMapping::GetComponentGUID(kestrel::WideString& out) const {
    out = u"";
    const kestrel::iProperty* guid = m_component.get() != nullptr ? m_component->find(u"ComponentGUID") : nullptr;
    if (guid != nullptr) {
        guid->getValue().findString(out);
    }
    if (out.isNull()) {
        out = u"";
    }
}

int FindLinkOptionsValueIndex(const kestrel::Array<kestrel::WideString>& formatValue) {
    const std::uint32_t first = formatValue.getSize() > 0 && formatValue[0] == u"400" ? 21 : 1;
    for (std::uint32_t row = first; row < formatValue.getSize(); row += 3) {
        if (!formatValue[row].equalsNoCase(u"Link Options")) {
            continue;
        }
        // The condition is read even when the row is cut short: the array's index error says so.
        return trimmedOption(formatValue[row + 2]).isEmpty() ? static_cast<int>(row + 1) : -1;
    }
    return -1;
}

void RemoveFormatRowAt(kestrel::Array<kestrel::WideString>& formatValue, int valueIndex) {
    // The whole row must lie inside the array: its ends are read first, so that the array's own
    // index error reports a row that does not.
    const auto at = static_cast<std::uint32_t>(valueIndex);
    static_cast<void>(formatValue[at - 1]);
    static_cast<void>(formatValue[at + 1]);
    formatValue.remove(at + 1);
    formatValue.remove(at);
    formatValue.remove(at - 1);
}
