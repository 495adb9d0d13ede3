// CFormatGridDlg's services on stored format and filter values of older releases.
#include "grids/model/FormatGridConversion.h"

#include "dialogs/model/LinkOptionsRules.h"
#include "dialogs/model/NumberFormatRules.h"
#include "grids/model/CalculablePropertyCache.h"
#include "kestrel/CText.h"
#include "kestrelCore/NumberText.h"

namespace {

constexpr std::uint32_t kRowSize = 6;

kestrel::WideString textAt(const CFormatGridDlg::Texts& texts, std::uint32_t index) {
    if (index >= texts.getSize() || texts[index].c_str() == nullptr) {
        return kestrel::WideString(u"");
    }
    return texts[index];
}

bool same(const kestrel::WideString& text, const char16_t* other) {
    return kestrel::compareNoCase(text.c_str() != nullptr ? text.c_str() : u"", other) == 0;
}

// Where the rows of an older list start: after the marker, and for "400" after its position block
// too; 0 for any other list.
std::uint32_t firstRow(const CFormatGridDlg::Texts& texts) {
    if (texts.getSize() == 0) {
        return 0;
    }
    const kestrel::WideString marker = textAt(texts, 0);
    if (kestrel::compare(marker.c_str(), u"300") || kestrel::compare(marker.c_str(), u"500")) {
        return 1;
    }
    return kestrel::compare(marker.c_str(), u"400") ? 21 : 0;
}

}  // namespace

bool CFormatGridDlg::NeedsDefinedGuard(const kestrel::WideString& text) {
    kestrel::WideString trimmed = text.c_str() != nullptr ? text : kestrel::WideString(u"");
    trimmed.trimLeft();
    trimmed.trimRight();
    if (trimmed.isEmpty() || trimmed.c_str()[0] == u'"' || trimmed.c_str()[0] == u'\'') {
        return false;
    }
    if (kestrel::util::canCoerceToDouble(trimmed.c_str(), true)) {
        return false;
    }
    return !CCalculablePropertyCache::GetApplicationCache().IsCalculableProperty(trimmed.c_str());
}

kestrel::WideString CFormatGridDlg::BuildConditionText(const Texts& texts, std::uint32_t r) {
    const kestrel::WideString property = textAt(texts, r + 3);
    const kestrel::WideString op = textAt(texts, r + 4);
    const kestrel::WideString operand = textAt(texts, r + 5);
    kestrel::WideString condition(u"");
    if (property.isEmpty() || op.isEmpty()) {
        return condition;
    }
    if (same(op, u"Is Defined")) {
        condition += property;
        condition += u" IS DEFINED";
        return condition;
    }
    if (operand.isEmpty()) {
        return condition;
    }
    const char16_t* opText = u"";
    if (same(op, u"Is Less Than")) {
        opText = u" < ";
    } else if (same(op, u"Equals")) {
        opText = u" = ";
    } else if (same(op, u"Is Greater Than")) {
        opText = u" > ";
    }
    if (NeedsDefinedGuard(property)) {
        condition += property;
        condition += u" IS DEFINED AND ";
    }
    if (NeedsDefinedGuard(operand)) {
        condition += operand;
        condition += u" IS DEFINED AND ";
    }
    condition += property;
    condition += opText;
    condition += operand;
    return condition;
}

kestrel::WideString CFormatGridDlg::FilterToKestrelScript(const Texts& filter) {
    kestrel::WideString script(u"");
    const std::uint32_t start = firstRow(filter);
    if (start == 0) {
        return script;
    }
    bool first = true;
    for (std::uint32_t r = start; r < filter.getSize(); r += kRowSize) {
        const kestrel::WideString condition = BuildConditionText(filter, r);
        if (condition.isEmpty()) {
            continue;
        }
        if (!first) {
            script += u" AND ";
        }
        first = false;
        if (same(textAt(filter, r + 1), u"Exclude")) {
            script += u"NOT (";
            script += condition;
            script += u")";
        } else {
            script += condition;
        }
    }
    return script;
}

bool CFormatGridDlg::FormatToKestrelScript(const Texts& in, Texts& out) {
    out = Texts();
    const std::uint32_t start = firstRow(in);
    if (start == 0) {
        return false;
    }
    out.add(kestrel::WideString(u"700"));
    for (std::uint32_t r = start; r < in.getSize(); r += kRowSize) {
        out.add(textAt(in, r));
        out.add(textAt(in, r + 1));
        out.add(BuildConditionText(in, r));
    }
    return true;
}

namespace {

constexpr std::uint32_t kShownRowSize = 3;
constexpr std::uint32_t kPositionTexts = 20;

bool isStyleRow(const CFormatGridDlg::Texts& texts, std::uint32_t r) { return same(textAt(texts, r), u"Style"); }

}  // namespace

void CFormatGridDlg::GetDisplayValue(const Texts& value, kestrel::WideString& out) {
    if (value.getSize() == 0) {
        return;
    }
    const std::uint32_t start = kestrel::compare(textAt(value, 0).c_str(), u"400") ? 21 : 1;
    for (std::uint32_t r = start; r + kShownRowSize - 1 < value.getSize(); r += kShownRowSize) {
        const kestrel::WideString name = textAt(value, r);
        const kestrel::WideString text = textAt(value, r + 1);
        kestrel::WideString condition = textAt(value, r + 2);
        out += name;
        out += u"=";
        if (!text.isEmpty()) {
            if (same(name, u"Link Options")) {
                Texts options;
                options.add(text);
                out += linkoptions::GetDisplayValue(options);
            } else if (same(name, u"Number Formatting")) {
                out += numberformat::GetDisplayValue(text);
            } else {
                out += text;
            }
        }
        kestrel::WideString trimmed = condition;
        trimmed.trimLeft();
        trimmed.trimRight();
        if (!trimmed.isEmpty()) {
            if (!text.isEmpty()) {
                out += u" if ";
            }
            out += condition;
        }
        out += u"; ";
    }
}

CFormatGridDlg::Texts CFormatGridDlg::WithoutPositionBlock(const Texts& value) {
    if (value.getSize() == 0 || !kestrel::compare(textAt(value, 0).c_str(), u"400")) {
        return value;
    }
    Texts out;
    out.add(value[0]);
    for (std::uint32_t i = 1 + kPositionTexts; i < value.getSize(); ++i) {
        out.add(value[i]);
    }
    return out;
}

CFormatGridDlg::Texts CFormatGridDlg::ShownRows(const Texts& value) {
    Texts rows;
    bool styleDropped = false;
    for (std::uint32_t r = 1; r < value.getSize(); r += kShownRowSize) {
        if (!styleDropped && isStyleRow(value, r)) {
            styleDropped = true;
            continue;
        }
        for (std::uint32_t i = r; i < r + kShownRowSize && i < value.getSize(); ++i) {
            rows.add(value[i]);
        }
    }
    return rows;
}

void CFormatGridDlg::GetCurrentStyle(const Texts& value, kestrel::WideString& out) {
    for (std::uint32_t r = 1; r < value.getSize(); r += kShownRowSize) {
        if (isStyleRow(value, r)) {
            out = textAt(value, r + 1);
            return;
        }
    }
}
