#pragma once
// The two message boxes the program uses: the error box (one OK button) and the Yes/No question.
// A hook can answer a box without showing it; the test harness answers through it.
#include <QString>
#include <functional>
#include <optional>

namespace pavex::platform {

enum class BoxKind { Error, YesNo };
enum class BoxAnswer { Ok = 1, Cancel = 2, Yes = 6, No = 7 };

// A modal box over the device window with the error icon, an empty caption and the OK button.
// Lines are separated by "\r\n" (or "\n").
void ShowErrorBox(const QString& text);

// A modal question with the exclamation icon, an empty caption and the buttons Yes and No.
// Closing the box without choosing answers No.
BoxAnswer AskYesNo(const QString& text);

// Called before a box is shown. An answer from the hook is taken as the user's and the box is
// not shown; std::nullopt shows it. Returns the previous hook.
using BoxHook = std::function<std::optional<BoxAnswer>(BoxKind kind, const QString& text)>;
BoxHook SetMessageBoxHook(BoxHook hook);

}  // namespace pavex::platform
