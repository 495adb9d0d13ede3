// The catch protocol: what an error that travels through methods leaves on its stack and in the log.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/ExceptionKinds.h"

using kestrel::Exception;
using kestrel::guarded;
using kestrel::guardedCatch;

namespace {

// Four methods of four classes: C::k raises, B::g and A::f pass the error on, H::h ends it.
void cK(bool foreign) {
    guarded(u"C", u"k", [&] {
        if (foreign) {
            throw std::runtime_error("not ours");
        }
        throw Exception(u"M %d", 1);
    });
}
void bG(bool foreign) { guarded(u"B", u"g", [&] { cK(foreign); }); }
void aF(bool foreign) { guarded(u"A", u"f", [&] { bG(foreign); }); }
bool hH(bool foreign) { return guardedCatch(u"H", u"h", [&] { aF(foreign); }); }

class CatchProtocol : public testing::Test {
protected:
    void SetUp() override { kestrel::test::clearErrorLog(); }
};

TEST_F(CatchProtocol, PropagatedFaultLeavesOneLinePerMethodInOrder) {
    EXPECT_FALSE(hH(false));
    std::vector<std::string> expected = {
        "Kestrel Error: M 1",
        "Kestrel Error: C::k: Quillon exception rethrown",
        "Kestrel Error: B::g: Quillon exception rethrown",
        "Kestrel Error: A::f: Quillon exception rethrown",
        "Kestrel Error: H::h: Quillon exception caught",
    };
    EXPECT_EQ(kestrel::test::errorLogLines(), expected);
}

TEST_F(CatchProtocol, ForeignFaultBecomesSevereErrorAtFirstBoundary) {
    EXPECT_FALSE(hH(true));
    std::vector<std::string> expected = {
        "Kestrel Error: C::k: Severe error thrown",
        "Kestrel Error: B::g: Quillon exception rethrown",
        "Kestrel Error: A::f: Quillon exception rethrown",
        "Kestrel Error: H::h: Quillon exception caught",
    };
    EXPECT_EQ(kestrel::test::errorLogLines(), expected);
}

TEST_F(CatchProtocol, StackOfPassingErrorReadsLikeACallTrace) {
    try {
        aF(false);
        FAIL() << "nothing thrown";
    } catch (Exception& e) {
        EXPECT_EQ(std::u16string(e.getErrorMessageBlock(u"|")),
                  u"M 1|C::k: Quillon exception rethrown|B::g: Quillon exception rethrown|"
                  u"A::f: Quillon exception rethrown");
    }
}

TEST_F(CatchProtocol, RethrowClassKeepsTheKindAndAddsOneEntry) {
    try {
        try {
            throw kestrel::InvalidIndexException(3, 1);
        } catch (Exception& e) {
            e.rethrowClass(u"Array", u"get");
        }
    } catch (kestrel::InvalidIndexException& e) {
        EXPECT_EQ(e.getMessageTotal(), 2u);
        EXPECT_EQ(std::u16string(e.getErrorMessage(1)), u"Array::get: Quillon exception rethrown");
        return;
    } catch (...) {
    }
    FAIL() << "the rethrown copy lost its kind";
}

TEST_F(CatchProtocol, DiffWarningRethrownIsStillADiffException) {
    try {
        try {
            throw kestrel::DiffWarningException(u"w");
        } catch (Exception& e) {
            e.rethrow();
        }
    } catch (kestrel::DiffException& e) {
        EXPECT_EQ(std::u16string(e.what()), u"w");
        return;
    }
    FAIL();
}

TEST_F(CatchProtocol, CatchOperationsEmptyTheStack) {
    Exception e(u"first");
    e.catchClass(u"X", u"y");
    EXPECT_EQ(e.what(), nullptr);
    EXPECT_EQ(e.getMessageTotal(), 0u);
    Exception f(u"first");
    f.catchGeneric(u"ctx %d", 7);
    EXPECT_EQ(f.getMessageTotal(), 0u);
    std::vector<std::string> expected = {
        "Kestrel Error: first", "Kestrel Error: X::y: Quillon exception caught",
        "Kestrel Error: first", "Kestrel Error: ctx 7: Quillon exception caught"};
    EXPECT_EQ(kestrel::test::errorLogLines(), expected);
}

TEST_F(CatchProtocol, StaticSevereOperationsNeedNoExceptionAndWriteOneLine) {
    struct Case {
        const char* what;
        void (*call)();
        const char* line;
    };
    const Case cases[] = {
        {"catchSevere", [] { Exception::catchSevere(u"where"); },
         "Kestrel Error: where: Severe error caught"},
        {"catchSevereClass", [] { Exception::catchSevereClass(u"C", u"m"); },
         "Kestrel Error: C::m: Severe error caught"},
        // Recorded with the "thrown" format although nothing is thrown.
        {"catchSevereGeneric", [] { Exception::catchSevereGeneric(u"g%d", 2); },
         "Kestrel Error: g2: Severe error thrown"},
    };
    for (const Case& c : cases) {
        kestrel::test::clearErrorLog();
        c.call();
        EXPECT_EQ(kestrel::test::errorLogLines(), std::vector<std::string>{c.line}) << c.what;
    }
}

TEST_F(CatchProtocol, ThrowingVariantsThrowPlainExceptionsWithTheirLine) {
    struct Case {
        const char* what;
        void (*call)();
        const char16_t* message;
    };
    const Case cases[] = {
        {"throwSevere", [] { Exception::throwSevere(u"w"); }, u"w: Severe error thrown"},
        {"throwSevereClass", [] { Exception::throwSevereClass(u"C", u"m"); },
         u"C::m: Severe error thrown"},
        {"throwSevereGeneric", [] { Exception::throwSevereGeneric(u"t%hs", "x"); },
         u"tx: Severe error thrown"},
    };
    for (const Case& c : cases) {
        try {
            c.call();
            ADD_FAILURE() << c.what << " returned";
        } catch (Exception& e) {
            EXPECT_EQ(std::u16string(e.what()), c.message) << c.what;
            EXPECT_EQ(e.getMessageTotal(), 1u) << c.what;
        }
    }
}

TEST_F(CatchProtocol, RethrowGenericWithUnformattableFormatKeepsTheRecord) {
    try {
        Exception e(u"base");
        e.rethrowGeneric(u"bad %q conversion", 1);
    } catch (Exception& e) {
        ASSERT_EQ(e.getMessageTotal(), 3u);
        EXPECT_EQ(std::u16string(e.getErrorMessage(1)),
                  u"bad %q conversion: Quillon exception rethrown");
        EXPECT_EQ(std::u16string(e.getErrorMessage(2)), u"(unable to format message)");
        return;
    }
    FAIL();
}

// An object whose destructor meets an error, handled the way the protocol's destructor operations
// decide: suppressed while another exception unwinds the stack, rethrown otherwise.
struct FailingOnDestruction {
    bool* rethrown;
    ~FailingOnDestruction() noexcept(false) {
        try {
            throw Exception(u"in destructor");
        } catch (Exception& e) {
            *rethrown = true;
            e.rethrowDestructor(u"Widget");
            *rethrown = false;
        }
    }
};

TEST_F(CatchProtocol, RethrowDestructorSuppressesOnlyWhileUnwinding) {
    bool rethrown = false;
    try {
        FailingOnDestruction object{&rethrown};
        throw std::runtime_error("unwinding");
    } catch (const std::runtime_error&) {
    }
    EXPECT_FALSE(rethrown);
    EXPECT_EQ(kestrel::test::errorLogLines().back(),
              "Kestrel Error: Widget::~Widget: Quillon exception suppressed");

    try {
        FailingOnDestruction object{&rethrown};
    } catch (Exception& e) {
        EXPECT_EQ(std::u16string(e.getErrorMessage(1)),
                  u"Widget::~Widget: Quillon exception rethrown");
    }
    EXPECT_TRUE(rethrown);
}

TEST_F(CatchProtocol, ThrowSevereDestructorThrowsOnlyWhenNothingUnwinds) {
    EXPECT_THROW(Exception::throwSevereDestructor(u"Pool"), Exception);
    EXPECT_EQ(kestrel::test::errorLogLines().back(),
              "Kestrel Error: Pool::~Pool: Severe error thrown");
}

TEST_F(CatchProtocol, GuardedDestructorSwallowsAndRecords) {
    kestrel::guardedDestructor(u"Array", [] { throw Exception(u"boom"); });
    kestrel::guardedDestructor(u"Array", [] { throw 5; });
    std::vector<std::string> expected = {
        "Kestrel Error: boom",
        "Kestrel Error: Array::~Array: Quillon exception suppressed",
        "Kestrel Error: Array::~Array: Severe error suppressed",
    };
    EXPECT_EQ(kestrel::test::errorLogLines(), expected);
}

}  // namespace
