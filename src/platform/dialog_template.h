#pragma once
// Dialogs are described by tables, as resource files describe them: each control has a numeric id,
// a kind, a place in dialog units, style bits and its initial text. The application keeps its
// tables in src/resources and never builds widgets itself.
#include <QRect>
#include <QString>
#include <cstdint>
#include <vector>

namespace pavex::platform {

enum class ControlKind {
    Static,    // text label
    Picture,   // a bitmap (by resource id) or an image set at run time
    Button,    // push button
    CheckBox,  // two-state check box
    Edit,      // single- or multi-line edit
    ComboBox,  // editable drop-down combo box
    SpinList,  // list box one entry high with a spin control to step through its entries
    TreeView,  // tree of items (used flat: root items only)
    ListView,  // report-style list with columns, icons and per-row data
};

// Style bits; which ones matter depends on the kind.
enum ControlStyle : std::uint32_t {
    kStyleNone = 0,
    kStyleHidden = 1u << 0,      // created invisible
    kStyleDisabled = 1u << 1,    // created greyed
    kStyleBold = 1u << 2,        // static, button, check box: bold text
    kStyleCentred = 1u << 3,     // static: text centred
    kStyleRight = 1u << 4,       // static: text right-aligned
    kStyleNoPrefix = 1u << 5,    // static: "&" shown as it is, not taken as a mnemonic marker
    kStyleMultiLine = 1u << 6,   // edit: several lines, wraps words, vertical scroll bar
    kStyleReadOnly = 1u << 7,    // edit
    kStyleWantReturn = 1u << 8,  // multi-line edit: Enter starts a line instead of being command 1
    kStyleSorted = 1u << 9,      // combo box, spin list: entries kept in case-blind order
    kStyleNoHeader = 1u << 10,   // list view: column titles not shown
    kStyleFlat = 1u << 11,       // button: drawn without a raised frame
    kStyleBorder = 1u << 12,     // static, picture: thin frame
    kStyleNoWrap = 1u << 13,     // static: one line, never wrapped
};

struct ControlTemplate {
    int id = 0;
    ControlKind kind = ControlKind::Static;
    QRect place;  // dialog units: x, y, width, height
    std::uint32_t style = kStyleNone;
    QString text;    // initial text (static, button, check box, edit, combo)
    int bitmap = 0;  // Picture: bitmap resource id (see resources.h), 0 for none
};

struct DialogTemplate {
    int id = 0;
    QString title = QStringLiteral("Pavex");
    // Size of the template in dialog units. Controls whose right or bottom edge reaches within
    // a few units of it stretch when the device window is enlarged.
    QSize size = QSize(160, 165);
    std::vector<ControlTemplate> controls;
};

// Dialog units to logical pixels of the device screen. The handheld's dialog font has base units
// of 6 × 13 pixels, so one horizontal unit is 1.5 pixels and one vertical unit 1.625 pixels; a
// full-width template is 160 units wide.
QRect DialogUnitsToPixels(const QRect& units);
int HorizontalUnitsToPixels(int units);
int VerticalUnitsToPixels(int units);

}  // namespace pavex::platform
