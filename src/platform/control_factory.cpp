// The control factory: the widgets of a dialog's page, made from its template.
#include "platform/detail/state.h"
#include "platform/resources.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyleOptionButton>
#include <QStyleOptionFocusRect>
#include <QStyle>
#include <QStylePainter>
#include <QTreeWidget>

namespace pavex::platform::detail {

namespace {

// An edit keeps its selection when it loses the focus, as the handheld's edits do: the program
// reads the selection of a field after a menu or another dialog has had the focus.
class SelectionKeepingLineEdit : public QLineEdit {
public:
    using QLineEdit::QLineEdit;

protected:
    void focusOutEvent(QFocusEvent* event) override
    {
        // The selection is read before the base class runs, since that may clear it. With no
        // selection the start is -1 and nothing is restored.
        const int start = selectionStart();
        const int length = int(selectedText().size());
        QLineEdit::focusOutEvent(event);
        // If the base class left the selection alone it is not set again, which could move the
        // cursor to its other end.
        if (start >= 0 && length > 0 && !hasSelectedText()) {
            setSelection(start, length);
        }
    }
};

// A field draws neither caret nor focus frame while the focus rests on it (RestFocusOn), so
// that the window looks as it does with no control at the keyboard; both come with the first
// key or tap, which sends the focus-in held back.
class FieldComboBox : public QComboBox {
public:
    // The dialog's state is only borrowed and is read at each event and paint, so it must outlive
    // the box.
    FieldComboBox(QWidget* parent, const DialogState* dialog, int id)
        : QComboBox(parent), dialog_(dialog), id_(id)
    {
    }

protected:
    void focusInEvent(QFocusEvent* event) override
    {
        // The base class is not called, so the edit inside does not learn of the focus and shows
        // no caret. The box is only repainted.
        if (Resting()) {
            update();
            return;
        }
        QComboBox::focusInEvent(event);
    }

    void paintEvent(QPaintEvent* event) override
    {
        if (!Resting()) {
            QComboBox::paintEvent(event);
            return;
        }
        QStylePainter painter(this);
        // The style draws the label with the painter's current pen, so it has to be set before the
        // controls are drawn.
        painter.setPen(palette().color(QPalette::Text));
        QStyleOptionComboBox option;
        initStyleOption(&option);
        // Clearing this flag removes the focus frame. The frame and arrow are then drawn first and
        // the label on top of them.
        option.state &= ~QStyle::State_HasFocus;
        painter.drawComplexControl(QStyle::CC_ComboBox, option);
        painter.drawControl(QStyle::CE_ComboBoxLabel, option);
    }

private:
    // Resting ends when restingFocus no longer holds this id. Nothing here watches for that, so
    // the change shows with the next event or repaint.
    bool Resting() const { return dialog_->restingFocus == id_; }

    const DialogState* dialog_;
    int id_;
};

// A static draws its text as the device does, whatever the script:
// - from its own left, centre or right, also for a Hebrew text (whose reversed letters would
//   otherwise make the toolkit align it from the other side);
// - one line on the baseline of the control's own font, so that a caption whose letters come
//   from a taller fallback font (Thai, Japanese) stands level with the value beside it;
// - a line wider than the control from its beginning, cut at its end with an ellipsis (centred,
//   it would lose both ends).
class StaticLabel : public QLabel {
public:
    using QLabel::QLabel;

protected:
    void paintEvent(QPaintEvent* event) override
    {
        // Pictures use this class too; they and empty labels are left to QLabel.
        if (text().isEmpty() || !pixmap().isNull()) {
            QLabel::paintEvent(event);
            return;
        }
        QPainter painter(this);
        // QLabel's painting is skipped from here on, so the border must be drawn by hand.
        // contentsRect below leaves its width out.
        drawFrame(&painter);
        const QRect room = contentsRect();
        const QColor colour =
            palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, foregroundRole());
        painter.setPen(colour);
        painter.setFont(font());
        const Qt::Alignment horizontal = alignment() & Qt::AlignHorizontal_Mask;
        if (wordWrap()) {
            // AlignAbsolute keeps left as left in a right-to-left layout, and the forced direction
            // does the same for the paragraph. Wrapped text starts at the top whatever the
            // vertical alignment.
            const int flags = int(horizontal | Qt::AlignAbsolute | Qt::AlignTop) |
                              Qt::TextWordWrap | Qt::TextForceLeftToRight;
            painter.drawText(room, flags, text());
            return;
        }
        const QFontMetrics metrics(font());
        QString line = text();
        int width = metrics.horizontalAdvance(line);
        int x = room.left();
        // A line that is too wide keeps x at the left edge whatever its alignment. In a room of
        // 100, a centred line of 140 would start at -20; here it starts at 0 and is shortened. A
        // line of 60 starts at 20 when centred and at 40 when aligned right.
        if (width > room.width()) {
            line = metrics.elidedText(line, Qt::ElideRight, room.width());
            width = metrics.horizontalAdvance(line);
        } else if ((horizontal & Qt::AlignHCenter) != 0) {
            x += (room.width() - width) / 2;
        } else if ((horizontal & Qt::AlignRight) != 0) {
            x += room.width() - width;
        }
        // The baseline comes from the control's font alone, so a taller fallback font cannot shift
        // it.
        int baseline = room.top() + metrics.ascent();
        if ((alignment() & Qt::AlignVCenter) != 0) {
            // With a room 20 high, a font height of 16 and an ascent of 12, the baseline lies 2 +
            // 12 = 14 below the top.
            baseline = room.top() + (room.height() - metrics.height()) / 2 + metrics.ascent();
        } else if ((alignment() & Qt::AlignBottom) != 0) {
            // QRect::bottom() is the last row inside the rectangle, so 1 is added to reach the
            // edge before the descent is taken off.
            baseline = room.bottom() + 1 - metrics.descent();
        }
        painter.setLayoutDirection(Qt::LeftToRight);
        painter.drawText(QPoint(x, baseline), line);
    }
};

// A check box as the device draws one: its box as large as its text at every zoom, and its
// label on as many lines as the room gives it; a tap anywhere on it toggles it.
class DeviceCheckBox : public QCheckBox {
public:
    using QCheckBox::QCheckBox;

    bool TextFits() const
    {
        const QRect room = TextRoom();
        // The text is wrapped to the room's width before it is measured. A single long word can
        // still be wider than the room, so both width and height are tested.
        const QRect needed = fontMetrics().boundingRect(room, kTextFlags, text());
        return needed.width() <= room.width() && needed.height() <= room.height();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        QStyleOptionButton option;
        initStyleOption(&option);
        const int side = IndicatorSide();
        // The box stands at the left edge, centred in height: a side of 13 in a widget 21 high
        // leaves 4 above and below.
        option.rect = QRect(0, (height() - side) / 2, side, side);
        style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &option, &painter, this);
        const QRect room = TextRoom();
        painter.setFont(font());
        painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled,
                                       QPalette::WindowText));
        painter.drawText(room, kTextFlags, text());
        if (hasFocus()) {
            QStyleOptionFocusRect focus;
            focus.initFrom(this);
            // The focus frame surrounds the text as laid out, one pixel wider on either side, and
            // not the whole room.
            focus.rect = painter.boundingRect(room, kTextFlags, text()).adjusted(-1, 0, 1, 0);
            style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, this);
        }
    }
    // The style's own hit area would follow its standard layout, which this class does not draw.
    bool hitButton(const QPoint& pos) const override { return rect().contains(pos); }

private:
    // Measuring, drawing and the focus frame share these flags. If they differed, TextFits could
    // approve a text that is then drawn cut off.
    static constexpr int kTextFlags =
        Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap | Qt::TextShowMnemonic;

    static int IndicatorSide() { return Scaled(13); }
    // The text starts after the box and a gap, 13 + 4 = 17 pixels from the left where Scaled
    // changes nothing.
    QRect TextRoom() const { return rect().adjusted(IndicatorSide() + Scaled(4), 0, 0, 0); }
};

}  // namespace

bool CheckBoxTextFits(const QWidget* widget)
{
    // DeviceCheckBox declares no meta-object of its own, so qobject_cast cannot tell it from a
    // plain check box. Null and other widgets count as fitting.
    const auto* box = dynamic_cast<const DeviceCheckBox*>(widget);
    return box == nullptr || box->TextFits();
}

// The page, body and strip come first, since the controls need the body as parent. Qt's parents
// own the widgets, while the records belong to controls; the connections below capture this, so
// the state must outlive the widgets.
void DialogState::Build()
{
    QWidget* window = DeviceWindowWidget();
    page = new QWidget(window);
    // The accessibility factory recognises a page by this property and reads the title through the
    // address in it.
    page->setProperty("pavex.page", QVariant::fromValue(quintptr(this)));
    // A child that is hidden explicitly stays hidden when its window is shown.
    page->hide();
    // A child widget does not paint its background by default, and the window would show through.
    page->setAutoFillBackground(true);
    QPalette palette = page->palette();
    palette.setColor(QPalette::Window, Qt::white);
    palette.setColor(QPalette::Base, Qt::white);
    page->setPalette(palette);
    body = new QWidget(page);
    strip = CreateFrameStrip(page, this);
    strip->hide();

    for (const ControlTemplate& item : tmpl.controls) {
        // Each record is allocated on its own because its address is kept in lambdas, in byId and
        // in a widget property. It must not move when the vector grows.
        auto record = std::make_unique<ControlRecord>();
        ControlRecord& control = *record;
        control.dialog = this;
        control.tmpl = item;
        control.text = item.text;
        control.font = DefaultControlFont();
        if ((item.style & kStyleBold) != 0) {
            control.font.setBold(true);
        }
        // The wish is stored apart from the widget, whose isVisible() is false for every control
        // while the page is hidden.
        control.shown = (item.style & kStyleHidden) == 0;
        const int id = item.id;
        // Each case has to set control.widget, which the lines after the switch use without a
        // check.
        switch (item.kind) {
        case ControlKind::Static:
        case ControlKind::Picture: {
            control.label = new StaticLabel(body);
            control.label->setTextFormat(Qt::PlainText);
            Qt::Alignment align = Qt::AlignTop;
            // Centring wins if a template sets both the centred and the right style.
            if ((item.style & kStyleCentred) != 0 || item.kind == ControlKind::Picture) {
                align |= Qt::AlignHCenter;
            } else if ((item.style & kStyleRight) != 0) {
                align |= Qt::AlignRight;
            } else {
                align |= Qt::AlignLeft;
            }
            if (item.kind == ControlKind::Picture) {
                // This replaces the flags gathered above, so a picture is centred in both
                // directions.
                align = Qt::AlignCenter;
                control.picture = LoadBitmap(item.bitmap);
            }
            control.label->setAlignment(align);
            // The wrap setting chooses the path in StaticLabel: wrapped from the top, or one line
            // with an ellipsis.
            control.label->setWordWrap((item.style & kStyleNoWrap) == 0);
            if ((item.style & kStyleBorder) != 0) {
                control.label->setFrameShape(QFrame::Box);
            }
            control.widget = control.label;
            break;
        }
        case ControlKind::Button: {
            auto* button = new QPushButton(body);
            button->setFlat((item.style & kStyleFlat) != 0);
            button->setAutoDefault(false);
            // The button is also the context object, so the connection ends with it. The id is
            // captured by value and does not depend on the loop variable.
            QObject::connect(button, &QPushButton::clicked, button,
                             [this, id] { Deliver(id, Notify::Clicked); });
            control.button = button;
            control.widget = button;
            break;
        }
        case ControlKind::CheckBox: {
            auto* box = new DeviceCheckBox(body);
            // clicked is sent for the user's taps but not when code sets the check mark, so the
            // program hears no echo of its own changes.
            QObject::connect(box, &QCheckBox::clicked, box,
                             [this, id] { Deliver(id, Notify::Clicked); });
            control.button = box;
            control.widget = box;
            break;
        }
        case ControlKind::Edit:
            if ((item.style & kStyleMultiLine) != 0) {
                control.plain = new QPlainTextEdit(body);
                control.plain->setReadOnly((item.style & kStyleReadOnly) != 0);
                control.plain->setLineWrapMode(QPlainTextEdit::WidgetWidth);
                // Tab moves on to the next control instead of going into the text.
                control.plain->setTabChangesFocus(true);
                QObject::connect(control.plain, &QPlainTextEdit::textChanged, control.plain,
                                 [this, id, rec = &control] {
                                     // textChanged fires for texts set by code as well as for
                                     // typing. While quiet is not 0 the stored text is left alone,
                                     // but the change is still passed to Deliver.
                                     if (quiet == 0) {
                                         // The widget separates lines with one character and the
                                         // record with two: "a" and "b" on two lines take 3
                                         // characters in the widget and 4 in the record, so
                                         // offsets differ by one for each break before them.
                                         rec->text = rec->plain->toPlainText().replace(
                                             QLatin1String("\n"), QLatin1String("\r\n"));
                                     }
                                     Deliver(id, Notify::TextChanged);
                                 });
                control.widget = control.plain;
            } else {
                control.line = new SelectionKeepingLineEdit(body);
                control.line->setReadOnly((item.style & kStyleReadOnly) != 0);
                // textEdited covers only the user's edits, so no quiet test is needed here.
                QObject::connect(control.line, &QLineEdit::textEdited, control.line,
                                 [this, id, rec = &control](const QString& text) {
                                     rec->text = text;
                                     Deliver(id, Notify::TextChanged);
                                 });
                control.widget = control.line;
            }
            break;
        case ControlKind::ComboBox: {
            auto* combo = new FieldComboBox(body, this, id);
            // Setting a line edit makes the combo editable and hands the edit over to it.
            combo->setLineEdit(new SelectionKeepingLineEdit(combo));
            combo->setInsertPolicy(QComboBox::NoInsert);
            // An editable combo gets a completer along with its line edit, so it is removed after
            // that step; otherwise typed text would be completed.
            combo->setCompleter(nullptr);
            combo->setMaxVisibleItems(10);
            control.combo = combo;
            // A combo's record has both combo and line set, so combo has to be tested to tell it
            // from a plain edit.
            control.line = combo->lineEdit();
            QObject::connect(control.line, &QLineEdit::textEdited, combo,
                             [this, id](const QString&) { Deliver(id, Notify::TextChanged); });
            // activated is sent only for the user's choice, even of the same entry again; a change
            // of index made by code stays silent.
            QObject::connect(combo, qOverload<int>(&QComboBox::activated), combo,
                             [this, id](int) { Deliver(id, Notify::SelectionChanged); });
            control.widget = combo;
            break;
        }
        case ControlKind::SpinList:
            control.spin = CreateSpinList(body, &control);
            control.widget = control.spin;
            break;
        case ControlKind::TreeView:
        case ControlKind::ListView: {
            auto* tree = new QTreeWidget(body);
            tree->setRootIsDecorated(false);
            tree->setSelectionMode(QAbstractItemView::SingleSelection);
            tree->setSelectionBehavior(QAbstractItemView::SelectRows);
            // The view measures one row and uses its height for the others, so all rows must be
            // equally high.
            tree->setUniformRowHeights(true);
            tree->setAllColumnsShowFocus(true);
            tree->setWordWrap(false);
            tree->setTextElideMode(Qt::ElideRight);
            tree->setColumnCount(1);
            tree->setHeaderHidden(true);
            // A double click is passed to the program below and does not open or close a branch.
            tree->setExpandsOnDoubleClick(false);
            if (item.kind == ControlKind::TreeView) {
                // Child rows start at the same left edge as their parents, and the last column
                // fills the width.
                tree->setIndentation(0);
                tree->header()->setStretchLastSection(true);
            } else {
                // Columns of a list keep their own widths, so together they may exceed the
                // control, and a scroll bar then appears.
                tree->header()->setStretchLastSection(false);
                tree->header()->setSectionResizeMode(QHeaderView::Interactive);
                tree->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
            }
            QObject::connect(tree, &QTreeWidget::itemSelectionChanged, tree,
                             [this, id] { Deliver(id, Notify::SelectionChanged); });
            QObject::connect(
                tree, &QTreeWidget::itemDoubleClicked, tree,
                [this, id](QTreeWidgetItem*, int) { Deliver(id, Notify::DoubleClicked); });
            control.tree = tree;
            control.widget = tree;
            break;
        }
        }
        // The property ties the widget to its record and also marks combo boxes for the
        // accessibility factory.
        control.widget->setProperty("pavex.control", QVariant::fromValue(quintptr(&control)));
        control.widget->setEnabled((item.style & kStyleDisabled) == 0);
        control.widget->setVisible(control.shown);
        // The record is entered before SetItemText below, which is given only the id. If two
        // controls share an id, the later one takes the map entry, while both stay in controls.
        byId[id] = &control;
        // Only the pointer moves; the record stays in place, so control and the captured addresses
        // remain valid.
        controls.push_back(std::move(record));
        // The initial text goes through the same path as the program's texts.
        self->SetItemText(id, item.text);
    }
    // The layout is done once, when all controls exist and have their texts.
    Relayout();
}

}  // namespace pavex::platform::detail
