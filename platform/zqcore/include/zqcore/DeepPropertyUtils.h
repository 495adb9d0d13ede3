// DeepPropertyUtils: finding the nodes that a location names, starting from a property collection's
// owner or from a data record's node, and the location of a node.
#pragma once

#include "kestrel/BaseString.h"
#include "kestrel/ReferenceSets.h"
#include "kestrel/iDataRecord.h"
#include "kestrel/iNode.h"
#include "kestrel/iProperty.h"

class DeepPropertyUtils {
public:
    // The syntax of a location:
    //   - steps separated by "/"; empty steps (as in "a//b") are passed over;
    //   - a leading "/" starts at the root of the owner's tree, anything else at the owner itself;
    //   - "." stays where it is, ".." goes to the parent (a node without a parent drops out),
    //     "*" goes to every child, and any other step to every child of that name, names compared
    //     with only A-Z folded;
    //   - an empty or null location names the owner itself.
    // Each step applies to every node the previous step reached, in order; a node reached twice is
    // kept once, at its first place. With a property name (not null, not empty), only the nodes
    // whose properties hold that property are kept at the end.
    // nodes is emptied, then receives the nodes found; the answer is whether there is at least one.
    // A collection without an owner, or whose owner is not a node, finds nothing.
    static bool LocationLookup(const kestrel::iPropertyCollection* collection, const char16_t* location,
                               const char16_t* propertyName, kestrel::NodeReferenceSet& nodes);

    // A path is a location, then a last "/", then a property name: "a/b/price" names the property
    // price at a/b, and "a/b/" names the nodes alone (the name is then empty). The location is
    // walked as LocationLookup walks one, starting from the record's node. nodes is emptied, then
    // receives every node the location reaches (the property name does not filter them); the
    // answer is whether there is at least one. A record without a node finds nothing.
    static bool DecodePropertyPath(kestrel::iDataRecord* record, const char16_t* path,
                                   kestrel::NodeReferenceSet& nodes, kestrel::WideString& propertyName);
    // The location of the node from the root of its tree: "/" and the names of the nodes below the
    // root down to the node, joined by "/" ("/" alone for the root). Read back with a leading "/",
    // it names the node, and its siblings of the same name before it.
    static void NodeLocation(const kestrel::iNode* node, kestrel::WideString& location);
    // A property name as an XML attribute name, in place: every blank becomes "_".
    static void MassagePropertyName(kestrel::NarrowString& name);
};
