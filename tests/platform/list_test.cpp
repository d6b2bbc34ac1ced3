// The controls with operations of their own: report lists with rows, icons, data, states and
// sorting; flat trees with bold items and scrolling; combo boxes; spin lists.
#include "platform/device_window.h"
#include "platform/fonts.h"
#include "platform/testing/dialog_harness.h"
#include "recording_dialog.h"
#include "text_recorder.h"

#include <QApplication>
#include <QWidget>
#include <gtest/gtest.h>

namespace pavex::platform {
namespace {

using testing::DialogHarness;

// Drives the views a dialog hands out by control number (report list, tree, combo box, spin list)
// and checks what they store, what they draw and which notifications the dialog recorded. Each
// test builds its dialog from the sample template and works on it in a script that the harness
// calls with that dialog. Most tests go through Run, which puts the report list in the tree's
// place; the tree test opens its dialog itself because it needs the tree visible. Program calls
// and simulated user input are mixed on purpose, since the notification counts must tell them
// apart.
class ListTest : public ::testing::Test {
protected:
    void Run(const std::function<void(RecordingDialog&)>& script)
    {
        RecordingDialog dialog(SampleTemplate());
        // Set before harness.Run, because the script already expects list 1007 shown and tree 1035
        // hidden.
        dialog.init = [](RecordingDialog& d) {
            d.ShowItem(1035, false);
            d.ShowItem(1007, true);
        };
        // The downcast holds only as long as the harness passes back the dialog it was given,
        // which is the RecordingDialog built above.
        harness.Run(dialog, [&](Dialog& d) { script(static_cast<RecordingDialog&>(d)); });
    }

    DialogHarness harness;
};

TEST_F(ListTest, RowsKeepTextIconDataAndState)
{
    Run([](RecordingDialog& d) {
        ListView list = d.List(1007);
        EXPECT_EQ(list.AppendRow(QStringLiteral("Alpha"), 1, 7), 0);
        EXPECT_EQ(list.AppendRow(QStringLiteral("Line 4"), 23, -5, kStateBold), 1);
        EXPECT_EQ(list.InsertRow(0, QStringLiteral("Heading"), 2, 0), 0);
        // An index past the end appends: with three rows present, 99 becomes row 3.
        EXPECT_EQ(list.InsertRow(99, QStringLiteral("Last"), -1, 0), 3);
        EXPECT_EQ(list.RowCount(), 4);
        EXPECT_EQ(list.RowText(1), "Alpha");
        EXPECT_EQ(list.RowIcon(2), 23);
        EXPECT_EQ(list.RowData(2), -5);
        EXPECT_EQ(list.RowState(2), std::uint32_t(kStateBold));
        EXPECT_EQ(list.SelectedRow(), -1);

        list.SelectRow(1);
        EXPECT_EQ(list.SelectedRow(), 1);
        EXPECT_EQ(list.RowState(1), std::uint32_t(kStateSelected | kStateFocused));
        list.SetRowState(3, kStateSelected, kStateSelected);
        EXPECT_EQ(list.SelectedRow(), 3) << "one row is selected at a time";
        list.SetRowIcon(3, 8);
        EXPECT_EQ(list.RowIcon(3), 8);
        // The selection belongs to the row, not the index: "Last" was selected as row 3 and is
        // still selected as row 2 once the row above it goes.
        EXPECT_TRUE(list.DeleteRow(0));
        EXPECT_EQ(list.SelectedRow(), 2);
        // Three rows are left, so row 10 does not exist: deleting reports false, and reading gives
        // -1 or an empty text.
        EXPECT_FALSE(list.DeleteRow(10));
        EXPECT_EQ(list.RowIcon(10), -1);
        EXPECT_TRUE(list.RowText(10).isEmpty());
        list.DeleteAllRows();
        EXPECT_EQ(list.RowCount(), 0);
        EXPECT_EQ(list.SelectedRow(), -1);
    });
}

TEST_F(ListTest, SortingByAComparisonKeepsEqualRowsAndTheSelection)
{
    Run([](RecordingDialog& d) {
        ListView list = d.List(1007);
        const struct {
            const char* text;
            int data;
        } rows[] = {{"c", 3}, {"a1", 1}, {"b", 2}, {"a2", 1}, {"a3", 1}};
        // The three rows with data 1 are added as a1, a2, a3 with another row in between, so the
        // result shows whether ties keep their insertion order.
        for (const auto& row : rows) {
            list.AppendRow(QString::fromLatin1(row.text), 0, row.data);
        }
        list.SelectRow(2);  // "b"
        // The comparison receives the rows' data values, not their indexes or texts. Data 3, 1, 2,
        // 1, 1 becomes 1, 1, 1, 2, 3, which carries the selected "b" from row 2 to row 3.
        list.SortRows([](std::int32_t a, std::int32_t b) { return a - b; });
        QStringList order;
        for (int row = 0; row < list.RowCount(); ++row) {
            order << list.RowText(row);
        }
        EXPECT_EQ(order.join(' '), "a1 a2 a3 b c");
        EXPECT_EQ(list.SelectedRow(), 3);

        // Descending order must still leave ties as a1 a2 a3; merely reversing the ascending
        // result would give a3 a2 a1.
        list.SortRows([](std::int32_t a, std::int32_t b) { return b - a; });
        order.clear();
        for (int row = 0; row < list.RowCount(); ++row) {
            order << list.RowText(row);
        }
        EXPECT_EQ(order.join(' '), "c b a1 a2 a3");
        EXPECT_TRUE(d.commands.empty()) << "sorting is the program's doing";

        // Enough rows for a sort that is not stable to show it.
        list.DeleteAllRows();
        for (int i = 0; i < 60; ++i) {
            // The data cycles through 0, 1, 2, giving 20 rows of each value, while the text
            // records the insertion number that the loop below compares within a group of ties.
            list.AppendRow(QString::number(i), 0, (i * 7) % 3);
        }
        list.SortRows([](std::int32_t a, std::int32_t b) { return a - b; });
        for (int row = 1; row < list.RowCount(); ++row) {
            if (list.RowData(row) == list.RowData(row - 1)) {
                EXPECT_LT(list.RowText(row - 1).toInt(), list.RowText(row).toInt()) << row;
            } else {
                EXPECT_LT(list.RowData(row - 1), list.RowData(row));
            }
        }
    });
}

TEST_F(ListTest, ColumnsHoldTitlesWidthsAndCells)
{
    Run([](RecordingDialog& d) {
        ListView list = d.List(1007);
        EXPECT_FALSE(list.HasColumn(0));
        EXPECT_FALSE(list.SetColumnTitle(0, QStringLiteral("x")));
        EXPECT_EQ(list.InsertColumn(0, QStringLiteral("Name"), 90), 0);
        // Only one column exists, so position 5 is brought down to 1, the next free one.
        EXPECT_EQ(list.InsertColumn(5, QStringLiteral("Kb"), 30), 1);
        const int row = list.AppendRow(QStringLiteral("paris.pdb"), 0, 0);
        EXPECT_TRUE(list.SetRowText(row, 1, QStringLiteral("5")));
        // Placed between the two others, Date moves Kb from 1 to 2. The "5" written to column 1
        // must then be read from column 2, and the new column starts out empty.
        EXPECT_EQ(list.InsertColumn(1, QStringLiteral("Date"), 60), 1);
        EXPECT_EQ(list.ColumnCount(), 3);
        EXPECT_EQ(list.ColumnTitle(2), "Kb");
        EXPECT_EQ(list.RowText(row, 2), "5") << "cells move with their column";
        EXPECT_TRUE(list.RowText(row, 1).isEmpty());
        EXPECT_EQ(list.RowText(row, 0), "paris.pdb");
        EXPECT_EQ(list.ColumnWidth(1), 60);
        EXPECT_TRUE(list.SetColumnTitle(1, QStringLiteral("Datum")));
        EXPECT_EQ(list.ColumnTitle(1), "Datum");
        EXPECT_FALSE(list.SetRowText(row, 7, QStringLiteral("x")));
        list.DeleteAllColumns();
        EXPECT_EQ(list.ColumnCount(), 0);
    });
}

TEST_F(ListTest, TitlesAndCellsThatFitAtZoomOneFitAtEveryZoom)
{
    // Widths are in device pixels: a column just wide enough for its title and its (bold) cell
    // at zoom 1 must stay wide enough when the window is drawn larger, whatever the fonts do
    // at other sizes.
    const std::pair<QString, QString> columns[] = {
        {"Network", "Porte de Clignancourt"}, {"Date", "1 Dec 2026"}, {"Kb", "Wl"}};
    Run([&](RecordingDialog& d) {
        ListView list = d.List(1007);
        QFont bold = d.ItemFont(1007);
        bold.setBold(true);
        for (const auto& [title, cell] : columns) {
            // The previous pair ends at zoom 3, so the zoom goes back to 1 before any text is
            // measured.
            SetDeviceZoom(1);
            list.DeleteAllRows();
            list.DeleteAllColumns();
            // A starting guess only: the title is measured in the normal font and the cell in
            // bold, as its row is drawn. Margins inside the column are not included, which is why
            // the loop below widens it.
            int width = std::max(TextWidth(d.ItemFont(1007), title), TextWidth(bold, cell));
            // The match is on complete strings, so a text drawn shortened counts as not fitting.
            auto whole = [&] {
                const QStringList drawn = DrawnTexts();
                return drawn.contains(title) && drawn.contains(cell);
            };
            // Tries up to 40 widths, one pixel apart, and stops at the first that shows both
            // texts. Starting wider would leave slack that could hide a text outgrowing its column
            // at a larger zoom.
            for (const int limit = width + 40; width < limit; ++width) {
                list.DeleteAllColumns();
                list.InsertColumn(0, title, width);
                // The columns are rebuilt for each width, but the cell's row must be added only
                // once per pair.
                if (list.RowCount() == 0) {
                    list.AppendRow(cell, -1, 0, kStateBold);
                }
                if (whole()) {
                    break;
                }
            }
            ASSERT_TRUE(whole()) << title.toStdString() << " / " << cell.toStdString();
            // The column is not rebuilt here: the width found at zoom 1 has to serve every larger
            // zoom.
            for (const double zoom : {1.5, 2.0, 2.5, 3.0}) {
                SetDeviceZoom(zoom);
                EXPECT_TRUE(whole()) << "zoom " << zoom << ", width " << width << ": "
                                     << DrawnTexts().join('|').toStdString();
            }
        }
        // The zoom is not tied to this dialog, so it is put back for the tests that follow.
        SetDeviceZoom(1);
    });
}

TEST_F(ListTest, TheUserChoosingARowNotifiesAndTheProgramDoesNot)
{
    Run([](RecordingDialog& d) {
        ListView list = d.List(1007);
        for (int i = 0; i < 5; ++i) {
            list.AppendRow(QStringLiteral("row %1").arg(i), 1, i);
        }
        list.SelectRow(0);
        // Selecting from code leaves the count at 0, so the single notification after the click
        // can only come from the click.
        EXPECT_EQ(d.CountOf(1007, Notify::SelectionChanged), 0);
        ASSERT_TRUE(DialogHarness::ClickRow(d, 1007, 3));
        EXPECT_EQ(list.SelectedRow(), 3);
        EXPECT_EQ(d.CountOf(1007, Notify::SelectionChanged), 1);
        ASSERT_TRUE(DialogHarness::DoubleClickRow(d, 1007, 4));
        EXPECT_EQ(d.CountOf(1007, Notify::DoubleClicked), 1);
        EXPECT_EQ(list.SelectedRow(), 4);
        // Enter on the list is the dialog's command 1, as the action key is.
        d.SetFocusTo(1007);
        DialogHarness::PressKey(d, Qt::Key_Return);
        EXPECT_EQ(d.CountOf(kCmdDialogOk, Notify::Clicked), 1);
    });
}

TEST_F(ListTest, TreeItemsAreFoundByHandleAndScrolledToTheTop)
{
    RecordingDialog dialog(SampleTemplate());
    harness.Run(dialog, [](Dialog& d) {
        TreeView tree = d.Tree(1035);
        std::vector<TreeItem> items;
        tree.SetRedraw(false);
        for (int i = 0; i < 200; ++i) {
            // Every seventh item is bold: 42 is 6 * 7 and therefore bold, its neighbour 43 is not.
            items.push_back(tree.AppendItem(QStringLiteral("Station %1").arg(i),
                                            i % 7 == 0 ? std::uint32_t(kStateBold) : 0u));
        }
        tree.SetRedraw(true);
        EXPECT_EQ(tree.Count(), 200);
        EXPECT_EQ(tree.ItemText(items[42]), "Station 42");
        EXPECT_EQ(tree.ItemState(items[42]) & kStateBold, std::uint32_t(kStateBold));
        EXPECT_EQ(tree.ItemState(items[43]) & kStateBold, 0u);
        EXPECT_EQ(tree.FirstVisibleItem(), items[0]);

        tree.ClearSelection();
        tree.SelectItem(items[120]);
        tree.ScrollToTop(items[120]);
        EXPECT_EQ(tree.SelectedItem(), items[120]);
        EXPECT_EQ(tree.FirstVisibleItem(), items[120]);
        EXPECT_EQ(tree.NextItem(items[120]), items[121]);
        EXPECT_EQ(tree.NextItem(items[199]), kNoTreeItem);

        // The main window scrolls its station list while the list is hidden, then shows it.
        d.ShowItem(1035, false);
        tree.ScrollToTop(items[60]);
        d.ShowItem(1035, true);
        EXPECT_EQ(tree.FirstVisibleItem(), items[60]);

        tree.DeleteAll();
        EXPECT_TRUE(tree.ItemText(items[5]).isEmpty()) << "handles go stale with their items";
        EXPECT_EQ(tree.IndexOf(items[5]), -1);
        const TreeItem again = tree.AppendItem(QStringLiteral("Fresh"));
        // The new item takes the first place in the tree but must not get the old first handle, or
        // a stale handle would silently refer to it.
        EXPECT_NE(again, items[0]);
        EXPECT_EQ(tree.SelectedItem(), kNoTreeItem);
        d.End(1);
    });
}

TEST_F(ListTest, ComboListsChangeWithoutTouchingTheTypedText)
{
    Run([](RecordingDialog& d) {
        ComboBox combo = d.Combo(1005);
        DialogHarness::Type(d, 1005, QStringLiteral("Gare"));
        d.SetItemSelection(1005, 1, 3);
        // Sorting ignores case, and equal entries keep the order they were added in: Alpha; alpha;
        // beta; gamma;.
        for (const char* text : {"beta;", "Alpha;", "gamma;", "alpha;"}) {
            combo.AddItem(QString::fromLatin1(text));
        }
        EXPECT_EQ(combo.Count(), 4);
        EXPECT_EQ(combo.ItemText(0), "Alpha;");
        EXPECT_EQ(combo.ItemText(1), "alpha;");
        EXPECT_EQ(combo.ItemText(3), "gamma;");
        EXPECT_EQ(combo.FindExact(QStringLiteral("GAMMA;")), 3) << "exact but case-blind";
        // The whole entry has to match, so leaving out the semicolon finds nothing.
        EXPECT_EQ(combo.FindExact(QStringLiteral("gamma")), -1);
        EXPECT_EQ(combo.InsertItem(0, QStringLiteral("zeta;")), 0) << "no re-sort";
        // With zeta; inserted in front, index 1 is "Alpha;".
        EXPECT_TRUE(combo.DeleteItem(1));
        EXPECT_FALSE(combo.DeleteItem(9));
        EXPECT_EQ(d.ItemText(1005), "Gare");
        EXPECT_EQ(d.ItemSelection(1005).start, 1);
        EXPECT_EQ(d.ItemSelection(1005).end, 3);

        // A choice made by the user, unlike the list changes above, replaces the typed text and
        // notifies; emptying the list afterwards leaves that text alone.
        ASSERT_TRUE(DialogHarness::ChooseComboItem(d, 1005, 0));
        EXPECT_EQ(d.ItemText(1005), "zeta;");
        EXPECT_EQ(d.CountOf(1005, Notify::SelectionChanged), 1);
        combo.DeleteAllItems();
        EXPECT_EQ(combo.Count(), 0);
        EXPECT_EQ(d.ItemText(1005), "zeta;");
    });
}

TEST_F(ListTest, SpinListsStepThroughSortedEntries)
{
    Run([](RecordingDialog& d) {
        SpinList spin = d.Spin(1048);
        for (const char* name : {"Hebrew", "english", "French", "Deutsch"}) {
            spin.AddItem(QString::fromLatin1(name));
        }
        EXPECT_EQ(spin.ItemText(0), "Deutsch");
        EXPECT_EQ(spin.ItemText(1), "english");
        EXPECT_EQ(spin.Selected(), -1);
        EXPECT_TRUE(d.ItemText(1048).isEmpty());
        // The sorted order is Deutsch, english, French, Hebrew, so "fr" matches entry 2 whatever
        // its case.
        EXPECT_EQ(spin.SelectPrefix(QStringLiteral("fr")), 2);
        EXPECT_EQ(d.ItemText(1048), "French");
        EXPECT_EQ(spin.SelectPrefix(QStringLiteral("Klingon")), -1);
        EXPECT_EQ(spin.SelectedText(), "French") << "a failed search keeps the choice";

        d.SetFocusTo(1048);
        DialogHarness::PressKey(d, Qt::Key_Right);
        EXPECT_EQ(spin.SelectedText(), "Hebrew");
        DialogHarness::PressKey(d, Qt::Key_Right);
        EXPECT_EQ(spin.SelectedText(), "Hebrew") << "the last entry stays";
        // One notification for two key presses: the second could not move past Hebrew, and
        // selecting by prefix from code did not notify either.
        EXPECT_EQ(d.CountOf(1048, Notify::SelectionChanged), 1);
        EXPECT_EQ(d.CountOf(1048, Notify::FocusGained), 1);
    });
}

}  // namespace
}  // namespace pavex::platform
