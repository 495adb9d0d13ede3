// The lasting values: one table of the texts, integers and text lists many properties hold alike.
#include "zqbaseclient/LastingValues.h"

#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "StoredValueClass.h"
#include "kestrel/IntegerValue.h"
#include "kestrel/MetaDataFlags.h"
#include "kestrel/StringArrayValue.h"
#include "kestrel/StringValue.h"
#include "kestrel/iProperty.h"
#include "zqbaseclient/Property.h"

namespace zqb {
namespace {

using TextList = std::vector<std::optional<std::u16string>>;

class LastingTable {
public:
    const kestrel::Value* text(const char16_t* text) {
        const std::lock_guard<std::mutex> lock(m_guard);
        if (text == nullptr) {
            if (m_nullText == nullptr) {
                m_nullText = new kestrel::StringValue();
                *m_nullText = static_cast<const char16_t*>(nullptr);
            }
            return m_nullText;
        }
        const std::u16string_view key(text);
        if (const auto found = m_texts.find(key); found != m_texts.end()) {
            return found->second;
        }
        if (full() || key.size() > kLongestLastingText) {
            return nullptr;
        }
        auto* made = new kestrel::StringValue();
        *made = text;
        return m_texts.emplace(std::u16string(key), made).first->second;
    }

    const kestrel::Value* integer(int number) {
        const std::lock_guard<std::mutex> lock(m_guard);
        if (const auto found = m_integers.find(number); found != m_integers.end()) {
            return found->second;
        }
        if (full()) {
            return nullptr;
        }
        return m_integers.emplace(number, new kestrel::IntegerValue(number)).first->second;
    }

    const kestrel::Value* texts(const kestrel::Array<kestrel::WideString>& texts) {
        std::uint64_t units = 0;
        TextList key;
        key.reserve(texts.getSize());
        for (std::uint32_t i = 0; i < texts.getSize(); ++i) {
            units += texts[i].getLength();
            if (units > kLongestLastingText) {
                return nullptr;
            }
            key.push_back(texts[i].isNull() ? std::nullopt : std::optional<std::u16string>(texts[i].c_str()));
        }
        const std::lock_guard<std::mutex> lock(m_guard);
        if (const auto found = m_lists.find(key); found != m_lists.end()) {
            return found->second;
        }
        if (full()) {
            return nullptr;
        }
        return m_lists.emplace(std::move(key), new kestrel::StringArrayValue(texts)).first->second;
    }

private:
    bool full() const { return m_texts.size() + m_integers.size() + m_lists.size() >= kLastingValues; }

    std::mutex m_guard;
    kestrel::StringValue* m_nullText = nullptr;
    std::map<std::u16string, const kestrel::StringValue*, std::less<>> m_texts;
    std::map<int, const kestrel::IntegerValue*> m_integers;
    std::map<TextList, const kestrel::StringArrayValue*> m_lists;
};

LastingTable& table() {
    static LastingTable* const made = new LastingTable();
    return *made;
}

// The lasting metadata lists by their makers' keys. A list is made under the lock, so that two
// threads asking for a new key at once get one list; its maker takes lasting values from the table
// above, which has a lock of its own.
class LastingListTable {
public:
    const kestrel::iPropertyCollection* list(const std::u16string& key,
                                             const std::function<void(kestrel::iPropertyCollection&)>& make) {
        const std::lock_guard<std::mutex> lock(m_guard);
        if (const auto found = m_lists.find(key); found != m_lists.end()) {
            return found->second;
        }
        if (m_lists.size() >= kLastingValues) {
            return nullptr;
        }
        // Counted once and never released: no sharer outlives it.
        kestrel::iPropertyCollection* made = newPropertyList();
        made->addRef();
        make(*made);
        return m_lists.emplace(key, made).first->second;
    }

private:
    std::mutex m_guard;
    std::map<std::u16string, const kestrel::iPropertyCollection*, std::less<>> m_lists;
};

LastingListTable& listTable() {
    static LastingListTable* const made = new LastingListTable();
    return *made;
}

// The property as a CProperty that may share a value: a read-only one keeps its own rules.
CProperty* sharer(kestrel::iProperty& property) {
    auto* plain = static_cast<CProperty*>(property.getAs(CProperty::Tag()));
    if (plain == nullptr || plain->getMetaDataFlags().isSet(kestrel::MetaDataFlags::ReadOnly)) {
        return nullptr;
    }
    return plain;
}

}  // namespace

void SetLastingText(kestrel::iProperty& property, const char16_t* text) {
    CProperty* plain = sharer(property);
    const kestrel::Value* lasting = plain != nullptr ? table().text(text) : nullptr;
    if (lasting == nullptr) {
        property.setValue(text);
        return;
    }
    plain->ShareValue(*lasting);
}

void SetLastingInteger(kestrel::iProperty& property, int number) {
    CProperty* plain = sharer(property);
    const kestrel::Value* lasting = plain != nullptr ? table().integer(number) : nullptr;
    if (lasting == nullptr) {
        property.setValue(kestrel::IntegerValue(number));
        return;
    }
    plain->ShareValue(*lasting);
}

void SetLastingTexts(kestrel::iProperty& property, const kestrel::Array<kestrel::WideString>& texts) {
    CProperty* plain = sharer(property);
    const kestrel::Value* lasting = plain != nullptr ? table().texts(texts) : nullptr;
    if (lasting == nullptr) {
        property.setValue(kestrel::StringArrayValue(texts));
        return;
    }
    plain->ShareValue(*lasting);
}

void ShareLastingValue(kestrel::iProperty& property, const kestrel::Value& lasting) {
    if (CProperty* plain = sharer(property)) {
        plain->ShareValue(lasting);
        return;
    }
    property.setValue(lasting);
}

const kestrel::iPropertyCollection* LastingMetaData(const std::u16string& key,
                                                    const std::function<void(kestrel::iPropertyCollection&)>& make) {
    return listTable().list(key, make);
}

void ShareLastingMetaData(kestrel::iProperty& property, const kestrel::iPropertyCollection& lasting) {
    if (auto* plain = static_cast<CProperty*>(property.getAs(CProperty::Tag()))) {
        plain->ShareMetaData(lasting);
        return;
    }
    property.getInfo()->getMetaData()->assignFrom(&lasting, true);
}

}  // namespace zqb
