// The catch protocol: what an error that travels through methods leaves on its stack and in the log.
#include <gtest/gtest.h>

#include <exception>
#include <stdexcept>
#include <string>
#include <vector>

#include "kestrel/OnFailure.h"
#include "kestrelCore/AllocBase.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/ExceptionKinds.h"
#include "kestrelCoreTestSupport/TestSupport.h"

using kestrel::Exception;
using kestrel::guarded;
using kestrel::guardedCatch;

namespace {

// Four methods of four classes: C::k raises, B::g and A::f pass the error on, H::h ends it.
void cK(bool foreign) {
    // `foreign` picks what the innermost guard meets: an Exception, which starts with a message of
    // its own (`M %d` with 1 gives "M 1"), or a std::runtime_error, which has no message stack
    // until a guard turns it into an Exception.
    guarded(u"C", u"k", [&] {
        if (foreign) {
            throw std::runtime_error("not ours");
        }
        throw Exception(u"M %d", 1);
    });
}
void bG(bool foreign) { guarded(u"B", u"g", [&] { cK(foreign); }); }
void aF(bool foreign) { guarded(u"A", u"f", [&] { bG(foreign); }); }
// The body returns nothing, so the bool comes from guardedCatch itself: false reports that an
// error was caught and ended here.
bool hH(bool foreign) { return guardedCatch(u"H", u"h", [&] { aF(foreign); }); }

class CatchProtocol : public testing::Test {
protected:
    // The error log is shared by the whole process and the tests compare it in full, so lines left
    // by an earlier test would break them.
    void SetUp() override { kestrel::test::clearErrorLog(); }
};

TEST_F(CatchProtocol, PropagatedFaultLeavesOneLinePerMethodInOrder) {
    EXPECT_FALSE(hH(false));
    // The message is logged when the error is made, so it comes first. The frames follow from the
    // innermost method outwards, and the method that ends the error writes "caught" instead of
    // "rethrown".
    std::vector<std::string> expected = {
        "Kestrel Error: M 1",
        "Kestrel Error: C::k: Quillon exception rethrown",
        "Kestrel Error: B::g: Quillon exception rethrown",
        "Kestrel Error: A::f: Quillon exception rethrown",
        "Kestrel Error: H::h: Quillon exception caught",
    };
    EXPECT_EQ(kestrel::test::errorLogLines(), expected);
}

// An error that a method passes on while memory runs out keeps its kind and first message; only the
// passing method's line is missing.
TEST_F(CatchProtocol, AnErrorPassesOnWhenItsLineCannotBeAdded) {
    // `n` picks which allocation fails after arming, so the failure lands on a different step of
    // adding the B::g line in successive rounds. A round in which fewer than `n` allocations
    // happen must pass too.
    for (std::uint64_t n = 1; n <= 3; ++n) {
        // Made and thrown before the switch is armed: rethrowing it allocates nothing.
        const std::exception_ptr error = std::make_exception_ptr(Exception(u"the real fault"));
        kestrel::AllocFailure::start();
        kestrel::AllocFailure::failNth(n);
        std::u16string caught;
        try {
            // rethrow_exception raises the error prepared above inside the guard, so the work done
            // under the armed switch is the guard's own handling and not the making of the fault.
            guarded(u"B", u"g", [&] { std::rethrow_exception(error); });
        } catch (const Exception& e) {
            caught = e.what();
        } catch (...) {
            // Reached if the failed allocation's own error replaced the one in flight. Storing a
            // different text turns that into a failed comparison that names the round.
            caught = u"a foreign error";
        }
        // Disarmed before the assertion, which may allocate for its own text.
        kestrel::AllocFailure::stop();
        EXPECT_EQ(caught, u"the real fault") << "failing allocation " << n;
    }
}

TEST_F(CatchProtocol, ForeignFaultBecomesSevereErrorAtFirstBoundary) {
    EXPECT_FALSE(hH(true));
    // Four lines, not five: the text "not ours" is not logged. The first guard replaces the
    // foreign error with an Exception whose only message is its "Severe error thrown" frame, and
    // from there on the outer guards treat it like an error of the library.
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
        // Enters at `aF` and not at `hH`, because `hH` would end the error before its stack could
        // be read.
        aF(false);
        FAIL() << "nothing thrown";
    } catch (Exception& e) {
        // The separator stands between messages only, with none after the last one.
        EXPECT_EQ(std::u16string(e.getErrorMessageBlock(u"|")),
                  u"M 1|C::k: Quillon exception rethrown|B::g: Quillon exception rethrown|"
                  u"A::f: Quillon exception rethrown");
    }
}

// What the user reads of an error leaves out the frames: its own messages in order, or, for an
// error of frames alone (a foreign fault), the first of them.
TEST_F(CatchProtocol, TheCauseOfAnErrorLeavesOutItsFrames) {
    try {
        // Builds a stack with a frame in the middle, and the guard adds B::g at the end, so frames
        // must be dropped wherever they stand. The second message contains a colon and a space on
        // purpose: that alone does not make a text a frame.
        guarded(u"B", u"g", [] {
            Exception e(u"M 1");
            e.appendMessage(u"line 2 names its place: at the end");
            e.appendCaughtAndThrownClass(u"C", u"k");
            e.appendMessage(u"M 3");
            throw e;
        });
    } catch (Exception& e) {
        EXPECT_EQ(std::u16string(e.getCauseMessageBlock(u"|")), u"M 1|line 2 names its place: at the end|M 3");
    }
    try {
        // The stack holds two frames, "C::k: Severe error thrown" and the A::f line. With no
        // message of its own to show, the cause falls back to the first frame and does not come
        // out empty.
        guarded(u"A", u"f", [] { Exception::throwSevereClass(u"C", u"k"); });
    } catch (Exception& e) {
        EXPECT_EQ(std::u16string(e.getCauseMessageBlock(u"|")), u"C::k: Severe error thrown");
    }
    // A frame is a place, a colon and one of the protocol's fixed phrases. The place need not be a
    // class and method, as "where" shows.
    for (const char16_t* frame : {u"A::f: Quillon exception rethrown", u"where: Severe error caught",
                                  u"A::~A: Quillon exception suppressed"}) {
        EXPECT_TRUE(kestrel::isFrameMessage(frame)) << kestrel::test::narrow(frame);
    }
    // The first text is a fixed phrase with no place before it, so it counts as a message and not
    // as a frame.
    for (const char16_t* cause : {u"Quillon exception rethrown", u"The file is not XML", u""}) {
        EXPECT_FALSE(kestrel::isFrameMessage(cause)) << kestrel::test::narrow(cause);
    }
    // A null text is a permitted argument and counts as no frame.
    EXPECT_FALSE(kestrel::isFrameMessage(nullptr));
}

// An error kind that counts the copies made of it.
class CountedCopies : public Exception {
public:
    static int s_copies;
    CountedCopies() : Exception(u"counted") {}
    // Declaring this constructor also keeps the compiler from adding a move constructor, so a move
    // of the error would be counted here as well.
    CountedCopies(const CountedCopies& other) : Exception(other) { ++s_copies; }
    CountedCopies& operator=(const CountedCopies&) = delete;
    // `throw *this` copies by the static type of the class it is written in. A kind that did not
    // override this would be thrown on as its base and lose its kind; the copy it makes is the one
    // the counter sees.
    [[noreturn]] void rethrow() const override { throw *this; }
};
int CountedCopies::s_copies = 0;

// Frame n of a failure that crosses `depth` methods; the fault is raised below frame 1.
void crossFrames(int frame, const std::vector<std::u16string>& methods) {
    if (frame == 0) {
        // The temporary initializes the exception object directly, so raising the fault leaves the
        // counter at 0.
        throw CountedCopies();
    }
    // Frame n is named by methods[n - 1]. The deepest guard is frame 1 and is the first to see the
    // error, so message i on the stack belongs to methods[i - 1].
    guarded(u"Frame", methods[frame - 1].c_str(), [&] { crossFrames(frame - 1, methods); });
}

TEST_F(CatchProtocol, AnErrorCrossesMethodsAsTheSameObject) {
    constexpr int kDepth = 100;
    std::vector<std::u16string> methods;
    for (int i = 1; i <= kDepth; ++i) {
        methods.push_back(u"m" + kestrel::test::widen(std::to_string(i)));
    }
    // The counter is static and outlives a test, so it starts from a known value here.
    CountedCopies::s_copies = 0;
    try {
        crossFrames(kDepth, methods);
        FAIL() << "nothing thrown";
    } catch (CountedCopies& e) {
        EXPECT_EQ(CountedCopies::s_copies, 0) << "the error was copied on its way";
        // 101 messages: the error's own at index 0 and one for each of the 100 frames. This is an
        // ASSERT because the loop below reads up to index 100.
        ASSERT_EQ(e.getMessageTotal(), 1u + kDepth);
        EXPECT_EQ(std::u16string(e.getErrorMessage(0)), u"counted");
        for (int i = 1; i <= kDepth; ++i) {
            EXPECT_EQ(std::u16string(e.getErrorMessage(static_cast<unsigned int>(i))),
                      u"Frame::" + methods[i - 1] + u": Quillon exception rethrown")
                << "frame " << i;
        }
    }
    EXPECT_EQ(kestrel::test::errorLogLines().size(), 1u + kDepth) << "one log line per frame";

    // rethrowClass still passes a copy on, for the callers that use it directly.
    try {
        try {
            throw CountedCopies();
        } catch (Exception& e) {
            // Called through the base reference, yet the outer handler receives a CountedCopies.
            // The one copy made on the way raises the counter from 0 to 1, and the stack holds
            // "counted" plus the Direct::call frame.
            e.rethrowClass(u"Direct", u"call");
        }
    } catch (CountedCopies& e) {
        EXPECT_EQ(CountedCopies::s_copies, 1);
        EXPECT_EQ(e.getMessageTotal(), 2u);
    }
}

// The error that reaches the handler is the one that was raised, so a delayed log stays delayed
// until that object ends, however many methods it crossed.
TEST_F(CatchProtocol, DelayedLoggingLastsWhileTheErrorCrossesMethods) {
    try {
        guarded(u"B", u"g", [] {
            guarded(u"C", u"k", [] {
                try {
                    throw Exception(u"quiet");
                } catch (Exception& e) {
                    // The line "quiet" was already written when the exception was made. From here
                    // on new lines are held back.
                    e.setDelayedLogging(true);
                    // A bare `throw` passes on the same object. `throw e` would make a new one and
                    // end this one, and the delay lasts only as long as the object.
                    throw;
                }
            });
        });
    } catch (Exception& e) {
        EXPECT_EQ(e.getMessageTotal(), 3u);
        // Checked inside the handler, while the exception object is still alive.
        EXPECT_EQ(kestrel::test::errorLogLines(), std::vector<std::string>{"Kestrel Error: quiet"})
            << "nothing more is written while the error travels";
    }
    // Leaving the handler destroyed the exception, which then wrote its whole stack. "quiet"
    // therefore appears twice: once from its making and once as the first entry of the delayed
    // block.
    std::vector<std::string> expected = {
        "Kestrel Error: quiet",
        "Kestrel Error: quiet",
        "Kestrel Error: C::k: Quillon exception rethrown",
        "Kestrel Error: B::g: Quillon exception rethrown",
    };
    EXPECT_EQ(kestrel::test::errorLogLines(), expected);
}

// Functions outside a class name only themselves on a passing error.
TEST_F(CatchProtocol, FunctionFormAddsOnlyTheFunctionName) {
    try {
        // The handler below names InvalidIndexException, so the test also shows that the guard
        // keeps the kind. The count of 2 is the error's own message plus one frame.
        guarded(u"kestrel::f", [] { throw kestrel::InvalidIndexException(3, 1); });
        FAIL() << "nothing thrown";
    } catch (kestrel::InvalidIndexException& e) {
        EXPECT_EQ(e.getMessageTotal(), 2u);
        EXPECT_EQ(std::u16string(e.getErrorMessage(1)), u"kestrel::f: Quillon exception rethrown");
    }
    try {
        guarded(u"kestrel::g", [] { throw std::runtime_error("not ours"); });
        FAIL() << "nothing thrown";
    } catch (Exception& e) {
        EXPECT_EQ(std::u16string(e.what()), u"kestrel::g: Severe error thrown");
    }
    // When nothing is thrown, the guard hands back what its body returns.
    EXPECT_EQ(guarded(u"kestrel::h", [] { return 7; }), 7);
}

TEST_F(CatchProtocol, RethrowClassKeepsTheKindAndAddsOneEntry) {
    try {
        try {
            throw kestrel::InvalidIndexException(3, 1);
        } catch (Exception& e) {
            // `e` is a base reference here, so the kind can survive only if the copy is made by
            // the object's real type.
            e.rethrowClass(u"Array", u"get");
        }
    } catch (kestrel::InvalidIndexException& e) {
        EXPECT_EQ(e.getMessageTotal(), 2u);
        EXPECT_EQ(std::u16string(e.getErrorMessage(1)), u"Array::get: Quillon exception rethrown");
        return;
    } catch (...) {
    }
    // The catch-all above swallows an error of another kind, so a lost kind ends in this explicit
    // message.
    FAIL() << "the rethrown copy lost its kind";
}

TEST_F(CatchProtocol, DiffWarningRethrownIsStillADiffException) {
    try {
        try {
            throw kestrel::DiffWarningException(u"w");
        } catch (Exception& e) {
            // Passes the error on without adding a frame. The handler for the base DiffException
            // matches only if the copy is still of a kind derived from it.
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
    // Catching clears the messages, and what() is then null, not an empty string. Code that needs
    // the text has to read it before calling a catch operation.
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
        // The lambdas capture nothing, so they convert to plain function pointers.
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
        // Cleared for each row because a row's expected line must be the whole log.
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
    // `%hs` takes a narrow string in a wide format, so "t%hs" with "x" gives "tx".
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
            // ADD_FAILURE records the fault and lets the loop go on, where FAIL would leave the
            // test and skip the remaining rows.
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
        // `%q` is no valid conversion. The raw format text then stands in for the formatted place,
        // and a third entry notes the failure, so the stack grows from one message to three and
        // "base" stays at index 0.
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
    // Points to a flag of the caller, since the object itself is gone when the result is read.
    bool* rethrown;
    // Destructors are noexcept by default, and an error leaving one would then end the process.
    // The case without unwinding needs it to get out.
    ~FailingOnDestruction() noexcept(false) {
        try {
            throw Exception(u"in destructor");
        } catch (Exception& e) {
            *rethrown = true;
            // The flag is set before this call and cleared after it. If the call throws, the
            // clearing is skipped and the flag stays true; if the error is suppressed, the call
            // returns and the flag becomes false.
            e.rethrowDestructor(u"Widget");
            *rethrown = false;
        }
    }
};

TEST_F(CatchProtocol, RethrowDestructorSuppressesOnlyWhileUnwinding) {
    bool rethrown = false;
    try {
        FailingOnDestruction object{&rethrown};
        // Thrown while `object` is alive, so its destructor runs during unwinding.
        throw std::runtime_error("unwinding");
    } catch (const std::runtime_error&) {
    }
    EXPECT_FALSE(rethrown);
    // Only the last line is compared, because the message "in destructor" was logged before it. It
    // also proves that the destructor ran, since false is the flag's starting value too.
    EXPECT_EQ(kestrel::test::errorLogLines().back(),
              "Kestrel Error: Widget::~Widget: Quillon exception suppressed");

    try {
        // Nothing else is in flight here: the error comes out of the destructor at the closing
        // brace and reaches the handler with its frame at index 1.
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
    // An int is not even a std::exception, so the guard must catch everything. It leaves one line,
    // whereas the Exception above leaves two, its own message and the suppressed frame.
    kestrel::guardedDestructor(u"Array", [] { throw 5; });
    std::vector<std::string> expected = {
        "Kestrel Error: boom",
        "Kestrel Error: Array::~Array: Quillon exception suppressed",
        "Kestrel Error: Array::~Array: Severe error suppressed",
    };
    EXPECT_EQ(kestrel::test::errorLogLines(), expected);
}

// ---- The failure-scope guard

// Makes a change that the guard undoes should the rest of the scope fail.
int changeThenMaybeFail(int& value, bool fail) {
    value = 1;
    // Made after the change, so the undo cannot run for a change that has not happened. It holds a
    // reference to `value`, which outlives it as the caller's variable.
    kestrel::OnFailure undo([&] { value = 0; });
    if (fail) {
        throw Exception(u"later step failed");
    }
    return value;
}

TEST_F(CatchProtocol, OnFailureUndoesOnlyWhenItsScopeIsLeftByAnError) {
    int value = 0;
    EXPECT_EQ(changeThenMaybeFail(value, false), 1);
    EXPECT_EQ(value, 1) << "a scope that ends normally keeps the change";
    // `value` is still 1 from the call before. The undo writes 0 rather than restoring what was
    // there, so the 0 checked next can come only from the undo.
    EXPECT_THROW(changeThenMaybeFail(value, true), Exception);
    EXPECT_EQ(value, 0) << "a scope left by an error undoes it";
}

// Undos that fail, with the line each leaves in the error log: the guard object and the one-call
// form record them alike.
struct FailingUndo {
    const char* what;
    void (*undo)();
    const char* line;
};
const FailingUndo kFailingUndos[] = {
    {"an error of ours", [] { throw Exception(u"undo failed"); },
     "Kestrel Error: OnFailure::~OnFailure: Quillon exception suppressed"},
    {"a foreign error", [] { throw std::runtime_error("undo failed"); },
     "Kestrel Error: OnFailure::~OnFailure: Severe error suppressed"},
};

// The undo runs while the error unwinds the stack: its own failure is recorded as suppressed, and
// the error that left the scope goes on as it was.
TEST_F(CatchProtocol, AFailingUndoIsRecordedAndTheOriginalErrorGoesOn) {
    for (const FailingUndo& c : kFailingUndos) {
        kestrel::test::clearErrorLog();
        try {
            kestrel::OnFailure undo(c.undo);
            // Thrown after the guard is built: the undo runs, and fails, in the guard's destructor
            // on the way to the handler.
            throw kestrel::InvalidIndexException(3, 1);
        } catch (kestrel::InvalidIndexException& e) {
            // The failed undo goes to the log alone. One message means that nothing was added to
            // the error in flight.
            EXPECT_EQ(e.getMessageTotal(), 1u) << c.what;
        } catch (...) {
            ADD_FAILURE() << c.what << ": the original error was lost";
        }
        // The log also holds the message of the original error and, in the first case, that of the
        // undo, so only the last line is compared.
        EXPECT_EQ(kestrel::test::errorLogLines().back(), c.line) << c.what;
    }
}

// A guard used in a destructor that runs while another error unwinds the stack: only its own
// scope's failure counts.
struct UndoingInDestructor {
    bool failInside;
    bool* undone;
    ~UndoingInDestructor() {
        // guardedDestructor ends the inner failure within the destructor. Were it to escape while
        // the other error unwinds, the process would be terminated.
        kestrel::guardedDestructor(u"Probe", [this] {
            kestrel::OnFailure undo([this] { *undone = true; });
            if (failInside) {
                throw Exception(u"inner step failed");
            }
        });
    }
};

TEST_F(CatchProtocol, OnFailureInADestructorDuringUnwindingSeesOnlyItsOwnScope) {
    // With `failInside` false, the outer error is in flight while the inner scope ends normally. A
    // guard that merely asked whether some exception is active would undo here by mistake; it has
    // to tell a new failure from one that was already under way.
    for (bool failInside : {false, true}) {
        bool undone = false;
        try {
            UndoingInDestructor probe{failInside, &undone};
            throw std::runtime_error("unwinding");
        } catch (const std::runtime_error&) {
        }
        EXPECT_EQ(undone, failInside) << "inner step fails: " << failInside;
    }
}

// The one-call form keeps the guard's promise: the same cases, through undoOnFailure.
int changeThenMaybeFailInOneCall(int& value, bool fail) {
    value = 1;
    // The undo comes first and the body second. The change stands before the call, so the undo
    // covers only failures of the body.
    return kestrel::undoOnFailure([&] { value = 0; }, [&] {
        if (fail) {
            throw Exception(u"later step failed");
        }
        // One more than `value`, so the expected 2 shows that the body's result is returned and
        // not the variable's content.
        return value + 1;
    });
}

TEST_F(CatchProtocol, UndoOnFailureUndoesOnlyWhenItsBodyFailsAndReturnsWhatTheBodyReturns) {
    int value = 0;
    EXPECT_EQ(changeThenMaybeFailInOneCall(value, false), 2);
    EXPECT_EQ(value, 1) << "a body that returns keeps the change";
    EXPECT_THROW(changeThenMaybeFailInOneCall(value, true), Exception);
    EXPECT_EQ(value, 0) << "a body left by an error undoes it";
}

// A failing undo: recorded in the guard's name, as the guard object records it, and the error
// that left the body goes on unchanged.
TEST_F(CatchProtocol, UndoOnFailureRecordsAFailingUndoAsTheGuardDoesAndPassesTheErrorOnUnchanged) {
    for (const FailingUndo& c : kFailingUndos) {
        kestrel::test::clearErrorLog();
        // Catches the case in which undoOnFailure swallows the error and returns normally, which
        // neither handler would notice.
        bool caught = false;
        try {
            kestrel::undoOnFailure(c.undo, [&] { throw kestrel::InvalidIndexException(3, 1); });
        } catch (kestrel::InvalidIndexException& e) {
            EXPECT_EQ(e.getMessageTotal(), 1u) << c.what;
            caught = true;
        } catch (...) {
            ADD_FAILURE() << c.what << ": the original error was lost";
        }
        EXPECT_TRUE(caught) << c.what;
        EXPECT_EQ(kestrel::test::errorLogLines().back(), c.line) << c.what;
    }
}

// Both forms used in a destructor that runs while another error unwinds the stack, and nested
// in each other: each undoes exactly when its own scope or body fails, innermost first.
struct NestedUndosInDestructor {
    bool innerFails;
    bool outerFails;
    bool classFormOutside;
    // The undos append their names here, so the string records both which ones ran and in what
    // order. It belongs to the caller and must outlive the object.
    std::string* undone;
    void innerStep() {
        // After its undo the error goes on to `outerStep`, so an inner failure is a failure of the
        // enclosing scopes too.
        kestrel::undoOnFailure([this] { *undone += "inner "; }, [this] {
            if (innerFails) {
                throw Exception(u"inner step failed");
            }
        });
    }
    void outerStep() {
        // The two layouts nest the forms in opposite ways: a guard object around the one-call
        // form, or the one-call form around a guard object around the one-call form.
        if (classFormOutside) {
            kestrel::OnFailure undo([this] { *undone += "outer "; });
            innerStep();
            if (outerFails) {
                throw Exception(u"outer step failed");
            }
            return;
        }
        kestrel::undoOnFailure([this] { *undone += "outer "; }, [this] {
            kestrel::OnFailure undo([this] { *undone += "middle "; });
            // If this throws, the check of `outerFails` is not reached, so the two flags matter
            // one at a time.
            innerStep();
            if (outerFails) {
                throw Exception(u"outer step failed");
            }
        });
    }
    ~NestedUndosInDestructor() {
        kestrel::guardedDestructor(u"Probe", [this] { outerStep(); });
    }
};

TEST_F(CatchProtocol, NestedGuardsInADestructorDuringUnwindingUndoOnlyTheirOwnFailedScopes) {
    struct Case {
        bool innerFails;
        bool outerFails;
        bool classFormOutside;
        const char* undone;
    };
    // In the last row the inner body throws, which gives "inner "; the error then leaves the
    // lambda and the guard in it adds "middle "; last, the enclosing call adds "outer ". In the
    // row before it the inner step has already succeeded, so only "middle outer " is undone.
    const Case cases[] = {
        {false, false, true, ""},
        {false, true, true, "outer "},
        {true, false, true, "inner outer "},
        {false, false, false, ""},
        {false, true, false, "middle outer "},
        {true, false, false, "inner middle outer "},
    };
    for (const Case& c : cases) {
        // The expected text is the same in both rounds: an error already unwinding must neither
        // trigger an undo nor hold one back.
        for (bool unwinding : {false, true}) {
            std::string undone;
            try {
                // The steps run in the destructor of `probe`, at the end of the try block or
                // during unwinding. `undone` is declared outside the block so that it can be read
                // afterwards.
                NestedUndosInDestructor probe{c.innerFails, c.outerFails, c.classFormOutside, &undone};
                if (unwinding) {
                    throw std::runtime_error("unwinding");
                }
            } catch (const std::runtime_error&) {
            }
            EXPECT_EQ(undone, c.undone) << "inner fails " << c.innerFails << ", outer fails " << c.outerFails
                                        << ", class form outside " << c.classFormOutside << ", unwinding "
                                        << unwinding;
        }
    }
}

}  // namespace
