#pragma once
// Drives dialogs in widget tests the way a user would, without a person at the screen: opens a
// dialog modally and runs a script inside its event loop, answers the dialogs and message boxes
// that open inside it, and gives input (keys, clicks, menu choices) through the real widgets.
//
//     DialogHarness harness;
//     harness.AnswerNextBox(BoxAnswer::Yes);
//     harness.AnswerNextDialog([](Dialog& inner) { inner.SendCommand(40011); });
//     int result = harness.Run(dialog, [](Dialog& d) {
//         DialogHarness::Type(d, 1005, "ope");
//         EXPECT_EQ(d.ItemText(1005), "Opéra;");
//         DialogHarness::ChooseMenuItem(d, 4, 40024);
//     });
#include "platform/dialog.h"
#include "platform/message_box.h"

#include <QImage>
#include <QString>
#include <QStringList>
#include <deque>
#include <functional>
#include <optional>
#include <vector>

namespace pavex::platform::testing {

// Result of a dialog the script left open, and of a dialog that opened with no answer queued.
inline constexpr int kLeftOpen = -1000;
inline constexpr int kUnanswered = -1001;

struct ShownBox {
    BoxKind kind;
    QString text;
    BoxAnswer answer;
    bool answered;  // false: no answer was queued (the box got OK or No)
};

// One item of a menu as it popped up, after the dialog's menu hook ran.
struct ShownMenuItem {
    int command = 0;  // 0 for separators and submenus
    QString label;    // as the program set it (without the mnemonic the layer adds)
    bool enabled = true;
    bool checked = false;
    bool separator = false;
    int depth = 0;  // 1 inside a submenu
};

class DialogHarness {
public:
    DialogHarness();
    ~DialogHarness();
    DialogHarness(const DialogHarness&) = delete;
    DialogHarness& operator=(const DialogHarness&) = delete;

    // Runs dialog modally. Once it is on screen, script runs inside its loop; a dialog still
    // open when the script returns is ended with kLeftOpen. Returns the dialog's result (a
    // dialog that ends during its initialisation returns without running the script).
    int Run(Dialog& dialog, const std::function<void(Dialog&)>& script);

    // The next dialog that opens inside a running one is handed to answer, inside its own loop;
    // answers are used in the order queued. A dialog opening with none queued is ended with
    // kUnanswered and counted in UnexpectedDialogs.
    void AnswerNextDialog(std::function<void(Dialog&)> answer);
    // Template ids of every dialog that started while the harness lived, in order.
    const std::vector<int>& StartedDialogs() const { return started_; }
    const std::vector<int>& UnexpectedDialogs() const { return unexpectedDialogs_; }

    // Message boxes take the queued answers in order; a box with none queued gets OK (error
    // box) or No (question) and is marked unanswered. No box is ever shown.
    void AnswerNextBox(BoxAnswer answer);
    const std::vector<ShownBox>& Boxes() const { return boxes_; }
    QStringList BoxTexts() const;
    int UnansweredBoxes() const;

    // ---- input through the widgets

    // Gives the control the focus and types text into it, one key at a time.
    static void Type(Dialog& dialog, int id, const QString& text);
    // A key to the widget with the focus in dialog (the dialog itself when none has it).
    static void PressKey(Dialog& dialog, Qt::Key key,
                         Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    // Mouse click on a button or check box.
    static void Click(Dialog& dialog, int id);
    // Mouse click (or double click) on a row of a list view or an item of a tree view.
    static bool ClickRow(Dialog& dialog, int id, int row);
    static bool DoubleClickRow(Dialog& dialog, int id, int row);
    // Picks the entry of a combo box's drop-down list, as choosing it with the mouse does.
    static bool ChooseComboItem(Dialog& dialog, int id, int index);
    // The title strip's OK button.
    static void ClickOk(Dialog& dialog);
    // A menu-bar button; a button with a menu opens it (use ChooseMenuItem for those).
    static void ClickBarButton(Dialog& dialog, int command);
    // Taps the bar button, lets the dialog's menu hook run, and picks the item from the menu as
    // it popped up. False (the menu closed, nothing chosen) when the menu did not open or the
    // item is missing or greyed.
    static bool ChooseMenuItem(Dialog& dialog, int buttonCommand, int itemCommand);
    // The menu as it looked the last time ChooseMenuItem or PeekMenu opened it.
    static const std::vector<ShownMenuItem>& LastMenu();
    // Opens the button's menu, records it and closes it without choosing.
    static bool PeekMenu(Dialog& dialog, int buttonCommand);

    // Runs the event loop until done() holds or timeoutMs passes; returns done().
    static bool WaitUntil(const std::function<bool()>& done, int timeoutMs = 5000);

    // A readable account of every control of the dialog: kind, id, shown state, text, rows.
    static QString Describe(const Dialog& dialog);
    // The device window as drawn.
    static QImage Grab();

private:
    void OnStart(Dialog& dialog);
    std::optional<BoxAnswer> OnBox(BoxKind kind, const QString& text);

    DialogStartHook previousStart_;
    BoxHook previousBox_;
    std::vector<std::pair<Dialog*, std::function<void(Dialog&)>>> scripts_;
    std::deque<std::function<void(Dialog&)>> dialogAnswers_;
    std::deque<BoxAnswer> boxAnswers_;
    std::vector<ShownBox> boxes_;
    std::vector<int> started_;
    std::vector<int> unexpectedDialogs_;
};

}  // namespace pavex::platform::testing
