#pragma once
// A dialog of the handheld: built from a template, shown full-screen in the device window, run
// modally (a nested event loop) and ended with a result. The program's windows derive from it
// and handle OnInit, OnCommand, OnTimer and OnMenuOpen; controls are reached by id.
#include "platform/controls.h"
#include "platform/dialog_template.h"
#include "platform/menu.h"
#include "platform/menu_template.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QRect>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

namespace pavex::platform {

// The OK button of the title strip, and Enter, send command 1; Escape sends command 2.
inline constexpr int kCmdDialogOk = 1;
inline constexpr int kCmdDialogCancel = 2;

// What happened to the control that sends a command. Menu items, menu-bar buttons, the title
// strip's OK button and the keys Enter and Escape send Clicked with their command id.
enum class Notify {
    Clicked,           // button or check box pressed; menu item, bar button, key
    TextChanged,       // the user changed the text of an edit or the edit of a combo box
    SelectionChanged,  // the user chose another row, item or entry (list, tree, combo, spin list)
    FocusGained,       // an edit, combo box, list, tree or spin list got the keyboard focus
                       // (also through SetFocusTo); buttons and check boxes send none
    DoubleClicked,     // a row or item of a list or tree view was double-clicked
};

struct TextSelection {
    int start = 0;
    int end = 0;  // one past the last selected character; equal to start: the caret only
};

namespace detail {
struct DialogState;
}

class Dialog {
public:
    // From the registered template with that id (see resources.h); a missing template gives
    // an empty dialog.
    explicit Dialog(int templateId);
    explicit Dialog(DialogTemplate dialogTemplate);
    virtual ~Dialog();
    Dialog(const Dialog&) = delete;
    Dialog& operator=(const Dialog&) = delete;

    int TemplateId() const;
    QString Title() const;

    // Creates the controls, calls OnInit, then shows the dialog on top of the device window and
    // runs its event loop until End. Returns the result given to End. A dialog ended during
    // OnInit returns at once without being shown. A dialog runs once.
    int RunModal();
    void End(int result);
    bool IsRunning() const;  // between the start of RunModal and its return
    bool IsEnded() const;

    // The full-screen frame: the title strip with the title at left and, with okButton, the OK
    // button (command 1) at the right.
    bool MakeFullScreen(bool okButton = true);
    // The menu bar at the bottom, from a registered menu-bar resource or a template. False when
    // the resource does not exist (the dialog then has no bar).
    bool CreateMenuBar(int resourceId);
    bool CreateMenuBar(const MenuBarTemplate& bar);
    // Invalid before CreateMenuBar; handles on a bar stay valid until the bar is created again.
    MenuBar Bar() const;
    // Pops up the menu of the button with that command above the bar, as a tap on it does.
    void OpenMenu(int buttonCommand);

    // Controls by id. An id the dialog lacks is ignored, and reads give empty values.
    bool HasItem(int id) const;
    ControlKind ItemKind(int id) const;
    std::vector<int> ItemIds() const;  // template order

    // The text as set (for statics and buttons, "&" marks included; for edits, "\r\n" kept).
    void SetItemText(int id, const QString& text);
    QString ItemText(int id) const;
    // What a static, button or check box shows: "&&" as "&" and a lone "&" dropped.
    QString ItemShownText(int id) const;
    // Whether a static's text shows whole at the current zoom: no line cut at the right edge,
    // none below the bottom edge.
    bool ItemTextFits(int id) const;

    // Where the control stands now, in device pixels of the dialog's client area (below the
    // title strip). Controls reaching the template's right or bottom edge grow with the window.
    QRect ItemPlace(int id) const;
    // Paints the dialog at once, as after a change the user must see before long work starts.
    void RedrawNow();

    void ShowItem(int id, bool shown);
    // Shown itself and on screen with its dialog: false during OnInit, before the device window
    // is shown, and while a nested dialog covers this one.
    bool IsItemVisible(int id) const;
    bool IsItemShown(int id) const;  // its own shown flag, whatever its dialog does
    void EnableItem(int id, bool enabled);
    bool IsItemEnabled(int id) const;

    // Fonts are in device pixels (see fonts.h); the device window scales them with its zoom.
    void SetItemFont(int id, const QFont& font);
    QFont ItemFont(int id) const;
    // Text colour and (when valid) background colour of a static or edit.
    void SetItemColours(int id, const QColor& text, const QColor& background = QColor());
    void SetItemPicture(int id, const QImage& picture);

    // What a screen reader calls the dialog when it comes on top; without it, its title.
    void SetAccessibleTitle(const QString& name);
    // What a screen reader says of a control beside its role and state: its name and, when
    // given, what it is for. Texts arrive as the program shows them (see display_text.h).
    void SetItemAccessibleName(int id, const QString& name, const QString& description = QString());
    // Ties a static to the control it labels, so that a screen reader reads them together.
    void SetItemLabel(int labelId, int fieldId);

    void SetFocusTo(int id);
    // Gives id the keyboard without a FocusGained notice, so that what the notice shows (a
    // field's list) stays hidden until the user first types in the control or presses on it;
    // the notice comes then. A screen reader finds the focus on a real control meanwhile.
    void RestFocusOn(int id);
    int FocusedItem() const;  // 0 when no control of this dialog has the focus

    void SetChecked(int id, bool checked);
    bool IsChecked(int id) const;

    // Selection in an edit or in the edit of a combo box; end -1 means the end of the text.
    TextSelection ItemSelection(int id) const;
    void SetItemSelection(int id, int start, int end);
    // Copies the selected text of an edit to the clipboard; false when nothing is selected.
    bool CopySelection(int id) const;

    ListView List(int id) const;
    TreeView Tree(int id) const;
    ComboBox Combo(int id) const;
    SpinList Spin(int id) const;

    // Timers by id: SetTimer replaces a timer of the same id; ticks go to OnTimer while the
    // dialog runs.
    void SetTimer(int timerId, int milliseconds);
    bool KillTimer(int timerId);
    bool HasTimer(int timerId) const;

    // Delivers a command to OnCommand at once, as the platform's message send does.
    void SendCommand(int id, Notify code = Notify::Clicked);

protected:
    virtual void OnInit() {}
    virtual void OnCommand(int id, Notify code)
    {
        (void)id;
        (void)code;
    }
    virtual void OnTimer(int timerId) { (void)timerId; }
    // The menu of the button with that command is about to pop up: set its items' states here.
    virtual void OnMenuOpen(int buttonCommand, Menu menu)
    {
        (void)buttonCommand;
        (void)menu;
    }

private:
    friend struct detail::DialogState;
    std::unique_ptr<detail::DialogState> d_;
};

// The running dialogs, outermost first; the last one is on top and gets the keys.
std::vector<Dialog*> RunningDialogs();
Dialog* TopDialog();

// Called from inside a dialog's event loop, once, when it has started (the dialog is on screen).
// For the test harness; returns the previous hook.
using DialogStartHook = std::function<void(Dialog& dialog)>;
DialogStartHook SetDialogStartHook(DialogStartHook hook);

}  // namespace pavex::platform
