// Tests of the component registry: registration files, their folder and path rules, library
// loading, the factory map and creation by name through a registration.
#include <gtest/gtest.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "kestrel/Class.h"
#include "kestrel/ClassRegistryFile.h"
#include "kestrel/ComponentRegistry.h"
#include "kestrel/DynamicLibrary.h"
#include "kestrel/ExpatImpl.h"
#include "kestrel/KcmLibraryUtils.h"
#include "kestrel/Object.h"
#include "kestrel/RegistryFolders.h"
#include "kestrelCore/Exception.h"
#include "kestrelCoreTestSupport/TempFolder.h"
#include "kestrelCoreTestSupport/TestSupport.h"

// Checks the registry from its XML files up to objects made by name, partly in this process and
// partly in a spawned one. Text helpers build the expected registration bytes, and the fixture
// sends the registry to a temporary classes folder, so what one test writes can be read back from
// disk or handed to the helper program. The classes folder setting, the error log and the factory
// map are shared by the whole process, which is why the fixtures set or clear them around each
// test. Two small classes with construction and destruction counters stand in for real components
// when the factory map is tested.
extern char** environ;

namespace kestrel {
namespace {

namespace fs = std::filesystem;

using test::messageOf;

// Widens byte by byte and decodes nothing, so the result is right for ASCII text only. It is used
// on the path of the test library, which must therefore be ASCII for the expected message to
// match.
std::u16string wideOf(const std::string& text) {
    return std::u16string(text.begin(), text.end());
}

// Binary mode keeps the \r\n pairs that the byte comparisons look for. A file that cannot be
// opened gives an empty text, not an error. Reading to the end instead of asking for a size also
// lets it read /proc/self/maps.
std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

// The component library of these tests, which the build puts in the library folder beside
// libkestrel.so, and the program that creates its classes in a fresh process.
std::string testComponent() {
    return test::buildFile("../lib/libkestrelRegistryTestComponent.so");
}

std::string registryHelper() {
    return test::buildFile("kestrelRegistryHelper");
}

// The stream is a temporary, so it is flushed and closed when the statement ends and the next line
// can already read the file. An existing file is replaced. The folder is not created, and without
// it nothing is written, so tests that start with this helper make m_classes first.
void writeFile(const fs::path& path, const std::string& content) {
    std::ofstream(path, std::ios::binary) << content;
}

// The whole error log as one text, for messages that span lines.
std::string errorLogText() {
    // Every log line gets its "\n" back, so a message logged over two lines can be searched for as
    // one text with the line feed inside it.
    std::string text;
    for (const std::string& line : test::errorLogLines()) {
        text += line + "\n";
    }
    return text;
}

// A registration file as the writer makes it.
std::string registration(const std::string& progID, const std::string& server, const std::string& description,
                         bool proxy) {
    // Nothing is escaped here: callers pass texts that already have their XML form. Without proxy
    // the attribute is left out altogether instead of being written as "false", because the reader
    // goes by the attribute's name and not by its value.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<vlt:class>\r\n\t<vlt:progid>" + progID +
           "</vlt:progid>\r\n\t<vlt:server" + (proxy ? " proxy=\"true\"" : "") + ">" + server +
           "</vlt:server>\r\n\t<vlt:description>" + description + "</vlt:description>\r\n</vlt:class>\r\n";
}

// Points the registry at a fresh folder of its own for each test and takes it away afterwards.
class RegistryFolderTest : public testing::Test {
protected:
    // Only the path of the classes folder is set; the folder itself does not exist yet, which lets
    // tests see whether the registry creates it. The log is cleared so that later searches find
    // messages of this test alone.
    void SetUp() override {
        m_root = m_folder.path();
        m_classes = m_root / "classes";
        setClassesFolder(m_classes.c_str());
        test::clearErrorLog();
    }
    // Ends the redirection while the temporary folder still exists, since m_folder is destroyed
    // only after this call. Tests without the fixture, such as ClassesFolderLiesBesideTheLibrary,
    // must not see the redirected path.
    void TearDown() override { setClassesFolder(nullptr); }

    test::TempFolder m_folder;
    fs::path m_root;
    fs::path m_classes;
};

// ---- Names and folders

TEST(ComponentRegistryNames, OnlyPlainClassNamesCanNameAFile) {
    struct Case {
        const char* name;
        bool plain;
        const char* why;
    };
    // A name becomes part of a file path, so the refused rows cover separators, parent steps and
    // characters outside the plain set. "a..b" would stay inside the folder, yet it is refused
    // too, because two dots in a row are ruled out wherever they stand. The last row is one letter
    // written as two UTF-8 bytes.
    const Case cases[] = {
        {"Veltrane.SslInitializer.1", true, "a ProgID"},
        {"Veltrane.x_y-Z.09", true, "underscore, hyphen and digits"},
        {"", false, "empty"},
        {"../Veltrane.X", false, "leaves the folder upwards"},
        {"a..b", false, "two dots anywhere"},
        {"..", false, "the parent folder itself"},
        {"sub/Veltrane.X", false, "a path separator"},
        {"/etc/passwd", false, "an absolute path"},
        {"a\\b", false, "a backslash"},
        {"Veltrane X", false, "a blank"},
        {"Veltrane.\xC3\xA9", false, "a letter outside ASCII"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(isPlainClassName(c.name), c.plain) << c.why << ": \"" << c.name << "\"";
    }
    // Null gets the same answer as a bad name, so callers need no check of their own before
    // asking.
    EXPECT_FALSE(isPlainClassName(nullptr));
}

TEST(ComponentRegistryNames, ClassesFolderLiesBesideTheLibrary) {
    // The path of the component contains a "../lib" step. canonical() resolves it and any symbolic
    // links, and without that the comparison with the resolved library folder would fail on
    // spelling alone.
    const fs::path folder = fs::canonical(fs::path(testComponent()).parent_path());
    EXPECT_EQ(std::string(getLibraryFolder().c_str()), folder.string());
    EXPECT_EQ(std::string(getClassesFolder().c_str()), (folder / "classes").string());
}

// ---- The registration file

TEST_F(RegistryFolderTest, WriterProducesTheRegistrationBytesAndCreatesTheFolder) {
    // The expected bytes are spelled out here instead of coming from registration(). That ties the
    // helper to the real format, so the second half of this test and the later tests can rely on
    // it.
    CClassRegistryFile proxy("Veltrane.SslInitializer.1", "/opt/v/lib/libzqSSL.so", "TLS initializer", true);
    proxy.ExportDataFile("Veltrane.SslInitializer.1");
    EXPECT_EQ(readFile(m_classes / "Veltrane.SslInitializer.1.xml"),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
              "<vlt:class>\r\n"
              "\t<vlt:progid>Veltrane.SslInitializer.1</vlt:progid>\r\n"
              "\t<vlt:server proxy=\"true\">/opt/v/lib/libzqSSL.so</vlt:server>\r\n"
              "\t<vlt:description>TLS initializer</vlt:description>\r\n"
              "</vlt:class>\r\n");

    // An empty description still gets its pair of tags, and a registration that is no proxy has a
    // bare server tag.
    CClassRegistryFile direct("Veltrane.Direct.1", "/opt/v/lib/libX.so", "", false);
    direct.ExportDataFile("Veltrane.Direct.1");
    EXPECT_EQ(readFile(m_classes / "Veltrane.Direct.1.xml"),
              registration("Veltrane.Direct.1", "/opt/v/lib/libX.so", "", false));
}

TEST_F(RegistryFolderTest, TextsAreEscapedAndReadBackUnchanged) {
    // Holds each kind of character that the writer treats differently. The markup characters
    // become entities, while quotes and the tab stay as they are. \r and \n become &#13; and
    // &#10;, because an XML parser turns a raw \r\n into a single \n and the text would come back
    // changed.
    const char* description = "a<b> & \"c\"\r\nline two\ttab";
    CClassRegistryFile written("Veltrane.Escaped.1", "/opt/v & w/lib<1>.so", description, false);
    written.ExportDataFile("Veltrane.Escaped.1");
    EXPECT_EQ(readFile(m_classes / "Veltrane.Escaped.1.xml"),
              registration("Veltrane.Escaped.1", "/opt/v &amp; w/lib&lt;1&gt;.so",
                           "a&lt;b&gt; &amp; \"c\"&#13;&#10;line two\ttab", false));

    // A fresh object is used for reading, so the values below can only come from the file and not
    // from what the writing object still holds.
    CClassRegistryFile read;
    ASSERT_TRUE(read.ImportDataFile("Veltrane.Escaped.1"));
    EXPECT_STREQ(read.getProgID().c_str(), "Veltrane.Escaped.1");
    EXPECT_STREQ(read.getServerPath().c_str(), "/opt/v & w/lib<1>.so");
    EXPECT_STREQ(read.getDescription().c_str(), description);
    EXPECT_FALSE(read.isProxy());
    EXPECT_TRUE(read.isLoaded());
}

TEST_F(RegistryFolderTest, TextsWithoutAnXmlFormAreRefused) {
    // The constructor takes the text as it is; the refusal comes at export. \a is character 7,
    // which XML 1.0 cannot hold even as a character reference, so escaping is no way out.
    CClassRegistryFile file("Veltrane.Bell.1", "/opt/lib.so", "bell\a", false);
    try {
        file.ExportDataFile("Veltrane.Bell.1");
        FAIL() << "a control character was written";
    } catch (const Exception& e) {
        EXPECT_EQ(messageOf(e), u"Unable to write character 0x7 to a registration file");
    }
}

TEST_F(RegistryFolderTest, NumberedFilesOfAnUnbrokenRunTakeOverTheName) {
    struct Case {
        std::vector<std::string> present;
        std::string expected;
        const char* why;
    };
    // The search counts up from 1 and stops at the first number that is missing. With X.1 and X.3
    // present, 1 is found and 2 is not, so X.1 is chosen and X.3 is not reached. With X.2 alone
    // the run never starts and the plain name is the answer, although no such file exists.
    const Case cases[] = {
        {{}, "Veltrane.X.xml", "no file at all"},
        {{"Veltrane.X.xml"}, "Veltrane.X.xml", "only the plain name"},
        {{"Veltrane.X.xml", "Veltrane.X.1.xml", "Veltrane.X.2.xml"}, "Veltrane.X.2.xml", "the highest of the run"},
        {{"Veltrane.X.2.xml"}, "Veltrane.X.xml", "a run must start at 1 (the plain name is missing)"},
        {{"Veltrane.X.1.xml", "Veltrane.X.3.xml"}, "Veltrane.X.1.xml", "a gap ends the run"},
    };
    for (const Case& c : cases) {
        // Files left by the row before could lengthen the run of the next one, so each row starts
        // with an empty folder.
        fs::remove_all(m_classes);
        fs::create_directory(m_classes);
        for (const std::string& name : c.present) {
            // Each file carries its own file name as server path. After an import, the server path
            // therefore tells which file was really read.
            writeFile(m_classes / name, registration("Veltrane.X", name, "", false));
        }
        CClassRegistryFile file;
        EXPECT_EQ(std::string(file.ConstructFilePath("Veltrane.X").c_str()), (m_classes / c.expected).string())
            << c.why;
        // Two rows expect a path at which no file lies, and for these only the path is compared.
        // For the others, import and removal must both settle on the file that ConstructFilePath
        // named.
        if (fs::exists(m_classes / c.expected)) {
            ASSERT_TRUE(file.ImportDataFile("Veltrane.X")) << c.why;
            EXPECT_EQ(std::string(file.getServerPath().c_str()), c.expected) << c.why << ": the file read";
            EXPECT_TRUE(file.RemoveDataFile("Veltrane.X")) << c.why;
            EXPECT_FALSE(fs::exists(m_classes / c.expected)) << c.why << ": the file removed";
        }
    }
}

TEST_F(RegistryFolderTest, ReaderTakesTextsOnlyWhereTheyBelong) {
    struct Case {
        std::string content;
        bool parses;
        const char* progID;
        const char* server;
        bool proxy;
        const char* why;
    };
    // Where a text is missing, the expected value is empty. In the row with mismatched tags the
    // server text comes before the faulty end tag, yet the server path must stay empty. The long
    // comment has 2 << 20, that is 2,097,152 characters, so the texts after it are found only if
    // the reader gets through the whole file.
    const Case cases[] = {
        {registration("Veltrane.R.1", "/l/a.so", "d", true), true, "Veltrane.R.1", "/l/a.so", true,
         "the written form"},
        {"<vlt:class><vlt:server proxy=\"false\">/l/a.so</vlt:server></vlt:class>", true, "", "/l/a.so", true,
         "only the attribute's name makes a proxy"},
        {"<vlt:class><vlt:server other=\"1\" proxy=\"true\">/l/a.so</vlt:server></vlt:class>", true, "", "/l/a.so",
         false, "only the first attribute is looked at"},
        {"<root><vlt:progid>Outside</vlt:progid><vlt:class><vlt:server>/l/b.so</vlt:server></vlt:class></root>",
         true, "", "/l/b.so", false, "a ProgID outside vlt:class is ignored"},
        {"<vlt:class><vlt:progid>A</vlt:progid><vlt:server>/l/c.so</vlt:server><vlt:class>", true, "A", "/l/c.so",
         false, "an unfinished document is not an error: the last piece is never final"},
        {"<vlt:class><vlt:server>/l/d.so</vlt:progid></vlt:class>", false, "", "", false,
         "mismatched tags stop the read"},
        {"<vlt:class><!--" + std::string(2u << 20, 'c') + "--><vlt:progid>L</vlt:progid>"
             "<vlt:server>/l/e.so</vlt:server></vlt:class>",
         true, "L", "/l/e.so", false, "a comment of 2 MB before the texts"},
    };
    fs::create_directory(m_classes);
    for (const Case& c : cases) {
        // All rows reuse one file name, as each write replaces the content before. The reading
        // object is new for each row, so no value of an earlier row can pass for a result.
        writeFile(m_classes / "Veltrane.R.1.xml", c.content);
        CClassRegistryFile file;
        EXPECT_EQ(file.ImportDataFile("Veltrane.R.1"), c.parses) << c.why;
        EXPECT_STREQ(file.getProgID().c_str(), c.progID) << c.why;
        EXPECT_STREQ(file.getServerPath().c_str(), c.server) << c.why;
        EXPECT_EQ(file.isProxy(), c.proxy) << c.why;
    }
}

TEST_F(RegistryFolderTest, MissingFileIsReportedWithItsPath) {
    // A missing file is an ordinary outcome: validating, importing and removing all answer false
    // and do not throw. The warning spans two log lines and holds the full path that was tried.
    CClassRegistryFile file;
    EXPECT_FALSE(file.ValidateClassName("Veltrane.Missing.1"));
    EXPECT_FALSE(file.ImportDataFile("Veltrane.Missing.1"));
    EXPECT_NE(errorLogText().find("WARN: Component Veltrane.Missing.1 is not registered.\nFile does not exist: " +
                                  (m_classes / "Veltrane.Missing.1.xml").string() + "."),
              std::string::npos)
        << errorLogText();
    EXPECT_FALSE(file.RemoveDataFile("Veltrane.Missing.1"));
}

TEST_F(RegistryFolderTest, NamesThatAreNoPlainClassNamesNeverReachTheFileSystem) {
    // A valid registration just outside the classes folder, which the names below point at.
    writeFile(m_root / "outside.xml", registration("outside", "/l/evil.so", "", false));
    // The first name would lead from the classes folder to the file just written, so if it were
    // accepted the server path would come back as /l/evil.so. Questions about such a name answer
    // false, while calls that must produce a path or a file throw.
    for (const char* name : {"../outside", "/etc/outside", "sub/x", ".."}) {
        CClassRegistryFile file;
        EXPECT_FALSE(file.ValidateClassName(name)) << name;
        EXPECT_FALSE(file.ImportDataFile(name)) << name;
        EXPECT_TRUE(file.getServerPath().isEmpty()) << name;
        EXPECT_THROW(file.ConstructFilePath(name), Exception) << name;
        EXPECT_THROW(file.ExportDataFile(name), Exception) << name;
    }
    // Exporting creates the classes folder when it is missing, as the writer test shows. Its
    // absence here proves that the name is checked before anything is created.
    EXPECT_FALSE(fs::exists(m_classes)) << "not even the classes folder was made";
    // This message would mean that a path had been built from the name and looked up. Its absence
    // tells a refusal of the name apart from a file that was merely not found.
    EXPECT_EQ(errorLogText().find("File does not exist"), std::string::npos) << errorLogText();
}

// ---- Errors inside the parser's callbacks

// Its start-element callback throws a kestrel::Exception for <kestrel/> and another error for
// <other/>.
class ThrowingParser : public CExpatImpl {
public:
    // Feeds the whole text as one final piece. The buffer belongs to the parser, so the text is
    // copied in before ParseBuffer is told how many bytes are valid. The result is kept in a local
    // because the parser is destroyed before returning.
    bool parse(const std::string& text) {
        Create();
        void* buffer = GetBuffer(static_cast<int>(text.size()));
        if (buffer == nullptr) {
            return false;
        }
        std::memcpy(buffer, text.data(), text.size());
        const bool parsed = ParseBuffer(static_cast<int>(text.size()), true);
        Destroy();
        return parsed;
    }
    int elements = 0;

protected:
    // The handler can be enabled only once Create has made the parser. Without this step
    // OnStartElement would not be called and the count would stay at zero.
    void OnPostCreate() override { EnableStartElementHandler(); }
    void OnStartElement(const char* name, const char**) override {
        // Counted before the throw, so the element that throws is included.
        ++elements;
        if (std::string(name) == "kestrel") {
            throw Exception(u"thrown in a callback");
        }
        if (std::string(name) == "other") {
            throw std::runtime_error("thrown in a callback");
        }
    }
};

TEST(CExpatImpl, AnErrorInACallbackIsRecordedAndStopsTheParse) {
    struct Case {
        const char* document;
        const char* logged;
        const char* why;
    };
    // In both documents <a> is element 1 and the throwing element is 2. A parse that went on would
    // reach <b/> and count 3. The two rows differ in the logged text, which tells the project's
    // own exceptions from any other error.
    const Case cases[] = {
        {"<a><kestrel/><b/></a>", "CExpatImpl::StartElementHandler: Quillon exception caught", "a kestrel error"},
        {"<a><other/><b/></a>", "CExpatImpl::StartElementHandler: Severe error caught", "any other error"},
    };
    for (const Case& c : cases) {
        test::clearErrorLog();
        ThrowingParser parser;
        // The callbacks are called from Expat, which is C code that an exception must not unwind
        // through. The error therefore has to surface as a false result, and an exception leaving
        // parse() would fail the test.
        EXPECT_FALSE(parser.parse(c.document)) << c.why;
        EXPECT_EQ(parser.elements, 2) << c.why << ": no callback after the error";
        EXPECT_NE(errorLogText().find(c.logged), std::string::npos) << c.why << "\n" << errorLogText();
    }
}

// ---- DynamicLibrary

TEST(DynamicLibrary, FailuresLeaveTheirTextAndSymbolsNeedAnOpenLibrary) {
    DynamicLibrary library;
    // Null means that nothing has been tried yet, while an empty text means that the last
    // operation succeeded, as SymbolsOfAnOpenLibrary shows.
    EXPECT_EQ(library.getErrorMessage(), nullptr) << "no text before any operation";
    try {
        // The false says that a missing symbol is acceptable, but it does not cover a missing
        // library, so the call still throws.
        library.getSymbol("DllRegisterServer", false);
        FAIL() << "a symbol came from no library";
    } catch (const Exception& e) {
        EXPECT_EQ(messageOf(e), u"No library is loaded, unable to load symbol \"DllRegisterServer\"");
    }

    EXPECT_FALSE(library.open("/nonexistent/libMissing.so"));
    const std::u16string text = library.getErrorMessage();
    // rfind with position 0 tests for a prefix. Only the part before the loader's own explanation
    // is compared, since that wording depends on the system.
    EXPECT_EQ(text.rfind(u"Error loading dynamic library /nonexistent/libMissing.so: ", 0), 0u) << "got: "
                                                                                                  << text.size();
    EXPECT_THROW(library.openOrThrow("/nonexistent/libMissing.so"), Exception);
    try {
        library.getSymbol("DllRegisterServer", false);
        FAIL() << "a symbol came from a library that did not open";
    } catch (const Exception& e) {
        // After a failed open the object still remembers the path, so the message names the
        // library that was tried instead of saying that none is loaded.
        EXPECT_EQ(messageOf(e),
                  u"Library /nonexistent/libMissing.so is not loaded, unable to load symbol \"DllRegisterServer\"");
    }
    EXPECT_TRUE(library.close()) << "closing nothing succeeds";
}

TEST(DynamicLibrary, SymbolsOfAnOpenLibrary) {
    const std::string path = testComponent();
    DynamicLibrary library(path.c_str());
    // The null check must stop the test, because building a string from a null pointer in the next
    // line is undefined.
    ASSERT_NE(library.getErrorMessage(), nullptr);
    ASSERT_EQ(std::u16string(library.getErrorMessage()), u"");
    EXPECT_NE(library.getSymbol("DllRegisterServer", true), nullptr);

    // With false a missing symbol gives null and leaves its text to be fetched; with true the same
    // text arrives as an exception. Both forms are compared with one expected string.
    EXPECT_EQ(library.getSymbol("NoSuchSymbol", false), nullptr);
    const std::u16string expected = u"Error loading symbol \"NoSuchSymbol\" from " + wideOf(path) + u".";
    EXPECT_EQ(std::u16string(library.getErrorMessage()), expected);
    try {
        library.getSymbol("NoSuchSymbol", true);
        FAIL() << "a missing symbol that must exist was not reported";
    } catch (const Exception& e) {
        EXPECT_EQ(messageOf(e), expected);
    }
    EXPECT_TRUE(library.close());
    // A successful close replaces the text of the failed lookup with an empty one, so an old error
    // does not linger.
    EXPECT_EQ(std::u16string(library.getErrorMessage()), u"");
}

// ---- Creation by name through the registration

using EntryPoint = std::int32_t (*)();

// Runs DllRegisterServer or DllUnregisterServer of the test component library.
std::int32_t callEntryPoint(const char* name) {
    // The library must stay open while its entry point runs. The local object ensures this, since
    // it is destroyed only after the call has delivered its result.
    DynamicLibrary component(testComponent().c_str());
    return reinterpret_cast<EntryPoint>(component.getSymbol(name, true))();
}

// Makes the class in a fresh process, which has bound nothing but kestrel's own classes; its
// output ("created <tag name>" or "error <message>").
std::string createInFreshProcess(const fs::path& classes, const std::string& name) {
    int output[2];
    if (::pipe(output) != 0) {
        return "(no pipe)";
    }
    // The helper's arguments in order: its own path as argv[0], the classes folder, the error log
    // and the class name. The strings must outlive the spawn call, because argv only points into
    // them.
    std::vector<std::string> arguments = {registryHelper(), classes.string(), test::errorLogPath(), name};
    std::vector<char*> argv;
    for (std::string& argument : arguments) {
        argv.push_back(argument.data());
    }
    // posix_spawn finds the end of the argument list by this null pointer.
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // In the child, standard output becomes the write end of the pipe, so whatever it prints
    // arrives in the read loop below. The read end is of no use there and is closed.
    posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, output[0]);
    pid_t pid = -1;
    // The result is an error number, with 0 for success; pid has a meaning only in that case.
    const int spawned = ::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(output[1]);
    std::string text;
    char buffer[256];
    // read() reports the end only when no process holds the write end any more. The parent's copy
    // must therefore be closed before this loop, or it would wait forever after the child has
    // exited.
    for (ssize_t count; (count = ::read(output[0], buffer, sizeof buffer)) > 0;) {
        text.append(buffer, static_cast<std::size_t>(count));
    }
    ::close(output[0]);
    // Checked only now so that both pipe ends are closed on this path too. No child exists then,
    // so there is nothing to wait for.
    if (spawned != 0) {
        return "(not started)";
    }
    // Waiting comes after the output has been drained: a child blocked on a full pipe would not
    // exit. The call also collects the finished process, and its exit status is not used.
    int status = 0;
    ::waitpid(pid, &status, 0);
    return text;
}

TEST_F(RegistryFolderTest, ALibraryRegistersItsClassesAndAFreshProcessCreatesThemByName) {
    // The component registers itself under its resolved path, so the expected server text must be
    // resolved in the same way.
    const std::string library = fs::canonical(testComponent()).string();
    ASSERT_EQ(callEntryPoint("DllRegisterServer"), RegistrationSucceeded);
    EXPECT_EQ(readFile(m_classes / "Veltrane.test.RegistryProbe.1.xml"),
              registration("Veltrane.test.RegistryProbe.1", library, "Registry test class", true));
    EXPECT_EQ(readFile(m_classes / "Veltrane.test.FactoryProbe.1.xml"),
              registration("Veltrane.test.FactoryProbe.1", library, "Made by the factory function", false));

    struct Case {
        const char* name;
        const char* output;
        const char* why;
    };
    // The first two rows cover both ways to an object, by a class that binds itself on loading and
    // by the factory function. The last path really leads to a registration file when joined to
    // the classes folder, so only the check of the name can refuse it.
    const Case cases[] = {
        {"Veltrane.test.RegistryProbe.1", "created Veltrane.test.RegistryProbe.1\n",
         "loading the library of a proxy registration binds the class"},
        {"Veltrane.test.FactoryProbe.1", "created Veltrane.test.FactoryProbe.1\n",
         "a registration that is no proxy asks the library's factory function"},
        {"Veltrane.test.Unknown.1", "error Class Veltrane.test.Unknown.1 not registered.\n", "an unknown name"},
        {"../classes/Veltrane.test.RegistryProbe.1",
         "error Class ../classes/Veltrane.test.RegistryProbe.1 not registered.\n",
         "a path is refused even where it leads to a registration"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(createInFreshProcess(m_classes, c.name), c.output) << c.why;
    }

    ASSERT_EQ(callEntryPoint("DllUnregisterServer"), RegistrationSucceeded);
    EXPECT_FALSE(fs::exists(m_classes / "Veltrane.test.RegistryProbe.1.xml"));
    EXPECT_FALSE(fs::exists(m_classes / "Veltrane.test.FactoryProbe.1.xml"));
    EXPECT_EQ(callEntryPoint("DllUnregisterServer"), RegistrationSucceeded) << "a missing file is no error";
    // The library still lies in its place, so this failure shows that a fresh process finds the
    // class through the registration file alone.
    EXPECT_EQ(createInFreshProcess(m_classes, "Veltrane.test.RegistryProbe.1"),
              "error Class Veltrane.test.RegistryProbe.1 not registered.\n");
}

TEST_F(RegistryFolderTest, ALibraryOutsideTheLibraryFolderIsNotLoaded) {
    // The copy is a working component with a proper registration. Its location is all that sets it
    // apart, so no other cause can explain the refusal.
    const fs::path copy = m_root / "libElsewhere.so";
    fs::copy_file(testComponent(), copy);
    CClassRegistryFile("Veltrane.test.Elsewhere.1", copy.c_str(), "", true).ExportDataFile("Veltrane.test.Elsewhere.1");

    EXPECT_EQ(createInstance("Veltrane.test.Elsewhere.1"), nullptr);
    EXPECT_NE(errorLogText().find("WARN: Library " + copy.string() +
                                  " registered for class Veltrane.test.Elsewhere.1 is not in the library folder " +
                                  std::string(getLibraryFolder().c_str()) + "; it is not loaded."),
              std::string::npos)
        << errorLogText();
    // The kernel lists each mapped file of the process here. The warning alone would not prove
    // that the library was kept out, as it could also be logged after loading.
    EXPECT_EQ(readFile("/proc/self/maps").find(copy.string()), std::string::npos) << "the copy was loaded";
}

TEST_F(RegistryFolderTest, RegistrationQueriesReadTheFile) {
    fs::create_directory(m_classes);
    // The two bytes C3 A9 must come back as the single unit U+00E9. Widening byte by byte would
    // give two units. The libraries named here need not exist, since these queries read only the
    // registration.
    writeFile(m_classes / "Veltrane.test.Proxy.1.xml", registration("Veltrane.test.Proxy.1", "/l/\xC3\xA9.so", "", true));
    writeFile(m_classes / "Veltrane.test.Direct.1.xml", registration("Veltrane.test.Direct.1", "/l/d.so", "", false));
    struct Case {
        const char* name;
        bool registered;
        bool notProxy;
        std::u16string server;
        const char* why;
    };
    // The notProxy result is false both for a proxy and for a name without registration. The
    // server path tells them apart: filled for the first, empty for the second.
    const Case cases[] = {
        {"Veltrane.test.Proxy.1", true, false, u"/l/\u00E9.so", "a proxy registration; the path read as UTF-8"},
        {"Veltrane.test.Direct.1", true, true, u"/l/d.so", "a registration for the factory function"},
        {"Veltrane.test.None.1", false, false, u"", "no file: the path is emptied"},
        {"../classes/Veltrane.test.Direct.1", false, false, u"", "no plain class name"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(isClassNameRegistered(c.name), c.registered) << c.why;
        // Filled beforehand to show that the call overwrites its output even when it finds
        // nothing; otherwise a caller could take an old path for a result.
        WideString server(u"left over");
        EXPECT_EQ(ServerPathFromClassName(ClassTag::lookup(c.name), server), c.notProxy) << c.why;
        EXPECT_EQ(std::u16string(server.c_str()), c.server) << c.why;
    }
}

// ---- The factory component map

// Counts its second construction steps and its destructions.
class FactoryMade final : public DynamicObject {
public:
    static int finalConstructs;
    static int destroyed;

    static const ClassTagDecl& Tag() {
        static const ClassTagDecl tag("Veltrane.test.FactoryMade.2");
        return tag;
    }
    static ClassImp<FactoryMade>& m_class() {
        // Allocated once and not deleted, so the class object stays usable for objects that are
        // released while the process is shutting down.
        static ClassImp<FactoryMade>* const instance = new ClassImp<FactoryMade>();
        return *instance;
    }
    static Object* newInstance() { return new FactoryMade(); }

    const ClassTag& getClassTag() const override { return Tag(); }
    Class& getClass() const override { return m_class(); }
    // The destructor is private, so an object can end only through this method. That keeps the
    // destruction counter tied to reference counting and rules out instances on the stack.
    void deleteInstance() override { delete this; }
    void FinalConstruct() override { ++finalConstructs; }

protected:
    void* _SeekClassIdentity(const ClassTag& tag) const override {
        // Answers for its own tag with the address of this part and passes any other tag to the
        // base. This chain is how an object is found to be a DynamicObject or not.
        return tag == Tag() ? partAddress(this) : DynamicObject::_SeekClassIdentity(tag);
    }

private:
    ~FactoryMade() override { ++destroyed; }
};
int FactoryMade::finalConstructs = 0;
int FactoryMade::destroyed = 0;

// A counted class that is no DynamicObject.
class PlainCounted final : public CountedObject {
public:
    static int destroyed;

    static const ClassTagDecl& Tag() {
        static const ClassTagDecl tag("Veltrane.test.PlainCounted.1");
        return tag;
    }
    static ClassImp<PlainCounted>& m_class() {
        static ClassImp<PlainCounted>* const instance = new ClassImp<PlainCounted>();
        return *instance;
    }
    static Object* newInstance() { return new PlainCounted(); }

    const ClassTag& getClassTag() const override { return Tag(); }
    Class& getClass() const override { return m_class(); }
    void deleteInstance() override { delete this; }

protected:
    void* _SeekClassIdentity(const ClassTag& tag) const override {
        return tag == Tag() ? partAddress(this) : CountedObject::_SeekClassIdentity(tag);
    }

private:
    ~PlainCounted() override { ++destroyed; }
};
int PlainCounted::destroyed = 0;

// The comma expression calls both m_class functions during static initialization, so the class
// objects exist before a test asks for them by name. The bool only gives the calls a place to run.
[[maybe_unused]] const bool factoryClassesBound = (FactoryMade::m_class(), PlainCounted::m_class(), true);

class FactoryComponentMap : public RegistryFolderTest {
protected:
    void SetUp() override {
        RegistryFolderTest::SetUp();
        // The map outlives a single test. It is cleared before the counters are set to zero,
        // because clearing can release a kept instance and so raise the destruction count.
        CKcmLibraryUtils::ClearFactoryComponentMap();
        FactoryMade::finalConstructs = 0;
        FactoryMade::destroyed = 0;
        PlainCounted::destroyed = 0;
    }
    void TearDown() override {
        CKcmLibraryUtils::ClearFactoryComponentMap();
        RegistryFolderTest::TearDown();
    }
};

TEST_F(FactoryComponentMap, MakesTheEntryOrTheHighestNumberedOneAfterItsSecondConstructionStep) {
    // Without a map the answer is null, whereas a map that lacks the class makes the same call
    // throw, as the table below shows.
    EXPECT_EQ(CKcmLibraryUtils::CreateClassInstance("Veltrane.test.FactoryMade.2"), nullptr) << "no map yet";
    CKcmLibraryUtils::InitFactoryComponentMap();
    CKcmLibraryUtils::PopulateFactoryComponentMap(CKcmClassInfo("Veltrane.test.FactoryMade.1", "", 2));
    CKcmLibraryUtils::PopulateFactoryComponentMap(CKcmClassInfo("Veltrane.test.FactoryMade.2", "", 2));
    CKcmLibraryUtils::PopulateFactoryComponentMap(CKcmClassInfo("Veltrane.test.PlainCounted.1", "", 2));

    // FactoryMade.1 has no class: choosing it would fail.
    for (const char* progID : {"Veltrane.test.FactoryMade", "VELTRANE.TEST.FACTORYMADE.2"}) {
        // The bare name has no entry of its own and goes to the highest number, 2. The second
        // spelling matches an entry directly although its case differs.
        DynamicObject* made = CKcmLibraryUtils::CreateClassInstance(progID);
        ASSERT_NE(made, nullptr) << progID;
        EXPECT_EQ(made->getClassTag(), FactoryMade::Tag()) << progID;
        EXPECT_EQ(made->getRefCount(), 0u) << progID << ": the factory's own reference is undone";
        // Releasing an object whose count is still zero destroys it. Two rounds of the loop thus
        // give the two destructions expected below.
        made->release();
    }
    EXPECT_EQ(FactoryMade::finalConstructs, 2);
    EXPECT_EQ(FactoryMade::destroyed, 2);

    struct Case {
        const char* progID;
        std::u16string message;
        const char* why;
    };
    const Case cases[] = {
        {"Veltrane.test.Nothing", u"Failed to find information for class Veltrane.test.Nothing\n",
         "neither the ProgID nor ProgID.1 is in the map"},
        {"Veltrane.test.PlainCounted.1",
         u"Failed to cast class Veltrane.test.PlainCounted.1 to a kestrel::DynamicObject\n",
         "the class makes no DynamicObject"},
    };
    for (const Case& c : cases) {
        try {
            CKcmLibraryUtils::CreateClassInstance(c.progID);
            ADD_FAILURE() << c.why << ": nothing thrown";
        } catch (const Exception& e) {
            EXPECT_EQ(messageOf(e), c.message) << c.why;
        }
    }
    // The object had already been made when the cast failed, so the factory must destroy it before
    // it throws.
    EXPECT_EQ(PlainCounted::destroyed, 1) << "the object that was no DynamicObject is not left behind";
}

TEST_F(FactoryComponentMap, AClassWithoutRegistrationFileHasOneKeptInstance) {
    CKcmLibraryUtils::InitFactoryComponentMap();
    const CKcmClassInfo kept("Veltrane.test.FactoryMade.2", "", CKcmClassInfo::NoRegistrationFile);
    CKcmLibraryUtils::PopulateFactoryComponentMap(kept);
    // The instance is made as soon as the entry is added, not at the first request, so the second
    // construction step has already run once.
    EXPECT_EQ(FactoryMade::finalConstructs, 1);
    EXPECT_EQ(FactoryMade::destroyed, 0);
    CKcmLibraryUtils::PopulateFactoryComponentMap(kept);
    EXPECT_EQ(FactoryMade::destroyed, 1) << "the new instance replaces the one kept before";
    CKcmLibraryUtils::ClearFactoryComponentMap();
    EXPECT_EQ(FactoryMade::destroyed, 2) << "clearing the map lets the kept instance go";

    // Registers the same kind of class through the library-wide call. Its entry is skipped, so
    // asking for the name afterwards finds no registration.
    Array<CKcmClassInfo> classes;
    classes.add(kept);
    CKcmLibraryUtils::RegisterLibraryClasses(classes, "/l/x.so");
    EXPECT_FALSE(isClassNameRegistered("Veltrane.test.FactoryMade.2")) << "such a class gets no file";
}

}  // namespace
}  // namespace kestrel
