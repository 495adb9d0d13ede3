// CParameter's text evaluation: tokens, references and expressions in a parameter's texts, and the
// per-thread cycle detector that stops circular token chains.
#include <map>
#include <set>
#include <thread>

#include "kestrel/Constants.h"
#include "FoldedNames.h"
#include "ParameterText.h"
#include "kestrel/OnFailure.h"
#include "kestrel/ExpressionContext.h"
#include "kestrel/ParameterReferences.h"
#include "kestrel/StringValue.h"
#include "kestrel/Value.h"
#include "kestrel/iContext.h"
#include "kestrel/iNode.h"
#include "kestrel/iParameter.h"
#include "kestrel/iServer.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/CriticalSection.h"
#include "kestrelCore/Exception.h"
#include "kestrelCore/TextLists.h"
#include "zqParser/ExpressionExceptions.h"
#include "zqParser/ExpressionList.h"
#include "zqParser/Parameter.h"
#include "zqcore/Random.h"

using kestrel::guarded;
using kestrel::WideString;

namespace {

constexpr const char16_t* kClass = u"CParameter";
constexpr std::uint32_t kNoIndex = static_cast<std::uint32_t>(-1);
using parameter_text::kExpressionFlag;
constexpr const char16_t* kLegacyRoot = u"$(veltraneroot)";
constexpr std::uint32_t kLegacyRootLength = 15;
constexpr unsigned int kLockTimeout = 60000;

using folded::foldAZ;

using parameter_text::isEmptyText;

using parameter_text::sameNameNoCase;

// Whether text begins with prefix, the letters A-Z folded.
bool beginsNoCase(const char16_t* text, const char16_t* prefix) {
    for (; *prefix != 0; ++text, ++prefix) {
        if (*text == 0 || foldAZ(*text) != foldAZ(*prefix)) {
            return false;
        }
    }
    return true;
}

thread_local int t_maskPasswords = 0;

// While debug output is on: how many passwords this thread has put into texts, so that a trace of a
// text that received one, directly or through a chain of tokens, shows "*****" instead.
thread_local std::uint32_t t_passwordsInserted = 0;

bool tracing() { return kestrel::Exception::s_debugTargets.m_anyTargetOn; }

// ---- The cycle detector: per thread, the parameter-token pairs under replacement.

kestrel::AutoCriticalSection g_cycleLock;
std::map<std::thread::id, std::set<std::u16string>> g_cycleKeys;

class CycleLock {
public:
    CycleLock() { g_cycleLock.lock(kLockTimeout, false); }
    ~CycleLock() { g_cycleLock.unlock(); }
    CycleLock(const CycleLock&) = delete;
    CycleLock& operator=(const CycleLock&) = delete;
};

class CycleDetector {
public:
    explicit CycleDetector(const WideString& key) : m_key(key.c_str()) { MarkSearch(m_key, true); }
    ~CycleDetector() {
        kestrel::guardedDestructor(u"CycleDetector", [this] { MarkSearch(m_key, false); });
    }
    CycleDetector(const CycleDetector&) = delete;
    CycleDetector& operator=(const CycleDetector&) = delete;

    static void MarkSearch(const std::u16string& key, bool mark) {
        guarded(u"CycleDetector", u"MarkSearch", [&] {
            CycleLock lock;
            const std::thread::id self = std::this_thread::get_id();
            if (mark) {
                std::set<std::u16string>& keys = g_cycleKeys[self];
                // A thread's entry lives only while it has marks: one made here for a mark that
                // fails goes with it.
                kestrel::OnFailure dropEntry([&] {
                    if (keys.empty()) {
                        g_cycleKeys.erase(self);
                    }
                });
                if (keys.count(key) != 0) {
                    std::u16string pairs;
                    for (const std::u16string& each : keys) {
                        pairs += (pairs.empty() ? u"" : u", ") + each;
                    }
                    const std::u16string message =
                        u"A circular dependency has been detected between the following parameter-token pairs: " +
                        pairs;
                    throw kestrel::Exception(u"%ls", message.c_str());
                }
                keys.insert(key);
                return;
            }
            auto found = g_cycleKeys.find(self);
            if (found != g_cycleKeys.end()) {
                found->second.erase(key);
                if (found->second.empty()) {
                    g_cycleKeys.erase(found);
                }
            }
        });
    }

private:
    std::u16string m_key;
};

// ---- Token lookups

const kestrel::iParameter* asParameter(const kestrel::iProperty* property) {
    return property != nullptr
               ? static_cast<const kestrel::iParameter*>(property->findAs(kestrel::iParameter::Tag()))
               : nullptr;
}

bool isPassword(const kestrel::iProperty* property) {
    const kestrel::iParameter* parameter = asParameter(property);
    return parameter != nullptr && sameNameNoCase(parameter->getType(), VLT_PasswordType);
}

// What a masked password reads as: "*****" when one is stored, the empty text when none is.
const char16_t* maskedText(const kestrel::iProperty& password) {
    WideString stored;
    password.getRawValue().getString(stored);
    return stored.isEmpty() ? u"" : VLT_KestrelScriptObscuredPasswordText;
}

// "ignore", "error" or anything else, as the property says among the parameters, then the globals.
enum class MissingTokenAction { Report, Ignore, Fail };

MissingTokenAction missingTokenAction(const kestrel::iPropertyCollection* parameters,
                                      const kestrel::iPropertyCollection* globals) {
    const kestrel::iProperty* setting = parameters != nullptr ? parameters->find(VLT_MissingParameterTokenAction) : nullptr;
    if (setting == nullptr && globals != nullptr) {
        setting = globals->find(VLT_MissingParameterTokenAction);
    }
    if (setting == nullptr || setting->getValue().getClassTag() != kestrel::StringValue::Tag()) {
        return MissingTokenAction::Report;
    }
    WideString action;
    setting->getValue().getString(action);
    if (sameNameNoCase(action.c_str(), u"ignore")) {
        return MissingTokenAction::Ignore;
    }
    return sameNameNoCase(action.c_str(), u"error") ? MissingTokenAction::Fail : MissingTokenAction::Report;
}

void reportUnknownToken(kestrel::iContext* context, const char16_t* name, const WideString& token,
                        const kestrel::iPropertyCollection* parameters, const kestrel::iPropertyCollection* globals) {
    const MissingTokenAction action = missingTokenAction(parameters, globals);
    if (action == MissingTokenAction::Ignore) {
        return;
    }
    const char16_t* shown = name != nullptr ? name : u"";
    WideString message;
    message += u"Parameter \"";
    message += shown;
    message += u"\" contains unknown token: $(";
    message += token;
    message += u").";
    if (context != nullptr) {
        context->debugMessageError(message.c_str(), nullptr);
    }
    kestrel::Exception::warn(u"%ls", message.c_str());
    if (action == MissingTokenAction::Fail) {
        throw kestrel::Exception(u"Parameter '%ls' contains unknown token: $(%ls). To ignore this error, create a "
                                 u"global property or add a parameter named '%ls' with a value 'Ignore'.",
                                 shown, token.c_str(), VLT_MissingParameterTokenAction);
    }
}

void appendPart(WideString& out, const WideString& source, std::uint32_t start, std::uint32_t end) {
    if (end > start) {
        if (out.isEmpty()) {
            guarded(kClass, u"EnsureOutStringSize", [&] { out.reserve(source.getLength()); });
        }
        out.append(source.c_str() + start, end - start);
    }
}

}  // namespace

void CParameter::TokenValues(const kestrel::iProperty& found, kestrel::iContext* context,
                             const kestrel::iPropertyCollection* parameters,
                             const kestrel::iPropertyCollection* globals, unsigned int flags, const char16_t* name,
                             const WideString& token, bool wholeText, kestrel::Array<WideString>& values) {
    values.resize(0);
    if (CParameter::MaskPasswordsScope::active() && isPassword(&found)) {
        values.add(WideString(maskedText(found)));
        return;
    }
    const auto* parameter = static_cast<const CParameter*>(found.findAs(CParameter::Tag()));
    if (wholeText || parameter == nullptr) {
        found.getValue().getArray(values);
        kestrel::Exception::debug(u"ReplaceTokensInStringDebug",
                                  u"CParameter::ReplaceTokensInString: param %ls: token %ls: getEvaluatedText "
                                  u"noEval or Global resulted in %u entries",
                                  name, token.c_str(), values.getSize());
        return;
    }
    kestrel::Exception::debug(u"ReplaceTokensInStringDebug",
                              u"CParameter::ReplaceTokensInString: param %ls: token %ls: calling GetEvaluatedText for "
                              u"param match",
                              name, token.c_str());
    parameter->GetEvaluatedText(context, parameters, globals, flags, values);
    kestrel::Exception::debug(u"ReplaceTokensInStringDebug",
                              u"CParameter::ReplaceTokensInString: param %ls: token %ls: getEvaluatedText param match "
                              u"resulted in %u entries",
                              name, token.c_str(), values.getSize());
}

// ---- The masking scope

CParameter::MaskPasswordsScope::MaskPasswordsScope() : m_depth(&t_maskPasswords) { ++*m_depth; }

CParameter::MaskPasswordsScope::~MaskPasswordsScope() { --*m_depth; }

bool CParameter::MaskPasswordsScope::active() { return t_maskPasswords > 0; }

// ---- Interface operations

void CParameter::getTextWithTokensReplaced(kestrel::iContext* context,
                                           const kestrel::iPropertyCollection* componentParameters,
                                           const kestrel::iPropertyCollection* globalProperties,
                                           kestrel::Array<WideString>& texts) const {
    guarded(kClass, u"getTextWithTokensReplaced", [&] {
        if (componentParameters == nullptr && context != nullptr) {
            componentParameters = context->getComponentParameters();
        }
        if (globalProperties == nullptr && context != nullptr) {
            kestrel::iDataTree* tree = context->getGlobalData();
            if (tree != nullptr && tree->getNumberOfChildren() > 0) {
                kestrel::iNode* first = tree->getChildAt(0);
                globalProperties = first != nullptr ? first->getProperties() : nullptr;
            }
        }
        GetEvaluatedText(context, componentParameters, globalProperties, EVAL_TOKENS | EVAL_REFERENCES, texts);
    });
}

void CParameter::resetCalculableProperties() {
    guarded(kClass, u"resetCalculableProperties", [&] {
        if (m_caches == nullptr) {
            return;
        }
        const CExpressionCache& expressions = m_caches->expressionCache;
        for (std::uint32_t i = 0; i < expressions.GetNumberOfExpressions(); ++i) {
            expressions.GetExpressionAt(i)->ResetCalculated();
        }
    });
}

const kestrel::Value* CParameter::findEvaluatedValue() const {
    kestrel::iParameterCollection* collection = parentCollection();
    kestrel::iContext* context = collection != nullptr ? collection->getContext() : nullptr;
    if (context == nullptr) {
        return nullptr;
    }
    const kestrel::iPropertyCollection* globals = nullptr;
    kestrel::iDataTree* tree = context->getGlobalData();
    if (tree != nullptr && tree->getNumberOfChildren() > 0) {
        kestrel::iNode* first = tree->getChildAt(0);
        globals = first != nullptr ? first->getProperties() : nullptr;
    }
    EvaluationCaches& evaluated = caches();
    kestrel::Array<WideString>& values = evaluated.evaluatedValues.getArray();
    if (!GetEvaluatedText(context, context->getComponentParameters(), globals,
                          EVAL_TOKENS | EVAL_EXPRESSIONS | EVAL_REFERENCES, values)) {
        return nullptr;
    }
    if (values.getSize() == 1) {
        evaluated.evaluatedValue = values[0];
        return &evaluated.evaluatedValue;
    }
    return &evaluated.evaluatedValues;
}

bool CParameter::isPasswordType() const { return sameNameNoCase(getType(), VLT_PasswordType); }

// ---- Evaluation

void CParameter::GetRawText(kestrel::Array<WideString>& out) const {
    guarded(kClass, u"GetRawText", [&] {
        out.resize(0);
        const kestrel::Value& stored = CProperty::getValue();
        if (stored.getSize() == 0) {
            return;
        }
        if (stored.getSize() == 1) {
            WideString text;
            stored.getString(text);
            out.add(text);
            return;
        }
        stored.getArray(out);
    });
}

bool CParameter::GetEvaluatedText(kestrel::iContext* context, const kestrel::iPropertyCollection* componentParameters,
                                  const kestrel::iPropertyCollection* globalProperties, unsigned int flags,
                                  kestrel::Array<WideString>& out) const {
    return guarded(kClass, u"GetEvaluatedText", [&] {
        GetRawText(out);
        if (out.getSize() == 0) {
            return false;
        }
        bool changed = false;
        if ((flags & (EVAL_TOKENS | EVAL_REFERENCES)) != 0) {
            std::uint32_t hint = out.getSize() == 1 ? out[0].find(VLT_GlobalStartToken) : kNoIndex;
            if ((flags & EVAL_REFERENCES) != 0 &&
                (out.getSize() > 1 || (hint != kNoIndex && out[0].find(kestrel::util::RefStartToken, hint) != kNoIndex))) {
                kestrel::iServerConfigAndDB* server = context != nullptr ? context->_getServerConfigAndDB() : nullptr;
                changed = DoReplaceReferences(server, getName(), out);
            }
            if ((flags & EVAL_TOKENS) != 0 && (out.getSize() > 1 || hint != kNoIndex || changed)) {
                if (changed) {
                    hint = kNoIndex;
                }
                const std::uint32_t inserted = t_passwordsInserted;
                auto traceTexts = [&](const char16_t* format) {
                    if (tracing() && kestrel::Exception::isDebugTargetActive(u"GetEvaluatedTextDebug")) {
                        const bool secret = isPasswordType() || t_passwordsInserted != inserted;
                        for (std::uint32_t i = 0; i < out.getSize(); ++i) {
                            kestrel::Exception::debug(u"GetEvaluatedTextDebug", format, getName(), i,
                                                      secret ? VLT_KestrelScriptObscuredPasswordText : out[i].c_str());
                        }
                    }
                };
                kestrel::Exception::debug(u"GetEvaluatedTextDebug",
                                          u"CParameter::GetEvaluatedText: param %ls: calling DoReplaceMacroTokens, "
                                          u"values.getSize() = %u, idx = %u",
                                          getName(), out.getSize(), hint);
                traceTexts(u"CParameter::GetEvaluatedText: param %ls: +++ %u: %ls");
                const bool replaced =
                    DoReplaceMacroTokens(context, componentParameters, globalProperties, hint, getName(), EVAL_TOKENS, out);
                changed = replaced || changed;
                kestrel::Exception::debug(u"GetEvaluatedTextDebug", u"CParameter::GetEvaluatedText: %ls: %u values OUT",
                                          getName(), out.getSize());
                traceTexts(u"CParameter::GetEvaluatedText: %ls --- %u: %ls");
            }
        }
        if ((flags & EVAL_EXPRESSIONS) != 0 && CheckIfExpression(context, out)) {
            DoExpressionEvaluation(out);
            return true;
        }
        return changed;
    });
}

bool CParameter::DoReplaceMacroTokens(kestrel::iContext* context,
                                      const kestrel::iPropertyCollection* componentParameters,
                                      const kestrel::iPropertyCollection* globalProperties,
                                      std::uint32_t tokenIndexHint, const char16_t* parameterName, unsigned int flags,
                                      kestrel::Array<WideString>& texts) const {
    return guarded(kClass, u"DoReplaceMacroTokens", [&] {
        // A chain may come back here only through the cycle detector, which fails before the
        // scratch is reused; a fresh list keeps an outer call's entries safe all the same.
        kestrel::Array<WideString> scratch = std::move(caches().replaceScratch);
        scratch.resize(0);
        bool changed = false;
        const bool isSource = sameNameNoCase(parameterName, VLT_Source);
        for (std::uint32_t i = 0; i < texts.getSize(); ++i) {
            std::uint32_t hint = tokenIndexHint;
            if (isSource && beginsNoCase(texts[i].c_str(), kLegacyRoot) && StripLegacyVltRootPrefix(texts[i])) {
                changed = true;
                hint = kNoIndex;
            }
            if (ReplaceTokensInString(context, parameterName, texts[i], hint, componentParameters, globalProperties,
                                      flags, scratch)) {
                changed = true;
            }
        }
        texts = std::move(scratch);
        kestrel::Exception::debug(u"DoReplaceMacroTokensDebug", u"CParameter::DoReplaceMacroTokens: %ls: changed = %ls",
                                  parameterName, changed ? VLT_True : VLT_False);
        return changed;
    });
}

bool CParameter::DoReplaceReferences(kestrel::iComponentInfoProvider* provider, const char16_t* parameterName,
                                     kestrel::Array<WideString>& texts) const {
    return guarded(kClass, u"DoReplaceReferences", [&] {
        if (provider == nullptr) {
            return false;
        }
        kestrel::Array<WideString>& resolvedTexts = caches().replaceScratch;
        resolvedTexts.resize(0);
        const bool resolved =
            kestrel::util::resolveParameterValuesReferences(provider, parameterName, texts, resolvedTexts);
        if (resolved) {
            texts = resolvedTexts;
        }
        return resolved;
    });
}

bool CParameter::CheckIfExpression(kestrel::iContext* context, const kestrel::Array<WideString>& texts) const {
    return guarded(kClass, u"CheckIfExpression", [&] {
        const kestrel::iMetaData* info = findInfo();
        if (info == nullptr || !info->getMetaDataFlags().isSet(kExpressionFlag)) {
            return false;
        }
        CExpressionCache& expressions = caches().expressionCache;
        expressions.SetValues(context, texts);
        return expressions.GetNumberOfExpressions() > 0;
    });
}

void CParameter::DoExpressionEvaluation(kestrel::Array<WideString>& texts) const {
    guarded(kClass, u"DoExpressionEvaluation", [&] {
        const std::uint32_t count = m_caches != nullptr ? m_caches->expressionCache.GetNumberOfExpressions() : 0;
        if (count == 0) {
            return;
        }
        const CExpressionCache& expressions = m_caches->expressionCache;
        kestrel::iParameterCollection* collection = parentCollection();
        kestrel::iContext* context = collection != nullptr ? collection->getContext() : nullptr;
        kestrel::iDataRecord* record = context != nullptr ? context->getLocalData() : nullptr;
        kestrel::ExpressionContext evaluation(context, record, nullptr, expressions.GetExpressionAt(0)->GetRandom(),
                                              nullptr);
        texts.resize(count);
        const bool textExpression = sameNameNoCase(getType(), VLT_TextExpressionType);
        for (std::uint32_t i = 0; i < count; ++i) {
            kestrel::Ptr<zqExpressionListImp> script = expressions.GetExpressionAt(i);
            if (script->Size() == 0) {
                continue;
            }
            try {
                texts[i] = script->getString(evaluation);
            } catch (const zqUndefinedPropertyException&) {
                if (!textExpression) {
                    throw;
                }
                texts[i] = VLT_UndefinedString;
            }
            if (texts[i].c_str() == nullptr) {
                texts[i] = u"";
            }
        }
    });
}

// ---- Token replacement in one text

bool CParameter::ReplaceTokensInString(kestrel::iContext* context, const char16_t* parameterName, WideString& text,
                                       std::uint32_t tokenIndexHint,
                                       const kestrel::iPropertyCollection* componentParameters,
                                       const kestrel::iPropertyCollection* globalProperties, unsigned int flags,
                                       kestrel::Array<WideString>& out) {
    return guarded(kClass, u"ReplaceTokensInString", [&] {
        const char16_t* name = parameterName != nullptr ? parameterName : u"";
        const std::uint32_t entry = out.getSize();
        out.add(WideString());
        // Traces never show a password: neither the texts of a password parameter nor a text that
        // a password was put into.
        const std::uint32_t inserted = t_passwordsInserted;
        bool ownSecret = false;
        if (componentParameters != nullptr && tracing() &&
            kestrel::Exception::isDebugTargetActive(u"ReplaceTokensInStringDebug")) {
            ownSecret = isPassword(componentParameters->find(name));
        }
        auto secret = [&] { return ownSecret || t_passwordsInserted != inserted; };
        const std::uint32_t length = text.getLength();
        std::uint32_t pos = tokenIndexHint != kNoIndex ? tokenIndexHint : text.find(VLT_GlobalStartToken);
        std::uint32_t start = 0;
        bool changed = false;
        kestrel::Exception::debug(u"ReplaceTokensInStringDebug",
                                  u"CParameter::ReplaceTokensInString: param %ls: STARTING, tokenIndexHint = %u, text = %ls",
                                  name, tokenIndexHint, secret() ? VLT_KestrelScriptObscuredPasswordText : text.c_str());
        kestrel::Array<WideString> values;
        while (pos != kNoIndex && pos < length) {
            appendPart(out[entry], text, start, pos);
            bool plain = true;
            std::uint32_t end = text.find(VLT_GlobalEndToken, pos);
            WideString token;
            if (end != kNoIndex) {
                text.mid(pos + 2, end - pos - 2, token);
                // Nested tokens: each "$(" in the name takes the name on to the next ")".
                bool nested = false;
                std::uint32_t inner = token.find(VLT_GlobalStartToken);
                while (end != kNoIndex && inner != kNoIndex) {
                    nested = true;
                    end = text.find(VLT_GlobalEndToken, end + 1);
                    if (end != kNoIndex) {
                        text.mid(pos + 2, end - pos - 2, token);
                        inner = token.find(VLT_GlobalStartToken, inner + 2);
                    }
                }
                if (end != kNoIndex) {
                    plain = false;
                    if (nested) {
                        kestrel::Array<WideString> resolved;
                        ReplaceTokensInString(context, parameterName, token, kNoIndex, componentParameters,
                                              globalProperties, flags, resolved);
                        if (resolved.getSize() != 1) {
                            throw kestrel::Exception(u"Unable to resolve nested token: %u values found in replaced text",
                                                     resolved.getSize());
                        }
                        token = resolved[0];
                    }
                }
            }
            if (!plain) {
                kestrel::Exception::debug(u"ReplaceTokensInStringDebug",
                                          u"CParameter::ReplaceTokensInString: param %ls: Found token %ls", name,
                                          token.c_str());
                const kestrel::iProperty* found = nullptr;
                if (componentParameters != nullptr && !sameNameNoCase(token.c_str(), parameterName)) {
                    found = componentParameters->find(token.c_str());
                    if (found != nullptr) {
                        kestrel::Exception::debug(u"ReplaceTokensInStringDebug",
                                                  u"CParameter::ReplaceTokensInString: param %ls: Found token %ls as "
                                                  u"parameter",
                                                  name, token.c_str());
                    }
                }
                if (found == nullptr && globalProperties != nullptr) {
                    found = globalProperties->find(token.c_str());
                    if (found != nullptr) {
                        kestrel::Exception::debug(u"ReplaceTokensInStringDebug",
                                                  u"CParameter::ReplaceTokensInString: param %ls: Found token %ls as "
                                                  u"global",
                                                  name, token.c_str());
                    }
                }
                if (found == nullptr) {
                    if (globalProperties != nullptr) {
                        reportUnknownToken(context, parameterName, token, componentParameters, globalProperties);
                    }
                    plain = true;
                } else {
                    WideString key;
                    key += name;
                    key += u":";
                    key += token;
                    CycleDetector detector(key);
                    if (tracing() && isPassword(found)) {
                        ++t_passwordsInserted;
                    }
                    const bool wholeText = pos == 0 && end + 1 == length;
                    TokenValues(*found, context, componentParameters, globalProperties, flags, name, token, wholeText,
                                values);
                    if (wholeText) {
                        out.remove(entry);
                        for (std::uint32_t i = 0; i < values.getSize(); ++i) {
                            out.add(values[i]);
                        }
                        kestrel::Exception::debug(u"ReplaceTokensInStringDebug",
                                                  u"CParameter::ReplaceTokensInString: param %ls: token %ls was "
                                                  u"complete... outputting %u values",
                                                  name, token.c_str(), out.getSize());
                        return true;
                    }
                    if (values.getSize() > 1) {
                        const WideString joined = kestrel::util::multipleStringsToSingleString(values, u",");
                        kestrel::Exception::debug(u"ReplaceTokensInStringDebug",
                                                  u"CParameter::ReplaceTokensInString: param %ls: token %ls: "
                                                  u"getEvaluatedText appending multistring: %ls",
                                                  name, token.c_str(),
                                                  secret() ? VLT_KestrelScriptObscuredPasswordText : joined.c_str());
                        appendPart(out[entry], joined, 0, joined.getLength());
                    } else if (values.getSize() == 1) {
                        kestrel::Exception::debug(u"ReplaceTokensInStringDebug",
                                                  u"CParameter::ReplaceTokensInString: param %ls: token %ls: "
                                                  u"getEvaluatedText appending single string: %ls",
                                                  name, token.c_str(),
                                                  secret() ? VLT_KestrelScriptObscuredPasswordText : values[0].c_str());
                        appendPart(out[entry], values[0], 0, values[0].getLength());
                    }
                    start = end + 1;
                    changed = true;
                }
            }
            if (plain) {
                out[entry] += VLT_GlobalStartToken;
                start = pos + 2;
            }
            pos = start < length ? text.find(VLT_GlobalStartToken, start) : kNoIndex;
        }
        if (changed) {
            appendPart(out[entry], text, start, length);
        } else {
            out[entry] = text;
        }
        kestrel::Exception::debug(u"ReplaceTokensInStringDebug",
                                  u"CParameter::ReplaceTokensInString: param %ls: getEvaluatedText %ls: outString = %ls",
                                  name, changed ? u"CHANGED" : u"DID NOT CHANGE",
                                  secret() ? VLT_KestrelScriptObscuredPasswordText : out[entry].c_str());
        return changed;
    });
}

// ---- Small text operations

bool CParameter::StripLegacyVltRootPrefix(WideString& text) {
    const char16_t* units = text.c_str();
    if (units == nullptr || !beginsNoCase(units, kLegacyRoot)) {
        return false;
    }
    const char16_t* rest = units + kLegacyRootLength;
    const auto isSlash = [](char16_t unit) { return unit == u'/' || unit == u'\\'; };
    if (!isSlash(rest[0]) || !beginsNoCase(rest + 1, u"data") || !isSlash(rest[5])) {
        return false;
    }
    WideString cut;
    text.mid(kLegacyRootLength + 1, text.getLength() - kLegacyRootLength - 1, cut);
    text = cut;
    return true;
}

WideString& CParameter::LimitStringLength(WideString& text, std::uint32_t maximum) {
    if (text.getLength() > maximum) {
        WideString cut;
        text.mid(0, maximum, cut);
        cut += u"...";
        text = cut;
    }
    return text;
}
