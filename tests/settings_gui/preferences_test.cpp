// The preferences dialog: what it shows of the settings, what Ok writes back in which form,
// that Cancel writes nothing, and the filter's limit.
#include "common/isolated_folders.h"
#include "common/shown.h"
#include "i18n/languages.h"
#include "i18n/text_id.h"
#include "platform/testing/dialog_harness.h"
#include "settings/dialog/preferences_dialog.h"
#include "settings/settings_store.h"

#include "platform/device_window.h"
#include "platform/display_text.h"
#include "platform/text_recorder.h"

#include <QApplication>
#include <QCheckBox>
#include <QSettings>
#include <map>
#include <gtest/gtest.h>

namespace pavex {
namespace {

using platform::Dialog;
using platform::testing::DialogHarness;

::testing::Environment* const kIsolated =
    ::testing::AddGlobalTestEnvironment(new test::IsolatedXdgFolders);

// The name has 42 characters, longer than the 31 that Ok stores, so the tests can see the cut. The
// 31st character is the blank after "Long", and it belongs to the stored value.
const QString kLongFace = QStringLiteral("A Font Family With A Very Long Name Indeed");

// GoogleTest builds a new fixture for each test, so the record and the counter start fresh. The
// language lives outside the fixture, which is why SetUp and TearDown both set it.
class PreferencesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The program speaks English while the record below says French. The difference lets a
        // test tell an Ok that switches the language from a Cancel that leaves it alone.
        SetLanguageName(QStringLiteral("English"));
        // The bits 0x30 belong to no option the dialog shows. They are set here so that the Ok
        // tests can see them dropped while the named options survive.
        settings.options.optionFlags = kOptStatistics | kOptAutoFill | 0x30;
        settings.fontFaceName = QStringLiteral("Serif Two");
        settings.languageName = QStringLiteral("French");
        settings.siteFilter = QStringLiteral("free entry");
    }
    // Without this a test that ends in French or Hebrew would hand its language on to the next
    // one.
    void TearDown() override { SetLanguageName(QStringLiteral("English")); }

    // Runs the dialog over the settings record with the script; returns its result.
    int Run(const std::function<void(Dialog&)>& script)
    {
        // The dialog works on the fixture's own record through a pointer, so after Run a test
        // reads the outcome directly from `settings`. The empty family name is deliberate: the
        // font list has to drop it.
        PreferencesSetup setup;
        setup.settings = &settings;
        setup.fontFamilies = {"Sans One", "Serif Two", "", kLongFace};
        setup.applied = [this] { ++applied; };
        PreferencesDialog dialog(setup);
        // The result is 1 after Ok and kCmdPreferencesCancel after Cancel. Each script ends the
        // dialog itself, as its last step.
        return harness.Run(dialog, script);
    }

    DialogHarness harness;
    Settings settings;
    // Counts the calls of the `applied` callback: one after an Ok, none after a Cancel.
    int applied = 0;
};

TEST_F(PreferencesTest, ShowsTheSettingsInTheChosenLanguage)
{
    // The language has to change before Run builds the dialog. LookupText in the script then gives
    // the texts of the same language to compare with.
    SetLanguageName(QStringLiteral("French"));
    Run([&](Dialog& dialog) {
        EXPECT_EQ(dialog.ItemText(kStatisticsBox), LookupText(kStatisticsOptionText));
        EXPECT_EQ(dialog.ItemText(kSiteFilterCaption), LookupText(kPlacesOfInterestText));
        EXPECT_EQ(dialog.Bar().ButtonLabel(kCmdPreferencesCancel), LookupText(kCancelText));
        EXPECT_TRUE(dialog.IsChecked(kStatisticsBox));
        EXPECT_FALSE(dialog.IsChecked(kClearResetsTimeBox));
        EXPECT_TRUE(dialog.IsChecked(kAutoFillBox));
        EXPECT_FALSE(dialog.IsChecked(kFewestConnectionsBox));
        // Families without a name are left out; both lists are sorted.
        const platform::SpinList fonts = dialog.Spin(kFontList);
        // Four families go in and the nameless one drops out, which leaves three.
        EXPECT_EQ(fonts.Count(), 3);
        EXPECT_EQ(fonts.SelectedText(), "Serif Two");
        const platform::SpinList languages = dialog.Spin(kLanguageList);
        EXPECT_EQ(languages.Count(), 29);
        EXPECT_EQ(languages.SelectedText(), "French");
        EXPECT_EQ(dialog.ItemText(kSiteFilterEdit), "free entry");
        dialog.SendCommand(kCmdPreferencesCancel);
    });
}

// The text without its blanks and direction marks: a label on two lines is drawn in pieces.
QString Letters(QString text)
{
    text.remove(QLatin1Char(' '));
    // U+202D starts a left-to-right override and U+202C ends it. They steer the order of the text
    // and have no shape of their own, so they would only disturb a comparison of letters.
    text.remove(QChar(0x202D));
    text.remove(QChar(0x202C));
    return text;
}

// The left edge of the check box's indicator and its width, in pixels of the drawn box.
std::pair<int, int> IndicatorColumns(QCheckBox* box)
{
    const QImage image = box->grab().toImage();
    // The top right pixel serves as the background sample. This holds as long as neither the
    // indicator nor the label reaches that corner.
    const QRgb background = image.pixel(image.width() - 1, 0);
    int first = -1;
    // Columns are scanned from the left. The first one with a differing pixel opens the run and
    // the next blank one closes it, so the label further right is never measured. With marks in
    // columns 2 to 14 and column 15 blank, the result is {2, 13}.
    for (int x = 0; x < image.width(); ++x) {
        bool marked = false;
        for (int y = 0; y < image.height() && !marked; ++y) {
            marked = image.pixel(x, y) != background;
        }
        if (marked && first < 0) {
            first = x;
        } else if (!marked && first >= 0) {
            return {first, x - first};
        }
    }
    // Reached when no blank column follows the marks, or when nothing is marked at all; in the
    // second case the left edge is -1.
    return {first, 0};
}

// The option labels show whole in every language at every zoom, on as many lines as they need
// and without running into the next control; the boxes grow with the zoom as their texts do.
TEST_F(PreferencesTest, OptionLabelsShowWholeInEveryLanguageAndTheBoxesFollowTheZoom)
{
    // Listed from top to bottom as the dialog places them, since each box is compared with its
    // successor below.
    const int boxes[] = {kStatisticsBox, kClearResetsTimeBox, kAutoFillBox, kFewestConnectionsBox};
    // Keyed by the zoom itself. The lookups at the end use the same literals 1.0 and 2.0 as the
    // loop, so the floating point keys match exactly.
    std::map<double, int> indicatorWidths;
    for (const double zoom : {1.0, 2.0, platform::DefaultDeviceZoom()}) {
        // Set before Run, so that the dialog is built and laid out at this zoom.
        platform::SetDeviceZoom(zoom);
        for (const QString& language : LanguageNames()) {
            SetLanguageName(language);
            Run([&](Dialog& dialog) {
                // The dialog's own interface addresses controls by id, but rendering needs the Qt
                // widgets. They are collected here and matched to the ids by their text further
                // down.
                const QList<QCheckBox*> shown =
                    QApplication::activeWindow()->findChildren<QCheckBox*>();
                for (int i = 0; i < 4; ++i) {
                    const std::string where = language.toStdString() + " at zoom " +
                                              std::to_string(zoom) + ": " +
                                              dialog.ItemText(boxes[i]).toStdString();
                    EXPECT_TRUE(dialog.ItemTextFits(boxes[i])) << where;
                    const QRect place = dialog.ItemPlace(boxes[i]);
                    // The last box has no box after it, so it is measured against the font list.
                    const QRect below = dialog.ItemPlace(i < 3 ? boxes[i + 1] : kFontList);
                    EXPECT_LE(place.bottom(), below.top()) << where;
                    for (QCheckBox* box : shown) {
                        // The widget is compared with the label in display order, so the text from
                        // ItemText goes through the same conversion first.
                        if (box->text() == platform::DisplayOrder(dialog.ItemText(boxes[i]))) {
                            // The recorder takes the place of a screen and keeps the text runs
                            // that are drawn, with their right edges. A label that is cut off or
                            // shortened would therefore show up in the runs.
                            platform::TextRecorder recorder(box->size());
                            box->render(&recorder);
                            QString drawn;
                            for (const auto& run : recorder.Runs()) {
                                // Half a pixel of tolerance absorbs fractional text widths.
                                EXPECT_LE(run.right, box->width() + 0.5) << where;
                                drawn += run.text;
                            }
                            // A label broken over two lines arrives as several runs and may lose
                            // the blank at the break, so both sides are compared without blanks.
                            EXPECT_EQ(Letters(drawn), Letters(dialog.ItemText(boxes[i]))) << where;
                            // One box in one language is enough for the indicator's size.
                            if (language == QLatin1String("French") && i == 0) {
                                indicatorWidths[zoom] = IndicatorColumns(box).second;
                            }
                        }
                    }
                }
                dialog.SendCommand(kCmdPreferencesCancel);
            });
        }
    }
    // The zoom outlives the test and TearDown does not reset it. The checks above are EXPECTs, so
    // a failed one still lets the test get here.
    platform::SetDeviceZoom(1);
    // Two pixels of slack allow for rounding: an indicator 13 wide at zoom 1 must be at least 24
    // wide at zoom 2.
    EXPECT_GE(indicatorWidths[2.0], 2 * indicatorWidths[1.0] - 2)
        << indicatorWidths[1.0] << " " << indicatorWidths[2.0];
}

TEST_F(PreferencesTest, OkWithoutChangesClearsOnlyTheBitsThatCarryNoOption)
{
    const Settings before = settings;
    EXPECT_EQ(Run([](Dialog& dialog) { DialogHarness::ClickBarButton(dialog, kCmdPreferencesOk); }),
              1);
    Settings expected = before;
    expected.options.optionFlags = kOptStatistics | kOptAutoFill;
    // Comparing whole records also catches a change to a field this test does not name.
    EXPECT_EQ(settings, expected);
    EXPECT_EQ(applied, 1);
    // SetUp chose English and the record says French, so Ok applies the language even when the
    // user did not touch the list.
    EXPECT_EQ(LanguageName(), "French");
}

TEST_F(PreferencesTest, CancelChangesNothingWhatEverWasChosen)
{
    const Settings before = settings;
    // Changes a check box, both lists and the filter before cancelling, so that a value written
    // too early would be noticed.
    EXPECT_EQ(Run([](Dialog& dialog) {
                  DialogHarness::Click(dialog, kFewestConnectionsBox);
                  dialog.Spin(kLanguageList).SelectPrefix("Hebrew");
                  dialog.Spin(kFontList).SelectPrefix("Sans");
                  DialogHarness::Type(dialog, kSiteFilterEdit, "x");
                  DialogHarness::ClickBarButton(dialog, kCmdPreferencesCancel);
              }),
              kCmdPreferencesCancel);
    EXPECT_EQ(settings, before);
    EXPECT_EQ(applied, 0);
    EXPECT_EQ(LanguageName(), "English");
}

// Ok and Cancel are painted in the bar: the keys reach them from the filter, where Escape is
// the delete key.
TEST_F(PreferencesTest, TheKeysConfirmOrCancelFromTheFilter)
{
    struct Case {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int result;
    };
    for (const Case& c :
         {Case{Qt::Key_Return, Qt::NoModifier, 1}, Case{Qt::Key_Return, Qt::ControlModifier, 1},
          Case{Qt::Key_F1, Qt::NoModifier, 1},
          Case{Qt::Key_F2, Qt::NoModifier, kCmdPreferencesCancel}}) {
        // An Ok in the pass before has shortened the filter, so each case starts again from the
        // full text and a zero count.
        settings.siteFilter = QStringLiteral("free entry");
        applied = 0;
        // Run has no delete key handler, so the setup is built by hand here.
        PreferencesSetup setup;
        setup.settings = &settings;
        setup.fontFamilies = {"Sans One", "Serif Two"};
        setup.applied = [this] { ++applied; };
        // Takes off the last character: "free entry" becomes "free entr", the value an Ok has to
        // store below.
        setup.deleteKey = [](Dialog& dialog, int id) {
            const QString text = dialog.ItemText(id);
            dialog.SetItemText(id, text.left(text.size() - 1));
        };
        PreferencesDialog dialog(setup);
        const int result = harness.Run(dialog, [&](Dialog& d) {
            // The keys must arrive while the filter has the focus, because that is where Escape
            // deletes.
            d.SetFocusTo(kSiteFilterEdit);
            DialogHarness::PressKey(d, Qt::Key_Escape);
            EXPECT_TRUE(d.IsRunning() && !d.IsEnded()) << "Escape deletes, the dialog stays";
            DialogHarness::PressKey(d, c.key, c.modifiers);
            // A key that did nothing would leave the script with an open dialog. Ending it by hand
            // lets the remaining cases run.
            if (!d.IsEnded()) {
                ADD_FAILURE() << "key " << c.key << " left the dialog open";
                d.End(0);
            }
        });
        EXPECT_EQ(result, c.result) << "key " << c.key;
        EXPECT_EQ(applied, c.result == 1 ? 1 : 0) << "key " << c.key;
        EXPECT_EQ(settings.siteFilter, c.result == 1 ? "free entr" : "free entry");
    }
}

TEST_F(PreferencesTest, OkTakesTheBoxesTheFontCutToItsFieldTheLanguageAndTheFilter)
{
    Run([](Dialog& dialog) {
        // A click toggles. Statistics was on and goes off, the two others were off and go on, and
        // the untouched auto fill stays on.
        DialogHarness::Click(dialog, kStatisticsBox);
        DialogHarness::Click(dialog, kClearResetsTimeBox);
        DialogHarness::Click(dialog, kFewestConnectionsBox);
        EXPECT_GE(dialog.Spin(kFontList).SelectPrefix("A Font"), 0);
        EXPECT_GE(dialog.Spin(kLanguageList).SelectPrefix("Hebrew"), 0);
        dialog.SetItemText(kSiteFilterEdit, "museum");
        DialogHarness::ClickBarButton(dialog, kCmdPreferencesOk);
    });
    EXPECT_EQ(settings.options.optionFlags,
              kOptClearResetsTime | kOptAutoFill | kOptFewestConnections);
    EXPECT_EQ(settings.fontFaceName, kLongFace.left(31));
    EXPECT_EQ(settings.languageName, "Hebrew");
    EXPECT_EQ(LanguageName(), "Hebrew");
    EXPECT_EQ(settings.siteFilter, "museum");
    EXPECT_EQ(applied, 1);
}

// A face that is not installed has no entry to show: Ok keeps it rather than emptying it.
TEST_F(PreferencesTest, AFaceThatIsNotInstalledIsKept)
{
    settings.fontFaceName = QStringLiteral("Gone Face");
    Run([](Dialog& dialog) {
        EXPECT_EQ(dialog.Spin(kFontList).SelectedText(), "");
        DialogHarness::ClickBarButton(dialog, kCmdPreferencesOk);
    });
    EXPECT_EQ(settings.fontFaceName, "Gone Face");
}

// The settings keep 255 characters of the filter; the field never holds more than Ok stores.
TEST_F(PreferencesTest, TheFilterHoldsAtMost255Characters)
{
    // These are 259 characters. The first 255 end in "bcdef", so the last four typed must be
    // refused.
    const QString typed = QString(250, QLatin1Char('a')) + QStringLiteral("bcdefghij");
    Run([&](Dialog& dialog) {
        // The field opens with "free entry", which would use up ten of the places.
        dialog.SetItemText(kSiteFilterEdit, QString());
        DialogHarness::Type(dialog, kSiteFilterEdit, typed);
        EXPECT_EQ(dialog.ItemText(kSiteFilterEdit), typed.left(255));
        DialogHarness::ClickBarButton(dialog, kCmdPreferencesOk);
    });
    EXPECT_EQ(settings.siteFilter, typed.left(255));
}

// An empty filter is taken in memory; at quit the stored one stays, so it returns next time.
TEST_F(PreferencesTest, AnEmptyFilterKeepsTheStoredOneAtQuit)
{
    Network network;
    StationHistory history;
    Settings stored;
    // Filling the record from the store first gives the other fields the values a real start would
    // have.
    testing::Shown(ReadSettings(stored, history));
    stored.siteFilter = QStringLiteral("Filter before");
    testing::Shown(WriteSettings(stored, network, {}));
    settings = stored;
    Run([](Dialog& dialog) {
        dialog.SetItemText(kSiteFilterEdit, QString());
        DialogHarness::ClickBarButton(dialog, kCmdPreferencesOk);
    });
    EXPECT_EQ(settings.siteFilter, "");
    testing::Shown(WriteSettings(settings, network, {}));
    Settings next;
    testing::Shown(ReadSettings(next, history));
    EXPECT_EQ(next.siteFilter, "Filter before");
    // Reads the key past ReadSettings, which shows that the store itself still holds the old text.
    EXPECT_EQ(QSettings("paveX", "paveX").value("Filtre1").toString(), "Filter before");
}

// The quicker route's box is a value of its own: the option bits keep their meaning whatever it
// is, and it comes back from the store as it was left.
TEST_F(PreferencesTest, TheQuickerRouteBoxIsAValueOfItsOwnKeptThroughTheStore)
{
    Network network;
    StationHistory history;
    EXPECT_EQ(settings.quickerRoute, 0) << "off until the user turns it on";
    SetLanguageName(QStringLiteral("German"));
    Run([](Dialog& dialog) {
        EXPECT_EQ(dialog.ItemText(kQuickerRouteBox), LookupText(kShowQuickerRouteText));
        EXPECT_FALSE(dialog.IsChecked(kQuickerRouteBox));
        DialogHarness::Click(dialog, kQuickerRouteBox);
        DialogHarness::ClickBarButton(dialog, kCmdPreferencesOk);
    });
    EXPECT_EQ(settings.quickerRoute, 1);
    // The unnamed bits 0x30 are gone, as after any Ok, and ticking the route box has added no bit.
    EXPECT_EQ(settings.options.optionFlags, kOptStatistics | kOptAutoFill);
    testing::Shown(WriteSettings(settings, network, {}));
    Settings next;
    testing::Shown(ReadSettings(next, history));
    EXPECT_EQ(next.quickerRoute, 1);
    EXPECT_EQ(next.options.optionFlags, kOptStatistics | kOptAutoFill);

    // The second dialog starts from the record read back, so the tick it shows has been through
    // the store.
    settings = next;
    Run([](Dialog& dialog) {
        EXPECT_TRUE(dialog.IsChecked(kQuickerRouteBox));
        DialogHarness::Click(dialog, kQuickerRouteBox);
        DialogHarness::ClickBarButton(dialog, kCmdPreferencesOk);
    });
    EXPECT_EQ(settings.quickerRoute, 0);
    testing::Shown(WriteSettings(settings, network, {}));
    // `next` still holds 1 from the first reading, so the 0 expected below can only come from the
    // store.
    testing::Shown(ReadSettings(next, history));
    EXPECT_EQ(next.quickerRoute, 0);
    EXPECT_EQ(next.options.optionFlags, kOptStatistics | kOptAutoFill);
}

}  // namespace
}  // namespace pavex
