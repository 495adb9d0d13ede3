// Tests of the data of a drag of server files: a receiver that asks for the contents of each item
// gets exactly the dragged files, one past the last is refused, and asking for the files as local
// addresses fetches each once into private files.
#include <QtCore/QBuffer>
#include <QtCore/QTemporaryDir>
#include <QtCore/QUrl>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "shell/model/DownloadFileTask.h"
#include "document/model/DragFormats.h"
#include "document/ui/OleServerDataSource.h"
#include "appframe/Text.h"

namespace {

// The server's files by path; any other path fails as the file service would.
class ServerFiles : public iServerFileAdapter {
public:
    void CopyFromServer(const char16_t*, const char16_t*, iFileData::iStatus*) override {}
    void OpenFile(const char16_t*, bool) override {}
    void ReadFile(const char16_t* path, kestrel::Array<unsigned char>& bytes) override {
        // Counted before the lookup, so a request for a path that is not in the map counts as a
        // read as well.
        ++reads;
        const auto found = files.find(QString::fromUtf16(path).toStdString());
        if (found == files.end()) {
            throw kestrel::Exception(u"No such server file %ls", path);
        }
        // Append adds after what the array already holds, so it is emptied first and the caller
        // gets this file's bytes alone.
        bytes.resize(0);
        bytes.append(reinterpret_cast<const unsigned char*>(found->second.data()), static_cast<std::uint32_t>(found->second.size()));
    }

    // The length 3 keeps the zero byte inside b.txt; built from the bare literal, the string would
    // end after the first b. Keys are compared as written, so a path must use the same separators
    // as its key.
    std::map<std::string, std::string> files{
        {"Users/u/a.csv", "1,2\n"}, {"Users/u/sub/b.txt", std::string("b\0b", 3)}, {"Users\\v\\a.csv", "v\n"}};
    int reads = 0;
};

// Gives the bytes unconverted, and an empty string when the file cannot be opened.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class ServerFileDrag : public testing::Test {
protected:
    // The source is given the address of the fixture's server. Each test holds the source in a
    // local variable, so it is destroyed before the server and the temporary folder.
    std::unique_ptr<COleServerDataSource> source(std::initializer_list<const char16_t*> paths) {
        kestrel::Array<kestrel::WideString> list;
        for (const char16_t* path : paths) {
            list.add(kestrel::WideString(path));
        }
        return std::make_unique<COleServerDataSource>(&server, list, appframe::toWideString(temp.path()));
    }

    ServerFiles server;
    QTemporaryDir temp;
};

TEST_F(ServerFileDrag, EachItemsContentsComeFromTheServerAndOnePastTheLastIsRefused) {
    const std::unique_ptr<COleServerDataSource> made = source({u"Users/u/a.csv", u"Users/u/sub/b.txt"});
    COleServerDataSource& data = *made;
    const struct {
        int index;
        bool rendered;
        std::string contents;
    } cases[] = {
        {0, true, "1,2\n"},
        {1, true, std::string("b\0b", 3)},  // binary bytes pass unchanged
        {2, false, ""},                     // past the dragged files
        {-1, false, ""},
    };
    for (const auto& row : cases) {
        // A new buffer for each row, so that a refused index is seen to write nothing.
        QBuffer file;
        file.open(QIODevice::WriteOnly);
        EXPECT_EQ(data.OnRenderFileData(row.index, file), row.rendered) << row.index;
        EXPECT_EQ(file.data().toStdString(), row.contents) << row.index;
    }
    // One read for each valid index; 2 and -1 are refused without asking the server.
    EXPECT_EQ(server.reads, 2);
}

TEST_F(ServerFileDrag, AnotherProgramGetsTheFilesAsPrivateLocalCopiesFetchedOnce) {
    // The path stays in the drag below, but reading it now throws.
    server.files.erase("Users/u/sub/b.txt");
    const std::unique_ptr<COleServerDataSource> made = source({u"Users/u/a.csv", u"Users/u/sub/b.txt", u"Users\\v\\a.csv"});
    COleServerDataSource& data = *made;
    EXPECT_TRUE(data.hasFormat(QStringLiteral("text/uri-list")));
    EXPECT_TRUE(data.hasFormat(appframe::toQString(dragformats::ServerFileListType())));
    EXPECT_EQ(data.data(appframe::toQString(dragformats::ServerFileListType())).toStdString(),
              "Users/u/a.csv\nUsers/u/sub/b.txt\nUsers\\v\\a.csv");
    EXPECT_EQ(server.reads, 0) << "the list alone fetches nothing";

    const QList<QUrl> urls = data.urls();
    // Stops the test here on a wrong count, as the loop indexes both entries.
    ASSERT_EQ(urls.size(), 2) << "the file the server could not give is left out";
    const char* contents[] = {"1,2\n", "v\n"};
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(urls[i].isLocalFile());
        const std::filesystem::path path = urls[i].toLocalFile().toStdString();
        EXPECT_EQ(path.filename(), "a.csv") << "named after the server file, whichever separator its path uses";
        // Two levels up is the temporary folder: each copy lies in a subfolder directly below it,
        // which leaves room for two files named a.csv.
        EXPECT_EQ(path.parent_path().parent_path(), std::filesystem::path(temp.path().toStdString()));
        EXPECT_EQ(readFile(path.string()), contents[i]);
        // The mask leaves out the set-id and sticky bits; what remains must be exactly 0600.
        EXPECT_EQ(std::filesystem::status(path).permissions() & std::filesystem::perms::all,
                  std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    }
    EXPECT_NE(urls[0], urls[1]) << "two files of one name do not overwrite each other";
    EXPECT_EQ(data.urls(), urls);
    // Two files fetched and one failed attempt make 3. The second call to urls() does not try the
    // missing file again either, or this would be 4.
    EXPECT_EQ(server.reads, 3) << "asked again, nothing is fetched again";
}

}  // namespace
