#pragma once
// Inside the platform layer: what a dialog keeps about its controls, menu bar and timers. Only
// the platform's own sources include this header.
#include "platform/dialog.h"
#include "platform/display_text.h"

#include <QColor>
#include <QFont>
#include <QIcon>
#include <QImage>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

class QAbstractButton;
class QComboBox;
class QEventLoop;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QStyle;
class QTimer;
class QTreeWidget;
class QTreeWidgetItem;

namespace pavex::platform::detail {

struct MenuNode {
    int command = 0;
    QString label;
    QString spoken;  // the label in reading order when it differs, for screen readers
    bool separator = false;
    bool enabled = true;
    bool checked = false;
    std::vector<MenuNode> submenu;
};

void AnnouncePaintedButtons(QWidget* part);  // accessibility.cpp

struct MenuBarState {
    struct Button {
        int command = 0;
        QString label;
        ButtonState state = ButtonState::Enabled;
        std::vector<MenuNode> menu;
    };
    std::vector<Button> buttons;
    QPointer<QWidget> widget;  // the bar drawn from this state

    void Changed()
    {
        if (widget != nullptr) {
            widget->update();
            AnnouncePaintedButtons(widget);
        }
    }
    Button* FindButton(int command);
    const Button* FindButton(int command) const;
    Menu MenuOf(Button& button) { return Menu(&button.menu); }
};

MenuNode* FindMenuNode(std::vector<MenuNode>& items, int command);

struct DialogState;

struct ControlRecord {
    DialogState* dialog = nullptr;
    ControlTemplate tmpl;
    QWidget* widget = nullptr;  // the control's outer widget, child of the dialog's body

    QString text;  // as set by the program
    QFont font;    // device pixels, unscaled
    QColor textColour;
    QColor background;
    QImage picture;
    bool shown = true;

    QLabel* label = nullptr;
    QAbstractButton* button = nullptr;
    QLineEdit* line = nullptr;
    QPlainTextEdit* plain = nullptr;
    QComboBox* combo = nullptr;
    QWidget* spin = nullptr;      // the spin list's own widget
    QTreeWidget* tree = nullptr;  // list views and tree views

    // Combo boxes: the order of a sorted list, when not the case-blind one.
    std::function<int(const QString&, const QString&)> sortOrder;

    // List and tree views.
    SharedImageList images;
    std::vector<int> columnWidths;  // device pixels, one per inserted column
    std::unordered_map<TreeItem, QTreeWidgetItem*> treeItems;
    TreeItem nextTreeItem = 1;

    bool Is(ControlKind kind) const { return tmpl.kind == kind; }
};

// What a row of a list view or an item of a tree view keeps beside its texts, in its first
// column.
inline constexpr int kDataRole = Qt::UserRole;        // the program's 32-bit value
inline constexpr int kIconRole = Qt::UserRole + 1;    // index into the image list
inline constexpr int kHandleRole = Qt::UserRole + 2;  // a tree item's handle
inline constexpr int kStateRole = Qt::UserRole + 3;   // state bits (kStateBold)

// Gives a row the font of its state: bold rows carry a bold font of their own, which follows
// the zoom; other rows take the control's.
void ApplyRowFont(const ControlRecord& control, QTreeWidgetItem* item);

// Blocks the notifications of a control while the program operates on it.
class QuietScope {
public:
    explicit QuietScope(ControlRecord* control);
    ~QuietScope();
    QuietScope(const QuietScope&) = delete;
    QuietScope& operator=(const QuietScope&) = delete;

private:
    ControlRecord* control_;
};

struct DialogState {
    Dialog* self = nullptr;
    DialogTemplate tmpl;
    std::vector<std::unique_ptr<ControlRecord>> controls;
    std::map<int, ControlRecord*> byId;

    QPointer<QWidget> page;  // fills the device window while this dialog is on top
    QWidget* body = nullptr;
    QWidget* strip = nullptr;
    QWidget* bar = nullptr;
    bool fullScreen = false;
    bool okButton = true;
    std::unique_ptr<MenuBarState> menuBar;

    std::map<int, QTimer*> timers;
    QEventLoop* loop = nullptr;
    bool started = false;
    bool running = false;
    bool ended = false;
    int result = 0;
    int quiet = 0;         // notifications blocked while above 0
    int lastFocus = 0;     // control that last got the focus
    int pendingFocus = 0;  // focus asked for, or held, while the dialog is off screen
    int restingFocus = 0;  // control given the focus by RestFocusOn, its notice not sent yet
    bool covered = false;  // on screen before, and hidden now under a nested dialog

    ControlRecord* Find(int id) const;
    void Build();
    void Relayout();
    void ApplyZoom(ControlRecord& control);
    void Deliver(int id, Notify code);
    void DeliverMenuOpen(int buttonCommand);
    void PopupMenu(int buttonCommand);
    void RefreshIcons(ControlRecord& control);
    // The control that has the keyboard in the device window, 0 when none of ours has it.
    int FocusedControl() const;
    // Gives the focus to pendingFocus, or else to the first control that takes the keyboard.
    void TakeFocus();
    // The user typed in or pressed on control id: resting with the focus, it gets its notice.
    void WakeRestingFocus(int id);
};

// Device window, one per process.
QWidget* DeviceWindowWidget();  // created on first use
void PushPage(DialogState* dialog);
void RemovePage(DialogState* dialog);
void RaiseTopPage();
const std::vector<DialogState*>& PageStack();
double Zoom();
int Scaled(double devicePixels);
QFont ScaledFont(const QFont& font);
QFont DefaultControlFont();

// Whether a check box's label shows whole in its room.
bool CheckBoxTextFits(const QWidget* checkBox);

// Painted parts of the frame.
QWidget* CreateFrameStrip(QWidget* parent, DialogState* dialog);
void UpdateFrameStrip(QWidget* strip);
QWidget* CreateMenuBarWidget(QWidget* parent, DialogState* dialog);
void UpdateMenuBarWidget(QWidget* bar);
QRect MenuBarButtonRect(QWidget* bar, int command);  // in bar coordinates
// The style of the drop-down menus and their submenus: items measured and drawn at the zoom.
QStyle* MenuStyle();

// Spin list widget.
QWidget* CreateSpinList(QWidget* parent, ControlRecord* control);
QStringList& SpinItems(QWidget* spin);
int& SpinSelected(QWidget* spin);
void UpdateSpin(QWidget* spin);

// The icon a row of a list or tree shows for an index of its image list. With a list set, rows
// without a picture get a blank one, so that every row's text starts at the same place.
QIcon RowIcon(const ControlRecord& control, int index);

// Layout constants of the frame, in device pixels.
inline constexpr int kStripHeight = 26;
inline constexpr int kBarHeight = 26;

}  // namespace pavex::platform::detail
