#pragma once
// Inside the platform layer: what the accessibility layer may ask of the painted parts of a
// dialog (the title strip, the menu bar, the spin list), which draw their buttons and values
// themselves and have no child widgets a screen reader could find.
#include <QRect>
#include <QString>
#include <QStringList>
#include <vector>

class QObject;
class QWidget;

namespace pavex::platform::detail {

struct ControlRecord;

enum class PaintedPart { None, TitleStrip, MenuBar, SpinList };
PaintedPart PaintedPartOf(const QObject* object);

struct PaintedButton {
    int command = 0;
    QString label;  // as the program set it
    QRect rect;     // in the part's own coordinates
    bool enabled = false;
    bool opensMenu = false;
    QStringList keys;  // the keys that press it, as the toolkit writes them
};

QString StripTitle(const QWidget* strip);
// The ok button at the right of the strip; command 0 when the strip has none.
PaintedButton StripOkButton(const QWidget* strip);
// The shown buttons of the bar, left first.
std::vector<PaintedButton> BarButtons(const QWidget* bar);
// What a tap on the bar's button does, at once (the keys that press it).
void PressBarButton(QWidget* bar, int command);
// What a tap on the button does, run from the event loop after the caller has returned: a
// screen reader's request is answered before the window that the button opens runs its loop.
void PressLater(QWidget* part, int command);

// Tells screen readers that the part's buttons may have new labels.
void AnnouncePaintedButtons(QWidget* part);

ControlRecord* SpinControl(const QWidget* spin);
void StepSpin(QWidget* spin, int by);

// The keys of the bar's buttons, by their place: F1 and F2 as a handheld's two soft keys, and
// Ctrl+Return for the first one that does not open a menu ("Go", "Ok").
QStringList BarButtonKeys(int place, bool opensMenu, bool firstPlainButton);
inline constexpr const char* kStripOkKey = "Return";

}  // namespace pavex::platform::detail
