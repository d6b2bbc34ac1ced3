/*
 * Shows the error box and the Yes/No question through one common function, which first offers the
 * box to a process-wide hook. Without an answer from the hook the box runs modally, over the
 * device window if that is shown and without an owner otherwise.
 */
#include "platform/message_box.h"

#include "platform/detail/state.h"
#include "platform/device_window.h"

#include <QMessageBox>
#include <QPushButton>

namespace pavex::platform {

namespace {

// Created at first use, so it is ready however early a hook is set.
BoxHook& Hook()
{
    static BoxHook hook;
    return hook;
}

BoxAnswer Show(BoxKind kind, const QString& text)
{
    if (Hook()) {
        if (const std::optional<BoxAnswer> answer = Hook()(kind, text)) {
            return *answer;
        }
    }
    QWidget* owner = DeviceWindowShown() ? detail::DeviceWindowWidget() : nullptr;
    QMessageBox box(owner);
    box.setWindowTitle(QString());
    box.setText(DisplayOrder(QString(text).replace(QLatin1String("\r\n"), QLatin1String("\n"))));
    box.setFont(detail::ScaledFont(detail::DefaultControlFont()));
    if (kind == BoxKind::Error) {
        box.setIcon(QMessageBox::Critical);
        box.setStandardButtons(QMessageBox::Ok);
        box.exec();
        return BoxAnswer::Ok;
    }
    box.setIcon(QMessageBox::Warning);
    box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
    // Escape and closing the box count as No, while Enter takes the default, Yes.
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
    // The old hook is moved out before the new one goes in, so that the caller can put it back
    // later.
    BoxHook previous = std::move(Hook());
    Hook() = std::move(hook);
    return previous;
}

}  // namespace pavex::platform
