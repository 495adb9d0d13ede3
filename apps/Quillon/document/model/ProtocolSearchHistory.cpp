// CProtocolSearchHistory: the words last searched for and the field set, in the user's settings.
#include "document/model/ProtocolSearchHistory.h"

#include "document/model/ProtocolSearchText.h"
#include "core/model/RegistryKeys.h"
#include "kestrelCore/CatchProtocol.h"
#include "zqcore/Settings.h"

namespace {
const char16_t* const kHistoryWords = u"FindInProtocolStrings";
const char16_t* const kHistoryParamNames = u"SearchParamNames";
const char16_t* const kHistoryParamValues = u"SearchParamValues";
const char16_t* const kHistoryCompNames = u"SearchCompNames";
const char16_t* const kHistoryCompHelp = u"SearchCompHelp";

// The number stored under name, when there is one.
bool readHistoryNumber(const char16_t* key, const char16_t* name, std::int64_t& number) {
    zqSettingValue value;
    if (!zqSettings::GetValue(key, name, value) ||
        (value.type != zqSettingValue::Type::Int32 && value.type != zqSettingValue::Type::Int64)) {
        return false;
    }
    number = value.number;
    return true;
}
}  // namespace

CProtocolSearchHistory& CProtocolSearchHistory::GetInstance() {
    static CProtocolSearchHistory history(CQNRegistryKeys::GetInstance().GetSearchStringsKey().c_str());
    return history;
}

CProtocolSearchHistory::CProtocolSearchHistory(const char16_t* keyPath) : m_key(keyPath) {
    kestrel::guardedCatch(u"CProtocolSearchHistory", u"CProtocolSearchHistory constructor", [this] { Init(); });
}

CProtocolSearchHistory::~CProtocolSearchHistory() {
    kestrel::guardedCatch(u"CProtocolSearchHistory", u"~CProtocolSearchHistory", [this] { Save(); });
}

void CProtocolSearchHistory::Init() {
    m_words.clear();
    m_fields = docsearch::kDefaultFields;
    m_modified = false;
    kestrel::guarded(u"CProtocolSearchHistory", u"Init", [this] {
        zqSettings::CreateKey(m_key.c_str());
        zqSettingValue words;
        if (zqSettings::GetValue(m_key.c_str(), kHistoryWords, words) && words.type == zqSettingValue::Type::TextArray) {
            for (const std::u16string& word : words.texts) {
                if (m_words.size() < kMaxWords) {
                    m_words.emplace_back(word.c_str());
                }
            }
        }
        std::int64_t number = 0;
        if (readHistoryNumber(m_key.c_str(), kHistoryParamNames, number) && number == 0) {
            m_fields &= ~docsearch::FIELD_PARAM_NAMES;
        }
        if (readHistoryNumber(m_key.c_str(), kHistoryParamValues, number) && number == 0) {
            m_fields &= ~docsearch::FIELD_PARAM_VALUES;
        }
        if (readHistoryNumber(m_key.c_str(), kHistoryCompHelp, number) && number != 0) {
            m_fields |= docsearch::FIELD_HELP;
        }
        if (readHistoryNumber(m_key.c_str(), kHistoryCompNames, number) && number != 0) {
            m_fields |= docsearch::FIELD_COMPONENT;
        }
    });
}

void CProtocolSearchHistory::Save() {
    if (!m_modified) {
        return;
    }
    kestrel::guarded(u"CProtocolSearchHistory", u"Save", [this] {
        std::vector<std::u16string> words;
        for (const kestrel::WideString& word : m_words) {
            words.emplace_back(word.c_str());
        }
        const std::u16string key(m_key.c_str());
        const std::int32_t fields = m_fields;
        // One write for all five values, so that a second designer never reads half of them.
        zqSettings::Update([&](zqSettingsData& data) {
            data.set(key, kHistoryWords, zqSettingValue::ofTextArray(words));
            data.set(key, kHistoryParamNames, zqSettingValue::ofInt32((fields & docsearch::FIELD_PARAM_NAMES) != 0 ? 1 : 0));
            data.set(key, kHistoryParamValues, zqSettingValue::ofInt32((fields & docsearch::FIELD_PARAM_VALUES) != 0 ? 1 : 0));
            data.set(key, kHistoryCompNames, zqSettingValue::ofInt32((fields & docsearch::FIELD_COMPONENT) != 0 ? 1 : 0));
            data.set(key, kHistoryCompHelp, zqSettingValue::ofInt32((fields & docsearch::FIELD_HELP) != 0 ? 1 : 0));
            return true;
        });
        m_modified = false;
    });
}

std::int32_t CProtocolSearchHistory::findWord(const char16_t* word) const {
    for (std::size_t i = 0; i < m_words.size(); ++i) {
        if (m_words[i].equalsNoCase(word)) {
            return static_cast<std::int32_t>(i);
        }
    }
    return -1;
}

void CProtocolSearchHistory::AddSearchWord(const char16_t* word) {
    if (word == nullptr || *word == 0) {
        return;
    }
    const std::int32_t at = findWord(word);
    if (at == 0) {
        return;
    }
    if (at > 0) {
        m_words.erase(m_words.begin() + at);
    }
    m_words.insert(m_words.begin(), kestrel::WideString(word));
    if (m_words.size() > kMaxWords) {
        m_words.resize(kMaxWords);
    }
    m_modified = true;
}

void CProtocolSearchHistory::DeleteSearchWord(const char16_t* word) {
    if (word == nullptr || *word == 0) {
        return;
    }
    const std::int32_t at = findWord(word);
    if (at >= 0) {
        m_words.erase(m_words.begin() + at);
    }
    m_modified = true;
}

void CProtocolSearchHistory::SetSearchFields(std::int32_t fields) {
    if (fields != m_fields) {
        m_fields = fields;
        m_modified = true;
    }
}
