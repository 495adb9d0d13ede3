// CProtocolDiffing, the comparison of two protocols into difference items: components matched by
// local id and identity, their parameters aspect by aspect, their subprotocols (a referenced one
// loaded through the caller's provider when the other side embeds it), and the pipes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "XylemClient/DiffItemInterfaces.h"
#include "kestrel/Array.h"
#include "kestrel/BaseString.h"
#include "kestrel/Ptr.h"
#include "kestrel/iParameter.h"

namespace kestrel {
struct iComponentInfo;
struct iComponentInfoProvider;
struct iProperty;
struct iProtocolInfo;
}  // namespace kestrel

// Runs on the caller's thread and keeps nothing after a call: the caller owns the items it gets.
// Every step adds "CProtocolDiffing" and its own name to a kestrel::Exception that passes through
// it; any other failure becomes a severe exception with those names.
class CProtocolDiffing {
public:
    using ProtocolDiffs = kestrel::iProtocolDiffItem::ProtocolDiffs;
    using ComponentDiffs = kestrel::iProtocolDiffItem::ComponentDiffs;
    using ParameterDiffs = kestrel::iComponentDiffItem::ParameterDiffs;
    using Texts = kestrel::Array<kestrel::WideString>;
    using Kind = kestrel::iParameterDiffItem::ParameterDiffItemType;

    // The option bit that prepares subprotocols loaded through the provider for display
    // (ConvertErrorHandlingParamsForUIDisplay). No other bit changes what the comparison does.
    static const int compareProtocols_Option_Client;

    CProtocolDiffing() = default;
    CProtocolDiffing(const CProtocolDiffing&) = default;
    CProtocolDiffing& operator=(const CProtocolDiffing&) = default;
    virtual ~CProtocolDiffing();

    // Compares left (the older protocol) with right into result, replacing what it held: for each
    // left component in order its item (deleted, replaced, modified, modified subprotocol, modified
    // component type), then the components only on the right, the pipes only on the left, the pipes
    // only on the right, and last, when anything differs, the item of the protocol itself (id -1;
    // kind 3 for its own parameters, 6 for its network, 7 for both). True when nothing differs. The
    // provider, which may be null, loads a subprotocol that only one side takes by reference. A
    // missing protocol fails with the result emptied; a failure leaves what was appended so far.
    static bool compareProtocols(const kestrel::iProtocolInfo* left, const kestrel::iProtocolInfo* right,
                                 ProtocolDiffs& result, int options, kestrel::iComponentInfoProvider* provider);

private:
    // Describes one of a parameter's three scripts to the script comparison: its text (null when the
    // parameter has none) and the kinds of a deleted, a modified and a new script.
    class IParamScript {
    public:
        using Getter = const char16_t* (kestrel::iParameter::*)() const;
        constexpr IParamScript(Getter getter, Kind deleted, Kind modified, Kind added)
            : m_getter(getter), m_deleted(deleted), m_modified(modified), m_added(added) {}

        const char16_t* text(const kestrel::iParameter& parameter) const { return (parameter.*m_getter)(); }
        Kind deletedKind() const { return m_deleted; }
        Kind modifiedKind() const { return m_modified; }
        Kind newKind() const { return m_added; }

    private:
        Getter m_getter;
        Kind m_deleted;
        Kind m_modified;
        Kind m_added;
    };
    // The enabling, validation and legal-values scripts, in the order they are compared.
    static const IParamScript kScripts[3];

    // ---- Protocols and subprotocols
    bool CompareSubprotocols(const kestrel::iProtocolInfo* left, const kestrel::iProtocolInfo* right,
                             ProtocolDiffs& result, int options, kestrel::iComponentInfoProvider* provider);
    // The component or protocol of that identity through the provider (flags 254); false when there
    // is no provider or reference, or nothing was found.
    bool LoadSubprotocol(kestrel::iComponentInfoProvider* provider, const char16_t* reference,
                         kestrel::Ptr<kestrel::iComponentInfo>& out, int options);
    // Whether the reference was loaded further up the comparison now under way.
    bool isBeingLoaded(const kestrel::WideString& reference) const;
    bool TreatAsByRef(const kestrel::iComponentInfo* component);
    bool GetPropertyValueBool(const kestrel::iComponentInfo* component, const char16_t* name, bool defaultValue);
    // Appends to result the pipes found on one side only.
    void ComparePipes(const kestrel::iProtocolInfo* left, const kestrel::iProtocolInfo* right, ProtocolDiffs& result);

    // ---- Components and parameters: each comparison answers true when it found nothing
    bool CompareComponents(const kestrel::iComponentInfo* left, const kestrel::iComponentInfo* right,
                           ComponentDiffs& result, int options);
    bool CompareParameters(const kestrel::iParameter* left, const kestrel::iParameter* right,
                           const kestrel::iComponentInfo* leftComponent, const kestrel::iComponentInfo* rightComponent,
                           ParameterDiffs& result, int options);
    // CompareParameters of two parameters whose property sides the caller holds already, with
    // IsParamLegalValuesExcludedFromDiff of the left name answered.
    bool CompareParameterPair(const kestrel::iProperty& leftProperty, const kestrel::iParameter& left,
                              const kestrel::iProperty& rightProperty, const kestrel::iParameter& right,
                              const kestrel::iComponentInfo* leftComponent,
                              const kestrel::iComponentInfo* rightComponent, bool legalValuesExcluded,
                              ParameterDiffs& result);
    // True when it appended an item.
    static bool AppendParameterScriptComparison(const IParamScript& script, const kestrel::iParameter& left,
                                                const kestrel::iParameter& right, ParameterDiffs& result);
    void CreateModifiedArrayDiff(ParameterDiffs& result, const Texts& left, const Texts& right);
    bool CreateAddRemoveArrayDiff(ParameterDiffs& result, const Texts& left, const Texts& right, Kind addedKind,
                                  Kind removedKind);
    // out = the texts of a that b does not hold, in a's order.
    void BuildAddedArray(const Texts& a, const Texts& b, Texts& out);
    // Drops the pairs of an added and a removed text that differ only in surrounding white space.
    void CleanAddedArrays(Texts& added, Texts& removed);
    void GetAttributesString(kestrel::WideString& out, int flags);
    void AppendAttribute(kestrel::WideString& text, const char16_t* attribute);
    bool IsParamExcludedFromDiff(const char16_t* name);
    // The answers for the name of the left parameter at that position, remembered with the name's
    // text: components of one kind list the same names in the same order, so the answers of the
    // previous pair at that position mostly hold again.
    struct KnownExclusion;
    const KnownExclusion& ExclusionsAt(std::uint32_t position, const char16_t* name);
    bool IsParamLegalValuesExcludedFromDiff(const char16_t* name);
    bool IsPropertyEmpty(const kestrel::iProperty* property);
    // "ResultFiles Options" on one side only, against the default result-file options.
    void GetResultFileOptionsParamDiff(const kestrel::iProperty* left, const kestrel::iProperty* right,
                                       ComponentDiffs& result);
    void util_GetDefaultResultFileOptionsInString(kestrel::WideString& out);

    // The protocols being compared, outermost first: the tops hold the components compared now.
    // Empty while a protocol's own parameters are compared.
    kestrel::Stack<const kestrel::iProtocolInfo*> m_leftStack;
    kestrel::Stack<const kestrel::iProtocolInfo*> m_rightStack;
    // The references of the subprotocols loaded through the provider on the way to the networks
    // compared now, outermost first.
    kestrel::Array<kestrel::WideString> m_loadedReferences;
    // The identity of the component whose parameters are compared now, on each side: every
    // parameter's implementation test asks for it.
    struct KnownGuid {
        const kestrel::iComponentInfo* component = nullptr;
        kestrel::WideString guid;
    };
    KnownGuid m_leftGuid;
    KnownGuid m_rightGuid;
    // The parameters of the protocols on the stacks' tops, read once per component pair for the
    // promotion test of each of its parameters.
    struct KnownParameters {
        const kestrel::iProtocolInfo* protocol = nullptr;
        const kestrel::iPropertyCollection* parameters = nullptr;
    };
    KnownParameters m_leftProtocolParameters;
    KnownParameters m_rightProtocolParameters;
    const kestrel::iPropertyCollection* parametersOf(const kestrel::iProtocolInfo* protocol, KnownParameters& known);
    // The right parameters that a left one found by name, in the component pair compared now.
    std::vector<const kestrel::iProperty*> m_matchedRight;
    // The same, sorted, when a right parameter is not at its position among them.
    std::vector<const kestrel::iProperty*> m_matchedRightSorted;
    // The value texts of the two parameters compared now, kept from pair to pair so that reading
    // them reuses their storage.
    kestrel::Array<kestrel::WideString> m_leftValues;
    kestrel::Array<kestrel::WideString> m_rightValues;
    const kestrel::WideString& guidOf(const kestrel::iComponentInfo* component, KnownGuid& known);
    // The differences of the parameter pair compared now, kept from pair to pair.
    ParameterDiffs m_pairDiffs;
    // The answers of ExclusionsAt by position.
    struct KnownExclusion {
        // The units of the name, without its end.
        std::u16string name;
        // The name's text itself when it belongs to the caller's protocols, which hold it until
        // the comparison ends; null for a name of a subprotocol loaded meanwhile, which may be
        // freed and its address reused.
        const char16_t* address = nullptr;
        bool known = false;
        // IsParamExcludedFromDiff and IsParamLegalValuesExcludedFromDiff.
        bool excluded = false;
        bool legalValuesExcluded = false;
    };
    std::vector<KnownExclusion> m_exclusions;
};
