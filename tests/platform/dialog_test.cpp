// Dialogs from templates in the device window: controls by id, commands from the user, modal
// runs that nest, and timers.
#include "platform/device_window.h"
#include "platform/resources.h"
#include "platform/testing/dialog_harness.h"
#include "recording_dialog.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

namespace pavex::platform {
namespace {

using testing::DialogHarness;

class DialogTest : public ::testing::Test {
protected:
    DialogHarness harness;
};

// Covers the way from template to controls: texts, fonts, kinds and visibility as the template
// sets them, then changes made by id, and last the result passed to End, which the run returns.
TEST_F(DialogTest, ControlsComeFromTheTemplateAndAreFoundById)
{
    RecordingDialog dialog(SampleTemplate());
    const int result = harness.Run(dialog, [](Dialog& d) {
        // The stored text keeps both ampersands; the shown text turns the pair into one.
        EXPECT_EQ(d.ItemText(1027), "Bread && Butter");
        EXPECT_EQ(d.ItemShownText(1027), "Bread & Butter");
        EXPECT_TRUE(d.ItemFont(1027).bold());
        EXPECT_EQ(d.ItemText(1010), "SUN");
        EXPECT_EQ(d.ItemText(1004), "first\r\nsecond");
        EXPECT_EQ(d.ItemKind(1048), ControlKind::SpinList);
        EXPECT_TRUE(d.IsItemVisible(1035));
        EXPECT_FALSE(d.IsItemVisible(1007));
        EXPECT_FALSE(d.IsItemShown(1023));

        // Both controls change over at once, the hidden list to visible and the visible tree to
        // hidden, so each direction is tried.
        d.ShowItem(1007, true);
        d.ShowItem(1035, false);
        EXPECT_TRUE(d.IsItemVisible(1007));
        EXPECT_FALSE(d.IsItemVisible(1035));
        d.EnableItem(1010, false);
        EXPECT_FALSE(d.IsItemEnabled(1010));

        // Ids the dialog lacks are ignored, as messages to a missing window are.
        d.SetItemText(4711, QStringLiteral("nobody"));
        EXPECT_TRUE(d.ItemText(4711).isEmpty());
        EXPECT_FALSE(d.List(4711).IsValid());
        EXPECT_FALSE(d.List(1035).IsValid()) << "a tree is not a list";
        // An invalid view can still be asked and answers as a list with no selection does.
        EXPECT_EQ(d.List(4711).SelectedRow(), -1);
        d.End(7);
    });
    EXPECT_EQ(result, 7);
}

TEST_F(DialogTest, TextsWithoutMnemonicMarkersShowAsTheyAre)
{
    // Two labels that differ in one style: control 1 treats an ampersand as a marker, control 2
    // shows texts as they are.
    DialogTemplate t;
    t.controls = {{1, ControlKind::Static, QRect(0, 0, 100, 10), kStyleNone, QString(), 0},
                  {2, ControlKind::Static, QRect(0, 12, 100, 10), kStyleNoPrefix, QString(), 0}};
    RecordingDialog dialog(t);
    harness.Run(dialog, [](Dialog& d) {
        const struct {
            QString text;
            QString shown;
        } cases[] = {{"Bread & Butter", "Bread  Butter"},
                     {"Bread && Butter", "Bread & Butter"},
                     {"&Go", "Go"},
                     {"a&&&b", "a&b"},
                     {"end&", "end"}};
        for (const auto& c : cases) {
            d.SetItemText(1, c.text);
            EXPECT_EQ(d.ItemShownText(1), c.shown) << c.text.toStdString();
            d.SetItemText(2, c.text);
            EXPECT_EQ(d.ItemShownText(2), c.text);
        }
    });
}

// A handler that reacts to text changes may set texts itself. If those sent notices too, it would
// be called again by its own doing.
TEST_F(DialogTest, UserEditsNotifyAndProgramTextsDoNot)
{
    RecordingDialog dialog(SampleTemplate());
    harness.Run(dialog, [](Dialog& d) {
        auto& r = static_cast<RecordingDialog&>(d);
        DialogHarness::Type(d, 1046, QStringLiteral("abc"));
        EXPECT_EQ(d.ItemText(1046), "abc");
        // One notice for each letter typed, so three for "abc".
        EXPECT_EQ(r.CountOf(1046, Notify::TextChanged), 3);

        DialogHarness::Type(d, 1005, QStringLiteral("Op"));
        EXPECT_EQ(r.CountOf(1005, Notify::TextChanged), 2);

        // Starts the record afresh, so that any entry found below comes from the program's own
        // changes.
        r.commands.clear();
        d.SetItemText(1046, QStringLiteral("set"));
        d.SetItemText(1005, QStringLiteral("Opéra;"));
        d.Combo(1005).AddItem(QStringLiteral("Alpha;"));
        EXPECT_TRUE(r.commands.empty());
    });
}

TEST_F(DialogTest, ComboEditSelectionIsReplacedByTyping)
{
    // The auto-fill: the letters filled in are selected, and the next key replaces them.
    RecordingDialog dialog(SampleTemplate());
    harness.Run(dialog, [](Dialog& d) {
        DialogHarness::Type(d, 1005, QStringLiteral("ope"));
        d.SetItemText(1005, QStringLiteral("Opéra;"));
        // Offsets 3 to 5 of "Opéra;" cover "ra" and leave the closing semicolon outside.
        d.SetItemSelection(1005, 3, 5);
        EXPECT_EQ(d.ItemSelection(1005).start, 3);
        EXPECT_EQ(d.ItemSelection(1005).end, 5);

        DialogHarness::Type(d, 1005, QStringLiteral("x"));
        // The x takes the place of "ra" between "Opé" and the semicolon, and the caret stands
        // behind it at 4.
        EXPECT_EQ(d.ItemText(1005), "Opéx;");
        const TextSelection caret = d.ItemSelection(1005);
        EXPECT_EQ(caret.start, 4);
        EXPECT_EQ(caret.end, 4);

        d.SetItemSelection(1005, 1, 3);
        d.SetFocusTo(1046);
        EXPECT_EQ(d.ItemSelection(1005).start, 1) << "kept while another control has the focus";
        EXPECT_EQ(d.ItemSelection(1005).end, 3);

        // The text is five characters long by now. An end of -1 selects to its end, and an end
        // past it, such as 99, is cut back to 5.
        d.SetItemSelection(1005, 0, -1);
        EXPECT_EQ(d.ItemSelection(1005).end, 5);
        d.SetItemSelection(1005, 2, 99);
        EXPECT_EQ(d.ItemSelection(1005).end, 5);
    });
}

// Enter and Escape arrive as the dialog's Ok and Cancel commands whichever field has the focus.
// Clicks and focus changes arrive under the control's own id.
TEST_F(DialogTest, KeysButtonsAndFocusReachTheCommandHandler)
{
    RecordingDialog dialog(SampleTemplate());
    harness.Run(dialog, [](Dialog& d) {
        auto& r = static_cast<RecordingDialog&>(d);
        d.SetFocusTo(1005);
        EXPECT_EQ(d.FocusedItem(), 1005);
        EXPECT_EQ(r.CountOf(1005, Notify::FocusGained), 1);

        DialogHarness::PressKey(d, Qt::Key_Return);
        DialogHarness::PressKey(d, Qt::Key_Escape);
        d.SetFocusTo(1004);
        DialogHarness::PressKey(d, Qt::Key_Enter, Qt::KeypadModifier);
        DialogHarness::ClickOk(d);
        // Three from three sources: Return in the combo box, the keypad's Enter in 1004 and the Ok
        // button of the title strip.
        EXPECT_EQ(r.CountOf(kCmdDialogOk, Notify::Clicked), 3);
        EXPECT_EQ(r.CountOf(kCmdDialogCancel, Notify::Clicked), 1);
        EXPECT_EQ(d.ItemText(1005), "") << "Enter must not insert the text into the list";
        // An editable combo box in Qt by default adds its text as an entry on Enter; here the key
        // belongs to the dialog and the list stays empty.
        EXPECT_EQ(d.Combo(1005).Count(), 0);

        DialogHarness::Click(d, 1010);
        EXPECT_EQ(r.CountOf(1010, Notify::Clicked), 1);
        d.SetFocusTo(1010);
        EXPECT_EQ(d.FocusedItem(), 1010);
        EXPECT_EQ(r.CountOf(1010, Notify::FocusGained), 0)
            << "a handler acting on a button's id alone must see presses only";
        EXPECT_FALSE(d.IsChecked(1042));
        DialogHarness::Click(d, 1042);
        EXPECT_TRUE(d.IsChecked(1042));
        EXPECT_EQ(r.CountOf(1042, Notify::Clicked), 1);
        // The program's change turns the mark off without a notice, so the count stays at the 1
        // from the click.
        d.SetChecked(1042, false);
        EXPECT_FALSE(d.IsChecked(1042));
        EXPECT_EQ(r.CountOf(1042, Notify::Clicked), 1);
    });
}

// RestFocusOn gives a field the focus but holds back both its look and its FocusGained notice. The
// first key or tap meant for the field releases them. Each case does one thing to such a field and
// says whether it wakes it.
TEST_F(DialogTest, AFieldGivenTheRestingFocusLooksUntouchedAndHearsOfItAtTheFirstKeyOrTap)
{
    struct Case {
        const char* what;
        std::function<void(Dialog&, QComboBox*)> act;
        // True when the act must release the notice that was held back.
        bool wakes;
    };
    const Case cases[] = {
        {"a letter",
         [](Dialog& d, QComboBox*) { DialogHarness::Type(d, 1005, QStringLiteral("o")); }, true},
        {"a tap",
         [](Dialog&, QComboBox* combo) {
             // The click goes to the line edit inside the combo box, the child widget that
             // receives the mouse there.
             QTest::mouseClick(combo->lineEdit(), Qt::LeftButton, {}, QPoint(5, 5));
         },
         true},
        {"an arrow key", [](Dialog& d, QComboBox*) { DialogHarness::PressKey(d, Qt::Key_Down); },
         true},
        {"Shift alone", [](Dialog& d, QComboBox*) { DialogHarness::PressKey(d, Qt::Key_Shift); },
         false},
        {"Escape, the dialog's key",
         [](Dialog& d, QComboBox*) { DialogHarness::PressKey(d, Qt::Key_Escape); }, false},
        {"the program gives the focus again", [](Dialog& d, QComboBox*) { d.RestFocusOn(1005); },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RecordingDialog dialog(SampleTemplate());
        harness.Run(dialog, [&c](Dialog& d) {
            auto& r = static_cast<RecordingDialog&>(d);
            // The focus starts on another field, so the picture taken next shows the combo box
            // without it.
            d.SetFocusTo(1046);
            // The two controls share a parent widget, so the combo box is found by way of the
            // field that has the focus now.
            QComboBox* combo = QApplication::focusWidget()->parentWidget()->findChild<QComboBox*>();
            ASSERT_NE(combo, nullptr);
            const QImage untouched = combo->grab().toImage();
            d.RestFocusOn(1005);
            EXPECT_EQ(d.FocusedItem(), 1005);
            // The focus really is on the combo box, for the dialog and for Qt alike; it is the
            // notice and the drawing that wait.
            EXPECT_EQ(QApplication::focusWidget(), combo);
            EXPECT_EQ(r.CountOf(1005, Notify::FocusGained), 0);
            EXPECT_EQ(combo->grab().toImage(), untouched) << "no caret, no focus frame";

            r.commands.clear();
            c.act(d, combo);
            EXPECT_EQ(d.FocusedItem(), 1005);
            // Escape, a lone Shift and a repeated RestFocusOn leave the field asleep, so the held
            // notice is still unsent after them.
            EXPECT_EQ(r.CountOf(1005, Notify::FocusGained), c.wakes ? 1 : 0);
            if (c.wakes) {
                // Heard before what the key does, as when the focus came with the key.
                EXPECT_EQ(r.commands.front(), std::make_pair(1005, Notify::FocusGained));
                EXPECT_NE(combo->grab().toImage(), untouched) << "drawn as having the keyboard";
                DialogHarness::Type(d, 1005, QStringLiteral("p"));
                EXPECT_EQ(r.CountOf(1005, Notify::FocusGained), 1) << "once";
            }
            d.End(1);
        });
    }
    // Passing over it with Tab leaves its notice unsent; coming back with the keys sends it.
    RecordingDialog dialog(SampleTemplate());
    harness.Run(dialog, [](Dialog& d) {
        auto& r = static_cast<RecordingDialog&>(d);
        // Tab is the dialog's key for moving on and not input for the field. The way back is an
        // ordinary focus change, and its notice is the one counted.
        d.RestFocusOn(1005);
        DialogHarness::PressKey(d, Qt::Key_Tab);
        EXPECT_NE(d.FocusedItem(), 1005);
        DialogHarness::PressKey(d, Qt::Key_Backtab);
        EXPECT_EQ(d.FocusedItem(), 1005);
        EXPECT_EQ(r.CountOf(1005, Notify::FocusGained), 1);
        d.End(1);
    });
}

// The counterpart of Enter as Ok: with the want-return style the key stays in the field, starts a
// line and sends no command.
TEST_F(DialogTest, EnterStartsALineOnlyInAnEditThatWantsIt)
{
    DialogTemplate t;
    t.controls = {{1, ControlKind::Edit, QRect(0, 0, 100, 40), kStyleMultiLine | kStyleWantReturn,
                   QString(), 0}};
    RecordingDialog dialog(t);
    harness.Run(dialog, [](Dialog& d) {
        auto& r = static_cast<RecordingDialog&>(d);
        DialogHarness::Type(d, 1, QStringLiteral("a"));
        DialogHarness::PressKey(d, Qt::Key_Return);
        DialogHarness::Type(d, 1, QStringLiteral("b"));
        // The line break reads back as the pair of carriage return and line feed, whichever form
        // the widget uses inside.
        EXPECT_EQ(d.ItemText(1), "a\r\nb");
        EXPECT_EQ(r.CountOf(kCmdDialogOk, Notify::Clicked), 0);
    });
}

TEST_F(DialogTest, ADialogEndedDuringInitialisationIsNeverShown)
{
    RecordingDialog dialog(SampleTemplate());
    // Starts as true, the opposite of what is expected, so the check fails if init never ran.
    bool visibleDuringInit = true;
    dialog.init = [&](RecordingDialog& d) {
        visibleDuringInit = d.IsItemVisible(1027);
        d.End(1);
    };
    bool scriptRan = false;
    // The value passed to End during init is still the result of the run, although the script was
    // not called and the dialog does not count as started.
    EXPECT_EQ(harness.Run(dialog, [&](Dialog&) { scriptRan = true; }), 1);
    EXPECT_FALSE(scriptRan);
    EXPECT_FALSE(visibleDuringInit);
    EXPECT_TRUE(harness.StartedDialogs().empty());
    EXPECT_FALSE(dialog.IsRunning());
}

// A nested dialog that ends during its initialisation (a request that fails and says so in a
// box) never shows: the dialog under it stays on screen the whole time.
TEST_F(DialogTest, ANestedDialogEndedDuringInitialisationLeavesTheOuterOneOnScreen)
{
    RecordingDialog outer(SampleTemplate(501));
    bool outerVisible = false;
    bool innerVisible = true;
    harness.Run(outer, [&](Dialog& d) {
        // Run directly from the outer script, with no answer arranged: it ends before it starts,
        // so the harness has nothing to answer.
        RecordingDialog inner(SampleTemplate(502));
        inner.init = [&](RecordingDialog& self) {
            outerVisible = d.IsItemVisible(1027);
            innerVisible = self.IsItemVisible(1027);
            self.End(1);
        };
        EXPECT_EQ(inner.RunModal(), 1);
        // The outer dialog is checked twice, during the inner one's init and after its end, so
        // hiding it for a moment in between does not go unnoticed at either point.
        EXPECT_TRUE(d.IsItemVisible(1027));
        d.End(1);
    });
    EXPECT_TRUE(outerVisible);
    EXPECT_FALSE(innerVisible);
}

// The nested dialog runs inside the outer one's command handler. The handler stops in RunModal
// until the inner dialog ends and then goes on with the outer one back on screen.
TEST_F(DialogTest, NestedDialogsCoverTheOuterOneUntilTheyEnd)
{
    RecordingDialog outer(SampleTemplate(501));
    int innerResult = 0;
    bool outerVisibleUnderInner = true;
    outer.command = [&](RecordingDialog& self, int id, Notify) {
        // Other commands and notices reach this handler as well; only the button's id may open the
        // nested dialog.
        if (id != 1010) {
            return;
        }
        RecordingDialog inner(SampleTemplate(502));
        innerResult = inner.RunModal();
        EXPECT_TRUE(self.IsItemVisible(1027)) << "the outer dialog is back on top";
    };
    // Arranged before the outer dialog runs, because the click that opens the inner one does not
    // return until somebody has ended it.
    harness.AnswerNextDialog([&](Dialog& inner) {
        EXPECT_EQ(TopDialog(), &inner);
        EXPECT_EQ(RunningDialogs().size(), 2u);
        // Kept in a variable and checked at the end; its starting value of true would fail the
        // check if the inner dialog were not answered.
        outerVisibleUnderInner = outer.IsItemVisible(1027);
        EXPECT_TRUE(inner.IsItemVisible(1027));
        inner.End(40011);
    });
    const int result = harness.Run(outer, [](Dialog& d) {
        DialogHarness::Click(d, 1010);
        d.End(3);
    });
    EXPECT_EQ(result, 3);
    EXPECT_EQ(innerResult, 40011);
    EXPECT_FALSE(outerVisibleUnderInner);
    // Listed in the order they started, the outer one first.
    EXPECT_EQ(harness.StartedDialogs(), (std::vector<int>{501, 502}));
    EXPECT_TRUE(RunningDialogs().empty());
}

// A covered dialog keeps its focus, and the way back is silent: a FocusGained for the old field
// would make a handler act as if the user had just entered it. The cases vary what happens while
// it is covered.
TEST_F(DialogTest, TheCoveredDialogGetsItsFocusBackWhenTheNestedOneEnds)
{
    // The user is in the combo box (not the first control) when a dialog opens over this one.
    struct Case {
        const char* what;
        std::function<void(RecordingDialog& outer, RecordingDialog& inner)> meanwhile;
        int focusAfter;
        // Doubles as the id: when not 0, it is the one control that must report the focus, and
        // nothing else may.
        int focusGainedAfter;  // FocusGained the outer hears on the way back, 0: none
    };
    // The second entry is picked out by its position below, so keep it in second place when adding
    // cases.
    const Case cases[] = {
        {"the user works in the nested dialog",
         [](RecordingDialog&, RecordingDialog& inner) {
             DialogHarness::Type(inner, 1046, QStringLiteral("x"));
         },
         1005, 0},
        {"the nested dialog ends while it starts", [](RecordingDialog&, RecordingDialog&) {}, 1005,
         0},
        {"the program moves the covered dialog's focus",
         [](RecordingDialog& outer, RecordingDialog&) {
             // Moving the focus of a covered dialog is remembered at once, which FocusedItem
             // shows, and takes effect when the dialog returns. This is a real change of control,
             // so its notice is sent.
             outer.SetFocusTo(1046);
             EXPECT_EQ(outer.FocusedItem(), 1046);
         },
         1046, 1046},
        {"the control is hidden meanwhile: the first that takes keys",
         [](RecordingDialog& outer, RecordingDialog&) { outer.ShowItem(1005, false); }, 1010, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The second case ends its nested dialog within init, so its act has to run there and not
        // in an answer.
        const bool endWhileStarting = &c == &cases[1];
        RecordingDialog outer(SampleTemplate(507));
        outer.command = [&](RecordingDialog& self, int id, Notify) {
            // Typing and focus changes call this handler too; 40011 is the command sent below to
            // open the nested dialog.
            if (id != 40011) {
                return;
            }
            RecordingDialog inner(SampleTemplate(508));
            inner.init = [&](RecordingDialog& d) {
                if (endWhileStarting) {
                    c.meanwhile(self, d);
                    d.End(1);
                }
            };
            inner.RunModal();
        };
        // No answer is queued for a dialog that ends during init, as it does not start and the
        // answer would be left waiting.
        if (!endWhileStarting) {
            harness.AnswerNextDialog([&](Dialog& inner) {
                EXPECT_EQ(outer.FocusedItem(), 1005) << "kept while covered";
                c.meanwhile(outer, static_cast<RecordingDialog&>(inner));
                inner.End(1);
            });
        }
        harness.Run(outer, [&](Dialog& d) {
            auto& r = static_cast<RecordingDialog&>(d);
            // The combo box gets the focus by typing, so the text and the caret can be checked on
            // return as well.
            DialogHarness::Type(d, 1005, QStringLiteral("op"));
            ASSERT_EQ(d.FocusedItem(), 1005);
            r.commands.clear();
            // Returns after the nested dialog has ended, since the handler runs it modally. What
            // is checked next is the state on the way back.
            d.SendCommand(40011);
            EXPECT_EQ(d.FocusedItem(), c.focusAfter);
            std::vector<int> gained;
            // Text changes and clicks are left out, so the comparison is about focus notices and
            // their order.
            for (const auto& [id, code] : r.commands) {
                if (code == Notify::FocusGained) {
                    gained.push_back(id);
                }
            }
            EXPECT_EQ(gained, c.focusGainedAfter == 0 ? std::vector<int>{}
                                                      : std::vector<int>{c.focusGainedAfter});
            // The keys go there too.
            if (c.focusAfter == 1005) {
                // The result "ope" shows more than where the key went: had the return selected the
                // text, the key would have replaced "op".
                DialogHarness::PressKey(d, Qt::Key_E);
                EXPECT_EQ(d.ItemText(1005), QStringLiteral("ope"));
            }
            d.End(1);
        });
    }
}

// End does not leave the handler, it marks the view as ended. The view has to disappear right
// then, since the handler goes on to run the next one.
TEST_F(DialogTest, AViewReplacedFromItsOwnHandlerHidesAtOnce)
{
    // A view that closes itself and opens its successor within one command: the successor is
    // on top while the closing view's handler still runs.
    RecordingDialog first(SampleTemplate(601));
    first.command = [](RecordingDialog& self, int id, Notify) {
        if (id != 40019) {
            return;
        }
        // From here the first view is over, yet its handler stays on the stack until the next view
        // has ended.
        self.End(1);
        RecordingDialog next(SampleTemplate(602));
        next.RunModal();
    };
    bool firstHidden = false;
    harness.AnswerNextDialog([&](Dialog& next) {
        // Read while the next view is running, the one moment when a late hiding would show.
        firstHidden = !first.IsItemVisible(1027);
        next.End(1);
    });
    harness.Run(first, [](Dialog& d) { d.SendCommand(40019); });
    EXPECT_TRUE(firstHidden);
    EXPECT_EQ(harness.StartedDialogs(), (std::vector<int>{601, 602}));
}

// A dialog without an arranged answer would wait for ever. The harness ends it with kUnanswered
// and lists its id, so a test fails instead of hanging.
TEST_F(DialogTest, DialogsTheTestDidNotExpectAreEndedAndReported)
{
    RecordingDialog outer(SampleTemplate(503));
    int inner = 0;
    outer.command = [&](RecordingDialog&, int id, Notify) {
        if (id == 1010) {
            RecordingDialog surprise(SampleTemplate(504));
            inner = surprise.RunModal();
        }
    };
    // The script does not call End on the outer dialog either, so the run itself gives kLeftOpen.
    EXPECT_EQ(harness.Run(outer, [](Dialog& d) { DialogHarness::Click(d, 1010); }),
              testing::kLeftOpen);
    EXPECT_EQ(inner, testing::kUnanswered);
    EXPECT_EQ(harness.UnexpectedDialogs(), (std::vector<int>{504}));
}

// A dialog can start its real work from a timer set in init. Ticks that come before the picture is
// visible are passed over, and the first one that finds it visible stops the timer.
TEST_F(DialogTest, TheDeferredStartWaitsUntilThePictureIsOnScreen)
{
    RecordingDialog dialog(SampleTemplate());
    std::vector<bool> seen;
    dialog.init = [](RecordingDialog& d) { d.SetTimer(157, 10); };
    dialog.timer = [&](RecordingDialog& d, int id) {
        ASSERT_EQ(id, 157);
        seen.push_back(d.IsItemVisible(235));
        if (d.IsItemVisible(235)) {
            // True here means that the timer existed; it is killed from within its own tick.
            EXPECT_TRUE(d.KillTimer(157));
        }
    };
    harness.Run(dialog, [&](Dialog& d) {
        EXPECT_TRUE(DialogHarness::WaitUntil([&] { return !d.HasTimer(157); }));
        const size_t ticks = seen.size();
        // The condition is never met, so this simply lets 60 ms pass, six intervals of the killed
        // timer.
        DialogHarness::WaitUntil([] { return false; }, 60);
        EXPECT_EQ(seen.size(), ticks) << "a killed timer ticks no more";
    });
    ASSERT_FALSE(seen.empty());
    // Earlier ticks may have found the picture missing. The last one must have found it, as that
    // is what stopped the timer.
    EXPECT_TRUE(seen.back());
}

// Two timers run side by side and are told apart by id in the record of ticks.
TEST_F(DialogTest, TimersAreKeptApartByIdAndReplacedBySettingAgain)
{
    RecordingDialog dialog(SampleTemplate());
    harness.Run(dialog, [](Dialog& d) {
        auto& r = static_cast<RecordingDialog&>(d);
        d.SetTimer(156, 5);
        d.SetTimer(157, 5000);
        d.SetTimer(157, 5);  // replaces the slow one
        // At its first setting of 5000 ms timer 157 could not tick within the 2000 ms allowed, so
        // two ticks prove the new interval took over.
        EXPECT_TRUE(DialogHarness::WaitUntil(
            [&] {
                return std::count(r.ticks.begin(), r.ticks.end(), 156) >= 2 &&
                       std::count(r.ticks.begin(), r.ticks.end(), 157) >= 2;
            },
            2000));
        EXPECT_TRUE(d.KillTimer(156));
        // The return value tells whether there was a timer to stop: false for one already killed
        // and for an id that was never set.
        EXPECT_FALSE(d.KillTimer(156));
        EXPECT_FALSE(d.KillTimer(999));
    });
    EXPECT_FALSE(dialog.HasTimer(156));
}

// A script that forgets End gets its own result value, and the run still returns. Tests that need
// no particular result rely on this and leave the dialog open.
TEST_F(DialogTest, ScriptsThatLeaveTheDialogOpenAreCaught)
{
    RecordingDialog dialog(SampleTemplate());
    EXPECT_EQ(harness.Run(dialog, [](Dialog&) {}), testing::kLeftOpen);
}

// The picture of the window is taken after each change of zoom and screen size. Zoom multiplies
// the pixels of the picture, while the screen size changes how many device pixels there are.
TEST_F(DialogTest, TheFrameShowsTheTitleStripAndTheZoomScalesTheWindow)
{
    RecordingDialog dialog(SampleTemplate());
    harness.Run(dialog, [](Dialog& d) {
        EXPECT_EQ(DialogHarness::Grab().size(), QSize(240, 320));
        const QImage frame = DialogHarness::Grab();
        const QColor strip = frame.pixelColor(2, 2);
        // Compares blue with red and asks for no exact colour, so the shade of the strip may
        // change.
        EXPECT_GT(strip.blue(), strip.red() + 60) << "a blue title strip";
        EXPECT_EQ(frame.pixelColor(120, 200), QColor(Qt::white)) << "white page";

        SetDeviceZoom(2);
        // Twice 240 by 320. The font keeps its 12 pixels because it is measured on the device and
        // not in the enlarged window.
        EXPECT_EQ(DialogHarness::Grab().size(), QSize(480, 640));
        EXPECT_EQ(d.ItemFont(1027).pixelSize(), 12) << "fonts stay in device pixels";
        SetDeviceZoom(1);
        ResizeDeviceScreen(QSize(300, 400));
        EXPECT_EQ(DialogHarness::Grab().size(), QSize(300, 400));
        ResizeDeviceScreen(QSize(10, 10));
        // A size too small to use is not taken over; the screen goes back to the default size,
        // which also leaves it right for the tests that follow.
        EXPECT_EQ(DeviceScreenSize(), kDeviceScreenSize);
        d.End(1);
    });
}

}  // namespace
}  // namespace pavex::platform

namespace pavex::platform {
namespace {

// Controls that reach the right or bottom edge grow with the screen, others keep their place. The
// screen goes from 240 by 320 to 300 by 400, so the gain is 60 across and 80 down.
TEST(DeviceScreenTest, AnEnlargedScreenGivesTheRoomToControlsThatReachItsEdges)
{
    testing::DialogHarness harness;
    RecordingDialog dialog(SampleTemplate());
    harness.Run(dialog, [](Dialog& d) {
        const QRect tree = d.ItemPlace(1035);
        const QRect button = d.ItemPlace(1010);
        const QRect edit = d.ItemPlace(1046);
        // QRect::right is the last column inside the rectangle, so 1 is added to get the edge; the
        // same goes for bottom.
        EXPECT_EQ(tree.right() + 1, 240);
        EXPECT_EQ(tree.bottom() + 1, 320 - 26) << "down to the title strip's height";

        ResizeDeviceScreen(QSize(300, 400));
        EXPECT_EQ(d.ItemPlace(1035).width(), tree.width() + 60);
        EXPECT_EQ(d.ItemPlace(1035).height(), tree.height() + 80);
        EXPECT_EQ(d.ItemPlace(1046).width(), edit.width() + 60);
        EXPECT_EQ(d.ItemPlace(1046).height(), edit.height()) << "one-line edits keep their height";
        // The button touches neither edge, so position and size both stay.
        EXPECT_EQ(d.ItemPlace(1010), button);

        SetDeviceZoom(2);
        EXPECT_EQ(d.ItemPlace(1035).width(), tree.width() + 60) << "zoom changes no device pixel";
        SetDeviceZoom(1);
        // The screen size is shared by the whole program. Setting it back restores the tree's
        // first place and leaves nothing behind for other tests.
        ResizeDeviceScreen(kDeviceScreenSize);
        EXPECT_EQ(d.ItemPlace(1035), tree);
        d.End(1);
    });
}

TEST(DrawingTest, PicturesFromResourcesAndColouredLabelsAreDrawn)
{
    testing::DialogHarness harness;
    QImage red(16, 16, QImage::Format_RGB32);
    red.fill(QColor(255, 0, 0));
    // Has to come before the dialog is built: the picture control names the bitmap by number, the
    // 900 at the end of its template entry.
    RegisterBitmap(900, red);
    DialogTemplate t;
    t.controls = {
        {235, ControlKind::Picture, QRect(0, 0, 20, 20), kStyleNone, QString(), 900},
        {1008, ControlKind::Static, QRect(0, 40, 160, 12), kStyleCentred, QString(), 0},
    };
    RecordingDialog dialog(t);
    harness.Run(dialog, [](Dialog& d) {
        d.SetItemText(1008, QStringLiteral("Line 4"));
        d.SetItemColours(1008, Qt::white, QColor(0, 0, 200));
        const QImage screen = testing::DialogHarness::Grab();
        // Places are counted from the top of the page, below the title strip, while the picture
        // covers the whole window. The 26 pixels of the strip are added to get from one to the
        // other.
        const QPoint picture = d.ItemPlace(235).center() + QPoint(0, 26);
        EXPECT_EQ(screen.pixelColor(picture), QColor(255, 0, 0));
        const QRect band = d.ItemPlace(1008).translated(0, 26);
        // Taken one pixel in from the corner, away from the centred text, so it shows the
        // background colour and not a letter.
        EXPECT_EQ(screen.pixelColor(band.left() + 1, band.top() + 1), QColor(0, 0, 200));
        d.End(1);
    });
}

// The description lists the controls in the order of the template with kind, state and text, and
// the rows of a list indented below it. Tests that compare such text break when this form changes.
TEST(DescribeTest, TheHarnessWritesADialogOutAsText)
{
    testing::DialogHarness harness;
    DialogTemplate t;
    t.controls = {
        {1009, ControlKind::Static, QRect(0, 0, 160, 10), kStyleBold, QStringLiteral("Opéra"), 0},
        {1044, ControlKind::CheckBox, QRect(0, 12, 160, 10), kStyleNone,
         QStringLiteral("Station name auto-fill"), 0},
        {1023, ControlKind::Edit, QRect(0, 0, 1, 1), kStyleHidden | kStyleMultiLine, QString(), 0},
        {1015, ControlKind::ListView, QRect(0, 24, 160, 100), kStyleNoHeader, QString(), 0},
    };
    RecordingDialog dialog(t);
    harness.Run(dialog, [](Dialog& d) {
        d.SetChecked(1044, true);
        // The line break is written out as escapes, so each control keeps to a single line of the
        // description.
        d.SetItemText(1023, QStringLiteral("a\r\nb"));
        ListView list = d.List(1015);
        // After the text come the icon and the data value: 19 and 3 here, as the first row of the
        // expected text shows.
        list.AppendRow(QStringLiteral("Take line 4"), 19, 3);
        list.AppendRow(QStringLiteral("Opéra"), 1, 12);
        list.SelectRow(1);
        EXPECT_EQ(testing::DialogHarness::Describe(d).toStdString(),
                  "1009 static bold \"Opéra\"\n"
                  "1044 check checked \"Station name auto-fill\"\n"
                  "1023 edit hidden \"a\\r\\nb\"\n"
                  "1015 list\n"
                  "  [0] icon 19 data 3 \"Take line 4\"\n"
                  "  [1] icon 1 data 12 selected \"Opéra\"\n");
        d.End(1);
    });
}

}  // namespace
}  // namespace pavex::platform
