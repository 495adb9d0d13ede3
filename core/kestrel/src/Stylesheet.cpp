// kestrel::Stylesheet: report styles read from a style-sheet protocol.
#include "kestrel/Stylesheet.h"

#include "OrEmpty.h"
#include "kestrel/Class.h"
#include "kestrel/Constants.h"
#include "kestrel/Value.h"
#include "kestrel/iComponentInfo.h"
#include "kestrel/iComponentInfoProvider.h"
#include "kestrel/iContext.h"
#include "kestrel/iNode.h"
#include "kestrel/iProperty.h"
#include "kestrel/iServer.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/TextLists.h"

namespace kestrel {

namespace {

// Reads named report styles out of the parameters of a protocol's components. A component lists
// its styles as "Style 1", "Style 2" and so on, may name a group in "Style Group", and keeps a
// style's properties under the style's number. Callers name a style as "group.style" or just
// "style"; splitStyleName takes that apart, and the lookups walk the components comparing names
// without regard to case. Property lookups go through a cache that also remembers failures. A
// stylesheet needs its protocol, from the constructor or from initialize, before it can answer.
constexpr const char16_t* kClass = u"Stylesheet";
constexpr const char16_t* kStyleGroup = u"Style Group";
constexpr const char16_t* kCannotObtainValue = u"Couldn't obtain the value of \"%ls\" for style \"%ls\"";

using detail::orEmpty;

// The text of the named parameter; false when the collection lacks it.
bool findText(const iPropertyCollection* parameters, const char16_t* name, WideString& text) {
    // Cleared first, so a failed search leaves an empty text and not the caller's previous one.
    // groupOf and the stylesheet fallbacks rely on this and ignore the result.
    text = u"";
    const iProperty* property = parameters != nullptr ? parameters->find(name) : nullptr;
    if (property == nullptr) {
        return false;
    }
    property->getValue().getString(text);
    return true;
}

// For n = 3 this gives "Style 3". The loops over styles count from 1 and end at the first number
// that is absent, so a gap hides the styles after it.
WideString styleParameterName(std::uint32_t n) {
    WideString name;
    name.format(u"Style %u", n);
    return name;
}

// The component's group, empty when it has none.
WideString groupOf(const iPropertyCollection* parameters) {
    WideString group;
    findText(parameters, kStyleGroup, group);
    return group;
}

// Being noreturn lets getStylePropertyValue end on this call although it must return a reference.
// The style may be null here, because that case is reported through this function too.
[[noreturn]] void throwCannotObtain(const char16_t* property, const char16_t* style) {
    throw Exception(kCannotObtainValue, orEmpty(property), orEmpty(style));
}

// The component of that name from the provider, or none for an empty name.
Ptr<iComponentInfo> lookUp(iComponentInfoProvider& provider, const WideString& name) {
    Ptr<iComponentInfo> info;
    if (!name.isEmpty()) {
        // Success is judged by whether info was filled, not by a result of the call.
        provider.findComponentInfo(name.c_str(), info, 0);
    }
    return info;
}

}  // namespace

KESTREL_DEFINE_CLASS(Stylesheet, "Veltrane.obj.Stylesheet", CountedObject)

Stylesheet::Stylesheet() = default;

Stylesheet::Stylesheet(iComponentInfoProvider* provider, const char16_t* name) {
    guardedCatch(kClass, u"Constructor(const char16_t*)", [&] {
        // With no provider, or when the name is not found, construction still succeeds and the
        // object is left without a protocol.
        if (provider == nullptr) {
            return;
        }
        Ptr<iComponentInfo> info;
        provider->findComponentInfo(name, info, 0);
        if (info.get() != nullptr) {
            m_protocol = static_cast<iProtocolInfo*>(info->findAs(iProtocolInfo::Tag()));
        }
    });
}

Stylesheet::Stylesheet(const Stylesheet& other) : CountedObject(other), m_protocol(other.m_protocol) {
    // The copy takes over the cached lookups along with the protocol they were read from, so it
    // need not search for them again.
    m_cache = other.m_cache;
}

Stylesheet& Stylesheet::operator=(const Stylesheet& other) {
    if (this != &other) {
        m_protocol = other.m_protocol;
        m_cache = other.m_cache;
    }
    return *this;
}

Stylesheet::~Stylesheet() {
    guardedDestructor(kClass, [this] {
        m_protocol = nullptr;
        m_cache.freeAll();
    });
}

void Stylesheet::initialize(iProtocolInfo* protocol) {
    guarded(kClass, u"initialize", [&] { m_protocol = protocol; });
}

const char16_t* Stylesheet::getStylesheetName() const {
    return guarded(kClass, u"getStylesheetName", [&]() -> const char16_t* {
        // The protocol is dereferenced below, so validity has to be tested first; an invalid
        // stylesheet has a null name.
        if (!isValid()) {
            return nullptr;
        }
        return static_cast<iComponentInfo*>(m_protocol->getAs(iComponentInfo::Tag()))->getName();
    });
}

bool Stylesheet::getStyles(Array<WideString>& styles) const {
    return guarded(kClass, u"getStyles", [&] {
        // Emptied before the validity test, so a false result comes with an empty list and not
        // with old entries.
        styles.resize(0);
        if (!isValid()) {
            return false;
        }
        const Array<Ptr<iComponentInfo>>& components = m_protocol->getComponents();
        for (std::uint32_t c = 0; c < components.getSize(); ++c) {
            const iPropertyCollection* parameters = components[c]->getParameterValues();
            const WideString group = groupOf(parameters);
            WideString style;
            for (std::uint32_t n = 1; findText(parameters, styleParameterName(n).c_str(), style); ++n) {
                // An empty name is left out but does not end the numbering. With group "Table" and
                // styles "Header", "" and "Body", the list gets "Table.Header" and "Table.Body";
                // without a group it gets "Header" and "Body".
                if (style.isEmpty()) {
                    continue;
                }
                WideString full;
                full.format(u"%ls%ls%ls", group.isEmpty() ? u"" : group.c_str(), group.isEmpty() ? u"" : u".",
                            style.c_str());
                styles.add(full);
            }
        }
        return true;
    });
}

bool Stylesheet::hasStyle(const char16_t* style) const {
    return guarded(kClass, u"hasStyle", [&] {
        if (!isValid()) {
            return false;
        }
        WideString group;
        WideString name;
        splitStyleName(style, group, name);
        const Array<Ptr<iComponentInfo>>& components = m_protocol->getComponents();
        for (std::uint32_t c = 0; c < components.getSize(); ++c) {
            const iPropertyCollection* parameters = components[c]->getParameterValues();
            // A component without a group counts as having an empty one, which is what a style
            // name without a dot asks for.
            if (!groupOf(parameters).equalsNoCase(group)) {
                continue;
            }
            // Only the first component of the group is looked at.
            WideString text;
            for (std::uint32_t n = 1; findText(parameters, styleParameterName(n).c_str(), text); ++n) {
                if (text.equalsNoCase(name)) {
                    return true;
                }
            }
            return false;
        }
        return false;
    });
}

// Finds the property of a style, or throws; there is no default value. The returned reference
// points into a property that the cache also refers to.
const Value& Stylesheet::getStylePropertyValue(const char16_t* style, const char16_t* property) {
    return guarded(kClass, u"getStylePropertyValue", [&]() -> const Value& {
        if (!isValid() || style == nullptr || style[0] == 0) {
            throwCannotObtain(property, style);
        }
        // The key is made from the names as the caller spelled them, before the style name is
        // split. A name that splitStyleName rejects therefore throws before anything is cached.
        const WideString key = cacheKey(property, style);
        const auto cached = m_cache.find(key);
        if (cached != m_cache.end()) {
            // An empty pointer in the cache marks a lookup that failed before, so the same
            // question throws at once without walking the components again.
            if (cached->getValue().get() == nullptr) {
                throwCannotObtain(property, style);
            }
            return cached->getValue()->getValue();
        }
        WideString group;
        WideString name;
        splitStyleName(style, group, name);
        const Array<Ptr<iComponentInfo>>& components = m_protocol->getComponents();
        for (std::uint32_t c = 0; c < components.getSize(); ++c) {
            const iPropertyCollection* parameters = components[c]->getParameterValues();
            WideString componentGroup;
            if (!findText(parameters, kStyleGroup, componentGroup) || !componentGroup.equalsNoCase(group)) {
                continue;
            }
            WideString text;
            // When this component's numbering ends without the style, the search moves on to the
            // next component.
            for (std::uint32_t n = 1; findText(parameters, styleParameterName(n).c_str(), text); ++n) {
                if (!text.equalsNoCase(name)) {
                    continue;
                }
                WideString parameterName;
                // The style's number links it to its properties: property "color" of the style
                // found as "Style 2" is read from the parameter "Style 2 color".
                parameterName.format(u"Style %u %ls", n, orEmpty(property));
                Ptr<iProperty> selected(parameters->find(parameterName.c_str()));
                // Stored before the null test, so that a property the style lacks is remembered as
                // a failure as well.
                m_cache.put(key, selected);
                if (selected.get() == nullptr) {
                    throwCannotObtain(property, style);
                }
                return selected->getValue();
            }
        }
        // No component had the style; the empty entry records that for the next call.
        m_cache.put(key, Ptr<iProperty>());
        throwCannotObtain(property, style);
    });
}

void Stylesheet::GetProtocolStylesheet(const iPropertyCollection* parameters, WideString& name) {
    guarded(kClass, u"GetProtocolStylesheet", [&] {
        // The classic name is used only when the parameter is absent. A parameter that is present
        // but empty stays empty, and lookUp then finds nothing for it.
        if (!findText(parameters, VLT_ReportingStylesheet, name)) {
            name = VLT_ClassicStylesheet;
        }
    });
}

// Tries the stylesheet the properties ask for, then the server default, then the installation
// default. The result is null when the context lacks its database, global data or properties, or
// when none of the three is found.
Stylesheet* Stylesheet::CreateStylesheetFromContext(iContext* context) {
    return guarded(kClass, u"CreateStylesheetFromContext", [&]() -> Stylesheet* {
        if (context == nullptr) {
            return nullptr;
        }
        iServerConfigAndDB* database = context->_getServerConfigAndDB();
        iDataTree* global = context->getGlobalData();
        if (database == nullptr || global == nullptr) {
            return nullptr;
        }
        // The parameters are read from the first child of the global data, so an empty tree must
        // be ruled out before index 0 is used.
        const iNode* first = global->getNumberOfChildren() > 0 ? global->getChildAt(0) : nullptr;
        const iPropertyCollection* properties = first != nullptr ? first->getProperties() : nullptr;
        if (properties == nullptr) {
            return nullptr;
        }
        WideString wanted;
        GetProtocolStylesheet(properties, wanted);
        Ptr<iComponentInfo> found = lookUp(*database, wanted);
        if (found.get() == nullptr) {
            WideString message(u"The specified stylesheet could not be found. ");
            WideString fallback;
            findText(properties, VLT_DefaultStylesheetGlobal, fallback);
            found = lookUp(*database, fallback);
            if (found.get() != nullptr) {
                message += u"The server default stylesheet will be used instead.";
            } else {
                // The same variable can be reused because findText empties it first; a missing
                // setting gives an empty name, for which lookUp returns none.
                findText(properties, VLT_InstallationStylesheetGlobal, fallback);
                found = lookUp(*database, fallback);
                if (found.get() != nullptr) {
                    message += u"The installation default stylesheet will be used instead.";
                }
            }
            // Reported whenever the wanted stylesheet was missing, also when a default replaced
            // it. If the defaults fail too, the message is just its first sentence.
            context->debugMessageError(message.c_str(), nullptr);
            if (found.get() == nullptr) {
                return nullptr;
            }
        }
        CountedObject* created = context->createManagedObject(Tag().getName(), nullptr);
        auto* stylesheet = static_cast<Stylesheet*>(created->getAs(Tag()));
        // The context creates the object by class name, without a protocol, so it has to be
        // initialized before it is handed out.
        stylesheet->initialize(static_cast<iProtocolInfo*>(found->findAs(iProtocolInfo::Tag())));
        return stylesheet;
    });
}

void Stylesheet::splitStyleName(const char16_t* style, WideString& group, WideString& name) {
    guarded(kClass, u"splitStyleName", [&] {
        Array<WideString> parts;
        util::singleStringToMultipleStrings(style, u".", parts, false);
        // "Table.Header" gives group "Table" and name "Header", and "Header" alone gives an empty
        // group. A text that splits into three parts, such as "a.b.c", is refused.
        if (parts.getSize() == 2) {
            group = parts[0];
            name = parts[1];
        } else if (parts.getSize() == 1) {
            group = u"";
            name = parts[0];
        } else {
            throw Exception(u"Unsupported format of the style name: %ls", orEmpty(style));
        }
    });
}

// The length of the property name first, so that no pair of names can meet in one key.
WideString Stylesheet::cacheKey(const char16_t* property, const char16_t* style) {
    const WideString name(orEmpty(property));
    WideString key;
    // Property "ab" with style "c" gives "2:abc", while property "a" with style "bc" gives
    // "1:abc".
    key.format(u"%u:%ls%ls", name.getLength(), orEmpty(name.c_str()), orEmpty(style));
    return key;
}

}  // namespace kestrel
