// Fuzz harness: a job's console file as the Debug Messages pane meets it, arriving piece by piece in
// its local copy. After each piece the pane reads on from where it stopped, but only when the copy
// ends with a whole entry: the lines it shows in pieces must be the lines of the whole file read at
// once, so that no entry is shown cut short or twice (for files whose closing tags stand on lines of
// their own, as the server writes them). Every line's source stays a CSS identifier
// and its text holds no markup but its closing line break; a break's text holds none.
//
// Option byte: the size of the pieces, 1 to 64 bytes. The rest is the console file.
#include <algorithm>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "frame/model/ConsoleRules.h"
#include "zqbaseclient/ConsoleReader.h"
#include "zqcore/MemoryStringFile.h"

namespace {

std::u16string unitsOf(const kestrel::WideString& text) { return text.c_str() != nullptr ? text.c_str() : u""; }

void checkLine(const ConsoleRules::Line& line) {
    for (const char16_t c : unitsOf(line.source)) {
        const bool safe =
            (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'-' || c == u'_';
        if (!safe) {
            __builtin_trap();
        }
    }
    const std::u16string text = unitsOf(line.text);
    const std::u16string lineEnd = u"<br>";
    if (text.size() < lineEnd.size() || text.compare(text.size() - lineEnd.size(), lineEnd.size(), lineEnd) != 0 ||
        text.find(u'<') != text.size() - lineEnd.size()) {
        __builtin_trap();
    }
}

// What the pane shows of the copy from the position on, as one update does; the position moves on.
void update(const std::string& copy, std::int64_t& position, std::vector<std::u16string>& shown) {
    const std::string tail = copy.substr(copy.size() > 64 ? copy.size() - 64 : 0);
    if (!ConsoleRules::EndsWithWholeEntry(tail)) {
        return;
    }
    const zqMemoryStringFile file(copy.data(), static_cast<std::uint32_t>(copy.size()));
    CConsoleReader reader(file, position);
    CConsoleEntry entry;
    kestrel::WideString breakText(u"");
    while (reader.GetNextEntry(entry)) {
        ConsoleRules::Line line;
        if (ConsoleRules::ReadEntry(entry, line, breakText) == ConsoleRules::EntryKind::Shown) {
            checkLine(line);
            shown.push_back(unitsOf(line.source) + u"|" + unitsOf(line.text));
        }
        if (unitsOf(breakText).find(u'<') != std::u16string::npos) {
            __builtin_trap();
        }
    }
    position = reader.GetPosition();
}

// Whether every line that holds the closing tag holds it alone, blanks aside, as the server writes
// its files. Only then does a copy that ends right after a closing tag end where a line ends; text
// after the tag on its line would be read as a line of its own when the copy grows.
bool closingTagsStandAlone(const std::string& file) {
    std::size_t start = 0;
    while (start < file.size()) {
        const std::size_t end = std::min(file.find('\n', start), file.size());
        std::string line;
        for (std::size_t i = start; i < end; ++i) {
            const char c = file[i];
            if (c != ' ' && c != '\t' && c != '\r') {
                line += c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
            }
        }
        if (line.find("</entry>") != std::string::npos && line != "</entry>") {
            return false;
        }
        start = end + 1;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    vltfuzz::Input input(data, size);
    const std::size_t piece = 1 + input.takeByte() % 64;
    const std::string file(reinterpret_cast<const char*>(input.rest()), input.restSize());
    vltfuzz::refusedIsFine([&] {
        std::vector<std::u16string> inChunks;
        std::int64_t position = 0;
        std::string copy;
        for (std::size_t at = 0; at < file.size(); at += piece) {
            copy.append(file, at, piece);
            update(copy, position, inChunks);
        }
        const std::string tail = file.substr(file.size() > 64 ? file.size() - 64 : 0);
        if (!ConsoleRules::EndsWithWholeEntry(tail) || !closingTagsStandAlone(file)) {
            return;
        }
        std::vector<std::u16string> whole;
        std::int64_t start = 0;
        update(file, start, whole);
        if (whole != inChunks) {
            __builtin_trap();
        }
    });
    return 0;
}
