// While a route search runs, the window stays alive: it repaints, holds back input so that no
// other command starts, and Escape or OK stop the search, which then ends without a view. The
// search is held back by the test on its own thread until the test has looked, so nothing here
// depends on how long a search takes.
#include "platform/testing/dialog_harness.h"
#include "platform/wait_cursor.h"
#include "test_main_window.h"
#include "views/gui/route_result_view.h"
#include "views/gui/search_runner.h"
#include "views/gui/view_resources.h"

#include <QApplication>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <condition_variable>
#include <gtest/gtest.h>
#include <mutex>

namespace pavex {
namespace {

using platform::testing::DialogHarness;

// Counts what reaches it.
class Probe : public QWidget {
public:
    int paints = 0;
    int presses = 0;

protected:
    bool event(QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        if (event->type() == QEvent::MouseButtonPress)
            ++presses;
        return QWidget::event(event);
    }
};

// Holds the search's thread at its start until released.
struct HeldSearch {
    std::mutex mutex;
    std::condition_variable wake;
    bool released = false;
    HeldSearch()
    {
        SetWorkStartForTests([this] {
            std::unique_lock lock(mutex);
            wake.wait(lock, [this] { return released; });
        });
    }
    ~HeldSearch()
    {
        Release();
        SetWorkStartForTests({});
    }
    void Release()
    {
        {
            std::lock_guard lock(mutex);
            released = true;
        }
        wake.notify_all();
    }
};

class RouteSearchWaitTest : public ::testing::TestWithParam<Qt::Key> {
protected:
    void SetUp() override
    {
        network = test::LoadValmont();
        ASSERT_TRUE(network);
        main = std::make_unique<test::TestMainWindow>(*network);
        main->departure = QStringLiteral("Port-Ouest;");
        main->arrival = QStringLiteral("Musée des Beaux-Arts;");
        probe.resize(100, 100);
        probe.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&probe));
    }

    DialogHarness harness;
    test::ErrorsToBoxes errorsToBoxes;
    std::unique_ptr<Network> network;
    std::unique_ptr<test::TestMainWindow> main;
    Probe probe;
};

TEST_P(RouteSearchWaitTest, TheWindowLivesAndTheKeyStopsTheSearchWithoutAView)
{
    HeldSearch held;
    bool looked = false;
    QTimer::singleShot(0, [&] {
        // The search has started and waits on its thread; this runs on the interface thread.
        looked = true;
        EXPECT_TRUE(WorkRunning());
        EXPECT_TRUE(platform::WaitCursorShown());

        const int paints = probe.paints;
        probe.update();
        EXPECT_TRUE(QTest::qWaitFor([&] { return probe.paints > paints; }));

        // Input is held back: a click reaches no widget, and a second Go opens nothing.
        QTest::mouseClick(&probe, Qt::LeftButton);
        EXPECT_EQ(probe.presses, 0);
        EXPECT_EQ(RunRouteResultView(main->Host(), kRouteForward), 0);

        QTest::keyClick(&probe, GetParam());
        held.Release();
    });
    const int result = RunRouteResultView(main->Host(), kRouteForward);

    EXPECT_TRUE(looked);
    EXPECT_FALSE(WorkRunning());
    EXPECT_FALSE(platform::WaitCursorShown());
    // The view closed during its initialisation, before it was seen.
    EXPECT_EQ(result, 1);
    EXPECT_TRUE(harness.UnexpectedDialogs().empty());
    // A stopped request is one that found no route: no answer, no routes, no message; the
    // search ran, so both texts went to the history.
    EXPECT_TRUE(main->hiddenEdit.isEmpty());
    EXPECT_EQ(LastRoutes()[0].cost, kNoRouteCost);
    EXPECT_EQ(LastRoutes()[1].connections, kNoRouteConnections);
    EXPECT_TRUE(harness.Boxes().empty());
    EXPECT_EQ(main->history, (QStringList{QStringLiteral("Port-Ouest;"),
                                          QStringLiteral("Musée des Beaux-Arts;")}));

    // Input reaches the widgets again once the search has ended.
    QTest::mouseClick(&probe, Qt::LeftButton);
    EXPECT_EQ(probe.presses, 1);
}

INSTANTIATE_TEST_SUITE_P(EscapeAndOk, RouteSearchWaitTest,
                         ::testing::Values(Qt::Key_Escape, Qt::Key_Return));

TEST_F(RouteSearchWaitTest, AHeldSearchThatIsLetGoAnswersAsAlways)
{
    HeldSearch held;
    QTimer::singleShot(0, [&] { held.Release(); });
    harness.AnswerNextDialog([](platform::Dialog& view) {
        const platform::ListView list = view.List(kRouteResultList);
        EXPECT_TRUE(list.RowText(0).startsWith(QStringLiteral("Shortest route")));
    });
    RunRouteResultView(main->Host(), kRouteForward);
    EXPECT_FALSE(main->hiddenEdit.isEmpty());
    EXPECT_TRUE(harness.Boxes().empty());
}

}  // namespace
}  // namespace pavex
