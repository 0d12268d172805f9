#pragma once
// Puts an unpacked update package into the installation without ever leaving it half replaced.
//
// The new files are first copied into a staging folder in <root>; then each target is swapped
// by renames: the old one into a backup folder in <root>, the staged one into its place. A
// failure anywhere undoes the renames done so far and removes both folders, so the installation
// is exactly as before; the backup goes only once every rename succeeded. A swap cut short by a
// crash is undone by the next run from the record it keeps in the backup (SwapJournal.h): the
// staged copies, the record and each rename reach the disk in that order.
//
// Update mode: lib/Quillet, lib/Mendrel, lib/XlsReader and lib/translations when the package
// has them (else the installed ones stay); the package's configuration as lib/SmsLocalConfig_new.xml for the patch
// program to merge (as lib/SmsLocalConfig.xml when the installation has none); lib/sms.dll only when the installation has none; skin/ whole, keeping
// the user's branding pictures (BusiPicFilePath, LoginPicFilePath) from the old skin/blue/Image.
// Full mode: every entry of the package's lib (an existing sms.dll and old files the package
// lacks stay), skin/ whole, and the package's top-level "sms". Program files get mode 0755: a
// package made on Windows carries no mode.
#include "updater/SwapJournal.h"

#include <QString>

#include <functional>

namespace updater {

struct ReplaceOptions {
    // Moves one path to another (same file system); tests make chosen moves fail.
    std::function<bool(const QString& from, const QString& to)> rename;
};

// BusiPicFilePath and LoginPicFilePath of g_strLocalConfFile; false when it cannot be read.
bool ReadCustomPictures(QString& busi, QString& login);

// Installs the package unpacked at `package` into `root`; false (nothing changed) on failure.
bool ReplaceClientFiles(const QString& root, const QString& package, bool full,
                        const ReplaceOptions& options = {});

} // namespace updater
