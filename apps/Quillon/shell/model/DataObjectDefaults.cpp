// GetDataObjectDefaults: the server's format and position rules, their cache and their matching.
#include "shell/model/DataObjectDefaults.h"

#include <vector>

#include "connection/model/PrimaryServerData.h"
#include "core/model/ShellUI.h"
#include "kestrel/HashMap.h"
#include "kestrel/Throw.h"
#include "kestrel/Value.h"
#include "kestrel/iProperty.h"
#include "zqcore/Regex.h"

namespace {

using Texts = kestrel::Array<kestrel::WideString>;

struct Rule {
    kestrel::WideString key;
    Texts values;
    Texts patterns;
};

// The last rule of every kind is "Defaults", without patterns.
using RuleList = std::vector<Rule>;

kestrel::HashMapNoCase<kestrel::WideString, RuleList>& ruleCache() {
    static kestrel::HashMapNoCase<kestrel::WideString, RuleList> cache(31);
    return cache;
}

// The wait cursor and the loan of the database client end on every path.
class Loading {
public:
    Loading() : m_ui(CPrimaryServerData::UI()) {
        if (m_ui != nullptr) {
            m_ui->BeginWaitCursor();
        }
    }
    ~Loading() {
        m_reader.reset();
        if (m_ui != nullptr) {
            m_ui->EndWaitCursor();
        }
    }
    Loading(const Loading&) = delete;
    Loading& operator=(const Loading&) = delete;

    iServerDataReader& reader() {
        if (!m_reader) {
            m_reader = CPrimaryServerData::Get().source();
        }
        return *m_reader;
    }

private:
    iShellUI* m_ui;
    std::unique_ptr<iServerDataReader> m_reader;
};

kestrel::WideString nameOf(const kestrel::WideString& kind, const char16_t* suffix) {
    kestrel::WideString name(kind);
    name += suffix;
    return name;
}

Texts textsOf(const kestrel::iProperty* property) {
    Texts texts;
    if (property != nullptr) {
        property->getValue().getArray(texts);
    }
    return texts;
}

// The kind's rules, or null when its data objects are missing (nothing is cached then).
const RuleList* loadRules(const kestrel::WideString& kind) {
    Loading loading;
    kestrel::Ptr<kestrel::iPropertyCollection> options;
    if (!ReadDataObjectProperties(loading.reader(), nameOf(kind, u"Options").c_str(), options)) {
        return nullptr;
    }
    kestrel::Ptr<kestrel::iPropertyCollection> parameters;
    if (!ReadDataObjectProperties(loading.reader(), nameOf(kind, u"Parameters").c_str(), parameters)) {
        return nullptr;
    }
    RuleList rules;
    for (std::uint32_t i = 0; i < parameters->getSize(); ++i) {
        const kestrel::iProperty* rule = parameters->get(i);
        rules.push_back({kestrel::WideString(rule->getName()), textsOf(options->find(rule->getName())), textsOf(rule)});
    }
    rules.push_back({kestrel::WideString(u"Defaults"), textsOf(options->find(u"Defaults")), Texts()});
    return &ruleCache().put(kind, rules)->getValue();
}

// The patterns run on the core library's expressions with their default options: Perl-compatible
// syntax over UTF-16 units, letter case significant, "." not matching line breaks, "^" and "$" at
// the ends of the text only, found anywhere in the text unless the pattern anchors itself. A
// pattern that does not compile, or that needs more work than the expressions allow on this text,
// fails the call instead of running on.
bool matchesAny(const Texts& patterns, const kestrel::WideString& text) {
    for (std::uint32_t p = 0; p < patterns.getSize(); ++p) {
        zqRegex expression;
        expression.SetExpression(patterns[p].c_str(), 0);
        if (expression.Search(text.c_str()).Found()) {
            return true;
        }
    }
    return false;
}

}  // namespace

void GetDataObjectDefaults(const char16_t* kind, const char16_t* first, const char16_t* second, Texts& values) {
    values.resize(0);
    const kestrel::WideString kindName(kind != nullptr ? kind : u"");
    const auto cached = ruleCache().find(kindName);
    const RuleList* rules = cached != ruleCache().end() ? &cached->getValue() : loadRules(kindName);
    if (rules == nullptr) {
        return;
    }
    kestrel::WideString text(first != nullptr ? first : u"");
    text += u"!";
    text += second != nullptr ? second : u"";
    for (std::size_t r = 0; r + 1 < rules->size(); ++r) {
        if (matchesAny((*rules)[r].patterns, text)) {
            values = (*rules)[r].values;
            return;
        }
    }
    values = rules->back().values;
}

bool ReadDataObjectProperties(iServerDataReader& reader, const char16_t* name,
                              kestrel::Ptr<kestrel::iPropertyCollection>& collection) {
    kestrel::Array<unsigned char> xml;
    reader.GetDataObject(name, xml);
    if (xml.getSize() == 0) {
        return false;
    }
    serverdata::ReadPropertyList(xml, collection);
    if (collection.get() == nullptr) {
        kestrel::throwNullDereference();  // a document that holds no property list
    }
    return true;
}

namespace dataobjectdefaults {
void ClearCache() { ruleCache().clear(); }
}  // namespace dataobjectdefaults
