// The window manager's promises, on the in-memory back end: sent and posted
// messages, GetMessageA's window filter and the quit message, painting after
// invalidation, the default procedure and resizing.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/memory/memory_window.h"
#include "tests/support/window_classes.h"

namespace {

// One call of RecordingProc, arguments as they came. lParam is kept as a bare number, so what it
// points to, such as the CREATESTRUCTA of WM_CREATE, must be read in gHandler while the message is
// being handled, not from the record afterwards.
struct Received {
    HWND window;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

// Shared by all windows of a test, in the order the calls began: a message sent while another is
// handled stands after the outer one.
std::vector<Received> gReceived;
// Answers a message instead of the default procedure when it returns a value.
std::function<std::optional<LRESULT>(HWND, UINT, WPARAM, LPARAM)> gHandler;

// The message is recorded before gHandler sees it, so an answered message is in the record too.
// The optional is tested, not the value in it: an answer of 0 is still an answer and keeps the
// default procedure out, while nullopt lets it run.
LRESULT CALLBACK RecordingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    gReceived.push_back(Received{window, message, wParam, lParam});
    if (gHandler) {
        if (std::optional<LRESULT> result = gHandler(window, message, wParam, lParam)) {
            return *result;
        }
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

std::vector<UINT> ReceivedMessages() {
    std::vector<UINT> messages;
    for (const Received& received : gReceived) messages.push_back(received.message);
    return messages;
}

class PlatformWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        MemoryReset();
        gReceived.clear();
        // Handlers hold references to locals of the test that set them, so none may carry over
        // into the next test.
        gHandler = nullptr;
    }
    void TearDown() override {
        MemoryReset();
        gHandler = nullptr;
    }

    static ATOM Register(const char* name, UINT style, HBRUSH background = nullptr) {
        return RegisterTestClass(name, RecordingProc, style, background);
    }

    // A visible window of class `name`, with its client area width x height,
    // already painted once, and nothing received yet.
    static HWND Create(const char* name, int width = 64, int height = 32) {
        // Tests set gHandler after this call, because a handler already in place would also get
        // the creation messages and the first paint.
        HWND window = CreateWindowExA(0, name, "Test", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0,
                                      width, height, nullptr, nullptr, nullptr, nullptr);
        EXPECT_NE(window, nullptr);
        // Showing the window leaves it due for a WM_PAINT; delivering that here keeps it out of
        // what the tests count later.
        DrainQueue();
        gReceived.clear();
        return window;
    }

    // Retrieves and dispatches until GetMessageA has nothing left.
    static void DrainQueue() {
        // GetMessageA gives 0 for the quit message and -1 when nothing is left, so the loop must
        // test for more than 0; taking any nonzero value as a message would never end. A pending
        // quit message is used up here, and idle steps run whenever the queue empties.
        MSG message;
        while (GetMessageA(&message, nullptr, 0, 0) > 0) DispatchMessageA(&message);
    }
};

TEST_F(PlatformWindowTest, CreationSendsTheMessagesOfARealSystemBeforeReturning) {
    ASSERT_NE(Register("Plain", CS_HREDRAW | CS_VREDRAW), 0);
    std::string createdName;
    gHandler = [&](HWND, UINT message, WPARAM, LPARAM lParam) -> std::optional<LRESULT> {
        if (message == WM_CREATE) {
            // The structure belongs to the creation call, so the name is copied into a string at
            // once.
            createdName = reinterpret_cast<const CREATESTRUCTA*>(lParam)->lpszName;
        }
        return std::nullopt;
    };
    // The class was registered as "Plain"; the lower case name shows that class names are matched
    // without regard to case.
    HWND window = CreateWindowExA(0, "plain", "Title", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                                  CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                                  nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
    ASSERT_NE(window, nullptr);
    // WM_PAINT is missing because it comes only through message retrieval, and nothing has been
    // retrieved yet.
    EXPECT_EQ(ReceivedMessages(),
              (std::vector<UINT>{WM_NCCREATE, WM_CREATE, WM_SIZE, WM_SHOWWINDOW}));
    EXPECT_EQ(createdName, "Title");
    // Entry 2 is WM_SIZE, whose lParam has the width in its low word and the height in its high
    // word.
    EXPECT_EQ(gReceived[2].lParam, MAKELPARAM(960, 600));  // the CW_USEDEFAULT client size
    RECT client;
    ASSERT_TRUE(GetClientRect(window, &client));
    EXPECT_EQ(client.right, 960);
    EXPECT_EQ(client.bottom, 600);
    EXPECT_EQ(FindWindowA("PLAIN", "title"), window);
    char title[3];
    // Three bytes hold two characters and the terminating zero, so "Title" is cut to "Ti", and the
    // returned length leaves the zero out.
    EXPECT_EQ(GetWindowTextA(window, title, sizeof title), 2);
    EXPECT_STREQ(title, "Ti");

    gReceived.clear();
    // ShowWindow returns whether the window was visible before, not whether the call succeeded.
    EXPECT_TRUE(ShowWindow(window, SW_SHOW));  // already visible: nothing happens
    EXPECT_TRUE(gReceived.empty());
    EXPECT_EQ(Register("Plain", 0), 0) << "a class is registered once";
}

TEST_F(PlatformWindowTest, CreationFailsWhenTheProcedureRefuses) {
    Register("Refusing", 0);
    gHandler = [](HWND, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
        // An answer of -1 to WM_CREATE makes CreateWindowExA give up the window and return null.
        if (message == WM_CREATE) return -1;
        return std::nullopt;
    };
    EXPECT_EQ(CreateWindowExA(0, "Refusing", "", 0, 0, 0, 8, 8, nullptr, nullptr, nullptr, nullptr),
              nullptr);
    // A null title matches every title, so this finds nothing only if no window of the class is
    // left.
    EXPECT_EQ(FindWindowA("Refusing", nullptr), nullptr);
    EXPECT_EQ(
        CreateWindowExA(0, "NoSuchClass", "", 0, 0, 0, 8, 8, nullptr, nullptr, nullptr, nullptr),
        nullptr);
}

TEST_F(PlatformWindowTest, SentMessagesRunAtOncePostedOnesWaitInOrder) {
    Register("Queue", 0);
    HWND window = Create("Queue");
    gHandler = [](HWND, UINT message, WPARAM wParam, LPARAM) -> std::optional<LRESULT> {
        if (message == WM_USER) return LRESULT(wParam * 2);
        return std::nullopt;
    };
    // Two posted messages are waiting when WM_USER is sent below; the sent one must reach the
    // procedure ahead of both and bring its answer back, 21 * 2 = 42.
    ASSERT_TRUE(PostMessageA(window, WM_USER + 1, 1, 0));
    ASSERT_TRUE(PostMessageA(window, WM_USER + 2, 2, 0));
    EXPECT_TRUE(gReceived.empty()) << "posting does not call the procedure";
    EXPECT_EQ(SendMessageA(window, WM_USER, 21, 0), 42);
    ASSERT_EQ(ReceivedMessages(), (std::vector<UINT>{WM_USER}));

    MSG message;
    ASSERT_EQ(GetMessageA(&message, nullptr, 0, 0), TRUE);
    EXPECT_EQ(message.hwnd, window);
    EXPECT_EQ(message.message, UINT(WM_USER + 1));
    EXPECT_EQ(ReceivedMessages().size(), 1u) << "retrieving does not dispatch";
    DispatchMessageA(&message);
    ASSERT_EQ(GetMessageA(&message, nullptr, 0, 0), TRUE);
    EXPECT_EQ(message.message, UINT(WM_USER + 2));
    // No window was created with this handle, so the post is refused instead of queued.
    EXPECT_FALSE(PostMessageA(reinterpret_cast<HWND>(uintptr_t(0x1234)), WM_USER, 0, 0));
}

TEST_F(PlatformWindowTest, UnfilteredRetrievalTakesEveryMessageThenTheQuitMessage) {
    Register("Unfiltered", 0);
    HWND first = Create("Unfiltered");
    HWND second = Create("Unfiltered");
    // Posted first but retrieved last: the quit message waits until the three messages posted
    // after it have been taken.
    PostQuitMessage(7);
    PostMessageA(second, WM_USER, 0, 0);
    PostMessageA(nullptr, WM_USER + 1, 0, 0);  // a thread message
    PostMessageA(first, WM_USER + 2, 0, 0);

    MSG message;
    std::vector<HWND> windows;
    while (GetMessageA(&message, nullptr, 0, 0) > 0) windows.push_back(message.hwnd);
    EXPECT_EQ(windows, (std::vector<HWND>{second, nullptr, first}))
        << "the quit message comes after the posted ones";
    // The call that ended the loop returned 0, yet it filled in the message, so WM_QUIT and its
    // exit code can be read here.
    EXPECT_EQ(message.message, UINT(WM_QUIT));
    EXPECT_EQ(message.hwnd, nullptr);
    EXPECT_EQ(message.wParam, WPARAM(7));
    EXPECT_EQ(GetMessageA(&message, nullptr, 0, 0), -1)
        << "the quit message is taken once; then nothing is left to wait for";
}

TEST_F(PlatformWindowTest, FilteredRetrievalTakesOnlyThatWindowsMessagesAndFailsOnceItIsGone) {
    Register("Filtered", 0);
    HWND mine = Create("Filtered");
    HWND other = Create("Filtered");
    PostMessageA(other, WM_USER, 0, 0);
    PostMessageA(nullptr, WM_USER + 1, 0, 0);
    PostMessageA(mine, WM_USER + 2, 0, 0);
    PostQuitMessage(0);

    MSG message;
    // The filter passes over the two messages posted earlier for others and leaves them in the
    // queue, where the end of the test finds them.
    ASSERT_EQ(GetMessageA(&message, mine, 0, 0), TRUE);
    EXPECT_EQ(message.message, UINT(WM_USER + 2));
    // Nothing else is the window's; the quit message belongs to no window.
    EXPECT_EQ(GetMessageA(&message, mine, 0, 0), -1);

    bool idleRan = false;
    // The step runs inside the next GetMessageA, once that finds nothing for the window. The
    // window thus disappears in the middle of the wait, which must then end with -1.
    MemoryOnIdle([&] {
        idleRan = true;
        DestroyWindow(mine);
    });
    EXPECT_EQ(GetMessageA(&message, mine, 0, 0), -1);
    EXPECT_TRUE(idleRan);
    EXPECT_FALSE(IsWindow(mine));
    // Here the window is gone before the call, so GetMessageA must fail without running any idle
    // step.
    MemoryOnIdle([] { FAIL() << "a destroyed window's filter waits for nothing"; });
    EXPECT_EQ(GetMessageA(&message, mine, 0, 0), -1);
    // The failing step was never run and is still registered; it goes before the unfiltered
    // retrievals below.
    MemoryClearIdleSteps();

    // The others are still there, in order.
    ASSERT_EQ(GetMessageA(&message, nullptr, 0, 0), TRUE);
    EXPECT_EQ(message.hwnd, other);
    ASSERT_EQ(GetMessageA(&message, nullptr, 0, 0), TRUE);
    EXPECT_EQ(message.hwnd, nullptr);
    // The filtered calls did not use up the quit message, so it ends this retrieval with 0.
    EXPECT_EQ(GetMessageA(&message, nullptr, 0, 0), 0);
}

TEST_F(PlatformWindowTest, IdleStepsRunInOrderWhenTheQueueIsEmpty) {
    Register("Idle", 0);
    HWND window = Create("Idle");
    std::vector<int> order;
    // One step runs each time the queue is found empty, and each runs once. WM_USER + 1 is
    // retrieved (0), step 1 posts WM_USER, that is retrieved (0), and step 2 asks to quit, which
    // ends the loop: 0, 1, 0, 2.
    MemoryOnIdle([&] {
        order.push_back(1);
        PostMessageA(window, WM_USER, 0, 0);
    });
    MemoryOnIdle([&] {
        order.push_back(2);
        PostQuitMessage(3);
    });
    PostMessageA(window, WM_USER + 1, 0, 0);
    MSG message;
    std::vector<UINT> seen;
    int status;
    while ((status = GetMessageA(&message, nullptr, 0, 0)) > 0) {
        seen.push_back(message.message);
        order.push_back(0);
    }
    EXPECT_EQ(status, 0);
    EXPECT_EQ(seen, (std::vector<UINT>{WM_USER + 1, WM_USER}));
    EXPECT_EQ(order, (std::vector<int>{0, 1, 0, 2}));
    EXPECT_EQ(MemoryIdleStepsLeft(), 0u);
}

TEST_F(PlatformWindowTest, AnInvalidWindowGetsOnePaintOnceTheQueueIsEmpty) {
    Register("Paint", 0);
    HWND window = Create("Paint");
    int paintsBefore = MemoryPaintCount(window);
    RECT left{0, 0, 10, 10};
    RECT right{50, 20, 60, 30};
    // The two rectangles do not touch, but one paint covers both: rcPaint is the smallest
    // rectangle around them, 0, 0, 60, 30. WM_USER is posted after the invalidations and still
    // comes before WM_PAINT.
    InvalidateRect(window, &left, FALSE);
    InvalidateRect(window, &right, FALSE);
    PostMessageA(window, WM_USER, 0, 0);
    PAINTSTRUCT painted = {};
    gHandler = [&](HWND w, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (message != WM_PAINT) return std::nullopt;
        // BeginPaint validates the window; without it WM_PAINT would come again and DrainQueue
        // would go on.
        HDC dc = BeginPaint(w, &painted);
        EXPECT_NE(dc, nullptr);
        EndPaint(w, &painted);
        return 0;
    };
    DrainQueue();
    EXPECT_EQ(ReceivedMessages(), (std::vector<UINT>{WM_USER, WM_PAINT}));
    EXPECT_EQ(painted.rcPaint.left, 0);
    EXPECT_EQ(painted.rcPaint.top, 0);
    EXPECT_EQ(painted.rcPaint.right, 60);
    EXPECT_EQ(painted.rcPaint.bottom, 30);
    EXPECT_FALSE(painted.fErase);
    EXPECT_EQ(MemoryPaintCount(window), paintsBefore + 1);

    // A window that does not validate is painted again and again, as on the
    // platform; the default procedure validates.
    gReceived.clear();
    int unvalidated = 0;
    gHandler = [&](HWND, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
        // The first two paints are answered without validating, so each brings another. The third
        // goes to the default procedure, which validates, and the count stops at three.
        if (message == WM_PAINT && ++unvalidated < 3) return 0;
        return std::nullopt;
    };
    InvalidateRect(window, nullptr, FALSE);
    DrainQueue();
    EXPECT_EQ(ReceivedMessages(), (std::vector<UINT>{WM_PAINT, WM_PAINT, WM_PAINT}));

    // A hidden window is not painted until shown.
    gReceived.clear();
    gHandler = nullptr;
    // ShowWindow sends WM_SHOWWINDOW at once; the invalidation after it must bring no WM_PAINT
    // while the window is hidden.
    ShowWindow(window, SW_HIDE);
    InvalidateRect(window, nullptr, FALSE);
    DrainQueue();
    EXPECT_EQ(ReceivedMessages(), (std::vector<UINT>{WM_SHOWWINDOW}));
}

TEST_F(PlatformWindowTest, ErasingUsesTheClassBrushOrLeavesThePixels) {
    Register("Brushed", 0, CreateSolidBrush(RGB(255, 0, 0)));
    Register("Bare", 0);
    // Written as red, green, blue from the high byte down, as MemoryPixel returns them; the RGB
    // macro puts red in the low byte, so its values cannot be compared with these.
    constexpr uint32_t kRed = 0xFF0000;
    constexpr uint32_t kGreen = 0x00FF00;  // what the window painted before
    struct Case {
        const char* name;
        const char* className;
        BOOL erase;
        std::optional<LRESULT> eraseAnswer;  // none: the default procedure
        // Whether WM_ERASEBKGND is sent, whoever answers it. fErase below tells the painter
        // whether erasing is still left to it: TRUE only when it was asked for and neither a brush
        // nor the window did it.
        bool erased;
        BOOL fErase;
        uint32_t pixel;
    };
    const Case cases[] = {
        {"BrushFillsOnErase", "Brushed", TRUE, std::nullopt, true, FALSE, kRed},
        {"NoBrushDrawsNothingAndLeavesErasingToTheWindow", "Bare", TRUE, std::nullopt, true, TRUE,
         kGreen},
        {"WindowThatErasesItselfClearsFErase", "Bare", TRUE, 1, true, FALSE, kGreen},
        {"InvalidationWithoutEraseSendsNoErase", "Brushed", FALSE, std::nullopt, false, FALSE,
         kGreen},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HWND window = Create(c.className);
        HBRUSH green = CreateSolidBrush(RGB(0, 255, 0));
        RECT all{0, 0, 64, 32};
        PAINTSTRUCT painted = {};
        gHandler = [&](HWND w, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
            if (message == WM_ERASEBKGND) return c.eraseAnswer;
            if (message != WM_PAINT) return std::nullopt;
            HDC dc = BeginPaint(w, &painted);
            // The first paint fills the window with green. For the second, green is null and
            // nothing is drawn, so the pixels then show only what erasing did.
            if (green != nullptr) FillRect(dc, &all, green);
            EndPaint(w, &painted);
            return 0;
        };
        InvalidateRect(window, nullptr, FALSE);
        DrainQueue();
        ASSERT_EQ(MemoryPixel(window, 10, 20), kGreen);
        DeleteObject(green);
        // The handler sees this variable by reference, so setting it to null switches the drawing
        // off.
        green = nullptr;
        gReceived.clear();

        // Rows 16 to 31, the lower half: pixel (10, 20) lies in it and may be erased, (10, 10)
        // lies above it and must stay green.
        RECT rows{0, 16, 64, 32};
        InvalidateRect(window, &rows, c.erase);
        DrainQueue();
        std::vector<UINT> received = ReceivedMessages();
        bool erased = std::count(received.begin(), received.end(), WM_ERASEBKGND) == 1;
        EXPECT_EQ(erased, c.erased);
        EXPECT_EQ(painted.fErase, c.fErase);
        EXPECT_EQ(MemoryPixel(window, 10, 20), c.pixel);
        EXPECT_EQ(MemoryPixel(window, 10, 10), kGreen) << "outside the update region";
        // The handler refers to locals of this pass, and DestroyWindow sends messages, so it is
        // removed first.
        gHandler = nullptr;
        DestroyWindow(window);
    }
}

TEST_F(PlatformWindowTest, DefaultProcedureTurnsCloseIntoDestroy) {
    Register("Closing", 0);
    HWND window = Create("Closing");
    PostMessageA(window, WM_USER, 0, 0);
    // The click sends WM_CLOSE straight to the procedure, so it overtakes the posted WM_USER; the
    // default procedure then destroys the window before the call returns.
    EXPECT_TRUE(MemoryClickClose(window));
    EXPECT_EQ(ReceivedMessages(), (std::vector<UINT>{WM_CLOSE, WM_DESTROY, WM_NCDESTROY}));
    EXPECT_FALSE(IsWindow(window));
    MSG message;
    EXPECT_EQ(GetMessageA(&message, nullptr, 0, 0), -1) << "its posted message went with it";
    EXPECT_FALSE(DestroyWindow(window));
    EXPECT_EQ(SendMessageA(window, WM_USER, 0, 0), 0);

    // A window that keeps WM_CLOSE to itself stays.
    HWND kept = Create("Closing");
    gHandler = [](HWND, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
        // This answer keeps WM_CLOSE from the default procedure, which would have destroyed the
        // window.
        if (message == WM_CLOSE) return 0;
        return std::nullopt;
    };
    MemoryClickClose(kept);
    EXPECT_TRUE(IsWindow(kept));
}

TEST_F(PlatformWindowTest, ResizingInvalidatesAsTheClassStylesSay) {
    struct Case {
        const char* name;
        UINT style;
        int width;
        int height;
        bool painted;
        // The expected rcPaint, compared only when painted is true.
        RECT update;
    };
    // Each window starts at 64 x 32. With a style, a change in that direction invalidates the
    // whole client area; otherwise only the gain is invalid: going from 64 to 80 wide gives
    // columns 64 to 79, and from 32 to 50 high with CS_HREDRAW alone gives rows 32 to 49.
    // Shrinking without a style exposes nothing.
    const Case cases[] = {
        {"RedrawStylesRepaintAllOnWider", CS_HREDRAW | CS_VREDRAW, 80, 32, true, {0, 0, 80, 32}},
        {"RedrawStylesRepaintAllOnSmaller", CS_HREDRAW | CS_VREDRAW, 40, 20, true, {0, 0, 40, 20}},
        {"HorizontalStyleIgnoresHeight", CS_HREDRAW, 64, 50, true, {0, 32, 64, 50}},
        {"NoStyleRepaintsOnlyTheGain", 0, 80, 32, true, {64, 0, 80, 32}},
        {"NoStyleSmallerRepaintsNothing", 0, 40, 20, false, {0, 0, 0, 0}},
    };
    ATOM atom = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A class name can be registered only once, so "Sized" must be forgotten before it returns
        // with another style.
        MemoryReset();
        gHandler = nullptr;
        atom = Register("Sized", c.style);
        ASSERT_NE(atom, 0);
        HWND window = Create("Sized", 64, 32);
        PAINTSTRUCT painted = {};
        gHandler = [&](HWND w, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
            if (message != WM_PAINT) return std::nullopt;
            BeginPaint(w, &painted);
            EndPaint(w, &painted);
            return 0;
        };
        EXPECT_TRUE(MemoryResize(window, c.width, c.height));
        ASSERT_FALSE(gReceived.empty());
        EXPECT_EQ(gReceived.back().message, UINT(WM_SIZE));
        EXPECT_EQ(gReceived.back().lParam, MAKELPARAM(c.width, c.height));
        // WM_SIZE arrived during the resize itself; with it cleared, anything received while
        // draining means a paint.
        gReceived.clear();
        DrainQueue();
        EXPECT_EQ(!gReceived.empty(), c.painted);
        if (c.painted) {
            // The class has no brush, so the erasing that was asked for is not done and fErase
            // stays TRUE.
            EXPECT_TRUE(painted.fErase) << "a resize asks for erasing";
            EXPECT_EQ(painted.rcPaint.left, c.update.left);
            EXPECT_EQ(painted.rcPaint.top, c.update.top);
            EXPECT_EQ(painted.rcPaint.right, c.update.right);
            EXPECT_EQ(painted.rcPaint.bottom, c.update.bottom);
        }
        RECT client;
        GetClientRect(window, &client);
        EXPECT_EQ(client.right, c.width);
        EXPECT_EQ(client.bottom, c.height);
        // Newly exposed pixels show that nothing erased them.
        EXPECT_EQ(MemoryPixel(window, c.width - 1, c.height - 1),
                  c.width > 64 || c.height > 32 ? kUnpaintedPixel : MemoryPixel(window, 0, 0));
    }
}

// The GTK back end's way, in memory: painting outside the queue when the
// window draws.
TEST_F(PlatformWindowTest, DrawRequestsPaintTheWholeClientAreaOutsideTheQueue) {
    // Set before the window is created, so that its first showing already paints this way.
    MemorySetPaintPath(MemoryPaintPath::kDrawRequests);
    Register("Drawn", 0);
    HWND window = Create("Drawn");
    EXPECT_EQ(MemoryPaintCount(window), 1) << "showing the window draws it";
    int paintsBefore = MemoryPaintCount(window);
    PAINTSTRUCT painted = {};
    bool invalidateWhilePainting = true;
    gHandler = [&](HWND w, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (message != WM_PAINT) return std::nullopt;
        BeginPaint(w, &painted);
        // A queue-driven window would be painted again after this; a draw under way must swallow
        // the request.
        if (invalidateWhilePainting) InvalidateRect(w, nullptr, FALSE);
        EndPaint(w, &painted);
        return 0;
    };
    RECT small{10, 10, 20, 20};
    InvalidateRect(window, &small, FALSE);
    PostMessageA(window, WM_USER, 0, 0);
    MSG message;
    std::vector<UINT> retrieved;
    // Written out instead of calling DrainQueue, to tell what comes from the queue from what the
    // procedure receives.
    while (GetMessageA(&message, nullptr, 0, 0) > 0) {
        retrieved.push_back(message.message);
        DispatchMessageA(&message);
    }
    EXPECT_EQ(retrieved, (std::vector<UINT>{WM_USER})) << "no WM_PAINT comes from the queue";
    // WM_PAINT stands before WM_ERASEBKGND because BeginPaint sends the erase message while
    // WM_PAINT is being handled.
    EXPECT_EQ(ReceivedMessages(), (std::vector<UINT>{WM_USER, WM_PAINT, WM_ERASEBKGND}));
    // Only 10, 10, 20, 20 was invalidated, but a draw covers the whole 64 x 32 client area.
    EXPECT_EQ(painted.rcPaint.left, 0);
    EXPECT_EQ(painted.rcPaint.top, 0);
    EXPECT_EQ(painted.rcPaint.right, 64);
    EXPECT_EQ(painted.rcPaint.bottom, 32);
    EXPECT_TRUE(painted.fErase) << "a draw erases, and the class has no brush";
    EXPECT_EQ(MemoryPaintCount(window), paintsBefore + 1)
        << "invalidating during the draw asks for no other";

    // A paint handed over outside a draw asks for one; a hidden window is not
    // drawn until it is shown.
    gReceived.clear();
    invalidateWhilePainting = false;
    PAINTSTRUCT outside;
    // No WM_PAINT is being handled here, so these calls only request a draw. Hiding the window
    // before the queue is drained holds it back, and just the WM_SHOWWINDOW of the hiding is
    // received.
    BeginPaint(window, &outside);
    EndPaint(window, &outside);
    ShowWindow(window, SW_HIDE);
    DrainQueue();
    EXPECT_EQ(ReceivedMessages(), (std::vector<UINT>{WM_SHOWWINDOW}));
    gReceived.clear();
    ShowWindow(window, SW_SHOW);
    DrainQueue();
    EXPECT_EQ(ReceivedMessages(), (std::vector<UINT>{WM_SHOWWINDOW, WM_PAINT, WM_ERASEBKGND}));
}

}  // namespace
