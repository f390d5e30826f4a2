#pragma once
// The settings the program keeps between runs, in a per-user QSettings file
// (organisation "Quillmoor", application "Brindlewood": on Linux
// $XDG_CONFIG_HOME/Quillmoor/Brindlewood.conf). Only the values
// "GameType" and "GameState" are ever read or written.
//
// Every write replaces the whole file in one step (a temporary file renamed
// over the old one), so a process killed in the middle of a write leaves the
// previous values readable.

#include <QString>
#include <memory>

#include "host/settings_store.h"

class QSettings;

constexpr const char* SETTINGS_ORGANISATION = "Quillmoor";
constexpr const char* SETTINGS_APPLICATION = "Brindlewood";

class SettingsFile : public SettingsStore {
public:
    // The user's settings file.
    SettingsFile();
    // A settings file at a given path (tests, or a temporary location).
    explicit SettingsFile(const QString& path);
    ~SettingsFile() override;

    bool readText(const std::string& name, std::string& text) override;
    bool writeText(const std::string& name, const std::string& text) override;
    bool readBytes(const std::string& name, std::vector<uint8_t>& data) override;
    bool writeBytes(const std::string& name, const uint8_t* data, int length) override;

    QString fileName() const;

private:
    bool commit();
    std::unique_ptr<QSettings> settings_;
};
