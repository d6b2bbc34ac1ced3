/*
 * Plays the user for modal dialogs: hooks installed for the harness's lifetime catch every dialog
 * start and message box, and answer them from a script or a queue. Run registers a script under
 * its dialog, and the start hook runs it inside the modal loop, so a script can open further
 * dialogs, which take the queued answers. The static input methods find a running dialog's
 * controls through the device window's children and send real mouse and key events to them. Menus
 * need a timer, which inspects the popup while the click that opened it is still in progress.
 */
#include "platform/testing/dialog_harness.h"

#include "platform/detail/state.h"
#include "platform/device_window.h"
#include "platform/testing/application.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <optional>
#include <QTreeWidget>

namespace pavex::platform::testing {

namespace {

// Each dialog page among the window's children carries the address of its state in a property; the
// page whose state points back to this dialog is the one wanted. Null when the dialog has no page
// there, which the input methods take as nothing to do.
detail::DialogState* StateOf(const Dialog& dialog)
{
    QWidget* window = detail::DeviceWindowWidget();
    for (QObject* child : window->children()) {
        const QVariant value = child->property("pavex.page");
        if (value.isValid()) {
            auto* state = reinterpret_cast<detail::DialogState*>(value.value<quintptr>());
            if (state->self == &dialog) {
                return state;
            }
        }
    }
    return nullptr;
}

detail::ControlRecord* RecordOf(const Dialog& dialog, int id)
{
    detail::DialogState* state = StateOf(dialog);
    return state != nullptr ? state->Find(id) : nullptr;
}

// Controls with an inner editor get their keys at that editor, the others at their own widget.
QWidget* InputWidget(detail::ControlRecord* control)
{
    if (control->line != nullptr) {
        return control->line;
    }
    if (control->plain != nullptr) {
        return control->plain->viewport();
    }
    return control->widget;
}

// Keys and focus changes reach the widgets only while the device window is the active one; a
// closed popup menu can leave no window active on the offscreen platform.
void EnsureDeviceWindowActive()
{
    QWidget* window = detail::DeviceWindowWidget();
    if (window == nullptr || !window->isVisible() || window->isActiveWindow()) {
        return;
    }
    window->activateWindow();
    // A timeout after 2 seconds only warns; the test goes on and its own checks decide.
    if (!QTest::qWaitForWindowActive(window, 2000)) {
        qWarning("The device window did not become active; keys may go astray");
    }
}

std::vector<ShownMenuItem>& MenuSnapshot()
{
    static std::vector<ShownMenuItem> snapshot;
    return snapshot;
}

// Turns "&1 A && B" into "1 A & B". The order matters: "&&1" stands for a literal "&1", and
// unescaping it first would make its ampersand look like a mnemonic and drop it.
QString StripMnemonic(QString label)
{
    label = WithoutDisplayOrder(label);
    if (label.startsWith(QLatin1Char('&')) && label.size() > 1 && label[1].isDigit()) {
        label.remove(0, 1);
    }
    label.replace(QLatin1String("&&"), QLatin1String("&"));
    return label;
}

// Appends depth first, so the entry of a submenu comes directly before its items, which are one
// level deeper.
void Snapshot(QMenu* menu, int depth)
{
    for (QAction* action : menu->actions()) {
        ShownMenuItem item;
        item.depth = depth;
        item.separator = action->isSeparator();
        item.label = StripMnemonic(action->text());
        item.enabled = action->isEnabled();
        item.checked = action->isChecked();
        item.command = action->property("pavex.command").toInt();
        MenuSnapshot().push_back(item);
        if (action->menu() != nullptr) {
            Snapshot(action->menu(), depth + 1);
        }
    }
}

QAction* FindAction(QMenu* menu, int command)
{
    for (QAction* action : menu->actions()) {
        // An entry that opens a submenu is searched but never returned itself. Separators are
        // passed over because an action without the property reads as command 0.
        if (action->menu() != nullptr) {
            if (QAction* found = FindAction(action->menu(), command)) {
                return found;
            }
        } else if (!action->isSeparator() && action->property("pavex.command").toInt() == command) {
            return action;
        }
    }
    return nullptr;
}

// Taps the bar button; while its menu is up, act(menu) runs. Returns whether the menu opened.
bool WithMenu(Dialog& dialog, int buttonCommand, const std::function<void(QMenu*)>& act)
{
    bool opened = false;
    // Context object of the timers: destroying it on return cancels a pending poll, which would
    // otherwise run with references to locals that are gone.
    QObject guard;
    std::function<void()> poll;
    int tries = 0;
    poll = [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (menu == nullptr) {
            // Gives up at the 50th look without a popup: 49 waits of 10 ms, so about half a
            // second.
            if (++tries < 50) {
                QTimer::singleShot(10, &guard, poll);
            }
            return;
        }
        opened = true;
        // Cleared only once a menu is up, so a failed attempt leaves the previous record in place.
        // The record is taken before act runs, as act may change the menu.
        MenuSnapshot().clear();
        Snapshot(menu, 0);
        act(menu);
        menu->close();
    };
    // Queued before the click, because the click is expected to return only after the menu has
    // closed; opened is read soon after it.
    QTimer::singleShot(0, &guard, poll);
    DialogHarness::ClickBarButton(dialog, buttonCommand);
    // The dialog that opened the menu may have ended; the window is the one of the dialogs
    // still running.
    EnsureDeviceWindowActive();
    return opened;
}

}  // namespace

// The application must exist before any widget does. Both hooks capture this harness and keep the
// ones they replace, so nested harnesses have to be destroyed in reverse order of creation for the
// right hooks to come back.
DialogHarness::DialogHarness()
{
    EnsureApplication();
    previousStart_ = SetDialogStartHook([this](Dialog& dialog) { OnStart(dialog); });
    previousBox_ =
        SetMessageBoxHook([this](BoxKind kind, const QString& text) { return OnBox(kind, text); });
}

DialogHarness::~DialogHarness()
{
    SetDialogStartHook(std::move(previousStart_));
    SetMessageBoxHook(std::move(previousBox_));
}

int DialogHarness::Run(Dialog& dialog, const std::function<void(Dialog&)>& script)
{
    // Registered before RunModal, since the start hook looks the script up by the dialog's address
    // while RunModal is running.
    scripts_.emplace_back(&dialog, script);
    const int result = dialog.RunModal();
    // The entry goes away with the run, so that a later dialog at the same address does not get
    // this script.
    for (auto it = scripts_.begin(); it != scripts_.end(); ++it) {
        if (it->first == &dialog) {
            scripts_.erase(it);
            break;
        }
    }
    return result;
}

void DialogHarness::OnStart(Dialog& dialog)
{
    started_.push_back(dialog.TemplateId());
    std::function<void(Dialog&)> script;
    for (const auto& [which, run] : scripts_) {
        if (which == &dialog) {
            // A copy, because a script that calls Run itself grows the vector and would invalidate
            // a reference into it.
            script = run;
        }
    }
    // A dialog with its own script leaves the queue untouched. The answer is popped before it
    // runs, so a dialog opened from within it gets the next one.
    if (!script && !dialogAnswers_.empty()) {
        script = std::move(dialogAnswers_.front());
        dialogAnswers_.pop_front();
    }
    EnsureDeviceWindowActive();
    if (!script) {
        unexpectedDialogs_.push_back(dialog.TemplateId());
        // Ending it here lets the modal loop return instead of leaving the test hanging.
        dialog.End(kUnanswered);
        return;
    }
    script(dialog);
    // A script that ended the dialog has set its result already, which must not be overwritten.
    if (!dialog.IsEnded()) {
        dialog.End(kLeftOpen);
    }
}

void DialogHarness::AnswerNextDialog(std::function<void(Dialog&)> answer)
{
    dialogAnswers_.push_back(std::move(answer));
}

void DialogHarness::AnswerNextBox(BoxAnswer answer)
{
    boxAnswers_.push_back(answer);
}

std::optional<BoxAnswer> DialogHarness::OnBox(BoxKind kind, const QString& text)
{
    ShownBox box{kind, text, kind == BoxKind::Error ? BoxAnswer::Ok : BoxAnswer::No, false};
    // The queue does not look at the kind of box. An error box uses up an entry too, although
    // ShowErrorBox drops the value, so a Yes meant for a question that follows an error box needs
    // another entry queued before it.
    if (!boxAnswers_.empty()) {
        box.answer = boxAnswers_.front();
        box.answered = true;
        boxAnswers_.pop_front();
    }
    boxes_.push_back(box);
    return box.answer;
}

QStringList DialogHarness::BoxTexts() const
{
    QStringList texts;
    for (const ShownBox& box : boxes_) {
        texts << box.text;
    }
    return texts;
}

int DialogHarness::UnansweredBoxes() const
{
    int count = 0;
    for (const ShownBox& box : boxes_) {
        count += box.answered ? 0 : 1;
    }
    return count;
}

void DialogHarness::Type(Dialog& dialog, int id, const QString& text)
{
    detail::ControlRecord* control = RecordOf(dialog, id);
    if (control == nullptr) {
        return;
    }
    EnsureDeviceWindowActive();
    QWidget* target = InputWidget(control);
    // The focus is moved only when it is outside the control and its children, so a second call
    // goes on typing without setting it again.
    if (!control->widget->hasFocus() &&
        !control->widget->isAncestorOf(QApplication::focusWidget())) {
        dialog.SetFocusTo(id);
    }
    for (const QChar c : text) {
        // Key codes of ASCII letters are their upper-case values: "o" is sent with code 0x4F,
        // Key_O. A character such as "é" has no code below 0x80 and goes as Key_unknown; the text
        // sent along carries the character as typed, case included.
        const QChar upper = c.toUpper();
        const Qt::Key code = upper.unicode() < 0x80 ? Qt::Key(upper.unicode()) : Qt::Key_unknown;
        QTest::sendKeyEvent(QTest::Click, target, code, QString(c), Qt::NoModifier);
    }
}

void DialogHarness::PressKey(Dialog& dialog, Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    detail::DialogState* state = StateOf(dialog);
    if (state == nullptr) {
        return;
    }
    // The window's own focus widget is known even while the window is inactive. If it belongs to
    // another dialog's page, the key goes to this page instead.
    QWidget* target = state->page->window()->focusWidget();
    if (target == nullptr || !state->page->isAncestorOf(target)) {
        target = state->page;
    }
    QTest::keyClick(target, key, modifiers);
}

void DialogHarness::Click(Dialog& dialog, int id)
{
    detail::ControlRecord* control = RecordOf(dialog, id);
    if (control == nullptr) {
        return;
    }
    QWidget* widget = control->widget;
    // The centre of a wide check box can lie beyond its text, where a click has no effect, so the
    // click stays near the left edge: x is 8 for a width of 200 and 5 for a width of 10.
    const QPoint at = control->Is(ControlKind::CheckBox)
                          ? QPoint(std::min(8, widget->width() / 2), widget->height() / 2)
                          : widget->rect().center();
    QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, at);
}

namespace {
// Rows count top-level items only; a nested tree item cannot be reached by row. Null for a bad row
// or a control without a tree.
QTreeWidgetItem* RowItem(detail::ControlRecord* control, int row)
{
    if (control == nullptr || control->tree == nullptr || row < 0 ||
        row >= control->tree->topLevelItemCount()) {
        return nullptr;
    }
    return control->tree->topLevelItem(row);
}

// Where a user clicks a row: on its first cell. The whole row's rectangle of a list wider than
// its viewport has its centre past the right edge, where a click lands on nothing.
QPoint RowPoint(QTreeWidget* tree, QTreeWidgetItem* item)
{
    tree->scrollToItem(item);
    QRect cell = tree->visualRect(tree->indexFromItem(item, 0));
    const QRect visible = tree->viewport()->rect();
    // The list may be scrolled sideways past its first cell. Scrolling back moves the cell, so its
    // rectangle, in viewport coordinates, has to be read again.
    if (!cell.intersects(visible)) {
        tree->horizontalScrollBar()->setValue(tree->horizontalScrollBar()->minimum());
        cell = tree->visualRect(tree->indexFromItem(item, 0));
    }
    // Only the visible part counts: a cell covering 0 to 299 in a viewport 200 wide is clicked at
    // x = 99, not 149.
    return cell.intersected(visible).center();
}
}  // namespace

bool DialogHarness::ClickRow(Dialog& dialog, int id, int row)
{
    detail::ControlRecord* control = RecordOf(dialog, id);
    QTreeWidgetItem* item = RowItem(control, row);
    if (item == nullptr) {
        return false;
    }
    const QPoint at = RowPoint(control->tree, item);
    QTest::mouseClick(control->tree->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    return true;
}

bool DialogHarness::DoubleClickRow(Dialog& dialog, int id, int row)
{
    detail::ControlRecord* control = RecordOf(dialog, id);
    QTreeWidgetItem* item = RowItem(control, row);
    if (item == nullptr) {
        return false;
    }
    const QPoint at = RowPoint(control->tree, item);
    // A plain click comes first, as in a user's double click, so handlers see the row clicked
    // before it is double-clicked.
    QTest::mouseClick(control->tree->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseDClick(control->tree->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    return true;
}

bool DialogHarness::ChooseComboItem(Dialog& dialog, int id, int index)
{
    detail::ControlRecord* control = RecordOf(dialog, id);
    if (control == nullptr || control->combo == nullptr || index < 0 ||
        index >= control->combo->count()) {
        return false;
    }
    // What the drop-down list does when an entry is clicked.
    control->combo->setCurrentIndex(index);
    // setCurrentIndex does not emit activated, which the toolkit keeps for choices by the user, so
    // it is emitted by hand. It comes second so that handlers read the new index, and it also
    // fires when the entry was already current.
    emit control->combo->activated(index);
    return true;
}

void DialogHarness::ClickOk(Dialog& dialog)
{
    detail::DialogState* state = StateOf(dialog);
    if (state == nullptr || !state->strip->isVisible()) {
        return;
    }
    // The button is hit by its position on the strip, measured from the right edge; the offset is
    // scaled so that the aim follows the display scale.
    const QPoint at(state->strip->width() - detail::Scaled(19), state->strip->height() / 2);
    QTest::mouseClick(state->strip, Qt::LeftButton, Qt::NoModifier, at);
}

void DialogHarness::ClickBarButton(Dialog& dialog, int command)
{
    detail::DialogState* state = StateOf(dialog);
    if (state == nullptr || state->bar == nullptr) {
        return;
    }
    const QRect slot = detail::MenuBarButtonRect(state->bar, command);
    // Without a slot for the command no click is made, so no menu opens and ChooseMenuItem returns
    // false.
    if (slot.isEmpty()) {
        return;
    }
    QTest::mouseClick(state->bar, Qt::LeftButton, Qt::NoModifier, slot.center());
}

bool DialogHarness::ChooseMenuItem(Dialog& dialog, int buttonCommand, int itemCommand)
{
    bool chosen = false;
    WithMenu(dialog, buttonCommand, [&](QMenu* menu) {
        QAction* action = FindAction(menu, itemCommand);
        // A hidden item counts as not choosable, just like a missing or greyed one. The item is
        // triggered while the menu is still up; WithMenu closes it afterwards.
        if (action != nullptr && action->isEnabled() && action->isVisible()) {
            action->trigger();
            chosen = true;
        }
    });
    return chosen;
}

// The list is shared by the whole process and refilled in place by the next menu that opens; copy
// it to compare two menus.
const std::vector<ShownMenuItem>& DialogHarness::LastMenu()
{
    return MenuSnapshot();
}

bool DialogHarness::PeekMenu(Dialog& dialog, int buttonCommand)
{
    return WithMenu(dialog, buttonCommand, [](QMenu*) {});
}

bool DialogHarness::WaitUntil(const std::function<bool()>& done, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    // The condition is tested before any event is processed, so one that already holds costs no
    // wait, and once more after the loop, so one met right at the deadline still counts. It is
    // called many times and must bear that.
    while (!done() && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QTest::qWait(1);
    }
    return done();
}

// Writes one line per control with its marks in a fixed order, such as: 1005 edit greyed "abc".
// Rows, items and entries follow on indented lines.
QString DialogHarness::Describe(const Dialog& dialog)
{
    // Indexed by the numeric value of ControlKind, so the names must keep the order of that
    // enumeration, and a new kind needs its name here.
    static const char* const kinds[] = {"static", "picture", "button", "check", "edit",
                                        "combo",  "spin",    "tree",   "list"};
    QString out;
    for (const int id : dialog.ItemIds()) {
        const ControlKind kind = dialog.ItemKind(id);
        out += QStringLiteral("%1 %2").arg(id).arg(QLatin1String(kinds[int(kind)]));
        if (!dialog.IsItemShown(id)) {
            out += QLatin1String(" hidden");
        }
        if (!dialog.IsItemEnabled(id)) {
            out += QLatin1String(" greyed");
        }
        if (dialog.ItemFont(id).bold()) {
            out += QLatin1String(" bold");
        }
        if (kind == ControlKind::CheckBox) {
            out += dialog.IsChecked(id) ? QLatin1String(" checked") : QLatin1String(" unchecked");
        }
        const QString text = dialog.ItemText(id);
        if (!text.isEmpty()) {
            // Line breaks are spelled out as \r\n to keep a control's text on one line. The text
            // is copied first because replace works in place.
            out += QLatin1String(" \"") + QString(text).replace(QLatin1String("\r\n"), "\\r\\n") +
                   QLatin1Char('"');
        }
        out += QLatin1Char('\n');
        if (kind == ControlKind::ListView) {
            const ListView list = dialog.List(id);
            for (int row = 0; row < list.RowCount(); ++row) {
                // A row reads, for example: [0] icon 2 data 7 selected "A" | B, with the further
                // columns after the bars.
                out += QStringLiteral("  [%1] icon %2 data %3%4 \"%5\"")
                           .arg(row)
                           .arg(list.RowIcon(row))
                           .arg(list.RowData(row))
                           .arg((list.RowState(row) & kStateSelected) != 0 ? " selected" : "")
                           .arg(list.RowText(row));
                for (int c = 1; c < list.ColumnCount(); ++c) {
                    out += QLatin1String(" | ") + list.RowText(row, c);
                }
                out += QLatin1Char('\n');
            }
        } else if (kind == ControlKind::TreeView) {
            const TreeView tree = dialog.Tree(id);
            // Items are listed flat, by index, so the text does not show how they nest.
            for (int i = 0; i < tree.Count(); ++i) {
                const TreeItem item = tree.ItemAt(i);
                out += QStringLiteral("  - %1%2%3\n")
                           .arg(tree.ItemText(item))
                           .arg((tree.ItemState(item) & kStateBold) != 0 ? " (bold)" : "")
                           .arg((tree.ItemState(item) & kStateSelected) != 0 ? " (selected)" : "");
            }
        } else if (kind == ControlKind::ComboBox) {
            const ComboBox combo = dialog.Combo(id);
            for (int i = 0; i < combo.Count(); ++i) {
                out += QStringLiteral("  * %1\n").arg(combo.ItemText(i));
            }
        }
    }
    return out;
}

QImage DialogHarness::Grab()
{
    return GrabDeviceWindow();
}

}  // namespace pavex::platform::testing
