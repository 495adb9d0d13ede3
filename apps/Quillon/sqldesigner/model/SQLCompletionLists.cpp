/*
 * Builds the completion texts for the SQL pane from column names, catalogue tables and the
 * statement's FROM entries. The location from SQLTextScan decides which source is used and whether
 * the two special column entries stay. Sorting goes through one helper that returns places instead
 * of moved texts, so the same code serves owned strings and views. Views borrow their characters,
 * so the strings behind them must outlive the call; the answers hold copies. No state is kept
 * between calls.
 */
#include "sqldesigner/model/SQLCompletionLists.h"

#include <algorithm>
#include <cstdint>
#include <string_view>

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

// The places of the texts in their order A-Z folded, equal ones in the order given. Each text is
// folded once and packed four units to a word, the first unit highest, so that comparing words
// compares the folded texts; the last word of a text is filled with zeros, which come before every
// unit as the end of a shorter text does, and the length settles what the words leave equal. Folding
// in every comparison and moving the texts about took most of the time to sort a catalogue of
// thousands of names, which share their first characters.
std::vector<std::uint32_t> completionOrderFolded(const std::vector<std::u16string_view>& texts) {
    // Sorting moves these small records, while the texts stay where they are. The field first is
    // the index of the text's first word in the shared packed array, and place is its index in the
    // input.
    struct Key {
        std::uint64_t head;  // the first word, held here: most comparisons end with it
        std::uint32_t first;
        std::uint32_t words;
        std::uint32_t length;
        std::uint32_t place;
    };
    std::size_t totalWords = 0;
    for (const std::u16string_view text : texts) {
        // Rounds up to whole words: 4 units need one word, 5 need two, and an empty text needs
        // none.
        totalWords += (text.size() + 3) / 4;
    }
    // The words must start as zero, since the units are merged in with "or" and unfilled places
    // have to stay zero.
    std::vector<std::uint64_t> packed(totalWords, 0U);
    std::vector<Key> keys;
    keys.reserve(texts.size());
    std::uint32_t first = 0;
    for (std::uint32_t place = 0; place < texts.size(); ++place) {
        const std::u16string_view text = texts[place];
        const auto words = static_cast<std::uint32_t>((text.size() + 3) / 4);
        for (std::size_t unit = 0; unit < text.size(); ++unit) {
            // The shifts run 48, 32, 16, 0, so "abcde" gives one word holding "abcd" and a second
            // with "e" in its top 16 bits.
            const auto shift = static_cast<unsigned>(48 - 16 * (unit % 4));
            packed[first + unit / 4] |= static_cast<std::uint64_t>(kestrel::foldAscii(text[unit])) << shift;
        }
        // An empty text owns no word, and if it comes last, first already equals the size of the
        // packed array; hence the fixed head of 0 in place of a read.
        keys.push_back({words > 0 ? packed[first] : 0U, first, words, static_cast<std::uint32_t>(text.size()), place});
        first += words;
    }
    std::sort(keys.begin(), keys.end(), [words = packed.data()](const Key& a, const Key& b) {
        if (a.head != b.head) {
            return a.head < b.head;
        }
        const std::uint32_t common = std::min(a.words, b.words);
        // Starts at 1 because the heads have already been compared.
        for (std::uint32_t i = 1; i < common; ++i) {
            if (words[a.first + i] != words[b.first + i]) {
                return words[a.first + i] < words[b.first + i];
            }
        }
        // "abcd" and "abcde" share their only common word, so 4 against 5 decides. The place as
        // last resort leaves no two keys equal, which gives equal texts their input order although
        // std::sort is not stable.
        return a.length != b.length ? a.length < b.length : a.place < b.place;
    });
    std::vector<std::uint32_t> places;
    places.reserve(keys.size());
    for (const Key& key : keys) {
        places.push_back(key.place);
    }
    return places;
}

std::vector<std::u16string_view> completionViews(const std::vector<std::u16string>& texts) {
    return {texts.begin(), texts.end()};
}

}  // namespace

std::u16string tableForWord(const std::u16string& word, const kestrel::Array<kestrel::WideString>& names,
                            const kestrel::Array<kestrel::WideString>& aliases) {
    // Stops at the shorter of the two arrays, which are read as pairs. With names Orders,
    // Customers and aliases "o", "" the word "O" gives Orders, an empty word gives Customers, and
    // "Items" comes back as it is.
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
        // The special entries are recognised by their exact text, wherever they stand in the list.
        if (keepAll || (column != kStar && column != kAll)) {
            list.push_back(column);
        }
    }
    return list;
}

std::u16string allColumnsText(const std::vector<std::u16string>& columns, const std::u16string& word) {
    std::u16string text;
    // Index 2 is the first real column. It gets no qualifier, the later ones do: id, name, city
    // with the word "o" give "id, o.name, o.city".
    for (std::size_t i = 2; i < columns.size(); ++i) {
        if (i > 2) {
            text += u", " + word + u".";
        }
        text += columns[i];
    }
    return text;
}

void sortFolded(std::vector<std::u16string>& texts) {
    std::vector<std::u16string> sorted;
    sorted.reserve(texts.size());
    // The whole order is computed before the first string is moved, because the views read from
    // these strings. Each place occurs once, so no string is moved twice.
    for (const std::uint32_t place : completionOrderFolded(completionViews(texts))) {
        sorted.push_back(std::move(texts[place]));
    }
    texts.swap(sorted);
}

TableListAnswer tableList(int location, const std::vector<std::u16string>& catalogue,
                          const std::vector<std::u16string>& names, const std::vector<std::u16string>& aliases) {
    return tableList(location, completionViews(catalogue), completionViews(names), completionViews(aliases));
}

TableListAnswer tableList(int location, const std::vector<std::u16string_view>& catalogue,
                          const std::vector<std::u16string_view>& names, const std::vector<std::u16string_view>& aliases) {
    TableListAnswer answer;
    if (location == SQLTextScan::InString || location == SQLTextScan::InComment) {
        answer.passThrough = true;
        return answer;
    }
    const bool wholeCatalogue = location == SQLTextScan::NoFrom || location == SQLTextScan::FromList;
    const std::vector<std::u16string_view>& tables = wholeCatalogue ? catalogue : names;
    std::vector<std::u16string_view> shownAliases;
    if (!wholeCatalogue) {
        // Empty aliases are dropped here, as they would show up as blank entries in the joined
        // list.
        for (const auto& alias : aliases) {
            if (!alias.empty()) {
                shownAliases.push_back(alias);
            }
        }
    }
    if (tables.empty() && shownAliases.empty()) {
        // Only the select list gets the hint about the from clause; any other location that
        // reaches this point gets the catalogue message.
        answer.message = location == SQLTextScan::SelectList ? kNoFromTables : kNoCatalogue;
        return answer;
    }
    // Each group is sorted by itself, so aliases precede tables whatever their letters. Aliases
    // "o", "" and names "Orders", "items" give "o\nitems\nOrders".
    const std::vector<std::u16string_view>* const groups[] = {&shownAliases, &tables};
    std::size_t length = 0;
    for (const auto* group : groups) {
        for (const auto& entry : *group) {
            // One extra unit per entry for the separator; the sum is one more than needed, since
            // the first entry has none.
            length += entry.size() + 1;
        }
    }
    answer.list.reserve(length);
    bool first = true;
    for (const auto* group : groups) {
        for (const std::uint32_t place : completionOrderFolded(*group)) {
            // The flag runs across both groups, so a separator also stands between the last alias
            // and the first table.
            if (!first) {
                answer.list += u'\n';
            }
            answer.list += (*group)[place];
            first = false;
        }
    }
    return answer;
}

}  // namespace sqlcompletion
