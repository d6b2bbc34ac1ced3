/*
 * Lets a test observe and script a dialog. The handlers for commands, timers and menu openings
 * append their arguments to a public vector and then call the matching std::function if the test
 * has set one; initialisation records nothing and goes full screen before its callback. A test
 * builds the dialog, for instance from SampleTemplate, sets the callbacks before running it and
 * reads the vectors or CountOf. Nothing here empties the vectors, so counts add up over the
 * object's life.
 */
#pragma once
// A dialog for the platform's tests: it records what reaches its handlers and lets each test
// add behaviour to them.
#include "platform/dialog.h"

#include <functional>
#include <utility>
#include <vector>

namespace pavex::platform {

class RecordingDialog : public Dialog {
public:
    using Dialog::Dialog;

    std::vector<std::pair<int, Notify>> commands;
    std::vector<int> ticks;
    std::vector<int> menuOpens;
    std::function<void(RecordingDialog&)> init;
    std::function<void(RecordingDialog&, int, Notify)> command;
    std::function<void(RecordingDialog&, int)> timer;
    std::function<void(RecordingDialog&, int, Menu)> menuOpen;

    int CountOf(int id, Notify code) const
    {
        int count = 0;
        for (const auto& [which, how] : commands) {
            // The conditional binds looser than == and &&, so both halves of the pair must match
            // before 1 is added.
            count += which == id && how == code ? 1 : 0;
        }
        return count;
    }

protected:
    void OnInit() override
    {
        MakeFullScreen();
        if (init) {
            init(*this);
        }
    }
    void OnCommand(int id, Notify code) override
    {
        // Stored before the callback runs, so a callback that calls CountOf already sees this
        // command, and commands it sends in turn land behind it.
        commands.emplace_back(id, code);
        if (command) {
            command(*this, id, code);
        }
    }
    void OnTimer(int timerId) override
    {
        ticks.push_back(timerId);
        if (timer) {
            timer(*this, timerId);
        }
    }
    void OnMenuOpen(int buttonCommand, Menu menu) override
    {
        menuOpens.push_back(buttonCommand);
        if (menuOpen) {
            menuOpen(*this, buttonCommand, menu);
        }
    }
};

// One control of every kind, placed as a handheld dialog would place them.
inline DialogTemplate SampleTemplate(int id = 500)
{
    DialogTemplate t;
    t.id = id;
    // The tree 1035 and the list 1007 share one rectangle, with the list hidden at first. The edit
    // 1023 is hidden too but still holds text, which the clipboard test relies on.
    t.controls = {
        {1027, ControlKind::Static, QRect(0, 0, 160, 10), kStyleCentred | kStyleBold,
         QStringLiteral("Bread && Butter"), 0},
        {235, ControlKind::Picture, QRect(0, 11, 30, 20), kStyleNone, QString(), 0},
        {1010, ControlKind::Button, QRect(34, 12, 40, 14), kStyleNone, QStringLiteral("SUN"), 0},
        {1042, ControlKind::CheckBox, QRect(78, 12, 82, 12), kStyleNone,
         QStringLiteral("Routes with statistics"), 0},
        {1046, ControlKind::Edit, QRect(0, 32, 160, 12), kStyleNone, QString(), 0},
        {1004, ControlKind::Edit, QRect(0, 46, 160, 24), kStyleMultiLine | kStyleReadOnly,
         QStringLiteral("first\r\nsecond"), 0},
        {1005, ControlKind::ComboBox, QRect(0, 72, 160, 60), kStyleSorted, QString(), 0},
        {1048, ControlKind::SpinList, QRect(0, 86, 90, 12), kStyleSorted, QString(), 0},
        {1035, ControlKind::TreeView, QRect(0, 100, 160, 65), kStyleNone, QString(), 0},
        {1007, ControlKind::ListView, QRect(0, 100, 160, 65), kStyleHidden, QString(), 0},
        {1023, ControlKind::Edit, QRect(0, 0, 10, 10), kStyleHidden | kStyleMultiLine, QString(),
         0},
    };
    return t;
}

}  // namespace pavex::platform
