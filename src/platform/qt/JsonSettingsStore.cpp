// The settings store on disk: one JSON file, replaced whole and atomically at every write.
#include "platform/qt/JsonSettingsStore.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QJsonValue>
#include <QSaveFile>
#include <QStandardPaths>

namespace banko {

namespace {

// Makes renames and new names in the directory survive a power loss.
bool syncDirectory(const QString& directory) {
    const int fd = ::open(QFile::encodeName(directory).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool synced = ::fsync(fd) == 0;
    ::close(fd);
    return synced;
}

// A whole number that fits in 64 bits; JSON has one number type, so 3 and 3.0 both count.
bool isInteger(const QJsonValue& value) { return value.isDouble() && value.toInteger(0) == value.toInteger(1); }

StoredValue classify(const QJsonValue& value) {
    if (value.isUndefined()) return StoredValue::missing();
    if (value.isString()) return StoredValue::ofText(value.toString().toStdString());
    if (!value.isArray()) return StoredValue::other();
    std::vector<int64_t> ints;
    for (const QJsonValue& element : value.toArray()) {
        if (!isInteger(element)) return StoredValue::mixedArray();
        ints.push_back(element.toInteger());
    }
    return StoredValue::ofInts(std::move(ints));
}

}  // namespace

JsonSettingsStore::JsonSettingsStore() : JsonSettingsStore(configDirectory()) {}

JsonSettingsStore::JsonSettingsStore(const QString& dir, const QString& name)
    : directory(dir), fileName(name), path(QDir(dir).filePath(name)) {
    sweepTemporaryFiles();
    load();
}

QString JsonSettingsStore::configDirectory() {
    return QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
}

void JsonSettingsStore::sweepTemporaryFiles() {
    // A write killed before its rename leaves "settings.json.XXXXXX" behind; the one file that
    // shares the prefix and is kept on purpose is the corrupt copy.
    QDir dir(directory);
    const QString corrupt = fileName + QStringLiteral(".corrupt");
    const QStringList leftovers =
        dir.entryList({fileName + QStringLiteral(".*")}, QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& name : leftovers) {
        if (name != corrupt) dir.remove(name);
    }
}

void JsonSettingsStore::load() {
    if (!QFileInfo::exists(path)) return;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        keepCorruptFileAside();
        return;
    }
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()) {
        keepCorruptFileAside();
        return;
    }
    values = document.object();
}

void JsonSettingsStore::keepCorruptFileAside() {
    // rename(2) replaces an older corrupt copy in one step; if even that fails, the next write
    // replaces the broken file, and until then it reads as no keys.
    const QString aside = path + QStringLiteral(".corrupt");
    if (std::rename(QFile::encodeName(path).constData(), QFile::encodeName(aside).constData()) == 0)
        syncDirectory(directory);
}

StoredValue JsonSettingsStore::read(const std::string& key) {
    return classify(values.value(QString::fromStdString(key)));
}

bool JsonSettingsStore::writeText(const std::string& key, const std::string& text) {
    return writeValue(key, QJsonValue(QString::fromStdString(text)));
}

namespace {

QJsonArray jsonArrayOf(const std::vector<int64_t>& ints) {
    QJsonArray array;
    for (int64_t n : ints) array.append(QJsonValue(static_cast<qint64>(n)));
    return array;
}

}  // namespace

bool JsonSettingsStore::writeInts(const std::string& key, const std::vector<int64_t>& ints) {
    return writeValue(key, jsonArrayOf(ints));
}

bool JsonSettingsStore::writeIntsTogether(const IntEntries& entries) {
    QJsonObject next = values;
    for (const auto& [key, ints] : entries) next.insert(QString::fromStdString(key), jsonArrayOf(ints));
    return writeObject(next);
}

bool JsonSettingsStore::writeValue(const std::string& key, const QJsonValue& value) {
    QJsonObject next = values;
    next.insert(QString::fromStdString(key), value);
    return writeObject(next);
}

bool JsonSettingsStore::writeObject(const QJsonObject& next) {
    const QByteArray bytes = QJsonDocument(next).toJson(QJsonDocument::Indented);

    if (!QDir().mkpath(directory)) return false;
    QSaveFile file(path);
    file.setDirectWriteFallback(false);  // never write over the old file in place
    if (!file.open(QIODevice::WriteOnly)) return false;
    // The explicit flush matters: when the buffered tail fails to reach the disk only at
    // commit() (a full disk), Qt 6.4 still renames the short file over the good one.
    if (file.write(bytes) != bytes.size() || !file.flush()) {
        file.cancelWriting();
        return false;
    }
    // commit() syncs the data to disk before the rename makes it the file (fdatasync on Linux);
    // what is left to make durable is the rename, in the directory.
    if (!file.commit()) return false;

    // The file now holds `next`, whether or not the rename itself is durable yet.
    values = next;
    return syncDirectory(directory);
}

}  // namespace banko
