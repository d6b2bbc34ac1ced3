// The painted parts of a dialog draw their buttons and values themselves, so the toolkit sees one
// blank widget each. These interfaces give a screen reader what a user sees there: each button
// of the menu bar and the title strip with its label, state, action and keys, and a spin list
// with its name, the entry it shows and the arrows that move it.
#include "platform/accessibility.h"

#include "platform/detail/painted.h"
#include "platform/detail/state.h"

#include <QAccessible>
#include <QAbstractItemView>
#include <QAccessibleWidget>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QTimer>
#include <QPointer>
#include <QWidget>
#include <vector>

namespace pavex::platform {

namespace detail {

namespace {

// The name sits in a function-local static, built on first use, and callers get a reference so
// that SetTitleOkName can write through it. ButtonsOf reads it afresh on each call, so a new name
// shows in the next query without any interface being rebuilt.
QString& TitleOkName()
{
    static QString name = QStringLiteral("ok");
    return name;
}

// Display order is undone first and the reading order is made last. MenuItemName runs the same
// three steps but holds a leading key digit out of the last one.
QString Spoken(const QString& text)
{
    return ReadingOrder(ShownText(WithoutDisplayOrder(text)));
}

// The list is a fresh snapshot, and its order is the contract: a button's index here is its child
// index in PaintedPartInterface and the place_ of its PaintedButtonInterface.
std::vector<PaintedButton> ButtonsOf(const QWidget* part)
{
    if (part == nullptr) {
        return {};
    }
    switch (PaintedPartOf(part)) {
    case PaintedPart::TitleStrip: {
        PaintedButton ok = StripOkButton(part);
        // Command 0 stands for no button, so a strip without one has no children.
        // PaintedButtonInterface::isValid tests the same field.
        if (ok.command == 0) {
            return {};
        }
        // The settable name replaces whatever label the strip gave the button.
        ok.label = TitleOkName();
        return {ok};
    }
    case PaintedPart::MenuBar:
        return BarButtons(part);
    default:
        return {};
    }
}

// One painted button, known by its part and its place there: the bar's buttons change their
// labels and may hide, and the interface follows what is drawn now.
class PaintedButtonInterface : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    // The place stays fixed for the life of the interface while the button found there may change.
    // With place 2 and only two buttons drawn, Button() gives an empty one.
    PaintedButtonInterface(QWidget* part, int place) : part_(part), place_(place) {}

    // Validity is worked out at each call, so an interface can turn invalid when the bar shows
    // fewer buttons and valid again when it shows more, without being registered anew.
    bool isValid() const override { return part_ != nullptr && Button().command != 0; }
    // No QObject stands behind a painted button. That is why PaintedPartInterface has to register
    // these interfaces by hand and delete them itself.
    QObject* object() const override { return nullptr; }
    QWindow* window() const override
    {
        QAccessibleInterface* up = parent();
        return up != nullptr ? up->window() : nullptr;
    }
    QAccessibleInterface* parent() const override
    {
        // Qt caches one interface per widget, so this gives back the same object that handed out
        // this child. After the widget is destroyed part_ is null and there is no parent.
        return part_ != nullptr ? QAccessible::queryAccessibleInterface(part_.data()) : nullptr;
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }

    QString text(QAccessible::Text t) const override
    {
        const PaintedButton button = Button();
        switch (t) {
        case QAccessible::Name:
            return Spoken(button.label);
        case QAccessible::Accelerator:
            // All keys of the button go into one string: two keys read as the first, a comma and
            // the second.
            return button.keys.join(QStringLiteral(", "));
        default:
            return QString();
        }
    }
    void setText(QAccessible::Text, const QString&) override {}

    QRect rect() const override
    {
        const PaintedButton button = Button();
        // An empty rectangle contains no point, so PaintedPartInterface::childAt passes over a
        // button that is not there.
        if (part_ == nullptr || button.command == 0) {
            return QRect();
        }
        // The button's rectangle is in the part's coordinates and a reader expects screen ones.
        // With the part's origin at (200, 100) on the screen, a corner at (10, 4) becomes (210,
        // 104); the size stays.
        return QRect(part_->mapToGlobal(button.rect.topLeft()), button.rect.size());
    }
    QAccessible::Role role() const override
    {
        // The role and the name in actionNames both hang on opensMenu and have to agree, or a
        // reader would announce a menu button that offers only a press.
        return Button().opensMenu ? QAccessible::ButtonMenu : QAccessible::PushButton;
    }
    QAccessible::State state() const override
    {
        QAccessible::State state;
        const PaintedButton button = Button();
        state.disabled = !button.enabled;
        // Visibility is taken from the part as a whole.
        state.invisible = part_ == nullptr || !part_->isVisible();
        state.hasPopup = button.opensMenu;
        return state;
    }
    void* interface_cast(QAccessible::InterfaceType type) override
    {
        // The cast matters: the action interface is the second base, so its address differs from
        // this, and a void pointer made straight from this would be read as the wrong type.
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this)
                                                    : nullptr;
    }

    QStringList actionNames() const override
    {
        return {Button().opensMenu ? showMenuAction() : pressAction()};
    }
    void doAction(const QString& name) override
    {
        const PaintedButton button = Button();
        // A reader may act on a name it fetched earlier. If the button has since changed from a
        // press to a menu, the old name no longer matches and nothing happens.
        if (button.enabled && actionNames().contains(name)) {
            // The command comes from the copy that was just checked, so the test and the press
            // concern the same button.
            PressLater(part_, button.command);
        }
    }
    QStringList keyBindingsForAction(const QString&) const override { return Button().keys; }

private:
    // Every query builds the list again. Methods that need several fields take one copy first, so
    // that the fields belong to the same moment.
    PaintedButton Button() const
    {
        const std::vector<PaintedButton> buttons = ButtonsOf(part_);
        return place_ < int(buttons.size()) ? buttons[size_t(place_)] : PaintedButton{};
    }

    QPointer<QWidget> part_;
    int place_;
};

// The title strip or the menu bar: its painted buttons as children.
class PaintedPartInterface : public QAccessibleWidget {
public:
    PaintedPartInterface(QWidget* widget, QAccessible::Role role) : QAccessibleWidget(widget, role)
    {
    }
    // The children have no QObject whose destruction would clear them from Qt's cache, so this
    // interface owns them and frees them by id.
    ~PaintedPartInterface() override
    {
        for (const QAccessible::Id id : children_) {
            QAccessible::deleteAccessibleInterface(id);
        }
    }

    QString text(QAccessible::Text t) const override
    {
        // Only the title strip is named by what it draws; the menu bar falls through to the name
        // set on its widget.
        if (t == QAccessible::Name && PaintedPartOf(widget()) == PaintedPart::TitleStrip) {
            return Spoken(StripTitle(widget()));
        }
        return QAccessibleWidget::text(t);
    }

    // This counts what is drawn now and may be less than the size of children_, which does not
    // shrink.
    int childCount() const override { return int(ButtonsOf(widget()).size()); }
    QAccessibleInterface* child(int index) const override
    {
        if (index < 0 || index >= childCount()) {
            return nullptr;
        }
        // Children are made on demand and in order, so that entry i has place i: asking first for
        // child 2 registers 0, 1 and 2. If the bar later draws fewer buttons, the spare entries
        // stay for reuse and the range check above hides them.
        while (int(children_.size()) <= index) {
            children_.push_back(QAccessible::registerAccessibleInterface(
                new PaintedButtonInterface(widget(), int(children_.size()))));
        }
        return QAccessible::accessibleInterface(children_[size_t(index)]);
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        // Only interfaces already handed out are compared, and none is created here. The second
        // bound makes a button that is no longer drawn answer -1, in step with childCount.
        for (size_t i = 0; i < children_.size() && int(i) < childCount(); ++i) {
            if (QAccessible::accessibleInterface(children_[i]) == child) {
                return int(i);
            }
        }
        return -1;
    }
    QAccessibleInterface* childAt(int x, int y) const override
    {
        for (int i = 0; i < childCount(); ++i) {
            // The point is in screen coordinates, as is rect(). Going through child() registers
            // buttons that nobody has asked for yet.
            QAccessibleInterface* button = child(i);
            if (button != nullptr && button->rect().contains(x, y)) {
                return button;
            }
        }
        return nullptr;
    }

private:
    // Mutable because child() is const in Qt's interface and yet fills this list.
    mutable std::vector<QAccessible::Id> children_;
};

// A spin list: named by the program, its value the entry it shows, stepped by its arrows.
class SpinListInterface : public QAccessibleWidget,
                          public QAccessibleValueInterface,
                          public QAccessibleTextInterface {
public:
    explicit SpinListInterface(QWidget* widget) : QAccessibleWidget(widget, QAccessible::SpinBox) {}

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        switch (type) {
        case QAccessible::ValueInterface:
            return static_cast<QAccessibleValueInterface*>(this);
        case QAccessible::TextInterface:
            return static_cast<QAccessibleTextInterface*>(this);
        default:
            // The base class supplies the action interface, so the fallback must go there, or the
            // increase and decrease actions below could not be reached.
            return QAccessibleWidget::interface_cast(type);
        }
    }

    QString text(QAccessible::Text t) const override
    {
        // The value as text is the entry itself, while currentValue gives its index; a reader may
        // ask for either.
        if (t == QAccessible::Value) {
            return Shown();
        }
        return QAccessibleWidget::text(t);
    }

    QStringList actionNames() const override
    {
        QStringList names = QAccessibleWidget::actionNames();
        // The step actions are added to those of the widget, and doAction sends every other name
        // back to the base class.
        names << increaseAction() << decreaseAction();
        return names;
    }
    void doAction(const QString& name) override
    {
        if (name == increaseAction()) {
            StepSpin(widget(), 1);
        } else if (name == decreaseAction()) {
            StepSpin(widget(), -1);
        } else {
            QAccessibleWidget::doAction(name);
        }
    }
    QStringList keyBindingsForAction(const QString& name) const override
    {
        // Right goes with a step of +1 and Left with -1, the same signs that doAction uses.
        if (name == increaseAction()) {
            return {QStringLiteral("Right")};
        }
        if (name == decreaseAction()) {
            return {QStringLiteral("Left")};
        }
        return QAccessibleWidget::keyBindingsForAction(name);
    }

    // The value: the place of the entry shown.
    QVariant currentValue() const override { return SpinSelected(widget()); }
    void setCurrentValue(const QVariant& value) override
    {
        // StepSpin takes a distance, not a target. A request for 5 while entry 2 is shown steps by
        // 3, and a request for 0 steps by -2.
        StepSpin(widget(), value.toInt() - SpinSelected(widget()));
    }
    QVariant maximumValue() const override
    {
        // Four entries give 3, the last index. An empty list would give -1, which is raised to 0
        // so that the maximum does not fall below the minimum.
        return std::max(0, int(SpinItems(widget()).size()) - 1);
    }
    QVariant minimumValue() const override { return 0; }
    QVariant minimumStepSize() const override { return 1; }

    // The text: the entry shown, read only.
    void selection(int, int* start, int* end) const override { *start = *end = 0; }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    QString text(int start, int end) const override
    {
        const QString shown = Shown();
        // The start is clamped first because it is the lower bound for the end, and std::clamp
        // needs its bounds in order.
        start = std::clamp(start, 0, int(shown.size()));
        // A negative end means the end of the text. For a six-letter entry, (2, -1) gives the last
        // four letters; (4, 2) has its end raised to 4 and gives an empty string.
        end = end < 0 ? int(shown.size()) : std::clamp(end, start, int(shown.size()));
        return shown.mid(start, end - start);
    }
    // The length is that of the text as spoken, so that offsets agree with text(start, end).
    int characterCount() const override { return int(Shown().size()); }
    QRect characterRect(int) const override { return QRect(); }
    int offsetAtPoint(const QPoint&) const override { return -1; }
    void scrollToSubstring(int, int) override {}
    // No formatting is reported: the run is empty, with both ends at the offset asked for.
    QString attributes(int offset, int* start, int* end) const override
    {
        *start = offset;
        *end = offset;
        return QString();
    }

private:
    QString Shown() const
    {
        const QStringList& items = SpinItems(widget());
        const int selected = SpinSelected(widget());
        // An index outside the list, as with an empty list, reads as an empty value.
        return selected >= 0 && selected < items.size() ? Spoken(items[selected]) : QString();
    }
};

// A station field: the toolkit names an editable combo box by the text typed in it on this
// desktop, so that an empty field has no name and a full one is read as its station. Here it
// keeps the name the program gave it, and the text is its value.
class NamedComboInterface : public QAccessibleWidget {
public:
    explicit NamedComboInterface(QComboBox* combo) : QAccessibleWidget(combo, QAccessible::ComboBox)
    {
        // Qt treats an object connected to a controlling signal as controlled by this widget. The
        // signal is named by a string, so its signature has to match exactly.
        addControllingSignal(QStringLiteral("currentIndexChanged(int)"));
    }

    // The cast holds because the constructor takes nothing but a QComboBox.
    QComboBox* Combo() const { return static_cast<QComboBox*>(widget()); }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Value) {
            // What is typed counts even if it matches no entry of the list; without a line edit,
            // the current entry is the value.
            return Combo()->lineEdit() != nullptr ? Combo()->lineEdit()->text()
                                                  : Combo()->currentText();
        }
        return QAccessibleWidget::text(t);
    }
    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.expandable = true;
        // The list view is visible only while the popup is open, so it tells whether the box is
        // expanded.
        state.expanded = Combo()->view() != nullptr && Combo()->view()->isVisible();
        state.editable = Combo()->isEditable();
        return state;
    }

    QStringList actionNames() const override
    {
        QStringList names = QAccessibleWidget::actionNames();
        // Opening the list comes first, as the main action, and the widget's own actions follow.
        names.prepend(showMenuAction());
        return names;
    }
    void doAction(const QString& name) override
    {
        if (name == showMenuAction()) {
            QPointer<QComboBox> combo = Combo();
            // The popup opens from the event loop, after this call has returned to the reader. The
            // combo may be destroyed in between: as the timer's context it cancels the call, and
            // the QPointer checks once more.
            QTimer::singleShot(0, combo, [combo] {
                if (combo != nullptr) {
                    combo->showPopup();
                }
            });
            return;
        }
        QAccessibleWidget::doAction(name);
    }
    QStringList keyBindingsForAction(const QString& name) const override
    {
        if (name == showMenuAction()) {
            return {QStringLiteral("Alt+Down")};
        }
        return QAccessibleWidget::keyBindingsForAction(name);
    }
};

// What a reader says of a menu item: the reading order the program gave, else its label as
// drawn, in reading order where it has right-to-left letters, its key digit kept first.
QString MenuItemName(const QAction* action)
{
    // A spoken text set on the action is final and is returned as it stands, without reordering.
    const QString spoken = action->property("pavex.spoken").toString();
    if (!spoken.isEmpty()) {
        return spoken;
    }
    const QString shown = ShownText(WithoutDisplayOrder(action->text()));
    // Reordering the whole label could move the digit away from the front. For "3 abc" the first
    // two characters are kept and only "abc" is reordered; a label of just a digit and a space
    // takes the plain path.
    if (shown.size() > 2 && shown[0].isDigit() && shown[1] == QLatin1Char(' ')) {
        return shown.left(2) + ReadingOrder(shown.mid(2));
    }
    return ReadingOrder(shown);
}

// One item of a menu: as the toolkit offers it, but named as above, since the toolkit names
// an item by the text it draws.
class MenuItemInterface : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    // Menu and action can be destroyed independently of each other, so both are held weakly, and
    // methods check them before use.
    MenuItemInterface(QMenu* menu, QAction* action) : menu_(menu), action_(action) {}

    bool isValid() const override { return menu_ != nullptr && action_ != nullptr; }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override
    {
        QAccessibleInterface* up = parent();
        return up != nullptr ? up->window() : nullptr;
    }
    QAccessibleInterface* parent() const override
    {
        return menu_ != nullptr ? QAccessible::queryAccessibleInterface(menu_.data()) : nullptr;
    }
    QAccessibleInterface* child(int index) const override
    {
        // A submenu is the single child of its item. MenuInterface::parent leads from the submenu
        // back to this item, so a reader can walk the tree both ways.
        QMenu* submenu = action_ != nullptr ? action_->menu() : nullptr;
        return index == 0 && submenu != nullptr ? QAccessible::queryAccessibleInterface(submenu)
                                                : nullptr;
    }
    int childCount() const override { return action_ != nullptr && action_->menu() ? 1 : 0; }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        // The parameter hides the method of the same name, hence the explicit this.
        return child != nullptr && child == this->child(0) ? 0 : -1;
    }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }

    QString text(QAccessible::Text t) const override
    {
        // A separator has a role but no text, even if its action carries one.
        if (action_ == nullptr || action_->isSeparator()) {
            return QString();
        }
        return t == QAccessible::Name ? MenuItemName(action_) : QString();
    }
    void setText(QAccessible::Text, const QString&) override {}

    QRect rect() const override
    {
        if (!isValid()) {
            return QRect();
        }
        // The geometry is relative to the menu, so its corner is mapped to the screen as for a
        // painted button.
        const QRect place = menu_->actionGeometry(action_);
        return QRect(menu_->mapToGlobal(place.topLeft()), place.size());
    }
    QAccessible::Role role() const override
    {
        return action_ != nullptr && action_->isSeparator() ? QAccessible::Separator
                                                            : QAccessible::MenuItem;
    }
    QAccessible::State state() const override
    {
        QAccessible::State state;
        if (!isValid()) {
            // With the menu or the action gone only this flag is set, and the return keeps the
            // lines below from using a null pointer.
            state.invalid = true;
            return state;
        }
        // An item counts as hidden if either it or its whole menu is.
        state.invisible = !action_->isVisible() || !menu_->isVisible();
        state.disabled = !action_->isEnabled();
        state.focusable = !action_->isSeparator();
        // Items have no keyboard focus of their own in Qt; the menu's highlighted action stands in
        // for it, so a reader follows the arrow keys.
        state.focused = menu_->activeAction() == action_.data();
        state.hotTracked = state.focused;
        state.checkable = action_->isCheckable();
        state.checked = action_->isChecked();
        state.hasPopup = action_->menu() != nullptr;
        return state;
    }
    void* interface_cast(QAccessible::InterfaceType type) override
    {
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this)
                                                    : nullptr;
    }

    QStringList actionNames() const override
    {
        if (action_ == nullptr || action_->isSeparator()) {
            return {};
        }
        return {action_->menu() != nullptr ? showMenuAction() : pressAction()};
    }
    void doAction(const QString& name) override
    {
        // Separators are refused here too, since actionNames gives them no names. A stale name is
        // refused as well.
        if (!isValid() || !action_->isEnabled() || !actionNames().contains(name)) {
            return;
        }
        if (action_->menu() != nullptr) {
            // Making the item active opens its submenu, as moving to it does. Only an item without
            // a submenu is triggered.
            menu_->setActiveAction(action_);
        } else {
            action_->trigger();
        }
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    QPointer<QMenu> menu_;
    QPointer<QAction> action_;
};

// A menu of a dialog: its items are the interfaces above, at the places of its actions.
class MenuInterface : public QAccessibleWidget {
public:
    explicit MenuInterface(QMenu* menu) : QAccessibleWidget(menu, QAccessible::PopupMenu) {}
    ~MenuInterface() override
    {
        // The list also keeps the ids of actions that are already gone, so their interfaces are
        // freed here as well.
        for (const auto& [action, id] : items_) {
            QAccessible::deleteAccessibleInterface(id);
        }
    }

    // Separators and hidden actions are counted, which keeps a child's index equal to its action's
    // place in the menu.
    int childCount() const override { return int(Menu()->actions().size()); }
    QAccessibleInterface* child(int index) const override
    {
        const QList<QAction*> actions = Menu()->actions();
        if (index < 0 || index >= actions.size()) {
            return nullptr;
        }
        QAction* action = actions[index];
        // The search goes by action and not by index: when actions are inserted or moved, each
        // keeps the interface a reader may already hold.
        for (const auto& [known, id] : items_) {
            if (known == action) {
                return QAccessible::accessibleInterface(id);
            }
        }
        items_.emplace_back(action, QAccessible::registerAccessibleInterface(
                                        new MenuItemInterface(Menu(), action)));
        return QAccessible::accessibleInterface(items_.back().second);
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        // This goes through child(), so it registers the items it passes on the way to the match.
        for (int i = 0; i < childCount(); ++i) {
            if (this->child(i) == child) {
                return i;
            }
        }
        return -1;
    }
    QAccessibleInterface* childAt(int x, int y) const override
    {
        // actionAt expects the menu's own coordinates, so the screen point is mapped back first.
        QAction* action = Menu()->actionAt(Menu()->mapFromGlobal(QPoint(x, y)));
        return action != nullptr ? child(int(Menu()->actions().indexOf(action))) : nullptr;
    }
    QAccessibleInterface* parent() const override
    {
        // A submenu belongs to the item that opens it.
        if (auto* above = qobject_cast<QMenu*>(Menu()->parentWidget())) {
            QAccessibleInterface* menu = QAccessible::queryAccessibleInterface(above);
            // A submenu is represented in the menu above by its menuAction. If that action is not
            // found there, or the parent is no menu, the toolkit's answer is used.
            const int at = int(above->actions().indexOf(Menu()->menuAction()));
            if (menu != nullptr && at >= 0) {
                return menu->child(at);
            }
        }
        return QAccessibleWidget::parent();
    }

private:
    QMenu* Menu() const { return static_cast<QMenu*>(widget()); }

    // The QPointer becomes null when its action is destroyed, so a new action that happens to get
    // the same address cannot match the old entry.
    mutable std::vector<std::pair<QPointer<QAction>, QAccessible::Id>> items_;
};

// A menu that a dialog's bar pops up, or one of its submenus.
bool IsDialogMenu(const QMenu* menu)
{
    // The walk starts at the menu and climbs through enclosing menus. For a submenu under a popup
    // of a marked button it passes two menus and succeeds at the button.
    for (const QWidget* w = menu; w != nullptr; w = w->parentWidget()) {
        if (w->property("pavex.menuButton").isValid()) {
            return true;
        }
        // The mark is tested before this, because the widget that bears it may itself be no menu.
        // The first unmarked widget that is not a menu ends the walk.
        if (qobject_cast<const QMenu*>(w) == nullptr) {
            return false;
        }
    }
    return false;
}

// A dialog's page: a dialog of its own to a screen reader, named by its title.
class PageInterface : public QAccessibleWidget {
public:
    explicit PageInterface(QWidget* widget) : QAccessibleWidget(widget, QAccessible::Dialog) {}

    QString text(QAccessible::Text t) const override
    {
        // A name set on the page wins over the template's title.
        if (t == QAccessible::Name && widget()->accessibleName().isEmpty()) {
            // DialogState::Build stored the state's address here as a quintptr, so it must be read
            // back as the same type, and the state must live as long as its page can be queried.
            const QVariant state = widget()->property("pavex.page");
            return Spoken(reinterpret_cast<DialogState*>(state.value<quintptr>())->tmpl.title);
        }
        return QAccessibleWidget::text(t);
    }
};

// Qt calls this when it needs an interface for an object. A null answer lets it go on to other
// factories and its own defaults, so only the widgets recognised below are changed.
QAccessibleInterface* Factory(const QString&, QObject* object)
{
    auto* widget = qobject_cast<QWidget*>(object);
    if (widget == nullptr) {
        return nullptr;
    }
    switch (PaintedPartOf(widget)) {
    case PaintedPart::TitleStrip:
    case PaintedPart::MenuBar:
        return new PaintedPartInterface(widget, QAccessible::ToolBar);
    case PaintedPart::SpinList:
        return new SpinListInterface(widget);
    case PaintedPart::None:
        break;
    }
    // The marks are set by the code that builds the dialogs; a combo box without one keeps the
    // toolkit's interface.
    if (auto* combo = qobject_cast<QComboBox*>(widget);
        combo != nullptr && combo->property("pavex.control").isValid()) {
        return new NamedComboInterface(combo);
    }
    if (widget->property("pavex.page").isValid()) {
        return new PageInterface(widget);
    }
    // Other menus, such as the context menu of an edit, do not pass this test and stay with the
    // toolkit.
    if (auto* menu = qobject_cast<QMenu*>(widget); menu != nullptr && IsDialogMenu(menu)) {
        return new MenuInterface(menu);
    }
    if (widget->property("pavex.window").isValid()) {
        return new QAccessibleWidget(widget, QAccessible::Window);
    }
    return nullptr;
}

}  // namespace

void AnnouncePaintedButtons(QWidget* part)
{
    // Without an active reader the interfaces would be created for nobody.
    if (!QAccessible::isActive() || part == nullptr) {
        return;
    }
    QAccessibleInterface* parent = QAccessible::queryAccessibleInterface(part);
    // The caller does not say which label changed, so each button drawn now is announced. child()
    // makes those not registered yet.
    for (int i = 0; parent != nullptr && i < parent->childCount(); ++i) {
        QAccessibleEvent changed(parent->child(i), QAccessible::NameChanged);
        QAccessible::updateAccessibility(&changed);
    }
}

}  // namespace detail

void InstallAccessibleParts()
{
    static bool installed = false;
    if (!installed) {
        installed = true;
        // Qt caches the interface it first makes for a widget, so one queried before this line
        // keeps the toolkit's version.
        QAccessible::installFactory(detail::Factory);
    }
}

void SetTitleOkName(const QString& name)
{
    // An empty name restores the default, so the button is not left nameless. No event is sent
    // from here.
    detail::TitleOkName() = name.isEmpty() ? QStringLiteral("ok") : name;
}

}  // namespace pavex::platform
