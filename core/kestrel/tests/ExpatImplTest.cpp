// CExpatImpl: every callback reaches its virtual operation once switched on, the switches and the
// parser's life cycle, the queries, and failures that stop the parse without leaving a callback.
#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "kestrel/BaseString.h"
#include "kestrel/ExpatImpl.h"
#include "kestrelCore/Exception.h"
#include "kestrelCoreTestSupport/TestSupport.h"
#include "kestrelTestSupport/AllocationFailureLoop.h"

namespace {

using kestrel::CExpatImpl;

std::string text(const char* value) { return value != nullptr ? value : "(null)"; }

// Writes every event it receives as one line; its OnPostCreate switches on every callback, unless a
// test asks for fewer. A callback named in `failIn` throws (a system error, or any other with
// `foreign`).
class Recorder : public CExpatImpl {
public:
    std::vector<std::string> events;
    bool everything = true;
    std::string failIn;
    bool foreign = false;
    // Filled inside the start of an element named "probe".
    int probeByteCount = -1;
    std::string probeContext;
    // The answer of the external-entity callback.
    bool entityHandled = true;

    bool parse(const std::string& document) { return Parse(document.c_str(), static_cast<int>(document.size()), true); }

    void OnStartElement(const char* name, const char** attributes) override {
        std::string line = "start " + text(name);
        for (const char** pair = attributes; pair != nullptr && pair[0] != nullptr; pair += 2) {
            line += " " + text(pair[0]) + "=" + text(pair[1]);
        }
        record("start", line);
        if (std::string(name) == "probe") {
            probeByteCount = GetCurrentByteCount();
            int offset = 0;
            int size = 0;
            const char* context = GetInputContext(&offset, &size);
            if (context != nullptr && offset >= 0 && offset < size) {
                probeContext.assign(context + offset, static_cast<std::size_t>(probeByteCount));
            }
        }
    }
    void OnEndElement(const char* name) override { record("end", "end " + text(name)); }
    void OnCharacterData(const char* data, int length) override {
        record("text", "text " + std::string(data, static_cast<std::size_t>(length)));
    }
    void OnProcessingInstruction(const char* target, const char* data) override {
        record("pi", "pi " + text(target) + "|" + text(data));
    }
    void OnComment(const char* data) override { record("comment", "comment " + text(data)); }
    void OnStartCdataSection() override { record("cdata", "cdata ["); }
    void OnEndCdataSection() override { record("cdata", "cdata ]"); }
    void OnDefault(const char* data, int length) override {
        record("default", "default " + std::string(data, static_cast<std::size_t>(length)));
    }
    bool OnExternalEntityRef(const char*, const char* base, const char* systemID, const char* publicID) override {
        record("entity", "entity " + text(base) + "|" + text(systemID) + "|" + text(publicID));
        return entityHandled;
    }
    bool OnUnknownEncoding(const char* name, XML_Encoding* info) override {
        record("encoding", "encoding " + text(name));
        // A single-byte encoding that is ASCII below 0x80 and undefined above.
        for (int i = 0; i < 256; ++i) {
            info->map[i] = i < 0x80 ? i : -1;
        }
        info->data = nullptr;
        info->convert = nullptr;
        info->release = nullptr;
        return true;
    }
    void OnStartNamespaceDecl(const char* prefix, const char* uri) override {
        record("ns", "ns " + text(prefix) + "=" + text(uri));
    }
    void OnEndNamespaceDecl(const char* prefix) override { record("ns", "ns end " + text(prefix)); }
    void OnXmlDecl(const char* version, const char* encoding, bool standalone) override {
        record("decl", "decl " + text(version) + "|" + text(encoding) + "|" + (standalone ? "standalone" : "not"));
    }
    void OnStartDoctypeDecl(const char* name, const char* systemID, const char* publicID, bool subset) override {
        record("doctype", "doctype " + text(name) + "|" + text(systemID) + "|" + text(publicID) + "|" +
                              (subset ? "subset" : "no subset"));
    }
    void OnEndDoctypeDecl() override { record("doctype", "doctype end"); }

protected:
    void OnPostCreate() override {
        ++postCreates;
        if (!everything) {
            EnableStartElementHandler();
            return;
        }
        EnableElementHandler();
        EnableCharacterDataHandler();
        EnableProcessingInstructionHandler();
        EnableCommentHandler();
        EnableCdataSectionHandler();
        EnableExternalEntityRefHandler();
        EnableUnknownEncodingHandler();
        EnableNamespaceDeclHandler();
        EnableXmlDeclHandler();
        EnableDoctypeDeclHandler();
    }

public:
    int postCreates = 0;

private:
    void record(const char* kind, const std::string& line) {
        if (failIn == kind) {
            if (foreign) {
                throw std::runtime_error("failed in a callback");
            }
            throw kestrel::Exception(u"failed in a callback");
        }
        events.push_back(line);
    }
};

std::string joined(const std::vector<std::string>& events) {
    std::string all;
    for (const std::string& event : events) {
        all += event + "\n";
    }
    return all;
}

TEST(CExpatImpl, EverySwitchedOnCallbackReachesItsOperation) {
    struct Case {
        const char* document;
        std::vector<std::string> events;
        const char* what;
    };
    const Case cases[] = {
        {"<?xml version=\"1.0\" encoding=\"UTF-8\"?><a x=\"1\" y=\"2\">t</a>",
         {"decl 1.0|UTF-8|standalone", "start a x=1 y=2", "text t", "end a"},
         "a declaration without standalone counts as standalone; attributes in order"},
        {"<?xml version=\"1.0\" standalone=\"no\"?><a/>", {"decl 1.0|(null)|not", "start a", "end a"},
         "standalone no"},
        {"<a><?go fast?><!-- note --><![CDATA[<x>]]></a>",
         {"start a", "pi go|fast", "comment  note ", "cdata [", "text <x>", "cdata ]", "end a"},
         "instruction, comment and CDATA section"},
        {"<!DOCTYPE a SYSTEM \"a.dtd\"><a/>",
         {"doctype a|a.dtd|(null)|no subset", "doctype end", "start a", "end a"}, "a doctype without subset"},
        {"<!DOCTYPE a [<!ENTITY e SYSTEM \"e.xml\">]><a>&e;</a>",
         {"doctype a|(null)|(null)|subset", "doctype end", "start a", "entity (null)|e.xml|(null)", "end a"},
         "an external entity with an internal subset"},
        {"<p:a xmlns:p=\"urn:p\"><b/></p:a>", {"start p:a xmlns:p=urn:p", "start b", "end b", "end p:a"},
         "without namespace processing names stay as written and no declaration is reported"},
        {"<?xml version=\"1.0\" encoding=\"x-test\"?><a>A</a>",
         {"decl 1.0|x-test|standalone", "encoding x-test", "start a", "text A", "end a"},
         "an encoding expat does not know, filled in by the callback"},
    };
    for (const Case& c : cases) {
        Recorder parser;
        ASSERT_TRUE(parser.Create());
        EXPECT_EQ(parser.postCreates, 1);
        const bool parsed = parser.parse(c.document);
        EXPECT_TRUE(parsed) << c.what << ": " << parser.GetErrorString();
        EXPECT_EQ(joined(parser.events), joined(c.events)) << c.what;
    }
}

TEST(CExpatImpl, SwitchesAndTheDefaultCallback) {
    // Only the start of elements switched on: nothing else arrives.
    Recorder some;
    some.everything = false;
    ASSERT_TRUE(some.Create());
    ASSERT_TRUE(some.parse("<?xml version=\"1.0\"?><!-- c --><a>t<b/></a>"));
    EXPECT_EQ(joined(some.events), "start a\nstart b\n");

    // A switch turned off after creation stops its callback.
    Recorder quiet;
    ASSERT_TRUE(quiet.Create());
    quiet.EnableCommentHandler(false);
    quiet.EnableCharacterDataHandler(false);
    ASSERT_TRUE(quiet.parse("<a><!-- c -->t</a>"));
    EXPECT_EQ(joined(quiet.events), "start a\nend a\n");

    // The default callback receives what no other takes; a reference to an internal entity is
    // expanded or, without expansion, handed over as written.
    for (const bool expand : {true, false}) {
        Recorder parser;
        parser.everything = false;
        ASSERT_TRUE(parser.Create());
        parser.EnableDefaultHandler(true, expand);
        ASSERT_TRUE(parser.parse("<!DOCTYPE a [<!ENTITY i \"inner\">]><a>x&i;</a>"));
        const std::string all = joined(parser.events);
        EXPECT_NE(all.find("default x"), std::string::npos) << all;
        EXPECT_NE(all.find(expand ? "default inner\n" : "default &i;\n"), std::string::npos)
            << (expand ? "expanded" : "as written") << "\n"
            << all;
    }

    // Without a parser the switches and queries do nothing.
    Recorder none;
    none.EnableElementHandler();
    EXPECT_FALSE(none.parse("<a/>"));
    EXPECT_EQ(none.GetErrorCode(), XML_ERROR_NONE);
    EXPECT_EQ(none.GetCurrentLineNumber(), 0);
    EXPECT_EQ(none.GetInputContext(nullptr, nullptr), nullptr);
}

TEST(CExpatImpl, CreateWithEncodingAndNamespaceSeparatorAndReset) {
    // The encoding given overrides the one the document declares.
    Recorder latin;
    ASSERT_TRUE(latin.Create("ISO-8859-1", nullptr));
    ASSERT_TRUE(latin.parse("<?xml version=\"1.0\" encoding=\"UTF-8\"?><a>\xE9</a>"));
    EXPECT_NE(joined(latin.events).find("text \xC3\xA9\n"), std::string::npos) << joined(latin.events);

    // A separator processes names for namespaces; an empty one counts as none.
    Recorder spaced;
    ASSERT_TRUE(spaced.Create(nullptr, "|"));
    ASSERT_TRUE(spaced.parse("<p:a xmlns:p=\"urn:p\"/>"));
    EXPECT_EQ(joined(spaced.events), "ns p=urn:p\nstart urn:p|a\nend urn:p|a\nns end p\n");
    Recorder plain;
    ASSERT_TRUE(plain.Create("", ""));
    ASSERT_TRUE(plain.parse("<p:a xmlns:p=\"urn:p\"/>"));
    EXPECT_NE(joined(plain.events).find("start p:a"), std::string::npos);

    // Reset drops expat's handlers and installs them again through OnPostCreate, for a new document
    // on the same parser; without a parser it fails.
    ASSERT_TRUE(spaced.Reset());
    EXPECT_EQ(spaced.postCreates, 2);
    spaced.events.clear();
    ASSERT_TRUE(spaced.parse("<q:b xmlns:q=\"urn:q\"/>"));
    EXPECT_EQ(joined(spaced.events), "ns q=urn:q\nstart urn:q|b\nend urn:q|b\nns end q\n");
    spaced.Destroy();
    EXPECT_FALSE(spaced.HasParser());
    EXPECT_FALSE(spaced.Reset());
}

TEST(CExpatImpl, QueriesAnswerForTheParseAndTheEventUnderWay) {
    Recorder parser;
    ASSERT_TRUE(parser.Create());
    // A negative length reads the text up to its 0 byte.
    ASSERT_TRUE(parser.Parse("<a>\n  <probe k=\"v\"/></a>", -1, true));
    EXPECT_EQ(parser.probeByteCount, static_cast<int>(std::strlen("<probe k=\"v\"/>")));
    EXPECT_EQ(parser.probeContext, "<probe k=\"v\"/>");
    EXPECT_EQ(parser.GetCurrentByteCount(), 0) << "no event under way";

    ASSERT_TRUE(parser.Reset());
    EXPECT_FALSE(parser.parse("<a>\n<b></a>"));
    EXPECT_EQ(parser.GetErrorCode(), XML_ERROR_TAG_MISMATCH);
    EXPECT_STREQ(parser.GetErrorString(), CExpatImpl::GetErrorString(XML_ERROR_TAG_MISMATCH));
    EXPECT_STREQ(CExpatImpl::GetErrorString(XML_ERROR_SYNTAX), "syntax error");
    EXPECT_EQ(parser.GetCurrentLineNumber(), 2);
    EXPECT_EQ(parser.GetCurrentColumnNumber(), 5);
    EXPECT_EQ(parser.GetCurrentByteIndex(), 9);
    EXPECT_EQ(std::string(CExpatImpl::GetExpatVersion()).rfind("expat_", 0), 0u);
}

// A failing callback stops the parse at once (nothing after it, "z", is read) and for good; its
// failure is in the error log. The two callbacks with results answer expat 0, which expat reports
// with its own code for them.
TEST(CExpatImpl, AFailingCallbackIsRecordedAndStopsTheParseForGood) {
    struct Case {
        const char* failIn;
        const char* document;
        const char* callback;
        XML_Error code;
    };
    const Case cases[] = {
        {"end", "<a><b/><z/></a>", "EndElementHandler", XML_ERROR_ABORTED},
        {"text", "<a>t<z/></a>", "CharacterDataHandler", XML_ERROR_ABORTED},
        {"pi", "<a><?x y?><z/></a>", "ProcessingInstructionHandler", XML_ERROR_ABORTED},
        {"comment", "<a><!--c--><z/></a>", "CommentHandler", XML_ERROR_ABORTED},
        {"cdata", "<a><![CDATA[x]]><z/></a>", "StartCdataSectionHandler", XML_ERROR_ABORTED},
        {"ns", "<a xmlns:p=\"urn:p\"><z/></a>", "StartNamespaceDeclHandler", XML_ERROR_ABORTED},
        {"decl", "<?xml version=\"1.0\"?><a><z/></a>", "XmlDeclHandler", XML_ERROR_ABORTED},
        {"doctype", "<!DOCTYPE a><a><z/></a>", "StartDoctypeDeclHandler", XML_ERROR_ABORTED},
        {"entity", "<!DOCTYPE a [<!ENTITY e SYSTEM \"e\">]><a>&e;<z/></a>", "ExternalEntityRefHandler",
         XML_ERROR_EXTERNAL_ENTITY_HANDLING},
        {"encoding", "<?xml version=\"1.0\" encoding=\"x-test\"?><a><z/></a>", "UnknownEncodingHandler",
         XML_ERROR_UNKNOWN_ENCODING},
    };
    for (const bool foreign : {false, true}) {
        for (const Case& c : cases) {
            kestrel::test::clearErrorLog();
            Recorder parser;
            parser.failIn = c.failIn;
            parser.foreign = foreign;
            // Namespace declarations are reported only with namespace processing.
            ASSERT_TRUE(parser.Create(nullptr, std::string(c.failIn) == "ns" ? "|" : nullptr));
            EXPECT_FALSE(parser.parse(c.document)) << c.callback;
            EXPECT_EQ(parser.GetErrorCode(), c.code) << c.callback;
            EXPECT_EQ(joined(parser.events).find("start z"), std::string::npos) << c.callback << ": read on";
            const std::string logged = std::string("CExpatImpl::") + c.callback +
                                       (foreign ? ": Severe error caught" : ": Quillon exception caught");
            std::string log;
            for (const std::string& line : kestrel::test::errorLogLines()) {
                log += line + "\n";
            }
            EXPECT_NE(log.find(logged), std::string::npos) << log;
            EXPECT_FALSE(parser.Parse("<more/>", -1, true)) << c.callback << ": the stop is for good";
        }
    }
    // The two callbacks with results refuse when their operation says false.
    Recorder refusing;
    refusing.entityHandled = false;
    ASSERT_TRUE(refusing.Create());
    EXPECT_FALSE(refusing.parse("<!DOCTYPE a [<!ENTITY e SYSTEM \"e\">]><a>&e;</a>"));
    EXPECT_EQ(refusing.GetErrorCode(), XML_ERROR_EXTERNAL_ENTITY_HANDLING);
    CExpatImpl bare;
    ASSERT_TRUE(bare.Create());
    bare.EnableUnknownEncodingHandler();
    EXPECT_FALSE(bare.Parse("<?xml version=\"1.0\" encoding=\"x-test\"?><a/>", -1, true));
    EXPECT_EQ(bare.GetErrorCode(), XML_ERROR_UNKNOWN_ENCODING);
}

// The callbacks' own allocations failing in turn: no error leaves Parse, nothing is kept, and the
// same wrapper reads the next document whole after a reset.
TEST(CExpatImpl, AllocationFailuresInCallbacksEndInAStoppedParse) {
    const std::string document =
        "<?xml version=\"1.0\"?><!DOCTYPE a [<!ENTITY e SYSTEM \"e\">]><a x=\"1\"><?p d?><!--c--><![CDATA[z]]>&e;"
        "<probe/></a>";
    const std::uint64_t allocations = kestrel::test::failEachAllocation([&](kestrel::test::FailingRun& run) {
        Recorder parser;
        ASSERT_TRUE(parser.Create());
        bool parsed = true;
        run([&] { parsed = parser.parse(document); });
        if (run.reached()) {
            EXPECT_FALSE(parsed) << "at allocation " << run.n();
        }
        parser.events.clear();
        ASSERT_TRUE(parser.Reset());
        ASSERT_TRUE(parser.parse(document)) << "after failing allocation " << run.n();
        EXPECT_EQ(parser.events.size(), 13u);
    });
    EXPECT_GT(allocations, 10u);
}

}  // namespace
