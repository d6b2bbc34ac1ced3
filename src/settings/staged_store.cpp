#include "settings/staged_store.h"

#include "fileio/atomic_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QStringDecoder>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace pavex {

namespace {

// Values compared in the form the file gives them: a number written is a text read back.
QString Comparable(const QVariant& value)
{
    // Tested before the general text case, because a byte array converts to QString too. The
    // prefixes keep kinds apart: the int 5 and the text 5 both give text:5, while the byte '5'
    // gives bytes:35.
    if (value.typeId() == QMetaType::QByteArray) {
        return QLatin1String("bytes:") + QString::fromLatin1(value.toByteArray().toHex());
    }
    if (value.typeId() == QMetaType::QStringList) {
        return QLatin1String("list:") + value.toStringList().join(QChar(0x1F));
    }
    if (value.canConvert<QString>()) {
        return QLatin1String("text:") + value.toString();
    }
    return QLatin1String("other:") + QString::fromLatin1(value.typeName());
}

bool SameValues(const QSettings& written, const QSettings& read)
{
    // Comparing whole key lists catches a key that was lost as well as one that appeared.
    QStringList keys = written.allKeys();
    QStringList readKeys = read.allKeys();
    keys.sort();
    readKeys.sort();
    if (keys != readKeys) {
        return false;
    }
    for (const QString& key : keys) {
        if (Comparable(written.value(key)) != Comparable(read.value(key))) {
            return false;
        }
    }
    return true;
}

bool SyncFile(const QString& path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

}  // namespace

StagedSettingsFile::StagedSettingsFile(QString path) : path_(std::move(path)) {}

StagedSettingsFile::~StagedSettingsFile()
{
    // Must go before the files are removed: a QSettings writes its pending changes when destroyed
    // and could create the copy again.
    store_.reset();
    for (const QString& leftOver : {staged_, checked_}) {
        if (!leftOver.isEmpty()) {
            QFile::remove(leftOver);
        }
    }
}

QString StagedSettingsFile::uniqueName(const char* kind) const
{
    const QFileInfo info(path_);
    // Staying in the target's folder keeps the last rename within one file system. For app.conf
    // the name is .app.conf.<random hex>.new.
    return info.absolutePath() + QLatin1String("/.") + info.fileName() + QLatin1Char('.') +
           QString::number(QRandomGenerator::global()->generate64(), 16) + QLatin1Char('.') +
           QLatin1String(kind);
}

FileStatus StagedSettingsFile::open(const QByteArray& contents)
{
    if (!QDir().mkpath(QFileInfo(path_).absolutePath())) {
        return Fail(FileError::CannotWrite, QStringLiteral("the settings folder cannot be made"));
    }
    staged_ = uniqueName("new");
    if (const FileStatus written = WriteFileAtomically(staged_, contents); !written) {
        staged_.clear();
        return Fail(FileError::CannotWrite, written.message());
    }
    store_ = std::make_unique<QSettings>(staged_, QSettings::IniFormat);
    store_->setAtomicSyncRequired(true);
    if (store_->status() != QSettings::NoError) {
        return Fail(FileError::CannotWrite,
                    QStringLiteral("the copy of the settings cannot be read"));
    }
    return Ok();
}

FileStatus StagedSettingsFile::commit(const QString& setAside)
{
    if (!store_) {
        return Fail(FileError::CannotWrite, QStringLiteral("the settings are not open"));
    }
    store_->sync();
    if (store_->status() != QSettings::NoError) {
        return Fail(FileError::CannotWrite, QStringLiteral("the settings cannot be written"));
    }
    checked_ = uniqueName("check");
    if (!QFile::rename(staged_, checked_)) {
        checked_.clear();
        return Fail(FileError::CannotWrite, QStringLiteral("the settings cannot be written"));
    }
    staged_.clear();
    {
        const QSettings readBack(checked_, QSettings::IniFormat);
        if (readBack.status() != QSettings::NoError || !SameValues(*store_, readBack)) {
            return Fail(FileError::CannotWrite,
                        QStringLiteral("the settings could not be written whole"));
        }
    }
    store_.reset();
    if (!SyncFile(checked_)) {
        return Fail(FileError::CannotWrite, qt_error_string(errno));
    }
    const QFileInfo old(path_);
    if (old.exists() && !QFile::setPermissions(checked_, old.permissions())) {
        return Fail(FileError::CannotWrite,
                    QStringLiteral("the settings' permissions cannot be kept"));
    }
    if (!setAside.isEmpty() && old.exists() && !QFile::rename(path_, setAside)) {
        return Fail(FileError::CannotWrite,
                    QStringLiteral("the damaged settings cannot be kept aside"));
    }
    if (::rename(QFile::encodeName(checked_).constData(), QFile::encodeName(path_).constData()) !=
        0) {
        return Fail(FileError::CannotWrite, qt_error_string(errno));
    }
    checked_.clear();
    return Ok();
}

bool LooksLikeBinaryJunk(const QByteArray& contents)
{
    for (const char c : contents) {
        // Where char is signed, 0xC3 would be -61 and pass for a control byte. Bytes from 0x80 up
        // are left to the UTF-8 check.
        const auto byte = static_cast<unsigned char>(c);
        if ((byte < 0x20 && byte != '\t' && byte != '\n' && byte != '\r') || byte == 0x7F) {
            return true;
        }
    }
    // Stateless makes a sequence cut off at the end an error instead of a wait for more input.
    // Decoding only happens on conversion to QString, hence the otherwise unused text.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    [[maybe_unused]] const QString text = utf8(contents);
    return utf8.hasError();
}

namespace {

// Decodes one escape of a settings value the way Qt's file reader does, from just after the
// backslash; `i` ends on the last character used. Like Qt, a hexadecimal or octal escape takes
// every digit that follows and keeps the low 16 bits, "\\x" without a digit gives nothing, and
// an escaped character Qt does not know is dropped.
QString UnescapedAt(const QString& text, qsizetype& i)
{
    const QChar c = text.at(i);
    const auto digitsFrom = [&](qsizetype start, int base) {
        uint value = 0;
        qsizetype j = start;
        for (; j < text.size(); ++j) {
            bool ok = false;
            const uint digit = QString(text.at(j)).toUInt(&ok, base);
            if (!ok) {
                break;
            }
            value = value * uint(base) + digit;
        }
        if (j == start) {
            return QString();
        }
        i = j - 1;
        return QString(QChar(char16_t(value & 0xFFFF)));
    };
    switch (c.unicode()) {
    case 'a':
        return QString(QChar(u'\a'));
    case 'b':
        return QString(QChar(u'\b'));
    case 'f':
        return QString(QChar(u'\f'));
    case 'n':
        return QString(QChar(u'\n'));
    case 'r':
        return QString(QChar(u'\r'));
    case 't':
        return QString(QChar(u'\t'));
    case 'v':
        return QString(QChar(u'\v'));
    case 'x':
        return digitsFrom(i + 1, 16);
    case '\\':
    case '"':
    case '\'':
    case '?':
        return QString(c);
    default:
        if (c >= u'0' && c <= u'7') {
            return digitsFrom(i, 8);
        }
        return QString();
    }
}

bool StartsAStreamedValue(const QString& element)
{
    return element.startsWith(QLatin1String("@Variant(")) ||
           element.startsWith(QLatin1String("@DateTime("));
}

}  // namespace

namespace {

bool IsLineEnd(QChar c)
{
    return c == u'\n' || c == u'\r';
}

// After a backslash at i - 1: where the escaped character at `i` is a line end, "\r\n" and "\n\r"
// count as one, and `i` ends on its last character.
void SkipContinuedLineEnd(const QString& text, qsizetype& i)
{
    if (IsLineEnd(text.at(i)) && i + 1 < text.size() && IsLineEnd(text.at(i + 1)) &&
        text.at(i + 1) != text.at(i)) {
        ++i;
    }
}

// Whether one value, as it stands after its "=", holds an element that Qt would rebuild from its
// binary stream format. Each element of a comma-separated value is read as a value of its own;
// quotes, escapes and continued lines are undone before the kind is recognised.
bool ValueHoldsStreamed(const QString& text, qsizetype from, qsizetype to)
{
    QString element;
    bool quoted = false;
    for (qsizetype i = from; i < to; ++i) {
        const QChar c = text.at(i);
        if (c == u'"') {
            quoted = !quoted;
        } else if (c == u'\\' && i + 1 < to) {
            ++i;
            if (IsLineEnd(text.at(i))) {
                SkipContinuedLineEnd(text, i);
            } else {
                element += UnescapedAt(text, i);
            }
        } else if (c == u',' && !quoted) {
            if (StartsAStreamedValue(element.trimmed())) {
                return true;
            }
            element.clear();
        } else {
            element += c;
        }
    }
    return StartsAStreamedValue(element.trimmed());
}

}  // namespace

bool HoldsStreamedValues(const QByteArray& contents)
{
    // Lines as Qt's file reader cuts them: blanks and line ends before a line are skipped; a line
    // starting with ";" is a comment up to the next line end; otherwise a line ends, outside
    // quotes, at "\n", "\r" or ";" (what follows a ";" is a comment); a backslash escapes the
    // next character, a line end included; the value starts after the first "=" outside quotes.
    const QString text = QString::fromUtf8(contents);
    const qsizetype size = text.size();
    qsizetype i = 0;
    while (i < size) {
        while (i < size && (IsLineEnd(text.at(i)) || text.at(i) == u' ' || text.at(i) == u'\t')) {
            ++i;
        }
        if (i < size && text.at(i) == u';') {
            while (i < size && !IsLineEnd(text.at(i))) {
                ++i;
            }
            continue;
        }
        qsizetype equals = -1;
        bool quoted = false;
        for (; i < size; ++i) {
            const QChar c = text.at(i);
            if (c == u'=') {
                if (!quoted && equals < 0) {
                    equals = i;
                }
            } else if (c == u'\\') {
                if (i + 1 < size) {
                    ++i;
                    SkipContinuedLineEnd(text, i);
                }
            } else if (c == u'"') {
                quoted = !quoted;
            } else if ((IsLineEnd(c) || c == u';') && !quoted) {
                break;
            }
        }
        if (equals >= 0 && ValueHoldsStreamed(text, equals + 1, i)) {
            return true;
        }
    }
    return false;
}

}  // namespace pavex
