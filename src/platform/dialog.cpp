/*
 * Runs modal dialogs as pages of the single device window. Dialog is the program's face of a
 * DialogState, which holds the template, the page widget and one ControlRecord per control, found
 * by id. RunModal builds and stacks the page, calls OnInit, then spins a nested event loop until
 * End. Records keep text, fonts, pictures and places in device units, and Relayout and ApplyZoom
 * derive the widgets' window pixels from them. User actions reach the program through Deliver,
 * which a QuietScope silences while the program itself changes a control. Methods that need
 * widgets have an effect only once RunModal has built the page, so OnInit is the earliest place
 * for them.
 */
#include "platform/dialog.h"

#include "platform/clipboard.h"
#include "platform/detail/state.h"
#include "platform/fonts.h"
#include "platform/resources.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEventLoop>
#include <QFocusEvent>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextLayout>
#include <QTimer>
#include <QTreeWidget>
#include <algorithm>
#include <cmath>

namespace pavex::platform {

namespace detail {

namespace {

// A static inside the function is constructed at first use, so code that runs during another
// file's static initialisation can already set the hook.
DialogStartHook& StartHook()
{
    static DialogStartHook hook;
    return hook;
}

// Picks the controls that gain something from extra height: rows or several lines of text.
// Relayout stretches these downwards and leaves the height of the others as the template gives it.
bool GrowsDown(const ControlRecord& control)
{
    return control.Is(ControlKind::ListView) || control.Is(ControlKind::TreeView) ||
           (control.Is(ControlKind::Edit) && (control.tmpl.style & kStyleMultiLine) != 0);
}

// `device` is the room in device pixels. The aspect ratio is kept, so the result may be smaller
// than that room in one direction: at zoom 1 a 32 × 16 image in a 16 × 16 room becomes 16 × 8.
QPixmap ScaledPicture(const QImage& image, QSize device)
{
    if (image.isNull()) {
        return QPixmap();
    }
    const QSize target(Scaled(device.width()), Scaled(device.height()));
    const double zoom = Zoom();
    // Pixel art stays crisp at whole zooms.
    const Qt::TransformationMode mode =
        zoom == double(int(zoom)) ? Qt::FastTransformation : Qt::SmoothTransformation;
    return QPixmap::fromImage(image.scaled(target, Qt::KeepAspectRatio, mode));
}

// Marks an accessible name that NameInReadingOrder set by itself. Only a marked or an empty name
// may be replaced later; SetItemAccessibleName takes the mark away.
constexpr const char* kReadingNameProperty = "pavex.readingName";

// A static, button or check box whose text arrives in display order is read in reading order; a
// name the program gave stays.
void NameInReadingOrder(ControlRecord& control)
{
    QWidget* widget = control.widget;
    const QString shown = ShownText(control.text);
    const QString reading = ReadingOrder(shown);
    const bool automatic = widget->property(kReadingNameProperty).toBool();
    if (reading != shown && (automatic || widget->accessibleName().isEmpty())) {
        widget->setAccessibleName(reading);
        // Without the mark, the next text change would take this name for the program's own and
        // leave it stale.
        widget->setProperty(kReadingNameProperty, true);
    } else if (reading == shown && automatic) {
        // The new text needs no reordering, so the automatic name of the earlier text has to go;
        // with an empty name the control is read by its text again.
        widget->setAccessibleName(QString());
        widget->setProperty(kReadingNameProperty, false);
    }
}

// The widget gets one "\n" per line break, while control.text keeps its "\r\n". Positions in the
// two therefore differ, and ItemSelection and SetItemSelection convert between them.
void SetPlainText(ControlRecord& control)
{
    QString shown = control.text;
    shown.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    control.plain->setPlainText(shown);
}

}  // namespace

// Counts rather than sets a flag, so that scopes can nest: notices flow again only when the
// outermost one closes. The count belongs to the dialog, so the notices of its other controls are
// held back as well. A null control makes the scope do nothing.
QuietScope::QuietScope(ControlRecord* control) : control_(control)
{
    if (control_ != nullptr) {
        ++control_->dialog->quiet;
    }
}

// Reaches the dialog through the record again, so both must outlive the scope.
QuietScope::~QuietScope()
{
    if (control_ != nullptr) {
        --control_->dialog->quiet;
    }
}

ControlRecord* DialogState::Find(int id) const
{
    const auto it = byId.find(id);
    return it == byId.end() ? nullptr : it->second;
}

// Notices that come before RunModal, after End or inside a QuietScope are dropped, not queued for
// later.
void DialogState::Deliver(int id, Notify code)
{
    if (!running || ended || quiet > 0) {
        return;
    }
    self->OnCommand(id, code);
}

// Lets the program adjust the menu of the button with this command. Without a bar, or without such
// a button, nothing is called.
void DialogState::DeliverMenuOpen(int buttonCommand)
{
    if (menuBar == nullptr) {
        return;
    }
    if (MenuBarState::Button* button = menuBar->FindButton(buttonCommand)) {
        self->OnMenuOpen(buttonCommand, menuBar->MenuOf(*button));
    }
}

// Works from the device sizes kept in the record, never from what the widget has now, so rounding
// does not add up over repeated zoom changes.
void DialogState::ApplyZoom(ControlRecord& control)
{
    control.widget->setFont(ScaledFont(control.font));
    if (control.label != nullptr && control.Is(ControlKind::Picture)) {
        control.label->setPixmap(ScaledPicture(control.picture, control.picture.size()));
    }
    if (control.tree != nullptr) {
        // Without an image list the rows still get room for a 16 × 16 icon.
        const QSize icon = control.images ? control.images->ImageSize() : QSize(16, 16);
        control.tree->setIconSize(QSize(Scaled(icon.width()), Scaled(icon.height())));
        for (size_t i = 0; i < control.columnWidths.size(); ++i) {
            control.tree->header()->resizeSection(int(i), Scaled(control.columnWidths[i]));
        }
        RefreshIcons(control);
    }
}

// An index outside the list gives a transparent icon of full size, which keeps that row's text in
// line with rows that have a picture. Without an image list there is no icon at all.
QIcon RowIcon(const ControlRecord& control, int index)
{
    if (!control.images) {
        return QIcon();
    }
    const QSize device = control.images->ImageSize();
    if (index < 0 || index >= control.images->Count()) {
        QPixmap blank(Scaled(device.width()), Scaled(device.height()));
        blank.fill(Qt::transparent);
        return QIcon(blank);
    }
    return QIcon(ScaledPicture(control.images->Image(index), device));
}

void DialogState::RefreshIcons(ControlRecord& control)
{
    if (control.tree == nullptr) {
        return;
    }
    // Rows often share a picture; each index is scaled once per pass and the icon reused.
    std::map<int, QIcon> icons;
    for (int i = 0; i < control.tree->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = control.tree->topLevelItem(i);
        const int index = item->data(0, kIconRole).toInt();
        auto it = icons.find(index);
        if (it == icons.end()) {
            it = icons.emplace(index, RowIcon(control, index)).first;
        }
        item->setIcon(0, it->second);
        ApplyRowFont(control, item);
    }
}

// Places the strip on top, the menu bar at the bottom and the body between them, then the controls
// in the body. Starts from the template each time, so it can be repeated after any change of zoom,
// window size, strip or bar without stretching a control twice.
void DialogState::Relayout()
{
    if (page == nullptr) {
        return;
    }
    QWidget* window = DeviceWindowWidget();
    page->setGeometry(window->rect());
    const int width = page->width();
    const int height = page->height();
    const int top = fullScreen ? Scaled(kStripHeight) : 0;
    const int bottom = bar != nullptr ? Scaled(kBarHeight) : 0;
    strip->setGeometry(0, 0, width, top);
    strip->setVisible(fullScreen);
    if (bar != nullptr) {
        bar->setGeometry(0, height - bottom, width, bottom);
        UpdateMenuBarWidget(bar);
    }
    body->setGeometry(0, top, width, height - top - bottom);

    const QRect area = DialogUnitsToPixels(QRect(QPoint(0, 0), tmpl.size));
    // The room the body has beyond the template's area, in device pixels. A body smaller than the
    // template counts as 0, so controls are never shrunk to fit.
    const int extraWidth = std::max(0, int(body->width() / Zoom()) - area.width());
    const int extraHeight = std::max(0, int(body->height() / Zoom()) - area.height());
    for (const auto& record : controls) {
        ControlRecord& control = *record;
        QRect place = DialogUnitsToPixels(control.tmpl.place);
        // A control that ends within 6 pixels of the template's right edge is taken to span the
        // width. With an area 240 wide and a body of 300, one ending at 236 (at least 234) grows
        // by 60; one ending at 200 stays as it is.
        if (place.x() + place.width() >= area.width() - 6) {
            place.setWidth(place.width() + extraWidth);
        }
        // The same test against the lower edge, but only for the kinds that GrowsDown accepts; a
        // button there keeps its height and its place.
        if (GrowsDown(control) && place.y() + place.height() >= area.height() - 6) {
            place.setHeight(place.height() + extraHeight);
        }
        if (control.Is(ControlKind::ComboBox)) {
            // The template's height is that of the dropped-down list; the box is one line.
            place.setHeight(std::min(place.height(), 20));
        }
        // The edges are scaled and the size is their difference. Scaling widths on their own could
        // round to a gap or an overlap between controls that touch, for example at zoom 1.25.
        const int left = Scaled(place.x());
        const int topEdge = Scaled(place.y());
        control.widget->setGeometry(left, topEdge, Scaled(place.x() + place.width()) - left,
                                    Scaled(place.y() + place.height()) - topEdge);
        ApplyZoom(control);
    }
    UpdateFrameStrip(strip);
}

// Returns 0 when no control has the focus. Asks the window for its focus widget, which it
// remembers even while another program is active.
int DialogState::FocusedControl() const
{
    QWidget* focus = page != nullptr ? page->window()->focusWidget() : nullptr;
    if (focus == nullptr) {
        return 0;
    }
    for (const auto& control : controls) {
        // The focus may sit in a child, such as the edit inside a combo box; isAncestorOf alone
        // would miss the control's own widget.
        if (focus == control->widget || control->widget->isAncestorOf(focus)) {
            return control->tmpl.id;
        }
    }
    return 0;
}

// Call it only once the page is on screen: isVisible is false for every control of a hidden page,
// and nothing would get the focus.
void DialogState::TakeFocus()
{
    ControlRecord* wanted = pendingFocus != 0 ? Find(pendingFocus) : nullptr;
    if (wanted != nullptr && wanted->widget->isVisible() && wanted->widget->isEnabled()) {
        wanted->widget->setFocus(Qt::OtherFocusReason);
        return;
    }
    // Else (also when the control was hidden or disabled while the dialog was covered) the
    // first control that takes the keyboard.
    for (const auto& control : controls) {
        // The Qt::TabFocus bit leaves out widgets that the Tab key does not reach, such as plain
        // labels.
        if (control->widget->isVisible() && control->widget->isEnabled() &&
            (control->widget->focusPolicy() & Qt::TabFocus) != 0) {
            control->widget->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
}

// Ends the state that RestFocusOn began. Any id other than the resting one is ignored.
void DialogState::WakeRestingFocus(int id)
{
    if (id == 0 || id != restingFocus) {
        return;
    }
    // Cleared before the event and the notice go out, so a handler that leads back here finds
    // nothing left to wake.
    restingFocus = 0;
    // The control now shows that it has the keyboard (a field's caret), then the program hears
    // of it.
    if (ControlRecord* control = Find(id)) {
        // Sent by hand because the widget already has the focus as far as Qt knows, and setFocus
        // would then do nothing.
        QFocusEvent focusIn(QEvent::FocusIn, Qt::OtherFocusReason);
        QCoreApplication::sendEvent(control->widget, &focusIn);
        control->widget->update();
    }
    Deliver(id, Notify::FocusGained);
}

// Gives code outside the unnamed namespace access to the same single hook.
DialogStartHook& TheStartHook()
{
    return StartHook();
}

}  // namespace detail

using detail::ControlRecord;
using detail::QuietScope;

// An unknown id leaves an empty template that carries just the id, so TemplateId still answers
// with it. No widget is made here; RunModal calls Build for that.
Dialog::Dialog(int templateId) : d_(std::make_unique<detail::DialogState>())
{
    d_->self = this;
    if (const DialogTemplate* found = FindDialogTemplate(templateId)) {
        d_->tmpl = *found;
    } else {
        d_->tmpl.id = templateId;
    }
}

Dialog::Dialog(DialogTemplate dialogTemplate) : d_(std::make_unique<detail::DialogState>())
{
    d_->self = this;
    d_->tmpl = std::move(dialogTemplate);
}

Dialog::~Dialog()
{
    if (d_->running) {
        // Destroyed from inside its own loop: leave the loop first.
        d_->ended = true;
        if (d_->loop != nullptr) {
            d_->loop->exit();
        }
        // Taken off the page stack before the state goes, or the stack would keep a pointer to
        // freed memory.
        detail::RemovePage(d_.get());
    }
    // The timers have no Qt parent, so nobody else deletes them. Their ticks call into this dialog
    // and must not outlive it.
    for (auto& [id, timer] : d_->timers) {
        delete timer;
    }
    d_->timers.clear();
    // Qt deletes child widgets along with the page. Deleting a null page does nothing.
    delete d_->page;
}

int Dialog::TemplateId() const
{
    return d_->tmpl.id;
}
QString Dialog::Title() const
{
    return d_->tmpl.title;
}

// Works once per object: a later call, or one made while the dialog runs, returns the stored
// result without showing anything. Otherwise it returns when End has been called and the loop has
// been left.
int Dialog::RunModal()
{
    if (d_->started) {
        return d_->result;
    }
    d_->started = true;
    // Set before OnInit, because Deliver drops every notice of a dialog that is not running.
    d_->running = true;
    d_->Build();
    detail::PushPage(d_.get());
    OnInit();
    // End called in OnInit skips the loop altogether, and the result is returned at once.
    if (!d_->ended) {
        QEventLoop loop;
        d_->loop = &loop;
        // The page has to be raised and the window shown before TakeFocus, which passes over
        // controls that are not visible.
        detail::RaiseTopPage();
        QWidget* window = detail::DeviceWindowWidget();
        if (!window->isVisible()) {
            window->show();
            window->activateWindow();
        }
        // The focus goes where the dialog put it during OnInit.
        d_->TakeFocus();
        // A zero timer runs the hook from inside the loop, when the dialog is already up. The page
        // as context cancels the call if it is deleted first; the state is tested again because
        // the dialog may have ended in the meantime.
        QTimer::singleShot(0, d_->page, [this] {
            if (d_->running && !d_->ended && detail::TheStartHook()) {
                detail::TheStartHook()(*this);
            }
        });
        // Taking the focus can lead to a handler that calls End. QEventLoop::exit has no effect on
        // a loop that has not started, so exec would then wait for an exit that had already gone
        // by.
        if (!d_->ended) {
            loop.exec();
        }
        // The loop is a local variable; End and the destructor must not reach it after this block.
        d_->loop = nullptr;
    }
    // Stopped but left in the map, so HasTimer still answers true for them; the destructor deletes
    // them.
    for (auto& [id, timer] : d_->timers) {
        timer->stop();
    }
    d_->running = false;
    detail::RemovePage(d_.get());
    return d_->result;
}

// The latest result counts even when the dialog has already ended: End(1) followed by End(2),
// before RunModal returns, makes it return 2. The call does not unwind the caller; the loop is
// left once the running handler has returned.
void Dialog::End(int result)
{
    d_->result = result;
    if (d_->ended) {
        return;
    }
    d_->ended = true;
    // There is no loop yet during OnInit; the `ended` flag alone then keeps RunModal from starting
    // one.
    if (d_->loop != nullptr) {
        d_->loop->exit();
    }
    detail::RaiseTopPage();
}

bool Dialog::IsRunning() const
{
    return d_->running;
}
// True from the call to End on, whereas IsRunning stays true until RunModal has left its loop.
bool Dialog::IsEnded() const
{
    return d_->ended;
}

// Returns false as long as there is no page. The dialog can be switched at any time after that,
// since Relayout makes room for the strip and widens the controls.
bool Dialog::MakeFullScreen(bool okButton)
{
    if (d_->page == nullptr) {
        return false;
    }
    d_->fullScreen = true;
    d_->okButton = okButton;
    d_->Relayout();
    return true;
}

bool Dialog::CreateMenuBar(int resourceId)
{
    const MenuBarTemplate* bar = FindMenuBar(resourceId);
    return bar != nullptr && CreateMenuBar(*bar);
}

namespace {
// Copies the tree of menu items level by level, so that changes the program makes to a running
// menu do not reach the template.
std::vector<detail::MenuNode> ToNodes(const std::vector<MenuItemTemplate>& items)
{
    std::vector<detail::MenuNode> nodes;
    for (const MenuItemTemplate& item : items) {
        detail::MenuNode node;
        node.command = item.command;
        node.label = item.label;
        node.separator = item.separator;
        node.submenu = ToNodes(item.submenu);
        nodes.push_back(std::move(node));
    }
    return nodes;
}
}  // namespace

// May be called again to replace the bar: the buttons are made anew, the widget is reused. A
// template without buttons is refused and the present bar stays.
bool Dialog::CreateMenuBar(const MenuBarTemplate& bar)
{
    if (d_->page == nullptr || bar.buttons.empty()) {
        return false;
    }
    auto state = std::make_unique<detail::MenuBarState>();
    for (const MenuBarButtonTemplate& button : bar.buttons) {
        detail::MenuBarState::Button made;
        made.command = button.command;
        made.label = button.label;
        made.menu = ToNodes(button.menu);
        state->buttons.push_back(std::move(made));
    }
    // Frees the previous state. A MenuBar obtained earlier was given a pointer to it, so ask Bar()
    // again afterwards.
    d_->menuBar = std::move(state);
    if (d_->bar == nullptr) {
        d_->bar = detail::CreateMenuBarWidget(d_->page, d_.get());
        d_->bar->show();
    }
    // The new state has to be told of the widget even when that was made for an earlier bar.
    d_->menuBar->widget = d_->bar;
    d_->Relayout();
    return true;
}

MenuBar Dialog::Bar() const
{
    return MenuBar(d_->menuBar.get());
}

void Dialog::OpenMenu(int buttonCommand)
{
    d_->PopupMenu(buttonCommand);
}

bool Dialog::HasItem(int id) const
{
    return d_->Find(id) != nullptr;
}

// An unknown id also answers Static; use HasItem to tell the two apart.
ControlKind Dialog::ItemKind(int id) const
{
    const ControlRecord* control = d_->Find(id);
    return control != nullptr ? control->tmpl.kind : ControlKind::Static;
}

std::vector<int> Dialog::ItemIds() const
{
    std::vector<int> ids;
    for (const auto& control : d_->controls) {
        ids.push_back(control->tmpl.id);
    }
    return ids;
}

// The record keeps the text as given, while the widget may show a converted form of it. The scope
// drops the change notices, so a handler can set the text of its own control without being called
// again.
void Dialog::SetItemText(int id, const QString& text)
{
    ControlRecord* control = d_->Find(id);
    if (control == nullptr) {
        return;
    }
    QuietScope quiet(control);
    control->text = text;
    switch (control->tmpl.kind) {
    case ControlKind::Static:
        control->label->setText(
            DisplayOrder((control->tmpl.style & kStyleNoPrefix) != 0 ? text : ShownText(text)));
        detail::NameInReadingOrder(*control);
        break;
    case ControlKind::Picture:
        break;
    case ControlKind::Button:
    case ControlKind::CheckBox:
        control->button->setText(DisplayOrder(text));
        detail::NameInReadingOrder(*control);
        break;
    case ControlKind::Edit:
        if (control->plain != nullptr) {
            detail::SetPlainText(*control);
        } else {
            control->line->setText(text);
        }
        break;
    case ControlKind::ComboBox:
        control->line->setText(text);
        break;
    // These kinds show rows or values, not the item text; for them it is only kept in the record.
    case ControlKind::SpinList:
    case ControlKind::TreeView:
    case ControlKind::ListView:
        break;
    }
}

// Fields that hold one line are asked directly, since the user may have typed there. A multi-line
// edit is answered from the record, which has the "\r\n" line breaks that the widget lacks.
QString Dialog::ItemText(int id) const
{
    const ControlRecord* control = d_->Find(id);
    if (control == nullptr) {
        return QString();
    }
    switch (control->tmpl.kind) {
    case ControlKind::ComboBox:
        return control->line->text();
    case ControlKind::Edit:
        return control->line != nullptr ? control->line->text() : control->text;
    case ControlKind::SpinList:
        return Spin(id).SelectedText();
    default:
        return control->text;
    }
}

QString Dialog::ItemShownText(int id) const
{
    const ControlRecord* control = d_->Find(id);
    if (control == nullptr) {
        return QString();
    }
    if (control->label != nullptr) {
        return WithoutDisplayOrder(control->label->text());
    }
    if (control->button != nullptr) {
        return ShownText(control->text);
    }
    return ItemText(id);
}

// Lays the label's text out again with its own font, width and wrapping, and stops at the first
// line that does not fit. Kinds with neither a label nor a check box, and pictures, count as
// fitting.
bool Dialog::ItemTextFits(int id) const
{
    const ControlRecord* control = d_->Find(id);
    if (control != nullptr && control->Is(ControlKind::CheckBox)) {
        return detail::CheckBoxTextFits(control->widget);
    }
    if (control == nullptr || control->label == nullptr || control->Is(ControlKind::Picture)) {
        return true;
    }
    const QLabel* label = control->label;
    const QRect room = label->contentsRect();
    // A line shows when it is no wider than the label and its baseline lies inside it (the
    // descenders of the last line may touch the edge, as the handheld's labels let them).
    qreal y = 0;
    // A QTextLayout handles a single paragraph, so the text is split at line breaks while `y` runs
    // on through all of them.
    for (const QString& paragraph : label->text().split(QLatin1Char('\n'))) {
        QTextLayout layout(paragraph, label->font());
        QTextOption option;
        option.setWrapMode(label->wordWrap() ? QTextOption::WordWrap : QTextOption::NoWrap);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(room.width());
            line.setPosition(QPointF(0, y));
            if (line.naturalTextWidth() > room.width() || y + line.ascent() > room.height()) {
                layout.endLayout();
                return false;
            }
            y += line.height();
        }
        layout.endLayout();
    }
    return true;
}

// Turns the widget's present geometry back into device pixels, so it includes any stretching by
// Relayout and is relative to the parent widget.
QRect Dialog::ItemPlace(int id) const
{
    const ControlRecord* control = d_->Find(id);
    if (control == nullptr) {
        return QRect();
    }
    const QRect g = control->widget->geometry();
    const double zoom = detail::Zoom();
    return QRect(int(std::lround(g.x() / zoom)), int(std::lround(g.y() / zoom)),
                 int(std::lround(g.width() / zoom)), int(std::lround(g.height() / zoom)));
}

// repaint draws before it returns, where update would wait for the event loop. A handler busy with
// long work can show its progress this way.
void Dialog::RedrawNow()
{
    if (d_->page != nullptr && d_->page->isVisible()) {
        d_->page->repaint();
    }
}

void Dialog::ShowItem(int id, bool shown)
{
    ControlRecord* control = d_->Find(id);
    if (control == nullptr) {
        return;
    }
    QuietScope quiet(control);
    // Remembered apart from the widget, whose isVisible is also false while the page itself is
    // hidden. IsItemShown answers with this wish, IsItemVisible with what is on screen.
    control->shown = shown;
    control->widget->setVisible(shown);
}

bool Dialog::IsItemVisible(int id) const
{
    const ControlRecord* control = d_->Find(id);
    return control != nullptr && control->widget->isVisible();
}

bool Dialog::IsItemShown(int id) const
{
    const ControlRecord* control = d_->Find(id);
    return control != nullptr && control->shown;
}

void Dialog::EnableItem(int id, bool enabled)
{
    if (ControlRecord* control = d_->Find(id)) {
        // Disabling the control that has the focus makes Qt move the focus on; the notices of that
        // move are dropped.
        QuietScope quiet(control);
        control->widget->setEnabled(enabled);
    }
}

bool Dialog::IsItemEnabled(int id) const
{
    const ControlRecord* control = d_->Find(id);
    return control != nullptr && control->widget->isEnabled();
}

void Dialog::SetItemFont(int id, const QFont& font)
{
    ControlRecord* control = d_->Find(id);
    if (control == nullptr) {
        return;
    }
    control->font = font;
    // A font set in points reports a pixel size of -1. It is converted at the device's resolution,
    // since ScaledFont and later zoom changes start from this record; at 96 dpi, 9 points would
    // become 12 pixels.
    if (control->font.pixelSize() <= 0) {
        control->font.setPixelSize(int(font.pointSizeF() * kDeviceDpi / 72.0));
    }
    control->widget->setFont(detail::ScaledFont(control->font));
}

QFont Dialog::ItemFont(int id) const
{
    const ControlRecord* control = d_->Find(id);
    return control != nullptr ? control->font : QFont();
}

void Dialog::SetItemColours(int id, const QColor& text, const QColor& background)
{
    ControlRecord* control = d_->Find(id);
    if (control == nullptr) {
        return;
    }
    control->textColour = text;
    control->background = background;
    QPalette palette = control->widget->palette();
    // Text fields are painted with the Text and Base colours of the palette, other widgets with
    // WindowText and Window. A combo box counts as a field because of its edit.
    const bool edit = control->line != nullptr || control->plain != nullptr;
    palette.setColor(edit ? QPalette::Text : QPalette::WindowText, text);
    // An invalid colour means no wish for the background: palette and filling stay as they are.
    if (background.isValid()) {
        palette.setColor(edit ? QPalette::Base : QPalette::Window, background);
        control->widget->setAutoFillBackground(true);
    }
    control->widget->setPalette(palette);
}

void Dialog::SetItemPicture(int id, const QImage& picture)
{
    ControlRecord* control = d_->Find(id);
    if (control == nullptr || control->label == nullptr) {
        return;
    }
    // The unscaled picture is kept so that ApplyZoom can scale it afresh from the source.
    control->picture = picture;
    control->label->setPixmap(detail::ScaledPicture(picture, picture.size()));
}

void Dialog::SetAccessibleTitle(const QString& name)
{
    if (d_->page != nullptr) {
        d_->page->setAccessibleName(ReadingOrderOfShown(name));
    }
}

// An empty name leaves the present one in place, but the description is always replaced, so an
// empty one clears it.
void Dialog::SetItemAccessibleName(int id, const QString& name, const QString& description)
{
    ControlRecord* control = d_->Find(id);
    if (control == nullptr) {
        return;
    }
    const QString spoken = ReadingOrderOfShown(name);
    const QString about = ReadingOrderOfShown(description);
    QList<QWidget*> named{control->widget};
    if (control->combo != nullptr && control->line != nullptr) {
        // The edit inside a combo box is what a screen reader reads while one types.
        named << control->line;
    }
    for (QWidget* widget : named) {
        // Without a name of its own, a control is read by its text.
        if (!spoken.isEmpty()) {
            widget->setAccessibleName(spoken);
            // From now on the name is the program's, and NameInReadingOrder leaves it alone when
            // the text changes.
            widget->setProperty(detail::kReadingNameProperty, false);
        }
        widget->setAccessibleDescription(about);
    }
}

void Dialog::SetItemLabel(int labelId, int fieldId)
{
    ControlRecord* label = d_->Find(labelId);
    ControlRecord* field = d_->Find(fieldId);
    if (label == nullptr || field == nullptr || label->label == nullptr) {
        return;
    }
    // A screen reader takes the label's text as the name of its buddy. For a combo box that has to
    // be the inner edit, which is where the focus goes.
    label->label->setBuddy(field->line != nullptr ? field->line : field->widget);
}

void Dialog::SetFocusTo(int id)
{
    ControlRecord* control = d_->Find(id);
    if (control == nullptr) {
        return;
    }
    if (!d_->page->isVisible()) {
        // Not on screen yet: the focus goes there when the dialog appears.
        d_->pendingFocus = id;
        return;
    }
    control->widget->setFocus(Qt::OtherFocusReason);
}

// Gives a control the keyboard without telling the program. FocusGained is held back until
// WakeRestingFocus is called for this id.
void Dialog::RestFocusOn(int id)
{
    ControlRecord* control = d_->Find(id);
    if (control == nullptr) {
        return;
    }
    // Only for a control that has the focus and is not resting yet; a repeated call would
    // otherwise send it a second FocusOut.
    if (d_->page->isVisible() && d_->FocusedControl() == id && d_->restingFocus != id) {
        // It keeps the keyboard, but stops showing it (a field's caret) as though it had lost
        // it: the field then does what it does when the user leaves it.
        QFocusEvent focusOut(QEvent::FocusOut, Qt::OtherFocusReason);
        QCoreApplication::sendEvent(control->widget, &focusOut);
    }
    // The focus notice that the move would send is the one held back.
    d_->lastFocus = id;
    // Both ids are set before SetFocusTo, because Qt sends the focus events from within setFocus.
    d_->restingFocus = id;
    SetFocusTo(id);
    control->widget->update();
}

// While the page is not on screen, this is the control that is to get the focus when it appears.
int Dialog::FocusedItem() const
{
    if (d_->page == nullptr || !d_->page->isVisible()) {
        return d_->pendingFocus;
    }
    return d_->FocusedControl();
}

void Dialog::SetChecked(int id, bool checked)
{
    ControlRecord* control = d_->Find(id);
    if (control != nullptr && control->Is(ControlKind::CheckBox)) {
        QuietScope quiet(control);
        control->button->setChecked(checked);
    }
}

bool Dialog::IsChecked(int id) const
{
    const ControlRecord* control = d_->Find(id);
    return control != nullptr && control->Is(ControlKind::CheckBox) && control->button->isChecked();
}

// Without a selection both ends are the caret's position. Controls that hold no editable text give
// a default TextSelection.
TextSelection Dialog::ItemSelection(int id) const
{
    const ControlRecord* control = d_->Find(id);
    if (control == nullptr) {
        return {};
    }
    if (control->line != nullptr) {
        const QLineEdit* line = control->line;
        if (line->hasSelectedText()) {
            const int start = line->selectionStart();
            return {start, start + int(line->selectedText().size())};
        }
        return {line->cursorPosition(), line->cursorPosition()};
    }
    if (control->plain != nullptr) {
        // Positions count "\r\n" as two characters, as the text reads.
        const QTextCursor cursor = control->plain->textCursor();
        const QString shown = control->plain->toPlainText();
        // Adds one for each line break before the position. For "ab\r\ncd" the widget holds
        // "ab\ncd"; the caret before "c" is at 3 there and becomes 4.
        auto toText = [&shown](int at) {
            return at + int(shown.left(at).count(QLatin1Char('\n')));
        };
        return {toText(cursor.selectionStart()), toText(cursor.selectionEnd())};
    }
    return {};
}

// A negative `end` means the end of the text, and other positions are clamped to it, so 0 and -1
// select everything. No notice goes out.
void Dialog::SetItemSelection(int id, int start, int end)
{
    ControlRecord* control = d_->Find(id);
    if (control == nullptr) {
        return;
    }
    QuietScope quiet(control);
    if (control->line != nullptr) {
        const int length = int(control->line->text().size());
        start = std::clamp(start, 0, length);
        end = end < 0 ? length : std::clamp(end, 0, length);
        if (start == end) {
            control->line->setCursorPosition(start);
        } else {
            // The caret stands at the end, so that typing replaces the selected letters.
            control->line->setCursorPosition(std::min(start, end));
            control->line->setSelection(std::min(start, end), std::abs(end - start));
        }
        return;
    }
    if (control->plain != nullptr) {
        const QString& text = control->text;
        const int length = int(text.size());
        start = std::clamp(start, 0, length);
        end = end < 0 ? length : std::clamp(end, 0, length);
        // The reverse of ItemSelection: in "ab\r\ncd" position 4 has one "\r\n" before it and
        // becomes 3. Position 3, between the two characters of the break, also gives 3.
        auto toShown = [&text](int at) {
            return at - int(text.left(at).count(QLatin1String("\r\n")));
        };
        // The first setPosition places the anchor, the second drags the caret to the end. The
        // cursor is a copy and takes effect only through setTextCursor.
        QTextCursor cursor = control->plain->textCursor();
        cursor.setPosition(toShown(start));
        cursor.setPosition(toShown(end), QTextCursor::KeepAnchor);
        control->plain->setTextCursor(cursor);
    }
}

bool Dialog::CopySelection(int id) const
{
    const ControlRecord* control = d_->Find(id);
    if (control == nullptr) {
        return false;
    }
    const TextSelection selection = ItemSelection(id);
    if (selection.start == selection.end) {
        return false;
    }
    // The positions fit this text because ItemSelection and ItemText both count a line break in a
    // multi-line edit the way the record stores it.
    const QString text = ItemText(id).mid(selection.start, selection.end - selection.start);
    CopyToClipboard(text);
    return true;
}

// An unknown id or a control of another kind gives a view on null instead of one on the wrong
// widget. The three methods below do the same.
ListView Dialog::List(int id) const
{
    ControlRecord* control = d_->Find(id);
    return ListView(control != nullptr && control->Is(ControlKind::ListView) ? control : nullptr);
}

TreeView Dialog::Tree(int id) const
{
    ControlRecord* control = d_->Find(id);
    return TreeView(control != nullptr && control->Is(ControlKind::TreeView) ? control : nullptr);
}

ComboBox Dialog::Combo(int id) const
{
    ControlRecord* control = d_->Find(id);
    return ComboBox(control != nullptr && control->Is(ControlKind::ComboBox) ? control : nullptr);
}

SpinList Dialog::Spin(int id) const
{
    ControlRecord* control = d_->Find(id);
    return SpinList(control != nullptr && control->Is(ControlKind::SpinList) ? control : nullptr);
}

// Setting a timer that exists restarts it with the new interval. It ticks until KillTimer or the
// end of RunModal, also while another dialog runs on top, because the nested loop serves its
// events too.
void Dialog::SetTimer(int timerId, int milliseconds)
{
    // For a new id the map creates a null entry, and the reference lets the timer be stored
    // straight into it.
    QTimer*& timer = d_->timers[timerId];
    if (timer == nullptr) {
        timer = new QTimer;
        QObject::connect(timer, &QTimer::timeout, timer, [this, timerId] {
            if (d_->running && !d_->ended) {
                OnTimer(timerId);
            }
        });
    }
    // A negative time counts as 0, which ticks on each round of the event loop.
    timer->start(std::max(0, milliseconds));
}

bool Dialog::KillTimer(int timerId)
{
    const auto it = d_->timers.find(timerId);
    if (it == d_->timers.end()) {
        return false;
    }
    // Stopped at once, since the deletion below waits for the event loop and no further tick may
    // come before it.
    it->second->stop();
    // The timer may be the one whose tick is running now.
    it->second->deleteLater();
    d_->timers.erase(it);
    return true;
}

bool Dialog::HasTimer(int timerId) const
{
    return d_->timers.count(timerId) != 0;
}

// Calls the handler directly, past the checks in Deliver: it also gets through inside a QuietScope
// or after End.
void Dialog::SendCommand(int id, Notify code)
{
    OnCommand(id, code);
}

// In the order of the page stack. Dialogs that have ended but not yet left their loop are
// included.
std::vector<Dialog*> RunningDialogs()
{
    std::vector<Dialog*> dialogs;
    for (detail::DialogState* state : detail::PageStack()) {
        if (state->running) {
            dialogs.push_back(state->self);
        }
    }
    return dialogs;
}

// Searches from the top and skips those that have ended: with B running above A, and B already
// ended, the answer is A. Null when none is left.
Dialog* TopDialog()
{
    const std::vector<Dialog*> dialogs = RunningDialogs();
    for (auto it = dialogs.rbegin(); it != dialogs.rend(); ++it) {
        if (!(*it)->IsEnded()) {
            return *it;
        }
    }
    return nullptr;
}

// Returns the previous hook so that the caller can put it back. An empty one switches it off.
// RunModal looks the hook up when its zero timer fires, so one set during OnInit still counts for
// that dialog.
DialogStartHook SetDialogStartHook(DialogStartHook hook)
{
    DialogStartHook previous = std::move(detail::TheStartHook());
    detail::TheStartHook() = std::move(hook);
    return previous;
}

}  // namespace pavex::platform
