// Tests of the exported image's extent, format by extension, size limit and remembered folder.
#include <string>

#include <gtest/gtest.h>

#include "view/model/ImageExportRules.h"
#include "kestrelCore/Exception.h"

namespace {

using IER = CImageExportRules;

// Checks what an image export decides before drawing: the picture's size, the file format, whether
// the size is acceptable and which folder to remember. The rules report refusal by throwing
// kestrel::Exception, and failureOf turns that into text the tests can compare, with an empty
// string meaning that nothing was thrown. It takes a plain function pointer, so the lambdas passed
// to it cannot capture anything. Other exception types pass through and fail the test.
std::u16string failureOf(void (*body)()) {
    try {
        body();
    } catch (kestrel::Exception& e) {
        return e.getErrorMessage(0);
    }
    return u"";
}

// Width is the largest x plus 50, and height is the depth of the lowest y plus 50: 300 gives 350
// and -400 gives 450. The empty values 49 and 51 are what a start point of -1,-1 yields, so adding
// that point changes nothing.
TEST(ImageExportRules, ExtentAddsTheMarginRightAndBelow) {
    IER::Extent empty;
    EXPECT_EQ(empty.GetWidth(), 49) << "an empty diagram keeps the start values";
    EXPECT_EQ(empty.GetHeight(), 51);
    IER::Extent diagram;
    diagram.Add(300, -120);
    diagram.Add(250, -400);
    diagram.Add(-1, -1);
    EXPECT_EQ(diagram.GetWidth(), 350);
    EXPECT_EQ(diagram.GetHeight(), 450);
}

TEST(ImageExportRules, ExtensionChoosesTheFormatCaseFolded) {
    struct Row {
        const char16_t* path;
        IER::Format format;
    } rows[] = {
        {u"/tmp/x.png", IER::Format::Png},
        {u"/tmp/x.JPG", IER::Format::Jpeg},
        {u"/tmp/x.Bmp", IER::Format::Bmp},
        {u"/tmp/a.b/x.jpg", IER::Format::Jpeg},
    };
    // The row with a dot in its folder name shows that the last dot decides, not the first.
    for (const Row& row : rows) {
        EXPECT_EQ(IER::FormatOfPath(kestrel::WideString(row.path)), row.format);
    }
    EXPECT_EQ(std::string(IER::WriterFormat(IER::Format::Jpeg)), "JPEG");
    EXPECT_EQ(failureOf([] { IER::FormatOfPath(kestrel::WideString(u"/tmp/x.gif")); }), u"Unsupported file format: gif");
    EXPECT_EQ(failureOf([] { IER::FormatOfPath(kestrel::WideString(u"/tmp.d/x")); }), u"Unsupported file format: ")
        << "a dot in a folder is no extension";
    // The longer spelling is refused although "jpg" is accepted, so a new extension needs its own
    // entry.
    EXPECT_EQ(failureOf([] { IER::FormatOfPath(kestrel::WideString(u"/tmp/x.jpeg")); }), u"Unsupported file format: jpeg");
}

TEST(ImageExportRules, OversizedImagesAreRefusedBeforeAllocation) {
    // A limit of 0 selects the default of 100,000,000 pixels. This request has 10,000,000,000,
    // more than a 32-bit integer can hold, so the product needs a wider type.
    EXPECT_EQ(failureOf([] { IER::CheckImageSize(100000, 100000, 0); }), u"Unable to Create Bitmap") << "above the default limit";
    EXPECT_EQ(failureOf([] { IER::CheckImageSize(10000, 10000, 0); }), u"") << "exactly the default limit";
    EXPECT_EQ(failureOf([] { IER::CheckImageSize(200, 200, 1000); }), u"Unable to Create Bitmap") << "a lower setting";
    // A zero side is refused even though its area of 0 is below the limit.
    EXPECT_EQ(failureOf([] { IER::CheckImageSize(0, 10, 0); }), u"Unable to Create Bitmap");
    // This is the size of an empty diagram, which can still be exported.
    EXPECT_EQ(failureOf([] { IER::CheckImageSize(49, 51, 0); }), u"");
}

// A file directly under the root keeps the slash as its folder, and a bare name gives the current
// folder, so the result is not empty in either case.
TEST(ImageExportRules, FolderOfTheChosenPath) {
    struct Row {
        const char16_t* path;
        const char16_t* folder;
    } rows[] = {
        {u"/home/u/pics/x.png", u"/home/u/pics"},
        {u"/x.png", u"/"},
        {u"x.png", u"."},
    };
    for (const Row& row : rows) {
        const kestrel::WideString folder = IER::FolderOfPath(kestrel::WideString(row.path));
        EXPECT_EQ(std::u16string(folder.c_str()), row.folder);
    }
}

}  // namespace
