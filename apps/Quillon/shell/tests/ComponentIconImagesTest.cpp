// The icon catalogue on the real image list: the built-in drawings, server icons from Base64 text and
// from addresses, the session header sent to the connection's own server only, and addresses that
// give no image.
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>

#include <QtCore/QBuffer>
#include <QtGui/QImage>

#include <gtest/gtest.h>

#include "shell/ui/BitmapHelper.h"
#include "shell/ui/ComponentIconImages.h"
#include "connection/model/ComponentIconMgr.h"
#include "shell/tests/LoggedOnPrimary.h"
#include "connection/model/ServerConnection.h"
#include "connection/model/ServerList.h"
#include "StandIn/StandIn.h"
#include "appframe/Text.h"
#include "kestrelCore/ByteCodecs.h"
#include "kestrelCore/Exception.h"

namespace {

std::string bytesOf(const QImage& image, const char* format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes.toStdString();
}

// A 16 x 16 image of one colour, opaque.
QImage square(QRgb colour) {
    QImage image(16, 16, QImage::Format_ARGB32);
    image.fill(colour);
    return image;
}

standin::Scenario iconServer() {
    standin::Scenario s;
    s.users.push_back({"u", "p", "S-1", {}});
    s.settings = {{"XMLDBENDPOINT", "{self}/vlt/xmldb"}, {"ROOT", "{self}"}, {"SSLROOT", "{self}"},
                  {"SERVERVERSION", "9.0"}};
    s.methods = "1;ListMethods;GetEndpoint";
    return s;
}

class ServerIconImages : public testing::Test {
protected:
    ServerIconImages() : own(iconServer()), other(iconServer()) {
        {
            std::lock_guard<std::mutex> guard(own.stateLock());
            own.scenario().addresses["/icons/Own.ico"] = bytesOf(square(qRgb(200, 0, 0)), "ICO");
            own.scenario().addresses["/icons/Empty.ico"] = "";
            own.scenario().addresses["/icons/Text.ico"] = "not an image";
            kestrel::WideString coded;
            const std::string png = bytesOf(square(qRgb(0, 0, 200)), "PNG");
            kestrel::Array<unsigned char> bytes;
            bytes.assign(reinterpret_cast<const unsigned char*>(png.data()), static_cast<std::uint32_t>(png.size()));
            kestrel::util::Base64::Encode(bytes, coded);
            own.scenario().database.icons = {
                "Own|" + own.url("/icons/Own") + "|On the server",
                "Foreign|" + other.url("/icons/Foreign") + "|On another port",
                "Coded|" + own.url("/icons/Coded") + "|In the text|" + appframe::toQString(coded).toStdString(),
                "Missing|" + own.url("/icons/Missing") + "|Not there",
                "Empty|" + own.url("/icons/Empty") + "|No bytes",
                "Text|" + own.url("/icons/Text") + "|No image",
            };
        }
        {
            std::lock_guard<std::mutex> guard(other.stateLock());
            other.scenario().addresses["/icons/Foreign.ico"] = bytesOf(square(qRgb(0, 160, 0)), "ICO");
        }
        connection = shelltest::logOnPrimary(own);
        catalogue.Initialize();
    }
    ~ServerIconImages() override { CQNServerList::GetInstance().Clear(); }

    std::string sessionOfFetch(standin::StandIn& server, const std::string& path) {
        std::lock_guard<std::mutex> guard(server.stateLock());
        for (const standin::Fetch& fetch : server.scenario().fetches) {
            if (fetch.path == path) {
                return fetch.session;
            }
        }
        return "(not fetched)";
    }

    standin::StandIn own;
    standin::StandIn other;
    kestrel::Ptr<CQNServerConnection> connection;
    CComponentIconImages images;
    CQNServerList noServers;
    CComponentIconMgr catalogue{images, noServers};
};

TEST_F(ServerIconImages, TheBuiltInDrawingsFillTheFirstFourImages) {
    const appframe::ImageList* list = images.GetImageList();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->GetImageCount(), 4);
    const QPoint drawn[] = {{4, 9}, {3, 3}, {8, 8}};  // a point of the folder, the protocol, the component
    for (int i = 0; i < 3; ++i) {
        const QImage image = list->GetImage(i);
        EXPECT_EQ(qAlpha(image.pixel(15, 0)), 0) << i;  // white: transparent
        EXPECT_EQ(qAlpha(image.pixel(drawn[i])), 255) << i;
    }
    EXPECT_EQ(catalogue.GetIconIndex(u"ComponentNode"), 3);
    EXPECT_EQ(qAlpha(list->GetImage(3).pixel(0, 0)), 0);  // the icon's own mask
    EXPECT_EQ(CComponentIconImages::ResourcePng(204).size(), QSize(48, 48));
    EXPECT_EQ(CComponentIconImages::ResourcePng(205).size(), QSize(48, 48));
    EXPECT_TRUE(CComponentIconImages::ResourcePng(206).isNull());
    EXPECT_TRUE(catalogue.UnloadImageList());
    EXPECT_EQ(images.GetImageList(), nullptr);
    EXPECT_FALSE(catalogue.UnloadImageList());
}

TEST_F(ServerIconImages, IconsComeFromTextAndAddressesWithTheSessionOnlyForTheOwnServer) {
    catalogue.OnNewServer(connection.get(), true);
    const appframe::ImageList* list = images.GetImageList();
    ASSERT_EQ(list->GetImageCount(), 7);  // Own, Foreign, Coded; Missing, Empty and Text give none
    EXPECT_EQ(list->GetImage(catalogue.GetIconIndex(u"Own")).pixel(8, 8), qRgb(200, 0, 0));
    EXPECT_EQ(list->GetImage(catalogue.GetIconIndex(u"Foreign")).pixel(8, 8), qRgb(0, 160, 0));
    EXPECT_EQ(list->GetImage(catalogue.GetIconIndex(u"Coded")).pixel(8, 8), qRgb(0, 0, 200));
    EXPECT_EQ(catalogue.GetIconResourceID(u"Missing"), 204);
    EXPECT_EQ(sessionOfFetch(own, "/icons/Own.ico"), "S-1");
    EXPECT_EQ(sessionOfFetch(other, "/icons/Foreign.ico"), "");  // another port of the same host
    EXPECT_EQ(sessionOfFetch(own, "/icons/Coded.ico"), "(not fetched)");

    // A look at the list, for a person.
    if (const char* folder = std::getenv("QUILLON_ICON_PICTURE_FOLDER")) {
        list->ToStrip().scaled(list->GetImageCount() * 64, 64).save(QString(folder) + "/imagelist.png");
    }
}

// The size of the error log, which an address that cannot be opened must not grow.
std::uintmax_t errorLogSize() {
    std::error_code ignored;
    const std::uintmax_t size = std::filesystem::file_size(kestrel::Exception::ErrorLogLocation, ignored);
    return ignored ? 0 : size;
}

TEST_F(ServerIconImages, AddressesThatGiveNoImageAnswerNull) {
    CBitmapHelper helper(connection.get());
    const std::uintmax_t logged = errorLogSize();
    const auto address = [&](const std::string& path) { return appframe::toWideString(QString::fromStdString(own.url(path))); };
    EXPECT_TRUE(helper.DownloadBitmap(address("/icons/Missing.ico")).isNull());   // 404
    EXPECT_TRUE(helper.DownloadBitmap(address("/icons/Empty.ico")).isNull());     // an empty body
    std::u16string gone;
    const standin::RefusingPort refusing;
    gone = refusing.wideUrl("/none.ico");
    EXPECT_TRUE(helper.DownloadBitmap(kestrel::WideString(gone.c_str())).isNull());
    EXPECT_EQ(errorLogSize(), logged);  // none of them is reported
    EXPECT_FALSE(helper.DownloadBitmap(address("/icons/Own.ico")).isNull());      // the helper goes on
    EXPECT_TRUE(helper.CreateBitmapFromBase64String(kestrel::WideString(u"not base64!")).isNull());
    EXPECT_TRUE(helper.CreateBitmapFromPath(address("/icons/Own.ico"), false).isNull());  // not a file
    EXPECT_TRUE(helper.IsOwnServer(address("/x")));
    EXPECT_FALSE(helper.IsOwnServer(appframe::toWideString(QString::fromStdString(other.url("/x")))));
    EXPECT_FALSE(helper.IsOwnServer(kestrel::WideString(u"https://127.0.0.1/x")));
}

}  // namespace
