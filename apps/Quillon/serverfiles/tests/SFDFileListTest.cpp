// The server file list, look-in box and name field as real widgets, offscreen, over a temporary
// folder and the stand-in: what the rows show after loads, sorts, filters, renames, drops and
// drags, the welcome page and its errors, and Up One Level back to it.
#include "serverfiles/ui/SFDFileList.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <QtCore/QMimeData>
#include <QtCore/QUrl>
#include <QtGui/QDragEnterEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QHeaderView>

#include <gtest/gtest.h>

#include "appframeTestSupport/MessageBoxAnswers.h"
#include "document/model/DragFormats.h"
#include "frame/model/DropFileRules.h"
#include "appframe/Text.h"
#include "serverfiles/model/SFDAdapter.h"
#include "serverfiles/ui/SFDLookIn.h"
#include "serverfiles/ui/SFDQtText.h"
#include "serverfiles/model/SFDText.h"
#include "serverfiles/tests/SFDServerFixture.h"

namespace {

namespace fs = std::filesystem;
using sfdtest::SFDServer;

// What the dialog hears from its controls, and Up One Level's way back to the welcome page.
class Events : public iSFDFileListEvents, public iSFDLookInEvents {
public:
    void OnFileListItemChanged(const std::vector<CSFDListItem>&) override { ++changes; }
    void OnFileListDblClick(const std::vector<CSFDListItem>&) override {}
    void OnFileListRtClick(const std::vector<CSFDListItem>&) override {}
    void OnFileListItemRenamed(const std::vector<CSFDListItem>&) override { ++renames; }
    // Loads aloud: a folder that cannot be loaded opens a message box, which a test has to expect.
    void OnLookInSelChange(const CSFDLookInItem& item) override { list->LoadFolder(&item.path, item.isLocal, false, nullptr); }
    // Loads quietly: a path that cannot be loaded, or an empty one, leads to the welcome page
    // without a box.
    void LoadPath(const sfd::Text& path, bool isLocal) override { list->LoadFolder(&path, isLocal, true, nullptr); }

    // Set by the fixture's constructor, since the list itself needs the events object first. It
    // must point to a list before the look-in box reports anything, because both loading callbacks
    // use it unchecked.
    CSFDFileList* list = nullptr;
    int changes = 0;
    int renames = 0;
};

class SFDFileListUi : public SFDServer {
protected:
    // The second argument of Init limits the choice to folders; false here lets files be selected
    // as well. The test for folder choosers builds its own list with true.
    SFDFileListUi() {
        events.list = &list;
        list.Init(true, false);
        list.resize(500, 400);
    }

    // The rows' texts, column by column: "name|size".
    std::vector<std::string> rows(int columns = 1) const {
        // With columns = 2 a one-byte file reads "A.txt|1 KB", and a folder reads "z|" because its
        // size text is empty. With the default only the names are returned.
        std::vector<std::string> out;
        for (int i = 0; i < list.topLevelItemCount(); ++i) {
            std::string row = list.topLevelItem(i)->text(0).toStdString();
            for (int c = 1; c < columns; ++c) {
                row += "|" + list.topLevelItem(i)->text(c).toStdString();
            }
            out.push_back(row);
        }
        return out;
    }

    std::vector<std::string> selectedNames() const {
        std::vector<std::string> out;
        for (QTreeWidgetItem* row : list.selectedItems()) {
            out.push_back(row->text(0).toStdString());
        }
        return out;
    }

    // LoadFolder takes the folder by pointer, and null means the folder already shown. This helper
    // cannot pass null, so tests that reload call LoadFolder directly.
    bool load(const sfd::Text& folder, bool isLocal, bool quiet = false, const sfd::Text* pattern = nullptr) {
        return list.LoadFolder(&folder, isLocal, quiet, pattern);
    }

    // The order of these members matters: the list takes the addresses of the events and the
    // adapter, so both are declared before it and outlive it.
    CSFDAdapter adapter{connection.get()};
    Events events;
    CSFDFileList list{&events, &adapter};
};

TEST_F(SFDFileListUi, FoldersFirstThenNamesEitherWayAndTheListViewAlwaysAscending) {
    local("sort/b.txt", "");
    local("sort/A.txt", "x");
    // Without a content argument the helper makes a folder, which is listed before the files.
    local("sort/z");
    {
        // The inner block closes the stream before the folder is listed; otherwise bytes still
        // buffered could be missing from the size. One byte over 1024 KB must show as 1025 KB.
        std::ofstream big(m_temp.pathOf("local/sort/big.bin"));
        big << std::string(1048577, 'x');
    }
    const sfd::Text folder = local("sort");
    list.SetViewMode(1);
    ASSERT_TRUE(load(folder, true));
    EXPECT_EQ(rows(2), (std::vector<std::string>{"z|", "A.txt|1 KB", "b.txt|0 KB", "big.bin|1025 KB"}));
    EXPECT_EQ(list.palette().color(QPalette::Base), QColor::fromRgb(CSFDFileList::LocalBackground));
    // A click on the column already sorted by turns its direction, from ascending to descending.
    // The folder z stays on top.
    list.OnColumnClick(0);
    EXPECT_EQ(rows(), (std::vector<std::string>{"z", "big.bin", "b.txt", "A.txt"}));
    EXPECT_EQ(list.header()->sortIndicatorOrder(), Qt::DescendingOrder);
    list.OnColumnClick(1);  // Size keeps the direction it had: ascending
    EXPECT_EQ(rows(), (std::vector<std::string>{"z", "b.txt", "A.txt", "big.bin"}));
    list.OnColumnClick(0);  // back to Name, descending as it was
    EXPECT_EQ(rows(), (std::vector<std::string>{"z", "big.bin", "b.txt", "A.txt"}));

    // Name was left descending in the other view. The list view must ignore that, and the reload
    // with null gives ascending names again.
    list.SetViewMode(0);
    ASSERT_TRUE(list.LoadFolder(nullptr, true, false, nullptr));
    EXPECT_EQ(rows(), (std::vector<std::string>{"z", "A.txt", "b.txt", "big.bin"}));
    EXPECT_TRUE(list.isHeaderHidden());

    const sfd::Text pattern = u"*.TXT";  // local names respect case; folders always stay
    list.FilterByPattern(pattern);
    EXPECT_EQ(rows(), (std::vector<std::string>{"z"}));
    // The new pattern is applied to the whole folder and not to the rows the last one left, so
    // both text files come back.
    list.FilterByPattern(u"*.txt");
    EXPECT_EQ(rows(), (std::vector<std::string>{"z", "A.txt", "b.txt"}));
}

TEST_F(SFDFileListUi, AMissingFolderShowsTheWelcomePageAndSaysSoUnlessQuiet) {
    {
        // Supplies the answer to one box. The inner block ends its life before the quiet case sets
        // up its own object.
        appframe::test::MessageBoxAnswers answers({{QMessageBox::Ok, false}});
        // For a folder that does not exist, the call returns false and still changes what is
        // shown: the welcome page replaces the rows.
        EXPECT_FALSE(load(u"/srv/none", false));
        ASSERT_EQ(answers.asked().size(), 1u);
        EXPECT_EQ(answers.asked()[0].text.toStdString(), "Error: Unable to load directory (Directory does not exist.)");
    }
    EXPECT_TRUE(list.IsWelcomePageShown());
    EXPECT_EQ(rows().front(), "My Shortcuts");
    EXPECT_EQ(list.topLevelItem(1)->data(0, CSFDFileList::MarkerRole).toInt(), -2);
    EXPECT_TRUE(list.topLevelItem(0)->font(0).bold());
    {
        appframe::test::MessageBoxAnswers none({});
        // A quiet load returns true although the folder does not exist. True therefore does not
        // prove that the folder asked for is shown; IsWelcomePageShown tells the two apart.
        EXPECT_TRUE(load(u"/srv/none", false, true));
        EXPECT_TRUE(list.IsWelcomePageShown());
    }
}

// A folder the server may not read is refused with the access-denied text and the folder shown stays;
// asked quietly, the welcome page shows instead.
TEST_F(SFDFileListUi, AFolderTheServerRefusesSaysAccessIsDeniedUnlessQuiet) {
    change([](standin::Scenario& s) { s.deniedFolders.insert("/srv/data/sub"); });
    // A folder must be on show first, so that the refusal below has something to leave in place.
    ASSERT_TRUE(load(u"/srv/data", false));
    {
        appframe::test::MessageBoxAnswers answers({{QMessageBox::Ok, false}});
        // Unlike a folder that does not exist, a refused one leaves the list as it was: the rows
        // of /srv/data remain and no welcome page appears.
        EXPECT_FALSE(load(u"/srv/data/sub", false));
        ASSERT_EQ(answers.asked().size(), 1u);
        EXPECT_EQ(answers.asked()[0].text.toStdString(), "Error: Unable to load directory (Access is denied.)");
    }
    EXPECT_FALSE(list.IsWelcomePageShown());
    EXPECT_EQ(rows(), (std::vector<std::string>{"sub", "a.txt"})) << "the folder shown stays";
    appframe::test::MessageBoxAnswers none({});
    EXPECT_TRUE(load(u"/srv/data/sub", false, true));
    EXPECT_TRUE(list.IsWelcomePageShown());
}

TEST_F(SFDFileListUi, PendingNamesAreSelectedAllOrNone) {
    // The names are only stored here; the next load looks for them among its rows and uses them
    // up.
    list.AddFileToSelect(u"a.txt");
    list.AddFileToSelect(u"sub");
    ASSERT_TRUE(load(u"/srv/data", false));
    EXPECT_EQ(selectedNames(), (std::vector<std::string>{"sub", "a.txt"}));
    std::vector<CSFDListItem> chosen;
    // The return value does not say whether something was selected: it is false here while two
    // items are filled in. Their order is that of the rows, folder first.
    EXPECT_FALSE(list.GetSelectedItems(chosen));
    ASSERT_EQ(chosen.size(), 2u);
    EXPECT_EQ(sfdtest::n8(chosen[1].path), "/srv/data/a.txt");

    // Removes the selection made above, so that any row selected after the reload could only come
    // from the pending names.
    list.clearSelection();
    list.AddFileToSelect(u"a.txt");
    list.AddFileToSelect(u"gone.txt");
    ASSERT_TRUE(list.LoadFolder(nullptr, false, false, nullptr));
    // a.txt is in the folder, but gone.txt is not, and one unknown name keeps all from being
    // selected.
    EXPECT_TRUE(selectedNames().empty());
}

TEST_F(SFDFileListUi, WhereOnlyFoldersMayBeChosenASelectedFileIsDeselected) {
    // A second list on the same events and adapter. The events object still points to the
    // fixture's list, so this one is loaded directly.
    CSFDFileList folders(&events, &adapter);
    folders.Init(true, true);
    const sfd::Text data = u"/srv/data";
    ASSERT_TRUE(folders.LoadFolder(&data, false, false, nullptr));
    folders.selectAll();
    std::vector<CSFDListItem> chosen;
    // selectAll also covers a.txt. By the time the items have been read, the file is out of the
    // result and out of the widget's own selection, so what the user sees matches what would be
    // returned.
    folders.GetSelectedItems(chosen);
    ASSERT_EQ(chosen.size(), 1u);
    EXPECT_EQ(sfdtest::n8(chosen[0].name), "sub");
    ASSERT_EQ(folders.selectedItems().size(), 1);
    EXPECT_EQ(folders.selectedItems().front()->text(0).toStdString(), "sub");
}

TEST_F(SFDFileListUi, ARenameOntoATakenNameGetsACopySuffix) {
    local("ren/x.txt", "x");
    local("ren/y.txt", "y");
    ASSERT_TRUE(load(local("ren"), true));
    QTreeWidgetItem* x = list.findItems(QStringLiteral("x.txt"), Qt::MatchExactly).front();
    x->setSelected(true);
    // QTreeWidget reports a changed item during setText itself, so the rename is done and the
    // final name written back to the row before the next statement runs.
    x->setText(0, QStringLiteral("y.txt"));  // what the in-place editor commits
    EXPECT_EQ(x->text(0).toStdString(), "y.txt.copy");
    EXPECT_TRUE(fs::exists(m_temp.pathOf("local/ren/y.txt.copy")));
    EXPECT_EQ(fs::file_size(m_temp.pathOf("local/ren/y.txt")), 1u);
}

TEST_F(SFDFileListUi, UpOneLevelFromMyUserFolderShowsTheWelcomePage) {
    change([](standin::Scenario& s) { s.files["userdata:/r/q.csv"] = ""; });
    CSFDLookIn lookIn(&events, &adapter);
    // These two entries are the roots of the box. MoveUp goes from a folder to its parent entry,
    // and from a root to the welcome page.
    lookIn.SetTopLevelDirs({{u"My User Folder", u"userdata:", false, CSFDLookInItem::KindUserFolder},
                            {fu::kLocalRootName, u"/", true, CSFDLookInItem::KindLocalRoot}});
    ASSERT_TRUE(load(u"userdata:/r", false));
    // The list and the box are brought to the same folder separately; from here on the box moves
    // the list through the events object.
    lookIn.Load(u"userdata:/r", false, true);
    // The two leading spaces are the indent of an entry one level below its root, and are part of
    // the text.
    EXPECT_EQ(lookIn.currentText().toStdString(), "  r");
    lookIn.MoveUp();
    EXPECT_EQ(lookIn.currentText().toStdString(), "My User Folder");
    // The box has loaded the root's folder into the list, where r is now a row.
    EXPECT_EQ(rows(), (std::vector<std::string>{"r"}));
    lookIn.MoveUp();
    EXPECT_TRUE(list.IsWelcomePageShown());
    // On the welcome page the box has no current entry, and only the two roots remain in it; the
    // entry for r is gone.
    EXPECT_EQ(lookIn.currentIndex(), -1);
    EXPECT_EQ(lookIn.count(), 2);
}

TEST_F(SFDFileListUi, DraggedServerFilesAreFetchedOnlyWhenTheTargetAsks) {
    change([](standin::Scenario& s) { s.files = {{"/srv/d/a.txt", "aa"}, {"/srv/d/sub/b.txt", "bbb"}}; });
    ASSERT_TRUE(load(u"/srv", false));
    // /srv holds nothing but d in this scenario, so the first row is that folder.
    list.topLevelItem(0)->setSelected(true);  // the folder d
    const std::unique_ptr<QMimeData> data = list.MakeDragData();
    ASSERT_NE(data, nullptr);
    const QString listType = appframe::toQString(dragformats::ServerFileListType());
    EXPECT_TRUE(data->hasFormat(listType));
    const QByteArray bytes = data->data(listType);
    // The server list must be complete without a download: the target gets paths, and the folder
    // has already been replaced by the files in it.
    const auto paths = CDropFileRules::ServerFileListPaths(reinterpret_cast<const unsigned char*>(bytes.data()),
                                                           static_cast<std::size_t>(bytes.size()));
    ASSERT_EQ(paths.size(), 2u);
    EXPECT_EQ(sfdtest::n8(paths[1].c_str()), "/srv/d/sub/b.txt");
    EXPECT_EQ(served("DownloadFile"), 0u);

    // Asking for URLs is what starts the downloads, one for each file. Any check that no file was
    // fetched has to come before this call.
    const QList<QUrl> urls = data->urls();
    ASSERT_EQ(urls.size(), 2);
    EXPECT_EQ(served("DownloadFile"), 2u);
    // The URLs keep the order of the server list, so the second is the local copy of sub/b.txt.
    std::ifstream fetched(urls[1].toLocalFile().toStdString());
    std::string content;
    fetched >> content;
    EXPECT_EQ(content, "bbb");
    // The folder with the fetched copies is open to its owner alone, so other users of the machine
    // cannot read server files through it.
    EXPECT_EQ(fs::status(fs::path(urls[1].toLocalFile().toStdString()).parent_path()).permissions() & fs::perms::all,
              fs::perms::owner_all);
}

TEST_F(SFDFileListUi, DropsIntoTheFolderUploadKeepTakenNamesAndStopAtTheFirstFailure) {
    const sfd::Text own = local("drop/own.txt", "o");
    ASSERT_TRUE(load(local("drop"), true));
    EXPECT_TRUE(list.CanAcceptDrop());
    // The file already lies in the folder shown, so the drop neither copies it nor opens a box.
    list.DropFiles({own});
    EXPECT_EQ(rows(), (std::vector<std::string>{"own.txt"}));

    // Takes the name one.txt on the server beforehand, so that the upload has to choose
    // one.txt.copy and leave the old file alone.
    change([](standin::Scenario& s) { s.files["/srv/up/one.txt"] = "old"; });
    ASSERT_TRUE(load(u"/srv/up", false));
    std::vector<sfd::Text> five = {local("from/one.txt", "1"), local("from/two.txt", "2"), local("from") + u"missing.txt",
                              local("from/four.txt", "4"), local("from/five.txt", "5")};
    {
        appframe::test::MessageBoxAnswers answers({{QMessageBox::Ok, false}});
        // The third path names no file. One box reports it for the whole drop, four.txt and
        // five.txt are not uploaded, and the list is brought up to date with what did arrive.
        list.DropFiles(five);
        ASSERT_EQ(answers.asked().size(), 1u);
        EXPECT_TRUE(answers.asked()[0].text.endsWith(QStringLiteral("(File could not be found.)")));
    }
    EXPECT_EQ(rows(), (std::vector<std::string>{"one.txt", "one.txt.copy", "two.txt"}));

    // Carries a local file URL and also the tree's own type. The second decides: a drag that comes
    // from the tree is refused even though it has URLs.
    QMimeData fromTree;
    fromTree.setUrls({QUrl::fromLocalFile(sfdui::qs(own))});
    fromTree.setData(appframe::toQString(dragformats::TreeElementType()), "x");
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &fromTree, Qt::LeftButton, Qt::NoModifier);
    // Item views receive drag events through their viewport, so the event is sent there and not to
    // the list.
    QApplication::sendEvent(list.viewport(), &enter);
    EXPECT_FALSE(enter.isAccepted());

    list.LoadFolder(nullptr, false, true, nullptr);
    // An empty path is not the same as null: null reloads the folder shown, an empty path opens
    // the welcome page.
    const sfd::Text empty;
    list.LoadFolder(&empty, false, true, nullptr);  // the welcome page takes no drop
    EXPECT_FALSE(list.CanAcceptDrop());
}

TEST_F(SFDFileListUi, AUserShortcutIsRenamedInPlaceOnTheWelcomePageAndNothingElseIs) {
    // The shortcut has to exist before the page is loaded, because its row is made during the
    // load.
    adapter.AddShortcut(u"Mine", u"/home/u", true);
    const sfd::Text none;
    ASSERT_TRUE(list.LoadFolder(&none, false, true, nullptr));
    QTreeWidgetItem* mine = list.findItems(QStringLiteral("Mine"), Qt::MatchExactly).front();
    EXPECT_TRUE(mine->flags() & Qt::ItemIsEditable);
    EXPECT_FALSE(list.findItems(QStringLiteral("My User Folder"), Qt::MatchExactly).front()->flags() & Qt::ItemIsEditable);
    EXPECT_FALSE(list.topLevelItem(0)->flags() & Qt::ItemIsEditable);  // the title
    // As in a folder, setText stands for the commit of the in-place editor. On this page it
    // renames the shortcut in the adapter and touches no file.
    mine->setText(0, QStringLiteral("Ours"));
    EXPECT_EQ(mine->text(0).toStdString(), "Ours");
    EXPECT_TRUE(adapter.HasShortcut(u"Ours"));
    EXPECT_FALSE(adapter.HasShortcut(u"Mine"));
    // Exactly one report for one rename, although the row's text may be written again while it is
    // handled.
    EXPECT_EQ(events.renames, 1);
}

TEST(SFDErrorBox, LongTextsAreCutTo1023Characters) {
    appframe::test::MessageBoxAnswers answers({{QMessageBox::Ok, false}});
    ShowSFDError(nullptr, QString(2000, QLatin1Char('x')));
    ASSERT_EQ(answers.asked().size(), 1u);
    // The limit holds for the whole text of the box: 2000 characters come out as 1023.
    EXPECT_EQ(answers.asked()[0].text.size(), 1023);
}

class SFDNameFieldWindows : public SFDServer {
protected:
    // Replaces the base fixture's default server with one that reports Windows, which changes how
    // separators are treated.
    SFDNameFieldWindows() : SFDServer(sfdtest::fileServer("Windows")) {}
};

TEST_F(SFDServer, TheNameFieldShowsServerPathsInTheServersForm) {
    CSFDAdapter adapter(connection.get());
    CSFDFileNameEdit field(nullptr, &adapter);
    field.SetPathText(u"\\srv\\data\\a.txt", false);
    // A server path is shown with the server's separators, whatever it was given with. A local
    // path, below, keeps its backslashes, since they may be part of a name there.
    EXPECT_EQ(field.text().toStdString(), "/srv/data/a.txt");
    field.SetPathText(u"\\local\\name", true);
    EXPECT_EQ(field.text().toStdString(), "\\local\\name");
    // Typed text reads \\host//share\\x. Each run of separators shrinks to its first character,
    // giving \host/share\x; the kind of separator is not changed, and the leading pair has no
    // special meaning on this server.
    field.setText(QStringLiteral("\\\\host//share\\\\x"));
    EXPECT_EQ(sfdtest::n8(field.GetPathText()), "\\host/share\\x");
}

TEST_F(SFDNameFieldWindows, AWindowsServerKeepsTheUNCPrefixAndATidyTextIsNotRewritten) {
    CSFDAdapter adapter(connection.get());
    CSFDFileNameEdit field(nullptr, &adapter);
    field.setText(QStringLiteral("\\\\host\\\\share\\x"));
    // Here the leading pair marks a UNC name and stays double, while the pair after the host
    // shrinks to one.
    EXPECT_EQ(sfdtest::n8(field.GetPathText()), "\\\\host\\share\\x");
    field.setCursorPosition(3);
    // The text is tidy by now. QLineEdit::setText would move the cursor to the end, so a cursor
    // still at 3 shows that reading the path did not write the field again.
    field.GetPathText();
    EXPECT_EQ(field.cursorPosition(), 3);
}

TEST(SFDIconCacheUi, ExtensionsShareOneEntryWhateverTheirCase) {
    CSFDIconCache icons;
    const QIcon lower = icons.GetIcon(QStringLiteral("txt"));
    const QIcon upper = icons.GetIcon(QStringLiteral("TXT"));
    // Without an icon theme there is no icon to cache, and each ask goes to the database again.
    EXPECT_EQ(lower.isNull(), upper.isNull());
    if (!lower.isNull()) {
        // Equal cache keys mean the same icon data and not merely two icons that look alike.
        EXPECT_EQ(lower.cacheKey(), upper.cacheKey());
    }
    EXPECT_EQ(icons.IsCached(QStringLiteral("Txt")), !lower.isNull());
    // An extension without an icon gives a null icon and leaves no entry behind, so unknown
    // extensions do not fill the cache.
    EXPECT_TRUE(icons.GetIcon(QStringLiteral("no-such-extension-here")).isNull());
    EXPECT_FALSE(icons.IsCached(QStringLiteral("no-such-extension-here")));
    // The dot belongs to the folder a.b, so c has no extension. In the next case only the part
    // after the last dot counts, and its case is kept; the cache itself evens out the case.
    EXPECT_EQ(CSFDIconCache::ExtensionOf(QStringLiteral("/a.b/c")), QString());
    EXPECT_EQ(CSFDIconCache::ExtensionOf(QStringLiteral("/a/c.tar.GZ")), QStringLiteral("GZ"));
    // The fixed icons must exist even where no icon theme is installed, so this check has no
    // condition.
    EXPECT_FALSE(icons.FixedIcon(CSFDIconCache::Folder).isNull());
}

}  // namespace
