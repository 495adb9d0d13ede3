// The property chooser's rules: preview text, keep list, column selection and job outcome.
#include "dialogs/model/PropertyChooserRules.h"

#include <algorithm>
#include <string>

#include "kestrel/Array.h"
#include "kestrel/BaseString.h"
#include "kestrel/CText.h"
#include "kestrelCore/TextLists.h"

namespace propertychooser {

namespace {

std::vector<std::u16string> listItems(const std::u16string& text, const char16_t* delimiters, bool trim) {
    kestrel::Array<kestrel::WideString> items;
    kestrel::util::singleStringToMultipleStrings(text.c_str(), delimiters, items, trim);
    std::vector<std::u16string> out;
    out.reserve(items.getSize());
    for (std::uint32_t i = 0; i < items.getSize(); ++i) {
        out.emplace_back(items[i].c_str() != nullptr ? items[i].c_str() : u"");
    }
    return out;
}

// The lines that end with a line feed.
std::vector<std::u16string> endedLines(const std::u16string& text) {
    std::vector<std::u16string> lines;
    std::size_t start = 0;
    for (std::size_t end = text.find(u'\n'); end != std::u16string::npos; end = text.find(u'\n', start)) {
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

std::u16string decimal(std::size_t number) {
    const std::string digits = std::to_string(number);
    return std::u16string(digits.begin(), digits.end());
}

std::u16string tooManyText(std::size_t count) {
    return u"This dataset contains " + decimal(count) + u" properties.  Unable to process more than " +
           decimal(kMaxProperties);
}

}  // namespace

bool SameName(const std::u16string& a, const std::u16string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char16_t x, char16_t y) {
               return kestrel::foldAscii(x) == kestrel::foldAscii(y);
           });
}

bool ReadPreview(const std::u16string& text, std::size_t recordLimit, PreviewData& data, std::u16string& error) {
    data = PreviewData();
    const std::vector<std::u16string> lines = endedLines(text);
    if (lines.empty()) {
        return true;
    }
    std::vector<std::u16string> names = listItems(lines.front(), u"\t", false);
    if (names.size() > kMaxProperties) {
        error = tooManyText(names.size());
        return false;
    }
    data.names = std::move(names);
    for (std::size_t i = 1; i < lines.size(); ++i) {
        if (data.records.size() == recordLimit) {
            data.records.emplace_back(data.names.size(), kMoreRecords);
            break;
        }
        std::vector<std::u16string> values = listItems(lines[i], u"\t", false);
        if (values.size() > data.names.size()) {
            values.resize(data.names.size());
        }
        data.records.push_back(std::move(values));
    }
    return true;
}

bool ApplyKeepList(const std::vector<std::u16string>& names, const std::u16string& keepText, ColumnLayout& layout) {
    const int count = static_cast<int>(names.size());
    layout.order.resize(count);
    for (int i = 0; i < count; ++i) {
        layout.order[i] = i;
    }
    layout.visible.assign(count, true);
    if (keepText.empty()) {
        return true;
    }
    if (keepText == u"-") {
        layout.visible.assign(count, false);
        return true;
    }
    std::size_t kept = 0;
    for (const std::u16string& wanted : listItems(keepText, u",", true)) {
        const auto from = layout.order.begin() + static_cast<std::ptrdiff_t>(kept);
        const auto found =
            std::find_if(from, layout.order.end(), [&](int column) { return SameName(names[column], wanted); });
        if (found == layout.order.end()) {
            continue;
        }
        std::rotate(from, found, found + 1);
        ++kept;
    }
    for (std::size_t position = kept; position < layout.order.size(); ++position) {
        layout.visible[layout.order[position]] = false;
    }
    return false;
}

VisibleNames VisibleColumnNames(const std::vector<std::u16string>& captions, const ColumnLayout& layout,
                                const std::u16string& separator) {
    VisibleNames out;
    std::size_t shown = 0;
    bool inOrder = true;
    for (int column : layout.order) {
        if (!layout.visible[column]) {
            continue;
        }
        if (shown != 0) {
            out.text += separator;
        }
        out.text += captions[column];
        inOrder = inOrder && shown < captions.size() && SameName(captions[column], captions[shown]);
        ++shown;
    }
    out.allInOrder = inOrder && shown == captions.size();
    return out;
}

std::u16string ChosenPropertiesText(bool allKept, const std::u16string& keepText) {
    if (allKept) {
        return std::u16string();
    }
    return keepText.empty() ? std::u16string(u"-") : keepText;
}

void ColumnSelection::Clear() {
    m_selected.clear();
    m_anchor.reset();
}

void ColumnSelection::Select(int column, bool exclusive) {
    if (exclusive) {
        m_selected.clear();
    }
    m_selected.insert(column);
    m_anchor = column;
}

void ColumnSelection::Toggle(int column) {
    if (!m_selected.erase(column)) {
        m_selected.insert(column);
    }
    m_anchor = column;
}

void ColumnSelection::SelectBlock(int column, const ColumnLayout& layout, bool exclusive) {
    if (!m_anchor) {
        Select(column, exclusive);
    }
    if (exclusive) {
        m_selected.clear();
    }
    const auto positionOf = [&](int wanted) {
        return std::find(layout.order.begin(), layout.order.end(), wanted) - layout.order.begin();
    };
    const auto a = positionOf(*m_anchor);
    const auto b = positionOf(column);
    const auto last = std::min<std::ptrdiff_t>(std::max(a, b), static_cast<std::ptrdiff_t>(layout.order.size()) - 1);
    for (auto position = std::min(a, b); position <= last; ++position) {
        const int at = layout.order[static_cast<std::size_t>(position)];
        if (layout.visible[at]) {
            m_selected.insert(at);
        }
    }
}

bool PreviewOutcome(const JobAnswer& answer, std::u16string& text) {
    constexpr int kFinished = 6;
    constexpr int kStopped = 5;
    if (answer.status == kFinished) {
        if (answer.fileText) {
            text = *answer.fileText;
            return true;
        }
        text = u"Property not found: FileText";
        return false;
    }
    if (answer.errorText) {
        text = *answer.errorText;
    } else if (answer.status == kStopped) {
        text = u"Job canceled.";
    } else {
        text = u"Preview protocol completed with an error";
    }
    return false;
}

bool IsJoinPreview(const std::u16string& identity) { return SameName(identity, kJoinComponentGuid); }

const char16_t* PreviewerName(const std::u16string& identity) {
    return IsJoinPreview(identity) ? u"Join Previewer" : u"Source Previewer";
}

}  // namespace propertychooser
