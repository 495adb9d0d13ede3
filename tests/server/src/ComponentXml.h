// What the component database needs of a component's or protocol's XML document when it is
// registered: its name (the first component element's "name") and whether it is a protocol.
#pragma once

#include <optional>
#include <string>

namespace standin {

struct ComponentHead {
    std::string name;
    bool protocol = false;
};

// Nothing when the document names no component, or a name that is empty or holds a path
// separator (a stored name never reaches outside its folder).
std::optional<ComponentHead> componentHead(const std::string& xml);

}  // namespace standin
