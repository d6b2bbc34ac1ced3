#pragma once
// The one window that stands for the handheld's screen: 240 × 320 device pixels, drawn at a zoom
// factor, and enlargeable (the full-screen dialogs then get the extra room). Every dialog appears
// in it, the innermost running one on top.
#include <QImage>
#include <QSize>
#include <functional>

namespace pavex::platform {

inline constexpr QSize kDeviceScreenSize(240, 320);

// Zoom of the device window; 1 until set. Changing it redraws the open dialogs at once.
void SetDeviceZoom(double zoom);
// The largest zoom in steps of 0.25 (at least 1) at which the device window fits in about 90% of
// the primary screen's available height and width.
double DefaultDeviceZoom();
// `wanted`, or less when the device window would not fit in the primary screen's available area
// at that zoom (a window taller than the screen would put its menu bar out of reach).
double FittingZoom(double wanted);
// Sets the size of the device screen in device pixels (never below 240 × 320).
void ResizeDeviceScreen(QSize devicePixels);
QSize DeviceScreenSize();

bool DeviceWindowShown();
// Raises the window and gives it the keyboard (a second copy of the program asks for this).
void BringDeviceWindowToFront();

// What closing the window from the desktop does. Without a handler every running dialog ends
// with result 2, innermost first.
void SetDeviceCloseHandler(std::function<void()> handler);

// A picture of the device window as it is drawn now (at the current zoom).
QImage GrabDeviceWindow();

}  // namespace pavex::platform
