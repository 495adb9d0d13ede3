// The rules of the page in which a parameter of a server-defined type is edited: the type's
// definition, the page's addresses, the scripts that call the page's "Kestrel.dexclient" object,
// the names the page's parameters are declared under and the help link.
#pragma once

#include <vector>

#include "kestrel/BaseString.h"

namespace kestrel {
struct iProperty;
struct iPropertyCollection;
}

namespace custompage {

// One type's definition, a text list in the connection's custom parameter collection: page path,
// an entry the dialog keeps unused, "wait for onPageLoaded", help link, face-colour background,
// resizable, "<width>,<height>" of the page area.
struct Definition {
    kestrel::WideString pagePath;
    kestrel::WideString secondEntry;
    kestrel::WideString helpLink;
    bool waitForPage = false;
    bool faceColour = false;
    bool resizable = true;
    int width = 0;
    int height = 0;
};

// The type's definition from the collection (null: no connection). False, with the HTML
// explanation for the user, when there is none that can be used.
bool ReadDefinition(const kestrel::iPropertyCollection* customParameters, bool connected,
                    const kestrel::WideString& type, Definition& definition, kestrel::WideString& error);

// The page: root, path, "?paramType=" and the type percent-encoded.
kestrel::WideString PageUrl(const kestrel::WideString& root, const kestrel::WideString& pagePath,
                            const kestrel::WideString& type);
// Through the server's re-authentication page, which sets the session cookie and redirects to the
// page. The session is what the server reads; traces mask it.
kestrel::WideString LoadUrl(const kestrel::WideString& root, const kestrel::WideString& session,
                            const kestrel::WideString& pageUrl);

// The page's object, on which every function is called, each call guarded so that a page without
// the function skips it.
inline constexpr const char16_t* kPageObject = u"Kestrel.dexclient";

// onEvent('<event>') for "okClicked", "cancelClicked" and "helpClicked".
kestrel::WideString EventScript(const kestrel::WideString& event);
// setParameterValue with its six arguments (name, value, component path, user, job id, runtime
// id), each escaped for a single-quoted script string.
kestrel::WideString SetParameterValueScript(const std::vector<kestrel::WideString>& arguments);
kestrel::WideString SetAdditionalParameterCountScript(unsigned count);
// setAdditionalParameter(<index>, JSON.parse('<json>')) for a plain dependent; the JSON is escaped
// here for the script string.
kestrel::WideString SetAdditionalParameterScript(int index, const kestrel::WideString& json);
// setAdditionalParameterJSON(<index>,'<json>') for an advanced dependent: the page parses the
// text itself; the JSON is escaped here for the script string.
kestrel::WideString SetAdditionalParameterJSONScript(int index, const kestrel::WideString& json);
// A function whose answer the dialog waits for, with its argument text as given (digits and
// already quoted texts).
kestrel::WideString RequestScript(const kestrel::WideString& function, const kestrel::WideString& arguments);

// A dependent the page is told of in full (members, scripts) rather than as name, value, type,
// help and legal values: a group with at least one member, or a parameter with a validation,
// enabling or legal-values script.
bool IsAdvParameter(const kestrel::iProperty* property);
// The plain dependent as setAdditionalParameter's JSON object: "paramName" (the short name),
// "paramValue", "paramType", "paramHelp" and, with legal values, the "legalvals" array.
kestrel::WideString AdditionalParameterJson(const kestrel::iProperty* property, const kestrel::WideString& shortName);
// The members of the JSON object that describes an advanced dependent, in the page's order:
// "name" (the short name, else the full name), "type", "value", "help", "legalvals" (one text,
// "[a,b]"), "memberSize" and, for a group with members, "members" (one object per dependent of
// it, looked up in the collection: {} when missing), then the three scripts that are not empty,
// without carriage returns and line feeds. Texts are escaped as JSON strings.
std::vector<kestrel::WideString> ConstructParameterInfoJson(const kestrel::iProperty* property,
                                                            const kestrel::iPropertyCollection* collection,
                                                            const kestrel::WideString& shortName);
// One member: the quoted name, a colon and the quoted, JSON-escaped text; nothing for an empty name.
kestrel::WideString ConstructParamInfoFieldJson(const kestrel::WideString& name, const kestrel::WideString& value);
// The members joined with commas and braced.
kestrel::WideString JsonObject(const std::vector<kestrel::WideString>& members);

// The page's buttons by name, compared without regard to case.
enum class Button { None, Ok, Cancel, Help };
Button ButtonNamed(const kestrel::WideString& name);

// The name under which a parameter that the page describes is declared below its parent: the
// parent's name, a blank and the record's name, unless the record's name already starts so.
kestrel::WideString DeclaredName(const kestrel::WideString& parent, const kestrel::WideString& recordName);

// The help link trimmed, "vltserverurl/" (any case) replaced by the server root and "/".
kestrel::WideString ResolveHelpLink(const kestrel::WideString& link, const kestrel::WideString& root);

}  // namespace custompage
