// CWsdlParamMapper: one operation's input message made into the older SOAP connector's input
// parameters: types, flags, help texts, legal values and nested structures, gathered in the group
// "SOAP Parameter Names".
#pragma once

#include <cstdint>
#include <functional>

#include "kestrel/BaseString.h"
#include "zqbaseclient/WsdlParser.h"

namespace kestrel {
struct iParameter;
struct iPropertyCollection;
}  // namespace kestrel

class CWsdlParamMapper {
public:
    using Text = kestrel::WideString;

    // Custom types open at once in one run beyond which the WSDL is taken to be in error: a type
    // that contains itself would otherwise never end.
    static constexpr std::uint32_t MaxOpenLevels = 15;
    static const char16_t* const kInfiniteLoopText;

    // Parameter flags the connector writes.
    static constexpr int Required = 1;
    static constexpr int Visible = 2;
    static constexpr int MultiSelect = 4;

    // The collection must be a parameter collection holding the group "SOAP Parameter Names".
    // disableOk is called when the nesting limit is reached, before the failure is raised.
    CWsdlParamMapper(CWsdlParser& reader, kestrel::iPropertyCollection& collection, std::function<void()> disableOk);

    // Every parameter but "SOAP Parameter Names" removed, and the group emptied.
    void ResetInputParams();
    // The input message's parts as parameters, in order. Parameters declared before a failure
    // stay; the next run starts with no level open.
    void HandleInputParamsNew(const CWsdlParser::COperation& operation);

private:
    void CustomTypeToParameter(kestrel::iParameter* parameter, const CWsdlParser::CCustomType& type, bool asArray,
                               bool inChoice);
    void AddSequenceElementParam(kestrel::iParameter* group, const kestrel::Array<CWsdlParser::CElement>& elements,
                                 const CWsdlParser::CSchema& schema, bool inChoice);
    void MapCustomSeqElementToParam(kestrel::iParameter* group, const CWsdlParser::CElement& element,
                                    const CWsdlParser::CSchema& schema, bool inChoice);
    // Declared as "<parent> <name>", or name alone without a parent; fullName gets the name used.
    kestrel::iParameter* CreateParameter(const char16_t* parent, const char16_t* name, Text& fullName);
    static void BuildEnumArrayHelp(kestrel::iParameter* parameter, const kestrel::Array<Text>& values);
    void addMember(kestrel::iParameter* group, const Text& name);

    CWsdlParser& m_reader;
    kestrel::iPropertyCollection& m_collection;
    std::function<void()> m_disableOk;
    CWsdlParser::Style m_style = CWsdlParser::STYLE_RPC;
    std::uint32_t m_openLevels = 0;
};
