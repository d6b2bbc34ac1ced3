#pragma once
// The characters of a text that a font draws as empty boxes: those laid out with the font's
// "missing" glyph, after every fallback family has been tried.
#include <QFont>
#include <QGlyphRun>
#include <QString>
#include <QTextLayout>

namespace pavex::test {

inline int MissingGlyphs(const QString& text, const QFont& font)
{
    QString visible = text;
    visible.remove(QLatin1Char('\r')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    QTextLayout layout(visible, font);
    layout.beginLayout();
    while (layout.createLine().isValid()) {
    }
    layout.endLayout();
    int missing = 0;
    for (const QGlyphRun& run : layout.glyphRuns()) {
        for (const quint32 glyph : run.glyphIndexes()) {
            missing += glyph == 0 ? 1 : 0;
        }
    }
    return missing;
}

}  // namespace pavex::test
