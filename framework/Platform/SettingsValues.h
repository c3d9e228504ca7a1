#pragma once
// The values of a settings file as Qt reads them (its INI form), and what one set of them changed
// from another: how a settings file takes in this process's changes while keeping what other
// programs wrote to it meanwhile, and how its values are held in memory when no copy of it can be
// staged (Platform/StagedSettings.h).
#include <QByteArray>
#include <QMap>
#include <QString>
#include <QVariant>

#include <optional>

class QSettings;

namespace tdr {

// Every key with its value.
using SettingsValues = QMap<QString, QVariant>;
// The keys one set of values changed from another: the new value, or none for a key removed.
using SettingsChanges = QMap<QString, std::optional<QVariant>>;

SettingsValues settingsValues(const QSettings& settings);
// What Qt reads from these bytes, read from memory (a memory file, so also with every folder
// full); none, with the reason, when no memory file can be had.
std::optional<SettingsValues> settingsValues(const QByteArray& bytes, QString& reason);

// What `after` changed from `before`: keys added, removed, or whose value differs.
SettingsChanges settingsChanges(const SettingsValues& before, const SettingsValues& after);
void applySettingsChanges(const SettingsChanges& changes, QSettings& settings);

} // namespace tdr
