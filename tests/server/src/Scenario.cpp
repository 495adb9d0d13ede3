// The scenario read with the suite's JSON reader.
#include "StandIn/Scenario.h"

#include <algorithm>
#include <fstream>
#include <functional>
#include <limits>
#include <sstream>
#include <stdexcept>

#include "StandIn/ReportStyles.h"
#include "zqbaseclient/JsonParser.h"

namespace standin {

namespace {

// The characters of a UTF-8 text; the scenarios are ASCII, other bytes pass as they are.
class TextSource : public cajun::json::CharSource {
public:
    explicit TextSource(const std::string& text) : m_text(text.begin(), text.end()) {}
    bool EndOfStream() override { return m_next >= m_text.size(); }
    char16_t Peek() override { return EndOfStream() ? u'\0' : m_text[m_next]; }
    char16_t Get() override { return EndOfStream() ? u'\0' : m_text[m_next++]; }

private:
    std::u16string m_text;
    std::size_t m_next = 0;
};

std::string narrow(const std::u16string& text) {
    std::string out;
    for (const char16_t c : text) {
        out += static_cast<char>(c);
    }
    return out;
}

// One JSON value in a plain form: a text, a number, a list or named members.
struct Value {
    enum class Kind { null, boolean, text, number, list, members } kind = Kind::null;
    std::string text;
    double number = 0;
    std::vector<Value> items;        // a list's items, or the members' values
    std::vector<std::string> names;  // the members' names
};

// The members of an object value as name and value.
std::vector<std::pair<std::string, std::reference_wrapper<const Value>>> membersOf(const Value& value) {
    std::vector<std::pair<std::string, std::reference_wrapper<const Value>>> out;
    for (std::size_t i = 0; i < value.names.size(); ++i) {
        out.emplace_back(value.names[i], std::cref(value.items[i]));
    }
    return out;
}

class Converter : public cajun::json::ElementVisitor {
public:
    explicit Converter(Value& out) : m_out(out) {}
    void Visit(const cajun::json::Null&) override { m_out.kind = Value::Kind::null; }
    void Visit(const cajun::json::Boolean& element) override {
        m_out.kind = Value::Kind::boolean;
        m_out.number = element.Value() ? 1 : 0;
    }
    void Visit(const cajun::json::String& element) override {
        m_out.kind = Value::Kind::text;
        m_out.text = narrow(element.Value());
    }
    void Visit(const cajun::json::Number& element) override {
        m_out.kind = Value::Kind::number;
        m_out.number = element.Value();
    }
    void Visit(const cajun::json::Object& element) override {
        m_out.kind = Value::Kind::members;
        for (const cajun::json::Object::Member& member : element) {
            m_out.names.push_back(narrow(member.name));
            m_out.items.emplace_back();
        }
        std::size_t index = 0;
        for (const cajun::json::Object::Member& member : element) {
            Converter inner(m_out.items[index++]);
            member.element.Accept(inner);
        }
    }
    void Visit(const cajun::json::Array& element) override {
        m_out.kind = Value::Kind::list;
        for (const cajun::json::Element& item : element) {
            m_out.items.emplace_back();
            Converter inner(m_out.items.back());
            item.Accept(inner);
        }
    }

private:
    Value& m_out;
};

[[noreturn]] void fail(const std::string& what) { throw std::runtime_error("scenario: " + what); }

const Value& expect(const Value& value, Value::Kind kind, const std::string& what) {
    if (value.kind != kind) {
        fail(what + " has the wrong type");
    }
    return value;
}

std::string text(const Value& value, const std::string& what) { return expect(value, Value::Kind::text, what).text; }

std::vector<std::string> texts(const Value& value, const std::string& what) {
    std::vector<std::string> out;
    for (const Value& item : expect(value, Value::Kind::list, what).items) {
        out.push_back(text(item, what));
    }
    return out;
}

std::vector<std::pair<std::string, std::string>> textPairs(const Value& value, const std::string& what) {
    std::vector<std::pair<std::string, std::string>> out;
    for (const auto& [name, item] : membersOf(expect(value, Value::Kind::members, what))) {
        out.emplace_back(name, text(item, what + "." + name));
    }
    return out;
}

Pairs pairs(const Value& value, const std::string& what) {
    Pairs out;
    for (const auto& [name, item] : membersOf(expect(value, Value::Kind::members, what))) {
        out.emplace_back(name, texts(item, what + "." + name));
    }
    return out;
}

bool flag(const Value& value, const std::string& what) {
    return expect(value, Value::Kind::boolean, what).number != 0;
}

// A whole number from `least` to `most`: JSON numbers are doubles, and one outside the type it
// becomes cannot be converted at all.
int wholeNumber(const Value& value, const std::string& what, int least, int most) {
    const double number = expect(value, Value::Kind::number, what).number;
    if (!(number >= least && number <= most) || number != static_cast<double>(static_cast<int>(number))) {
        fail(what + " is not a whole number from " + std::to_string(least) + " to " + std::to_string(most));
    }
    return static_cast<int>(number);
}

User readUser(const Value& value) {
    User user;
    for (const auto& [name, item] : membersOf(expect(value, Value::Kind::members, "a user"))) {
        if (name == "name") {
            user.name = text(item, name);
        } else if (name == "password") {
            user.password = text(item, name);
        } else if (name == "session") {
            user.session = text(item, name);
        } else if (name == "properties") {
            user.properties = textPairs(item, name);
        } else {
            fail("unknown member of a user: " + name);
        }
    }
    return user;
}

// A scenario's job is found by its id; a protocol's job gets one at each launch.
Job readJob(const Value& value, bool needsId = true) {
    Job job;
    for (const auto& [name, item] : membersOf(expect(value, Value::Kind::members, "a job"))) {
        if (name == "id") {
            job.id = text(item, name);
        } else if (name == "statuses") {
            for (const Value& status : expect(item, Value::Kind::list, name).items) {
                job.statuses.push_back(wholeNumber(status, name, std::numeric_limits<int>::min(),
                                                   std::numeric_limits<int>::max()));
            }
        } else if (name == "results") {
            job.results = pairs(item, name);
        } else if (name == "statistics") {
            job.statistics = text(item, name);
        } else if (name == "data") {
            job.data = text(item, name);
        } else if (name == "info") {
            job.info = text(item, name);
        } else if (name == "host") {
            job.host = text(item, name);
        } else if (name == "echo") {
            job.echo = flag(item, name);
        } else if (name == "statusStatistics") {
            job.statusStatistics = flag(item, name);
        } else if (name == "componentStatistics") {
            job.componentStatistics = text(item, name);
        } else if (name == "blockingAnswerAfter") {
            job.blockingAnswerAfter =
                static_cast<std::size_t>(wholeNumber(item, name, 0, std::numeric_limits<int>::max()));
        } else if (name == "errors") {
            job.errors = texts(item, name);
        } else if (name == "errorLocations") {
            job.errorLocations = texts(item, name);
        } else if (name == "launchId") {
            job.launchId = text(item, name);
        } else if (name == "console") {
            job.console = text(item, name);
        } else if (name == "consolePiece") {
            job.consolePiece = static_cast<std::size_t>(wholeNumber(item, name, 0, std::numeric_limits<int>::max()));
        } else if (name == "holdAtBreak") {
            job.holdAtBreak = flag(item, name);
        } else if (name == "transfers") {
            for (const auto& [file, content] : textPairs(item, name)) {
                job.transfers[file] = content;
            }
        } else if (name == "infoFromResults") {
            job.infoFromResults = flag(item, name);
        } else if (name == "startTime") {
            job.startTime = wholeNumber(item, name, -1, std::numeric_limits<int>::max());
        } else if (name == "protocolXml") {
            job.protocolXml = text(item, name);
        } else if (name == "protocolName") {
            job.protocolName = text(item, name);
        } else if (name == "infoStatistics") {
            job.infoStatistics = text(item, name);
        } else if (name == "checkpoints") {
            for (const auto& [id, stamp] : membersOf(expect(item, Value::Kind::members, name))) {
                job.checkpoints.emplace_back(id, wholeNumber(stamp, name + "." + id, 0, std::numeric_limits<int>::max()));
            }
        } else if (name == "statusDelayMs") {
            job.statusDelayMs = wholeNumber(item, name, 0, std::numeric_limits<int>::max());
        } else if (name == "launchDelayMs") {
            job.launchDelayMs = wholeNumber(item, name, 0, std::numeric_limits<int>::max());
        } else if (name == "releasedAtLaunch") {
            job.releasedAtLaunch = flag(item, name);
        } else {
            fail("unknown member of a job: " + name);
        }
    }
    if (needsId && job.id.empty()) {
        fail("a job without an id");
    }
    return job;
}


Scenario::WebPage readWebPage(const Value& value, const std::string& what) {
    Scenario::WebPage page;
    for (const auto& [name, item] : membersOf(expect(value, Value::Kind::members, what))) {
        if (name == "status") {
            page.status = wholeNumber(item, what + "." + name, 100, 599);
        } else if (name == "contentType") {
            page.contentType = text(item, what + "." + name);
        } else if (name == "body") {
            page.body = text(item, what + "." + name);
        } else if (name == "headers") {
            page.headers = textPairs(item, what + "." + name);
        } else if (name == "delayMs") {
            page.delayMs = wholeNumber(item, what + "." + name, 0, std::numeric_limits<int>::max());
        } else {
            fail("unknown member of a web page: " + name);
        }
    }
    return page;
}

// A version number as the text of a member name: digits only, at least 1.
int versionOf(const std::string& name) {
    if (name.empty() || name.size() > 9 || name.find_first_not_of("0123456789") != std::string::npos ||
        std::stoi(name) < 1) {
        fail("a version that is not a number from 1: " + name);
    }
    return std::stoi(name);
}

void readComponent(const Value& value, Database& database) {
    std::string path;
    Component component;
    for (const auto& [name, item] : membersOf(expect(value, Value::Kind::members, "a component"))) {
        if (name == "path") {
            path = text(item, name);
        } else if (name == "guid") {
            component.guid = text(item, name);
        } else if (name == "owner") {
            component.owner = text(item, name);
        } else if (name == "protocol") {
            component.protocol = flag(item, name);
        } else if (name == "readable") {
            component.readable = flag(item, name);
        } else if (name == "writable") {
            component.writable = flag(item, name);
        } else if (name == "ownerAccessOnly") {
            component.ownerAccessOnly = flag(item, name);
        } else if (name == "versions") {
            for (const auto& [version, xml] : textPairs(item, name)) {
                component.versions[versionOf(version)] = xml;
            }
        } else if (name == "info") {
            for (const auto& [version, xml] : textPairs(item, name)) {
                component.info[versionOf(version)] = xml;
            }
        } else if (name == "registered") {
            for (const auto& [version, date] : textPairs(item, name)) {
                component.registered[versionOf(version)] = date;
            }
        } else if (name == "itemInfo") {
            component.itemInfo = text(item, name);
        } else {
            fail("unknown member of a component: " + name);
        }
    }
    if (path.empty() || path.find('/') == std::string::npos) {
        fail("a component without a path \"folder/name\"");
    }
    // The GUIDs the database gave in an earlier run ("{00000000-0000-0000-0000-<n>}") are not given again.
    const std::string given = "{00000000-0000-0000-0000-";
    if (component.guid.size() == given.size() + 13 && component.guid.compare(0, given.size(), given) == 0 &&
        component.guid.find_first_not_of("0123456789", given.size()) == component.guid.size() - 1 &&
        component.guid.back() == '}') {
        database.registered = std::max(database.registered, std::stoi(component.guid.substr(given.size(), 12)));
    }
    database.components[path] = component;
}

}  // namespace

Scenario readScenario(const std::string& json) {
    cajun::json::Object root;
    TextSource source(json);
    try {
        cajun::json::Reader::Read(root, source);
    } catch (const cajun::json::Exception& error) {
        fail("not JSON: " + narrow(error.Message()));
    }
    Value top;
    Converter converter(top);
    converter.Visit(root);
    Scenario scenario;
    bool reportStyles = false;
    for (const auto& [name, item] : membersOf(top)) {
        if (name == "users") {
            for (const Value& user : expect(item, Value::Kind::list, name).items) {
                scenario.users.push_back(readUser(user));
            }
        } else if (name == "settings") {
            scenario.settings = textPairs(item, name);
        } else if (name == "methods") {
            scenario.methods = text(item, name);
        } else if (name == "methodsFault") {
            scenario.methodsFault = text(item, name);
        } else if (name == "files") {
            for (const auto& [path, content] : textPairs(item, name)) {
                scenario.files[path] = content;
            }
        } else if (name == "jobs") {
            for (const Value& job : expect(item, Value::Kind::list, name).items) {
                Job read = readJob(job);
                scenario.jobs[read.id] = read;
            }
        } else if (name == "launch") {
            scenario.launch = readJob(item);
        } else if (name == "protocolJobs") {
            // "<protocol path>" or "<protocol path>|<operation>": the job a launch of it makes.
            for (const auto& [protocol, job] : membersOf(expect(item, Value::Kind::members, name))) {
                scenario.protocolJobs[protocol] = readJob(job, false);
            }
        } else if (name == "directories") {
            for (const std::string& directory : texts(item, name)) {
                scenario.directories.insert(directory);
            }
        } else if (name == "checkSessions") {
            scenario.checkSessions = flag(item, name);
        } else if (name == "folders") {
            for (const std::string& folder : texts(item, name)) {
                scenario.database.folders.insert(folder);
            }
        } else if (name == "components") {
            for (const Value& component : expect(item, Value::Kind::list, name).items) {
                readComponent(component, scenario.database);
            }
        } else if (name == "dataObjects") {
            for (const auto& [object, xml] : textPairs(item, name)) {
                scenario.database.dataObjects[object] = xml;
            }
        } else if (name == "lastModified") {
            scenario.database.lastModified =
                wholeNumber(item, name, std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
        } else if (name == "userFolders") {
            for (const auto& [user, bytes] : textPairs(item, name)) {
                scenario.database.userFolders[user] = bytes;
            }
        } else if (name == "packages") {
            for (const auto& [package, paths] : pairs(item, name)) {
                scenario.database.packages[package].insert(paths.begin(), paths.end());
            }
        } else if (name == "calculableCategories") {
            scenario.database.calculableCategories = pairs(item, name);
        } else if (name == "calculableComponents") {
            for (const auto& [property, components] : pairs(item, name)) {
                scenario.database.calculableComponents[property] = components;
            }
        } else if (name == "icons") {
            scenario.database.icons = texts(item, name);
        } else if (name == "messages") {
            scenario.messages = texts(item, name);
        } else if (name == "packageNames") {
            scenario.packageNames = pairs(item, name);
        } else if (name == "addresses") {
            for (const auto& [path, content] : textPairs(item, name)) {
                scenario.addresses[path] = content;
            }
        } else if (name == "hwAddress") {
            scenario.hwAddress = text(item, name);
        } else if (name == "sessionLists") {
            for (const auto& [user, lists] : membersOf(expect(item, Value::Kind::members, name))) {
                scenario.sessionLists[user] = pairs(lists, name + "." + user);
            }
        } else if (name == "replies") {
            for (const auto& [operation, reply] : textPairs(item, name)) {
                scenario.replies[operation] = reply;
            }
        } else if (name == "webPages") {
            for (const auto& [path, page] : membersOf(expect(item, Value::Kind::members, name))) {
                scenario.webPages[path] = readWebPage(page, name + "." + path);
            }
        } else if (name == "schedulerTasks") {
            for (const auto& [user, tasks] : membersOf(expect(item, Value::Kind::members, name))) {
                scenario.designer.schedulerTasks[user] = texts(tasks, name + "." + user);
            }
        } else if (name == "reportStyles") {
            reportStyles = flag(item, name);
        } else {
            fail("unknown member: " + name);
        }
    }
    if (reportStyles) {
        addReportStyles(scenario);
    }
    return scenario;
}

Scenario readScenarioFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        fail("cannot open " + path);
    }
    std::ostringstream text;
    text << file.rdbuf();
    return readScenario(text.str());
}

int Job::poll() {
    if (stopRequested) {
        ++polls;
        return 5;
    }
    const int status = statuses.empty() ? 2 : statuses[std::min(polls, statuses.size() - 1)];
    if (!(status == 11 && holdAtBreak)) {
        ++polls;
    }
    return status;
}

void Job::resume() {
    if (holdAtBreak && !statuses.empty() && statuses[std::min(polls, statuses.size() - 1)] == 11) {
        ++polls;
    }
}

}  // namespace standin
