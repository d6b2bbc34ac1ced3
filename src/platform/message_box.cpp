/*
 * Both public box functions go through one routine: it asks the installed hook first, and builds a
 * modal box over the device window only when the hook gives no answer. The hook sits in one
 * process-wide slot, which the setter swaps. A box fits itself to the window while it is being
 * shown, when its real size and frame are known.
 */
#include "platform/message_box.h"

#include "platform/detail/state.h"
#include "platform/device_window.h"

#include <QLabel>
#include <QLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QShowEvent>
#include <algorithm>

namespace pavex::platform {

namespace {

BoxHook& Hook()
{
    static BoxHook hook;
    return hook;
}

// The toolkit sizes a box for the desktop (up to 500 pixels wide before it wraps); on the device
// screen it must stay inside the window, wrapping its text to the window's width.
class DeviceBox : public QMessageBox {
public:
    DeviceBox(QWidget* owner) : QMessageBox(owner) {}

protected:
    void showEvent(QShowEvent* event) override
    {
        // The base class runs first because it settles the box's size; the measurements below
        // depend on it.
        QMessageBox::showEvent(event);
        const QWidget* window = parentWidget() != nullptr ? parentWidget()->window() : nullptr;
        if (window == nullptr) {
            return;
        }
        // The box with its frame inside the window's client area.
        const QRect area(window->mapToGlobal(QPoint(0, 0)), window->size());
        const QSize frame = frameGeometry().size() - size();
        if (frameGeometry().width() > area.width()) {
            if (auto* label = findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))) {
                label->setWordWrap(true);
            }
            const int w = area.width() - frame.width();
            const int h = layout() != nullptr && layout()->hasHeightForWidth()
                              ? layout()->totalHeightForWidth(w)
                              : height();
            // The height never shrinks below the current one, but the window's height caps it.
            // With an area of 240 and a frame adding 4, the content becomes 236 wide.
            setFixedSize(w, std::min(std::max(h, height()), area.height() - frame.height()));
        }
        const QSize outer = size() + frame;
        QPoint at = frameGeometry().topLeft();
        // QRect::right() is left + width - 1, hence the + 1. For an area from 100, 240 wide, and a
        // box of 200, x stays within 100 to 140. The inner max keeps the upper bound from falling
        // below the lower, which std::clamp requires.
        at.setX(std::clamp(at.x(), area.left(),
                           std::max(area.left(), area.right() + 1 - outer.width())));
        at.setY(std::clamp(at.y(), area.top(),
                           std::max(area.top(), area.bottom() + 1 - outer.height())));
        move(at);
    }
};

BoxAnswer Show(BoxKind kind, const QString& text)
{
    if (Hook()) {
        if (const std::optional<BoxAnswer> answer = Hook()(kind, text)) {
            return *answer;
        }
    }
    QWidget* owner = DeviceWindowShown() ? detail::DeviceWindowWidget() : nullptr;
    DeviceBox box(owner);
    box.setWindowTitle(QString());
    // In the toolkit's automatic mode, a text containing tags would be rendered as markup.
    box.setTextFormat(Qt::PlainText);
    box.setText(DisplayOrder(WithPlainLineBreaks(text)));
    box.setFont(detail::ScaledFont(detail::DefaultControlFont()));
    if (kind == BoxKind::Error) {
        box.setIcon(QMessageBox::Critical);
        box.setStandardButtons(QMessageBox::Ok);
        box.exec();
        return BoxAnswer::Ok;
    }
    box.setIcon(QMessageBox::Warning);
    box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
    box.setEscapeButton(QMessageBox::No);
    box.setDefaultButton(QMessageBox::Yes);
    return box.exec() == QMessageBox::Yes ? BoxAnswer::Yes : BoxAnswer::No;
}

}  // namespace

void ShowErrorBox(const QString& text)
{
    Show(BoxKind::Error, text);
}

BoxAnswer AskYesNo(const QString& text)
{
    return Show(BoxKind::YesNo, text);
}

BoxHook SetMessageBoxHook(BoxHook hook)
{
    BoxHook previous = std::move(Hook());
    Hook() = std::move(hook);
    return previous;
}

}  // namespace pavex::platform
