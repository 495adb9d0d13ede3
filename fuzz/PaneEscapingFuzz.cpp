// Fuzz harness: names and messages from the server as the Validation pane and the Web Service pane
// write them into their pages. What comes out holds no markup that the input did not escape: each
// page text has the markup of the same report made of harmless texts, a component link's argument
// reads back as its id through the attribute, the address and the script string it passes, and
// every table cell reads back as its text through the script string that carries it.
//
// Option byte: bit 0 UTF-16LE texts, bit 1 the protocols are open (component links). Then texts,
// each up to a 0 byte: the validated protocol's path, then per message a severity (its first unit),
// a location, a component name and the message, until the input ends. The Web Service pane's
// tables take the same texts as result file names and export data names.
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "connection/model/ValidationResults.h"
#include "frame/model/ValidationReport.h"
#include "frame/model/WebServiceInfo.h"
#include "kestrel/Ptr.h"
#include "zqbaseclient/WSResultSpec.h"

namespace {

using kestrel::WideString;

std::u16string unitsOf(const WideString& text) { return text.c_str() != nullptr ? text.c_str() : u""; }

std::size_t count(const std::u16string& text, char16_t c) {
    std::size_t n = 0;
    for (const char16_t unit : text) {
        n += unit == c ? 1 : 0;
    }
    return n;
}

// A harmless text of the same emptiness.
WideString harmless(const WideString& text) { return WideString(text.isEmpty() ? u"" : u"x"); }

void replaceAll(std::u16string& text, const std::u16string& from, const std::u16string& to) {
    for (std::size_t at = text.find(from); at != std::u16string::npos; at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
}

// The argument of each component link, as the page's DoLink receives it: the attribute's entities,
// then the address's escapes, then the script string's.
std::vector<std::u16string> linkArguments(const std::u16string& page) {
    std::vector<std::u16string> arguments;
    const std::u16string open = u"<a href=\"javascript:DoLink('";
    const std::u16string close = u"')\">";
    for (std::size_t at = page.find(open); at != std::u16string::npos; at = page.find(open, at + 1)) {
        const std::size_t start = at + open.size();
        const std::size_t end = page.find(close, start);
        if (end == std::u16string::npos) {
            __builtin_trap();
        }
        std::u16string text = page.substr(start, end - start);
        if (text.find(u'"') != std::u16string::npos || text.find(u'<') != std::u16string::npos) {
            __builtin_trap();  // the attribute or the page would end inside the id
        }
        replaceAll(text, u"&quot;", u"\"");
        replaceAll(text, u"&lt;", u"<");
        replaceAll(text, u"&amp;", u"&");
        replaceAll(text, u"%25", u"%");
        std::u16string decoded;
        for (std::size_t i = 0; i < text.size(); ++i) {
            if (text[i] == u'\'') {
                __builtin_trap();  // the script string would end inside the id
            }
            if (text[i] == u'\\' && i + 1 < text.size()) {
                ++i;
            }
            decoded += text[i];
        }
        arguments.push_back(decoded);
    }
    return arguments;
}

void checkValidationPage(const validationreport::Report& report, const validationreport::Report& reference, bool open) {
    for (std::size_t t = 0; t < report.tables.size(); ++t) {
        const std::u16string page = unitsOf(validationreport::SerializeInfoToTableText(report.tables[t]));
        const std::u16string safe = unitsOf(validationreport::SerializeInfoToTableText(reference.tables[t]));
        if (count(page, u'<') != count(safe, u'<')) {
            __builtin_trap();
        }
        std::vector<std::u16string> links;
        for (const validationreport::Message& message : report.tables[t].messages) {
            if (!message.link.isEmpty()) {
                links.push_back(unitsOf(message.link));
            }
        }
        if ((!open && !links.empty()) || linkArguments(page) != links) {
            __builtin_trap();
        }
    }
}

// A row's items text read back as the script's array of single-quoted strings.
std::vector<std::u16string> rowStrings(const std::u16string& items) {
    std::vector<std::u16string> strings;
    if (items.size() < 2 || items.front() != u'[' || items.back() != u']') {
        __builtin_trap();
    }
    std::size_t at = 1;
    while (at + 1 < items.size()) {
        if (items[at] != u'\'') {
            __builtin_trap();
        }
        std::u16string current;
        for (++at;; ++at) {
            if (at + 1 >= items.size()) {
                __builtin_trap();
            }
            const char16_t c = items[at];
            if (c == u'\n' || c == u'\r' || c == 0x2028 || c == 0x2029) {
                __builtin_trap();
            }
            if (c == u'\'') {
                break;
            }
            if (c == u'\\') {
                const char16_t next = items[++at];
                if (next == u'u') {
                    current += static_cast<char16_t>(
                        std::stoul(std::string(items.begin() + at + 1, items.begin() + at + 5), nullptr, 16));
                    at += 4;
                } else {
                    current += next == u'n' ? u'\n' : next == u'r' ? u'\r' : next == u't' ? u'\t' : next;
                }
                continue;
            }
            current += c;
        }
        strings.push_back(current);
        ++at;
        if (items.compare(at, 2, u", ") == 0) {
            at += 2;
        }
    }
    return strings;
}

void checkWebServiceTable(const webservice::TableCells& table) {
    const std::u16string items = unitsOf(webservice::RowItems(table.cells, 0, table.cells.getSize()));
    const std::vector<std::u16string> read = rowStrings(items);
    if (read.size() != table.cells.getSize()) {
        __builtin_trap();
    }
    for (std::uint32_t i = 0; i < table.cells.getSize(); ++i) {
        if (read[i] != unitsOf(table.cells[i])) {
            __builtin_trap();
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    vltfuzz::Input input(data, size);
    const unsigned char mode = input.takeByte();
    const bool utf16 = (mode & 1) != 0;
    const bool open = (mode & 2) != 0;
    std::vector<WideString> texts;
    while (input.restSize() > 0 && texts.size() < 64) {
        texts.emplace_back(vltfuzz::wideText(input.takeUntilZero(), utf16).c_str());
    }
    vltfuzz::refusedIsFine([&] {
        kestrel::Ptr<CValidationResults> results(CValidationResults::newInstance());
        kestrel::Ptr<CValidationResults> safe(CValidationResults::newInstance());
        results->SetActionName(u"Validate");
        safe->SetActionName(u"Validate");
        results->SetFromOpenProtocol(open);
        safe->SetFromOpenProtocol(open);
        const WideString path = texts.empty() ? WideString(u"") : texts.front();
        ValidationRun& run = results->AddValidation(unitsOf(path).c_str(), nullptr);
        ValidationRun& safeRun = safe->AddValidation(unitsOf(harmless(path)).c_str(), nullptr);
        run.status = safeRun.status = static_cast<std::int32_t>(mode >> 2) % 4;
        for (std::size_t i = 1; i + 3 < texts.size(); i += 4) {
            const std::int32_t severity = texts[i].isEmpty() ? 3 : texts[i].c_str()[0] % 4;
            // A location is linked when the protocols are open, whatever its text: harmless ones keep
            // that ("-1" and "protocol" are no links).
            WideString location = texts[i + 1];
            WideString safeLocation = validationreport::IsLinkable(location) ? WideString(u"x") : location;
            run.AddItem(unitsOf(texts[i + 3]).c_str(), severity, unitsOf(location).c_str(),
                        unitsOf(texts[i + 2]).c_str());
            safeRun.AddItem(unitsOf(harmless(texts[i + 3])).c_str(), severity, unitsOf(safeLocation).c_str(),
                            unitsOf(harmless(texts[i + 2])).c_str());
        }
        checkValidationPage(validationreport::Build(*results), validationreport::Build(*safe), open);

        kestrel::Array<WideString> names;
        for (const WideString& text : texts) {
            names.add(text);
        }
        CWSResultSpec spec;
        spec.SetResultFileInfo(names, static_cast<std::int32_t>(mode >> 4) & 3);
        webservice::TableCells files = webservice::FileTable(spec);
        checkWebServiceTable(files);
        for (std::uint32_t i = 1; i < files.cells.getSize(); i += 2) {
            if (i / 2 < spec.GetNumResultFileItems() && unitsOf(files.cells[i]).find(u'<') != std::u16string::npos) {
                __builtin_trap();  // a file's name, which the page shows as text
            }
        }
        CWSResultSpec exports;
        exports.SetExportDataListFromText(unitsOf(path).c_str(), false);
        const webservice::TableCells exported = webservice::ExportTable(exports);
        checkWebServiceTable(exported);
        for (std::uint32_t i = 0; i < exported.cells.getSize(); ++i) {
            if (unitsOf(exported.cells[i]).find(u'<') != std::u16string::npos) {
                __builtin_trap();
            }
        }
        checkWebServiceTable(webservice::InputTable(names));
    });
    return 0;
}
