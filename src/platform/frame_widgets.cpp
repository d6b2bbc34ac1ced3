// The painted parts of a full-screen dialog: the title strip at the top, the menu bar at the
// bottom, the items of its drop-down menus, and the spin list. They paint themselves so that
// they scale with the zoom exactly.
#include "platform/detail/painted.h"
#include "platform/detail/state.h"

#include <QAccessible>
#include <QApplication>
#include <QKeyEvent>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QStyleOptionMenuItem>
#include <QTimer>

namespace pavex::platform::detail {

namespace {

const QColor kStripTop(0x2b, 0x5c, 0xb8);
const QColor kStripBottom(0x0c, 0x35, 0x8a);
const QColor kBarFace(0xe4, 0xe9, 0xf2);
const QColor kBarLine(0x8a, 0x99, 0xb8);
const QColor kBarPressed(0x1d, 0x4a, 0xa0);
const QColor kGreyText(0x9a, 0xa3, 0xb5);

// The widget classes here are private to this source, so other code knows them by this property,
// read through PaintedPartOf, before it uses the functions at the end that cast.
constexpr const char* kPaintedProperty = "pavex.painted";

void MarkPainted(QWidget* widget, PaintedPart part)
{
    widget->setProperty(kPaintedProperty, int(part));
}

}  // namespace

// The strip holds no copy of the title or of the OK flag. It reads both from the dialog when it
// paints or is pressed, so after a change a repaint is enough.
class FrameStripWidget : public QWidget {
public:
    FrameStripWidget(QWidget* parent, DialogState* dialog) : QWidget(parent), dialog_(dialog)
    {
        MarkPainted(this, PaintedPart::TitleStrip);
    }

    DialogState* Dialog() const { return dialog_; }

    // Painting, hit testing and the button reported by StripOkButton all use this rectangle, so
    // they cannot drift apart. At zoom 1 a strip 240 wide has the button from x = 206, 30 wide,
    // with 4 pixels left at the edge and 3 above and below.
    QRect OkRect() const
    {
        const int h = height();
        const int w = Scaled(30);
        return QRect(width() - w - Scaled(4), Scaled(3), w, h - Scaled(6));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QLinearGradient gradient(0, 0, 0, height());
        gradient.setColorAt(0, kStripTop);
        gradient.setColorAt(1, kStripBottom);
        painter.fillRect(rect(), gradient);

        QFont title = DefaultControlFont();
        title.setPixelSize(14);
        title.setBold(true);
        painter.setFont(ScaledFont(title));
        painter.setPen(Qt::white);
        const QRect ok = OkRect();
        // The title's room ends 4 scaled pixels before the button, or before the strip's edge when
        // there is no button.
        const int right = dialog_->okButton ? ok.left() - Scaled(4) : width() - Scaled(4);
        painter.drawText(QRect(Scaled(8), 0, right - Scaled(8), height()),
                         Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine,
                         DisplayOrder(dialog_->tmpl.title));
        if (dialog_->okButton) {
            painter.setPen(QPen(Qt::white, std::max(1, Scaled(1.5))));
            painter.setBrush(pressed_ ? QColor(255, 255, 255, 90) : QColor(255, 255, 255, 30));
            painter.drawRoundedRect(QRectF(ok).adjusted(0.5, 0.5, -0.5, -0.5), ok.height() / 2.0,
                                    ok.height() / 2.0);
            QFont label = title;
            label.setPixelSize(11);
            painter.setFont(ScaledFont(label));
            painter.drawText(ok, Qt::AlignCenter, QStringLiteral("ok"));
        }
    }

    // A press only arms the button; the command waits for the release, so the user can still slide
    // off to cancel.
    void mousePressEvent(QMouseEvent* event) override
    {
        if (dialog_->okButton && OkRect().contains(event->position().toPoint())) {
            pressed_ = true;
            update();
        }
    }

    void mouseReleaseEvent(QMouseEvent* event) override
    {
        const bool hit = pressed_ && OkRect().contains(event->position().toPoint());
        // The pressed state is cleared before the command goes out, because its handler may run a
        // nested dialog or end this one. Delivering is the last step, and nothing of the strip is
        // used after it.
        pressed_ = false;
        update();
        if (hit) {
            dialog_->Deliver(kCmdDialogOk, Notify::Clicked);
        }
    }

private:
    DialogState* dialog_;
    bool pressed_ = false;
};

// The bar keeps nothing but the pressed command. Buttons, labels and states are read from the
// dialog's menu bar each time, and Slots works out their places anew for painting, hit testing and
// the outside callers.
class MenuBarWidget : public QWidget {
public:
    MenuBarWidget(QWidget* parent, DialogState* dialog) : QWidget(parent), dialog_(dialog)
    {
        MarkPainted(this, PaintedPart::MenuBar);
    }

    DialogState* Dialog() const { return dialog_; }

    // What a tap on the button does once it is released over it.
    void Press(int command)
    {
        // The state is checked here as well as in the mouse handler, since PressBarButton and
        // PressLater come in without a mouse release.
        const auto* button = dialog_->menuBar ? dialog_->menuBar->FindButton(command) : nullptr;
        if (button == nullptr || button->state != ButtonState::Enabled) {
            return;
        }
        // A button with a menu opens it and does not send its own command; the dialog hears from
        // the item chosen instead.
        if (!button->menu.empty()) {
            dialog_->PopupMenu(command);
        } else {
            dialog_->Deliver(command, Notify::Clicked);
        }
    }

    QFont BarFont() const
    {
        QFont font = DefaultControlFont();
        font.setPixelSize(13);
        font.setBold(true);
        return ScaledFont(font);
    }

    // A button that is on the bar, with its place in the widget's own coordinates.
    struct Slot {
        int command;
        QRect rect;
    };

    // Lays the buttons side by side from the left edge. At zoom 1 a plain button whose label
    // measures 40 is 60 wide (10 on either side), and a second one with a menu and a label of 50
    // starts at x = 60 and is 80 wide, the extra 10 being for the arrow. A button without a label
    // is 48 wide, with or without a menu. Without a menu bar the result is empty.
    std::vector<Slot> Slots() const
    {
        std::vector<Slot> parts;
        if (dialog_->menuBar == nullptr) {
            return parts;
        }
        const QFontMetrics metrics(BarFont());
        int x = 0;
        int shown = 0;
        for (const auto& button : dialog_->menuBar->buttons) {
            // The bar takes the first two buttons of its description. A hidden one is counted
            // before it is skipped, so a third does not move up into its place.
            if (shown == 2) {
                break;
            }
            ++shown;
            if (button.state == ButtonState::Hidden) {
                continue;
            }
            int w = button.label.isEmpty() ? 0 : metrics.horizontalAdvance(button.label);
            w += Scaled(20) + (button.menu.empty() ? 0 : Scaled(10));
            if (button.label.isEmpty()) {
                w = Scaled(48);
            }
            parts.push_back({button.command, QRect(x, 0, w, height())});
            x += w;
        }
        return parts;
    }

    int CommandAt(QPoint point) const
    {
        for (const Slot& slot : Slots()) {
            if (slot.rect.contains(point)) {
                return slot.command;
            }
        }
        // 0 stands for no button, which is also the resting value of pressed_.
        return 0;
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), kBarFace);
        painter.setPen(QPen(kBarLine, std::max(1, Scaled(1))));
        painter.drawLine(0, 0, width(), 0);
        painter.setFont(BarFont());
        for (const Slot& slot : Slots()) {
            // The slots were made from this same menu bar a moment ago, so the button is there to
            // be found.
            const auto* button = dialog_->menuBar->FindButton(slot.command);
            const bool enabled = button->state == ButtonState::Enabled;
            // The top scaled pixel is left out so that the pressed colour does not cover the line
            // along the bar's upper edge.
            QRect area = slot.rect.adjusted(0, Scaled(1), 0, 0);
            if (slot.command == pressed_ && enabled) {
                painter.fillRect(area, kBarPressed);
            }
            painter.setPen(!enabled ? kGreyText
                                    : (slot.command == pressed_ ? Qt::white : Qt::black));
            QRect text = area.adjusted(Scaled(10), 0, -Scaled(10), 0);
            painter.drawText(text, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine,
                             DisplayOrder(button->label));
            if (!button->menu.empty()) {
                // A small upward arrow tells that the button opens a menu above the bar.
                const double cx = text.right() - Scaled(2);
                const double cy = area.center().y();
                const double s = Scaled(3);
                QPainterPath arrow;
                // The y axis runs downwards, so the base lies at cy + s / 2 and the tip above it
                // at cy - s / 2.
                arrow.moveTo(cx - s, cy + s / 2);
                arrow.lineTo(cx + s, cy + s / 2);
                arrow.lineTo(cx, cy - s / 2);
                arrow.closeSubpath();
                painter.setRenderHint(QPainter::Antialiasing);
                painter.fillPath(arrow, painter.pen().color());
                // Smoothing goes off again so that the separator lines of this and the next button
                // stay sharp.
                painter.setRenderHint(QPainter::Antialiasing, false);
            }
            painter.setPen(QPen(kBarLine, 1));
            painter.drawLine(slot.rect.right(), Scaled(5), slot.rect.right(), height() - Scaled(5));
        }
    }

    void mousePressEvent(QMouseEvent* event) override
    {
        // A disabled button is recorded too; the release tells whether it may act, and the
        // painting does not highlight it.
        pressed_ = CommandAt(event->position().toPoint());
        update();
    }

    void mouseReleaseEvent(QMouseEvent* event) override
    {
        const int command = pressed_;
        // The release must fall on the button where the press began. A press on the empty part of
        // the bar left 0 and so hits nothing.
        const bool hit = command != 0 && CommandAt(event->position().toPoint()) == command;
        if (!hit) {
            pressed_ = 0;
            update();
            return;
        }
        // The state is looked up again, as the program may have disabled the button or changed the
        // bar while it was held down.
        const auto* button = dialog_->menuBar->FindButton(command);
        if (button == nullptr || button->state != ButtonState::Enabled) {
            pressed_ = 0;
            update();
            return;
        }
        // An update would only be queued, and the handler that Press calls may keep the thread
        // busy for long. Painting at once shows the pressed button first, and pressed_ stays set
        // until Press returns, so that repaints in between show it as well.
        repaint();
        Press(command);
        pressed_ = 0;
        update();
    }

public:
    // The command of the button held down or being carried out, 0 for none.
    int pressed_ = 0;

private:
    DialogState* dialog_;
};

// The entries and the selected index live in the widget itself. The user changes the index through
// Step, which notifies the dialog; the program reaches both fields through SpinItems and
// SpinSelected, which do not.
class SpinListWidget : public QWidget {
public:
    SpinListWidget(QWidget* parent, ControlRecord* control) : QWidget(parent), control_(control)
    {
        setFocusPolicy(Qt::StrongFocus);
        MarkPainted(this, PaintedPart::SpinList);
    }

    ControlRecord* Control() const { return control_; }

    QStringList items;
    // Index into items, or -1 for no selection.
    int selected = -1;

    // The arrows get 26 scaled pixels but at most half the control, so that a narrow one keeps
    // room for its text: a width of 40 at zoom 1 gives them 20.
    QRect ArrowArea() const
    {
        const int w = std::min(width() / 2, Scaled(26));
        return QRect(width() - w, 0, w, height());
    }

    void Step(int by)
    {
        if (items.isEmpty()) {
            return;
        }
        // With nothing selected, a step either way selects the first entry. Otherwise the index
        // stops at both ends: with three entries, a step on from 2 gives 3, is held at 2, and
        // counts as no change, so no notice is sent.
        const int next = std::clamp(selected < 0 ? 0 : selected + by, 0, int(items.size()) - 1);
        if (next != selected) {
            selected = next;
            update();
            // A screen reader says the new entry as the arrows move it.
            QAccessibleValueChangeEvent changed(this, selected);
            QAccessible::updateAccessibility(&changed);
            // The notice goes last, when the new index is stored, because the handler may read the
            // selection, change the entries or end the dialog.
            control_->dialog->Deliver(control_->tmpl.id, Notify::SelectionChanged);
        }
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        // An outline drawn with a one-pixel pen reaches one pixel beyond the rectangle's width and
        // height, so without this the right and bottom edges would fall outside the widget.
        const QRect box = rect().adjusted(0, 0, -1, -1);
        painter.fillRect(rect(), isEnabled() ? palette().base() : palette().window());
        painter.setPen(hasFocus() ? palette().highlight().color() : QColor(0x80, 0x80, 0x80));
        painter.drawRect(box);
        const QRect arrows = ArrowArea();
        const QRect text = QRect(Scaled(3), 0, arrows.left() - Scaled(5), height());
        // The upper bound matters as well as -1: the entries can be shortened through SpinItems
        // while the index still has its old value.
        if (selected >= 0 && selected < items.size()) {
            painter.setPen(palette().text().color());
            painter.drawText(text, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine,
                             DisplayOrder(items[selected]));
        }
        painter.setPen(QColor(0x80, 0x80, 0x80));
        painter.drawLine(arrows.left(), 0, arrows.left(), height());
        painter.setRenderHint(QPainter::Antialiasing);
        // The smaller measure wins, so the triangles fit both a low and a narrow control: an arrow
        // area of 26 by 20 gives 5.2 (from 26 / 5), not 6.7 (from 20 / 3).
        const double s = std::min(arrows.width() / 5.0, height() / 3.0);
        const double cy = height() / 2.0;
        const double left = arrows.left() + arrows.width() * 0.3;
        const double right = arrows.left() + arrows.width() * 0.7;
        QPainterPath back;
        back.moveTo(left - s / 2, cy);
        back.lineTo(left + s / 2, cy - s);
        back.lineTo(left + s / 2, cy + s);
        back.closeSubpath();
        QPainterPath forward;
        forward.moveTo(right + s / 2, cy);
        forward.lineTo(right - s / 2, cy - s);
        forward.lineTo(right - s / 2, cy + s);
        forward.closeSubpath();
        const QColor arrow = isEnabled() ? QColor(Qt::black) : QColor(0xa0, 0xa0, 0xa0);
        painter.fillPath(back, arrow);
        painter.fillPath(forward, arrow);
    }

    void mousePressEvent(QMouseEvent* event) override
    {
        setFocus(Qt::MouseFocusReason);
        const QRect arrows = ArrowArea();
        const QPoint at = event->position().toPoint();
        if (arrows.contains(at)) {
            // The halves meet at the centre column, which steps forward. In an area from x = 74 to
            // 99 the centre is 86, so 85 steps back and 86 steps on.
            Step(at.x() < arrows.center().x() ? -1 : 1);
        }
    }

    void keyPressEvent(QKeyEvent* event) override
    {
        switch (event->key()) {
        case Qt::Key_Left:
        case Qt::Key_Up:
            Step(-1);
            break;
        case Qt::Key_Right:
        case Qt::Key_Down:
            Step(1);
            break;
        default:
            // Keys the list does not use go to the base class, which leaves them unaccepted, so
            // that they travel on to the parent widget.
            QWidget::keyPressEvent(event);
        }
    }

    // The outline's colour shows the focus, so the list must be repainted when the focus comes and
    // when it goes.
    void focusInEvent(QFocusEvent* event) override
    {
        QWidget::focusInEvent(event);
        update();
    }
    void focusOutEvent(QFocusEvent* event) override
    {
        QWidget::focusOutEvent(event);
        update();
    }

private:
    ControlRecord* control_;
};

// Menu items are measured and drawn here, both from the menu's own font. The desktop style
// draws its check column as wide as an item is tall but measures the item with a narrow one, so
// at a large zoom it cut the labels short ("7 Places…interest").
class MenuItemStyle : public QProxyStyle {
public:
    // Naming the base style keeps whatever is not overridden here independent of the desktop's
    // style. The proxy owns the style it is given.
    MenuItemStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}

    // The size the menu proposes in contents is not used for items. The columns added here must
    // match those drawControl sets aside, or labels would be cut or float in spare room. At zoom 1
    // a label of 100 with keys of 30 takes 100 + 12 + 30 + 18 + 8 = 168, and a submenu's arrow
    // adds 10 more.
    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& contents,
                           const QWidget* widget) const override
    {
        const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
        if (type != CT_MenuItem || item == nullptr) {
            return QProxyStyle::sizeFromContents(type, option, contents, widget);
        }
        if (item->menuItemType == QStyleOptionMenuItem::Separator) {
            // A separator needs next to no width of its own, as the menu gives every item the
            // width of the widest; the height of 7 is what counts.
            return QSize(Scaled(8), Scaled(7));
        }
        const QFontMetrics metrics(item->font);
        const auto [label, keys] = Parts(item->text);
        // The markers are not drawn as characters, so they must not be measured: "&Map" is as wide
        // as "Map".
        const QString shown = ShownText(label);
        // Ink can reach past the advance width, as with a slanted or overhanging last letter, so
        // the larger of the two is taken.
        int width = std::max(metrics.horizontalAdvance(shown), metrics.boundingRect(shown).width());
        if (!keys.isEmpty()) {
            width += Scaled(kKeysGap) + metrics.horizontalAdvance(keys);
        }
        width += Scaled(kCheckColumn) + Scaled(kRightMargin) +
                 (item->menuItemType == QStyleOptionMenuItem::SubMenu ? Scaled(kArrowColumn) : 0);
        return QSize(width, metrics.height() + 2 * Scaled(kVerticalMargin));
    }

    int pixelMetric(PixelMetric metric, const QStyleOption* option,
                    const QWidget* widget) const override
    {
        switch (metric) {
        case PM_MenuPanelWidth:
            return 0;  // the panel draws its own border, inside the margins
        case PM_MenuHMargin:
        case PM_MenuVMargin:
            // At least one pixel is kept at a small zoom, because the border is drawn inside this
            // margin.
            return std::max(1, Scaled(kPanelMargin));
        default:
            return QProxyStyle::pixelMetric(metric, option, widget);
        }
    }

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override
    {
        if (element != PE_PanelMenu) {
            QProxyStyle::drawPrimitive(element, option, painter, widget);
            return;
        }
        painter->save();
        painter->fillRect(option->rect, Qt::white);
        const int line = std::max(1, Scaled(1));
        painter->setPen(QPen(kBarLine, line, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
        painter->setBrush(Qt::NoBrush);
        // A line is centred on its path, so moving the path in by half the line's width keeps all
        // of it inside the panel: a line of 3 goes in by 1.5.
        const double inset = line / 2.0;
        painter->drawRect(QRectF(option->rect).adjusted(inset, inset, -inset, -inset));
        painter->restore();
    }

    // Draws an item in the columns that sizeFromContents measured: the check column at the left,
    // then the label, with the keys at the right end of the same area, and last the margin with
    // any submenu arrow.
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override
    {
        const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
        if (element != CE_MenuItem || item == nullptr) {
            QProxyStyle::drawControl(element, option, painter, widget);
            return;
        }
        painter->save();
        const QRect area = item->rect;
        painter->fillRect(area, Qt::white);
        if (item->menuItemType == QStyleOptionMenuItem::Separator) {
            const int y = area.center().y();
            painter->setPen(QPen(kBarLine, std::max(1, Scaled(1))));
            painter->drawLine(area.left() + Scaled(4), y, area.right() - Scaled(4), y);
            painter->restore();
            return;
        }
        const bool enabled = (item->state & State_Enabled) != 0;
        // A disabled item under the pointer is not highlighted, so its grey text stays on white.
        const bool selected = enabled && (item->state & State_Selected) != 0;
        if (selected) {
            painter->fillRect(area, kBarPressed);
        }
        const QColor ink = !enabled ? kGreyText : (selected ? QColor(Qt::white) : Qt::black);
        painter->setPen(ink);
        painter->setFont(item->font);
        painter->setRenderHint(QPainter::Antialiasing);

        const int check = Scaled(kCheckColumn);
        if (item->checkType != QStyleOptionMenuItem::NotCheckable && item->checked) {
            // The tick fills the middle half of the check column: a column of 18 gives a box of 9
            // that starts 4.5 from the left.
            const QRectF box(area.left() + check * 0.25, area.center().y() - check * 0.25,
                             check * 0.5, check * 0.5);
            QPainterPath tick;
            tick.moveTo(box.left(), box.center().y());
            tick.lineTo(box.left() + box.width() * 0.4, box.bottom());
            tick.lineTo(box.right(), box.top());
            painter->strokePath(tick, QPen(ink, std::max(1.0, Zoom() * 1.5)));
        }
        // This must stay the same sum as the one sizeFromContents adds at the right.
        const int right =
            Scaled(kRightMargin) +
            (item->menuItemType == QStyleOptionMenuItem::SubMenu ? Scaled(kArrowColumn) : 0);
        const QRect text = area.adjusted(check, 0, -right, 0);
        const auto [label, keys] = Parts(item->text);
        // With TextShowMnemonic the painter handles the "&" markers itself, so the label is passed
        // with them, not through ShownText.
        const int flags = Qt::AlignVCenter | Qt::TextSingleLine | Qt::TextShowMnemonic;
        painter->drawText(text, flags | Qt::AlignLeft, label);
        if (!keys.isEmpty()) {
            painter->drawText(text, flags | Qt::AlignRight, keys);
        }
        if (item->menuItemType == QStyleOptionMenuItem::SubMenu) {
            const double s = Scaled(3);
            // The centre of the arrow column, which lies just inside the right margin: with the
            // item's right edge at 199 and zoom 1, 199 - 8 - 5 = 186.
            const double cx = area.right() - Scaled(kRightMargin) - Scaled(kArrowColumn) / 2.0;
            const double cy = area.center().y();
            QPainterPath arrow;
            arrow.moveTo(cx - s / 2, cy - s);
            arrow.lineTo(cx + s / 2, cy);
            arrow.lineTo(cx - s / 2, cy + s);
            arrow.closeSubpath();
            painter->fillPath(arrow, ink);
        }
        painter->restore();
    }

private:
    // In device pixels.
    static constexpr int kCheckColumn = 18;
    static constexpr int kRightMargin = 8;
    static constexpr int kArrowColumn = 10;
    // The least space between a label and its keys; in an item narrower than the menu the space is
    // larger, since the keys are set against the right.
    static constexpr int kKeysGap = 12;
    static constexpr int kVerticalMargin = 3;
    static constexpr int kPanelMargin = 2;

    // The label and, after a tab, the keys that choose the item.
    static std::pair<QString, QString> Parts(const QString& text)
    {
        // "Save\tCtrl+S" gives "Save" and "Ctrl+S". Without a tab the keys are empty, and callers
        // then leave out the gap as well.
        const qsizetype tab = text.indexOf(QLatin1Char('\t'));
        return tab < 0 ? std::pair(text, QString()) : std::pair(text.left(tab), text.mid(tab + 1));
    }
};

// One style serves all menus, since a widget does not own the style set on it. The application
// owns it as its parent, and the QPointer turns null when it is deleted with the application, so a
// later application gets a new one instead of a dangling pointer.
QStyle* MenuStyle()
{
    static QPointer<MenuItemStyle> style;
    if (style == nullptr) {
        style = new MenuItemStyle;
        style->setParent(qApp);
    }
    return style;
}

// Null and widgets without the mark give None. The functions below cast without a check, so a
// caller holding an unknown widget has to ask here first.
PaintedPart PaintedPartOf(const QObject* object)
{
    const QVariant part = object != nullptr ? object->property(kPaintedProperty) : QVariant();
    return part.isValid() ? PaintedPart(part.toInt()) : PaintedPart::None;
}

// The title as the program set it, without the override marks that the painting adds through
// DisplayOrder.
QString StripTitle(const QWidget* strip)
{
    return static_cast<const FrameStripWidget*>(strip)->Dialog()->tmpl.title;
}

// Without an OK button the result is a default PaintedButton; callers have to expect it.
PaintedButton StripOkButton(const QWidget* strip)
{
    const auto* widget = static_cast<const FrameStripWidget*>(strip);
    if (!widget->Dialog()->okButton) {
        return {};
    }
    return {kCmdDialogOk,
            QStringLiteral("ok"),
            widget->OkRect(),
            widget->isEnabled(),
            false,
            {QString::fromLatin1(kStripOkKey)}};
}

// The first button on the bar has F1 and the other F2, which is enough because Slots yields two at
// most. Ctrl+Return goes to the first button without a menu: when the first opens a menu and the
// second is plain, the second has both F2 and Ctrl+Return.
QStringList BarButtonKeys(int place, bool opensMenu, bool firstPlainButton)
{
    QStringList keys{place == 0 ? QStringLiteral("F1") : QStringLiteral("F2")};
    if (!opensMenu && firstPlainButton) {
        keys << QStringLiteral("Ctrl+Return");
    }
    return keys;
}

std::vector<PaintedButton> BarButtons(const QWidget* bar)
{
    const auto* widget = static_cast<const MenuBarWidget*>(bar);
    std::vector<PaintedButton> buttons;
    bool plainSeen = false;
    for (const auto& slot : widget->Slots()) {
        const auto* button = widget->Dialog()->menuBar->FindButton(slot.command);
        const bool opensMenu = !button->menu.empty();
        // Worked out before plainSeen is updated, or no button would ever count as the first plain
        // one. A disabled plain button counts too, so Ctrl+Return does not pass to the next.
        const bool firstPlain = !opensMenu && !plainSeen;
        plainSeen = plainSeen || !opensMenu;
        // The size of the list before the new entry is added is the button's place, counted from
        // 0.
        buttons.push_back({slot.command, button->label, slot.rect,
                           button->state == ButtonState::Enabled, opensMenu,
                           BarButtonKeys(int(buttons.size()), opensMenu, firstPlain)});
    }
    return buttons;
}

void PressBarButton(QWidget* bar, int command)
{
    static_cast<MenuBarWidget*>(bar)->Press(command);
}

// Returns before the press takes effect: the command runs from the event loop, so a caller is not
// held up by a handler that opens a menu or a nested dialog. As part is the timer's context, the
// press is dropped when the widget is destroyed first.
void PressLater(QWidget* part, int command)
{
    QTimer::singleShot(0, part, [part, command] {
        switch (PaintedPartOf(part)) {
        case PaintedPart::MenuBar:
            PressBarButton(part, command);
            break;
        case PaintedPart::TitleStrip: {
            DialogState* dialog = static_cast<FrameStripWidget*>(part)->Dialog();
            // Checked when the timer fires, not when the press was asked for, since the frame may
            // have changed in between. Press does the same for the bar's buttons.
            if (dialog->okButton && command == kCmdDialogOk) {
                dialog->Deliver(kCmdDialogOk, Notify::Clicked);
            }
            break;
        }
        default:
            break;
        }
    });
}

ControlRecord* SpinControl(const QWidget* spin)
{
    return static_cast<const SpinListWidget*>(spin)->Control();
}

// Acts as the user's arrow keys do, with the SelectionChanged notice when the index moves.
void StepSpin(QWidget* spin, int by)
{
    static_cast<SpinListWidget*>(spin)->Step(by);
}

// The parent widget owns the strip; the dialog state is only pointed to and has to outlive it.
QWidget* CreateFrameStrip(QWidget* parent, DialogState* dialog)
{
    return new FrameStripWidget(parent, dialog);
}

void UpdateFrameStrip(QWidget* strip)
{
    strip->update();
}

QWidget* CreateMenuBarWidget(QWidget* parent, DialogState* dialog)
{
    return new MenuBarWidget(parent, dialog);
}

// A repaint is all that changed labels or states need, because the places are not stored but
// worked out from them.
void UpdateMenuBarWidget(QWidget* bar)
{
    bar->update();
}

// In the bar's own coordinates; an empty rectangle when the button is hidden, unknown or beyond
// the first two.
QRect MenuBarButtonRect(QWidget* bar, int command)
{
    for (const auto& slot : static_cast<MenuBarWidget*>(bar)->Slots()) {
        if (slot.command == command) {
            return slot.rect;
        }
    }
    return QRect();
}

QWidget* CreateSpinList(QWidget* parent, ControlRecord* control)
{
    return new SpinListWidget(parent, control);
}

// The live list, not a copy. Changing it neither repaints nor adjusts the selected index, so the
// caller sets SpinSelected to fit and then calls UpdateSpin.
QStringList& SpinItems(QWidget* spin)
{
    return static_cast<SpinListWidget*>(spin)->items;
}
// Writing here goes past Step: the index is not held within the entries, no notice is sent and a
// screen reader is not told.
int& SpinSelected(QWidget* spin)
{
    return static_cast<SpinListWidget*>(spin)->selected;
}
void UpdateSpin(QWidget* spin)
{
    spin->update();
}

}  // namespace pavex::platform::detail
