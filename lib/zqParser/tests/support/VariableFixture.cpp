// The fixture of the variable tests and its text helpers.
#include "zqParserTestSupport/VariableFixture.h"

#include "kestrel/Array.h"
#include "kestrel/NDimensionalArrayValue.h"
#include "kestrel/Value.h"

namespace zqParserTest {

std::string describe(const kestrel::iPropertyCollection& list, const char16_t* name) {
    const kestrel::iProperty* property = list.find(name);
    if (property == nullptr) {
        return "(missing)";
    }
    const kestrel::Value& value = property->getValue();
    std::string text = value.getClassTag().getName();
    const std::string prefix = "Veltrane.value.";
    if (text.rfind(prefix, 0) == 0) {
        text = text.substr(prefix.size());
    }
    if (value.findAs(kestrel::NDimensionalArrayValue::Tag()) != nullptr) {
        return text;
    }
    kestrel::Array<kestrel::WideString> items;
    value.getArray(items);
    text += "[";
    for (std::uint32_t i = 0; i < items.getSize(); ++i) {
        text += (i > 0 ? "," : "") + narrow(items[i].c_str());
    }
    return text + "]";
}

VariableFixture::VariableFixture() {
    m_testContext->globalData = m_globalData.get();
    m_context.setPropertyList(m_record.get());
    m_factory = std::make_unique<zqExpressionVariableFactory>(m_testContext.get());
}

}  // namespace zqParserTest
