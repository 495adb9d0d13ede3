// Which component classes a server has: the classes of the components below "Components", read
// once, the designer's own classes always, and no verdict of "unknown" unless the whole database
// was read.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "connection/model/ComponentClasses.h"

namespace {

using Answer = CComponentClasses::Answer;

// A component database of folders and the classes of their components, by path.
class Database : public iComponentClassSource {
public:
    void FolderNames(const kestrel::WideString& folder, kestrel::Array<kestrel::WideString>& names) override {
        for (const auto& [path, unused] : folders) {
            if (parentOf(path) == text(folder)) {
                names.add(kestrel::WideString(path.substr(path.rfind(u'/') + 1).c_str()));
            }
        }
    }
    void ComponentNames(const kestrel::WideString& folder, kestrel::Array<kestrel::WideString>& names) override {
        for (const auto& [path, unused] : classes) {
            if (parentOf(path) == text(folder)) {
                names.add(kestrel::WideString(path.substr(path.rfind(u'/') + 1).c_str()));
            }
        }
    }
    bool ClassOf(const kestrel::WideString& path, kestrel::WideString& className) override {
        ++reads;
        const auto found = classes.find(text(path));
        if (found == classes.end() || found->second == u"unreadable") {
            return false;
        }
        className = found->second.c_str();
        return true;
    }

    static std::u16string text(const kestrel::WideString& value) { return value.c_str() != nullptr ? value.c_str() : u""; }
    static std::u16string parentOf(const std::u16string& path) { return path.substr(0, path.rfind(u'/')); }

    std::map<std::u16string, bool> folders{{u"Components/Readers", true}, {u"Components/Readers/Old", true}};
    std::map<std::u16string, std::u16string> classes{{u"Components/Keep", u"Veltrane.Filter"},
                                                     {u"Components/Readers/Read", u"Veltrane.Reader"},
                                                     {u"Components/Readers/Old/Write", u"Veltrane.Writer"},
                                                     {u"Protocols/Elsewhere", u"Veltrane.Elsewhere"}};
    int reads = 0;
};

TEST(ComponentClasses, TheClassesOfTheComponentsBelowComponentsAndTheDesignersOwn) {
    Database database;
    CComponentClasses classes;
    const struct {
        const char16_t* className;
        Answer answer;
    } cases[] = {
        {u"Veltrane.Filter", Answer::Known},
        {u"Veltrane.Writer", Answer::Known},  // two folders down
        {u"NoSuchClassQ7", Answer::Unknown},
        {u"Veltrane.Elsewhere", Answer::Unknown},  // a component outside "Components"
        {u"veltrane.filter", Answer::Unknown},     // class tags compare exactly
        {u"Veltrane.Protocol.1", Answer::Known},    // a subprotocol, which the designer makes
        {u"", Answer::Known},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.className, c.className + std::char_traits<char16_t>::length(c.className)));
        EXPECT_EQ(classes.Ask(c.className, database), c.answer);
    }
    EXPECT_EQ(database.reads, 3) << "the database is read once";
    classes.Reset();
    database.classes[u"Components/New"] = u"NoSuchClassQ7";
    EXPECT_EQ(classes.Ask(u"NoSuchClassQ7", database), Answer::Known) << "read again after a log-on";
}

// A component that cannot be read, or more components than the catalogue reads, leave classes it
// has not seen undecided: the server may have them.
TEST(ComponentClasses, WithoutTheWholeDatabaseNoClassIsCalledUnknown) {
    Database unreadable;
    unreadable.classes[u"Components/Broken"] = u"unreadable";
    CComponentClasses classes;
    EXPECT_EQ(classes.Ask(u"Veltrane.Filter", unreadable), Answer::Known);
    EXPECT_EQ(classes.Ask(u"NoSuchClassQ7", unreadable), Answer::CannotTell);

    Database large;
    for (std::uint32_t i = 0; i <= CComponentClasses::MostComponents; ++i) {
        large.classes[u"Components/C" + std::u16string(1, static_cast<char16_t>(u'A' + i % 26)) +
                      std::u16string(1, static_cast<char16_t>(u'A' + i / 26 % 26)) +
                      std::u16string(1, static_cast<char16_t>(u'A' + i / 676))] = u"Veltrane.Filter";
    }
    CComponentClasses capped;
    EXPECT_EQ(capped.Ask(u"NoSuchClassQ7", large), Answer::CannotTell);
    EXPECT_LE(large.reads, static_cast<int>(CComponentClasses::MostComponents));
}

TEST(ComponentClasses, TheUnknownClassText) {
    EXPECT_EQ(std::u16string(CComponentClasses::UnknownClassText(u"NoSuchClassQ7").c_str()),
              u"The server has no component of class \"NoSuchClassQ7\"");
}

}  // namespace
