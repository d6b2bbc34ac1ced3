// The quicker route in the route result view: listed third under its heading when it beats the
// shortest route, absent when it does not or when the preference is off, and its rides open
// their details like the other routes'.
#include "platform/clipboard.h"
#include "platform/testing/dialog_harness.h"
#include "route/line_state.h"
#include "test_main_window.h"
#include "views/gui/details_view.h"
#include "views/gui/route_result_view.h"
#include "views/gui/search_runner.h"
#include "views/gui/view_resources.h"

#include <QCoreApplication>
#include <QTest>
#include <QWidget>
#include <condition_variable>
#include <gtest/gtest.h>
#include <mutex>

namespace pavex {
namespace {

using platform::Dialog;
using platform::testing::DialogHarness;

// The search of this network takes at most two counted connections: its shortest route from A
// to E rides L1, L2 and the slow line (256 units); the quicker one rides L1 to L4 (94).
const char* const kChain = R"({
  "properties": {"name": "Chain", "maxConnections": 0},
  "stations": ["A", "B", "C", "D", "E"],
  "lines": [
    {"name": "Slow", "stopTime": 100, "stops": ["A", "B", "C", "D", "E"]},
    {"name": "L1", "stopTime": 10, "stops": ["A", "B"]},
    {"name": "L2", "stopTime": 10, "stops": ["B", "C"]},
    {"name": "L3", "stopTime": 10, "stops": ["C", "D"]},
    {"name": "L4", "stopTime": 10, "stops": ["D", "E"]}
  ]
})";

struct Shown {
    QStringList texts;
    std::vector<int> icons;
    std::vector<int32_t> data;
    QString transcript;
};

class QuickerRouteViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        network = test::LoadBuilt(kChain);
        ASSERT_TRUE(network);
        main = std::make_unique<test::TestMainWindow>(*network);
        main->departure = QStringLiteral("A;");
        main->arrival = QStringLiteral("E;");
    }

    // The rows of the view opened with the preference on or off.
    Shown Open(bool quicker)
    {
        Shown shown;
        harness.AnswerNextDialog([&](Dialog& view) {
            const platform::ListView list = view.List(kRouteResultList);
            for (int r = 0; r < list.RowCount(); ++r) {
                shown.texts << list.RowText(r);
                shown.icons.push_back(list.RowIcon(r));
                shown.data.push_back(list.RowData(r));
            }
            view.End(1);
        });
        RouteViewHost host = main->Host();
        host.quickerRoute = quicker;
        RunRouteResultView(host, kRouteForward);
        shown.transcript = main->hiddenEdit;
        return shown;
    }

    DialogHarness harness;
    test::ErrorsToBoxes errorsToBoxes;
    std::unique_ptr<Network> network;
    std::unique_ptr<test::TestMainWindow> main;
};

TEST_F(QuickerRouteViewTest, ListsTheQuickerRouteThirdUnderItsHeadingWhenItBeats)
{
    const Shown off = Open(false);
    const Shown on = Open(true);
    EXPECT_FALSE(off.texts.contains(QStringLiteral("Quicker route")));
    ASSERT_GT(on.texts.size(), off.texts.size());
    // The two routes as without it, then the separator and the heading, as the second route's.
    EXPECT_EQ(on.texts.mid(0, off.texts.size()), off.texts);
    const qsizetype at = off.texts.size();
    EXPECT_EQ(on.texts[at], QString());
    EXPECT_EQ(on.icons[size_t(at)], 2);
    EXPECT_EQ(on.texts[at + 1], QStringLiteral("Quicker route"));
    EXPECT_EQ(on.icons[size_t(at) + 1], 2);
    EXPECT_TRUE(on.texts.contains(QStringLiteral("Take L3")));
    EXPECT_FALSE(off.texts.contains(QStringLiteral("Take L3")));
    // The transcript that Copy and Calendar hand on holds it too.
    EXPECT_TRUE(on.transcript.startsWith(off.transcript));
    EXPECT_TRUE(on.transcript.mid(off.transcript.size())
                    .startsWith(QStringLiteral("\r\n\u00a4 Quicker route \u00a4\r\n")));
    EXPECT_TRUE(on.transcript.endsWith(QStringLiteral("Get off at E\r\n")));
}

TEST_F(QuickerRouteViewTest, NothingIsAddedWhereTheShortestIsAsQuick)
{
    // From A to C the shortest route is the optimum: the answer is the one without it.
    main->arrival = QStringLiteral("C;");
    const Shown off = Open(false);
    const Shown on = Open(true);
    EXPECT_EQ(on.texts, off.texts);
    EXPECT_EQ(on.data, off.data);
    EXPECT_EQ(on.transcript, off.transcript);
    EXPECT_FALSE(LastQuickerRoute().has_value());
}

TEST_F(QuickerRouteViewTest, DetailsOnOneOfItsRidesListItsStops)
{
    const int tracks = kFirstLineIcon + network->lineNumberCount;
    harness.AnswerNextDialog([&](Dialog& view) {
        const platform::ListView list = view.List(kRouteResultList);
        // The third ride of the quicker route: L3 from C to D.
        int row = -1;
        for (int r = 0; r < list.RowCount() && row < 0; ++r) {
            if (list.RowIcon(r) >= tracks && list.RowData(r) == 256 + 2) {
                row = r;
            }
        }
        ASSERT_GE(row, 0);
        ASSERT_TRUE(DialogHarness::ClickRow(view, kRouteResultList, row));
        EXPECT_TRUE(DialogHarness::ChooseMenuItem(view, kCmdViewOptions, kCmdViewDetails));
    });
    harness.AnswerNextDialog([&](Dialog& view) {
        const platform::ListView list = view.List(kDetailsList);
        QStringList stops;
        for (int r = 0; r < list.RowCount(); ++r) {
            stops << list.RowText(r);
        }
        EXPECT_EQ(stops, (QStringList{QStringLiteral("C"), QStringLiteral("D")}));
        EXPECT_EQ(view.ItemText(kDetailTitleId).trimmed(), QStringLiteral("L3"));
        view.End(1);
    });
    RouteViewHost host = main->Host();
    host.quickerRoute = true;
    RunRouteResultView(host, kRouteForward);
    EXPECT_EQ(harness.StartedDialogs(), (std::vector<int>{kRouteResultDialog, kDetailsDialog}));
}

TEST_F(QuickerRouteViewTest, CloseOpenOnOneOfItsLinesComputesAgainWithoutIt)
{
    harness.AnswerNextDialog([&](Dialog& view) {
        const platform::ListView list = view.List(kRouteResultList);
        int row = -1;
        for (int r = 0; r < list.RowCount() && row < 0; ++r) {
            if (list.RowText(r) == QLatin1String("Take L3")) {
                row = r;
            }
        }
        ASSERT_GE(row, 0);
        ASSERT_TRUE(DialogHarness::ClickRow(view, kRouteResultList, row));
        EXPECT_TRUE(DialogHarness::ChooseMenuItem(view, kCmdViewOptions, kCmdViewCloseOpen));
    });
    harness.AnswerNextDialog([&](Dialog& view) {
        // Without L3 the quicker route rides the slow line from C to D instead (10 + 18 + 10 +
        // 18 + 100 + 18 + 10, still below the shortest's 256).
        const platform::ListView list = view.List(kRouteResultList);
        QStringList quicker;
        bool in = false;
        for (int r = 0; r < list.RowCount(); ++r) {
            EXPECT_NE(list.RowText(r), QLatin1String("Take L3"));
            in = in || list.RowText(r) == QLatin1String("Quicker route");
            if (in && list.RowText(r).startsWith(QLatin1String("Take "))) {
                quicker << list.RowText(r);
            }
        }
        EXPECT_EQ(quicker, (QStringList{QStringLiteral("Take L1"), QStringLiteral("Take L2"),
                                        QStringLiteral("Take Slow"), QStringLiteral("Take L4")}));
        view.End(1);
    });
    RouteViewHost host = main->Host();
    host.quickerRoute = true;
    RunRouteResultView(host, kRouteForward);
    EXPECT_EQ(network->lineState[3], kLineExcluded);
    EXPECT_EQ(harness.StartedDialogs(), std::vector<int>(2, kRouteResultDialog));
}

// Escape while the quicker route is sought (the search has found its two routes): the request
// ends as a stopped search does, and the view never shows. The quicker route's search is held on
// its thread until Escape has been pressed, so nothing depends on how long it takes.
TEST_F(QuickerRouteViewTest, EscapeWhileItIsSoughtStopsTheRequestWithoutAView)
{
    QWidget window;
    window.resize(100, 100);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    std::mutex mutex;
    std::condition_variable wake;
    bool pressed = false;
    int works = 0;
    SetWorkStartForTests([&] {
        if (++works < 2) {
            return;  // the search itself
        }
        QMetaObject::invokeMethod(
            &window,
            [&] {
                QTest::keyClick(&window, Qt::Key_Escape);
                std::lock_guard lock(mutex);
                pressed = true;
                wake.notify_all();
            },
            Qt::QueuedConnection);
        std::unique_lock lock(mutex);
        wake.wait(lock, [&] { return pressed; });
    });
    RouteViewHost host = main->Host();
    host.quickerRoute = true;
    const int result = RunRouteResultView(host, kRouteForward);
    SetWorkStartForTests({});
    EXPECT_EQ(works, 2);
    EXPECT_EQ(result, 1);
    EXPECT_TRUE(harness.UnexpectedDialogs().empty());
    EXPECT_TRUE(harness.Boxes().empty());
    EXPECT_TRUE(main->hiddenEdit.isEmpty());
    EXPECT_FALSE(LastQuickerRoute().has_value());
}

}  // namespace
}  // namespace pavex
