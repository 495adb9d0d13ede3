// kestrel::CSeriesParameterHelper: copying an item of a parameter series and bringing a
// component's series into line with the protocol series it is promoted to.
#pragma once

#include "kestrel/Array.h"
#include "kestrel/BaseString.h"

namespace kestrel {

struct iParameter;
struct iParameterCollection;
struct iProperty;
struct iPropertyCollection;

// A series R is made of the items "R 1", "R 2", ...; an item may be a group whose members are
// named "R i <suffix>", nested groups alike. Static operations only.
class CSeriesParameterHelper {
public:
    // Copies the item sourceName (with all its members) under newName into the collection and
    // adds the copy to every group that holds the source item. A copied name that does not contain
    // sourceName exactly once (A-Z in any case) fails before the collection changes. clearRequired
    // clears the required flag of every copied parameter.
    static void duplicateSeriesParameter(iParameterCollection* collection, const WideString& sourceName,
                                         const WideString& newName, bool clearRequired);

    // Makes the component's series the length of the protocol series that its first promoted member
    // refers to: missing items are copied from item 1 with their references renumbered, existing
    // ones are checked against item 1. names receives the items and members matched or made;
    // messages explains a false result or lists what a check found. True when there is nothing to do.
    static bool resolvePromotedSeriesParameters(iParameterCollection* componentParameters, iParameter* series,
                                                iPropertyCollection* protocolParameters, Array<WideString>& names,
                                                Array<WideString>& messages);

protected:
    static bool NeedResolvePromotedSeriesParams(const iParameter* series, const iPropertyCollection* protocolParameters);
    // The first member (depth first) whose value refers to a protocol parameter and whose name is a
    // series name; true when its index is above 0.
    static bool FindFirstPromotedSeriesMember(const iParameter* group, const iPropertyCollection* componentParameters,
                                              const iPropertyCollection* protocolParameters, WideString& promotedTo,
                                              WideString& root, int& index, WideString& suffix);
    // True when the raw value is "$(name)" and the protocol has a parameter of that name.
    static bool IsSeriesParamPromoted(const iProperty* property, const iPropertyCollection* protocolParameters,
                                      WideString& name);
    // The number of consecutive items "root 1", "root 2", ...; -1 for null arguments or an empty root.
    static int GetSeriesItemCount(const iPropertyCollection* protocolParameters, const iParameter* parameter,
                                  const WideString& root);
    static bool CheckSeriesParameter(const iProperty* referenceItem, const iProperty* comparedItem,
                                     const iPropertyCollection* componentParameters,
                                     const iPropertyCollection* protocolParameters, Array<WideString>& names,
                                     Array<WideString>& messages);
    // The group's member names, each followed (when recursive) by the members of a member group.
    static void GetGroupMembers(const iPropertyCollection* componentParameters, const iParameter* parameter,
                                Array<WideString>& names, bool recursive);
    static bool DuplicateSeriesParameter(iParameterCollection* componentParameters, const iProperty* referenceItem,
                                         const WideString& newName, int index, Array<WideString>& names,
                                         Array<WideString>& messages);
    // "$(root i suffix)" becomes "$(root index suffix)"; any other value stays.
    static void FixPromotedSeriesParamValue(iProperty* property, int index);
    static iProperty* FindSeriesMember(const WideString& root, int index, const WideString& suffix,
                                       const iPropertyCollection* collection);
};

}  // namespace kestrel
