// ParameterUtil: promotion of a component's parameter into its enclosing protocol (a "$(name)" value
// or a parent link), its marks, warnings and reversal, and following a parameter's references to
// where its value comes from.
#pragma once

#include "kestrel/BaseString.h"

class CQNServerConnection;
class iGridNode;

namespace kestrel {
struct iComponentInfo;
struct iParameter;
struct iProperty;
struct iPropertyCollection;
struct iProtocolInfo;
}  // namespace kestrel

namespace ParameterUtil {

// The warnings of ConfirmPromotionWarning.
constexpr int kPasswordWarning = 1;
constexpr int kDependentParametersWarning = 2;
constexpr int kExistingMembersWarning = 3;

// ---- Promotion marks in a parameter's metadata ("PromotedTo", "PromotedFrom").
// "PromotedFrom" gathers values joined by ";", oldest first; any other key takes the value. Fails
// with "Invalid property %ls: No metadata in this property!" for a property without metadata.
void SetPromotionInfo(kestrel::iProperty* property, const char16_t* key, const char16_t* value);
void SetPromotionInfo(kestrel::iProperty* property, const char16_t* key, int value);
// "PromotedTo" is removed; from another key's ";" list the value is dropped (A-Z folded), and the
// entry with its last value.
void UnsetPromotionInfo(kestrel::iProperty* property, const char16_t* key, const char16_t* value);
void UnsetPromotionInfo(kestrel::iProperty* property, const char16_t* key, int value);

// ---- Promotion done and undone.
// The inner parameter just promoted to the reference: a non-group takes the reference as its value
// without legal values (a text type unless it is an expression), every one loses its GUID, and a
// group records "PromotedTo".
void UpdatePromotedParameter(kestrel::iProperty* property, const char16_t* reference);
// The current parameter takes back the saved one's type and, unless a group, its value, legal
// values and legal-values script.
void RevertPromotionChanges(const kestrel::iProperty* saved, kestrel::iProperty* current);
// The value is "$(name)" and the enclosing collection (when given) defines name.
bool IsParameterGlobalTokenPromoted(const kestrel::iParameter* parameter, const kestrel::iPropertyCollection* enclosing);
// A parent link that is no initialise-using-parent parameter.
bool IsParameterLinkPromoted(const kestrel::iParameter* parameter);
bool isParameterPromoted(const kestrel::iParameter* parameter, const kestrel::iPropertyCollection* own,
                         const kestrel::iPropertyCollection* enclosing);
bool ContainsPromotedDescendent(const kestrel::iParameter* parameter, const kestrel::iPropertyCollection* own,
                                const kestrel::iPropertyCollection* enclosing);
// Promotes the component's parameter (with a group's members) as a link to the enclosing protocol's
// parameter target, after the warnings; false when the user cancelled or the promotion was refused,
// with nothing changed.
bool PromoteAsLink(kestrel::iParameter* parameter, const char16_t* target, bool linkKind,
                   kestrel::iComponentInfo* component, kestrel::iProtocolInfo* enclosing);
// The warning box with OK and Cancel: false for Cancel.
bool ConfirmPromotionWarning(const char16_t* names, int kind);
// The component turns its parent link of the property's name back into an ordinary parameter.
void UnpromoteLink(const kestrel::iProperty* property, kestrel::iComponentInfo* component,
                   kestrel::iProtocolInfo* enclosing);
// Whether a visible parameter of the level, or of any component inside it but the skipped one,
// holds "$(name)" or "@name"; failures are logged and answer false.
bool IsValueDefinedInProtocol(const kestrel::iComponentInfo* skip, const kestrel::iComponentInfo* level,
                              const char16_t* name);

// ---- Where a value comes from.
// The text of the property's value after its links are followed (a parent link one level up, a
// global-property link to the component's or the protocol's property); a text link's text is
// handed to the server as a file of the user's data folder, and the text is that server path.
// source is the property the text was finally taken from.
bool GetComponentSource(CQNServerConnection* connection, kestrel::iProperty* property,
                        kestrel::iPropertyCollection* own, kestrel::iProtocolInfo* enclosing, kestrel::WideString& text,
                        kestrel::iProperty*& source);
// The text of the node's parameter (the first of type firstName when given, else the one named
// secondName), links followed to the enclosing levels and "$(name)" references resolved there or
// from "VeltraneRoot", "UserName" and "UserDir"; false when a name cannot be answered.
bool ResolveParameterValue(iGridNode* node, const char16_t* firstName, const char16_t* secondName,
                           kestrel::WideString& text);

}  // namespace ParameterUtil
