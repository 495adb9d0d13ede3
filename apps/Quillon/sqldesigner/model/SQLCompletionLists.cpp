#include "sqldesigner/model/SQLCompletionLists.h"

#include <algorithm>

#include "kestrel/CText.h"
#include "sqldesigner/model/SQLTextScan.h"

namespace sqlcompletion {

namespace {

std::u16string completionPlain(const kestrel::WideString& text) { return text.isNull() ? u"" : text.c_str(); }

bool completionEqualsFolded(const std::u16string& a, const std::u16string& b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (kestrel::foldAscii(a[i]) != kestrel::foldAscii(b[i])) {
            return false;
        }
    }
    return true;
}

bool completionLessFolded(const std::u16string& a, const std::u16string& b) {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char16_t x, char16_t y) {
        return kestrel::foldAscii(x) < kestrel::foldAscii(y);
    });
}

}  // namespace

std::u16string tableForWord(const std::u16string& word, const kestrel::Array<kestrel::WideString>& names,
                            const kestrel::Array<kestrel::WideString>& aliases) {
    for (std::uint32_t i = 0; i < names.getSize() && i < aliases.getSize(); ++i) {
        const std::u16string alias = completionPlain(aliases[i]);
        if (word.empty() ? alias.empty() : completionEqualsFolded(alias, word)) {
            return completionPlain(names[i]);
        }
    }
    return word;
}

std::vector<std::u16string> columnList(const std::vector<std::u16string>& columns, int location) {
    const bool keepAll = location == SQLTextScan::NoFrom || location == SQLTextScan::SelectList;
    std::vector<std::u16string> list;
    for (const auto& column : columns) {
        if (keepAll || (column != kStar && column != kAll)) {
            list.push_back(column);
        }
    }
    return list;
}

std::u16string allColumnsText(const std::vector<std::u16string>& columns, const std::u16string& word) {
    std::u16string text;
    for (std::size_t i = 2; i < columns.size(); ++i) {
        if (i > 2) {
            text += u", " + word + u".";
        }
        text += columns[i];
    }
    return text;
}

void sortFolded(std::vector<std::u16string>& texts) { std::stable_sort(texts.begin(), texts.end(), completionLessFolded); }

TableListAnswer tableList(int location, const std::vector<std::u16string>& catalogue,
                          const std::vector<std::u16string>& names, const std::vector<std::u16string>& aliases) {
    TableListAnswer answer;
    if (location == SQLTextScan::InString || location == SQLTextScan::InComment) {
        answer.passThrough = true;
        return answer;
    }
    const bool wholeCatalogue = location == SQLTextScan::NoFrom || location == SQLTextScan::FromList;
    std::vector<std::u16string> tables = wholeCatalogue ? catalogue : names;
    std::vector<std::u16string> shownAliases;
    if (!wholeCatalogue) {
        for (const auto& alias : aliases) {
            if (!alias.empty()) {
                shownAliases.push_back(alias);
            }
        }
    }
    if (tables.empty() && shownAliases.empty()) {
        answer.message = location == SQLTextScan::SelectList ? kNoFromTables : kNoCatalogue;
        return answer;
    }
    sortFolded(tables);
    sortFolded(shownAliases);
    bool first = true;
    for (const auto* group : {&shownAliases, &tables}) {
        for (const auto& entry : *group) {
            answer.list += (first ? u"" : u"\n") + entry;
            first = false;
        }
    }
    return answer;
}

}  // namespace sqlcompletion
