/*
 * Puts wait cursors on Qt's stack of override cursors and counts them.
 */
#include "platform/wait_cursor.h"

#include <QCursor>
#include <QGuiApplication>

namespace pavex::platform {

namespace {
int& Depth()
{
    static int depth = 0;
    return depth;
}
}  // namespace

void PushWaitCursor()
{
    QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    ++Depth();
}

void PopWaitCursor()
{
    // Qt's stack is shared, so a pop without a push must not remove an override set elsewhere.
    if (Depth() == 0) {
        return;
    }
    --Depth();
    QGuiApplication::restoreOverrideCursor();
}

bool WaitCursorShown()
{
    const QCursor* cursor = QGuiApplication::overrideCursor();
    return cursor != nullptr && cursor->shape() == Qt::WaitCursor;
}

}  // namespace pavex::platform
