#include "shell/platform/settings_file.h"

#include <QSettings>

namespace {
// Values outside this list are neither read nor written.
bool isKnownValue(const std::string& name) {
    return name == "GameType" || name == "GameState";
}

QString key(const std::string& name) {
    return QString::fromStdString(name);
}
} // namespace

SettingsFile::SettingsFile()
    : settings_(std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
                                            SETTINGS_ORGANISATION, SETTINGS_APPLICATION)) {}

SettingsFile::SettingsFile(const QString& path)
    : settings_(std::make_unique<QSettings>(path, QSettings::NativeFormat)) {}

SettingsFile::~SettingsFile() = default;

QString SettingsFile::fileName() const {
    return settings_->fileName();
}

bool SettingsFile::commit() {
    // QSettings writes the file through a temporary file that is renamed over
    // the old one, so the file on disk is always a complete set of values.
    settings_->sync();
    return settings_->status() == QSettings::NoError;
}

bool SettingsFile::readText(const std::string& name, std::string& text) {
    if (!isKnownValue(name)) return false;
    settings_->sync(); // pick up what another copy of the program wrote
    const QVariant value = settings_->value(key(name));
    if (!value.isValid()) return false;
    const QByteArray bytes =
        value.typeId() == QMetaType::QByteArray ? value.toByteArray() : value.toString().toUtf8();
    text.assign(bytes.constData(), size_t(bytes.size()));
    return true;
}

bool SettingsFile::writeText(const std::string& name, const std::string& text) {
    if (!isKnownValue(name)) return false;
    settings_->setValue(key(name), QString::fromStdString(text));
    return commit();
}

bool SettingsFile::readBytes(const std::string& name, std::vector<uint8_t>& data) {
    if (!isKnownValue(name)) return false;
    settings_->sync();
    const QVariant value = settings_->value(key(name));
    if (!value.isValid()) return false;
    const QByteArray bytes = value.toByteArray();
    data.assign(reinterpret_cast<const uint8_t*>(bytes.constData()),
                reinterpret_cast<const uint8_t*>(bytes.constData()) + bytes.size());
    return true;
}

bool SettingsFile::writeBytes(const std::string& name, const uint8_t* data, int length) {
    if (!isKnownValue(name) || length < 0 || (length > 0 && !data)) return false;
    settings_->setValue(key(name),
                        QByteArray(reinterpret_cast<const char*>(data), qsizetype(length)));
    return commit();
}
