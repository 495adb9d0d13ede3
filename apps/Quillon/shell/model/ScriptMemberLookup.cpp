// CIntellisenseLists, the look-ups of the editors: member lists by object name, function maps for
// call tips, and JavaScript's member chains followed through the declared types of members.
#include "shell/model/IntellisenseLists.h"
#include "core/model/IntellisenseText.h"

#include <string>

#include "kestrel/CText.h"

namespace {

bool isBlank(char16_t unit) { return unit == u' ' || unit == u'\t'; }

// The part being scanned holds its characters last to first.
kestrel::WideString partOf(const std::u16string& reversed) {
    const std::u16string forward(reversed.rbegin(), reversed.rend());
    return kestrel::WideString(forward.c_str());
}

kestrel::WideString wideName(const kestrel::NarrowString& text) {
    kestrel::WideString out;
    out = text.c_str() != nullptr ? text.c_str() : "";
    return out;
}

}  // namespace

IntellisenseObject* CIntellisenseLists::FindObject(IntellisenseObjects& objects, const char16_t* name) {
    for (IntellisenseObject& object : objects) {
        if (intellisense::ObjectNameMatches(object.name, name)) {
            return &object;
        }
    }
    return nullptr;
}

const kestrel::NarrowString* CIntellisenseLists::FindMemberList(const IntellisenseObjects& objects,
                                                                const char16_t* name) {
    for (const IntellisenseObject& object : objects) {
        if (intellisense::ObjectNameMatches(object.name, name)) {
            return &object.completionList;
        }
    }
    return nullptr;
}

const kestrel::NarrowString* CIntellisenseLists::GetPerlMemberList(const char16_t* name) {
    BuildPerlIntel();
    return FindMemberList(m_perl.objects, name);
}

const kestrel::NarrowString* CIntellisenseLists::GetPythonMemberList(const char16_t* name) {
    BuildPythonIntel();
    return FindMemberList(m_python.objects, name);
}

IntellisenseDescriptionMap* CIntellisenseLists::GetPerlFunctionMap(kestrel::WideString& objectName,
                                                                   const char16_t* functionName) {
    BuildPerlIntel();
    const auto lookUp = [&]() -> IntellisenseDescriptionMap* {
        IntellisenseObject* object = FindObject(m_perl.objects, objectName.c_str());
        if (object != nullptr && object->descriptions.find(functionName) != object->descriptions.end()) {
            return &object->descriptions;
        }
        return nullptr;
    };
    // A call without an object is a global function first, else a built-in one; the caller reads
    // which from the name left here.
    const bool noObject = objectName.isEmpty();
    if (noObject) {
        objectName = u"globals";
    }
    IntellisenseDescriptionMap* found = lookUp();
    if (found == nullptr && noObject) {
        objectName = u"Functions";
        found = lookUp();
    }
    return found;
}

IntellisenseDescriptionMap* CIntellisenseLists::GetPythonFunctionMap(kestrel::WideString& objectName,
                                                                     const char16_t* functionName) {
    BuildPythonIntel();
    if (objectName.isEmpty()) {
        objectName = u"Functions";
    }
    for (IntellisenseObject& object : m_python.objects) {
        if (intellisense::ObjectNameMatches(object.name, objectName.c_str()) &&
            object.descriptions.find(functionName) != object.descriptions.end()) {
            return &object.descriptions;
        }
    }
    return nullptr;
}

bool CIntellisenseLists::SplitMemberChain(const char16_t* text, Texts& parts) {
    parts.resize(0);
    const std::uint32_t length = kestrel::textLength(text);
    std::u16string part;
    int parenthesisDepth = 0;
    int bracketDepth = 0;
    bool doubleQuote = false;
    bool singleQuote = false;
    bool indexed = false;
    bool stoppedAtBlank = false;
    // The last character is the one just typed ("." or "("); the chain ends before it.
    for (std::int64_t i = static_cast<std::int64_t>(length) - 2; i >= 0; --i) {
        const char16_t unit = text[i];
        if ((unit == u'(' && parenthesisDepth == 0) || (unit == u'[' && bracketDepth == 0)) {
            break;
        }
        if (unit == u'"') {
            doubleQuote = !doubleQuote;
        } else if (unit == u'\'') {
            singleQuote = !singleQuote;
        } else if (unit == u')') {
            ++parenthesisDepth;
        } else if (unit == u'(') {
            --parenthesisDepth;
        } else if (unit == u']') {
            ++bracketDepth;
        } else if (unit == u'[') {
            // An element of a collection: forms[0] is a form.
            part.clear();
            --bracketDepth;
            indexed = true;
            if (i > 0 && text[i - 1] == u's') {
                --i;
            }
        } else if (parenthesisDepth > 0 || doubleQuote || singleQuote) {
            continue;
        } else if (isBlank(unit)) {
            stoppedAtBlank = true;
            break;
        } else if (unit == u'.') {
            parts.add(partOf(part));
            part.clear();
        } else {
            part += unit;
        }
    }
    if (stoppedAtBlank || (!doubleQuote && !singleQuote)) {
        parts.add(partOf(part));
    }
    return indexed;
}

const kestrel::NarrowString* CIntellisenseLists::GetJavaScriptCallTip(const char16_t* text) {
    BuildJavaScriptIntel();
    Texts parts;
    const bool indexed = SplitMemberChain(text, parts);
    const std::uint32_t count = parts.getSize();
    if (count == 0) {
        return nullptr;
    }
    // A call without an object is one of the language's own functions.
    const kestrel::WideString root = count == 1 ? kestrel::WideString(u"Functions") : parts[count - 1];
    IntellisenseObject* current = FindObject(m_javaScript.objects, root.c_str());
    for (std::int64_t k = static_cast<std::int64_t>(count) - 2; current != nullptr && k >= 1; --k) {
        const auto type = current->memberTypes.find(parts[k]);
        if (type != current->memberTypes.end()) {
            current = FindObject(m_javaScript.objects, wideName(type->getValue()).c_str());
        } else if (indexed) {
            current = FindObject(m_javaScript.objects, parts[k].c_str());
        }
    }
    if (current == nullptr) {
        return nullptr;
    }
    const auto description = current->descriptions.find(parts[0]);
    return description != current->descriptions.end() ? &description->getValue() : nullptr;
}

const kestrel::NarrowString* CIntellisenseLists::GetJavaScriptMemberList(const char16_t* text) {
    if (text != nullptr && kestrel::compareNoCase(text, u"Functions") == 0) {
        return FindMemberList(m_javaScript.objects, text);
    }
    Texts parts;
    const bool indexed = SplitMemberChain(text, parts);
    const std::uint32_t count = parts.getSize();
    if (count == 0) {
        return nullptr;
    }
    IntellisenseObject* current = FindObject(m_javaScript.objects, parts[count - 1].c_str());
    for (std::int64_t k = static_cast<std::int64_t>(count) - 2; current != nullptr && k >= 0; --k) {
        const auto type = current->memberTypes.find(parts[k]);
        if (type != current->memberTypes.end()) {
            current = FindObject(m_javaScript.objects, wideName(type->getValue()).c_str());
        } else {
            current = indexed ? FindObject(m_javaScript.objects, parts[k].c_str()) : nullptr;
        }
    }
    return current != nullptr ? &current->completionList : nullptr;
}
