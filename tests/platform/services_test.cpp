// The small services: image lists with white transparent, message boxes answered by the
// harness, the wait cursor, the clipboard and the fonts of the device screen.
#include "platform/clipboard.h"
#include "platform/device_window.h"
#include "platform/fonts.h"
#include "platform/image_list.h"
#include "platform/message_box.h"
#include "platform/testing/application.h"
#include "platform/testing/dialog_harness.h"
#include "platform/wait_cursor.h"
#include "recording_dialog.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QMessageBox>
#include <QTimer>
#include <QFontInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace pavex::platform {
namespace {

using testing::DialogHarness;

// A 16 × 16 picture on white with a teal square in the middle.
QImage Square(int width = 16)
{
    QImage image(width, 16, QImage::Format_RGB888);
    image.fill(Qt::white);
    QPainter painter(&image);
    // Covers pixels 4 to 11 both ways, so (8, 8) is inside and (0, 0) is background. In a narrower
    // picture the square is clipped: at width 10 it ends at x 9.
    painter.fillRect(4, 4, 8, 8, QColor(0, 128, 128));
    return image;
}

TEST(ImageListTest, WhiteBecomesTransparentAndOtherColoursStay)
{
    ImageList list;
    // AddMasked returns the index of the first picture it added.
    EXPECT_EQ(list.AddMasked(Square()), 0);
    const QImage image = list.Image(0);
    EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0);
    EXPECT_EQ(image.pixel(8, 8), qRgb(0, 128, 128));
    EXPECT_EQ(qAlpha(image.pixel(8, 8)), 255);

    // Another key colour leaves white alone.
    EXPECT_EQ(list.AddMasked(Square(), qRgb(0, 128, 128)), 1);
    // qRgb yields alpha 255, so this one comparison shows both that white kept its colour and that
    // it stayed opaque.
    EXPECT_EQ(list.Image(1).pixel(0, 0), qRgb(255, 255, 255));
    EXPECT_EQ(qAlpha(list.Image(1).pixel(8, 8)), 0);
}

TEST(ImageListTest, StripsSplitAndMissingPicturesAddNothing)
{
    ImageList list;
    // A picture 48 wide is cut into three of 16, at indexes 0 to 2. The result is the first of
    // them.
    EXPECT_EQ(list.AddMasked(Square(48)), 0);
    EXPECT_EQ(list.Count(), 3);
    // A null picture uses up no index, so the next one added below gets 3.
    EXPECT_EQ(list.AddMasked(QImage()), -1);
    EXPECT_EQ(list.Count(), 3) << "the next picture takes the missing one's index";
    // A picture narrower than the list's size still makes one full entry. Its 10 columns are
    // padded to 16, and x 13 lies in the padding.
    EXPECT_EQ(list.AddMasked(Square(10)), 3);
    EXPECT_EQ(list.Image(3).size(), QSize(16, 16));
    EXPECT_EQ(qAlpha(list.Image(3).pixel(13, 8)), 0) << "padding is transparent";
    // An index past the end gives a null image.
    EXPECT_TRUE(list.Image(4).isNull());

    // The list can be made for another picture size; a height of 17 must survive without being cut
    // to the 16 used above.
    ImageList stops(QSize(16, 17));
    QImage tall(16, 17, QImage::Format_RGB32);
    tall.fill(Qt::red);
    EXPECT_EQ(stops.AddMasked(tall), 0);
    EXPECT_EQ(stops.Image(0).size(), QSize(16, 17));
}

TEST(MessageBoxTest, TheHarnessAnswersBoxesInTurnAndKeepsTheirTexts)
{
    DialogHarness harness;
    // One queued answer serves one box. The first question takes it, and the second finds the
    // queue empty and gets No.
    harness.AnswerNextBox(BoxAnswer::Yes);
    EXPECT_EQ(AskYesNo(QStringLiteral("Do you want to delete\r\n\"a.pdb\" ?")), BoxAnswer::Yes);
    EXPECT_EQ(AskYesNo(QStringLiteral("Again?")), BoxAnswer::No) << "no answer queued";
    ShowErrorBox(QStringLiteral("Error\r\nNothing"));
    ASSERT_EQ(harness.Boxes().size(), 3u);
    EXPECT_EQ(harness.Boxes()[0].kind, BoxKind::YesNo);
    EXPECT_TRUE(harness.Boxes()[0].answered);
    EXPECT_EQ(harness.Boxes()[2].kind, BoxKind::Error);
    EXPECT_EQ(harness.BoxTexts().last(), "Error\r\nNothing");
    // The second question and the error box both appeared without a queued answer; boxes like
    // these are still recorded with their texts.
    EXPECT_EQ(harness.UnansweredBoxes(), 2);
}

TEST(MessageBoxTest, ABoxFromInsideADialogIsAnsweredThere)
{
    DialogHarness harness;
    RecordingDialog dialog(SampleTemplate());
    // Starts with a value the test does not expect, so No at the end proves that the command
    // handler ran and the box was answered.
    BoxAnswer answer = BoxAnswer::Cancel;
    dialog.command = [&](RecordingDialog&, int id, Notify) {
        // Only this command raises a box, so the single queued answer cannot be used up by another
        // notification.
        if (id == 40024) {
            answer = AskYesNo(QStringLiteral("Do you want to delete\r\n\"x\" ?"));
        }
    };
    harness.AnswerNextBox(BoxAnswer::No);
    harness.Run(dialog, [](Dialog& d) {
        d.SendCommand(40024);
        d.End(1);
    });
    EXPECT_EQ(answer, BoxAnswer::No);
    EXPECT_EQ(harness.UnansweredBoxes(), 0);
}

// The boxes as the toolkit draws them: a reversed Hebrew text, whose breaks read "\n\r", shows
// each line in its own left-to-right override with no stray carriage return or blank line, and
// every box stays inside the device window at every zoom, buttons included.
TEST(MessageBoxTest, ShownBoxesReadLineByLineAndStayInsideTheWindow)
{
    // U+202D starts a left-to-right override and U+202C ends it. Each shown line needs its own
    // pair.
    const QChar lro(0x202D);
    const QChar pdf(0x202C);
    struct Case {
        BoxKind kind;
        QString text;
        QStringList lines;  // as shown, without the overrides
    };
    // The first text mixes "\r\n" and "\n\r", and either pair must count as one break. Breaking at
    // each of the two characters would put blank lines between the three expected ones.
    const Case cases[] = {
        {BoxKind::Error,
         QStringLiteral("\u05d4\u05d0\u05d9\u05d2\u05e9\r\n\u05d0\u05e6\u05d5\u05de "
                        "\u05ea\u05e0\u05d7\u05ea\n\r\u05dd\u05ea\u05e0\u05d6\u05d4 "
                        "\u05d0\u05dc"),
         {QStringLiteral("\u05d4\u05d0\u05d9\u05d2\u05e9"),
          QStringLiteral("\u05d0\u05e6\u05d5\u05de \u05ea\u05e0\u05d7\u05ea"),
          QStringLiteral("\u05dd\u05ea\u05e0\u05d6\u05d4 \u05d0\u05dc")}},
        {BoxKind::YesNo,
         QStringLiteral("Do you want to delete\r\n\"thessaloniki-and-suburbs-2026.pdb\" ?"),
         {QStringLiteral("Do you want to delete"),
          QStringLiteral("\"thessaloniki-and-suburbs-2026.pdb\" ?")}},
    };
    DialogHarness harness;
    RecordingDialog dialog(SampleTemplate());
    harness.Run(dialog, [&](Dialog& d) {
        // Takes the harness's hook out so that real message boxes open, and keeps it to be put
        // back at the end.
        const BoxHook answering = SetMessageBoxHook({});
        for (const double zoom : {1.0, 2.0, DefaultDeviceZoom()}) {
            SetDeviceZoom(zoom);
            for (const Case& c : cases) {
                QString shown;
                QRect place;
                QRect area;
                QList<QRect> buttons;
                // Queued before the box is opened, because the call that shows it waits for an
                // answer. The timer fires inside that wait, reads the box and ends it with
                // done(0).
                QTimer::singleShot(0, [&] {
                    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                    ASSERT_NE(box, nullptr);
                    shown = box->text();
                    // The frame is included, so the title bar and borders have to fit in the
                    // window too, not just the contents.
                    place = box->frameGeometry();
                    const QWidget* owner = box->parentWidget()->window();
                    // Measured anew for each box, since the window's size follows the zoom.
                    area = QRect(owner->mapToGlobal(QPoint(0, 0)), owner->size());
                    for (const QAbstractButton* button : box->buttons()) {
                        // A button's own position is relative to its parent, so it is mapped to
                        // the screen before it is compared with the window.
                        buttons.append(QRect(button->mapToGlobal(QPoint(0, 0)), button->size()));
                    }
                    box->done(0);
                });
                if (c.kind == BoxKind::Error) {
                    ShowErrorBox(c.text);
                } else {
                    AskYesNo(c.text);
                }
                const std::string where =
                    "zoom " + std::to_string(zoom) + ": " + c.lines.first().toStdString();
                EXPECT_FALSE(shown.contains(QLatin1Char('\r'))) << where;
                QStringList lines = shown.split(QLatin1Char('\n'));
                // Only the error box carries the overrides; the question's lines are compared as
                // they are.
                if (c.kind == BoxKind::Error) {
                    for (QString& line : lines) {
                        EXPECT_TRUE(line.startsWith(lro) && line.endsWith(pdf)) << where;
                        // Drops one mark at each end: a line of 7 characters keeps the 5 from
                        // index 1 on.
                        line = line.mid(1, line.size() - 2);
                    }
                }
                // Comparing the whole lists also catches an extra blank line or a missing one.
                EXPECT_EQ(lines, c.lines) << where;
                EXPECT_TRUE(area.contains(place))
                    << where << " box outside the window " << place.x() << "," << place.y() << " "
                    << place.width() << "x" << place.height() << " in " << area.x() << ","
                    << area.y() << " " << area.width() << "x" << area.height();
                for (const QRect& button : buttons) {
                    EXPECT_TRUE(area.contains(button)) << where << " button outside the window";
                }
            }
        }
        // The zoom and the hook are both put back before the dialog ends, so that what follows
        // runs at zoom 1 with the harness answering boxes again.
        SetDeviceZoom(1);
        SetMessageBoxHook(answering);
        d.End(1);
    });
}

TEST(WaitCursorTest, NestedWaitsRestoreTheCursorTheyFound)
{
    // No harness is made here, so the application object that Qt cursors need is set up
    // explicitly.
    testing::EnsureApplication();
    EXPECT_FALSE(WaitCursorShown());
    {
        WaitCursor outer;
        EXPECT_TRUE(WaitCursorShown());
        {
            // The inner wait ends with its block. The cursor has to stay until the outer one is
            // destroyed as well, so waits are counted and not merely switched on and off.
            WaitCursor inner;
            EXPECT_TRUE(WaitCursorShown());
        }
        EXPECT_TRUE(WaitCursorShown()) << "the outer wait still runs";
    }
    EXPECT_FALSE(WaitCursorShown());
    PopWaitCursor();  // one pop too many changes nothing
    EXPECT_FALSE(WaitCursorShown());
}

TEST(ClipboardTest, TheWholeTextOfAHiddenEditIsCopiedWithItsLineBreaks)
{
    DialogHarness harness;
    RecordingDialog dialog(SampleTemplate());
    harness.Run(dialog, [](Dialog& d) {
        const QString transcript = QStringLiteral("From Alpha\r\nto Beta\r\n");
        d.SetItemText(1023, transcript);
        // Setting the text selects nothing, and a copy without a selection reports false.
        EXPECT_FALSE(d.CopySelection(1023)) << "nothing selected yet";
        // The range 0 to -1 selects the whole text, including the final line break.
        d.SetItemSelection(1023, 0, -1);
        EXPECT_TRUE(d.CopySelection(1023));
        EXPECT_EQ(ClipboardText(), transcript);
        // The end is exclusive and a line break counts as two characters: "Alpha" starts at 5,
        // "\r\n" is at 10 and 11, and the "B" at 15 is the last one taken.
        d.SetItemSelection(1023, 5, 16);
        EXPECT_TRUE(d.CopySelection(1023));
        EXPECT_EQ(ClipboardText(), "Alpha\r\nto B");
        d.End(1);
    });
    CopyToClipboard(QStringLiteral("plain"));
    EXPECT_EQ(ClipboardText(), "plain");
}

TEST(FontTest, DisplayFontsAreElevenPointsOnTheDeviceScreen)
{
    testing::EnsureApplication();
    // At 96 dpi 11 points are 14.67 pixels and 8 points are 10.67. The fraction is dropped;
    // rounding would give 15 and 11.
    EXPECT_EQ(PointsToPixels(11), 14);
    EXPECT_EQ(PointsToPixels(8), 10);
    EXPECT_TRUE(FontFamilies().contains(QStringLiteral("DejaVu Sans")));
    const QFont bold = CreateDisplayFont(QStringLiteral("DejaVu Sans"), true);
    EXPECT_EQ(bold.pixelSize(), 14);
    EXPECT_TRUE(bold.bold());
    EXPECT_EQ(bold.family(), "DejaVu Sans");
    const QFont system = StockSystemFont();
    EXPECT_FALSE(system.family().isEmpty());
    EXPECT_EQ(system.pixelSize(), 14);
}

// What the font probe prints about its display fonts, started with these extra variables.
QString ProbeFonts(const QStringList& environment)
{
    QProcess probe;
    // Starts from this process's own environment, so the probe differs from it only in the
    // variables passed in.
    QProcessEnvironment variables = QProcessEnvironment::systemEnvironment();
    for (const QString& variable : environment) {
        // Splits at the first "=" only, so a value may contain further ones: "A=b=c" sets A to
        // "b=c".
        variables.insert(variable.section(QLatin1Char('='), 0, 0),
                         variable.section(QLatin1Char('='), 1));
    }
    probe.setProcessEnvironment(variables);
    probe.start(QStringLiteral(PAVEX_FONT_PROBE), {});
    // Waits up to a minute. A failure is recorded, but the function still returns whatever was
    // printed, so the caller's comparisons go on.
    if (!probe.waitForFinished(60000) || probe.exitCode() != 0) {
        ADD_FAILURE() << "the probe failed: " << probe.readAllStandardError().toStdString();
    }
    return QString::fromUtf8(probe.readAllStandardOutput());
}

// The display fonts come from their own files: a process whose font set-up knows no font at all
// (no folder, an empty cache, as on a machine whose font cache is not built yet) measures the
// same widths and draws every script without an empty box, as this one does.
TEST(FontTest, DisplayFontsDoNotDependOnTheSystemFontSetUp)
{
    testing::EnsureApplication();
    // QFontInfo tells which font is really used, whereas QFont::family() would just repeat the
    // name asked for.
    EXPECT_EQ(QFontInfo(StockSystemFont()).family(), "DejaVu Sans");
    // An empty family name also leads to the display family.
    EXPECT_EQ(QFontInfo(CreateDisplayFont(QString(), true)).family(), "DejaVu Sans");
    EXPECT_TRUE(RegisteredFontFiles().contains(
        QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf")));
    // A face that is not installed is shown in the display family, not in a fallback.
    EXPECT_EQ(QFontInfo(CreateDisplayFont(QStringLiteral("No Such Face"), false)).family(),
              "DejaVu Sans");

    const QString ordinary = ProbeFonts({});
    // Holds the configuration and its cache folder. It is deleted with this object, so it has to
    // live until the second probe has finished.
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QFile config(folder.filePath(QStringLiteral("fonts.conf")));
    ASSERT_TRUE(config.open(QIODevice::WriteOnly));
    // Names a cache folder but no font folder, so the probe's font set-up has nothing to find.
    config.write(QStringLiteral("<?xml version=\"1.0\"?>\n<fontconfig><cachedir>%1</cachedir>"
                                "</fontconfig>\n")
                     .arg(folder.filePath(QStringLiteral("cache")))
                     .toUtf8());
    // Closing flushes the text to disk before the probe reads it.
    config.close();
    const QString bare = ProbeFonts({QStringLiteral("FONTCONFIG_FILE=") + config.fileName()});
    // The whole output is compared, so a difference in any printed width or family fails the test.
    EXPECT_EQ(bare, ordinary);
    EXPECT_TRUE(
        ordinary.startsWith(QStringLiteral("family DejaVu Sans\napplication DejaVu Sans\nwidth ")))
        << ordinary.toStdString();
    EXPECT_TRUE(ordinary.endsWith(QStringLiteral("missing 0 0\n"))) << ordinary.toStdString();
}

// A zoom at which the device window would be taller or wider than the screen is cut down to one
// that fits; a zoom that fits is kept.
TEST(DeviceWindowTest, AZoomIsFittedToTheScreen)
{
    testing::EnsureApplication();
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // A zoom that would make the device window four times as high as the usable screen, so it has
    // to be cut down whatever the screen's size.
    const double huge = 4.0 * screen.height() / kDeviceScreenSize.height();
    const double fitted = FittingZoom(huge);
    EXPECT_LT(fitted, huge);
    EXPECT_LE(fitted * kDeviceScreenSize.height(), screen.height());
    EXPECT_LE(fitted * kDeviceScreenSize.width(), screen.width());
    EXPECT_EQ(FittingZoom(1), 1);
}

TEST(FontTest, TextWidthIsInDevicePixelsAtEveryZoom)
{
    DialogHarness harness;
    const QFont normal = CreateDisplayFont(QStringLiteral("DejaVu Sans"), false);
    const QFont bold = CreateDisplayFont(QStringLiteral("DejaVu Sans"), true);
    const QString text = QStringLiteral("Take line 4 towards Porte Dauphine");
    const int atOne = TextWidth(normal, text);
    // Wide bounds instead of an exact width; they catch a measurement that is far off, such as one
    // multiplied by a large zoom.
    EXPECT_GT(atOne, 120) << "long enough to wrap in a route list";
    EXPECT_LT(atOne, 400);
    EXPECT_GT(TextWidth(bold, text), atOne);
    EXPECT_EQ(TextWidth(normal, QString()), 0);
    EXPECT_LT(TextWidth(normal, QStringLiteral("iiii")), TextWidth(normal, QStringLiteral("WWWW")));

    RecordingDialog dialog(SampleTemplate());
    harness.Run(dialog, [&](Dialog& d) {
        d.SetItemFont(1027, bold);
        // Neither the measured width nor the item's font size may follow the zoom: code that lays
        // out text works in device pixels throughout.
        SetDeviceZoom(2.5);
        EXPECT_EQ(TextWidth(normal, text), atOne);
        EXPECT_EQ(d.ItemFont(1027).pixelSize(), 14);
        SetDeviceZoom(1);
        d.End(1);
    });
    // A font given in points is taken at 96 dpi, whatever the desktop's.
    QFont points(QStringLiteral("DejaVu Sans"));
    // 12 points at 96 dpi are 12 * 96 / 72 = 16 pixels, so both fonts must measure the same.
    points.setPointSize(12);  // 16 pixels
    QFont pixels(QStringLiteral("DejaVu Sans"));
    pixels.setPixelSize(16);
    EXPECT_EQ(TextWidth(points, text), TextWidth(pixels, text));
}

TEST(DeviceWindowTest, TheDefaultZoomFitsTheScreen)
{
    testing::EnsureApplication();
    const double zoom = DefaultDeviceZoom();
    EXPECT_GE(zoom, 1.0);
    // Four times the zoom must be a whole number: 2.25 gives 9 and passes, 2.3 gives 9.2 and
    // fails. Quarters are exact in binary, so comparing doubles for equality works here.
    EXPECT_EQ(zoom * 4, double(int(zoom * 4))) << "steps of a quarter";
}

}  // namespace
}  // namespace pavex::platform
