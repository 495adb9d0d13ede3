// The component database written as the members of a scenario, which readScenario reads back: what
// the standin program keeps between runs.
#include <string>

#include "StandIn/Scenario.h"

namespace standin {

namespace {

// A JSON string of the bytes: quotation marks, backslashes and control characters escaped, every
// other byte as it is (the scenario reader takes each byte for one character and gives it back).
void quoted(std::string& out, const std::string& text) {
    static const char hex[] = "0123456789abcdef";
    out += '"';
    for (const char c : text) {
        const unsigned char byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (byte < 0x20) {
            out += "\\u00";
            out += hex[byte >> 4];
            out += hex[byte & 15];
        } else {
            out += c;
        }
    }
    out += '"';
}

void texts(std::string& out, const auto& items) {
    out += '[';
    const char* separator = "";
    for (const std::string& item : items) {
        out += separator;
        quoted(out, item);
        separator = ", ";
    }
    out += ']';
}

// {"name": <value>, ...}, each value written by the function given.
void members(std::string& out, const auto& map, const auto& write) {
    out += '{';
    const char* separator = "";
    for (const auto& [name, value] : map) {
        out += separator;
        quoted(out, name);
        out += ": ";
        write(value);
        separator = ", ";
    }
    out += '}';
}

void byVersion(std::string& out, const std::map<int, std::string>& versions) {
    std::map<std::string, std::string> named;
    for (const auto& [version, text] : versions) {
        named[std::to_string(version)] = text;
    }
    members(out, named, [&](const std::string& text) { quoted(out, text); });
}

}  // namespace

std::string databaseJson(const Database& database) {
    std::string out = "{\n\"folders\": ";
    texts(out, database.folders);
    out += ",\n\"components\": [";
    const char* separator = "\n";
    for (const auto& [path, component] : database.components) {
        out += separator;
        out += "{\"path\": ";
        quoted(out, path);
        out += ", \"guid\": ";
        quoted(out, component.guid);
        out += ", \"owner\": ";
        quoted(out, component.owner);
        out += component.protocol ? ", \"protocol\": true" : ", \"protocol\": false";
        out += component.readable ? ", \"readable\": true" : ", \"readable\": false";
        out += component.writable ? ", \"writable\": true" : ", \"writable\": false";
        out += ", \"versions\": ";
        byVersion(out, component.versions);
        out += ", \"info\": ";
        byVersion(out, component.info);
        out += ", \"registered\": ";
        byVersion(out, component.registered);
        out += ", \"itemInfo\": ";
        quoted(out, component.itemInfo);
        out += '}';
        separator = ",\n";
    }
    out += "],\n\"dataObjects\": ";
    members(out, database.dataObjects, [&](const std::string& text) { quoted(out, text); });
    out += ",\n\"lastModified\": " + std::to_string(database.lastModified);
    out += ",\n\"userFolders\": ";
    members(out, database.userFolders, [&](const std::string& text) { quoted(out, text); });
    out += ",\n\"packages\": ";
    members(out, database.packages, [&](const std::set<std::string>& paths) { texts(out, paths); });
    out += ",\n\"calculableCategories\": ";
    out += '{';
    separator = "";
    for (const auto& [category, properties] : database.calculableCategories) {
        out += separator;
        quoted(out, category);
        out += ": ";
        texts(out, properties);
        separator = ", ";
    }
    out += "},\n\"calculableComponents\": ";
    members(out, database.calculableComponents, [&](const std::vector<std::string>& names) { texts(out, names); });
    out += ",\n\"icons\": ";
    texts(out, database.icons);
    out += "\n}\n";
    return out;
}

}  // namespace standin
