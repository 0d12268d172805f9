#pragma once
// The record that lets an interrupted file swap be undone by the next run of the updater.
//
// Before the first rename of a swap the updater writes, inside the backup folder, which targets
// it will replace, whether each existed and what it places there (PlacedFingerprint.h). A crash
// or power loss between the renames leaves the backup folder with that record; the next run puts
// every old file back and removes what the swap had added -- only while it is still what the swap
// placed: what the client wrote since stays, and the database is never removed -- then removes
// the staging and backup folders. What the swap placed leaves its path in one rename into the
// backup folder and is deleted only with that folder, so a restore cut short itself leaves every
// target whole (or, until the next run puts the old one back, missing), never half deleted.
// Each removal and each put-back is logged in the updater's log. The record goes first once a
// swap ends (done or undone), so a backup folder without it holds nothing to restore.
//
// The record is data read from disk: a target is restored only when it is one of the paths a
// swap makes, no folder on its way (the backup folder included) is a symbolic link, and nothing
// is followed out of the installation. A record that breaks any of this is not used at all.
#include "updater/PlacedFingerprint.h"

#include <QString>

#include <vector>

namespace updater {

inline constexpr const char* kStagingFolder = ".UpDate-staging";
inline constexpr const char* kBackupFolder = ".UpDate-backup";

struct SwapTarget {
    QString target; // relative to the installation, the staging and the backup folder
    bool existed = false;
    PlacedFingerprint placed; // a file or a folder
};

struct SwapJournal {
    std::vector<SwapTarget> targets; // in swap order
    bool createdLib = false;         // the swap made the lib folder
};

// <root>/.UpDate-backup
QString SwapBackupFolder(const QString& root);

// Whether a swap can make `target`: "skin", "sms" or "lib/<one name>", each name without "\",
// control characters, "." or "..".
bool IsSwapTarget(const QString& target);

// Writes the record into <root>/.UpDate-backup (made before) and flushes it and the folders
// holding it to disk; false when that failed, or when a fingerprint is missing (a staged file
// could not be read): a record the next run would refuse is never written.
bool WriteSwapJournal(const QString& root, const SwapJournal& journal);
// Flushes to disk the folders whose entries a restore or an undo of a swap changes (the
// installation and its lib folder, the backup folder and its lib folder), so that they are on
// disk before the record goes.
void SyncSwapFolders(const QString& root);
// Marks the swap ended: the record is removed (and that flushed to disk).
bool EndSwapJournal(const QString& root);

// Brings the installation at `root` back to what it was before an interrupted swap, when one
// left its backup; then removes the staging and backup folders. False when the backup stays:
// its record cannot be read or is refused, what the swap placed could not be moved off its path,
// an old file could not be put back, or what stands in its place cannot be read. The updater then
// says so and starts no new swap over it.
bool RestoreInterruptedSwap(const QString& root);

} // namespace updater
