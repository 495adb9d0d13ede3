#include "ComponentXml.h"

#include <utility>

namespace standin {

namespace {

// The value of an attribute inside one start tag, entities decoded; nothing when it is missing or
// holds an entity other than the five predefined ones.
std::optional<std::string> attribute(const std::string& tag, const std::string& name) {
    for (std::size_t at = tag.find(name + "="); at != std::string::npos; at = tag.find(name + "=", at + 1)) {
        const bool ownName = at > 0 && (tag[at - 1] == ' ' || tag[at - 1] == '\t' || tag[at - 1] == '\n' ||
                                        tag[at - 1] == '\r');
        const std::size_t open = at + name.size() + 1;
        if (!ownName || open >= tag.size() || (tag[open] != '"' && tag[open] != '\'')) {
            continue;
        }
        const std::size_t close = tag.find(tag[open], open + 1);
        if (close == std::string::npos) {
            return std::nullopt;
        }
        const std::string raw = tag.substr(open + 1, close - open - 1);
        static const std::pair<const char*, char> entities[] = {
            {"&lt;", '<'}, {"&gt;", '>'}, {"&amp;", '&'}, {"&quot;", '"'}, {"&apos;", '\''}};
        std::string value;
        for (std::size_t i = 0; i < raw.size();) {
            if (raw[i] != '&') {
                value += raw[i++];
                continue;
            }
            bool known = false;
            for (const auto& [entity, character] : entities) {
                if (raw.compare(i, std::string(entity).size(), entity) == 0) {
                    value += character;
                    i += std::string(entity).size();
                    known = true;
                    break;
                }
            }
            if (!known) {
                return std::nullopt;
            }
        }
        return value;
    }
    return std::nullopt;
}

// The start tag that begins at the element's name, up to its closing ">".
std::optional<std::string> startTag(const std::string& xml, const std::string& element) {
    const std::size_t at = xml.find("<" + element);
    if (at == std::string::npos) {
        return std::nullopt;
    }
    const std::size_t after = at + element.size() + 1;
    if (after >= xml.size() || (xml[after] != ' ' && xml[after] != '\t' && xml[after] != '\n' && xml[after] != '\r')) {
        return std::nullopt;
    }
    const std::size_t end = xml.find('>', after);
    if (end == std::string::npos) {
        return std::nullopt;
    }
    return xml.substr(after - 1, end - after + 1);
}

}  // namespace

std::optional<ComponentHead> componentHead(const std::string& xml) {
    const std::optional<std::string> component = startTag(xml, "vlt:component");
    if (!component) {
        return std::nullopt;
    }
    const std::optional<std::string> name = attribute(*component, "name");
    if (!name || name->empty() || name->find_first_of("/\\") != std::string::npos || *name == "." ||
        *name == "..") {
        return std::nullopt;
    }
    ComponentHead head;
    head.name = *name;
    const std::optional<std::string> data = startTag(xml, "vlt:data");
    const std::optional<std::string> object = data ? attribute(*data, "object") : std::nullopt;
    head.protocol = object && object->rfind("Veltrane.Protocol", 0) == 0;
    return head;
}

}  // namespace standin
