// The program's manual page and the README list the same keys: a key added to one and not the
// other leaves a reader of the manual short of it.
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>

#include <gtest/gtest.h>

namespace pavex {
namespace {

QString ReadSource(const char* path)
{
    QFile file(QStringLiteral(PAVEX_SOURCE_DIR "/") + QString::fromLatin1(path));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// The text after `heading` up to the next heading that starts with `next`.
QString Section(const QString& text, const QString& heading, const QString& next)
{
    const qsizetype start = text.indexOf(heading);
    if (start < 0) {
        return {};
    }
    const qsizetype end = text.indexOf(next, start + heading.size());
    return text.mid(start, end < 0 ? -1 : end - start);
}

// The first cells of the README's key table.
QSet<QString> ReadmeKeys(const QString& section)
{
    QSet<QString> keys;
    const QRegularExpression row(QStringLiteral("^\\| ([^|]+?) \\|"),
                                 QRegularExpression::MultilineOption);
    for (auto it = row.globalMatch(section); it.hasNext();) {
        const QString key = it.next().captured(1);
        if (key != QLatin1String("Key") && !key.startsWith(QLatin1Char('-'))) {
            keys.insert(key);
        }
    }
    return keys;
}

// The manual's entries: a line of their own, followed by their indented text.
QSet<QString> ManualKeys(const QString& section)
{
    QSet<QString> keys;
    const QStringList lines = section.split(QLatin1Char('\n'));
    for (qsizetype i = 0; i + 1 < lines.size(); ++i) {
        if (!lines[i].isEmpty() && !lines[i].startsWith(QLatin1Char('\t')) &&
            lines[i + 1].startsWith(QLatin1Char('\t'))) {
            keys.insert(QString(lines[i]).remove(QLatin1Char('*')));
        }
    }
    return keys;
}

TEST(ManualPageTest, ListsTheKeysOfTheReadme)
{
    const QSet<QString> readme = ReadmeKeys(
        Section(ReadSource("README.md"), QStringLiteral("\n### Keys\n"), QStringLiteral("\n#")));
    const QSet<QString> manual = ManualKeys(Section(
        ReadSource("docs/man/pavex.1.scd"), QStringLiteral("\n# KEYS\n"), QStringLiteral("\n# ")));
    ASSERT_TRUE(readme.contains(QStringLiteral("Ctrl+Return"))) << "no key table in the README";
    for (const QString& key : readme) {
        EXPECT_TRUE(manual.contains(key)) << "missing in the manual: " << key.toStdString();
    }
    for (const QString& key : manual) {
        EXPECT_TRUE(readme.contains(key)) << "missing in the README: " << key.toStdString();
    }
}

}  // namespace
}  // namespace pavex
