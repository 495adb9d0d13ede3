// kestrel::Stylesheet: the named report styles of a style-sheet protocol and their property values.
#pragma once

#include "kestrel/Array.h"
#include "kestrel/BaseString.h"
#include "kestrel/HashMap.h"
#include "kestrel/Object.h"
#include "kestrel/Ptr.h"
#include "kestrel/iProperty.h"

namespace kestrel {

class Value;
struct iComponentInfoProvider;
struct iContext;
struct iPropertyCollection;
struct iProtocolInfo;

// Each component of the style-sheet protocol defines a group of styles ("Style Group") with the
// style names in "Style 1", "Style 2", ... and the value of property P of style n in "Style n P".
// A full style name is "group.style", or the style alone without a group; names are compared with
// A-Z folded. Answers to getStylePropertyValue, failures included, are cached for the object's
// life, so a style sheet is meant for one report or one dialog.
//
// "Veltrane.obj.Stylesheet"; no pool: newInstance makes an invalid style sheet.
class Stylesheet : public virtual CountedObject {
    KESTREL_CLASS(Stylesheet, kNoPool)

    // name becomes the protocol parameters' "Reporting Stylesheet", else the classic style sheet.
    static void GetProtocolStylesheet(const iPropertyCollection* parameters, WideString& name);
    // The style sheet a reporting component uses, owned by the context; none when neither the
    // wanted one nor a default can be found (the context is told why).
    static Stylesheet* CreateStylesheetFromContext(iContext* context);

    // An invalid style sheet.
    Stylesheet();
    // The protocol of the component of that name; failures are logged and leave it invalid.
    Stylesheet(iComponentInfoProvider* provider, const char16_t* name);
    Stylesheet(const Stylesheet& other);
    Stylesheet& operator=(const Stylesheet& other);

    // Uses protocol from now on; the cache is kept.
    void initialize(iProtocolInfo* protocol);
    bool isValid() const { return m_protocol.get() != nullptr; }
    // None when invalid.
    const char16_t* getStylesheetName() const;
    // Every full style name, in protocol order; false when invalid.
    bool getStyles(Array<WideString>& styles) const;
    // Looks only at the first component of the style's group.
    bool hasStyle(const char16_t* style) const;
    // The value lives in the protocol: valid while the protocol is unchanged and held here.
    const Value& getStylePropertyValue(const char16_t* style, const char16_t* property);

protected:
    ~Stylesheet() override;

private:
    // "group.style" or "style"; any other number of parts raises.
    static void splitStyleName(const char16_t* style, WideString& group, WideString& name);
    // The cache key of a property name and a style name.
    static WideString cacheKey(const char16_t* property, const char16_t* style);

    Ptr<iProtocolInfo> m_protocol;
    // Property and style name to the style's property parameter, or none when the lookup failed.
    HashMapNoCase<WideString, Ptr<iProperty>> m_cache{31};
};

}  // namespace kestrel
