// Flattening node trees into path-named properties and rebuilding them: the options, each
// flattening option on one small order tree with its reverse, and the node utilities.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "kestrel/ArrayValue.h"
#include "kestrel/ObjPtr.h"
#include "kestrel/StringArrayValue.h"
#include "kestrel/StringValue.h"
#include "kestrel/TreeUtils.h"
#include "kestrelCore/Exception.h"
#include "kestrelCore/ExceptionKinds.h"
#include "kestrelCoreTestSupport/TestSupport.h"
#include "zqbaseclient/XmlFlatten.h"
#include "zqbaseclientTestSupport/DataTestSupport.h"

namespace {

using zqtest::addTreeChild;
using zqtest::newTreeNode;
using kestrel::iNode;
using kestrel::iProperty;
using kestrel::iPropertyCollection;
using kestrel::Ptr;
using kestrel::WideString;
using kestrel::test::narrow;
using kestrel::test::widen;

// A value as text; the items of an array value as [a|b].
std::string valueText(const kestrel::Value& value) {
    // A null answer from findAs marks a value that is not an array, and the tag asked for is what
    // makes the static cast to ArrayValue valid.
    const auto* array = static_cast<const kestrel::ArrayValue*>(value.findAs(kestrel::ArrayValue::Tag()));
    WideString text;
    if (array == nullptr) {
        value.getString(text);
        return narrow(text.c_str());
    }
    std::string items = "[";
    for (std::uint32_t i = 0; i < array->getSize(); ++i) {
        array->getIthString(i, text);
        // The separator goes before every item but the first, so the items 5 and 7 give [5|7] and
        // an empty array gives [].
        items += (i > 0 ? "|" : "") + narrow(text.c_str());
    }
    return items + "]";
}

// A null collection gives an empty text, just as an empty one does, so describe and metadataOf can
// pass on what they were given without a check. Properties keep the order of the collection, which
// makes that order part of what the tests compare.
std::string describeList(const iPropertyCollection* properties) {
    std::string text;
    for (std::uint32_t i = 0; properties != nullptr && i < properties->getSize(); ++i) {
        const iProperty* property = properties->get(i);
        text += (i > 0 ? "," : "") + narrow(property->getName());
        // A property with a null value shows as its bare name, while one holding an empty text
        // shows as "name=", so the two stay distinct in an expected string.
        if (!property->hasNullValue()) {
            text += "=" + valueText(property->getValue());
        }
    }
    return text;
}

// A tree as text: name, {properties} and (children).
std::string describe(const iNode* node) {
    // Works depth first by calling itself for each child. Braces and parentheses appear only when
    // there is something inside, so a bare node is just its name. A node's own value is not
    // printed; a test that cares about it has to look at where the value ends up after flattening.
    std::string text = narrow(node->getName());
    const std::string properties = describeList(node->getProperties());
    if (!properties.empty()) {
        text += "{" + properties + "}";
    }
    if (node->getNumberOfChildren() > 0) {
        text += "(";
        for (std::uint32_t i = 0; i < node->getNumberOfChildren(); ++i) {
            text += (i > 0 ? "," : "") + describe(node->getChildAt(i));
        }
        text += ")";
    }
    return text;
}

// Goes through findInfo and findMetaData and tolerates null from both, so a property without info
// and one with an empty metadata collection both read as an empty text.
std::string metadataOf(const iProperty* property) {
    const kestrel::iMetaData* info = property->findInfo();
    return describeList(info != nullptr ? info->findMetaData() : nullptr);
}

// order( item{price=5}, item{price=7} ), or with one item only.
Ptr<iNode> orderTree(bool twoItems = true) {
    // The Ptr returned here must stay in scope while a test uses the tree, because addTreeChild
    // and getProperties hand out raw pointers into it.
    Ptr<iNode> order = newTreeNode(u"order");
    addTreeChild(order.get(), u"item")->getProperties()->define(u"price", u"5", 0);
    if (twoItems) {
        addTreeChild(order.get(), u"item")->getProperties()->define(u"price", u"7", 0);
    }
    return order;
}

using Options = std::vector<std::pair<const char16_t*, const char16_t*>>;

// An options collection: each pair a text option.
Ptr<iNode> optionsNode(const Options& options) {
    // The node is returned rather than its property collection, since callers take a raw
    // collection pointer from it and need the Ptr to keep the node alive meanwhile.
    Ptr<iNode> holder = newTreeNode(u"options");
    for (const auto& [name, text] : options) {
        holder->getProperties()->define(name, text, 0);
    }
    return holder;
}

// Reads every option reader from the options and flattens the tree from its root.
void flatten(iNode* root, const iPropertyCollection* options, CXMLPathFormat& format, CXMLToolsUtils& tools) {
    // The format has to be read first: the query and index readers and FlattenData all take it as
    // an argument and would otherwise work with its previous settings. The results of the readers
    // are ignored, because false only reports that none of a reader's options were present, which
    // is a valid case here.
    format.ReadXPathFormatInterface(options);
    tools.ReadXPathQueryInterface(options, format);
    tools.ReadFlattenInterface(options);
    tools.ReadIndexPropertiesInterface(options, format);
    // The selection list is dropped on return. A test that wants to inspect it after an error has
    // to make the calls itself, as DuplicatesCanBeRefused does.
    kestrel::Array<QueryResult> selected;
    tools.FlattenData(root, format, selected);
}

// Rebuilds an order tree from the flattened properties of root, each in turn.
std::string rebuild(const iNode* root, const CXMLPathFormat& format) {
    // The new root is named order to match the first step of the paths, because the last argument
    // of CreateFromFlattened below is false and so does not let that step rename the root.
    Ptr<iNode> rebuilt = newTreeNode(u"order");
    // Fresh tools with default settings are used, so the result depends only on the properties and
    // the format. The format must be the one used for flattening: "order/item[1]/@price" can be
    // placed only if the format knows that the initial separator was left out.
    CXMLToolsUtils tools;
    XMLQuery query;
    const iPropertyCollection* properties = root->getProperties();
    for (std::uint32_t i = 0; i < properties->getSize(); ++i) {
        // The result is ignored on purpose. A property without a path, such as price=[5|7] in the
        // "path nowhere" case, adds nothing, and the text returned at the end then shows the bare
        // root "order".
        tools.CreateFromFlattened(query, rebuilt.get(), properties->get(i), format, true, false);
    }
    return describe(rebuilt.get());
}

using kestrel::test::raised;

// ---- Flattening, each option on the order tree, and back

TEST(XmlFlatten, EachOptionFlattensTheOrderTreeAndRebuildsIt) {
    // Without array info both prices get the name /order/item/@price, so the duplicate option
    // decides between [5|7], 5 and 7, and rebuilding can make only one item. With the path in
    // metadata the values also merge under the name price, but each keeps its path, so two items
    // come back. As elements, a price returns as a child node holding text-content.
    struct Case {
        const char* what;
        Options options;
        const char* flattened;  // the root afterwards
        const char* rebuilt;    // an order tree rebuilt from the root's properties
    } cases[] = {
        {"defaults", {{u"Select", u"/*"}},
         "order{/order/item[1]/@price=5,/order/item[2]/@price=7}", "order(item{price=5},item{price=7})"},
        {"no initial separator", {{u"Select", u"/*"}, {u"Include Initial Separator in Path", u"False"}},
         "order{order/item[1]/@price=5,order/item[2]/@price=7}", "order(item{price=5},item{price=7})"},
        {"properties as elements", {{u"Select", u"/*"}, {u"Properties Are", u"Elements"}},
         "order{/order/item[1]/price=5,/order/item[2]/price=7}",
         "order(item(price{text-content=5}),item(price{text-content=7}))"},
        {"no array info, values appended",
         {{u"Select", u"/*"},
          {u"Include Array Info in Path", u"False"},
          {u"On Duplicate Properties", u"Append Values"}},
         "order{/order/item/@price=[5|7]}", "order(item{price=[5|7]})"},
        {"no array info, first kept",
         {{u"Select", u"/*"}, {u"Include Array Info in Path", u"False"}, {u"On Duplicate Properties", u"Keep First"}},
         "order{/order/item/@price=5}", "order(item{price=5})"},
        {"no array info, last kept",
         {{u"Select", u"/*"}, {u"Include Array Info in Path", u"False"}, {u"On Duplicate Properties", u"Keep Last"}},
         "order{/order/item/@price=7}", "order(item{price=7})"},
        // without a path a property cannot be placed again
        {"path nowhere", {{u"Select", u"/*"}, {u"Put Path In", u"Nothing"}}, "order{price=[5|7]}", "order"},
        {"path in metadata", {{u"Select", u"/*"}, {u"Put Path In", u"MetaData"}}, "order{price=[5|7]}",
         "order(item{price=5},item{price=7})"},
        {"hierarchy kept", {{u"Select", u"/*"}, {u"Remove Hierarchy", u"False"}},
         "order{/order/item[1]/@price=5,/order/item[2]/@price=7}(item{price=5},item{price=7})",
         "order(item{price=5},item{price=7})"},
        {"hierarchy preserved", {{u"Select", u"/*"}, {u"Preserve Hierarchy", u"True"}},
         "order{/order/item[1]/@price=5,/order/item[2]/@price=7}(item{price=5},item{price=7})",
         "order(item{price=5},item{price=7})"},
        {"an empty selection selects the root", {{u"Select", u""}},
         "order{/order/item[1]/@price=5,/order/item[2]/@price=7}", "order(item{price=5},item{price=7})"},
        {"no selection changes nothing", {}, "order(item{price=5},item{price=7})", "order"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Flattening changes the tree in place and by default removes the children, so each case
        // needs a tree of its own.
        Ptr<iNode> order = orderTree();
        Ptr<iNode> options = optionsNode(c.options);
        CXMLPathFormat format;
        CXMLToolsUtils tools;
        flatten(order.get(), options->getProperties(), format, tools);
        EXPECT_EQ(describe(order.get()), c.flattened);
        // This must follow flatten, since it reads the properties now on the root. In the case
        // without a selection the root has gained none, which is why "order" alone is expected
        // there.
        EXPECT_EQ(rebuild(order.get(), format), c.rebuilt);
    }
}

// Array info is on by default, yet a name borne by a single sibling gets no index: the path is
// /order/item/@price and not /order/item[1]/@price.
TEST(XmlFlatten, ASingleItemTakesNoIndex) {
    Ptr<iNode> order = orderTree(false);
    Ptr<iNode> options = optionsNode({{u"Select", u"/*"}});
    CXMLPathFormat format;
    CXMLToolsUtils tools;
    flatten(order.get(), options->getProperties(), format, tools);
    EXPECT_EQ(describe(order.get()), "order{/order/item/@price=5}");
}

TEST(XmlFlatten, PathsInMetadataListEveryPlaceTheValuesCameFrom) {
    Ptr<iNode> order = orderTree();
    Ptr<iNode> options = optionsNode({{u"Select", u"/*"}, {u"Put Path In", u"MetaData"}});
    CXMLPathFormat format;
    CXMLToolsUtils tools;
    flatten(order.get(), options->getProperties(), format, tools);
    // The paths stand in the same order as the merged values [5|7]: the first belongs to 5, the
    // second to 7. Rebuilding needs this pairing to put each value back into its own item.
    EXPECT_EQ(metadataOf(order->getProperties()->find(u"price")),
              "FlattenPath=[/order/item[1]/@price|/order/item[2]/@price]");
}

TEST(XmlFlatten, DuplicatesCanBeRefused) {
    Ptr<iNode> order = orderTree();
    Ptr<iNode> options = optionsNode({{u"Select", u"/*"},
                                      {u"Include Array Info in Path", u"False"},
                                      {u"On Duplicate Properties", u"Throw Error"}});
    CXMLPathFormat format;
    CXMLToolsUtils tools;
    // The readers are called one by one here, so that the list outlives the error and can be
    // checked afterwards. The index reader is left out, as no index option is set.
    kestrel::Array<QueryResult> selected;
    format.ReadXPathFormatInterface(options->getProperties());
    tools.ReadXPathQueryInterface(options->getProperties(), format);
    tools.ReadFlattenInterface(options->getProperties());
    // Both items share one path once array info is off, so the second price meets the first. The
    // helper raised returns the text of the error, or an empty text if nothing was thrown.
    EXPECT_EQ(raised([&] { tools.FlattenData(order.get(), format, selected); }),
              "Flatten found a duplicate property: /order/item/@price");
    EXPECT_EQ(selected.getSize(), 0u);
}

// The id property replaces the position as the index, so a step reads item[@id='a'] instead of
// item[1]. The index applies to all properties of the item, including id itself.
TEST(XmlFlatten, IndexPropertiesNameTheItemsAndLeaveNoWorkingItems) {
    Ptr<iNode> order = newTreeNode(u"order");
    iNode* first = addTreeChild(order.get(), u"item");
    first->getProperties()->define(u"id", u"a", 0);
    first->getProperties()->define(u"price", u"5", 0);
    iNode* second = addTreeChild(order.get(), u"item");
    second->getProperties()->define(u"id", u"b", 0);
    second->getProperties()->define(u"price", u"7", 0);
    // The hierarchy is kept so that the items are still there when the tree is searched for
    // leftover working metadata. With the children removed, that search could cover only the root.
    Ptr<iNode> options = optionsNode(
        {{u"Select", u"/*"}, {u"Index Properties", u"/order/item/@id"}, {u"Remove Hierarchy", u"False"}});
    CXMLPathFormat format;
    CXMLToolsUtils tools;
    flatten(order.get(), options->getProperties(), format, tools);
    EXPECT_EQ(describeList(order->getProperties()),
              "/order/item[@id='a']/@id=a,/order/item[@id='a']/@price=5,"
              "/order/item[@id='b']/@id=b,/order/item[@id='b']/@price=7");
    EXPECT_FALSE(CXMLToolsUtils::HierarchyHasPropertyOrMetadata(order.get(), u"__IndexMeta__"));
    // Four properties give two items, not four: the price with [@id='a'] in its path lands in the
    // item that the id=a property has already produced.
    EXPECT_EQ(rebuild(order.get(), format), "order(item{id=a,price=5},item{id=b,price=7})");
}

TEST(XmlFlatten, NodeValuesAreFlattenedOnRequest) {
    Ptr<iNode> order = orderTree();
    // Only the first item gets a value. With "Only Non Null" the root and the second item
    // therefore add no entry of their own, and the path of the value ends at the node:
    // /order/item[1]=x. Rebuilding brings it back as the property text-content.
    order->getChildAt(0)->setValue(kestrel::StringValue(u"x"));
    Ptr<iNode> options = optionsNode({{u"Select", u"/*"}, {u"Include Node Values", u"Only Non Null"}});
    CXMLPathFormat format;
    CXMLToolsUtils tools;
    flatten(order.get(), options->getProperties(), format, tools);
    EXPECT_EQ(describe(order.get()), "order{/order/item[1]=x,/order/item[1]/@price=5,/order/item[2]/@price=7}");
    EXPECT_EQ(rebuild(order.get(), format), "order(item{text-content=x,price=5},item{price=7})");
}

TEST(XmlFlatten, DownwardsEachNodeReceivesItsAncestorsProperties) {
    Ptr<iNode> order = orderTree();
    // Three levels are needed to show that properties pass through more than one ancestor: sub
    // receives price from its item and o from the root, the nearest ancestor first. A node's own
    // properties keep their plain names, and the children stay although Remove Hierarchy is not
    // set.
    order->getProperties()->define(u"o", u"1", 0);
    addTreeChild(order->getChildAt(0), u"sub");
    Ptr<iNode> options = optionsNode({{u"Select", u"/*"}, {u"Direction", u"Down From Selection"}});
    CXMLPathFormat format;
    CXMLToolsUtils tools;
    flatten(order.get(), options->getProperties(), format, tools);
    EXPECT_EQ(describe(order.get()),
              "order{o=1}("
              "item{price=5,/order/@o=1}(sub{/order/item[1]/@price=5,/order/@o=1}),"
              "item{price=7,/order/@o=1})");
}

TEST(XmlFlatten, MetadataOfAPropertyIsFlattenedBesideItOnRequest) {
    struct Case {
        const char* what;
        Options options;
        const char* flattened;
    } cases[] = {
        {"attributes", {{u"Select", u"/*"}, {u"Include Metadata", u"True"}},
         "order{/order/item/@price=5,/order/item/@price/@@m=u}"},
        // as elements the metadata item takes the attribute character once
        {"elements", {{u"Select", u"/*"}, {u"Include Metadata", u"True"}, {u"Properties Are", u"Elements"}},
         "order{/order/item/price=5,/order/item/price/@m=u}"},
        {"left out", {{u"Select", u"/*"}}, "order{/order/item/@price=5}"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Ptr<iNode> order = orderTree(false);
        // The item has one property, and that property has one metadata item m. In the attribute
        // form the property takes the attribute character once and its metadata item twice, giving
        // @price/@@m.
        order->getChildAt(0)->getProperties()->find(u"price")->getInfo()->getMetaData()->define(u"m", u"u", 0);
        Ptr<iNode> options = optionsNode(c.options);
        CXMLPathFormat format;
        CXMLToolsUtils tools;
        flatten(order.get(), options->getProperties(), format, tools);
        EXPECT_EQ(describe(order.get()), c.flattened);
        // The flattened property carries the metadata of the property it came from.
        EXPECT_EQ(metadataOf(order->getProperties()->get(0u)), "m=u");
    }
}

TEST(XmlFlatten, AsElementsAPropertyAndAChildOfOneNameAreNumberedApart) {
    Ptr<iNode> order = orderTree(false);
    // As elements the property price and the child price would both be /order/item/price. The
    // property is counted first and becomes price[1], the child becomes price[2], so the two paths
    // stay distinct and rebuilding yields two separate price nodes.
    addTreeChild(order->getChildAt(0), u"price")->getProperties()->define(u"unit", u"kg", 0);
    Ptr<iNode> options = optionsNode({{u"Select", u"/*"}, {u"Properties Are", u"Elements"}});
    CXMLPathFormat format;
    CXMLToolsUtils tools;
    flatten(order.get(), options->getProperties(), format, tools);
    EXPECT_EQ(describe(order.get()), "order{/order/item/price[1]=5,/order/item/price[2]/unit=kg}");
    EXPECT_EQ(rebuild(order.get(), format), "order(item(price{text-content=5},price(unit{text-content=kg})))");
}

TEST(XmlFlatten, ArraysMeetingUnderOneNameStayWholeWhenAsked) {
    struct Case {
        const char* what;
        const char16_t* singleItems;
        const char* items;  // the texts of the merged value's items, an array item as [a|b]
    } cases[] = {
        {"the later array joins as one item", u"True", "1,2,[3|4]"},
        {"the later array gives its items", u"False", "1,2,3,4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Ptr<iNode> order = newTreeNode(u"order");
        // Turning array info off gives both arrays the path /order/item/@price, which is what
        // makes them meet. The items 1 and 2 of the first array lie open in either case; the
        // option changes only how the second one joins, as one item [3|4] or as 3 and 4.
        kestrel::StringArrayValue first;
        first.add(u"1");
        first.add(u"2");
        kestrel::StringArrayValue second;
        second.add(u"3");
        second.add(u"4");
        addTreeChild(order.get(), u"item")->getProperties()->define(u"price", first, 0);
        addTreeChild(order.get(), u"item")->getProperties()->define(u"price", second, 0);
        Ptr<iNode> options = optionsNode({{u"Select", u"/*"},
                                          {u"Include Array Info in Path", u"False"},
                                          {u"Flatten Arrays as Single Items", c.singleItems}});
        CXMLPathFormat format;
        CXMLToolsUtils tools;
        flatten(order.get(), options->getProperties(), format, tools);
        // A fatal check, because the next line takes the property at index 0 without looking at
        // the size.
        ASSERT_EQ(order->getProperties()->getSize(), 1u);
        const kestrel::Value& merged = order->getProperties()->get(0u)->getValue();
        const auto* array = static_cast<const kestrel::ArrayValue*>(merged.findAs(kestrel::ArrayValue::Tag()));
        ASSERT_NE(array, nullptr);
        std::string items;
        for (std::uint32_t i = 0; i < array->getSize(); ++i) {
            // Items are fetched as values and not as text, so that valueText can tell a nested
            // array from a plain item and print it in brackets.
            kestrel::ObjPtr<kestrel::Value> item;
            array->getIthValue(i, item);
            items += (i > 0 ? "," : "") + valueText(*item);
        }
        EXPECT_EQ(items, c.items);
    }
}

TEST(XmlFlatten, SelectionsMustYieldNodes) {
    Ptr<iNode> order = orderTree();
    // This path ends in @price and so selects properties, while flattening works on nodes. The
    // second check below shows that the refusal comes before the tree is touched.
    Ptr<iNode> options = optionsNode({{u"Select", u"/order/item/@price"}});
    CXMLPathFormat format;
    CXMLToolsUtils tools;
    EXPECT_EQ(raised([&] { flatten(order.get(), options->getProperties(), format, tools); }),
              "Query returned a property, illegal in context of: \"Flatten Hierarchy\"");
    EXPECT_EQ(describe(order.get()), "order(item{price=5},item{price=7})");
}

// ---- Rebuilding

TEST(XmlUnflatten, PathsCreateWhatTheyName) {
    // The holder keeps the flattened properties apart from the trees built from them, so one
    // property can serve for several trees.
    Ptr<iNode> holder = newTreeNode(u"holder");
    iPropertyCollection* flattened = holder->getProperties();
    CXMLPathFormat format;
    CXMLToolsUtils tools;
    XMLQuery query;

    Ptr<iNode> order = newTreeNode(u"order");
    // The path asks for the second item in an empty order, so an empty first item is created too;
    // otherwise the new node would not be at position 2.
    EXPECT_TRUE(tools.CreateFromFlattened(query, order.get(), flattened->define(u"/order/item[2]/@price", u"7", 0),
                                          format, true, false));
    EXPECT_EQ(describe(order.get()), "order(item,item{price=7})");

    // A name that is no path creates nothing.
    EXPECT_FALSE(tools.CreateFromFlattened(query, order.get(), flattened->define(u"price", u"1", 0), format, true,
                                           false));
    EXPECT_EQ(describe(order.get()), "order(item,item{price=7})");

    // The first step may rename the root.
    Ptr<iNode> other = newTreeNode(u"other");
    // With true as the last argument, the root named other becomes order, the first step of the
    // path. The same property then builds the same tree as before.
    EXPECT_TRUE(tools.CreateFromFlattened(query, other.get(), flattened->find(u"/order/item[2]/@price"), format, true,
                                          true));
    EXPECT_EQ(describe(other.get()), "order(item,item{price=7})");
}

TEST(XmlUnflatten, APropertyAskedToStayIsServedOnce) {
    Ptr<iNode> holder = newTreeNode(u"holder");
    // The property is named plainly and its path sits in the metadata item FlattenPath, which is
    // found even with a default format.
    iProperty* price = holder->getProperties()->define(u"price", u"5", 0);
    iPropertyCollection* items = price->getInfo()->getMetaData();
    items->define(u"FlattenPath", u"/order/item/@price", 0);
    items->define(u"DontRemove", u"True", 0);
    CXMLPathFormat format;
    CXMLToolsUtils tools;
    XMLQuery query;
    Ptr<iNode> order = newTreeNode(u"order");
    // False does not mean failure here: the item is built, but DontRemove asks that the source
    // property stay. Both metadata items are used up in the process, so the price is left without
    // a path and cannot be placed a second time.
    EXPECT_FALSE(tools.CreateFromFlattened(query, order.get(), price, format, true, false));
    EXPECT_EQ(describe(order.get()), "order(item{price=5})");
    EXPECT_EQ(metadataOf(price), "");
}

TEST(XmlUnflatten, MetadataResultsAreRefused) {
    Ptr<iNode> holder = newTreeNode(u"holder");
    // The path leads past the property id to its metadata item m. Rebuilding makes nodes and
    // properties only, so this is an error and not a silent false.
    iProperty* flattened = holder->getProperties()->define(u"/order/@id/@@m", u"5", 0);
    CXMLPathFormat format;
    CXMLToolsUtils tools;
    XMLQuery query;
    Ptr<iNode> order = newTreeNode(u"order");
    EXPECT_EQ(raised([&] { tools.CreateFromFlattened(query, order.get(), flattened, format, true, false); }),
              "METADATA ERROR");
}

// ---- Options

TEST(XmlFlattenOptions, DefaultsHoldUntilOptionsAreRead) {
    // One object is read three times on purpose: first with no options, then with two, then with
    // none again, to show that nothing of the second read survives into the third.
    CXMLToolsUtils tools;
    Ptr<iNode> none = optionsNode({});
    EXPECT_FALSE(tools.ReadFlattenInterface(none->getProperties()));
    EXPECT_FALSE(tools.HaveNewFlatten());
    EXPECT_FALSE(tools.UseNewFlatten());
    EXPECT_EQ(tools.getPutPathIn(), CXMLToolsUtils::PutPathInPropertyName);
    EXPECT_TRUE(tools.isRemoveHierarchy());
    EXPECT_TRUE(tools.isDirectionUp());
    EXPECT_TRUE(tools.isFlattenArraysAsSingleItems());
    EXPECT_EQ(tools.getOnDuplicate(), CXMLToolsUtils::DuplicateAppendValues);
    EXPECT_EQ(tools.getIncludeNodeValues(), CXMLToolsUtils::NodeValuesFalse);

    Ptr<iNode> some = optionsNode({{u"Put Path In", u"metadata"}, {u"Flatten", u"False"}});
    EXPECT_TRUE(tools.ReadFlattenInterface(some->getProperties()));
    EXPECT_TRUE(tools.HaveNewFlatten());
    // With Flatten set to False the options still count as present and are stored, as the path
    // setting on the next line shows, but UseNewFlatten answers false.
    EXPECT_FALSE(tools.UseNewFlatten());
    EXPECT_EQ(tools.getPutPathIn(), CXMLToolsUtils::PutPathInMetaData);  // values fold A-Z

    // Reading again starts from the defaults.
    EXPECT_FALSE(tools.ReadFlattenInterface(none->getProperties()));
    EXPECT_EQ(tools.getPutPathIn(), CXMLToolsUtils::PutPathInPropertyName);
}

TEST(XmlFlattenOptions, UnlistedValuesAreRefusedNamingTheOption) {
    const char16_t* options[] = {u"Put Path In", u"Direction", u"On Duplicate Properties", u"Include Node Values",
                                 u"Parser", u"Properties Are"};
    // The options belong to different readers, so each name goes through all three in the same
    // order as in flatten, and whichever knows the option must refuse the value.
    for (const char16_t* name : options) {
        SCOPED_TRACE(narrow(name));
        Ptr<iNode> holder = optionsNode({{name, u"Sideways"}});
        CXMLPathFormat format;
        CXMLToolsUtils tools;
        try {
            format.ReadXPathFormatInterface(holder->getProperties());
            tools.ReadXPathQueryInterface(holder->getProperties(), format);
            tools.ReadFlattenInterface(holder->getProperties());
            // Reached only if no reader threw. An exception of another kind is not caught here and
            // fails the test as well.
            ADD_FAILURE() << "accepted";
        } catch (const kestrel::BadParameterException& e) {
            EXPECT_EQ(narrow(e.what()), "Parameter \"" + narrow(name) +
                                            "\" value \"Sideways\" is unrecognized; perhaps your system "
                                            "components need updating?");
        }
    }
}

TEST(XmlFlattenOptions, PathFormatReadsItsSixOptions) {
    // Each value differs from its default, so an option that was not read would show. "Leaf
    // Elements" sets the same flag as "Elements" does.
    Ptr<iNode> holder = optionsNode({{u"Separator Character", u"."},
                                     {u"Attribute Character", u"$"},
                                     {u"Include Initial Separator in Path", u"False"},
                                     {u"Include Array Info in Path", u"False"},
                                     {u"Include Metadata", u"True"},
                                     {u"Properties Are", u"Leaf Elements"}});
    CXMLPathFormat format;
    EXPECT_TRUE(format.ReadXPathFormatInterface(holder->getProperties()));
    EXPECT_EQ(narrow(format.m_separator.c_str()), ".");
    EXPECT_EQ(narrow(format.m_attributeCharacter.c_str()), "$");
    EXPECT_FALSE(format.m_includeInitialSeparator);
    EXPECT_FALSE(format.m_includeArrayInfo);
    EXPECT_TRUE(format.m_includeMetadata);
    EXPECT_TRUE(format.m_propertiesAreElements);

    // Reading an empty collection puts the separator and the flag back to their defaults. The
    // flag, not the kept text, therefore tells which mode is in force.
    Ptr<iNode> none = optionsNode({});
    EXPECT_FALSE(format.ReadXPathFormatInterface(none->getProperties()));
    EXPECT_EQ(narrow(format.m_separator.c_str()), "/");
    EXPECT_FALSE(format.m_propertiesAreElements);
    EXPECT_EQ(narrow(format.m_propertiesAre.c_str()), "Leaf Elements");  // kept from the last read
}

TEST(XmlFlattenOptions, IndexOptionOfOneEmptyTextStaysInactive) {
    CXMLPathFormat format;
    CXMLToolsUtils tools;
    Ptr<iNode> empty = optionsNode({{u"Index Properties", u""}});
    // The reader reports true because the option is present, even though its text is empty.
    // Whether there is anything to index by is a separate question, answered by isIndexActive.
    EXPECT_TRUE(tools.ReadIndexPropertiesInterface(empty->getProperties(), format));
    EXPECT_FALSE(tools.isIndexActive());
    Ptr<iNode> one = optionsNode({{u"Index Properties", u"/order/item/@id"}});
    EXPECT_TRUE(tools.ReadIndexPropertiesInterface(one->getProperties(), format));
    EXPECT_TRUE(tools.isIndexActive());
    EXPECT_EQ(tools.getIndexQueries().getSize(), 1u);
}

TEST(XmlFlattenOptions, ToolsCannotBeCopied) {
    CXMLToolsUtils tools;
    // The copy constructor and the assignment both throw, each with its own message, so tools have
    // to be passed by reference, as flatten does.
    EXPECT_EQ(raised([&] { CXMLToolsUtils copy(tools); }), "Cannot clone CXMLToolsUtils");
    CXMLToolsUtils other;
    EXPECT_EQ(raised([&] { other = tools; }), "Cannot copy CXMLToolsUtils");
}

// ---- Node utilities

TEST(XmlFlattenNodes, IndexCountsSiblingsOfTheSameName) {
    Ptr<iNode> parent = newTreeNode(u"p");
    iNode* only = addTreeChild(parent.get(), u"b");
    iNode* other = addTreeChild(parent.get(), u"c");
    CXMLToolsUtils tools;
    // An index counts from 1, and 0 means that none is needed, which NodeIndexText turns into an
    // empty text.
    EXPECT_EQ(tools.NodeIndex(parent.get(), false), 0u);  // no parent
    EXPECT_EQ(tools.NodeIndex(only, false), 0u);          // alone with its name
    EXPECT_EQ(narrow(tools.NodeIndexText(only, nullptr, false).c_str()), "");
    parent->getProperties()->define(u"b", u"1", 0);
    // With true the parent's properties count as siblings and come before the children, so the
    // property b takes 1 and the node takes 2. With false only child nodes count, and the node is
    // alone again.
    EXPECT_EQ(tools.NodeIndex(only, true), 2u);  // the parent's property b comes first
    EXPECT_EQ(tools.NodeIndex(only, false), 0u);
    iNode* second = addTreeChild(parent.get(), u"B");
    // Adding a sibling changes the index of a node that was there before: it goes from 0 to 1. An
    // index is thus valid only as long as the parent's children do not change.
    EXPECT_EQ(tools.NodeIndex(only, false), 1u);
    EXPECT_EQ(tools.NodeIndex(second, false), 2u);  // names fold A-Z
    EXPECT_EQ(tools.NodeIndex(other, false), 0u);
    EXPECT_EQ(narrow(tools.NodeIndexText(second, nullptr, false).c_str()), "[2]");
}

TEST(XmlFlattenNodes, IndexTextComesFromTheIndexItemWhenPresent) {
    Ptr<iNode> parent = newTreeNode(u"p");
    iNode* child = addTreeChild(parent.get(), u"b");
    // The second b gives the first one the position 1. Without it the fallback checked at the end
    // would be an empty text instead of [1].
    addTreeChild(parent.get(), u"b");
    iPropertyCollection* items = child->getInfo()->getMetaData();
    iProperty* index = items->define(u"ix", u"[@id='a']", 0);
    CXMLToolsUtils tools;
    EXPECT_EQ(narrow(tools.NodeIndexText(child, u"ix", false).c_str()), "[@id='a']");
    // Appending makes the metadata item hold two values. Their texts are joined without a
    // separator, so the result is two conditions in a row on the same step.
    index->appendValue(kestrel::StringValue(u"[@k='z']"));
    EXPECT_EQ(narrow(tools.NodeIndexText(child, u"ix", false).c_str()), "[@id='a'][@k='z']");
    // No metadata item is called other, so the text falls back to the position counted among the
    // siblings.
    EXPECT_EQ(narrow(tools.NodeIndexText(child, u"other", false).c_str()), "[1]");
}

TEST(XmlFlattenNodes, TypesAndRecursionFollowTheAncestors) {
    Ptr<iNode> a = newTreeNode(u"a");
    iNode* b = addTreeChild(a.get(), u"b");
    // The name differs from the root's only in case. The list of types keeps the spelling and runs
    // from the node up to the root, while the test for recursion ignores case and so finds the
    // ancestor a.
    iNode* inner = addTreeChild(b, u"A");
    WideString type;
    CXMLToolsUtils::GetNodeTypeWithAncestors(inner, type);
    EXPECT_EQ(narrow(type.c_str()), "A b a");
    EXPECT_TRUE(CXMLToolsUtils::RecursiveNode(inner));
    EXPECT_FALSE(CXMLToolsUtils::RecursiveNode(b));
    CXMLToolsUtils tools;
    EXPECT_TRUE(tools.ChildNodeHasName(a.get(), u"B"));
    EXPECT_FALSE(tools.ChildNodeHasName(a.get(), u"c"));
}

TEST(XmlFlattenNodes, MetadataComesBeforePropertiesAndClearsThroughTheTree) {
    Ptr<iNode> a = newTreeNode(u"a");
    iNode* b = addTreeChild(a.get(), u"b");
    // The same name is defined both as a property and, by passing true below, as a metadata item
    // of the node, so that the lookups can show which of the two wins.
    a->getProperties()->define(u"k", u"property", 0);
    CXMLToolsUtils::DefinePropertyOrMetadata(a.get(), u"k", kestrel::StringValue(u"metadata"), true);
    CXMLToolsUtils::DefinePropertyOrMetadata(b, u"m", kestrel::StringValue(u"deep"), true);
    EXPECT_EQ(valueText(CXMLToolsUtils::FindPropertyOrMetadata(a.get(), u"k")->getValue()), "metadata");
    EXPECT_TRUE(CXMLToolsUtils::HierarchyHasPropertyOrMetadata(a.get(), u"m"));
    CXMLToolsUtils::RemovePropertyOrMetadata(a.get(), u"k");  // the metadata item goes first
    EXPECT_EQ(valueText(CXMLToolsUtils::FindPropertyOrMetadata(a.get(), u"k")->getValue()), "property");
    // Each removal takes only one of the two, so a second call is needed before the name is gone
    // from the node.
    CXMLToolsUtils::RemovePropertyOrMetadata(a.get(), u"k");
    EXPECT_EQ(CXMLToolsUtils::FindPropertyOrMetadata(a.get(), u"k"), nullptr);
    // The item m sits on the child b, but the call starts at the root: clearing covers the whole
    // tree below the node given, as the search does.
    CXMLToolsUtils::ClearMetadataProperty(a.get(), u"m");
    EXPECT_FALSE(CXMLToolsUtils::HierarchyHasPropertyOrMetadata(a.get(), u"m"));
}

// Flattened names begin with "/", which a node's own collection would read as a place in its tree.
TEST(XmlFlattenNodes, PathNamesAreFoundAndDefinedAsPlainNames) {
    Ptr<iNode> a = newTreeNode(u"a");
    addTreeChild(a.get(), u"b")->getProperties()->define(u"p", u"in b", 0);
    iPropertyCollection* properties = a->getProperties();
    ASSERT_NE(properties->find(u"/b/p"), nullptr);  // the property p of the child b
    EXPECT_EQ(CXMLToolsUtils::NonHierarchicalFind(properties, u"/b/p"), nullptr);
    Ptr<iNode> holder = newTreeNode(u"holder");
    iProperty* source = holder->getProperties()->define(u"x", u"1", 0);
    source->getInfo()->getMetaData()->define(u"m", u"meta", 0);
    // The name is stored as it stands on the root itself, and the value and metadata are taken
    // from the source property, whose own name x is not used.
    iProperty* defined = CXMLToolsUtils::NonHierarchicalDefine(properties, u"/b/p", source);
    EXPECT_EQ(CXMLToolsUtils::NonHierarchicalFind(properties, u"/b/p"), defined);
    EXPECT_EQ(metadataOf(defined), "m=meta");
    // Defining the name again replaces the value.
    iProperty* other = holder->getProperties()->define(u"y", u"2", 0);
    // The pointer returned is the same as before, so the existing property is reused and no second
    // one of that name appears. The p inside the child b keeps its value "in b" throughout.
    EXPECT_EQ(CXMLToolsUtils::NonHierarchicalDefine(properties, u"/b/p", other), defined);
    EXPECT_EQ(describe(a.get()), "a{/b/p=2}(b{p=in b})");
}

TEST(XmlFlattenNodes, ResultListsAreCheckedForTheirKind) {
    // One node, one of its properties and one metadata item of that property supply the three
    // kinds of result. Each result also names the levels above it, so a metadata result carries
    // the node and the property too.
    Ptr<iNode> a = newTreeNode(u"a");
    iProperty* p = a->getProperties()->define(u"p", u"1", 0);
    iProperty* m = p->getInfo()->getMetaData()->define(u"m", u"2", 0);
    struct Case {
        QueryResult result;
        const char* asNodes;       // AssertNodeResults
        const char* asProperties;  // AssertPropertyResults
    } cases[] = {
        {QueryResult(QueryResult::ResultNode, a.get(), nullptr, nullptr, 0), "",
         "Query returned a node, illegal in context of: \"here\""},
        {QueryResult(QueryResult::ResultProperty, a.get(), p, nullptr, 0),
         "Query returned a property, illegal in context of: \"here\"", ""},
        {QueryResult(QueryResult::ResultMetadata, a.get(), p, m, 0),
         "Query returned metadata property, illegal in context of: \"here\"",
         "Query returned metadata property, illegal in context of: \"here\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.result.getType());
        kestrel::Array<QueryResult> list;
        list.add(c.result);
        // An empty expected text means that the list was accepted. A metadata result is refused by
        // both checks, while nodes and properties each pass exactly one.
        EXPECT_EQ(raised([&] { CXMLToolsUtils::AssertNodeResults(list, u"here"); }), c.asNodes);
        EXPECT_EQ(raised([&] { CXMLToolsUtils::AssertPropertyResults(list, u"here"); }), c.asProperties);
    }
}

}  // namespace
