// The arithmetic of the row handlers: format and position pairing, series member names, start
// locations, kept properties, connector names and the older SOAP inputs.
#include "grids/model/RowHandlerRules.h"

#include "kestrel/CText.h"
#include "kestrel/Constants.h"
#include "kestrelCore/ExceptionKinds.h"
#include "kestrelCore/TextLists.h"

namespace rowhandlers {

namespace {

// Replaces from by to (found A-Z folded); whether anything was replaced.
bool replaceFolded(const char16_t* text, const char16_t* from, const char16_t* to, kestrel::WideString& out) {
    out = text != nullptr ? text : u"";
    return out.replace(from, to, false) > 0;
}

kestrel::WideString withoutCommas(const kestrel::WideString& text) {
    kestrel::WideString out = text;
    out.replace(u",", u"");
    return out;
}

bool equalsFolded(const char16_t* a, const char16_t* b) {
    return a != nullptr && kestrel::compareNoCase(a, b) == 0;
}

}  // namespace

FormatPositionPair PairFormatAndPosition(const char16_t* caption, bool fromFormat,
                                         const std::function<bool(const char16_t*)>& hasParameter) {
    FormatPositionPair pair;
    kestrel::WideString partner;
    const bool replaced = fromFormat ? replaceFolded(caption, u"Format", u"Position", partner)
                                     : replaceFolded(caption, u"Position", u"Format", partner);
    const kestrel::WideString own(caption != nullptr ? caption : u"");
    pair.firstPage = fromFormat ? kFormatPage : kPositionPage;
    if (replaced && hasParameter(partner.c_str())) {
        pair.pageSet = kFormatPage | kPositionPage;
        pair.formatName = fromFormat ? own : partner;
        pair.positionName = fromFormat ? partner : own;
        pair.titleItem = pair.formatName;
        pair.titleItem += u" and Position";
        return pair;
    }
    pair.pageSet = fromFormat ? kFormatPage : kPositionPage;
    (fromFormat ? pair.formatName : pair.positionName) = own;
    pair.titleItem = own;
    return pair;
}

kestrel::WideString DialogTitle(const char16_t* nodeName, const char16_t* item) {
    kestrel::WideString title;
    title.format(u"%ls - %ls", nodeName != nullptr ? nodeName : u"Parameter", item != nullptr ? item : u"");
    return title;
}

kestrel::WideString SeriesMemberName(const char16_t* base, int j) {
    kestrel::WideString name(base != nullptr ? base : u"");
    name += u" ";
    name += j;
    return name;
}

Texts StartLocations(const char16_t* value) {
    kestrel::WideString text(value != nullptr ? value : u"");
    text.replace(u"/", u"\\");
    Texts locations;
    kestrel::util::singleStringToMultipleStrings(text.c_str(), u",", locations, false);
    return locations;
}

FileChoice ChooseFileDialog(const char16_t* name, const char16_t* type, bool folder, bool hasNode) {
    if (folder) {
        return FileChoice::Directory;
    }
    if (equalsFolded(name, VLT_Destination) || equalsFolded(type, VLT_DestinationURLType) ||
        equalsFolded(type, VLT_ClientDestinationURLType)) {
        return FileChoice::Destinations;
    }
    return hasNode ? FileChoice::SourcesWithNode : FileChoice::Sources;
}

kestrel::WideString KeptPropertiesValue(bool allKept, const char16_t* keptList) {
    if (allKept) {
        return kestrel::WideString(u"");
    }
    if (keptList == nullptr || *keptList == 0) {
        return kestrel::WideString(u"-");
    }
    return kestrel::WideString(keptList);
}

SoapMessages SplitSoapMessages(const char16_t* text) {
    SoapMessages messages;
    Texts items;
    kestrel::util::singleStringToMultipleStrings(text, u",", items, false);
    if (items.getSize() == 2) {
        messages.input = items[0];
        messages.output = items[1];
        return messages;
    }
    kestrel::WideString trimmed(text != nullptr ? text : u"");
    trimmed.trimLeft();
    trimmed.trimRight();
    if (trimmed.find(u",") == 0) {
        messages.output = withoutCommas(trimmed);
    } else {
        messages.input = withoutCommas(trimmed);
    }
    return messages;
}

kestrel::WideString MakeConnectorName(const char16_t* port, const char16_t* method) {
    kestrel::WideString name(u"");
    if (port != nullptr && *port != 0 && method != nullptr && *method != 0) {
        name.format(u"%ls - %ls", port, method);
    }
    return name;
}

kestrel::WideString NewConnectorName(const char16_t* name, const char16_t* bracedGuid) {
    kestrel::WideString renamed(name != nullptr ? name : u"");
    renamed += u"__";
    renamed += bracedGuid != nullptr ? bracedGuid : u"";
    return renamed;
}

kestrel::Array<SoapInput> OlderSoapInputs(const char16_t* names, const char16_t* values) {
    Texts nameList;
    Texts valueList;
    kestrel::util::singleStringToMultipleStrings(names, u",", nameList, false);
    kestrel::util::singleStringToMultipleStrings(values, u",", valueList, false);
    if (valueList.getSize() < nameList.getSize()) {
        throw kestrel::InvalidIndexException(static_cast<int>(valueList.getSize()),
                                             static_cast<int>(valueList.getSize()) - 1);
    }
    kestrel::Array<SoapInput> inputs;
    for (std::uint32_t i = 0; i < nameList.getSize(); ++i) {
        inputs.add(SoapInput{nameList[i], valueList[i]});
    }
    return inputs;
}

}  // namespace rowhandlers
