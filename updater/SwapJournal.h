#pragma once
// The record that lets an interrupted file swap be undone by the next run of the updater.
//
// Before the first rename of a swap the updater writes, inside the backup folder, which targets
// it will replace and whether each existed. A crash or power loss between the renames leaves the
// backup folder with that record; the next run puts every old file back, removes what the swap
// had added, then removes the staging and backup folders. The record goes first once a swap
// ends (done or undone), so a backup folder without it holds nothing to restore.
#include <QString>

#include <vector>

namespace updater {

inline constexpr const char* kStagingFolder = ".UpDate-staging";
inline constexpr const char* kBackupFolder = ".UpDate-backup";

struct SwapTarget {
    QString target; // relative to the installation, the staging and the backup folder
    bool existed = false;
};

struct SwapJournal {
    std::vector<SwapTarget> targets; // in swap order
    bool createdLib = false;         // the swap made the lib folder
};

// Writes the record into <root>/.UpDate-backup (made before); false when it cannot be written.
bool WriteSwapJournal(const QString& root, const SwapJournal& journal);
// Marks the swap ended: the record is removed.
bool EndSwapJournal(const QString& root);

// Brings the installation at `root` back to what it was before an interrupted swap, when one
// left its backup; then removes the staging and backup folders. False when a file could not be
// put back (the backup then stays for the next try).
bool RestoreInterruptedSwap(const QString& root);

} // namespace updater
