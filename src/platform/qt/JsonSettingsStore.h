// The settings store on disk: one JSON file, replaced whole and atomically at every write.
#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include "platform/SettingsStore.h"

namespace banko {

// Main thread only; one store per file. The file is read once, at construction: leftover
// temporary files of an interrupted write are swept, and a file that cannot be read or parsed
// is moved aside to <file>.corrupt (settings.json.corrupt) and counts as holding no keys. Every write replaces
// the file through a temporary file, fsyncs it and the directory, so that a crash at any
// instant leaves the old file or the new one. A failed write changes neither the file nor
// what `read` returns. Nothing but the keys written is stored.
class JsonSettingsStore : public SettingsStore {
public:
    // settings.json in configDirectory(). REQUIRES: the application name is set.
    JsonSettingsStore();
    // `fileName` in `directory`, which need not exist yet; it is made by the first write. Two
    // stores in one directory must have different file names.
    explicit JsonSettingsStore(const QString& directory, const QString& fileName = defaultFileName());

    // The user's config folder for this program: QStandardPaths::AppConfigLocation
    // ($XDG_CONFIG_HOME/banko). REQUIRES: the application name is set.
    static QString configDirectory();

    StoredValue read(const std::string& key) override;
    bool writeText(const std::string& key, const std::string& text) override;
    bool writeInts(const std::string& key, const std::vector<int64_t>& values) override;
    bool writeIntsTogether(const IntEntries& entries) override;

    QString filePath() const { return path; }
    static QString defaultFileName() { return QStringLiteral("settings.json"); }

private:
    void sweepTemporaryFiles();
    void load();
    void keepCorruptFileAside();
    bool writeValue(const std::string& key, const QJsonValue& value);
    bool writeObject(const QJsonObject& next);

    QString directory;
    QString fileName;
    QString path;
    QJsonObject values;  // what the file holds
};

}  // namespace banko
