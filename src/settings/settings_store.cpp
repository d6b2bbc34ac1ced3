#include "settings/settings_store.h"

#include "fileio/regular_file.h"
#include "settings/settings_values.h"
#include "settings/staged_store.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QVariant>
#include <algorithm>
#include <limits>
#include <memory>
#include <optional>

namespace pavex {

namespace {

QString HistoryKey(int index)
{
    return QStringLiteral("F%1").arg(index);
}

// Every value is read as if into a buffer of this many bytes; a text takes two bytes a
// character plus a terminator. Anything larger counts as not stored.
constexpr int kReadLimit = 2000;

enum class StoreState { Readable, Unreadable, Damaged };

// The file of QSettings("paveX", "paveX"), found without opening that store: QSettings reads
// its files (and the organisation-wide ones) as it is made, and a FIFO there would block it.
QString StorePath()
{
    const QString probeFolder = QStringLiteral("pavex-settings-probe");
    const QString probeTail = probeFolder + QLatin1String("/p.conf");
    QString path =
        QSettings(QSettings::NativeFormat, QSettings::UserScope, probeFolder, QStringLiteral("p"))
            .fileName();
    if (path.endsWith(probeTail)) {
        path.chop(probeTail.size());
        path += QLatin1String("paveX/paveX.conf");
    }
    return path;
}

// A settings file of the program's own is a few kilobytes; one far larger is no settings file
// (a sparse file of many gigabytes made the start fail for want of memory) and is set aside as
// damaged, unread.
constexpr qint64 kMaxStoreBytes = 256 * 1024;

QByteArray StoredFileBytes(const QString& path)
{
    QFile file;
    return OpenRegularFile(file, path) ? file.read(kMaxStoreBytes + 1) : QByteArray();
}

// Qt keeps a parsed file in a process-wide cache and reports FormatError only to the QSettings
// that parsed it; later ones on the unchanged file see NoError. So the damaged file is
// remembered by its size and time until it changes.
struct FileSignature {
    QString path;
    qint64 size = -1;
    QDateTime modified;
    bool operator==(const FileSignature&) const = default;
};

FileSignature SignatureOf(const QString& path)
{
    const QFileInfo info(path);
    return {path, info.exists() ? info.size() : -1, info.lastModified()};
}

std::optional<FileSignature>& DamagedFile()
{
    static std::optional<FileSignature> damaged;
    return damaged;
}

StoreState StateOf(const QSettings& store)
{
    switch (store.status()) {
    case QSettings::NoError: {
        auto& damaged = DamagedFile();
        if (damaged && damaged->path == store.fileName()) {
            if (*damaged == SignatureOf(store.fileName())) {
                return StoreState::Damaged;
            }
            damaged.reset();
        }
        return StoreState::Readable;
    }
    case QSettings::FormatError:
        DamagedFile() = SignatureOf(store.fileName());
        return StoreState::Damaged;
    default:
        return StoreState::Unreadable;
    }
}

// The store on its one file (system-wide or organisation-wide files must not leak into the
// values). Nothing is parsed when something else than a regular file stands in its place, or
// when the file holds what no writer of settings makes: Qt would read binary junk as odd values
// that are then lost, and a streamed value can make it abort while it parses.
struct OpenedStore {
    StoreState state = StoreState::Unreadable;
    std::unique_ptr<QSettings> store;  // only when Qt may parse the file
    QByteArray contents;               // the bytes that were checked, when the file exists
};

OpenedStore OpenStore()
{
    const QString path = StorePath();
    QByteArray contents;
    if (QFileInfo::exists(path)) {
        if (!IsRegularFile(path)) {
            return {};
        }
        contents = StoredFileBytes(path);
        if (contents.size() > kMaxStoreBytes || LooksLikeBinaryJunk(contents) ||
            HoldsStreamedValues(contents)) {
            return {StoreState::Damaged, nullptr, QByteArray()};
        }
    }
    auto store = std::make_unique<QSettings>(path, QSettings::IniFormat);
    // Qt then writes beside the file and renames over it, or refuses to write at all.
    store->setAtomicSyncRequired(true);
    const StoreState state = StateOf(*store);
    return {state, std::move(store), std::move(contents)};
}

Failure<SettingsError> StoreError(QString why)
{
    return Fail(SettingsError::StoreUnusable, std::move(why),
                ErrorBox::Format(QStringLiteral("Could not open registry")));
}

// A value is taken as the kind the field expects, whatever kind it was stored as (a hand-edited
// file holds texts where bytes belong, or a list where a text had an unquoted comma). Kinds
// with no sensible text or bytes (a rectangle, an unknown type) count as unreadable.
std::optional<QString> StoredText(const QSettings& store, const QString& name)
{
    const QVariant value = store.value(name);
    QString text;
    switch (value.typeId()) {
    case QMetaType::QString:
        text = value.toString();
        break;
    case QMetaType::QByteArray:
        text = QString::fromUtf8(value.toByteArray());
        break;
    case QMetaType::QStringList:
        text = value.toStringList().join(QLatin1String(", "));
        break;
    default:
        return std::nullopt;
    }
    if (2 * (text.size() + 1) > kReadLimit) {
        return std::nullopt;
    }
    return text;
}

std::optional<QString> StoredText(const QSettings& store, const char* name)
{
    return StoredText(store, QLatin1String(name));
}

std::optional<QByteArray> StoredBytes(const QSettings& store, const char* name,
                                      int limit = kReadLimit)
{
    const QVariant value = store.value(QLatin1String(name));
    QByteArray bytes;
    switch (value.typeId()) {
    case QMetaType::QByteArray:
        bytes = value.toByteArray();
        break;
    case QMetaType::QString:
        bytes = value.toString().toUtf8();
        break;
    case QMetaType::QStringList:
        bytes = value.toStringList().join(QLatin1String(", ")).toUtf8();
        break;
    default:
        return std::nullopt;
    }
    if (bytes.size() > limit) {
        return std::nullopt;
    }
    return bytes;
}

// A whole number of zero or more, stored as a number or as its text.
std::optional<int> StoredCount(const QSettings& store, const char* name)
{
    const QVariant value = store.value(QLatin1String(name));
    bool ok = false;
    qlonglong number = 0;
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        number = value.toLongLong(&ok);
        break;
    default:
        if (const auto text = StoredText(store, name)) {
            number = text->trimmed().toLongLong(&ok);
        }
    }
    if (!ok || number < 0 || number > std::numeric_limits<int>::max()) {
        return std::nullopt;
    }
    return int(number);
}

void ReadValue(const QSettings& store, const SettingsValue& value, Settings& settings)
{
    switch (value.kind) {
    case ValueKind::Text: {
        std::optional<QString> text = StoredText(store, value.name);
        if (text && text->isEmpty() && value.emptyTakesDefault) {
            text.reset();
        }
        if (text) {
            settings.*value.text = value.maxLength >= 0 ? text->left(value.maxLength) : *text;
        } else if (value.whenMissing == WhenMissing::TakeDefault) {
            settings.*value.text = value.DefaultText();
        }
        break;
    }
    case ValueKind::Count:
        settings.*value.count = StoredCount(store, value.name).value_or(value.defaultCount);
        break;
    case ValueKind::Bytes:
        value.readBytes(settings, StoredBytes(store, value.name,
                                              value.readLimit ? value.readLimit : kReadLimit));
        break;
    }
}

void WriteValue(QSettings& store, const SettingsValue& value, const Settings& settings,
                const Network& network)
{
    const QString name = QLatin1String(value.name);
    switch (value.kind) {
    case ValueKind::Text: {
        const QString& text = settings.*(value.writtenFrom ? value.writtenFrom : value.text);
        if (!(text.isEmpty() && value.emptyKeepsStored)) {
            store.setValue(name, text);
        }
        break;
    }
    case ValueKind::Count:
        store.setValue(name, settings.*value.count);
        break;
    case ValueKind::Bytes:
        store.setValue(name, value.writeBytes(settings, network));
        break;
    }
}

void ReadValues(const QSettings& store, Settings& settings, StationHistory& history)
{
    for (const SettingsValue& value : SettingsValues()) {
        ReadValue(store, value, settings);
    }

    // Every position is looked at: a lost entry must not hide the ones after it.
    history = StationHistory{};
    for (int i = 0; i < kMaxHistoryEntries; ++i) {
        const auto text = StoredText(store, HistoryKey(i));
        if (!text) {
            continue;
        }
        history.entries.append(*text);
        if (i == 0) {
            history.departureText = *text;
        } else if (i == 1) {
            history.arrivalText = *text;
        }
    }
}

StoreState ReadStore(Settings& settings, StationHistory& history)
{
    const OpenedStore opened = OpenStore();
    if (opened.state == StoreState::Readable) {
        ReadValues(*opened.store, settings, history);
    }
    return opened.state;
}

// Where a file that Qt could not parse is kept, so that writing a sound file does not silently
// throw away what the user may still want to repair.
QString DamagedFileName(const QString& path)
{
    const QString stem = path + QLatin1String(".damaged-") +
                         QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-hhmmss"));
    QString target = stem;
    for (int n = 2; QFile::exists(target); ++n) {
        target = stem + QLatin1Char('-') + QString::number(n);
    }
    return target;
}

}  // namespace

SettingsStatus ReadSettings(Settings& settings, StationHistory& history)
{
    history = StationHistory{};
    const bool readable = ReadStore(settings, history) == StoreState::Readable;
    ApplySettings(settings);
    if (!readable) {
        return StoreError(QStringLiteral("cannot be read: ") + StorePath());
    }
    return Ok();
}

SettingsStatus WriteSettings(const Settings& settings, const Network& network,
                             const QStringList& history)
{
    OpenedStore opened = OpenStore();
    opened.store.reset();  // only its state and checked bytes are wanted here
    const StoreState state = opened.state;
    if (state == StoreState::Unreadable) {
        return StoreError(QStringLiteral("cannot be read: ") + StorePath());
    }
    // Qt would merge into whatever it half understood of a damaged file; start afresh instead.
    // The copy starts from the bytes that were checked, not from a second read of the file.
    const QString path = StorePath();
    StagedSettingsFile staged(path);
    if (const FileStatus staging =
            staged.open(state == StoreState::Readable ? std::move(opened.contents) : QByteArray());
        !staging) {
        return StoreError(staging.message());
    }
    QSettings* const store = &staged.store();

    for (const SettingsValue& value : SettingsValues()) {
        WriteValue(*store, value, settings, network);
    }

    // Entries past the end of the list stay as stored.
    const int entries = std::min<int>(int(history.size()), kMaxHistoryEntries);
    for (int i = 0; i < entries; ++i) {
        store->setValue(HistoryKey(i), history[i]);
    }

    if (const FileStatus committed =
            staged.commit(state == StoreState::Damaged ? DamagedFileName(path) : QString());
        !committed) {
        return StoreError(committed.message());
    }
    return Ok();
}

Settings LoadSettingsForCli(QString* problem)
{
    Settings settings;
    StationHistory history;
    if (ReadStore(settings, history) != StoreState::Readable && problem) {
        *problem = QStringLiteral("Could not open registry: %1").arg(SettingsFilePath());
    }
    return settings;
}

QString SettingsFilePath()
{
    return StorePath();
}

}  // namespace pavex
