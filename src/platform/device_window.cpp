#include "platform/device_window.h"

#include "platform/accessibility.h"
#include "platform/detail/painted.h"
#include "platform/detail/state.h"
#include "platform/fonts.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QScreen>
#include <QStyleFactory>
#include <algorithm>
#include <cmath>

namespace pavex::platform {

namespace detail {

namespace {

double g_zoom = 1.0;
QSize g_screen = kDeviceScreenSize;
std::function<void()> g_closeHandler;

std::vector<DialogState*>& Stack()
{
    static std::vector<DialogState*> stack;
    return stack;
}

DialogState* TopRunning()
{
    for (auto it = Stack().rbegin(); it != Stack().rend(); ++it) {
        if (!(*it)->ended && (*it)->running) {
            return *it;
        }
    }
    return nullptr;
}

class WindowWidget : public QWidget {
public:
    WindowWidget()
    {
        setWindowTitle(QStringLiteral("Pavex"));
        setProperty("pavex.window", true);
        setAutoFillBackground(true);
        QPalette palette = this->palette();
        palette.setColor(QPalette::Window, Qt::white);
        setPalette(palette);
        ApplySize();
    }

    void ApplySize()
    {
        // The window's own resizes on the way must not be taken for the user's.
        const QSize screen = g_screen;
        applying_ = true;
        setMinimumSize(Scaled(kDeviceScreenSize.width()), Scaled(kDeviceScreenSize.height()));
        resize(Scaled(screen.width()), Scaled(screen.height()));
        applying_ = false;
        g_screen = screen;
        for (DialogState* dialog : Stack()) {
            dialog->Relayout();
        }
    }

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QWidget::resizeEvent(event);
        if (applying_) {
            return;
        }
        g_screen = QSize(std::max(kDeviceScreenSize.width(), int(width() / g_zoom)),
                         std::max(kDeviceScreenSize.height(), int(height() / g_zoom)));
        for (DialogState* dialog : Stack()) {
            dialog->Relayout();
        }
    }

    void closeEvent(QCloseEvent* event) override
    {
        event->ignore();
        if (g_closeHandler) {
            g_closeHandler();
            return;
        }
        std::vector<DialogState*> running = Stack();
        for (auto it = running.rbegin(); it != running.rend(); ++it) {
            (*it)->self->End(kCmdDialogCancel);
        }
    }

private:
    bool applying_ = false;
};

ControlRecord* RecordOf(QWidget* widget)
{
    for (QWidget* w = widget; w != nullptr; w = w->parentWidget()) {
        const QVariant value = w->property("pavex.control");
        if (value.isValid()) {
            return reinterpret_cast<ControlRecord*>(value.value<quintptr>());
        }
        if (w->property("pavex.page").isValid()) {
            return nullptr;
        }
    }
    return nullptr;
}

DialogState* DialogOf(QWidget* widget)
{
    for (QWidget* w = widget; w != nullptr; w = w->parentWidget()) {
        const QVariant value = w->property("pavex.page");
        if (value.isValid()) {
            return reinterpret_cast<DialogState*>(value.value<quintptr>());
        }
    }
    return nullptr;
}

// Enter, Escape, the menu keys (F10, Menu, Alt alone) and the soft keys of the menu bar (F1 and F2
// for its two buttons, Ctrl+Return for "Go" or "Ok") belong to the dialog on top, not to the
// control that has the focus, as on the handheld.
class KeyFilter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyRelease) {
            return OnRelease(watched, static_cast<QKeyEvent*>(event));
        }
        if (event->type() == QEvent::MouseButtonPress) {
            WakeRestingFocus(watched);
            return false;
        }
        if (event->type() == QEvent::InputMethod) {
            // Letters composed by an input method; the empty event of a focus change is none.
            const auto* input = static_cast<QInputMethodEvent*>(event);
            if (!input->commitString().isEmpty() || !input->preeditString().isEmpty()) {
                WakeRestingFocus(watched);
            }
            return false;
        }
        if (event->type() != QEvent::KeyPress) {
            return false;
        }
        // Alt pressed and released alone opens the menu, as on the desktop.
        altAlone_ = static_cast<QKeyEvent*>(event)->key() == Qt::Key_Alt;
        DialogState* top = KeyTarget(watched);
        if (top == nullptr) {
            return false;
        }
        auto* widget = static_cast<QWidget*>(watched);
        const auto* key = static_cast<QKeyEvent*>(event);
        const Qt::KeyboardModifiers mods =
            key->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier);
        switch (key->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter: {
            if (mods == Qt::ControlModifier) {
                return PressBarKey(top, BarKeyPlain);
            }
            if (mods != Qt::NoModifier) {
                return false;
            }
            ControlRecord* control = RecordOf(widget);
            if (control != nullptr && control->plain != nullptr &&
                (control->tmpl.style & kStyleWantReturn) != 0 && !control->plain->isReadOnly()) {
                return false;
            }
            top->Deliver(kCmdDialogOk, Notify::Clicked);
            return true;
        }
        case Qt::Key_Escape:
            if (mods != Qt::NoModifier) {
                return false;
            }
            top->Deliver(kCmdDialogCancel, Notify::Clicked);
            return true;
        case Qt::Key_F10:
        case Qt::Key_Menu:
            return OpenMenu(top);
        case Qt::Key_F1:
        case Qt::Key_F2:
            if (mods != Qt::NoModifier) {
                return false;
            }
            return PressBarKey(top, key->key() == Qt::Key_F1 ? 0 : 1);
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
        case Qt::Key_Shift:
        case Qt::Key_Control:
        case Qt::Key_Alt:
        case Qt::Key_AltGr:
        case Qt::Key_Meta:
            // Passing over a control, or a key held for the next one, is no use of it.
            return false;
        default:
            WakeRestingFocus(watched);
            return false;
        }
    }

private:
    static void WakeRestingFocus(QObject* watched)
    {
        auto* widget = qobject_cast<QWidget*>(watched);
        DialogState* dialog = widget != nullptr ? DialogOf(widget) : nullptr;
        if (dialog == nullptr || dialog->restingFocus == 0) {
            return;
        }
        if (const ControlRecord* control = RecordOf(widget)) {
            dialog->WakeRestingFocus(control->tmpl.id);
        }
    }

    static DialogState* KeyTarget(QObject* watched)
    {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (widget == nullptr || QApplication::activePopupWidget() != nullptr ||
            QApplication::activeModalWidget() != nullptr) {
            return nullptr;
        }
        DialogState* top = TopRunning();
        if (top == nullptr || top->page == nullptr || widget->window() != top->page->window()) {
            return nullptr;
        }
        if (DialogOf(widget) != top && widget != top->page->window()) {
            return nullptr;
        }
        return top;
    }

    bool OnRelease(QObject* watched, const QKeyEvent* key)
    {
        if (key->key() != Qt::Key_Alt || !altAlone_ || key->isAutoRepeat()) {
            return false;
        }
        altAlone_ = false;
        DialogState* top = KeyTarget(watched);
        return top != nullptr && OpenMenu(top);
    }

    static constexpr int BarKeyPlain = -1;

    // Presses the bar button at that place, or with BarKeyPlain the first one that opens no
    // menu. A key without a button to press is left to the control.
    static bool PressBarKey(DialogState* top, int place)
    {
        if (top->bar == nullptr || top->menuBar == nullptr) {
            return false;
        }
        const std::vector<PaintedButton> buttons = BarButtons(top->bar);
        for (size_t i = 0; i < buttons.size(); ++i) {
            const bool wanted = place == BarKeyPlain ? !buttons[i].opensMenu : int(i) == place;
            if (wanted) {
                PressBarButton(top->bar, buttons[i].command);
                return true;
            }
        }
        return false;
    }

    // Opens the menu of the right-most bar button that has one.
    static bool OpenMenu(DialogState* top)
    {
        if (top->menuBar == nullptr) {
            return false;
        }
        for (auto it = top->menuBar->buttons.rbegin(); it != top->menuBar->buttons.rend(); ++it) {
            if (!it->menu.empty()) {
                top->PopupMenu(it->command);
                return true;
            }
        }
        return false;
    }

    bool altAlone_ = false;
};

WindowWidget* g_window = nullptr;

}  // namespace

QWidget* DeviceWindowWidget()
{
    if (g_window == nullptr) {
        if (QStyle* fusion = QStyleFactory::create(QStringLiteral("Fusion"))) {
            QApplication::setStyle(fusion);
        }
        InstallAccessibleParts();
        g_window = new WindowWidget;
        qApp->installEventFilter(new KeyFilter(qApp));
        QObject::connect(qApp, &QApplication::focusChanged, g_window, [](QWidget*, QWidget* now) {
            if (now == nullptr) {
                return;
            }
            DialogState* dialog = DialogOf(now);
            if (dialog == nullptr || !dialog->running || dialog->ended) {
                return;
            }
            ControlRecord* control = RecordOf(now);
            const int id = control != nullptr ? control->tmpl.id : 0;
            // A menu borrows the keyboard and gives it back: a control resting with the focus
            // still rests after it.
            if (id != dialog->restingFocus && now->window()->windowType() != Qt::Popup) {
                dialog->restingFocus = 0;
            }
            if (id != 0 && id == dialog->restingFocus) {
                dialog->lastFocus = id;
                return;
            }
            if (id == dialog->lastFocus) {
                return;
            }
            dialog->lastFocus = id;
            // Buttons and check boxes say nothing when they get the focus, so that a handler
            // that acts on their id alone acts only on a press.
            if (id != 0 && control->button == nullptr && control->label == nullptr) {
                dialog->Deliver(id, Notify::FocusGained);
            }
        });
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, [] {
            delete g_window;
            g_window = nullptr;
        });
    }
    return g_window;
}

void PushPage(DialogState* dialog)
{
    Stack().push_back(dialog);
    RaiseTopPage();
}

void RemovePage(DialogState* dialog)
{
    auto& stack = Stack();
    stack.erase(std::remove(stack.begin(), stack.end(), dialog), stack.end());
    if (dialog->page != nullptr) {
        dialog->page->hide();
    }
    // The window stays up when the last dialog ends: the program is about to quit then, and a
    // window that disappears and comes back loses its keyboard focus on some desktops.
    RaiseTopPage();
}

void RaiseTopPage()
{
    DialogState* top = TopRunning();
    // A dialog still initialising is not on screen yet, and may end before it is: until then
    // the page under it stays (a box it shows then appears over that page, not over white).
    if (top != nullptr && top->loop == nullptr) {
        return;
    }
    DialogState* shown = nullptr;
    // Every other page leaves before the one on top comes back: the focus of a leaving page
    // then finds no control of the returning one to move on to.
    for (DialogState* dialog : Stack()) {
        if (dialog->page == nullptr) {
            continue;
        }
        if (dialog == top && dialog->started && dialog->loop != nullptr) {
            shown = dialog;
        } else if (!dialog->page->isHidden()) {
            // A dialog covered by another keeps the control that had the keyboard, and gets it
            // back when it is on top again, as on the handheld.
            dialog->pendingFocus = dialog->FocusedControl();
            dialog->covered = true;
            dialog->page->hide();
        }
    }
    if (shown == nullptr) {
        return;
    }
    shown->page->show();
    shown->page->raise();
    if (g_window != nullptr) {
        g_window->setWindowTitle(shown->tmpl.title);
    }
    if (shown->covered) {
        shown->covered = false;
        shown->TakeFocus();
    }
}

const std::vector<DialogState*>& PageStack()
{
    return Stack();
}

double Zoom()
{
    return g_zoom;
}

int Scaled(double devicePixels)
{
    return int(std::lround(devicePixels * g_zoom));
}

QFont ScaledFont(const QFont& font)
{
    QFont scaled = font;
    const double pixels =
        font.pixelSize() > 0 ? font.pixelSize() : font.pointSizeF() * kDeviceDpi / 72.0;
    scaled.setPixelSize(std::max(1, int(std::lround(pixels * g_zoom))));
    return scaled;
}

QFont DefaultControlFont()
{
    QFont font = FontOfFamily(DisplayFamily(), 12, false);
    // Controls draw as the desktop does: kerned.
    font.setKerning(true);
    return font;
}

}  // namespace detail

void SetDeviceZoom(double zoom)
{
    if (!(zoom > 0.1) || zoom > 16) {
        return;
    }
    detail::g_zoom = zoom;
    if (detail::g_window != nullptr) {
        detail::g_window->ApplySize();
    }
}

double DefaultDeviceZoom()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr) {
        return 1.0;
    }
    const QRect area = screen->availableGeometry();
    const double fit = std::min(0.9 * area.height() / kDeviceScreenSize.height(),
                                0.9 * area.width() / kDeviceScreenSize.width());
    return std::max(1.0, std::floor(fit * 4) / 4);
}

double FittingZoom(double wanted)
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr) {
        return wanted;
    }
    // Room for the desktop's window frame and title bar.
    const QRect area = screen->availableGeometry();
    const double fit = std::min(0.95 * area.height() / kDeviceScreenSize.height(),
                                0.95 * area.width() / kDeviceScreenSize.width());
    return std::min(wanted, std::max(0.5, fit));
}

void ResizeDeviceScreen(QSize devicePixels)
{
    detail::g_screen = devicePixels.expandedTo(kDeviceScreenSize);
    if (detail::g_window != nullptr) {
        detail::g_window->ApplySize();
    }
}

QSize DeviceScreenSize()
{
    return detail::g_screen;
}

bool DeviceWindowShown()
{
    return detail::g_window != nullptr && detail::g_window->isVisible();
}

void BringDeviceWindowToFront()
{
    if (detail::g_window == nullptr) {
        return;
    }
    if (detail::g_window->isMinimized()) {
        detail::g_window->showNormal();
    }
    detail::g_window->raise();
    detail::g_window->activateWindow();
}

void SetDeviceCloseHandler(std::function<void()> handler)
{
    detail::g_closeHandler = std::move(handler);
}

QImage GrabDeviceWindow()
{
    if (detail::g_window == nullptr) {
        return QImage();
    }
    return detail::g_window->grab().toImage();
}

}  // namespace pavex::platform
