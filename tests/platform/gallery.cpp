// Shows a dialog made of every kind of control in the device window, so that the look can be
// checked by eye or by screenshot: platform_gallery [--zoom Z] [--menu] [--box] [--seconds N]
#include "platform/device_window.h"
#include "platform/fonts.h"
#include "platform/image_list.h"
#include "platform/message_box.h"
#include "platform/resources.h"
#include "recording_dialog.h"

#include <QApplication>
#include <QPainter>
#include <QTimer>

using namespace pavex::platform;

namespace {

// Fills the sample dialog with content in its controls and leaves it on screen until the Exit
// command or a timer ends it. main reads the arguments, sets the zoom and registers menu bar 1
// before running the dialog, because OnInit creates the bar from that registration and reads the
// flags that main has set. Disc paints the icons for the route list, which takes the place of the
// tree when --list is given.
QImage Disc(QColor colour)
{
    QImage image(16, 16, QImage::Format_RGB32);
    // A QImage of a given size starts with undefined pixels, and the ellipse covers no more than
    // the middle 10 by 10, so the rest must be filled first.
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(colour);
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(QRectF(3, 3, 10, 10));
    return image;
}

class Gallery : public RecordingDialog {
public:
    using RecordingDialog::RecordingDialog;
    // OnInit reads these three flags, so they have to be set before RunModal.
    bool openMenu = false;
    bool showBox = false;
    bool showList = false;

protected:
    void OnInit() override
    {
        MakeFullScreen();
        // The number has to match a registered bar; main registers 1.
        CreateMenuBar(1);
        const QFont bold = CreateDisplayFont(QStringLiteral("DejaVu Sans"), true);
        SetItemFont(1027, bold);
        SetItemFont(1010, bold);
        // A doubled ampersand stands for one shown ampersand, so this reads "Bread & Butter
        // Metro".
        SetItemText(1027, QStringLiteral("Bread && Butter Metro"));
        SetItemText(1046, QStringLiteral("museum"));
        SetItemColours(1046, QColor(255, 0, 0));
        Combo(1005).AddItem(QStringLiteral("Opéra;"));
        SetItemText(1005, QStringLiteral("Opéra;"));
        // The end is exclusive: 3 to 6 of the six characters in "Opéra;" marks "ra;".
        SetItemSelection(1005, 3, 6);
        for (const char* language : {"English", "Français", "Deutsch"}) {
            Spin(1048).AddItem(QString::fromUtf8(language));
        }
        // A spin list sorts its entries, so the choice is made by prefix and not by the order of
        // adding.
        Spin(1048).SelectPrefix(QStringLiteral("Fr"));
        auto icons = std::make_shared<ImageList>();
        icons->AddMasked(Disc(QColor(0, 128, 128)));
        icons->AddMasked(Disc(QColor(220, 30, 30)));
        icons->AddMasked(Disc(QColor(250, 190, 0)));
        TreeView tree = Tree(1035);
        const char* names[] = {"Alésia", "Bastille",     "Châtelet",  "Denfert",
                               "Étoile", "Gare du Nord", "Invalides", "Jaurès",
                               "Louvre", "Madeleine",    "Nation"};
        int i = 0;
        for (const char* name : names) {
            // Bold falls on positions 1, 4, 7 and 10: Bastille, Étoile, Jaurès and Nation.
            tree.AppendItem(QString::fromUtf8(name), i++ % 3 == 1 ? std::uint32_t(kStateBold) : 0u);
        }
        tree.SelectItem(tree.ItemAt(2));
        if (showList) {
            ShowItem(1035, false);
            ShowItem(1007, true);
            ListView list = List(1007);
            list.SetImageList(icons);
            list.InsertColumn(0, QStringLiteral("Route"), 200);
            list.AppendRow(QStringLiteral("From Alésia"), 1, 0);
            list.AppendRow(QStringLiteral("Take line 4 towards Porte de Clignancourt"), 0, 4);
            list.AppendRow(QStringLiteral("Change at Châtelet"), 2, 5, kStateBold);
            // Icon -1 matches no picture in the list, which shows how a row without an icon looks.
            list.AppendRow(QStringLiteral("3 stations, about 9 minutes"), -1, 0);
            list.SelectRow(1);
            SetFocusTo(1007);
        }
        if (openMenu) {
            // OpenMenu does not return until the menu closes, so it waits for a timer and lets
            // OnInit finish first.
            QTimer::singleShot(300, [this] { OpenMenu(4); });
        }
        if (showBox) {
            QTimer::singleShot(
                300, [] { AskYesNo(QStringLiteral("Do you want to delete\r\n\"paris.pdb\" ?")); });
        }
    }
};

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    double zoom = 1.5;
    int seconds = 0;
    for (int i = 1; i < args.size(); ++i) {
        // An option given last, without its value, is skipped. For --seconds, a value that is not
        // a number becomes 0, which means no time limit.
        if (args[i] == "--zoom" && i + 1 < args.size()) {
            zoom = args[++i].toDouble();
        } else if (args[i] == "--seconds" && i + 1 < args.size()) {
            seconds = args[++i].toInt();
        }
    }
    SetDeviceZoom(zoom);
    using Item = MenuItemTemplate;
    RegisterMenuBar({1,
                     {{3, QStringLiteral("Go"), {}},
                      {4,
                       QStringLiteral("Options"),
                       {Item::Submenu(QStringLiteral("1 Pavex"),
                                      {Item::Item(40005, QStringLiteral("1 Network")),
                                       Item::Item(40001, QStringLiteral("2 Metro"))}),
                        Item::Separator(), Item::Item(40022, QStringLiteral("2 Details")),
                        Item::Item(40029, QStringLiteral("3 Back")),
                        Item::Item(40007, QStringLiteral("4 Clear")),
                        Item::Item(40009, QStringLiteral("7 Places of interest")),
                        Item::Item(40012, QStringLiteral("8 Exit"))}}}});
    Gallery dialog(SampleTemplate());
    dialog.openMenu = args.contains("--menu");
    dialog.showBox = args.contains("--box");
    dialog.showList = args.contains("--list");
    dialog.command = [](RecordingDialog& d, int id, Notify) {
        if (id == 40012) {
            d.End(0);
        }
    };
    // The template carries no greyed or checked states; this hook sets them when the menu opens.
    dialog.menuOpen = [](RecordingDialog&, int, Menu menu) {
        menu.EnableItem(40029, false);
        menu.CheckItem(40007, true);
    };
    if (seconds > 0) {
        // One timer tells the application to leave its event loop, the other ends the dialog
        // itself. With --seconds 5 both are due after 5000 ms.
        QTimer::singleShot(seconds * 1000, [] { QApplication::exit(0); });
        QTimer::singleShot(seconds * 1000, [&dialog] { dialog.End(0); });
    }
    return dialog.RunModal();
}
