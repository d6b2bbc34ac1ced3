// Not a test by itself: prints what the display fonts are in this process, so that a test can
// start it under another font configuration and compare (see FontTest in services_test.cpp).
#include "common/missing_glyphs.h"
#include "platform/fonts.h"

#include <QFontInfo>
#include <QGuiApplication>
#include <cstdio>

int main(int argc, char** argv)
{
    QGuiApplication application(argc, argv);
    using namespace pavex::platform;
    const QFont normal = StockSystemFont();
    const QFont bold = CreateDisplayFont(QString(), true);
    const QString words = QStringLiteral("Fewest connections");
    // Thai, Korean, Japanese, Chinese, Hebrew, Greek, Russian.
    const QString scripts = QStringLiteral(
        "\u0e2a\u0e16\u0e32\u0e19\u0e35 \uc5ed \u99c5\u3048\u304d \u8f66\u7ad9 "
        "\u05ea\u05d7\u05e0\u05d4 "
        "\u03c3\u03c4\u03b1\u03b8\u03bc\u03cc\u03c2 \u0441\u0442\u0430\u043d\u0446\u0438\u044f");
    std::printf("family %s\n", qPrintable(QFontInfo(normal).family()));
    std::printf("application %s\n", qPrintable(QFontInfo(QGuiApplication::font()).family()));
    std::printf("width %d %d\n", TextWidth(normal, words), TextWidth(bold, words));
    std::printf("missing %d %d\n", pavex::test::MissingGlyphs(scripts, normal),
                pavex::test::MissingGlyphs(scripts, bold));
    return 0;
}
