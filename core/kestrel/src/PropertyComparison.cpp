// Comparison of properties, property collections and lists of texts.
#include "kestrel/PropertyComparison.h"

#include "kestrel/MetaDataFlags.h"
#include "kestrel/Value.h"
#include "kestrel/iProperty.h"
#include "kestrelCore/CatchProtocol.h"

namespace kestrel::util {

namespace {

constexpr const char16_t* kClass = u"kestrel::util";

bool sameName(const char16_t* a, const char16_t* b) {
    const WideString left(a != nullptr ? a : u"");
    return left.equals(b != nullptr ? b : u"");
}

bool sameMetaData(const iProperty& a, const iProperty& b) {
    const iMetaData* left = a.findInfo();
    const iMetaData* right = b.findInfo();
    if (left == nullptr || right == nullptr) {
        return left == right;
    }
    if (!(left->getMetaDataFlags() == right->getMetaDataFlags())) {
        return false;
    }
    const iPropertyCollection* leftList = left->findMetaData();
    const iPropertyCollection* rightList = right->findMetaData();
    if (leftList == nullptr || rightList == nullptr) {
        return leftList == rightList;
    }
    return areIdenticalPropertyCollections(leftList, rightList);
}

bool containsText(const Array<WideString>& texts, const WideString& text, bool exact) {
    const char16_t* wanted = text.c_str() != nullptr ? text.c_str() : u"";
    return (exact ? texts.find(wanted) : texts.findNoCase(wanted)) != Array<WideString>::npos;
}

}  // namespace

bool areIdenticalProperties(const iProperty* a, const iProperty* b) {
    return guarded(kClass, u"areIdenticalProperties", [&] {
        if (a == nullptr || b == nullptr) {
            return false;
        }
        if (a == b) {
            return true;
        }
        return sameName(a->getName(), b->getName()) && a->getValue().compare(b->getValue()) == 0 &&
               sameMetaData(*a, *b);
    });
}

bool areIdenticalPropertyCollections(const iPropertyCollection* a, const iPropertyCollection* b) {
    return guarded(kClass, u"areIdenticalPropertyCollections", [&] {
        if (a == nullptr || b == nullptr || a->getSize() != b->getSize()) {
            return false;
        }
        for (std::uint32_t i = 0; i < a->getSize(); ++i) {
            if (!areIdenticalProperties(a->get(i), b->get(i))) {
                return false;
            }
        }
        return true;
    });
}

void comparePropertyContainers(const iPropertyCollection* first, const iPropertyCollection* second,
                               Array<const iProperty*>& onlyInSecond, Array<const iProperty*>& onlyInFirst,
                               Array<const iProperty*>& changed, Array<const iProperty*>& same) {
    guarded(kClass, u"comparePropertyContainers", [&] {
        if (first == nullptr || second == nullptr) {
            return;
        }
        onlyInSecond.resize(0);
        onlyInFirst.resize(0);
        changed.resize(0);
        same.resize(0);
        for (std::uint32_t i = 0; i < second->getSize(); ++i) {
            const iProperty* property = second->get(i);
            const iProperty* old = first->find(property->getName());
            if (old == nullptr) {
                onlyInSecond.add(property);
            } else if (areIdenticalProperties(old, property)) {
                same.add(property);
            } else {
                changed.add(property);
            }
        }
        for (std::uint32_t i = 0; i < first->getSize(); ++i) {
            const iProperty* property = first->get(i);
            if (second->find(property->getName()) == nullptr) {
                onlyInFirst.add(property);
            }
        }
    });
}

void compareStringArrays(const Array<WideString>& first, const Array<WideString>& second, bool exact,
                         Array<WideString>& onlyInSecond, Array<WideString>& onlyInFirst, Array<WideString>& inBoth) {
    guarded(kClass, u"compareStringArrays", [&] {
        onlyInSecond.resize(0);
        onlyInFirst.resize(0);
        inBoth.resize(0);
        for (std::uint32_t i = 0; i < second.getSize(); ++i) {
            (containsText(first, second[i], exact) ? inBoth : onlyInSecond).add(second[i]);
        }
        for (std::uint32_t i = 0; i < first.getSize(); ++i) {
            if (!containsText(second, first[i], exact)) {
                onlyInFirst.add(first[i]);
            }
        }
    });
}

}  // namespace kestrel::util
