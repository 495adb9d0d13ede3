// The HTTP cookie built-ins over the cookie store of the script's context: setting, deleting and
// clearing cookies, and the cookies of a URL or a host as names or as detail tables.
#include <cmath>
#include <cstdint>
#include <cstring>

#include "BuiltInNodes.h"
#include "ShownText.h"
#include "kestrel/Array.h"
#include "kestrel/BooleanValue.h"
#include "kestrel/Constants.h"
#include "kestrel/DateTimeValue.h"
#include "kestrel/ExpressionContext.h"
#include "kestrel/HashTableValue.h"
#include "kestrel/Ptr.h"
#include "kestrel/StringArrayValue.h"
#include "kestrel/StringValue.h"
#include "kestrel/Throw.h"
#include "kestrel/ValueArrayValue.h"
#include "kestrel/iContext.h"
#include "kestrel/iHttpCookie.h"
#include "kestrelCore/Exception.h"
#include "zqParser/ExpressionVariableFactory.h"
#include "zqParser/FunctionFactory.h"
#include "zqcore/HttpCookieStore.h"

using kestrel::ExpressionContext;
using kestrel::Value;
using kestrel::WideString;

namespace {

// 9999-12-31 23:59:59 UTC: later times are shown as this one.
constexpr std::int64_t kLastShownSecond = 253402300799LL;

using builtin_text::shown;

// Every cookie node keeps the context the script was parsed with; its store may be none, as under
// the validation context, and then the changes do nothing and the queries find nothing.
class zqCookieContext {
protected:
    explicit zqCookieContext(zqExpressionVariableFactory& variables) : m_context(variables.GetContext()) {}
    kestrel::iHttpCookieStore* store() const {
        if (m_context.get() == nullptr) {
            kestrel::throwNullDereference();
        }
        return m_context->_getCookieStore();
    }

private:
    kestrel::Ptr<kestrel::iContext> m_context;
};

// ---- HttpSetCookie, HttpDeleteCookies, HttpClearAllCookies

class zqHttpSetCookieExprImp final : public zqStatementExprImp, zqCookieContext {
public:
    zqHttpSetCookieExprImp(int line, zqExpressionVariableFactory& variables,
                           const zqRefCount<zqBasicExpressionListImp>& arguments)
        : zqStatementExprImp(line),
          zqCookieContext(variables),
          m_name(zqTakeArgument(arguments, 1)),
          m_value(zqTakeArgument(arguments, 2)),
          m_domain(zqTakeArgument(arguments, 3)),
          m_path(zqTakeOptionalArgument(arguments, 4)),
          m_expiry(zqTakeOptionalArgument(arguments, 5)),
          m_secure(zqTakeOptionalArgument(arguments, 6)) {}
    void Reset() override {
        zqResetArgument(m_name);
        zqResetArgument(m_value);
        zqResetArgument(m_domain);
        zqResetArgument(m_path);
        zqResetArgument(m_expiry);
        zqResetArgument(m_secure);
    }
    void Evaluate(ExpressionContext& context) override {
        kestrel::iHttpCookieStore* cookies = store();
        if (cookies == nullptr) {
            return;
        }
        const WideString name = m_name->AsString(context);
        const WideString value = m_value->AsString(context);
        const WideString domain = m_domain->AsString(context);
        const WideString path = m_path != nullptr ? m_path->AsString(context) : WideString(VLT_HttpCookie_Default_Path);
        const std::int64_t expiry = m_expiry != nullptr ? expiryOf(m_expiry->AsValue(context)) : -1;
        const bool secure = m_secure != nullptr && m_secure->AsBool(context);
        const kestrel::Ptr<CHttpCookie> cookie(CHttpCookie::newInstance());
        cookie->Set(shown(name), shown(value), shown(domain), shown(path), expiry, false, secure);
        cookies->AddCookie(cookie.get(), false);
    }

private:
    // A date gives its whole seconds since 1970 (-1 before); any other value its number cut toward
    // zero to 64 bits, so that expiries past 2038 stay whole.
    static std::int64_t expiryOf(const Value& value) {
        const auto* date = static_cast<const kestrel::DateTimeValue*>(value.findAs(kestrel::DateTimeValue::Tag()));
        const double seconds = date != nullptr ? date->getSecondsSince1970() : value.getDouble();
        return std::isfinite(seconds) && std::fabs(seconds) < 9.2e18 ? static_cast<std::int64_t>(seconds) : -1;
    }

    zqRefCount<zqValueExprImp> m_name;
    zqRefCount<zqValueExprImp> m_value;
    zqRefCount<zqValueExprImp> m_domain;
    zqRefCount<zqValueExprImp> m_path;
    zqRefCount<zqValueExprImp> m_expiry;
    zqRefCount<zqValueExprImp> m_secure;
};

class zqHttpDeleteCookiesExprImp final : public zqStatementExprImp, zqCookieContext {
public:
    zqHttpDeleteCookiesExprImp(int line, zqExpressionVariableFactory& variables,
                               const zqRefCount<zqBasicExpressionListImp>& arguments)
        : zqStatementExprImp(line),
          zqCookieContext(variables),
          m_first(zqTakeOptionalArgument(arguments, 1)),
          m_second(zqTakeOptionalArgument(arguments, 2)),
          m_path(zqTakeOptionalArgument(arguments, 3)),
          m_below(zqTakeOptionalArgument(arguments, 4)) {}
    void Reset() override {
        zqResetArgument(m_first);
        zqResetArgument(m_second);
        zqResetArgument(m_path);
        zqResetArgument(m_below);
    }
    void Evaluate(ExpressionContext& context) override {
        kestrel::iHttpCookieStore* cookies = store();
        if (cookies == nullptr) {
            return;
        }
        const WideString first = m_first != nullptr ? m_first->AsString(context) : WideString();
        const WideString second = m_second != nullptr ? m_second->AsString(context) : WideString();
        const WideString path = m_path != nullptr ? m_path->AsString(context) : WideString(VLT_HttpCookie_Default_Path);
        const bool below = m_below != nullptr && m_below->AsBool(context);
        cookies->DeleteCookies(m_first != nullptr ? shown(first) : nullptr, m_second != nullptr ? shown(second) : nullptr,
                               shown(path), below);
    }

private:
    zqRefCount<zqValueExprImp> m_first;
    zqRefCount<zqValueExprImp> m_second;
    zqRefCount<zqValueExprImp> m_path;
    zqRefCount<zqValueExprImp> m_below;
};

class zqHttpClearAllCookiesExprImp final : public zqStatementExprImp, zqCookieContext {
public:
    zqHttpClearAllCookiesExprImp(int line, zqExpressionVariableFactory& variables,
                                 const zqRefCount<zqBasicExpressionListImp>&)
        : zqStatementExprImp(line), zqCookieContext(variables) {}
    void Reset() override {}
    void Evaluate(ExpressionContext&) override {
        if (kestrel::iHttpCookieStore* cookies = store()) {
            cookies->ClearCookies();
        }
    }
};

// ---- HttpGetCookiesByUrl, HttpGetCookiesByHost

// What the two queries share: the details argument, the cookies of the last query and the two
// forms of the answer, rebuilt in place at each evaluation.
class CookieListNode : public zqValueResultExprImp, zqCookieContext {
public:
    bool AsBool(ExpressionContext& context) override { return AsValue(context).getSize() > 0; }
    double AsDouble(ExpressionContext& context) override { return AsValue(context).getSize(); }
    void DoesSomethingCheck() const override {
        throw kestrel::Exception(u"line %ld, Statement doesn't appear to do anything. Try assigning the return value. "
                                 u"E.g.:\n  cookies := %ls;",
                                 GetLineNum(), m_example);
    }
    void Evaluate(ExpressionContext&) override { zqRefuseAsStatement(GetLineNum(), m_shownName); }
    const Value& AsValue(ExpressionContext& context) override {
        kestrel::iHttpCookieStore* cookies = store();
        m_cookies.resize(0);
        Query(context, cookies);
        if (m_details != nullptr && m_details->AsBool(context)) {
            return zqCookiesAsTables();
        }
        return zqCookiesAsNames();
    }

protected:
    CookieListNode(int line, zqExpressionVariableFactory& variables, zqRefCount<zqValueExprImp> details,
                   const char16_t* shownName, const char16_t* example)
        : zqValueResultExprImp(line),
          zqCookieContext(variables),
          m_details(std::move(details)),
          m_shownName(shownName),
          m_example(example) {
        m_date.setDateTimeFormat(u"%a %b %d, %Y %H:%M:%S %Z");
    }
    // Reads the query's arguments and, with a store, fills the cookies.
    virtual void Query(ExpressionContext& context, kestrel::iHttpCookieStore* cookies) = 0;
    void ResetDetails() { zqResetArgument(m_details); }

    kestrel::Array<kestrel::Ptr<kestrel::iHttpCookie>> m_cookies;

private:
    const kestrel::iHttpCookie& cookieAt(std::uint32_t i) const {
        if (m_cookies[i].get() == nullptr) {
            kestrel::throwNullDereference();
        }
        return *m_cookies[i];
    }
    // The names, each byte a character of the same code.
    const Value& zqCookiesAsNames() {
        m_names.resize(m_cookies.getSize());
        WideString* names = m_names.getBuffer();
        for (std::uint32_t i = 0; i < m_cookies.getSize(); ++i) {
            const char* name = cookieAt(i).GetName();
            const std::uint32_t length = name != nullptr ? static_cast<std::uint32_t>(std::strlen(name)) : 0;
            kestrel::Array<char16_t> units;
            units.resize(length);
            for (std::uint32_t k = 0; k < length; ++k) {
                units[k] = static_cast<unsigned char>(name[k]);
            }
            names[i].assign(length > 0 ? &units[0] : u"", length);
        }
        return m_names;
    }
    void addText(kestrel::HashTableValue& table, const char16_t* key, const char* text) {
        m_key = key;
        m_text = text != nullptr ? text : "";
        table.addKeyAndItem(m_key, m_text);
    }
    void zqCookieSetTime(kestrel::HashTableValue& table, const char16_t* key, std::int64_t seconds) {
        m_key = key;
        if (seconds == -1) {
            m_text = u"";
            table.addKeyAndItem(m_key, m_text);
            return;
        }
        m_date.setSecondsSince1970(static_cast<double>(seconds < kLastShownSecond ? seconds : kLastShownSecond), 0);
        table.addKeyAndItem(m_key, m_date);
    }
    const Value& zqCookiesAsTables() {
        m_template.setConvertKeysToStrings(true);
        m_template.setCaseSensitive(false);
        m_tables.resize(m_cookies.getSize());
        for (std::uint32_t i = 0; i < m_cookies.getSize(); ++i) {
            const kestrel::iHttpCookie& cookie = cookieAt(i);
            m_tables.setIthValue(i, m_template);
            auto& table = static_cast<kestrel::HashTableValue&>(m_tables.getIthValue(i));
            addText(table, u"Name", cookie.GetName());
            addText(table, u"Value", cookie.GetValue());
            addText(table, u"Domain", cookie.GetDomain());
            addText(table, u"Path", cookie.GetPath());
            m_key = u"Secure";
            m_flag = cookie.IsSecure();
            table.addKeyAndItem(m_key, m_flag);
            zqCookieSetTime(table, u"CreationTime", cookie.GetCreationTime());
            zqCookieSetTime(table, u"ExpiryTime", cookie.GetExpiryTime());
            zqCookieSetTime(table, u"LastAccessTime", cookie.GetLastAccessTime());
        }
        return m_tables;
    }

    zqRefCount<zqValueExprImp> m_details;
    const char16_t* m_shownName;
    const char16_t* m_example;
    kestrel::ValueArrayValue m_tables;
    kestrel::StringArrayValue m_names;
    kestrel::HashTableValue m_template;
    kestrel::StringValue m_key;
    kestrel::StringValue m_text;
    kestrel::BooleanValue m_flag;
    kestrel::DateTimeValue m_date;
};

class zqHttpGetCookiesByUrlExprImp final : public CookieListNode {
public:
    zqHttpGetCookiesByUrlExprImp(int line, zqExpressionVariableFactory& variables,
                                 const zqRefCount<zqBasicExpressionListImp>& arguments)
        : CookieListNode(line, variables, zqTakeOptionalArgument(arguments, 2), u"HttpGetCookiesByUrl()",
                         u"HttpGetCookiesByUrl('http://server/abc/def')"),
          m_url(zqTakeArgument(arguments, 1)) {}
    void Reset() override {
        zqResetArgument(m_url);
        ResetDetails();
    }

protected:
    void Query(ExpressionContext& context, kestrel::iHttpCookieStore* cookies) override {
        const WideString& url = m_url->AsString(context);
        if (cookies != nullptr) {
            cookies->GetCookiesForUrl(shown(url), 0, m_cookies);
        }
    }

private:
    zqRefCount<zqValueExprImp> m_url;
};

class zqHttpGetCookiesByHostExprImp final : public CookieListNode {
public:
    zqHttpGetCookiesByHostExprImp(int line, zqExpressionVariableFactory& variables,
                                  const zqRefCount<zqBasicExpressionListImp>& arguments)
        : CookieListNode(line, variables, zqTakeOptionalArgument(arguments, 4), u"HttpGetCookiesByHost()",
                         u"HttpGetCookiesByHost('server', '/mypath')"),
          m_host(zqTakeArgument(arguments, 1)),
          m_path(zqTakeOptionalArgument(arguments, 2)),
          m_secure(zqTakeOptionalArgument(arguments, 3)) {}
    void Reset() override {
        zqResetArgument(m_host);
        zqResetArgument(m_path);
        zqResetArgument(m_secure);
        ResetDetails();
    }

protected:
    void Query(ExpressionContext& context, kestrel::iHttpCookieStore* cookies) override {
        const WideString host = m_host->AsString(context);
        const WideString path = m_path != nullptr ? m_path->AsString(context) : WideString();
        const bool secure = m_secure != nullptr && m_secure->AsBool(context);
        if (cookies != nullptr) {
            cookies->GetCookiesForHost(shown(host), m_path != nullptr ? shown(path) : nullptr, 0, secure, m_cookies);
        }
    }

private:
    zqRefCount<zqValueExprImp> m_host;
    zqRefCount<zqValueExprImp> m_path;
    zqRefCount<zqValueExprImp> m_secure;
};

// ---- Registration

const zqFunctionRegistration g_httpSetCookie(u"HttpSetCookie", 3, 6, zqMakeBuiltIn<zqHttpSetCookieExprImp>);
const zqFunctionRegistration g_httpDeleteCookies(u"HttpDeleteCookies", 0, 4, zqMakeBuiltIn<zqHttpDeleteCookiesExprImp>);
const zqFunctionRegistration g_httpClearAllCookies(u"HttpClearAllCookies", 0, 0,
                                                   zqMakeBuiltIn<zqHttpClearAllCookiesExprImp>);
const zqFunctionRegistration g_httpGetCookiesByUrl(u"HttpGetCookiesByUrl", 1, 2,
                                                   zqMakeBuiltIn<zqHttpGetCookiesByUrlExprImp>);
const zqFunctionRegistration g_httpGetCookiesByHost(u"HttpGetCookiesByHost", 1, 4,
                                                    zqMakeBuiltIn<zqHttpGetCookiesByHostExprImp>);

}  // namespace
