#pragma once
// Handles on a dialog's menu bar and on the drop-down menu of its right button. Items and buttons
// are found by command id. A handle is valid while its dialog lives; an invalid handle (from a
// dialog without a menu bar) does nothing and answers empty values.
#include <QString>
#include <vector>

namespace pavex::platform {

namespace detail {
struct MenuNode;
struct MenuBarState;
}  // namespace detail

class Menu {
public:
    Menu() = default;
    bool IsValid() const { return items_ != nullptr; }

    bool HasItem(int command) const;
    // The item's label, the empty text when there is no such item.
    QString ItemLabel(int command) const;
    // false: no such item. A screen reader reads `spoken` where given (a label drawn reversed,
    // as Hebrew ones are, in reading order); else the label.
    bool SetItemLabel(int command, const QString& label, const QString& spoken = QString()) const;
    bool EnableItem(int command, bool enabled) const;
    bool IsItemEnabled(int command) const;
    bool CheckItem(int command, bool checked) const;
    bool IsItemChecked(int command) const;

    // Every command item in menu order, those of submenus where the submenu stands.
    std::vector<int> Commands() const;
    // Label of the submenu at 0-based position among all items of the top level ("1 Pavex").
    QString SubmenuLabel(int position) const;

private:
    friend struct detail::MenuBarState;
    explicit Menu(std::vector<detail::MenuNode>* items) : items_(items) {}
    std::vector<detail::MenuNode>* items_ = nullptr;
};

// The state of a menu-bar button. Indeterminate is drawn greyed and cannot be pressed, as
// Disabled; both stay in their place on the bar. Hidden takes the button off the bar.
enum class ButtonState { Enabled, Disabled, Indeterminate, Hidden };

class MenuBar {
public:
    MenuBar() = default;
    bool IsValid() const { return state_ != nullptr; }

    bool HasButton(int command) const;
    bool SetButtonLabel(int command, const QString& label) const;  // false: no such button
    QString ButtonLabel(int command) const;
    bool SetButtonState(int command, ButtonState state) const;
    ButtonState GetButtonState(int command) const;  // Hidden when there is no such button
    std::vector<int> ButtonCommands() const;        // left to right

    // The drop-down menu of the button, invalid when the button has none.
    Menu ButtonMenu(int command) const;
    // The bar's menu: that of the first button with a menu.
    Menu GetMenu() const;

private:
    friend class Dialog;
    explicit MenuBar(detail::MenuBarState* state) : state_(state) {}
    detail::MenuBarState* state_ = nullptr;
};

}  // namespace pavex::platform
