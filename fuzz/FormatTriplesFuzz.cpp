// Fuzz harness: a report's stored format list (its texts in threes: format, value, condition) as the
// format list reads it into rows and writes its own rows back, and a style's stored "Format" value.
// What is read writes back to the same triples, the style's own triple after them; the preview's
// plan of the rows sends at most one format per row.
//
// Option byte: bit 0 UTF-16LE texts, bit 1 a style is chosen (named by the first text). Then the
// stored texts, each up to a 0 byte.
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "kestrel/StringArrayValue.h"
#include "lists/model/FormatListRules.h"

namespace {

using kestrel::WideString;

std::u16string unitsOf(const WideString& text) { return text.c_str() != nullptr ? text.c_str() : u""; }

bool same(const formatlist::FormatTriple& a, const formatlist::FormatTriple& b) {
    return unitsOf(a.name) == unitsOf(b.name) && unitsOf(a.value) == unitsOf(b.value) &&
           unitsOf(a.condition) == unitsOf(b.condition);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    vltfuzz::Input input(data, size);
    const unsigned char mode = input.takeByte();
    const bool utf16 = (mode & 1) != 0;
    formatlist::Texts texts;
    while (input.restSize() > 0 && texts.getSize() < 300) {
        texts.add(WideString(vltfuzz::wideText(input.takeUntilZero(), utf16).c_str()));
    }
    vltfuzz::refusedIsFine([&] {
        const std::vector<formatlist::FormatTriple> triples = formatlist::ReadTriples(texts);
        if (triples.size() != texts.getSize() / 3) {
            __builtin_trap();
        }
        std::vector<formatlist::ShownRow> rows;
        std::vector<formatlist::PreviewRow> preview;
        for (const formatlist::FormatTriple& triple : triples) {
            formatlist::ShownRow row;
            row.name = triple.name;
            row.isExpression = triple.IsStoredExpression();
            row.value = row.isExpression ? triple.condition : triple.value;
            row.condition = row.isExpression ? WideString(u"") : triple.condition;
            rows.push_back(row);
            formatlist::PreviewRow shown;
            shown.formatType = triple.name.isEmpty() ? -1 : triple.name.c_str()[0] % 8;
            shown.value = row.value;
            shown.condition = row.condition;
            shown.isExpression = row.isExpression;
            preview.push_back(shown);
        }
        const WideString style = (mode & 2) != 0 && texts.getSize() > 0 ? texts[0] : WideString(u"");
        formatlist::Texts written;
        formatlist::AppendStoredTexts(rows, style, written);
        const std::vector<formatlist::FormatTriple> again = formatlist::ReadTriples(written);
        const std::size_t styleRows = style.isEmpty() ? 0 : 1;
        if (again.size() != triples.size() + styleRows) {
            __builtin_trap();
        }
        for (std::size_t i = 0; i < triples.size(); ++i) {
            if (!same(triples[i], again[i])) {
                __builtin_trap();
            }
        }
        if (styleRows == 1 &&
            (unitsOf(again.back().name) != u"Style" || unitsOf(again.back().value) != unitsOf(style))) {
            __builtin_trap();
        }
        const formatlist::Texts styleRowsRead = formatlist::StyleFormatTexts(kestrel::StringArrayValue(texts));
        if (styleRowsRead.getSize() != (texts.getSize() > 0 ? texts.getSize() - 1 : 0)) {
            __builtin_trap();
        }
        if (formatlist::PlanPreview(preview).formats.size() > preview.size()) {
            __builtin_trap();
        }
    });
    return 0;
}
